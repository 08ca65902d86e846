/*
 * Runs coroutines as routines owned by components. Launch creates the shared state, lists it in
 * start order and under its owner, and resumes it at once. Each awaiter then records in that state
 * what the routine waits for, and RunPhase or RunEndOfFrame later resumes it through Resume, which
 * also deals with errors, endings and pending stops. Killed states stay listed as done, so indexes
 * hold during a pass, until Compact drops them while no routine is being resumed.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {
namespace {
// The innermost routine being resumed. Resume saves and restores it, since one routine can launch
// or wake another.
RoutineState* g_current = nullptr;
// Phase numbers for the "not in the same pass" rule.
constexpr int kPhaseRoutines = 1;
constexpr int kPhaseEndOfFrame = 2;
// 0 outside the two passes. Suspend stores it so RunEndOfFrame can tell which pass a wait began
// in.
int g_phase = 0;

// Valid in awaiters because Launch sets the promise's state pointer before the first resume.
RoutineState& StateOf(Routine::Coro h) { return *h.promise().state; }

void Suspend(Routine::Coro h, WaitKind kind) {
    RoutineState& s = StateOf(h);
    s.wait = kind;
    Engine& e = Engine::Get();
    s.suspendFrame = e.frameCount;
    s.suspendPhase = g_phase;
}
}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (h_) h_.destroy();
    // The source is emptied afterwards, so two Routine objects never destroy the same frame.
    h_ = o.h_;
    o.h_ = {};
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

bool IsRunning(const RoutineHandle& h) {
    auto s = h.lock();
    return s && !s->done;
}

void WaitForSeconds::await_suspend(Routine::Coro h) {
    Suspend(h, WaitKind::Scaled);
    // Kept as an absolute time: a 1.5 s wait begun at 10.0 is due at 11.5.
    StateOf(h).until = Engine::Get().scaledTime + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Coro h) {
    Suspend(h, WaitKind::Real);
    StateOf(h).until = Engine::Get().realSinceStartup + seconds;
}

void NextFrame::await_suspend(Routine::Coro h) { Suspend(h, WaitKind::NextFrame); }
void EndOfFrame::await_suspend(Routine::Coro h) {
    Suspend(h, WaitKind::EndOfFrame);
    // RunPhase never wakes this kind of wait, so without this entry the routine would stay
    // suspended.
    Engine::Get().routines().endOfFrame_.push_back(StateOf(h).self);
}

void WaitUntil::await_suspend(Routine::Coro h) {
    Suspend(h, WaitKind::Until);
    StateOf(h).condition = std::move(condition);
}

void WaitFor::await_suspend(Routine::Coro h) {
    Suspend(h, WaitKind::Routine);
    StateOf(h).child = routine;
    // If the awaited routine is already gone there is nothing to register with; RunPhase then sees
    // that it is not running and resumes this one in a later frame.
    if (auto awaited = routine.lock()) awaited->waiters.push_back(StateOf(h).self);
}

bool Routine::await_suspend(Coro parent) {
    RoutineState& ps = StateOf(parent);
    Component* owner = ps.owner.get();
    // Returning false resumes the parent immediately. With no owner left, the sub-routine is not
    // launched and its frame stays with this Routine.
    if (!owner) return false;
    // The sub-routine shares its parent's owner and name; the sub flag is what makes StopNamed
    // pass over it.
    auto child = Engine::Get().routines().Launch(*owner, release(), ps.name, true);
    if (child->done) return false;  // finished at once: carry on without a frame
    Suspend(parent, WaitKind::Routine);
    // Both links matter: waiters wakes the parent in the step where the child finishes, while
    // child lets RunPhase notice a child that was stopped or failed.
    ps.child = child;
    child->waiters.push_back(ps.self);
    return true;
}

RoutineScheduler::~RoutineScheduler() { StopAllEverywhere(); }

RoutineState* RoutineScheduler::Current() { return g_current; }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine, const std::string& name) {
    auto coro = routine.release();
    if (!coro) return {};
    return Launch(owner, coro, name);
}

std::shared_ptr<RoutineState> RoutineScheduler::Launch(Component& owner, Routine::Coro coro,
                                                       const std::string& name, bool sub) {
    auto s = std::make_shared<RoutineState>();
    s->sub = sub;
    s->coro = coro;
    s->owner = Handle<Component>(&owner);
    // A plain address that still works as the map key after the owner handle has gone empty.
    s->ownerKey = &owner;
    s->name = name;
    s->id = nextId_++;
    s->self = s;
    coro.promise().state = s.get();
    routines_.push_back(s);
    byOwner_[s->ownerKey].push_back(s);
    // Comes after both lists are filled, so a stop issued during the first step can find the
    // routine.
    Resume(s);
    return s;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
    FEN_ASSERT(!s->done && !s->running && s->coro && s->coro.promise().state == s.get());
    RoutineState* prev = g_current;
    g_current = s.get();
    s->running = true;
    s->wait = WaitKind::None;
    // A nonzero depth keeps Compact from reshaping the list while a routine is on the call stack.
    ++depth_;
    s->coro.resume();
    --depth_;
    s->running = false;
    g_current = prev;
    auto& p = s->coro.promise();
    // This refers into the coroutine frame, so the error must be read before Kill destroys it.
    if (p.error) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        Component* owner = s->owner.get();
        Log::Error(std::string(s->sub ? "sub-routine of " : "") + "routine \"" + s->name + "\" of " +
                   (owner ? owner->TypeName() : std::string("?")) + " on \"" +
                   (owner && owner->gameObject() ? owner->gameObject()->Path() : std::string("?")) +
                   "\" failed: " + what);
        // Waiters are not woken here as they are after a normal end; they go on at a later
        // RunPhase check.
        Kill(*s);
        return;
    }
    // Tested before stopRequested, so a routine that asks for its own stop but then runs to its
    // end still wakes its waiters at once.
    if (s->coro.done()) {
        Kill(*s);
        ResumeWaitersOf(s.get());
    } else if (s->stopRequested) {
        Kill(*s);
    }
}

// A routine that waits on another one carries on as soon as that one ends, in the
// same step (a stopped routine releases its waiters at their next check instead).
void RoutineScheduler::ResumeWaitersOf(const RoutineState* finished) {
    std::vector<std::shared_ptr<RoutineState>> waiting;
    for (auto& weak : finished->waiters)
        if (auto w = weak.lock()) waiting.push_back(std::move(w));
    // In the order they were first started, as every pass goes.
    std::sort(waiting.begin(), waiting.end(), [](auto& a, auto& b) { return a->id < b->id; });
    for (auto& w : waiting) {
        // Checked for each one again, because a waiter resumed earlier in this loop may have
        // stopped this one or let it move on to another wait.
        if (w->done || w->running || w->wait != WaitKind::Routine || w->child.lock().get() != finished)
            continue;
        if (!LiveOwner(*w)) {
            Kill(*w);
            continue;
        }
        Resume(w);
    }
}

void RoutineScheduler::Kill(RoutineState& s) {
    if (s.done) return;
    s.done = true;
    // An executing frame cannot be destroyed. The request is stored, done goes back to false, and
    // Resume calls Kill again after the step; until then IsRunning still reports true.
    if (s.running) {
        s.stopRequested = true;  // destroyed once it suspends
        s.done = false;
        return;
    }
    anyDone_ = true;
    s.condition = nullptr;
    if (s.coro) {
        // The handle is cleared before the destroy, since destructors of the frame's locals can
        // run code that comes back to this routine.
        auto c = s.coro;
        s.coro = {};
        c.destroy();
    }
}

void RoutineScheduler::Stop(const RoutineHandle& h) {
    if (auto s = h.lock()) Kill(*s);
}

void RoutineScheduler::StopWithChildren(const RoutineHandle& h) {
    auto s = h.lock();
    while (s) {
        // Read before the kill so the chain can be followed: if A waits on B and B on C, all three
        // stop. A routine awaited by handle through WaitFor counts as a child too.
        auto child = s->wait == WaitKind::Routine ? s->child.lock() : nullptr;
        Kill(*s);
        s = child;
    }
}

void RoutineScheduler::StopNamed(const Component* owner, const std::string& name) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    auto list = it->second;  // a kill may start routines of this owner
    for (auto& w : list)
        if (auto s = w.lock(); s && !s->sub && s->name == name && !s->done) Kill(*s);
}

void RoutineScheduler::StopAll(const Component* owner) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    // The entry is taken out first, so a routine started for this owner during the kills gets a
    // fresh entry and is not stopped by this call. Sub-routines are in the list and stop as well.
    auto list = std::move(it->second);
    byOwner_.erase(it);
    for (auto& w : list)
        if (auto s = w.lock(); s && !s->done) Kill(*s);
}

void RoutineScheduler::StopAllEverywhere() {
    // Goes by index because a kill can start routines, which may reallocate the vector; those
    // newcomers are reached too.
    for (size_t i = 0; i < routines_.size(); ++i) Kill(*routines_[i]);
    routines_.clear();
    byOwner_.clear();
    endOfFrame_.clear();
}

size_t RoutineScheduler::runningCount() const {
    return std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->done; });
}

void RoutineScheduler::Compact() {
    if (depth_ > 0 || !anyDone_) return;
    anyDone_ = false;
    // A stable partition keeps the survivors in start order, which is the order RunPhase visits
    // them in, and leaves the done ones intact for the lookup below.
    auto firstDone =
        std::stable_partition(routines_.begin(), routines_.end(), [](auto& s) { return !s->done; });
    for (auto it = firstDone; it != routines_.end(); ++it) {
        auto owned = byOwner_.find((*it)->ownerKey);
        if (owned == byOwner_.end()) continue;
        auto& list = owned->second;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](auto& w) {
                                      auto s = w.lock();
                                      return !s || s == *it;
                                  }),
                   list.end());
        if (list.empty()) byOwner_.erase(owned);
    }
    routines_.erase(firstDone, routines_.end());
}

// The owner a routine may go on for: alive, on an object active in the hierarchy.
Component* RoutineScheduler::LiveOwner(const RoutineState& s) {
    Component* owner = s.owner.get();
    if (!owner || !owner->gameObject_) return nullptr;
    FEN_ASSERT(owner->objectActive_ == owner->gameObject_->activeInHierarchy());
    // Only the object's activity counts; a component with enabled_ false still passes.
    return owner->objectActive_ ? owner : nullptr;
}

void RoutineScheduler::RunPhase(uint64_t frame, double scaledTime, double realTime) {
    g_phase = kPhaseRoutines;
    // Routines started during the pass join the end of the list and are looked at too.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineState* s = routines_[i].get();
        if (s->done || s->running) continue;
        // The wait is looked at first: a routine that sleeps costs its own state only.
        bool ready = false;
        switch (s->wait) {
            case WaitKind::Scaled:
                // The margin absorbs rounding: ten frames of 0.1 s add up to 0.9999999999999999,
                // which must still satisfy a wait until 1.0.
                ready = scaledTime >= s->until - 1e-9;
                break;
            case WaitKind::Real:
                ready = realTime >= s->until - 1e-9;
                break;
            case WaitKind::NextFrame:
                // The suspendFrame test below does the actual waiting.
                ready = true;
                break;
            case WaitKind::EndOfFrame:
                ready = false;
                break;
            case WaitKind::Until:
                ready = true;
                break;  // the condition is asked below
            case WaitKind::Routine:
                // Catches children that ended without waking their waiters, such as stopped or
                // failed ones.
                ready = !IsRunning(s->child);
                break;
            case WaitKind::None:
                ready = true;
                break;
        }
        // A wait begun in frame 7 is first eligible in frame 8, even one of zero seconds. Waking
        // through ResumeWaitersOf does not pass this test.
        if (!ready || s->suspendFrame >= frame) continue;  // never resumes in the pass that suspended it
        Component* owner = LiveOwner(*s);
        // An inactive object ends its routine once the wait is over, rather than pausing it.
        if (!owner) {
            Kill(*s);
            continue;
        }
        if (s->wait == WaitKind::Until) {
            // A condition that throws ends its routine, like a failing step; the message
            // is only put together then.
            bool ok = false;
            try {
                // An empty condition counts as false, so the routine keeps waiting.
                ok = s->condition && s->condition();
            } catch (...) {
                std::string what = "condition of routine \"" + s->name + "\"";
                // The bare throw re-raises the exception being handled, so this call has to stay
                // inside the catch block.
                World::Call(*owner, what.c_str(), [] { throw; });
                Kill(*s);
                continue;
            }
            if (!ok) continue;
        }
        std::shared_ptr<RoutineState> keep = routines_[i];  // the list may grow while it runs
        Resume(keep);
    }
    g_phase = 0;
    Compact();
}

void RoutineScheduler::RunEndOfFrame(uint64_t frame) {
    g_phase = kPhaseEndOfFrame;
    // Those that wait again during this step are left for the next frame's.
    std::vector<std::shared_ptr<RoutineState>> due;
    std::vector<std::weak_ptr<RoutineState>> again;
    for (auto& weak : endOfFrame_) {
        auto s = weak.lock();
        if (!s || s->done || s->wait != WaitKind::EndOfFrame) continue;
        // A wait begun in RunPhase of frame 5 is due at the end of frame 5; one begun in this pass
        // has to wait for frame 6.
        if (s->suspendFrame == frame && s->suspendPhase == kPhaseEndOfFrame) {
            again.push_back(s);
            continue;
        }
        due.push_back(std::move(s));
    }
    // Replaced before any resume, so routines that wait again append to the new queue and not to
    // the batch being run.
    endOfFrame_ = std::move(again);
    // Ids grow with each launch, so this gives start order, not the order in which the waits
    // began.
    std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return a->id < b->id; });
    for (auto& s : due) {
        // An earlier routine in this batch may have stopped or resumed this one since it was
        // collected.
        if (s->done || s->running || s->wait != WaitKind::EndOfFrame) continue;
        if (!LiveOwner(*s)) {
            Kill(*s);
            continue;
        }
        Resume(s);
    }
    g_phase = 0;
    Compact();
}

}  // namespace eng
