#pragma once
// The object-highlighting stand-in: a flashing or constant glow on an object and
// everything below it, drawn as a tint. Flashing wins over constant while both are on.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene3d/Renderer.h"

namespace eng {

class Highlighter : public Component, public RenderTint {
public:
    void FlashingOn(const Color& a, const Color& b, float frequency);
    void FlashingOff() { flashing_ = false; }
    void ConstantOn(const Color& c);
    void ConstantOff() { constant_ = false; }
    void Off() { flashing_ = constant_ = false; }

    // How much of its colour the glow adds over the object's own look (1: all of it).
    float strength = 1;

    bool flashing() const { return flashing_; }
    bool constant() const { return constant_; }
    // The tint now, given `seconds` of unscaled time (the frame's by default).
    bool TintAt(double seconds, Color& out) const;
    bool CurrentTint(Color& out) const override;

private:
    bool flashing_ = false;
    bool constant_ = false;
    Color flashA_, flashB_, constantColor_;
    float frequency_ = 2;
};

}  // namespace eng
