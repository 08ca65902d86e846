#pragma once
// The air-drop animation's two pieces of 2D UI. Its animation calls TrunOnParachute and
// TurnOffParachute through clip events; nothing else does.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace eng {
class RectTransform;
}

class AirDrop : public eng::Component {
public:
    eng::Handle<eng::RectTransform> parachute;
    eng::Handle<eng::RectTransform> box;

    // Both hidden, both at anchored position (0, 0).
    void Reset();
    void TrunOnParachute();
    void TurnOffParachute() {}

    void Start() override { Reset(); }
};
