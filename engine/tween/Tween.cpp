/*
 * Runs tweens and sequences over time. TweenManager::Update adds the frame time to each playing
 * tween's elapsed time and hands it to Goto, which works out the loop and the fraction within it,
 * and ApplyAt then writes the value. A sequence is itself a tween whose ApplyAt moves its
 * children, so the manager skips nested tweens. Handles hold weak references and go through get(),
 * which treats a killed tween, or one whose lifeline has expired, as gone. Killing only sets a
 * flag; the manager drops the tween from its lists in Update.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace eng {

namespace {
// Sums of frame times are not exact; an end this close counts as reached.
constexpr double kEndSlack = 1e-7;
}  // namespace

// ---- Tween ----

bool Tween::LifelinesOk() const {
    for (auto& l : lifelines)
        if (l.expired()) return false;
    return true;
}

// Delay plus all loops, with zero loops counted as one: delay 1, duration 2 and 3 loops give 7. A
// negative loop count means endless.
double Tween::FullDuration() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return double(delay) + double(std::max(duration, 0.0f)) * std::max(loops, 1);
}

// Exceptions stop here and are logged, so one failing callback does not break the update of the
// other tweens. A killed tween fires nothing.
void Tween::Fire(const std::function<void()>& fn, const char* what) {
    if (!fn || killed) return;
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("tween ") + what + " callback failed: " + e.what());
    } catch (...) {
        Log::Error(std::string("tween ") + what + " callback failed");
    }
}

// Moves the tween to time e, counted from the start of its delay. With delay 1, duration 2 and 3
// loops, e = 4.5 leaves pos = 3.5, which is loop 1 at fraction 0.75. Without callbacks the started
// and played flags are still set, so a skipped OnStart does not come later.
void Tween::Goto(double e, bool callbacks) {
    lastGoto = e;
    if (e < delay) return;
    auto keep = shared_from_this();  // a callback may drop the last owner
    if (!started) {
        started = true;
        Startup();
        if (speedBased) {
            // Until this point duration holds a speed. It is turned into seconds once, after
            // Startup: a distance of 10 at speed 5 becomes 2 seconds. A speed of zero or less
            // finishes at once.
            float speed = duration;
            duration = speed > 0 ? StartupDistance() / speed : 0;
        }
        if (callbacks) Fire(onStart, "OnStart");
    }
    if (!playFired_) {
        playFired_ = true;
        if (callbacks) Fire(onPlay, "OnPlay");
    }
    double pos = e - delay;
    int n = loops == 0 ? 1 : loops;
    int loop = 0;
    float frac = 0;
    bool done = false;
    // Without a length there is nothing to divide by, so the tween goes straight to the end of its
    // last loop. An endless one ends too, on loop 0.
    if (duration <= 0) {
        done = true;
        loop = n < 0 ? 0 : n - 1;
        frac = 1;
    } else if (n > 0 && pos >= double(duration) * n - kEndSlack) {
        done = true;
        loop = n - 1;
        frac = 1;
    } else {
        loop = static_cast<int>(std::floor(pos / duration));
        frac = static_cast<float>((pos - double(loop) * duration) / duration);
        // Rounding in the division can land slightly outside the range.
        frac = std::clamp(frac, 0.0f, 1.0f);
    }
    // OnStart or OnPlay may have killed the tween, and then its value must not be written.
    if (killed) return;
    ApplyAt(loop, frac);
    if (callbacks) {
        Fire(onUpdate, "OnUpdate");
        // Fires once even when a long frame skips several loops. The last loop is reported below,
        // together with completion.
        if (lastLoop >= 0 && loop > lastLoop) Fire(onStepComplete, "OnStepComplete");
    }
    // Updated only after ApplyAt, because a sequence compares against the old value to notice a
    // new loop.
    lastLoop = loop;
    if (done) {
        if (!completed) {
            completed = true;
            if (callbacks) {
                Fire(onStepComplete, "OnStepComplete");
                Fire(onComplete, "OnComplete");
            }
        }
    } else {
        // Moving back before the end reopens the tween, so its completion callbacks can fire
        // again.
        completed = false;
    }
}

// Puts the start value back but leaves started set, so the track is not captured again and OnStart
// is not repeated. Elapsed is left to the caller.
void Tween::RewindVisual() {
    if (started) ApplyAt(0, 0);
    lastLoop = -1;
    lastGoto = -1;
    completed = false;
}

// ---- Tweener ----

void Tweener::Startup() {
    // Goto calls this when the delay is over, so the track is captured then and not when the tween
    // was made.
    if (track) track->Capture(relative);
}

void Tweener::ApplyAt(int loop, float frac) {
    if (!track) return;
    float t = frac;
    int cycles = 0;
    // Odd loops run backwards: fraction 0.25 becomes 0.75 before easing, so the curve itself is
    // retraced.
    if (loopType == LoopType::Yoyo && (loop % 2) == 1) t = 1 - frac;
    if (loopType == LoopType::Incremental) cycles = loop;
    track->Apply(tween::Evaluate(ease, t, overshoot, period), cycles);
}

// ---- Sequence ----

void Sequence::Add(float at, std::shared_ptr<Tween> t) {
    // The length only ever grows: a child of 2 seconds placed at 1 leaves a sequence of 5 seconds
    // at 5. An endless child adds its delay and one pass, as the length must be finite.
    double full = t->FullDuration();
    if (!std::isfinite(full)) {
        Log::Warning("an endless tween in a sequence counts as one loop there");
        full = double(t->delay) + t->duration;
    }
    items.push_back({at, t, nullptr});
    duration = std::max(duration, static_cast<float>(at + full));
    // Remembered for Join, which starts its tween at the same time.
    lastStart = at;
}

void Sequence::Shift(float seconds) {
    for (auto& it : items) it.at += seconds;
    duration += seconds;
    lastStart += seconds;
}

void Sequence::RewindVisual() {
    // Goes from last to first, so when several children write the same property the earliest one's
    // start value is written last and stays.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->tween && it->tween->started && !it->tween->killed && it->tween->LifelinesOk())
            it->tween->RewindVisual();
    // Below zero, so that a callback placed at time 0 passes the strict comparison in ApplyAt
    // again.
    prevPos_ = -1;
    lastLoop = -1;
    lastGoto = -1;
    completed = false;
}

void Sequence::ApplyAt(int loop, float frac) {
    bool backward = loopType == LoopType::Yoyo && (loop % 2) == 1;
    if (loop != lastLoop && lastLoop >= 0) {
        // A new loop in the same direction has to begin from the children's start values. A yoyo
        // leg carries on from where the last one stopped, so nothing is rewound.
        if (loopType != LoopType::Yoyo) {
            for (auto it = items.rbegin(); it != items.rend(); ++it)
                if (it->tween && it->tween->started && !it->tween->killed && it->tween->LifelinesOk())
                    it->tween->RewindVisual();
        }
        prevPos_ = backward ? duration + 1 : -1;
    }
    // On a backward leg of a 4 second sequence, fraction 0.25 means position 3.
    float pos = (backward ? 1 - frac : frac) * duration;
    auto keep = shared_from_this();
    if (!backward) {
        // A child or callback may kill the sequence, so the flag is checked before each item.
        for (size_t i = 0; i < items.size() && !killed; ++i) {
            Item& it = items[i];
            if (!it.tween) {
                // Open at the old position and closed at the new one, so a callback on a frame
                // boundary fires once. Backward legs fire none.
                if (prevPos_ < it.at && it.at <= pos) Fire(it.callback, "sequence");
                continue;
            }
            auto child = it.tween;
            if (child->killed || !child->LifelinesOk()) continue;
            double ce = double(pos) - it.at;
            if (ce < 0) continue;
            ce = std::min(ce, child->FullDuration());
            // A finished child stays at its full duration and is skipped here. Otherwise it would
            // fire OnUpdate every frame and overwrite later children that move the same property.
            if (ce == child->lastGoto) continue;
            child->Goto(ce, true);
        }
    } else {
        // Reverse order undoes the children in the opposite order to the forward pass. One that
        // never started has nothing to undo.
        for (size_t i = items.size(); i-- > 0 && !killed;) {
            Item& it = items[i];
            if (!it.tween) continue;
            auto child = it.tween;
            if (child->killed || !child->started || !child->LifelinesOk()) continue;
            double ce = std::clamp(double(pos) - it.at, 0.0, child->FullDuration());
            if (ce == child->lastGoto) continue;
            // Inside the delay Goto would write nothing, so the start value is restored by
            // rewinding.
            if (ce < child->delay)
                child->RewindVisual();
            else
                child->Goto(ce, false);
        }
    }
    prevPos_ = pos;
}

// ---- Handles ----

Tween* TweenHandle::get() const {
    // The result is a plain pointer that does not keep the tween alive. Code that runs callbacks
    // through it must also hold a shared pointer, as Complete does.
    auto t = t_.lock();
    if (!t || t->killed) return nullptr;
    if (!t->LifelinesOk()) {
        t->killed = true;  // its target is gone: nothing may touch it again
        return nullptr;
    }
    return t.get();
}

bool TweenHandle::IsActive() const { return get() != nullptr; }
bool TweenHandle::IsPlaying() const {
    Tween* t = get();
    return t && t->playing && !t->completed;
}
bool TweenHandle::IsComplete() const {
    Tween* t = get();
    return t && t->completed;
}

// Shared body of the setters. On a tween that is gone it does nothing and still returns the
// handle, so a chain of calls can go on.
#define FEN_TWEEN_SET(body) \
    if (Tween* t = get()) { \
        body;               \
    }                       \
    return *this;

TweenHandle& TweenHandle::SetEase(Ease e, float p){FEN_TWEEN_SET({
    t->ease = e;
    if (p >= 0) {
        // The one number means the period for elastic eases and the overshoot for the rest. A
        // negative value leaves both as they were.
        if (e == Ease::InElastic || e == Ease::OutElastic || e == Ease::InOutElastic)
            t->period = p;
        else
            t->overshoot = p;
    }
})} TweenHandle& TweenHandle::SetDelay(float s){
    FEN_TWEEN_SET(t->delay = std::max(0.0f, s))} TweenHandle& TweenHandle::SetLoops(int n, LoopType type){
    FEN_TWEEN_SET({
        t->loops = n < 0 ? -1 : n;
        t->loopType = type;
    })} TweenHandle& TweenHandle::SetRelative(bool r){
    FEN_TWEEN_SET(t->relative = r)} TweenHandle& TweenHandle::SetUpdate(bool u){
    FEN_TWEEN_SET(t->unscaled = u)} TweenHandle& TweenHandle::SetSpeedBased(bool on){
    FEN_TWEEN_SET(t->speedBased = on)} TweenHandle& TweenHandle::SetAutoKill(bool on){
    FEN_TWEEN_SET(t->autoKill = on)} TweenHandle& TweenHandle::SetTarget(Object* target){FEN_TWEEN_SET({
    t->target = target;
    if (target) t->lifelines.push_back(target->Life());
})} TweenHandle& TweenHandle::SetLink(Object* owner) {
    // Adds a lifeline without changing the target, so KillTarget does not match the owner.
    // Lifelines add up, and the tween ends when the first of them expires.
    FEN_TWEEN_SET(if (owner) t->lifelines.push_back(owner->Life()))
}
TweenHandle& TweenHandle::FromAny(const std::any& v) {
    FEN_TWEEN_SET(if (!t->SetFrom(v)) Log::Error("tween From value does not match the tweened property"))
}
TweenHandle& TweenHandle::OnStart(std::function<void()> fn){
    FEN_TWEEN_SET(t->onStart = std::move(fn))} TweenHandle& TweenHandle::OnPlay(std::function<void()> fn){
    FEN_TWEEN_SET(t->onPlay = std::move(fn))} TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn){
    FEN_TWEEN_SET(
        t->onUpdate = std::move(fn))} TweenHandle& TweenHandle::OnStepComplete(std::function<void()> fn){
    FEN_TWEEN_SET(
        t->onStepComplete = std::move(fn))} TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    FEN_TWEEN_SET(t->onComplete = std::move(fn))
}
#undef FEN_TWEEN_SET

// Jumps to the end with callbacks, starting the tween first if needed. The shared pointer keeps it
// alive while they run.
void TweenHandle::Complete() {
    if (!get()) return;
    auto t = t_.lock();
    if (t->completed) return;
    if (std::isfinite(t->FullDuration())) {
        t->elapsed = t->FullDuration();
        t->playing = true;
        t->Goto(t->elapsed, true);
    } else {
        // An endless tween completes where its current leg ends.
        if (!t->started) t->Goto(t->delay, true);
        if (t->killed) return;
        // Finishes the leg under way, so a yoyo tween on an odd loop ends at its start value.
        t->ApplyAt(std::max(t->lastLoop, 0), 1.0f);
        t->completed = true;
        t->Fire(t->onComplete, "OnComplete");
    }
    t->playing = false;
    // A nested tween is not killed, because its sequence skips killed children and could no longer
    // rewind it.
    if (t->autoKill && !t->nested) t->killed = true;
}

void TweenHandle::Kill(bool complete) {
    if (!get()) return;
    auto t = t_.lock();
    // Must come before the flag is set, since Complete does nothing on a killed tween.
    if (complete) Complete();
    t->killed = true;
}

void TweenHandle::Pause() {
    if (Tween* t = get()) t->playing = false;
}

void TweenHandle::Play() {
    Tween* t = get();
    // A completed tween does not resume here; it takes Restart.
    if (!t || t->playing || t->completed) return;
    t->playing = true;
    // Makes Goto fire OnPlay again on its next step past the delay.
    t->playFired_ = false;
}

void TweenHandle::TogglePause() {
    if (IsPlaying())
        Pause();
    else
        Play();
}

// The delay runs again, but the start captured the first time is kept. Outside a sequence, a tween
// that finished with auto-kill on is already killed, so nothing happens.
void TweenHandle::Restart() {
    Tween* t = get();
    if (!t) return;
    t->RewindVisual();
    t->elapsed = 0;
    t->playing = true;
    t->playFired_ = false;
}

// Like Restart, but stays paused until Play is called.
void TweenHandle::Rewind() {
    Tween* t = get();
    if (!t) return;
    t->RewindVisual();
    t->elapsed = 0;
    t->playing = false;
    t->playFired_ = false;
}

float TweenHandle::Duration() const {
    Tween* t = get();
    return t ? t->duration : 0;
}
float TweenHandle::Elapsed() const {
    Tween* t = get();
    return t ? static_cast<float>(t->elapsed) : 0;
}
int TweenHandle::CompletedLoops() const {
    Tween* t = get();
    if (!t || !t->started) return 0;
    // The index of the current loop equals the number finished before it: during the third of 3
    // loops this is 2, and 3 after completion.
    return t->completed ? std::max(t->loops, 1) : std::max(t->lastLoop, 0);
}

// ---- Sequences ----

namespace {
// Null if the tween is gone or is not a sequence.
Sequence* SeqOf(const TweenHandle& h) { return dynamic_cast<Sequence*>(h.get()); }

// Checks that the child may join and marks it nested, after which the manager stops updating it
// and drops it from its list. The sequence then holds it and decides its time. A refused tween is
// left unchanged and goes on by itself.
std::shared_ptr<Tween> TakeChild(Sequence* seq, const TweenHandle& h) {
    Tween* c = h.get();
    if (!seq || !c) return nullptr;
    if (seq->started) {
        Log::Warning("a sequence that has started takes no more tweens");
        return nullptr;
    }
    if (c->nested || c == seq || c->started) {
        Log::Warning("a tween can join one sequence, before it has started");
        return nullptr;
    }
    c->nested = true;
    return c->shared_from_this();
}
}  // namespace

SequenceHandle& SequenceHandle::Append(const TweenHandle& h) {
    Sequence* s = SeqOf(*this);
    // A child is returned only when the sequence exists, so s needs no check of its own.
    if (auto c = TakeChild(s, h)) s->Add(s->duration, c);
    return *this;
}
SequenceHandle& SequenceHandle::Join(const TweenHandle& h) {
    Sequence* s = SeqOf(*this);
    // After appending a tween at 3, a joined one also starts at 3.
    if (auto c = TakeChild(s, h)) s->Add(s->lastStart, c);
    return *this;
}
SequenceHandle& SequenceHandle::Insert(float at, const TweenHandle& h) {
    Sequence* s = SeqOf(*this);
    if (auto c = TakeChild(s, h)) s->Add(std::max(0.0f, at), c);
    return *this;
}
SequenceHandle& SequenceHandle::Prepend(const TweenHandle& h) {
    Sequence* s = SeqOf(*this);
    if (auto c = TakeChild(s, h)) {
        double full = c->FullDuration();
        if (!std::isfinite(full)) full = double(c->delay) + c->duration;
        // Room is made before the child is added; the other way round, the shift would move the
        // new child as well. A child with delay 1 and duration 2 moves the rest by 3.
        s->Shift(static_cast<float>(full));
        s->Add(0, c);
    }
    return *this;
}
SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    // Only the length changes, so the gap shows up as a later start for the next Append.
    if (Sequence* s = SeqOf(*this); s && !s->started) s->duration += std::max(0.0f, seconds);
    return *this;
}
SequenceHandle& SequenceHandle::PrependInterval(float seconds) {
    if (Sequence* s = SeqOf(*this); s && !s->started) s->Shift(std::max(0.0f, seconds));
    return *this;
}
SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> fn) {
    if (Sequence* s = SeqOf(*this); s && !s->started)
        s->items.push_back({s->duration, nullptr, std::move(fn)});
    return *this;
}
SequenceHandle& SequenceHandle::InsertCallback(float at, std::function<void()> fn) {
    if (Sequence* s = SeqOf(*this); s && !s->started) {
        at = std::max(0.0f, at);
        s->items.push_back({at, nullptr, std::move(fn)});
        // Stretches the sequence if needed, so that the position does reach the callback.
        s->duration = std::max(s->duration, at);
    }
    return *this;
}

// ---- Manager ----

TweenManager& TweenManager::Get() { return Engine::Get().Service<TweenManager>(); }

TweenManager::~TweenManager() {
    // Others may still hold a tween, and the flag makes their handles report it as gone.
    for (auto& t : tweens_) t->killed = true;
    for (auto& t : pending_) t->killed = true;
}

// Tweens made by callbacks during Update wait in pending_, so they are not stepped until the next
// Update.
void TweenManager::Add(std::shared_ptr<Tween> t) { (updating_ ? pending_ : tweens_).push_back(std::move(t)); }

void TweenManager::Adopt(const std::shared_ptr<Tween>& t) { t->nested = true; }

void TweenManager::Update() {
    Engine& e = Engine::Get();
    updating_ = true;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        std::shared_ptr<Tween> t = tweens_[i];
        if (t->killed || t->nested) continue;
        if (!t->LifelinesOk()) {
            t->killed = true;  // its target is gone: no callbacks, no writes
            continue;
        }
        if (!t->playing) continue;
        t->elapsed += t->unscaled ? e.unscaledDelta : e.scaledDelta;
        t->Goto(t->elapsed, true);
        // Read after the callbacks: if OnComplete called Restart, completed is false again and the
        // tween keeps running.
        if (t->completed && !t->killed) {
            t->playing = false;
            if (t->autoKill) t->killed = true;
        }
    }
    updating_ = false;
    // Nested tweens leave the list too, since their sequence holds them now.
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return t->killed || t->nested; });
    for (auto& t : pending_)
        if (!t->killed && !t->nested) tweens_.push_back(std::move(t));
    pending_.clear();
}

// Kills the tweens of one target and returns how many. Children of sequences are passed over,
// because only the sequence decides about them.
int TweenManager::KillTarget(const void* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    for (auto* list : {&tweens_, &pending_})
        for (size_t i = 0; i < list->size(); ++i) {
            // Copied, and the list walked by index, because completing runs callbacks that may add
            // tweens and move the list's storage.
            auto t = (*list)[i];
            if (t->target != target || t->nested) continue;
            TweenHandle h(t);
            if (!h.IsActive()) continue;  // killed, or its target is gone
            h.Kill(complete);
            ++n;
        }
    return n;
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    for (auto* list : {&tweens_, &pending_})
        for (size_t i = 0; i < list->size(); ++i) {
            auto t = (*list)[i];
            if (t->nested) continue;
            TweenHandle h(t);
            if (!h.IsActive()) continue;
            h.Kill(complete);
            ++n;
        }
    return n;
}

// Paused and finished tweens do not count here, though activeCount includes them until they are
// killed.
bool TweenManager::IsTweening(const void* target) const {
    for (auto* list : {&tweens_, &pending_})
        for (auto& t : *list)
            if (t->target == target && !t->killed && !t->nested && t->playing && !t->completed) return true;
    return false;
}

size_t TweenManager::activeCount() const {
    size_t n = 0;
    for (auto* list : {&tweens_, &pending_})
        for (auto& t : *list)
            if (!t->killed && !t->nested) ++n;
    return n;
}

}  // namespace eng
