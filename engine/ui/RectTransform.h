#pragma once
// The transform of a UI object: a rectangle placed by anchors in its parent's rectangle.
//
// Canvas units are pixels of the fixed logical screen (720 x 1280, bottom-left origin);
// a root canvas covers that screen exactly, so a UI object's world position is its screen
// position in pixels.
#include <array>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace eng {

class Component;

// An axis-aligned rectangle: x, y is the bottom-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    // Edges included, so a tap exactly on a border hits.
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

class RectTransform final : public Transform {
public:
    enum class Axis { Horizontal, Vertical };

    Vec2 anchorMin() const { return anchorMin_; }
    void set_anchorMin(Vec2 v) { SetLayout(anchorMin_, v); }
    Vec2 anchorMax() const { return anchorMax_; }
    void set_anchorMax(Vec2 v) { SetLayout(anchorMax_, v); }
    // The point (in 0..1 of the rectangle) that the position, rotation and scale refer to.
    Vec2 pivot() const { return pivot_; }
    void set_pivot(Vec2 v) { SetLayout(pivot_, v); }
    // The pivot's offset from the anchor reference point in the parent's rectangle.
    Vec2 anchoredPosition() const { return anchored_; }
    void set_anchoredPosition(Vec2 v) { SetPlace(v, z_); }
    Vec3 anchoredPosition3D() const { return {anchored_.x, anchored_.y, z_}; }
    void set_anchoredPosition3D(Vec3 v) { SetPlace({v.x, v.y}, v.z); }
    // Size beyond what the anchors span (the whole size when both anchors coincide).
    Vec2 sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(Vec2 v) { SetLayout(sizeDelta_, v); }
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors together at `anchor`, pivot there too, placed at `anchoredPosition` with `size`.
    void Place(Vec2 anchor, Vec2 anchoredPosition, Vec2 size);
    // Anchors at the parent's corners with no margin: the rectangle fills its parent.
    void Stretch();

    // The rectangle in local space (its origin is the pivot).
    Rect rect() const;
    Vec2 size() const { return rect().size(); }

    // The local position follows from the anchors, the anchored position and the parent's
    // rectangle; setting it moves the anchored position.
    Vec3 localPosition() const override;
    void set_localPosition(const Vec3& p) override;

    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> WorldCorners() const;
    // The pivot on the screen, and the centre of the rectangle on the screen.
    Vec2 ScreenPosition() const;
    Vec2 ScreenCenter() const;
    // The parent's rectangle (empty at the origin without a UI parent).
    Rect parentRect() const;
    // rect() and localPosition() for a known parent rectangle (walks that visit a whole
    // tree pass it down instead of asking every parent again).
    Rect RectIn(const Rect& parent) const;
    Vec3 LocalPositionIn(const Rect& parent) const;

protected:
    void LayoutParentChanged() override { ForgetLayout(); }

private:
    // Every write that changes the rectangle goes through here: the rectangles below
    // follow from it, and so do the poses here and below.
    void SetLayout(Vec2& field, Vec2 v) {
        if (field == v) return;
        field = v;
        LayoutMoved();
    }
    void SetPlace(Vec2 anchored, float z) {
        if (anchored == anchored_ && z == z_) return;
        anchored_ = anchored;
        z_ = z;
        Moved();
    }
    void LayoutMoved() {
        ForgetLayout();
        Moved();
    }
    // The rectangle and the UI parent are remembered until a layout write here or above,
    // or a change of parent, marks them stale; a stale one's UI children are stale too,
    // so marking stops at the first stale one.
    void ForgetLayout();
    void RefreshLayout() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchored_{0, 0};
    float z_ = 0;
    Vec2 sizeDelta_{100, 100};

    mutable Rect rect_;
    mutable const RectTransform* layoutParent_ = nullptr;
    mutable bool layoutStale_ = true;
};

namespace ui {

constexpr float kReferenceWidth = 720.0f;
constexpr float kReferenceHeight = 1280.0f;
// The logical screen in pixels; the desktop backend scales the framebuffer to it.
inline Vec2 ScreenSize() { return {kReferenceWidth, kReferenceHeight}; }

// An object with a rect transform, under `parent` (keeps local pose zero).
GameObject* CreateUIObject(const std::string& name, GameObject* parent = nullptr);
// The rect transform of an object, null when it has none.
RectTransform* RectOf(GameObject* go);

// Conversions between screen points (pixels, bottom-left origin) and rectangles. The camera
// is the event camera of the canvas (null for overlay canvases); every canvas lays its
// objects out in screen pixels, so the camera does not change the answer.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screen, const Component* camera,
                                        Vec2& local);
bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vec2 screen, const Component* camera,
                                        Vec3& world);
bool RectangleContainsScreenPoint(const RectTransform* rect, Vec2 screen, const Component* camera = nullptr);
// The world point of a UI object as a screen point.
Vec2 WorldToScreenPoint(const Component* camera, const Vec3& world);
// Bounds of `child`'s rectangle in the local space of `relativeTo`.
Rect RelativeRectBounds(const RectTransform* relativeTo, const RectTransform* child);

}  // namespace ui
}  // namespace eng
