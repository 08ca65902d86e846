#pragma once
// A picture made in code: RGBA8 pixels, top row first, straight (not premultiplied) alpha.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace fen::art {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Nine-slice borders in pixels (left, bottom, right, top); zero for pictures that stretch.
    eng::Vec4 border{0, 0, 0, 0};
    float pixelsPerUnit = 100;
    uint64_t version = 1;

    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

}  // namespace fen::art
