#pragma once
// Blinks a UI image: grey with an alpha that steps by 0.1 between 1 and 0 and back,
// one step every 0.1 / twinkleSpeed seconds of game time, while enabled.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"

class TwinkleController : public eng::Component {
public:
    float twinkleSpeed = 1.0f;
    eng::Handle<eng::Image> twinkleImage;  // the image of this object

    static constexpr float kGrey = 164.0f / 255.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine Blink();
    eng::RoutineHandle running_;
};
