#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}
}  // namespace

Canvas::Canvas() { Registry().push_back(this); }

Canvas::~Canvas() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

void Canvas::Awake() {
    if (!ui::RectOf(gameObject()))
        Log::Warning(
            "canvas on \"" + gameObject()->Path() +
            "\" has no rect transform (make UI objects with ui::CreateUIObject); it lays out at the origin");
    FitToScreen();
}

bool Canvas::isRootCanvas() const {
    for (GameObject* g = gameObject() ? gameObject()->parent() : nullptr; g; g = g->parent())
        if (g->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* top = const_cast<Canvas*>(this);
    for (GameObject* g = gameObject() ? gameObject()->parent() : nullptr; g; g = g->parent())
        if (auto c = g->GetComponent<Canvas>()) top = c;
    return top;
}

Component* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    return root->renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : root->worldCamera.get();
}

void Canvas::FitToScreen() {
    if (renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
    auto* rt = ui::RectOf(gameObject());
    if (!rt) return;
    // The canvas owns its rectangle: the logical screen, pivot in the middle.
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_pivot({0.5f, 0.5f});
    rt->set_sizeDelta(ui::ScreenSize());
    rt->set_localScale({1, 1, 1});
    rt->set_rotation(Quat(1, 0, 0, 0));
    rt->set_position({ui::kReferenceWidth * 0.5f, ui::kReferenceHeight * 0.5f, 0});
}

namespace ui {
GroupState GroupStateOf(const GameObject* go) {
    GroupState s;
    for (const GameObject* g = go; g; g = g->parent()) {
        bool stop = false;
        for (auto& c : g->components()) {
            auto* cg = dynamic_cast<CanvasGroup*>(c.get());
            if (!cg || !cg->enabled()) continue;
            s.alpha *= cg->alpha;
            s.interactable = s.interactable && cg->interactable;
            s.blocksRaycasts = s.blocksRaycasts && cg->blocksRaycasts;
            stop = stop || cg->ignoreParentGroups;
        }
        if (stop) break;
    }
    return s;
}
}  // namespace ui

}  // namespace eng
