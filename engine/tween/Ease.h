#pragma once
// Easing curves: f(0) = 0 and f(1) = 1 exactly; back eases overshoot, elastic and bounce
// ring around the ends.
#include <string>

namespace eng {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Count
};

namespace tween {
// The ease of every tween that names none.
constexpr Ease kDefaultEase = Ease::OutQuad;
constexpr float kDefaultOvershoot = 1.70158f;

// t is clamped to [0, 1]. `overshoot` applies to back eases, `period` to elastic ones
// (0 picks the usual 0.3, or 0.45 for in-out).
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0);
const char* EaseName(Ease ease);  // "OutQuad"
// Accepts the names EaseName gives, case-insensitively; false for anything else.
bool ParseEase(const std::string& name, Ease& out);
}  // namespace tween

}  // namespace eng
