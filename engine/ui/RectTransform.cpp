/*
 * Works out rectangles from anchors, size and pivot within the parent's rectangle, and converts
 * between screen, world and local points. Rectangles are cached: rect() and parentRect() refresh a
 * stale one, pulling in the parents' first, and ForgetLayout marks an object and its descendants
 * stale again. Local positions are computed from the parent's rectangle on each call. The screen
 * functions take world x and y as pixels and ignore the camera they are given.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"

namespace eng {

void RectTransform::ForgetLayout() {
    // Refreshing a child also refreshes its parent, so below a stale object the children are
    // already stale and the walk can stop.
    if (layoutStale_) return;
    layoutStale_ = true;
    GameObject* go = gameObject();
    if (!go) return;
    for (size_t i = 0, n = go->childCount(); i < n; ++i)
        if (auto* rt = dynamic_cast<RectTransform*>(go->child(i)->transform())) rt->ForgetLayout();
}

void RectTransform::RefreshLayout() const {
    GameObject* go = gameObject();
    GameObject* p = go ? go->parent() : nullptr;
    // A parent without a RectTransform counts as an empty rectangle, so the anchors add nothing
    // and the size is sizeDelta alone.
    layoutParent_ = p ? dynamic_cast<const RectTransform*>(p->transform()) : nullptr;
    rect_ = RectIn(layoutParent_ ? layoutParent_->rect() : Rect{});
    layoutStale_ = false;
}

Rect RectTransform::rect() const {
    if (layoutStale_) RefreshLayout();
    return rect_;
}

Rect RectTransform::parentRect() const {
    if (layoutStale_) RefreshLayout();
    return layoutParent_ ? layoutParent_->rect() : Rect{};
}

Rect RectTransform::RectIn(const Rect& parent) const {
    // A parent 200 wide, anchors 0.25 to 0.75 and a sizeDelta of 10 give 110. The local origin is
    // the pivot, so with pivot 0.5 the rectangle starts at -55.
    Vec2 s = parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec3 RectTransform::LocalPositionIn(const Rect& pr) const {
    // The reference point lies between the anchors at the pivot's share. In a parent from -100 to
    // 100, anchors 0 and 0.5 with pivot 0.5 give -50, and an anchored x of 10 gives -40.
    Vec2 ref = pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
    return {ref.x + anchored_.x, ref.y + anchored_.y, z_};
}

Vec3 RectTransform::localPosition() const { return LocalPositionIn(parentRect()); }

void RectTransform::set_localPosition(const Vec3& p) {
    Rect pr = parentRect();
    // Must stay the same formula as in LocalPositionIn, which this undoes.
    Vec2 ref = pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
    SetPlace({p.x - ref.x, p.y - ref.y}, p.z);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    Vec2 ps = parentRect().size();
    Vec2 d = sizeDelta_;
    // RectIn solved for sizeDelta: a size of 150 with anchors spanning 100 of the parent needs 50.
    d[i] = size - ps[i] * (anchorMax_[i] - anchorMin_[i]);
    set_sizeDelta(d);
}

void RectTransform::Place(Vec2 anchor, Vec2 anchoredPosition, Vec2 size) {
    set_anchorMin(anchor);
    set_anchorMax(anchor);
    // Sharing the anchor as pivot lines up matching points: {1, 1} puts the top-right corner at
    // the parent's, shifted by anchoredPosition.
    set_pivot(anchor);
    set_anchoredPosition(anchoredPosition);
    set_sizeDelta(size);
}

void RectTransform::Stretch() {
    set_anchorMin({0, 0});
    set_anchorMax({1, 1});
    set_anchoredPosition({0, 0});
    set_sizeDelta({0, 0});
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
    Rect r = rect();
    Mat4 m = localToWorldMatrix();
    auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
}

Vec2 RectTransform::ScreenPosition() const {
    Vec3 p = position();
    return {p.x, p.y};
}

Vec2 RectTransform::ScreenCenter() const {
    // The rectangle's middle, which differs from the pivot that ScreenPosition returns unless the
    // pivot is centred.
    Vec2 c = rect().center();
    Vec3 w = TransformPoint(Vec3(c, 0));
    return {w.x, w.y};
}

namespace ui {

GameObject* CreateUIObject(const std::string& name, GameObject* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>()->set_anchoredPosition3D({0, 0, 0});
    return go;
}

RectTransform* RectOf(GameObject* go) { return go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr; }

namespace {
// The point where the screen ray through `screen` (straight into the screen) meets the
// rectangle's plane, in the rectangle's local space.
bool LocalHit(const RectTransform* rt, Vec2 screen, Vec2& local) {
    if (!rt) return false;
    Mat4 inv = rt->worldToLocalMatrix();
    Vec3 o = Vec3(inv * Vec4(screen, 0, 1));
    // The zero w keeps translation out of the direction; the point above has w = 1.
    Vec3 d = Vec3(inv * Vec4(0, 0, 1, 0));
    // The ray runs along the plane, so it hits only when it already lies in it.
    if (std::fabs(d.z) < 1e-8f) {
        if (std::fabs(o.z) > 1e-4f) return false;
        local = {o.x, o.y};
        return true;
    }
    // Solves o.z + t * d.z = 0; t may be negative, so planes on either side of z 0 count.
    float t = -o.z / d.z;
    Vec3 p = o + d * t;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    local = {p.x, p.y};
    return true;
}
}  // namespace

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screen, const Component*,
                                        Vec2& local) {
    return LocalHit(rect, screen, local);
}

bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vec2 screen, const Component*,
                                        Vec3& world) {
    Vec2 local;
    // On a miss `world` is left unchanged.
    if (!LocalHit(rect, screen, local)) return false;
    world = rect->TransformPoint(Vec3(local, 0));
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform* rect, Vec2 screen, const Component*) {
    Vec2 local;
    return LocalHit(rect, screen, local) && rect->rect().Contains(local);
}

Vec2 WorldToScreenPoint(const Component*, const Vec3& world) { return {world.x, world.y}; }

Rect RelativeRectBounds(const RectTransform* relativeTo, const RectTransform* child) {
    if (!relativeTo || !child) return {};
    auto corners = child->WorldCorners();
    // Infinite starting bounds let the first corner set both. A rotated child yields the upright
    // box around its four corners.
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (auto& c : corners) {
        Vec3 l = relativeTo->InverseTransformPoint(c);
        lo = glm::min(lo, Vec2(l));
        hi = glm::max(hi, Vec2(l));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace ui
}  // namespace eng
