/*
 * Maps a progress value to an eased one with closed-form curves, and converts eases to and from
 * their names. Evaluate settles both ends first and then picks the formula, with the bounce eases
 * all built from one helper. The in-out curves run an in half up to 0.5 and an out half from
 * there. The names are looked up by enum value, so the table and the enum must keep the same
 * order.
 */
#include "engine/tween/Ease.h"

#include <cctype>
#include <cmath>
#include <numbers>

namespace eng::tween {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas with the same steepness, each shifted to its own low point and meeting the next
// at height 1. For t = 0.5 the second applies: t becomes about -0.045 and the result is about
// 0.766.
float BounceOut(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

const char* const kNames[] = {"Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",    "OutQuad",
                              "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",   "OutQuart",
                              "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",    "OutExpo",
                              "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic", "OutElastic",
                              "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",  "OutBounce",
                              "InOutBounce"};
// Checks the count only; a swapped pair of names would still compile.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<int>(Ease::Count));
}  // namespace

float Evaluate(Ease e, float t, float s, float period) {
    // Exact ends, whatever rounding the curve has in between.
    if (!(t > 0)) return 0;
    // The test above is written as a negation so that NaN also gives 0. The exponential curves
    // need these exits: InExpo would otherwise give about 0.001 at t = 0.
    if (t >= 1) return 1;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad:
            // At t = 0.75 the second half gives -1 + 2.5 * 0.75 = 0.875, the mirror of 0.125 at t
            // = 0.25.
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1;
            // An even power of the negative u is positive, so it is subtracted here, while the
            // cubic and quintic versions add theirs.
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = t - 1;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1;
            return 1 + u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u * u * u + 1;
        }
        case Ease::InExpo:
            return std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: {
            float u = t - 1;
            // A quarter circle: t = 0.4 gives u = -0.6 and a result of 0.8.
            return std::sqrt(1 - u * u);
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1 - std::sqrt(1 - 4 * t * t));
            float u = 2 * t - 2;
            return 0.5f * (std::sqrt(1 - u * u) + 1);
        }
        case Ease::InElastic: {
            // A period of zero or less selects the default. The quarter-period shift puts the sine
            // at its extreme where the swing is widest, so the curve meets 1 at t = 1.
            float p = period > 0 ? period : 0.3f;
            float u = t - 1;
            return -std::pow(2.0f, 10 * u) * std::sin((u - p / 4) * (2 * kPi) / p);
        }
        case Ease::OutElastic: {
            float p = period > 0 ? period : 0.3f;
            return std::pow(2.0f, -10 * t) * std::sin((t - p / 4) * (2 * kPi) / p) + 1;
        }
        case Ease::InOutElastic: {
            float p = period > 0 ? period : 0.45f;
            float u = 2 * t - 1;
            if (u < 0) return -0.5f * std::pow(2.0f, 10 * u) * std::sin((u - p / 4) * (2 * kPi) / p);
            return 0.5f * std::pow(2.0f, -10 * u) * std::sin((u - p / 4) * (2 * kPi) / p) + 1;
        }
        case Ease::InBack:
            // Goes below zero early on: with the default overshoot, t = 0.5 gives about -0.088.
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            // Each half covers only half the range, so the overshoot is enlarged to stay visible.
            // Both halves give 0.5 at t = 0.5, whatever k is.
            float k = s * 1.525f;
            float u = 2 * t;
            if (u < 1) return 0.5f * (u * u * ((k + 1) * u - k));
            u -= 2;
            return 0.5f * (u * u * ((k + 1) * u + k) + 2);
        }
        case Ease::InBounce:
            // The in version is the out version turned around in both time and value.
            return 1 - BounceOut(1 - t);
        case Ease::OutBounce:
            return BounceOut(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1 - BounceOut(1 - 2 * t)) : 0.5f * BounceOut(2 * t - 1) + 0.5f;
        case Ease::Count:
            break;
    }
    // Reached for Count or a value outside the enum, which then behave as linear.
    return t;
}

const char* EaseName(Ease e) {
    int i = static_cast<int>(e);
    return i >= 0 && i < static_cast<int>(Ease::Count) ? kNames[i] : "?";
}

// Lowers both sides before comparing, so "outquad" finds OutQuad. On failure out keeps its old
// value.
bool ParseEase(const std::string& name, Ease& out) {
    auto lower = [](std::string s) {
        // The cast to unsigned char is required: std::tolower is undefined for negative char
        // values.
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::string n = lower(name);
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i)
        if (lower(kNames[i]) == n) {
            out = static_cast<Ease>(i);
            return true;
        }
    return false;
}

}  // namespace eng::tween
