/*
 * Runs the engine's life: construction, the frame loop, quitting and teardown. Step drives the
 * world, the routines, the backend and the registered hooks through one fixed order of phases, and
 * the systems rely on that order. Other threads hand in work and notices through queues guarded by
 * one mutex, which Step empties on its own thread. Quitting during a frame is put off until that
 * frame's destroys are done. The Time functions read the single running engine.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/core/App.h"
#include "engine/core/Backend.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace eng {
namespace {
Engine* g_engine = nullptr;
constexpr double kMaxScaledDelta = 1.0 / 3.0;  // protects physics and gameplay after a stall

// The destructor runs these handlers but does not remove them, so one registration serves each
// later engine in the process.
std::vector<std::function<void()>>& ResetHandlers() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

const std::map<std::string, SceneBuilder>& RegisteredScenes();

Engine::Engine(EngineOptions options) : options_(options), backend_(std::make_unique<HeadlessBackend>()) {
    if (g_engine) throw std::logic_error("only one engine may exist at a time");
    // Must be set before AttachToEngine, which reads real time through Engine::TryGet. The check
    // above comes first so that a refused second engine leaves the running one in place.
    g_engine = this;
    Random::Seed(options_.seed);
    WallClock::AttachToEngine();
    world_.builders = RegisteredScenes();
    InstallModules(*this);
}

Engine::~Engine() {
    quitting_ = true;  // a Quit() from a destroy call below must not start a second teardown
    world_.DestroyAll();
    routines_.StopAllEverywhere();
    // Services go in reverse order of creation; one that a going service asks for anew
    // goes too.
    while (!serviceOrder_.empty()) {
        // The service leaves the list and its slot before its destructor runs, so changes that
        // destructor makes to the list are seen by the loop's next test.
        const size_t slot = serviceOrder_.back();
        serviceOrder_.pop_back();
        std::unique_ptr<EngineService> going = std::move(services_[slot]);
        going.reset();
    }
    // g_engine is still set here, so a handler may call Engine::Get(); it is cleared last.
    for (auto& fn : ResetHandlers()) fn();
    Input::Reset();
    WallClock::Reset();
    Random::Seed(1);
    Application::Reset();
    g_engine = nullptr;
}

// Numbers are unique across the process and not reused; the atomic keeps that true if threads ask
// at once.
size_t Engine::NextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

Engine& Engine::Get() {
    if (!g_engine) throw std::logic_error("no engine is running");
    return *g_engine;
}

Engine* Engine::TryGet() { return g_engine; }

void Engine::OnReset(std::function<void()> fn) { ResetHandlers().push_back(std::move(fn)); }

void Engine::SetBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }

void Engine::AddHook(Phase phase, std::function<void()> fn) {
    hooks_[static_cast<int>(phase)].push_back(std::move(fn));
}

void Engine::RunHooks(Phase p) {
    // Each hook has its own try block, so one that throws is logged and the rest of the phase
    // still runs.
    for (auto& fn : hooks_[static_cast<int>(p)]) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("engine system failed: ") + e.what());
        } catch (...) {
            Log::Error("engine system failed: unknown exception");
        }
    }
}

void Engine::Post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(postMutex_);
    posted_.push_back(std::move(fn));
}

void Engine::PostFocus(bool focus) {
    std::lock_guard<std::mutex> lock(postMutex_);
    // Kind 0 is a focus change and kind 1 a pause change; DeliverNotifications tells them apart by
    // this number.
    notices_.push_back({0, focus});
}
void Engine::PostPause(bool paused) {
    std::lock_guard<std::mutex> lock(postMutex_);
    notices_.push_back({1, paused});
}

void Engine::Quit() {
    if (quit_ || quitting_) return;
    quitRequested_ = true;
    // Within a frame only the request is recorded, because objects may be in the middle of their
    // calls; Step finishes the job. Outside a frame the teardown happens at once.
    if (!inFrame_) FinishQuit();
}

void Engine::FinishQuit() {
    // Set first, so that a Quit() from a handler below returns early. Objects hear of the quit
    // before they are destroyed, and quit_ comes last to stop Step and the loops.
    quitting_ = true;
    world_.NotifyQuit();
    world_.DestroyAll();
    routines_.StopAllEverywhere();
    quit_ = true;
}

void Engine::DeliverNotifications() {
    // The launch focus waits until a scene has loaded, is sent once, and goes ahead of queued
    // notices.
    if (options_.launchFocus && !launchFocusDone_ && world_.scenesLoaded() > 0) {
        launchFocusDone_ = true;
        world_.NotifyFocus(true);
    }
    std::vector<Notice> n;
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        // Swapping the queue out lets handlers run without the lock, so they may post notices
        // themselves; those wait for the next frame.
        n.swap(notices_);
    }
    for (auto& x : n) {
        if (x.kind == 0)
            world_.NotifyFocus(x.value);
        else
            world_.NotifyPause(x.value);
    }
}

void Engine::Step(double realDt) {
    if (quit_) return;
    inFrame_ = true;
    // Clears inFrame_ on every way out, including the early return on quit and an exception.
    struct FrameEnd {
        bool& flag;
        ~FrameEnd() { flag = false; }
    } frameEnd{inFrame_};
    ++frameCount;
    world_.frame = frameCount;
    backend_->PollEvents(*this);
    Input::BeginFrame();

    // 1. Notifications.
    DeliverNotifications();
    RunHooks(Phase::Notifications);
    // 2. Work posted from other threads and SDK callbacks.
    {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard<std::mutex> lock(postMutex_);
            // Work posted by these callbacks lands in the emptied queue and runs next frame, so a
            // callback that reposts itself cannot hold up this one.
            work.swap(posted_);
        }
        for (auto& fn : work) {
            try {
                fn();
            } catch (const std::exception& e) {
                Log::Error(std::string("posted callback failed: ") + e.what());
            } catch (...) {
                Log::Error("posted callback failed: unknown exception");
            }
        }
        RunHooks(Phase::MainThreadQueue);
    }
    // 3. Clocks. The time scale written last frame applies now.
    unscaledDelta = realDt;
    // Only scaled time is capped. After a 2 s stall at scale 1 it advances by 1/3 s, while
    // unscaled and real time advance by the full 2 s.
    scaledDelta = std::min(realDt, kMaxScaledDelta) * timeScale;
    unscaledTime += unscaledDelta;
    realSinceStartup += realDt;
    scaledTime += scaledDelta;
    RunHooks(Phase::Clocks);
    // 4. First-frame calls.
    world_.RunStarts();
    RunHooks(Phase::Starts);
    // 5. Physics (the physics system runs fixed steps and the fixed-update calls).
    RunHooks(Phase::Physics);
    // 6. Input and pointer events.
    RunHooks(Phase::Input);
    // 7. Updates.
    world_.RunUpdates();
    RunHooks(Phase::Update);
    // 8. Routines.
    routines_.RunPhase(frameCount, scaledTime, realSinceStartup);
    RunHooks(Phase::Routines);
    // 9-10. Tweens and animators.
    RunHooks(Phase::Tweens);
    RunHooks(Phase::Animators);
    // 11. Late updates.
    world_.RunLateUpdates();
    RunHooks(Phase::LateUpdate);
    // 12. Render.
    RunHooks(Phase::Render);
    backend_->Render(*this);
    // 13. End of frame.
    routines_.RunEndOfFrame(frameCount);
    RunHooks(Phase::EndOfFrame);
    // 14. Destroys, 15. scene load.
    world_.RunDestroys(scaledTime);
    RunHooks(Phase::Destroys);
    // Comes after the destroys and before the scene load, so a scene requested in the quitting
    // frame is not loaded.
    if (quitRequested_) {
        FinishQuit();
        return;
    }
    world_.RunSceneLoad();
    RunHooks(Phase::SceneLoad);
}

void Engine::StepFrames(int n) {
    for (int i = 0; i < n && !quit_; ++i) Step(options_.fixedFrame);
}

void Engine::Run() {
    // The first frame has no measured time yet, so it uses the fixed step; later ones use what
    // Pace returned. A targetFrameRate of 60 asks for 1/60 s, and zero or less passes a target of
    // 0.
    double dt = options_.fixedFrame;
    while (!quit_) {
        Step(dt);
        double target = targetFrameRate > 0 ? 1.0 / targetFrameRate : 0.0;
        dt = backend_->Pace(target);
    }
}

float Time::deltaTime() { return static_cast<float>(Engine::Get().scaledDelta); }
float Time::unscaledDeltaTime() { return static_cast<float>(Engine::Get().unscaledDelta); }
float Time::timeScale() { return Engine::Get().timeScale; }
// Negative scales become 0, so scaled time can stop but not run backwards.
void Time::set_timeScale(float s) { Engine::Get().timeScale = std::max(0.0f, s); }
float Time::time() { return static_cast<float>(Engine::Get().scaledTime); }
float Time::unscaledTime() { return static_cast<float>(Engine::Get().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::Get().realSinceStartup); }
uint64_t Time::frameCount() { return Engine::Get().frameCount; }
float Time::fixedDeltaTime() { return static_cast<float>(Engine::Get().fixedDelta); }
int Time::targetFrameRate() { return Engine::Get().targetFrameRate; }
void Time::set_targetFrameRate(int fps) { Engine::Get().targetFrameRate = fps; }

}  // namespace eng
