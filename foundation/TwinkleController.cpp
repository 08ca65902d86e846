/*
 * Restarts its blink from full alpha on each enable, and stops the old routine first so that two
 * never fight over the colour.
 */
#include "foundation/TwinkleController.h"

void TwinkleController::Awake() { twinkleImage = eng::Handle<eng::Image>(GetComponent<eng::Image>()); }

void TwinkleController::OnEnable() {
    StopCoroutine(running_);
    running_ = StartCoroutine(Blink());
}

void TwinkleController::OnDisable() {
    StopCoroutine(running_);
    running_.reset();
}

eng::Routine TwinkleController::Blink() {
    float a = 1.0f;
    bool down = true;
    while (true) {
        if (eng::Image* img = twinkleImage.get()) img->set_color({kGrey, kGrey, kGrey, a});
        // The speed is read anew at each step, so a change applies from the next wait; speed 2
        // gives 0.05 s.
        co_await eng::WaitForSeconds(0.1f / twinkleSpeed);
        if (down) {
            // Clamps at the end and turns round: from 0.05 the next value is 0, not -0.05.
            if (a - 0.1f < 0.0f) {
                a = 0.0f;
                down = false;
            } else {
                a -= 0.1f;
            }
        } else {
            if (a + 0.1f > 1.0f) {
                a = 1.0f;
                down = true;
            } else {
                a += 0.1f;
            }
        }
    }
}
