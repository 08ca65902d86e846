#pragma once
// Tweens: values driven over time by an ease.
//
// A tween is made by one of the functions in Tweens.h and runs from the next tween step
// of the frame loop (a tween made inside a tween callback first runs next frame). Its start
// values are read when it first starts, after its delay; Restart and Rewind go back to
// them. It completes and is killed at its end unless auto-kill is off. It dies silently at
// its next step once its target or a linked object is destroyed; it keeps running on
// switched-off objects. Callbacks: OnStart once, OnPlay each time it starts playing,
// OnUpdate every step, OnComplete at the end, never on a kill (Kill(true) completes first).
#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace eng {

// Restart jumps back to the start each loop; Yoyo runs back and forth (each leg counts as a
// loop); Incremental carries on from the end of the previous loop.
enum class LoopType { Restart, Yoyo, Incremental };

class Tween;
class TweenManager;

// A safe reference to a tween: every call does nothing (and queries read false) once the
// tween has been killed. Setters return the handle for chaining.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<Tween> t) : t_(t) {}

    bool IsActive() const;   // not yet killed
    bool IsPlaying() const;  // active, not paused, not complete
    bool IsComplete() const;
    explicit operator bool() const { return IsActive(); }

    TweenHandle& SetEase(Ease e, float overshootOrPeriod = -1);
    TweenHandle& SetDelay(float seconds);
    // -1 loops for ever.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    // End value = start value + the given value.
    TweenHandle& SetRelative(bool relative = true);
    // Unscaled time runs while the time scale is 0.
    TweenHandle& SetUpdate(bool unscaledTime);
    // The duration given was a speed in units per second.
    TweenHandle& SetSpeedBased(bool on = true);
    TweenHandle& SetAutoKill(bool on);
    // Kill-by-target key and liveness source; dies with it.
    TweenHandle& SetTarget(Object* target);
    // Dies with this object too.
    TweenHandle& SetLink(Object* owner);
    // Start from this value instead of the current one; the target jumps there at once.
    template <class V>
    TweenHandle& From(const V& v) {
        if constexpr (std::is_arithmetic_v<V>)
            return FromAny(std::any(static_cast<float>(v)));
        else
            return FromAny(std::any(v));
    }
    TweenHandle& OnStart(std::function<void()> fn);
    TweenHandle& OnPlay(std::function<void()> fn);
    TweenHandle& OnUpdate(std::function<void()> fn);
    TweenHandle& OnStepComplete(std::function<void()> fn);
    TweenHandle& OnComplete(std::function<void()> fn);

    void Kill(bool complete = false);
    void Complete();
    void Pause();
    void Play();
    void TogglePause();
    // Back to the start values and playing again, delay included.
    void Restart();
    // Back to the start values and paused.
    void Rewind();
    float Duration() const;  // one loop, without the delay
    float Elapsed() const;   // time run since the start, delay included
    int CompletedLoops() const;

    Tween* get() const;

private:
    TweenHandle& FromAny(const std::any& v);
    std::weak_ptr<Tween> t_;
};

// A chain of tweens and callbacks on one time line.
class SequenceHandle : public TweenHandle {
public:
    using TweenHandle::TweenHandle;
    // After everything added so far.
    SequenceHandle& Append(const TweenHandle& t);
    // Alongside the last appended or inserted tween.
    SequenceHandle& Join(const TweenHandle& t);
    // At a given time of the sequence.
    SequenceHandle& Insert(float atSeconds, const TweenHandle& t);
    SequenceHandle& Prepend(const TweenHandle& t);
    SequenceHandle& AppendInterval(float seconds);
    SequenceHandle& PrependInterval(float seconds);
    SequenceHandle& AppendCallback(std::function<void()> fn);
    SequenceHandle& InsertCallback(float atSeconds, std::function<void()> fn);
};

namespace tween_detail {
// One animated property: reads its start, writes a blend.
struct Track {
    virtual ~Track() = default;
    virtual void Capture(bool relative) = 0;
    // eased: 0 = start, 1 = end (beyond for overshooting eases); cycles: incremental loops done.
    virtual void Apply(float eased, int cycles) = 0;
    virtual float Distance() const { return 0; }
    virtual bool SetFrom(const std::any&) { return false; }
};
}  // namespace tween_detail

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    // Settings.
    float duration = 0;
    float delay = 0;
    Ease ease = tween::kDefaultEase;
    float overshoot = tween::kDefaultOvershoot;
    float period = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool speedBased = false;
    bool autoKill = true;
    bool relative = false;
    const void* target = nullptr;
    std::vector<LifeToken> lifelines;  // any expired: the tween dies
    std::function<void()> onStart, onPlay, onUpdate, onStepComplete, onComplete;

    // State.
    bool killed = false;
    bool playing = true;
    bool started = false;
    bool completed = false;
    bool nested = false;  // owned by a sequence
    double elapsed = 0;
    int lastLoop = -1;
    double lastGoto = -1;

    bool LifelinesOk() const;
    // Total time with delay and loops (infinite for endless loops).
    double FullDuration() const;
    // Shows the tween `e` seconds after its start (delay included).
    void Goto(double e, bool callbacks);
    // Shows the start values (when it has started) and forgets its progress.
    virtual void RewindVisual();
    void Fire(const std::function<void()>& fn, const char* what);
    virtual bool SetFrom(const std::any&) { return false; }

protected:
    virtual void Startup() {}
    virtual float StartupDistance() const { return 0; }
    virtual void ApplyAt(int loop, float fraction) = 0;
    bool playFired_ = false;
    friend class TweenHandle;
};

// A tween of one property.
class Tweener : public Tween {
public:
    std::unique_ptr<tween_detail::Track> track;
    bool SetFrom(const std::any& v) override { return track && track->SetFrom(v); }

protected:
    void Startup() override;
    float StartupDistance() const override { return track ? track->Distance() : 0; }
    void ApplyAt(int loop, float fraction) override;
};

class Sequence : public Tween {
public:
    struct Item {
        float at = 0;
        std::shared_ptr<Tween> tween;  // or
        std::function<void()> callback;
    };
    std::vector<Item> items;
    float lastStart = 0;  // where Join puts the next tween
    void Add(float at, std::shared_ptr<Tween> t);
    void Shift(float seconds);
    void RewindVisual() override;

protected:
    void ApplyAt(int loop, float fraction) override;

private:
    float prevPos_ = -1;
};

// Runs every tween of the engine at the tween step of the frame.
class TweenManager : public EngineService {
public:
    static TweenManager& Get();
    ~TweenManager() override;

    void Add(std::shared_ptr<Tween> t);
    void Update();
    // Kills every tween whose target is `target`; returns how many.
    int KillTarget(const void* target, bool complete = false);
    int KillAll(bool complete = false);
    bool IsTweening(const void* target) const;
    size_t activeCount() const;
    // Takes a tween out of the running list (it joins a sequence).
    void Adopt(const std::shared_ptr<Tween>& t);

private:
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<Tween>> pending_;
    bool updating_ = false;
};

}  // namespace eng
