/*
 * Builds animator controllers as plain data and answers lookups by name. The builder calls append
 * parameters to the controller and states and transitions to layer 0, which the constructor
 * creates. Transitions refer to states by name, so one may be added before the states it joins.
 * The references that State and Transition return point into growing vectors, so finish setting
 * one up before adding the next of its kind.
 */
#include "engine/anim/AnimatorController.h"

#include <array>

#include "engine/core/Resources.h"

namespace eng {

int StringToHash(const std::string& name) {
    // Filled once, on the first call. 0xEDB88320 is the bit-reversed CRC-32 polynomial, which is
    // why the shifts go right.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The start value and the final inversion cancel for an empty name, which hashes to 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : name) crc = table[(crc ^ ch) & 0xFF] ^ (crc >> 8);
    return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

AnimatorController& AnimatorController::Bool(const std::string& n, bool def) {
    AnimatorParameter p;
    p.name = n;
    p.type = AnimatorParameterType::Bool;
    p.defaultBool = def;
    parameters_.push_back(p);
    return *this;
}

AnimatorController& AnimatorController::Int(const std::string& n, int def) {
    AnimatorParameter p;
    p.name = n;
    p.type = AnimatorParameterType::Int;
    p.defaultInt = def;
    parameters_.push_back(p);
    return *this;
}

AnimatorController& AnimatorController::Float(const std::string& n, float def) {
    AnimatorParameter p;
    p.name = n;
    p.type = AnimatorParameterType::Float;
    p.defaultFloat = def;
    parameters_.push_back(p);
    return *this;
}

AnimatorController& AnimatorController::Trigger(const std::string& n) {
    AnimatorParameter p;
    p.name = n;
    p.type = AnimatorParameterType::Trigger;
    parameters_.push_back(p);
    return *this;
}

AnimatorState& AnimatorController::State(const std::string& name, float length, bool loop, float speed) {
    auto& layer = layers_[0];
    AnimatorState s;
    s.name = name;
    s.length = length;
    s.loop = loop;
    s.speed = speed;
    layer.states.push_back(s);
    if (layer.entryState.empty()) layer.entryState = name;
    return layer.states.back();
}

AnimatorTransition& AnimatorController::Transition(const std::string& from, const std::string& to) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    layers_[0].transitions.push_back(t);
    return layers_[0].transitions.back();
}

AnimatorTransition& AnimatorController::AnyState(const std::string& to) { return Transition("", to); }

// Linear search: with duplicate names the parameter added first wins. The pointer goes stale when
// another parameter is added.
const AnimatorParameter* AnimatorController::FindParameter(const std::string& name) const {
    for (auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

int AnimatorController::FindState(const std::string& name) const {
    auto& states = layers_[0].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Looked up afresh on each call, so it follows SetEntry; -1 when the entry names no state of layer
// 0.
int AnimatorController::entryIndex() const { return FindState(layers_[0].entryState); }

void AnimatorController::Register(const std::string& name,
                                  std::function<std::shared_ptr<AnimatorController>()> build) {
    Resources::Register<AnimatorController>("AniController/" + name, std::move(build));
}

}  // namespace eng
