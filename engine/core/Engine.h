#pragma once
// The frame loop and the engine's clocks.
//
// One frame: notifications → main-thread queue → clocks → first-frame calls →
// physics steps → input and pointer events → updates → routines → tweens →
// animators → late updates → render → end-of-frame routines → destroys → scene load.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace eng {

class Backend;

enum class Phase {
    Notifications,
    MainThreadQueue,
    Clocks,
    Starts,
    Physics,
    Input,
    Update,
    Routines,
    Tweens,
    Animators,
    LateUpdate,
    Render,
    EndOfFrame,
    Destroys,
    SceneLoad,
    Count
};

struct EngineOptions {
    bool headless = true;
    double fixedFrame = 1.0 / 60.0;  // real seconds per frame when stepping headless
    uint64_t seed = 1;
    // Deliver OnApplicationFocus(true) once, at the start of the frame after the first
    // scene load took effect, as a phone does at launch. The game binary turns it on;
    // unit tests usually leave it off and drive focus themselves.
    bool launchFocus = false;
};

// A piece of engine state that lives as long as the engine (physics world, tween
// manager, audio mixer...). Created on first use through Engine::Service<T>().
class EngineService {
public:
    virtual ~EngineService() = default;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;

    static Engine& Get();
    static Engine* TryGet();

    const EngineOptions& options() const { return options_; }
    World& world() { return world_; }
    RoutineScheduler& routines() { return routines_; }

    // One frame of `realDt` seconds.
    void Step(double realDt);
    void StepFrames(int n);
    // Runs frames at the target frame rate until quit, letting the backend pace them.
    void Run();

    // Systems plug their work into a phase; hooks of a phase run in the order added.
    void AddHook(Phase phase, std::function<void()> fn);

    // Posts work from any thread to run on the main thread during the next frame.
    void Post(std::function<void()> fn);

    // Application notifications, delivered at the start of the next frame in the order
    // posted (a phone leaving: focus false then pause true; returning: the reverse).
    void PostFocus(bool focus);
    void PostPause(bool paused);
    // Quit handlers run, everything is destroyed (the kept-alive objects last), and the
    // loop ends. Asked during a frame, this happens after that frame's destroys (its
    // scene load is dropped); asked between frames, at once.
    void Quit();
    bool hasQuit() const { return quit_; }
    bool quitting() const { return quitting_; }

    Backend& backend() { return *backend_; }
    void SetBackend(std::unique_ptr<Backend> backend);

    template <class T>
    T& Service() {
        // Every service type has a number of its own for the run, so the lookup (many a
        // time a frame) is an index.
        static const size_t slot = NextServiceSlot();
        if (slot >= services_.size()) services_.resize(slot + 1);
        auto& service = services_[slot];
        if (!service) {
            service = std::make_unique<T>();
            serviceOrder_.push_back(slot);
        }
        return static_cast<T&>(*service);
    }

    // Called when the engine is torn down: game singletons clear themselves here.
    static void OnReset(std::function<void()> fn);

    // Clocks.
    double scaledDelta = 0, unscaledDelta = 0;
    double scaledTime = 0, unscaledTime = 0;
    double realSinceStartup = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;
    int targetFrameRate = 60;
    double fixedDelta = 0.02;
    bool inFixedStep = false;

private:
    void RunHooks(Phase p);
    void DeliverNotifications();
    void FinishQuit();
    EngineOptions options_;
    World world_;
    RoutineScheduler routines_;
    std::unique_ptr<Backend> backend_;
    std::vector<std::function<void()>> hooks_[static_cast<int>(Phase::Count)];
    static size_t NextServiceSlot();
    std::vector<std::unique_ptr<EngineService>> services_;  // by slot
    std::vector<size_t> serviceOrder_;                      // slots in order of creation
    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    struct Notice {
        int kind;  // 0 focus, 1 pause
        bool value;
    };
    std::vector<Notice> notices_;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    bool launchFocusDone_ = false;
    bool quitting_ = false;
    bool quit_ = false;
};

// Static access to the clocks, in the style game code expects.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void set_timeScale(float s);
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static uint64_t frameCount();
    static float fixedDeltaTime();
    static int targetFrameRate();
    static void set_targetFrameRate(int fps);
};

// Installs the engine's own systems (tweens, UI events, physics, animators...) on a
// new engine. Each system adds itself in Modules.cpp.
void InstallModules(Engine& engine);

}  // namespace eng
