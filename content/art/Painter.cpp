/*
 * Draws small pictures in software from signed distances: negative inside a shape, positive
 * outside, measured in pixels. A shape yields one distance per pixel, and combined shapes are
 * computed from the distance grids of their operands. The painter turns distance into edge
 * coverage and blends colours onto a floating-point canvas in the order of the calls, so
 * backgrounds and outlines go first. Finish then converts the canvas to bytes. Grids are cached in
 * the shape, which makes it cheap to fill, outline and stroke the same one.
 */
#include "content/art/Painter.h"

#include <algorithm>
#include <cmath>

namespace fen::art {

using eng::Color;
using eng::Vec2;

Shape::Shape(std::function<float(float, float)> distance) : node_(std::make_shared<Node>()) {
    node_->distance = std::move(distance);
}

// Sets a combiner and no distance function, so Field has to test for the combiner first.
Shape Shape::Combined(Combiner combine) {
    Shape s;
    s.node_ = std::make_shared<Node>();
    s.node_->combine = std::move(combine);
    return s;
}

// Keeps the grid of one size at a time. Asking for another size overwrites it, and with it the
// contents behind references returned earlier. Although const, this writes to the node, so one
// shape must not be evaluated from two threads at once.
const std::vector<float>& Shape::Field(int w, int h) const {
    Node& n = *node_;
    if (n.w != w || n.h != h || n.field.empty()) {
        n.w = w;
        n.h = h;
        n.field.assign(static_cast<size_t>(w) * h, 0);
        if (n.combine) {
            n.combine(w, h, n.field);
        } else {
            // Samples at pixel centres, hence the half pixel offsets.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) n.field[static_cast<size_t>(y) * w + x] = n.distance(x + 0.5f, y + 0.5f);
        }
    }
    return n.field;
}

namespace shape {

Shape Circle(float cx, float cy, float r) {
    return Shape([=](float x, float y) { return std::hypot(x - cx, y - cy) - r; });
}

Shape Box(float x0, float y0, float x1, float y1, float radius) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float hx = std::abs(x1 - x0) / 2, hy = std::abs(y1 - y0) / 2;
    // Caps the radius at half the shorter side. The button's highlight asks for 8 but is 14 pixels
    // high, so it gets 7.
    radius = std::min({radius, hx, hy});
    return Shape([=](float x, float y) {
        // Measures from an inner rectangle shrunk by the radius, then takes the radius off again,
        // which rounds the corners. For Box(2, 2, 94, 86, 20) at (48, 90), qy is 46 - 22 = 24 and
        // the result is 24 - 20 = 4, the true gap to the edge at 86.
        float qx = std::abs(x - cx) - (hx - radius), qy = std::abs(y - cy) - (hy - radius);
        float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    });
}

Shape Segment(float ax, float ay, float bx, float by, float halfWidth) {
    return Shape([=](float x, float y) {
        float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        float len2 = dx * dx + dy * dy;
        // The nearest point along the line, clamped to its ends, which makes the ends round. A
        // segment of no length becomes a disc.
        float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0;
        return std::hypot(px - dx * t, py - dy * t) - halfWidth;
    });
}

Shape Polygon(std::vector<Vec2> pts) {
    return Shape([pts = std::move(pts)](float x, float y) {
        float best = 1e9f;
        bool inside = false;
        size_t n = pts.size();
        // j trails i and starts at the last point, so the outline closes itself. With no points
        // the loop is skipped and the large start value leaves nothing to paint.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            Vec2 a = pts[j], b = pts[i];
            Vec2 e = b - a, w{x - a.x, y - a.y};
            float len2 = glm::dot(e, e);
            float t = len2 > 0 ? std::clamp(glm::dot(w, e) / len2, 0.0f, 1.0f) : 0;
            Vec2 d = w - e * t;
            best = std::min(best, glm::dot(d, d));
            // Counts edges crossed to the right of the point; an odd number means inside, so
            // concave outlines such as the bolt work. The strict comparison on both ends counts a
            // shared corner once and skips level edges, which would otherwise divide by zero.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        float dist = std::sqrt(best);
        return inside ? -dist : dist;
    });
}

namespace {
// An empty operand yields the other one unchanged, which lets a loop build up a union from
// nothing. The lambda holds both shapes by value, so their grids outlive the caller's variables.
Shape Pointwise(Shape a, Shape b, float (*op)(float, float)) {
    if (!a) return b;
    if (!b) return a;
    return Shape::Combined([=](int w, int h, std::vector<float>& out) {
        const auto& fa = a.Field(w, h);
        const auto& fb = b.Field(w, h);
        for (size_t i = 0; i < out.size(); ++i) out[i] = op(fa[i], fb[i]);
    });
}
}  // namespace

Shape Union(Shape a, Shape b) {
    return Pointwise(std::move(a), std::move(b), [](float x, float y) { return std::min(x, y); });
}

// Negating the cut's distance swaps its inside and outside; the maximum then keeps points that are
// in the first shape and out of the cut.
Shape Subtract(Shape a, Shape cut) {
    return Pointwise(std::move(a), std::move(cut), [](float x, float y) { return std::max(x, -y); });
}

Shape Ring(float cx, float cy, float r, float halfWidth) {
    return Shape([=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - halfWidth; });
}

// Lowering the distances moves the edge outwards, and a negative amount moves it inwards. The
// shape must not be empty, as its grid is read without a test.
Shape Grow(Shape s, float by) {
    return Shape::Combined([=](int w, int h, std::vector<float>& out) {
        const auto& f = s.Field(w, h);
        for (size_t i = 0; i < out.size(); ++i) out[i] = f[i] - by;
    });
}

}  // namespace shape

namespace palette {

Color Hex(unsigned rgb, float alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

Color Tier(int tier) {
    static const unsigned kTiers[10] = {0x9aa3ad, 0x5cb85c, 0x26a69a, 0x2f80ed, 0x5c6bc0,
                                        0x9b51e0, 0xd63384, 0xf2994a, 0xeb5757, 0xf2c94c};
    return Hex(kTiers[std::clamp(tier, 0, 9)]);
}

Color Lighter(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }
Color Darker(Color c, float k) { return {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a}; }

}  // namespace palette

Painter::Painter(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width) * height * 4, 0) {}

// Source-over blending with colour stored unmultiplied by alpha, hence the division. White at half
// coverage on a blank pixel stays white with alpha 0.5 and does not turn grey. Coordinates must
// lie on the canvas.
void Painter::Blend(int x, int y, Color c, float coverage) {
    float a = c.a * coverage;
    if (a <= 0) return;
    float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    float outA = a + p[3] * (1 - a);
    if (outA <= 0) return;
    p[0] = (c.r * a + p[0] * p[3] * (1 - a)) / outA;
    p[1] = (c.g * a + p[1] * p[3] * (1 - a)) / outA;
    p[2] = (c.b * a + p[2] * p[3] * (1 - a)) / outA;
    p[3] = outA;
}

void Painter::Fill(const Shape& s, Color c) {
    if (!s) return;
    const auto& f = s.Field(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // Smooths the edge over one pixel: distance -0.5 gives full coverage, 0 gives half and
            // 0.5 none.
            float cov = std::clamp(0.5f - f[static_cast<size_t>(y) * w_ + x], 0.0f, 1.0f);
            if (cov > 0) Blend(x, y, c, cov);
        }
}

void Painter::FillGradient(const Shape& s, Color top, Color bottom, float y0, float y1) {
    if (!s) return;
    const auto& field = s.Field(w_, h_);
    for (int y = 0; y < h_; ++y) {
        // The blend depends on the row alone and holds the end colours beyond y0 and y1. If y1 is
        // not below y0, the top colour is used throughout.
        float t = y1 > y0 ? std::clamp((y + 0.5f - y0) / (y1 - y0), 0.0f, 1.0f) : 0;
        Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                top.a + (bottom.a - top.a) * t};
        for (int x = 0; x < w_; ++x) {
            float cov = std::clamp(0.5f - field[static_cast<size_t>(y) * w_ + x], 0.0f, 1.0f);
            if (cov > 0) Blend(x, y, c, cov);
        }
    }
}

void Painter::Stroke(const Shape& s, float width, Color c) {
    if (!s) return;
    // Taking the absolute distance centres the line on the edge, half the width to either side.
    // Capturing by reference is fine because Fill evaluates the shape before this call returns.
    Fill(Shape::Combined([&](int w, int h, std::vector<float>& out) {
             const auto& f = s.Field(w, h);
             for (size_t i = 0; i < out.size(); ++i) out[i] = std::abs(f[i]) - width / 2;
         }),
         c);
}

void Painter::Glow(const Shape& s, float radius, Color c) {
    if (!s) return;
    const auto& f = s.Field(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float d = f[static_cast<size_t>(y) * w_ + x];
            if (d <= 0 || d >= radius) continue;
            // Strength falls with the square of the remaining distance: with radius 10, a pixel 5
            // away gets a quarter.
            float k = 1 - d / radius;
            Blend(x, y, c, k * k);
        }
}

namespace {
// 3 x 5 cells per sign, rows top-down, bit 2 is the left column.
const uint8_t* Glyph(char ch) {
    static const uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                           {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2},
                                           {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
    static const uint8_t kPlus[5] = {0, 2, 7, 2, 0}, kMinus[5] = {0, 0, 7, 0, 0}, kX[5] = {0, 5, 2, 5, 0};
    if (ch >= '0' && ch <= '9') return kDigits[ch - '0'];
    if (ch == '+') return kPlus;
    if (ch == '-') return kMinus;
    if (ch == 'x') return kX;
    return nullptr;
}
}  // namespace

float Painter::NumberWidth(const std::string& text, float cell) {
    // A sign is three cells wide plus a gap of one, and the last gap is dropped: "100" with cell 2
    // takes 3 * 8 - 2 = 22. The outline's extra 0.45 cell per side is not included.
    return text.empty() ? 0 : text.size() * 4 * cell - cell;
}

void Painter::Number(const std::string& text, float x, float y, float cell, Color fill, Color outline) {
    std::vector<eng::Vec4> cells;  // x0, y0, x1, y1
    float pen = x;
    for (char ch : text) {
        if (const uint8_t* g = Glyph(ch))
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g[row] & (4 >> col))
                        cells.push_back({pen + col * cell, y + row * cell, pen + (col + 1) * cell, y + (row + 1) * cell});
        // Advances even for a sign without a glyph, which leaves a blank and keeps the text in
        // step with NumberWidth.
        pen += 4 * cell;
    }
    if (cells.empty()) return;
    // Distance to the nearest lit cell (cells touch, so the union of boxes is exact enough).
    Shape all([cells](float px, float py) {
        float best = 1e9f;
        for (const auto& c : cells) {
            float qx = std::max({c.x - px, px - c.z, 0.0f}), qy = std::max({c.y - py, py - c.w, 0.0f});
            // Inside counts as fully covered: inner edges between touching cells must not show.
            float d = (qx > 0 || qy > 0) ? std::hypot(qx, qy) : -1.0f;
            best = std::min(best, d);
        }
        return best;
    });
    // The outline goes under the digits, and both fills read the same cached grid, so the cells
    // are measured once.
    Fill(shape::Grow(all, cell * 0.45f), outline);
    Fill(all, fill);
}

std::shared_ptr<Picture> Painter::Finish(eng::Vec4 border) {
    auto p = std::make_shared<Picture>();
    p->width = w_;
    p->height = h_;
    p->border = border;
    p->rgba.resize(px_.size());
    // Clamps and rounds each channel to 0..255. The canvas is copied, not consumed, and alpha
    // stays separate from the colour.
    for (size_t i = 0; i < px_.size(); ++i)
        p->rgba[i] = static_cast<uint8_t>(std::lround(std::clamp(px_[i], 0.0f, 1.0f) * 255));
    return p;
}

}  // namespace fen::art
