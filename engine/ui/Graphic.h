#pragma once
// Things a canvas draws: the graphic base, images, raw images and graphics that build
// their own mesh. Every graphic can be a raycast target (it takes touches) and can carry
// a touch filter that lets touches fall through where it says so.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace eng {

class Graphic : public UIBehaviour {
public:
    Kind uiKind() const override { return Kind::Graphic; }
    // Screen point and the event camera (null for overlay canvases); false lets the touch
    // through to whatever lies below.
    using TouchFilter = std::function<bool(Vec2 screen, const Component* eventCamera)>;

    Color color() const { return color_; }
    virtual void set_color(const Color& c) { color_ = c; }
    bool raycastTarget = true;
    std::shared_ptr<Material> material;  // null draws with the default UI material
    TouchFilter touchFilter;
    void SetTouchFilter(std::function<bool(Vec2 screen)> f) {
        if (f)
            touchFilter = [f](Vec2 p, const Component*) { return f(p); };
        else
            touchFilter = nullptr;
    }

    RectTransform* rectTransform() const;
    // The filter's answer for a point already inside the rectangle.
    virtual bool IsRaycastLocationValid(Vec2 screen, const Component* eventCamera) const;
    // The mesh changed (custom graphics rebuild it the next time it is asked for).
    virtual void SetVerticesDirty() {}

protected:
    Color color_ = Color::White();
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Fill origins: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 360:
    // 0 bottom, 1 right, 2 top, 3 left.
    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]; NaN counts as 0.
    void set_fillAmount(float v);
    // Sizes the rectangle to the sprite's pixels (100 pixels per unit is one canvas pixel).
    void SetNativeSize();

private:
    float fillAmount_ = 1;
};

class RawImage : public Graphic {
public:
    std::shared_ptr<SpriteTexture> texture;
    Rect uvRect{0, 0, 1, 1};
};

// Vertex of a custom UI mesh, in the graphic's local space.
struct UIVertex {
    Vec3 position{0, 0, 0};
    Color color = Color::White();
    Vec2 uv{0, 0};
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<int> indices;  // three per triangle; either winding is drawn
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    void AddVert(const UIVertex& v) { vertices.push_back(v); }
    void AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
};

// A graphic that fills its own mesh. Override OnPopulateMesh; call SetVerticesDirty when
// what it depends on changes.
class MeshGraphic : public Graphic {
public:
    void SetVerticesDirty() override { dirty_ = true; }
    const UIMesh& mesh();
    // Bumped on every rebuild, so a backend can keep its upload until the mesh changes.
    uint64_t meshVersion() const { return version_; }

protected:
    // Default: the rectangle as two triangles in the graphic's colour.
    virtual void OnPopulateMesh(UIMesh& mesh);

private:
    UIMesh mesh_;
    bool dirty_ = true;
    uint64_t version_ = 0;
};

namespace ui {
// The triangles an image draws for `rect` (its local rectangle): vertices in local space,
// uv in 0..1 of the sprite's texture (the sprite's rectangle without one), colour white
// (the backend multiplies by the draw item's colour). Simple and filled images (every fill
// method and origin), sliced ones by the sprite's border; tiled images draw as simple.
void BuildImageMesh(const Image& image, const Rect& rect, UIMesh& out);
}  // namespace ui

// A drop shadow drawn under the graphic on the same object.
class Shadow : public UIBehaviour {
public:
    Kind uiKind() const override { return Kind::Shadow; }
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
};

}  // namespace eng
