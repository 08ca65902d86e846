/*
 * Turns an image into triangles. BuildImageMesh empties the mesh, settles the drawn rectangle and
 * the sprite's share of the texture, then passes both to the builder for the image's type. Simple,
 * sliced and straight fills end in Quad and radial fills in Fan, which append to the mesh. UvMap
 * ties the drawn rectangle to the texture, so a partly filled image shows the matching part of the
 * sprite, not the whole sprite squeezed.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/Graphic.h"

namespace eng::ui {

namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// Maps a local point of the drawn rectangle to texture coordinates.
struct UvMap {
    Rect area;  // the drawn rectangle
    Rect uv;    // its texture coordinates
    Vec2 operator()(Vec2 p) const {
        // The floor on the size avoids a division by zero when the rectangle is empty.
        Vec2 k = (p - area.min()) / glm::max(area.size(), Vec2(1e-6f));
        return uv.min() + k * uv.size();
    }
};

Rect SpriteUv(const Image& img) {
    const Sprite* s = img.sprite.get();
    // Without a sprite or a usable texture size the whole texture is used. Otherwise a sprite at x
    // 64, 32 wide, in a texture 256 wide gets u 0.25 and width 0.125.
    if (!s || s->textureSize.x <= 0 || s->textureSize.y <= 0) return {0, 0, 1, 1};
    return {s->rect.x / s->textureSize.x, s->rect.y / s->textureSize.y, s->rect.width / s->textureSize.x,
            s->rect.height / s->textureSize.y};
}

void Quad(UIMesh& m, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi) {
    // Empty pieces add nothing, so a sliced image with no left border simply lacks that column.
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    // Indices count from the vertices already present, because Sliced appends several quads to one
    // mesh.
    int b = static_cast<int>(m.vertices.size());
    m.AddVert({Vec3(lo, 0), Color::White(), uvLo});
    m.AddVert({Vec3(lo.x, hi.y, 0), Color::White(), {uvLo.x, uvHi.y}});
    m.AddVert({Vec3(hi, 0), Color::White(), uvHi});
    m.AddVert({Vec3(hi.x, lo.y, 0), Color::White(), {uvHi.x, uvLo.y}});
    m.AddTriangle(b, b + 1, b + 2);
    m.AddTriangle(b + 2, b + 3, b);
}

// Where a ray from `from` (inside r) at angle `deg` leaves the rectangle.
Vec2 EdgePoint(const Rect& r, Vec2 from, float deg) {
    Vec2 d{std::cos(deg * kDeg), std::sin(deg * kDeg)};
    float t = 1e30f;
    // The nearest edge ahead gives the distance. The thresholds matter for pivots on an edge: at
    // 90 degrees the cosine is a tiny nonzero number, and dividing the zero distance to the left
    // edge by it would collapse the point onto the pivot.
    if (d.x > 1e-6f) t = std::min(t, (r.x + r.width - from.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.x - from.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.y + r.height - from.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.y - from.y) / d.y);
    return from + d * std::max(t, 0.0f);
}

// A fan from `pivot` sweeping `sweep` degrees from `start` (negative sweeps clockwise).
void Fan(UIMesh& m, const Rect& r, Vec2 pivot, float start, float sweep, const UvMap& uv) {
    if (std::fabs(sweep) < 1e-4f) return;
    std::vector<float> angles{start};
    // The corners inside the sweep keep the fan's outline on the rectangle's edges.
    std::vector<float> corners;
    for (Vec2 c : {r.min(), Vec2(r.x, r.y + r.height), r.max(), Vec2(r.x + r.width, r.y)}) {
        Vec2 d = c - pivot;
        // A corner that is the pivot itself has no direction.
        if (glm::dot(d, d) < 1e-8f) continue;
        corners.push_back(std::atan2(d.y, d.x) / kDeg);
    }
    for (float c : corners) {
        // Distance along the sweep from the start, in the sweep's direction.
        float along = sweep > 0 ? c - start : start - c;
        // fmod keeps the sign of its input, hence the added turn. From start 270 sweeping up, a
        // corner at -45 gives -315, which becomes 45 degrees along the sweep.
        along = std::fmod(std::fmod(along, 360.0f) + 360.0f, 360.0f);
        // Corners at either end are left out, as the start and end angles already cover them.
        // Angles are stored relative to the start, so they may pass 360 and still sort in sweep
        // order.
        if (along > 1e-4f && along < std::fabs(sweep) - 1e-4f)
            angles.push_back(sweep > 0 ? start + along : start - along);
    }
    angles.push_back(start + sweep);
    // Only the corners are sorted; the start stays first and the end last.
    std::sort(angles.begin() + 1, angles.end() - 1,
              [&](float a, float b) { return sweep > 0 ? a < b : a > b; });
    int centre = static_cast<int>(m.vertices.size());
    m.AddVert({Vec3(pivot, 0), Color::White(), uv(pivot)});
    // Each angle after the first closes one triangle with the angle before it and the pivot.
    for (size_t i = 0; i < angles.size(); ++i) {
        Vec2 p = EdgePoint(r, pivot, angles[i]);
        m.AddVert({Vec3(p, 0), Color::White(), uv(p)});
        if (i > 0) m.AddTriangle(centre, centre + int(i), centre + int(i) + 1);
    }
}

void Filled(const Image& img, const Rect& r, const UvMap& uv, UIMesh& m) {
    float f = img.fillAmount();
    if (f <= 0) return;
    int o = img.fillOrigin;
    switch (img.fillMethod) {
        case Image::FillMethod::Horizontal: {
            Vec2 lo = r.min(), hi = r.max();
            if (o == 1)
                lo.x = hi.x - r.width * f;
            else
                hi.x = lo.x + r.width * f;
            // The texture is cut by the same share: at f = 0.25 a rectangle 200 wide draws 50
            // units and a quarter of the sprite's width.
            Quad(m, lo, hi, uv(lo), uv(hi));
            return;
        }
        case Image::FillMethod::Vertical: {
            Vec2 lo = r.min(), hi = r.max();
            if (o == 1)
                lo.y = hi.y - r.height * f;
            else
                hi.y = lo.y + r.height * f;
            Quad(m, lo, hi, uv(lo), uv(hi));
            return;
        }
        case Image::FillMethod::Radial90: {
            // Origins: bottom-left, top-left, top-right, bottom-right.
            static const float kLow[] = {0, 270, 180, 90};
            Vec2 pivots[] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
            int i = std::clamp(o, 0, 3);
            // The quarter turn that lies inside the rectangle runs from lo to lo + 90. Clockwise
            // starts at its far end: bottom-left at f = 0.5 sweeps from 90 down to 45. The fill is
            // a share of the angle, not of the area.
            float lo = kLow[i];
            if (img.fillClockwise)
                Fan(m, r, pivots[i], lo + 90, -90 * f, uv);
            else
                Fan(m, r, pivots[i], lo, 90 * f, uv);
            return;
        }
        case Image::FillMethod::Radial180: {
            // Origins: bottom, left, top, right (the middle of that edge).
            static const float kLow[] = {0, -90, 180, 90};
            Vec2 c = r.center();
            Vec2 pivots[] = {{c.x, r.y}, {r.x, c.y}, {c.x, r.y + r.height}, {r.x + r.width, c.y}};
            int i = std::clamp(o, 0, 3);
            // As with the quarter fill, but the inside half turn runs from lo to lo + 180.
            float lo = kLow[i];
            if (img.fillClockwise)
                Fan(m, r, pivots[i], lo + 180, -180 * f, uv);
            else
                Fan(m, r, pivots[i], lo, 180 * f, uv);
            return;
        }
        case Image::FillMethod::Radial360: {
            // Origins: bottom, right, top, left.
            static const float kStart[] = {270, 0, 90, 180};
            float start = kStart[std::clamp(o, 0, 3)];
            // From the bottom, clockwise at f = 0.25 sweeps from 270 to 180 and fills towards the
            // left.
            Fan(m, r, r.center(), start, (img.fillClockwise ? -360.0f : 360.0f) * f, uv);
            return;
        }
    }
}

void Sliced(const Image& img, const Rect& r, const Rect& uvr, UIMesh& m) {
    const Sprite* s = img.sprite.get();
    float scale = s && s->pixelsPerUnit > 0 ? 100.0f / s->pixelsPerUnit : 1.0f;
    Vec4 b = s ? s->border : Vec4(0);
    // Borders in canvas units, shrunk evenly when the rectangle is smaller than both together.
    float l = b.x * scale, bo = b.y * scale, ri = b.z * scale, t = b.w * scale;
    // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each, leaving no middle
    // column.
    if (l + ri > r.width && l + ri > 0) {
        float k = r.width / (l + ri);
        l *= k;
        ri *= k;
    }
    if (bo + t > r.height && bo + t > 0) {
        float k = r.height / (bo + t);
        bo *= k;
        t *= k;
    }
    float xs[] = {r.x, r.x + l, r.x + r.width - ri, r.x + r.width};
    float ys[] = {r.y, r.y + bo, r.y + r.height - t, r.y + r.height};
    Vec2 ts = s ? glm::max(s->textureSize, Vec2(1)) : Vec2(1);
    // Texture cuts use the unshrunk borders in sprite pixels, so a shrunken border shows its whole
    // artwork, squeezed.
    float us[] = {uvr.x, uvr.x + b.x / ts.x, uvr.x + uvr.width - b.z / ts.x, uvr.x + uvr.width};
    float vs[] = {uvr.y, uvr.y + b.y / ts.y, uvr.y + uvr.height - b.w / ts.y, uvr.y + uvr.height};
    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi)
            Quad(m, {xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}, {us[xi], vs[yi]}, {us[xi + 1], vs[yi + 1]});
}

}  // namespace

void BuildImageMesh(const Image& img, const Rect& rect, UIMesh& out) {
    out.Clear();
    Rect r = rect;
    const Sprite* s = img.sprite.get();
    if (img.preserveAspect && s && s->rect.width > 0 && s->rect.height > 0 && r.width > 0 && r.height > 0) {
        float aspect = s->rect.width / s->rect.height;
        // A 2:1 sprite in a 300 by 100 rectangle is drawn 200 wide, moved 50 right to stay
        // centred.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    Rect uvr = SpriteUv(img);
    // Built from the fitted rectangle, so the sprite spans what is drawn and not the margins
    // around it.
    UvMap uv{r, uvr};
    switch (img.type) {
        case Image::Type::Filled:
            Filled(img, r, uv, out);
            break;
        case Image::Type::Sliced:
            // Without a border there is nothing to slice, and the image draws as one quad.
            if (s && s->border != Vec4(0)) {
                Sliced(img, r, uvr, out);
                break;
            }
            [[fallthrough]];
        default:
            Quad(out, r.min(), r.max(), uvr.min(), uvr.max());
            break;
    }
}

}  // namespace eng::ui
