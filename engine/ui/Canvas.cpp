/*
 * Registers canvases and canvas groups in shared lists on construction and removes them on
 * destruction, so lookups can start from the lists instead of the scene. FitToScreen overwrites
 * the rectangle of a root canvas that is not in world space with the logical screen, first from
 * Awake and again whenever it is called. The ui functions fold the enabled groups from an object
 * upward into one GroupState; both GroupStateOf overloads go through AddGroupsOf and differ only
 * in which objects they ask.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/InstanceList.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace eng {

Canvas::Canvas() { InstanceList<Canvas>::Add(this); }
Canvas::~Canvas() { InstanceList<Canvas>::Remove(this); }
const std::vector<Canvas*>& Canvas::All() { return InstanceList<Canvas>::All(); }

CanvasGroup::CanvasGroup() { InstanceList<CanvasGroup>::Add(this); }
CanvasGroup::~CanvasGroup() { InstanceList<CanvasGroup>::Remove(this); }
const std::vector<CanvasGroup*>& CanvasGroup::All() { return InstanceList<CanvasGroup>::All(); }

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
    // Starts from this canvas and keeps overwriting, so the last canvas met, the topmost, wins;
    // with none above it a canvas returns itself.
    Canvas* top = const_cast<Canvas*>(this);
    for (GameObject* g = gameObject() ? gameObject()->parent() : nullptr; g; g = g->parent())
        if (auto c = g->GetComponent<Canvas>()) top = c;
    return top;
}

Component* Canvas::eventCamera() const {
    // The root's mode and camera decide, so a nested canvas's own renderMode and worldCamera have
    // no effect here.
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
namespace {
// Adds the enabled groups of one object; true when one of them ignores the groups above.
bool AddGroupsOf(const GameObject& g, GroupState& s) {
    // Collected rather than returned at once, so every enabled group on this object counts: alphas
    // 0.5 and 0.8 give 0.4 even when the first ignores its parents.
    bool stop = false;
    for (auto& c : g.components()) {
        auto* cg = dynamic_cast<CanvasGroup*>(c.get());
        if (!cg || !cg->enabled()) continue;
        s.alpha *= cg->alpha;
        s.interactable = s.interactable && cg->interactable;
        s.blocksRaycasts = s.blocksRaycasts && cg->blocksRaycasts;
        stop = stop || cg->ignoreParentGroups;
    }
    return stop;
}
}  // namespace

GroupState GroupStateOf(const GameObject* go) {
    GroupState s;
    for (const GameObject* g = go; g; g = g->parent())
        if (AddGroupsOf(*g, s)) break;
    return s;
}

std::vector<const GameObject*> GroupHolders() {
    std::vector<const GameObject*> out;
    for (const CanvasGroup* cg : CanvasGroup::All())
        if (cg->gameObject() && cg->enabled()) out.push_back(cg->gameObject());
    // binary_search in GroupStateOf relies on this order, and unique only removes equal
    // neighbours, so the sort must come first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

GroupState GroupStateOf(const GameObject* go, const std::vector<const GameObject*>& holders) {
    GroupState s;
    if (holders.empty()) return s;
    for (const GameObject* g = go; g; g = g->parent())
        if (std::binary_search(holders.begin(), holders.end(), g) && AddGroupsOf(*g, s)) break;
    return s;
}
}  // namespace ui

}  // namespace eng
