#pragma once
// Where the UI's pictures sit in the one texture they share with the glyphs, so that
// quads of different pictures go to the rasteriser in one draw. Each picture is kept
// whole (a sprite's neighbours in its own texture stay its neighbours) with a border of
// its own edge pixels around it, so a picture samples in the shared texture exactly as
// it does alone with its edges clamped. Nothing here calls GL: the renderer writes the
// pixels this hands back.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/Renderer.h"

namespace eng::sdl {

class UiAtlas {
public:
    // The pictures' part of the shared texture; the glyphs have a part of the same size.
    static constexpr int kSize = 2048;
    // Larger pictures (backgrounds, full-screen art) would crowd out the small ones that
    // make most of the draws; they keep a texture of their own.
    static constexpr int kMaxSide = 512;
    // A block of white pixels at the corner, for quads without a picture.
    static constexpr int kWhiteSide = 4;

    enum class Found {
        Placed,   // in the atlas as it is
        Write,    // newly placed: its pixels (Bordered) are to be written at (x - 1, y - 1)
        Rewrite,  // in place, but its pixels changed: to be written again
        NoRoom,   // full: after Reset it may fit
        Never,    // kept out: too large, a render target, nearest sampling, no pixels
    };
    // The picture's place (its first pixel in the pictures' part, first row at the bottom).
    Found Place(const TextureView& view, int& x, int& y);
    // Empties the atlas; every picture is placed again when it is next drawn.
    void Reset();
    // Forgets pictures whose owners are gone (their room comes back at the next reset).
    void DropExpired();
    size_t size() const { return entries_.size(); }

    // The picture with one border pixel all round repeating its edges, rows bottom first:
    // (width + 2) x (height + 2) RGBA pixels.
    static void Bordered(const TextureView& view, std::vector<uint8_t>& out);

private:
    struct Entry {
        std::weak_ptr<const void> owner;
        uint64_t version = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };
    bool Pack(int w, int h, int& x, int& y);
    std::unordered_map<const void*, Entry> entries_;
    int shelfX_ = kWhiteSide + 1, shelfY_ = 0, shelfH_ = kWhiteSide;
};

}  // namespace eng::sdl
