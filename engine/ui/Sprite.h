#pragma once
// Picture assets of the UI. Content registers them by path (Resources::Register<Sprite>);
// pixels are optional, so headless runs carry only names and sizes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace eng {

// A picture the desktop backend can upload. `rgba` is width * height * 4 bytes, rows
// bottom-up, or empty when only the size is known. `version` goes up whenever the pixels
// change; the backend keeps its upload in `gpu`.
struct SpriteTexture {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint64_t version = 0;
    mutable std::shared_ptr<void> gpu;
};

struct Sprite {
    std::string name;
    std::shared_ptr<SpriteTexture> texture;
    Vec2 textureSize{0, 0};
    Rect rect;  // the sprite's part of its texture, in texture pixels
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    Vec4 border{0, 0, 0, 0};  // left, bottom, right, top (sliced images)

    // A sprite of a whole w x h picture, optionally with its pixels.
    static std::shared_ptr<Sprite> Make(const std::string& name, int w, int h,
                                        std::vector<uint8_t> rgba = {});
    // A w x h picture of one colour (procedural art).
    static std::shared_ptr<Sprite> Solid(const std::string& name, int w, int h, Color c);
};

// A font asset by name ("NotoSansHans-Regular"); the desktop backend maps names to files.
struct Font {
    std::string name;
    static std::shared_ptr<Font> Named(const std::string& name) {
        auto f = std::make_shared<Font>();
        f->name = name;
        return f;
    }
};

// What a graphic draws with besides its sprite; defined by the rendering side.
class Material;

}  // namespace eng
