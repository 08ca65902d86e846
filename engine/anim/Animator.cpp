/*
 * Runs the first layer of an animator controller as a state machine and delivers the events its
 * clips cross. The Animators phase calls AnimatorSystem::Tick, which advances the enabled
 * Animation players and then updates each enabled Animator. Update moves time on, finishes or
 * starts a transition, and last hands the due events to AnimationEvents. The position is current_,
 * plus next_ while a blend runs, with times counted in clip lengths. Handlers can call back into
 * this code, so Tick and Dispatch work on copies of their lists.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// Handlers are kept apart from the components, keyed by instance id; the owner handle tells
// whether the component still exists. The keys in warned make a mistake repeated each frame log
// one line.
struct EventRegistry : EngineService {
    struct Entry {
        Handle<Component> owner;
        std::map<std::string, std::vector<AnimationEvents::Handler>> handlers;
    };
    std::unordered_map<uint64_t, Entry> entries;
    size_t sweepAt = 64;  // entries of destroyed owners go once the table has doubled
    std::set<std::string> warned;
};

EventRegistry& Registry() { return Engine::Get().Service<EventRegistry>(); }

void WarnOnce(const std::string& key, const std::string& message) {
    if (Registry().warned.insert(key).second) Log::Warning(message);
}

const char* ParamTypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}
}  // namespace

// Accepts the bare name or the one prefixed with "Base Layer."; an empty info, as given before the
// first update, matches nothing. The debug check reports names the controller lacks, which would
// otherwise just answer false.
bool AnimatorStateInfo::IsName(const std::string& n) const {
#ifdef FEN_DEBUG_FEATURES
    if (controller && Engine::TryGet()) {
        std::string bare = n.rfind("Base Layer.", 0) == 0 ? n.substr(11) : n;
        if (controller->FindState(bare) < 0)
            WarnOnce("isname:" + controller->name() + ":" + n, "Animator: controller \"" +
                                                                   controller->name() + "\" has no state \"" +
                                                                   n + "\" (asked by name)");
    }
#endif
    return !name.empty() && (n == name || n == "Base Layer." + name);
}

// ---- events -----------------------------------------------------------------------

void AnimationEvents::Register(Component* owner, const std::string& function, Handler fn) {
    if (!owner) return;
    auto& reg = Registry();
    if (reg.entries.size() >= reg.sweepAt) {
        for (auto it = reg.entries.begin(); it != reg.entries.end();)
            it = it->second.owner ? std::next(it) : reg.entries.erase(it);
        // With 40 survivors the next sweep waits for 80 entries, with 20 it stays at 64, so
        // sweeping costs little per registration.
        reg.sweepAt = std::max<size_t>(64, reg.entries.size() * 2);
    }
    auto& e = reg.entries[owner->InstanceId()];
    e.owner = owner;
    // Handlers add up: registering the same function twice on one component runs both, in order of
    // registration.
    e.handlers[function].push_back(std::move(fn));
}

void AnimationEvents::Unregister(Component* owner) {
    if (!owner || !Engine::TryGet()) return;
    Registry().entries.erase(owner->InstanceId());
}

// Offers the event to every component on the object, not to its children or parents. Components
// are held by handle because a handler may destroy one of them or add others during the loop.
bool AnimationEvents::Dispatch(GameObject& go, const AnimationEvent& ev) {
    auto& reg = Registry();
    std::vector<Handle<Component>> comps;
    for (auto& c : go.components()) comps.emplace_back(c.get());
    bool any = false;
    for (auto& h : comps) {
        Component* c = h.get();
        if (!c) continue;
        auto it = reg.entries.find(c->InstanceId());
        if (it == reg.entries.end() || it->second.owner.get() != c) continue;
        auto hit = it->second.handlers.find(ev.functionName);
        if (hit == it->second.handlers.end()) continue;
        any = true;
        auto handlers = hit->second;  // a handler may register more
        for (auto& fn : handlers) {
            // The component may have been destroyed by its previous handler, so the rest of its
            // handlers are dropped.
            if (!h.get()) break;
            World::Call(*c, ("animation event " + ev.functionName).c_str(), [&] { fn(ev); });
        }
    }
    return any;
}

// ---- system -----------------------------------------------------------------------

void AnimatorSystem::Add(Animator* a) {
    for (auto& h : animators_)
        if (h.get() == a) return;
    animators_.emplace_back(a);
}

void AnimatorSystem::Remove(Animator* a) {
    // Handles of destroyed animators are dropped in the same pass, so the list does not gather
    // dead entries.
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(),
                                    [a](const Handle<Animator>& h) { return !h || h.get() == a; }),
                     animators_.end());
}

void AnimatorSystem::Add(Animation* a) {
    for (auto& h : clips_)
        if (h.get() == a) return;
    clips_.emplace_back(a);
}

void AnimatorSystem::Remove(Animation* a) {
    clips_.erase(std::remove_if(clips_.begin(), clips_.end(),
                                [a](const Handle<Animation>& h) { return !h || h.get() == a; }),
                 clips_.end());
}

// With a zero time step, as when the time scale is 0, nothing advances and no event fires. Players
// enabled during the pass wait for the next tick, since the copies do not hold them; those
// disabled meanwhile are skipped by the check at their turn.
void AnimatorSystem::Tick(float dt) {
    if (!(dt > 0)) return;
    auto clips = clips_;
    for (auto& h : clips)
        if (Animation* a = h.get())
            if (a->isActiveAndEnabled()) a->Advance(dt);
    auto list = animators_;
    for (auto& h : list) {
        Animator* a = h.get();
        if (!a || !a->isActiveAndEnabled()) continue;
        World::Call(*a, "Animator update", [&] { a->Update(dt); });
    }
}

void InstallAnimation(Engine& engine) {
    engine.AddHook(Phase::Animators, [&engine] {
        engine.Service<AnimatorSystem>().Tick(static_cast<float>(engine.scaledDelta));
    });
}

// ---- animator ---------------------------------------------------------------------

void Animator::OnEnable() {
    // Enabling starts afresh: parameters return to their defaults and the next Update enters the
    // entry state, so values set before a disable are lost.
    Restart();
    Engine::Get().Service<AnimatorSystem>().Add(this);
}

void Animator::OnDisable() {
    if (Engine* e = Engine::TryGet()) e->Service<AnimatorSystem>().Remove(this);
    started_ = false;
    current_ = next_ = -1;
}

void Animator::set_runtimeAnimatorController(std::shared_ptr<AnimatorController> c) {
    controller_ = std::move(c);
    Restart();
}

// Rebuilds the parameters from the controller and forgets the current state; with no controller
// the list stays empty. Pointers got from Find are invalid after this. If a parameter name is
// listed twice, the later default wins.
void Animator::Restart() {
    params_.clear();
    current_ = next_ = -1;
    time_ = nextTime_ = 0;
    started_ = false;
    if (!controller_) return;
    for (auto& p : controller_->parameters()) {
        Value v;
        v.type = p.type;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        if (Value* known = Find(p.name))
            *known = v;
        else
            params_.emplace_back(p.name, v);
    }
}

Animator::Value* Animator::Find(std::string_view name) {
    for (auto& [n, v] : params_)
        if (n == name) return &v;
    return nullptr;
}

const Animator::Value* Animator::Find(std::string_view name) const {
    for (auto& [n, v] : params_)
        if (n == name) return &v;
    return nullptr;
}

// Index -1 stands for "no state" and gives null here, as does an index past the end, so callers
// can pass current_ or next_ unchecked.
const AnimatorState* Animator::StateAt(int index) const {
    if (!controller_ || index < 0) return nullptr;
    auto& states = controller_->layers()[0].states;
    return index < static_cast<int>(states.size()) ? &states[index] : nullptr;
}

// The setters' common lookup. A missing name or a wrong type gives null, so the setter changes
// nothing, and one warning is logged per object path and parameter name.
Animator::Value* Animator::Param(const std::string& name, AnimatorParameterType type, const char* what) {
    Value* found = Find(name);
    if (found && found->type == type) return found;
    std::string where = gameObject() ? gameObject()->Path() : std::string("?");
    if (!found) {
        WarnOnce("param:" + where + ":" + name,
                 std::string("Animator.") + what + ": no parameter \"" + name + "\" on \"" + where + "\"");
        return nullptr;
    }
    WarnOnce("type:" + where + ":" + name, std::string("Animator.") + what + ": parameter \"" + name +
                                               "\" is a " + ParamTypeName(found->type));
    return nullptr;
}

void Animator::SetBool(const std::string& n, bool v) {
    if (auto* p = Param(n, AnimatorParameterType::Bool, "SetBool")) p->b = v;
}
void Animator::SetInteger(const std::string& n, int v) {
    if (auto* p = Param(n, AnimatorParameterType::Int, "SetInteger")) p->i = v;
}
void Animator::SetFloat(const std::string& n, float v) {
    if (auto* p = Param(n, AnimatorParameterType::Float, "SetFloat")) p->f = v;
}
// A trigger is a bool that stays set until a transition using it starts, ResetTrigger clears it or
// Restart rebuilds the parameters.
void Animator::SetTrigger(const std::string& n) {
    if (auto* p = Param(n, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(const std::string& n) {
    if (auto* p = Param(n, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}
// The getters do not warn or check the type: an unknown name reads as false or 0, and asking for a
// trigger tells whether it is still waiting.
bool Animator::GetBool(const std::string& n) const {
    const Value* v = Find(n);
    return v && v->b;
}
int Animator::GetInteger(const std::string& n) const {
    const Value* v = Find(n);
    return v ? v->i : 0;
}
float Animator::GetFloat(const std::string& n) const {
    const Value* v = Find(n);
    return v ? v->f : 0.0f;
}
bool Animator::HasParameter(const std::string& n) const { return Find(n) != nullptr; }

bool Animator::HasState(int, int hash) const {
    if (!controller_) return false;
    for (auto& s : controller_->layers()[0].states)
        if (StringToHash(s.name) == hash || StringToHash("Base Layer." + s.name) == hash) return true;
    return false;
}

// Makes the state current and drops a running blend before the enter behaviours run, so they
// already see the new state. fromStart_ lets an event placed exactly at the starting time fire on
// the next Advance.
void Animator::Enter(int index, float normalizedTime) {
    current_ = index;
    time_ = normalizedTime;
    fromStart_ = true;
    next_ = -1;
    const AnimatorState* s = StateAt(index);
    if (!s) return;
    AnimatorStateInfo info = Info(index, time_);
    for (auto& b : s->behaviours) {
        if (!b) continue;
        World::Call(*this, "state behaviour", [&] { b->OnStateEnter(*this, info); });
    }
}

void Animator::Play(const std::string& state, int, float normalizedTime) {
    if (!controller_) {
        WarnOnce("play-noctrl:" + (gameObject() ? gameObject()->Path() : std::string()),
                 "Animator.Play(\"" + state + "\"): no controller on \"" +
                     (gameObject() ? gameObject()->Path() : std::string("?")) + "\"");
        return;
    }
    int index = controller_->FindState(state);
    // The full name is tried first; only then are the 11 characters of "Base Layer." cut off.
    if (index < 0 && state.rfind("Base Layer.", 0) == 0) index = controller_->FindState(state.substr(11));
    if (index < 0) {
        WarnOnce("play:" + controller_->name() + ":" + state,
                 "Animator.Play: no state \"" + state + "\" in controller \"" + controller_->name() + "\"");
        return;
    }
    // Without this, a Play before the first Update would be overridden by the entry state.
    started_ = true;
    Enter(index, normalizedTime);
}

// All conditions must hold, and an empty list holds. A parameter the animator lacks fails the
// transition. Greater and Less are strict: with threshold 3 an int of 3 fails Greater and 4
// passes.
bool Animator::ConditionsHold(const AnimatorTransition& tr) const {
    for (auto& c : tr.conditions) {
        const Value* found = Find(c.parameter);
        if (!found) return false;
        const Value& v = *found;
        float x = v.type == AnimatorParameterType::Float ? v.f : static_cast<float>(v.i);
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v.b;
                break;
            case ConditionMode::IfNot:
                ok = !v.b;
                break;
            case ConditionMode::Greater:
                ok = x > c.threshold;
                break;
            case ConditionMode::Less:
                ok = x < c.threshold;
                break;
            case ConditionMode::Equals:
                // Ints are compared as ints, with the threshold's fraction cut off.
                ok = v.type == AnimatorParameterType::Int ? v.i == static_cast<int>(c.threshold)
                                                          : x == c.threshold;
                break;
            case ConditionMode::NotEqual:
                ok = v.type == AnimatorParameterType::Int ? v.i != static_cast<int>(c.threshold)
                                                          : x != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Only the triggers named by the chosen transition are used up; others stay set for a later one.
void Animator::ConsumeTriggers(const AnimatorTransition& tr) {
    for (auto& c : tr.conditions) {
        Value* v = Find(c.parameter);
        if (v && v->type == AnimatorParameterType::Trigger) v->b = false;
    }
}

void Animator::StartTransition(const AnimatorTransition& tr, int to) {
    ConsumeTriggers(tr);
    const AnimatorState* from = StateAt(current_);
    // Without a blend the old state's exit behaviours run first, then the new state's enter
    // behaviours. The new state begins at 0: time by which the old one overran its exit point is
    // not carried over.
    if (tr.duration <= 0) {
        if (from) {
            AnimatorStateInfo info = Info(current_, time_);
            for (auto& b : from->behaviours)
                if (b) World::Call(*this, "state behaviour", [&] { b->OnStateExit(*this, info); });
        }
        Enter(to, 0);
        return;
    }
    // Enter overwrites the current slot, so the source state is saved, the destination moved to
    // the next slot and the source put back. Both then advance until the blend ends, and the
    // source's exit behaviours wait until that moment.
    int keep = current_;
    float keepTime = time_;
    bool keepStart = fromStart_;
    Enter(to, 0);  // runs the destination's enter behaviours
    next_ = current_;
    nextTime_ = 0;
    nextFromStart_ = true;
    current_ = keep;
    time_ = keepTime;
    fromStart_ = keepStart;
    transitionElapsed_ = 0;
    transitionDuration_ = tr.duration;
}

void Animator::Advance(int index, float& t, float dt, bool& fromStart,
                       std::vector<std::pair<float, AnimationEvent>>& due) {
    const AnimatorState* s = StateAt(index);
    if (!s) return;
    float prev = t;
    float len = s->length > 1e-6f ? s->length : 1e-6f;
    // Time is in clip lengths and is not wrapped: half a second of a 2 second clip at speed 1 adds
    // 0.25, and 2.25 means a quarter into the third loop. The floor on len avoids dividing by
    // zero.
    t = prev + dt * s->speed * speed_ / len;
    if (s->events.empty()) {
        fromStart = false;
        return;
    }
    // Events fire on (prev, t], or [prev, t] right after entering the state.
    for (auto& e : s->events) {
        if (!s->loop) {
            bool crossed = fromStart ? (e.time >= prev && e.time <= t) : (e.time > prev && e.time <= t);
            if (crossed) due.push_back({e.time, e});
            continue;
        }
        // Starts at the event's last occurrence not after prev and steps one loop at a time. For
        // an event at 0.25 and a move from 0.9 to 1.3, k = 0 gives 0.25, already passed, and k = 1
        // gives 1.25, which is due.
        float first = std::floor(prev - e.time);
        for (float k = first; e.time + k <= t; k += 1) {
            float at = e.time + k;
            bool crossed = fromStart ? at >= prev : at > prev;
            if (crossed) due.push_back({at, e});
            // Bounds the work for tiny clips: at the minimum length of 1e-6 one frame of 0.016 s
            // spans about 16000 loops.
            if (k - first > 10000) break;
        }
    }
    fromStart = false;
}

void Animator::Update(float dt) {
    if (!controller_ || !gameObject() || !isActiveAndEnabled()) return;
    if (dt < 0) dt = 0;
    if (!started_) {
        started_ = true;
        Enter(controller_->entryIndex(), 0);
    }
    if (current_ < 0) return;

    std::vector<std::pair<float, AnimationEvent>> due;
    float prev = time_;
    Advance(current_, time_, dt, fromStart_, due);
    const size_t fromCurrent = due.size();
    if (next_ >= 0) Advance(next_, nextTime_, dt, nextFromStart_, due);
    // The two states count time in their own clip lengths, so their events cannot be ordered
    // against each other. Each group is sorted alone, the current state's first, and ties keep the
    // order of the clip's list.
    std::stable_sort(due.begin(), due.begin() + fromCurrent,
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::stable_sort(due.begin() + fromCurrent, due.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    if (next_ >= 0) {
        // Blend time runs in seconds scaled by the animator's speed, starting the frame after the
        // transition began. A 0.25 blend with steps of 0.1 ends on the third. The old state's info
        // is taken before the switch, because its exit behaviours run once the new state is
        // current.
        transitionElapsed_ += dt * speed_;
        if (transitionElapsed_ >= transitionDuration_) {
            const AnimatorState* from = StateAt(current_);
            AnimatorStateInfo info = Info(current_, time_);
            current_ = next_;
            time_ = nextTime_;
            fromStart_ = nextFromStart_;
            next_ = -1;
            if (from)
                for (auto& b : from->behaviours)
                    if (b) World::Call(*this, "state behaviour", [&] { b->OnStateExit(*this, info); });
        }
    } else {
        const AnimatorState* s = StateAt(current_);
        auto& transitions = controller_->layers()[0].transitions;
        // A one-shot state, or an exit time of 1 or more, stays past its exit point once reached,
        // so the conditions may come true later. A loop with exit time 0.75 passes only on the
        // frame that crosses it: 0.6 to 0.8 does, 0.8 to 0.95 does not, and the next chance is at
        // 1.75.
        auto exitReached = [&](const AnimatorTransition& tr) {
            if (!tr.hasExitTime) return true;
            if (!s->loop || tr.exitTime >= 1) return time_ >= tr.exitTime;
            // A looping state passes its exit point once a loop.
            return std::floor(time_ - tr.exitTime) > std::floor(prev - tr.exitTime) ||
                   (dt == 0 && time_ == tr.exitTime);
        };
        const AnimatorTransition* chosen = nullptr;
        int to = -1;
        // Transitions from any state (an empty from) are tried before those of the current state,
        // each in list order, and the first that fits wins. No choice is made while a blend runs,
        // so a trigger set then waits for its end.
        for (int pass = 0; pass < 2 && !chosen; ++pass) {
            for (auto& tr : transitions) {
                bool any = tr.from.empty();
                if ((pass == 0) != any) continue;
                if (!any && tr.from != s->name) continue;
                // A transition with neither conditions nor an exit time would fire at once, so it
                // is ignored.
                if (tr.conditions.empty() && !tr.hasExitTime) continue;
                int target = controller_->FindState(tr.to);
                if (target < 0) continue;
                if (any && target == current_ && !tr.canTransitionToSelf) continue;
                if (!exitReached(tr) || !ConditionsHold(tr)) continue;
                chosen = &tr;
                to = target;
                break;
            }
        }
        if (chosen) StartTransition(*chosen, to);
    }

    // Events fire after the state change, so one crossed in the same frame as an exit is still
    // delivered, and its handler sees the new state. A handler may destroy or disable the
    // animator, which drops the remaining events.
    for (auto& [at, e] : due) {
        if (!gameObject() || !isActiveAndEnabled()) break;
        Fire(e);
    }
}

void Animator::Fire(const AnimationEvent& e) {
    // The warning is keyed by function name alone, so further objects lacking that receiver stay
    // silent.
    if (!AnimationEvents::Dispatch(*gameObject(), e))
        WarnOnce("event:" + e.functionName, "AnimationEvent \"" + e.functionName + "\" on \"" +
                                                gameObject()->Path() + "\" has no receiver");
}

AnimatorStateInfo Animator::Info(int index, float t) const {
    AnimatorStateInfo info;
    const AnimatorState* s = StateAt(index);
    if (!s) return info;
    info.name = s->name;
    info.controller = controller_;
    if (hashes_.size() <= static_cast<size_t>(index)) hashes_.resize(index + 1);
    StateHashes& h = hashes_[index];
    // Hashes are cached by state index; comparing the name renews an entry when another controller
    // has a different state there.
    if (h.name != s->name || h.name.empty())
        h = {s->name, StringToHash(s->name), StringToHash("Base Layer." + s->name)};
    info.shortNameHash = h.shortName;
    info.fullPathHash = h.fullPath;
    info.normalizedTime = t;
    float sp = std::abs(s->speed * speed_);
    // The length reported is the real playing time: a 2 second clip at total speed 2 gives 1. At
    // speed 0 the plain length is given.
    info.length = sp > 1e-6f ? s->length / sp : s->length;
    info.speed = s->speed;
    info.loop = s->loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    // Before the first Update or Play there is no state to report, so the info is empty. During a
    // blend this is still the source state; the destination comes from GetNextAnimatorStateInfo.
    if (!gameObject() || !isActiveAndEnabled() || !started_) return {};
    return Info(current_, time_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const {
    if (!gameObject() || !isActiveAndEnabled() || next_ < 0) return {};
    return Info(next_, nextTime_);
}

bool Animator::IsInTransition(int) const { return next_ >= 0; }

std::string Animator::currentMotion() const {
    // During a blend the destination's motion is given, and motionPhase follows the same choice,
    // so the two belong together.
    const AnimatorState* s = StateAt(next_ >= 0 ? next_ : current_);
    return s ? s->motion : std::string();
}

float Animator::motionPhase() const {
    int index = next_ >= 0 ? next_ : current_;
    const AnimatorState* s = StateAt(index);
    if (!s) return 0;
    float t = next_ >= 0 ? nextTime_ : time_;
    // A loop at 2.25 gives 0.25; a one-shot at 1.4 stays at 1, its last pose.
    return s->loop ? t - std::floor(t) : std::clamp(t, 0.0f, 1.0f);
}

}  // namespace eng
