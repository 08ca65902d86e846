#include "content/art/Art.h"

#include <charconv>

#include "engine/core/Resources.h"

namespace fen::art {

namespace {

// "12" → 12; anything but a plain decimal in [lo, hi] → 0.
int Index(const std::string& text, int lo, int hi) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return 0;
    return v;
}

}  // namespace

void RegisterArt() {
    using eng::Resources;
    Resources::RegisterPrefix<Picture>("ComResources/Gun/", [](const std::string& rest) -> std::shared_ptr<Picture> {
        int level = Index(rest, 1, kLevels);
        return level ? GunIcon(level, false) : nullptr;
    });
    Resources::RegisterPrefix<Picture>("ComResources/Gun2/", [](const std::string& rest) -> std::shared_ptr<Picture> {
        int level = Index(rest, 1, kLevels);
        return level ? GunIcon(level, true) : nullptr;
    });
    Resources::RegisterPrefix<Picture>("ComResources/2DPrefabs/Box", [](const std::string& rest) {
        return GiftBox(Index(rest, 1, 5));
    });
    Resources::Register<Picture>("01", [] { return Named("HandUp"); });
    Resources::Register<Picture>("02", [] { return Named("HandDown"); });
    Resources::RegisterPrefix<Picture>("Art/", [](const std::string& rest) { return Named(rest); });
    Resources::RegisterPrefix<Sound>("ComResources/Audio/", [](const std::string& rest) { return MakeSound(rest); });
}

}  // namespace fen::art
