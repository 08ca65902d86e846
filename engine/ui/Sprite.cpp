/*
 * Builds sprites that cover a whole picture, either from ready RGBA bytes or from one colour
 * expanded into such bytes.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace eng {

std::shared_ptr<Sprite> Sprite::Make(const std::string& name, int w, int h, std::vector<uint8_t> rgba) {
    auto tex = std::make_shared<SpriteTexture>();
    tex->name = name;
    tex->width = w;
    tex->height = h;
    // A buffer of another length is dropped and the sprite keeps only its size; 2 x 3 needs
    // exactly 24 bytes.
    if (rgba.size() == static_cast<size_t>(w) * h * 4) tex->rgba = std::move(rgba);
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = tex;
    s->textureSize = {float(w), float(h)};
    s->rect = {0, 0, float(w), float(h)};
    return s;
}

std::shared_ptr<Sprite> Sprite::Solid(const std::string& name, int w, int h, Color c) {
    // Clamping first keeps the cast within a byte; 0.5 gives 127.5, which rounds to 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = byte(c.r);
        px[i + 1] = byte(c.g);
        px[i + 2] = byte(c.b);
        px[i + 3] = byte(c.a);
    }
    return Make(name, w, h, std::move(px));
}

}  // namespace eng
