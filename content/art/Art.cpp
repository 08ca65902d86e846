/*
 * Connects the procedural picture and sound makers to the resource system, so that a load by path
 * runs the matching maker. RegisterArt hands makers to Pictures, which registers each one both as
 * a plain Picture and as a sprite converted by ToSprite; sounds go through ToClip instead. Both
 * converters pass a null result on as null, which is how a gun level out of range ends up as no
 * asset.
 */
#include "content/art/Art.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "content/art/Gallery.h"
#include "engine/audio/Audio.h"
#include "engine/core/Resources.h"
#include "engine/ui/Sprite.h"

namespace fen::art {

namespace {

// "12" → 12; anything but a plain decimal in [lo, hi] → 0.
int Index(const std::string& text, int lo, int hi) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed, so "12a" gives 0, as do empty text and a number too large
    // for int. Callers use a lo of 1, which keeps 0 free to mean a bad name.
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return 0;
    return v;
}

// Registers a picture maker under both asset types: the UI's sprite and the plain picture.
void Pictures(const std::string& prefix, std::function<std::shared_ptr<Picture>(const std::string&)> make,
              bool exact = false) {
    // Sprites are named after the last part of their path ("7", "Box2"), as picture files are.
    auto sprite = [make, prefix](const std::string& rest) {
        // "ComResources/2DPrefabs/Box" with the rest "2" is named "Box2". A path without a slash
        // is kept whole, because npos + 1 wraps to 0.
        std::string path = prefix + rest;
        return ToSprite(path.substr(path.rfind('/') + 1), make(rest));
    };
    if (exact) {
        // An exact name has no remainder to pass on, so the maker gets an empty string.
        eng::Resources::Register<Picture>(prefix, [make] { return make(""); });
        std::string name = prefix;
        eng::Resources::Register<eng::Sprite>(prefix, [make, name] { return ToSprite(name, make("")); });
    } else {
        eng::Resources::RegisterPrefix<Picture>(prefix, make);
        eng::Resources::RegisterPrefix<eng::Sprite>(prefix, sprite);
    }
}

}  // namespace

std::shared_ptr<eng::Sprite> ToSprite(const std::string& name, const std::shared_ptr<Picture>& p) {
    if (!p) return nullptr;
    // Sprites keep their rows bottom-up.
    std::vector<uint8_t> rows(p->rgba.size());
    size_t stride = static_cast<size_t>(p->width) * 4;
    // Copies whole rows in reverse order: with a height of 3, row 0 of the sprite comes from row 2
    // of the picture.
    for (int y = 0; y < p->height; ++y)
        std::copy_n(p->rgba.data() + (p->height - 1 - y) * stride, stride, rows.data() + y * stride);
    auto s = eng::Sprite::Make(name, p->width, p->height, std::move(rows));
    s->border = p->border;
    s->pixelsPerUnit = p->pixelsPerUnit;
    return s;
}

std::shared_ptr<eng::AudioClip> ToClip(const std::string& name, const std::shared_ptr<Sound>& sound) {
    if (!sound) return nullptr;
    std::vector<float> samples(sound->samples.size());
    // Scales to floats around zero: 16384 becomes 0.5 and -32768 becomes -1.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = sound->samples[i] / 32768.0f;
    return eng::AudioClip::FromSamples(name, std::move(samples), sound->sampleRate);
}

void RegisterArt() {
    using eng::Resources;
    Pictures("ComResources/Gun/", [](const std::string& rest) -> std::shared_ptr<Picture> {
        int level = Index(rest, 1, kLevels);
        return level ? GunIcon(level, false) : nullptr;
    });
    Pictures("ComResources/Gun2/", [](const std::string& rest) -> std::shared_ptr<Picture> {
        int level = Index(rest, 1, kLevels);
        return level ? GunIcon(level, true) : nullptr;
    });
    // The index is passed on unchecked, so GiftBox receives 0 for a number outside 1 to 5.
    Pictures("ComResources/2DPrefabs/Box", [](const std::string& rest) { return GiftBox(Index(rest, 1, 5)); });
    Pictures("01", [](const std::string&) { return Named("HandUp"); }, true);
    Pictures("02", [](const std::string&) { return Named("HandDown"); }, true);
    Pictures("Art/", [](const std::string& rest) { return Named(rest); });
    Resources::RegisterPrefix<eng::AudioClip>("ComResources/Audio/",
                                              [](const std::string& rest) { return ToClip(rest, MakeSound(rest)); });
    Resources::Register<eng::Font>("NotoSansHans-Regular", [] { return eng::Font::Named("NotoSansHans-Regular"); });
    Resources::Register<eng::Font>("DejaVuSans", [] { return eng::Font::Named("DejaVuSans"); });
    RegisterGallery();
}


}  // namespace fen::art
