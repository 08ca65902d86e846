/*
 * Small rules behind the UI graphics: touch filtering, image fill and native size, and a mesh that
 * mesh() rebuilds only when it was marked dirty.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace eng {

RectTransform* Graphic::rectTransform() const { return ui::RectOf(gameObject()); }

bool Graphic::IsRaycastLocationValid(Vec2 screen, const Component* eventCamera) const {
    return !touchFilter || touchFilter(screen, eventCamera);
}

// std::clamp would let NaN through, so it is caught first.
void Image::set_fillAmount(float v) { fillAmount_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !sprite) return;
    float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f;
    // A sprite 64 pixels wide at 200 pixels per unit becomes 64 * 0.5 = 32 wide.
    Vec2 s = sprite->rect.size() * (100.0f / ppu);
    // With both anchors at one point, sizeDelta is the whole size.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta(s);
}

const UIMesh& MeshGraphic::mesh() {
    if (dirty_) {
        mesh_.Clear();
        OnPopulateMesh(mesh_);
        dirty_ = false;
        ++version_;
    }
    return mesh_;
}

void MeshGraphic::OnPopulateMesh(UIMesh& m) {
    auto* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    for (Vec2 p : {r.min(), Vec2(r.x, r.y + r.height), r.max(), Vec2(r.x + r.width, r.y)})
        m.AddVert({Vec3(p, 0), color_, {0, 0}});
    m.AddTriangle(0, 1, 2);
    m.AddTriangle(2, 3, 0);
}

}  // namespace eng
