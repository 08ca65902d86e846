#pragma once
// Animator controllers as data: parameters, states and transitions of layer 0 (more
// layers are kept but never evaluated). Content builds them in code and registers
// them under "AniController/<name>".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Animator;
class GameObject;

// A hash of a state or parameter name (CRC-32 of its bytes, as a signed int).
int StringToHash(const std::string& name);

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    ConditionMode mode = ConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;                // normalised time of the source state
    float duration = 0;                // seconds of cross-fade
    bool canTransitionToSelf = false;  // any-state transitions only

    AnimatorTransition& When(const std::string& param, ConditionMode mode = ConditionMode::If,
                             float threshold = 0) {
        conditions.push_back({mode, param, threshold});
        return *this;
    }
    AnimatorTransition& ExitTime(float normalised) {
        hasExitTime = true;
        exitTime = normalised;
        return *this;
    }
    AnimatorTransition& Duration(float seconds) {
        duration = seconds;
        return *this;
    }
};

// What a clip event hands its receiver.
struct AnimationEvent {
    std::string functionName;
    float time = 0;  // normalised time in the clip
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
    std::string stateName;
};

struct AnimatorStateInfo;

// Runs when its state is entered or left. Shared by every animator using the
// controller: keep per-object state on the animator's object, not here.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&) {}
};

struct AnimatorState {
    std::string name;
    float length = 1;  // clip length in seconds at speed 1
    bool loop = false;
    float speed = 1;
    // The procedural motion the desktop renderer plays for this state:
    // "idle", "walk", "run", "attack", "die", "fly", "hit" or empty.
    std::string motion;
    std::vector<AnimationEvent> events;
    std::vector<std::shared_ptr<StateBehaviour>> behaviours;

    AnimatorState& Event(float normalisedTime, const std::string& function, int intArg = 0) {
        AnimationEvent e;
        e.functionName = function;
        e.time = normalisedTime;
        e.intParameter = intArg;
        events.push_back(e);
        return *this;
    }
    AnimatorState& Event(const AnimationEvent& e) {
        events.push_back(e);
        return *this;
    }
    AnimatorState& Motion(const std::string& m) {
        motion = m;
        return *this;
    }
    AnimatorState& Behaviour(std::shared_ptr<StateBehaviour> b) {
        behaviours.push_back(std::move(b));
        return *this;
    }
};

struct AnimatorLayer {
    std::string name = "Base Layer";
    std::string entryState;  // the first state added unless set
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = "") : name_(std::move(name)) { layers_.emplace_back(); }

    const std::string& name() const { return name_; }

    AnimatorController& Bool(const std::string& n, bool def = false);
    AnimatorController& Int(const std::string& n, int def = 0);
    AnimatorController& Float(const std::string& n, float def = 0);
    AnimatorController& Trigger(const std::string& n);

    // States and transitions of layer 0. References stay valid until the next add.
    AnimatorState& State(const std::string& name, float length, bool loop = false, float speed = 1);
    AnimatorTransition& Transition(const std::string& from, const std::string& to);
    AnimatorTransition& AnyState(const std::string& to);
    void SetEntry(const std::string& state) { layers_[0].entryState = state; }

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const AnimatorParameter* FindParameter(const std::string& name) const;
    std::vector<AnimatorLayer>& layers() { return layers_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }
    int FindState(const std::string& name) const;  // index in layer 0, or -1
    int entryIndex() const;

    // Registers a controller builder under "AniController/<name>" for Resources::Load.
    static void Register(const std::string& name, std::function<std::shared_ptr<AnimatorController>()> build);

private:
    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
};

}  // namespace eng
