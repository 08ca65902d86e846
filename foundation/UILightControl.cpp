/*
 * Works out the shine position each frame from the time left until NextTime.
 */
#include "foundation/UILightControl.h"

#include "engine/core/Engine.h"

void UILightControl::Update() {
    float t = eng::Time::time();
    if (NextTime <= t) {
        NextTime = t + Rate;
        angle = 0.0f;
    } else if (NextTime > t + Rate * 0.5f) {
        // With Rate 2 and 1.5 s left the angle is 0.75.
        angle = (NextTime - t) / Rate;
    }
    if (mat) mat->SetFloat("_angle", angle);
}
