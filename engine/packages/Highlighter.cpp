/*
 * Works out the glow colour for a given moment from the flashing and constant settings;
 * CurrentTint feeds it the engine's unscaled time.
 */
#include "engine/packages/Highlighter.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace eng {

void Highlighter::FlashingOn(const Color& a, const Color& b, float frequency) {
    flashA_ = a;
    flashB_ = b;
    frequency_ = frequency;
    flashing_ = true;
}

void Highlighter::ConstantOn(const Color& c) {
    constantColor_ = c;
    constant_ = true;
}

bool Highlighter::TintAt(double seconds, Color& out) const {
    if (flashing_) {
        // Cosine swing: colour one at t = 0, colour two half a period later.
        float k = 0.5f - 0.5f * static_cast<float>(std::cos(seconds * frequency_ * 6.283185307179586));
        out = {flashA_.r + (flashB_.r - flashA_.r) * k, flashA_.g + (flashB_.g - flashA_.g) * k,
               flashA_.b + (flashB_.b - flashA_.b) * k, flashA_.a + (flashB_.a - flashA_.a) * k};
        return true;
    }
    if (constant_) {
        out = constantColor_;
        return true;
    }
    return false;
}

bool Highlighter::CurrentTint(Color& out) const {
    Engine* e = Engine::TryGet();
    if (!TintAt(e ? e->unscaledTime : 0.0, out)) return false;
    // Only alpha is scaled; without an engine the time is 0.
    out.a *= strength;
    return true;
}

}  // namespace eng
