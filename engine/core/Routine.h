#pragma once
// Routines: C++20 coroutines resumed by the frame loop.
//
//   eng::Routine Blink() {
//       co_await eng::WaitForSeconds(0.5f);     // game time, frozen at time scale 0
//       co_await eng::WaitUntil([this] { return ready; });  // checked once a frame
//       co_await eng::NextFrame();
//       co_await Other();                       // runs Other to its end
//   }
//   StartCoroutine(Blink(), "Blink");
//
// A routine belongs to the component that started it and ends when that component's
// object is destroyed or switched off. Member-function routines may use `this`;
// lambdas that are coroutines must not capture (pass what they need as arguments).
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"

namespace eng {

class Component;
struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Coro = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Coro h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Coro release() {
        Coro h = h_;
        h_ = {};
        return h;
    }

    // Awaiting a routine runs it (owned by the same component) and resumes when it ends.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Coro parent);
    void await_resume() const noexcept {}

private:
    Coro h_;
};

enum class WaitKind { None, Scaled, Real, NextFrame, EndOfFrame, Until, Routine };

struct RoutineState {
    // What the routine pass reads of every routine each frame comes first, so a routine
    // that only waits costs the pass one cache line.
    bool done = false;
    bool running = false;
    bool stopRequested = false;
    bool sub = false;  // run by `co_await` inside another routine: not stopped by name
    WaitKind wait = WaitKind::None;
    int suspendPhase = 0;
    double until = 0;
    uint64_t suspendFrame = 0;
    Routine::Coro coro;
    Handle<Component> owner;
    const Component* ownerKey = nullptr;
    uint64_t id = 0;
    std::string name;
    std::function<bool()> condition;
    std::weak_ptr<RoutineState> child;
    // Routines waiting for this one to end, so an ending costs what waits on it.
    std::vector<std::weak_ptr<RoutineState>> waiters;
    std::weak_ptr<RoutineState> self;
};

// Stopping a routine through its handle; a handle that is empty or finished is fine.
using RoutineHandle = std::weak_ptr<RoutineState>;
bool IsRunning(const RoutineHandle& h);

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Coro h);
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Coro h);
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Coro h);
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Coro h);
    void await_resume() const noexcept {}
};

// Resumes on the first frame (after this one) at which the condition holds; checked at
// time scale 0 too.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Coro h);
    void await_resume() const noexcept {}
};

struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> c) : WaitUntil([c = std::move(c)] { return !c(); }) {}
};

// Waits for a routine started elsewhere to end.
struct WaitFor {
    RoutineHandle routine;
    explicit WaitFor(RoutineHandle r) : routine(std::move(r)) {}
    bool await_ready() const noexcept { return !IsRunning(routine); }
    void await_suspend(Routine::Coro h);
    void await_resume() const noexcept {}
};

class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle Start(Component& owner, Routine routine, const std::string& name);
    void Stop(const RoutineHandle& h);
    // Stops the routine and the chain of sub-routines it is waiting on.
    void StopWithChildren(const RoutineHandle& h);
    void StopNamed(const Component* owner, const std::string& name);
    void StopAll(const Component* owner);
    void StopAllEverywhere();
    size_t runningCount() const;

    // Frame steps: the routine phase and the end-of-frame phase.
    void RunPhase(uint64_t frame, double scaledTime, double realTime);
    void RunEndOfFrame(uint64_t frame);

    // The routine being resumed right now (for awaitables).
    static RoutineState* Current();

private:
    friend class Routine;
    friend struct EndOfFrame;
    std::shared_ptr<RoutineState> Launch(Component& owner, Routine::Coro coro, const std::string& name,
                                         bool sub = false);
    void Resume(const std::shared_ptr<RoutineState>& s);
    void ResumeWaitersOf(const RoutineState* finished);
    void Kill(RoutineState& s);
    void Compact();
    static Component* LiveOwner(const RoutineState& s);
    std::vector<std::shared_ptr<RoutineState>> routines_;
    // The routines waiting for the end of the frame, so that step costs what waits there.
    std::vector<std::weak_ptr<RoutineState>> endOfFrame_;
    bool anyDone_ = false;  // a routine ended since the last compaction
    // The routines of each owner, so stopping an owner's routines (every destroy and
    // switch-off does) costs what that owner has, not what the whole game has.
    std::unordered_map<const Component*, std::vector<std::weak_ptr<RoutineState>>> byOwner_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace eng
