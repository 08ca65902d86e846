/*
 * Shares out one square of texture among UI pictures by filling shelves from left to right, each
 * as tall as its tallest picture. Place finds a picture by its owner's address or packs it anew,
 * and its answer tells the caller whether pixels must be written, which Bordered prepares. Room is
 * only ever handed out, so dropping an entry frees nothing until Reset starts the shelves again.
 */
#include "engine/backends/sdl/UiAtlas.h"

#include <algorithm>

namespace eng::sdl {

namespace {

// Two owners match when neither orders before the other, meaning they share a control block. The
// address alone won't do, as a new picture may be allocated where a freed one stood.
bool SameOwner(const std::weak_ptr<const void>& a, const std::shared_ptr<const void>& b) {
    return !a.expired() && !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

bool UiAtlas::Pack(int w, int h, int& x, int& y) {
    // With the shelf filled to 2000, a width of 100 passes 2048, so the next shelf starts above
    // the tallest picture of this one.
    if (shelfX_ + w > kSize) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (w > kSize || shelfY_ + h > kSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

UiAtlas::Found UiAtlas::Place(const TextureView& v, int& x, int& y) {
    if (v.renderTarget || v.empty() || !v.owner || !v.smooth || v.width > kMaxSide || v.height > kMaxSide)
        return Found::Never;
    auto it = entries_.find(v.owner.get());
    if (it != entries_.end() && SameOwner(it->second.owner, v.owner) && it->second.width == v.width &&
        it->second.height == v.height) {
        Entry& e = it->second;
        x = e.x;
        y = e.y;
        if (e.version == v.version) return Found::Placed;
        e.version = v.version;
        return Found::Rewrite;
    }
    // New, or another picture at a freed owner's address, or resized: a place of its own
    // (a resized picture's old room comes back at the next reset).
    int px = 0, py = 0;
    // The two extra pixels each way hold the border, and the place handed back lies inside it: a
    // 100 x 50 picture packed at (0, 0) takes 102 x 52 and is reported at (1, 1).
    if (!Pack(v.width + 2, v.height + 2, px, py)) return Found::NoRoom;
    Entry& e = entries_[v.owner.get()];
    e = Entry{v.owner, v.version, px + 1, py + 1, v.width, v.height};
    x = e.x;
    y = e.y;
    return Found::Write;
}

void UiAtlas::Reset() {
    entries_.clear();
    // Must agree with the initial values in the class, which keep the white block's corner out of
    // the packing.
    shelfX_ = kWhiteSide + 1;
    shelfY_ = 0;
    shelfH_ = kWhiteSide;
}

void UiAtlas::DropExpired() {
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.owner.expired() ? entries_.erase(it) : std::next(it);
}

void UiAtlas::Bordered(const TextureView& v, std::vector<uint8_t>& out) {
    const int w = v.width, h = v.height, bw = w + 2, bh = h + 2;
    out.resize(static_cast<size_t>(bw) * bh * 4);
    // Clamping repeats the edge rows: a picture 3 rows high gives rows 0, 0, 1, 2, 2.
    for (int by = 0; by < bh; ++by) {
        // Bordered row `by` (bottom first) shows the picture's row `row` counted from the bottom.
        const int row = std::clamp(by - 1, 0, h - 1);
        const int srcRow = v.bottomUp ? row : h - 1 - row;
        const uint8_t* src = v.rgba + static_cast<size_t>(srcRow) * w * 4;
        uint8_t* dst = out.data() + static_cast<size_t>(by) * bw * 4;
        std::copy_n(src, 4, dst);
        std::copy_n(src, static_cast<size_t>(w) * 4, dst + 4);
        std::copy_n(src + static_cast<size_t>(w - 1) * 4, 4, dst + static_cast<size_t>(w + 1) * 4);
    }
}

}  // namespace eng::sdl
