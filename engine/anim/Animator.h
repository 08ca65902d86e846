#pragma once
// The animator: runs an AnimatorController's layer 0 on an object, fires clip events
// to the object's components and tells the renderer which motion to pose.
//
// Frame rules: animators advance in the animator phase by scaled time (not at all at
// time scale 0). A disabled animator, or one on an inactive object, neither advances
// nor fires events, and restarts at its entry state (parameters back to their
// defaults) when it is switched on again. Every event whose time was crossed in a
// frame fires once, in time order, wrapping at loops.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace eng {

struct AnimatorStateInfo {
    std::string name;  // empty when there is no state (no controller, inactive)
    int shortNameHash = 0;
    int fullPathHash = 0;
    float normalizedTime = 0;  // keeps growing past 1
    float length = 0;          // seconds, at the state's speed
    float speed = 1;
    bool loop = false;
    std::shared_ptr<const AnimatorController> controller;
    // "Attack" or "Base Layer.Attack". In debug builds, asking for a state the controller
    // does not have logs once: a wait on such a state would never end.
    bool IsName(const std::string& n) const;
};

class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> runtimeAnimatorController() const { return controller_; }
    // Starts over at the new controller's entry state with its default parameters.
    void set_runtimeAnimatorController(std::shared_ptr<AnimatorController> c);

    void SetBool(const std::string& name, bool v);
    void SetInteger(const std::string& name, int v);
    void SetFloat(const std::string& name, float v);
    // Stays set until a transition consumes it.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetBool(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // Jumps now to the start of a state of layer 0, dropping any transition.
    void Play(const std::string& state, int layer = -1, float normalizedTime = 0);
    bool HasState(int layer, int shortNameHash) const;

    // Advances by dt seconds (0 settles a Play or new parameters without moving time).
    void Update(float dt);
    void Update() override {}

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    float speed() const { return speed_; }
    void set_speed(float s) { speed_ = s; }

    // For the renderer's pose: the motion of the state now shown and its phase in [0, 1].
    std::string currentMotion() const;
    float motionPhase() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        AnimatorParameterType type = AnimatorParameterType::Bool;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    const AnimatorState* StateAt(int index) const;
    void Restart();
    void Enter(int index, float normalizedTime);
    void Advance(int index, float& t, float dt, bool& fromStart,
                 std::vector<std::pair<float, AnimationEvent>>& due);
    bool ConditionsHold(const AnimatorTransition& tr) const;
    void ConsumeTriggers(const AnimatorTransition& tr);
    void StartTransition(const AnimatorTransition& tr, int to);
    void Fire(const AnimationEvent& e);
    AnimatorStateInfo Info(int index, float t) const;
    Value* Param(const std::string& name, AnimatorParameterType type, const char* what);
    // A handful of parameters, read by every transition check each frame: a short list
    // searched in place beats a tree of separately allocated nodes.
    Value* Find(std::string_view name);
    const Value* Find(std::string_view name) const;

    std::shared_ptr<AnimatorController> controller_;
    std::vector<std::pair<std::string, Value>> params_;
    // Each state's name hashes, asked for by every state-info read: worked out once per
    // name (a state renamed since gets its new name's).
    struct StateHashes {
        std::string name;
        int shortName = 0, fullPath = 0;
    };
    mutable std::vector<StateHashes> hashes_;
    int current_ = -1;
    float time_ = 0;  // normalised
    bool fromStart_ = false;
    int next_ = -1;
    float nextTime_ = 0;
    bool nextFromStart_ = false;
    float transitionElapsed_ = 0;
    float transitionDuration_ = 0;
    bool started_ = false;
    float speed_ = 1;
};

// Clip events reach components through named handlers registered here. A name with
// no handler on the animator's object is logged once.
class AnimationEvents {
public:
    using Handler = std::function<void(const AnimationEvent&)>;
    static void Register(Component* owner, const std::string& function, Handler fn);
    static void Unregister(Component* owner);
    // Calls the handlers for e on the components of `go`; false when none exists.
    static bool Dispatch(GameObject& go, const AnimationEvent& e);
};

class Animation;

class AnimatorSystem : public EngineService {
public:
    void Add(Animator* a);
    void Remove(Animator* a);
    void Add(Animation* a);
    void Remove(Animation* a);
    void Tick(float dt);

private:
    std::vector<Handle<Animator>> animators_;
    std::vector<Handle<Animation>> clips_;
};

void InstallAnimation(Engine& engine);

}  // namespace eng
