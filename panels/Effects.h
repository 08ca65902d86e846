#pragma once
// Effects of the panels drawn with plain UI pictures, so they show over the canvases
// (the engine's particle systems draw in the 3D layer, under every canvas).
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace panels {

// A burst of sparkles: each time the object is switched on, its child pictures start at
// its centre, spread out evenly in all directions by `radius`, grow and fade out over
// `duration` seconds of game time.
class Sparkles : public eng::Component {
public:
    float radius = 170;
    float duration = 0.8f;
    float turn = 0;  // degrees the spread is turned by, so bursts side by side differ

    void OnEnable() override;
    void OnDisable() override;
};

// A band whose pattern scrolls sideways: its child pictures are laid side by side at
// `pitch` across `width` and moved by `offset` (in band widths), wrapping round, as a
// texture offset would move a repeating texture.
class ScrollingStripe : public eng::Component {
public:
    float width = 1080;
    float pitch = 120;
    float offset = 0;

    void LateUpdate() override;
    // Where child i sits (its anchored x) at `offset`.
    static float TileX(int i, float offset, float width, float pitch);
};

}  // namespace panels
