/*
 * Flattens the active UI into draw items and answers touches from the same items. CollectDrawList
 * fits each enabled root canvas, then has one Walker descend its tree, carrying the matrix, parent
 * rectangle and group state down and appending graphics to the Group of the canvas that sorts
 * them. The groups are sorted after all roots are walked, then joined into one list whose last
 * item is on top. RaycastAll rebuilds that list on each call and reads it backwards, so hits come
 * front to back.
 */
#include "engine/ui/DrawList.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

namespace {

// One canvas that sorts by its own order, with its graphics in visit order; seq is the group's
// index at creation and settles equal orders.
struct Group {
    Canvas* canvas;
    int order;
    size_t seq;
    std::vector<DrawItem> items;
    int layer = 1;  // 0: drawn by a camera (camera and world canvases), 1: overlay, on top
};

// Before each root, the caller sets root, worldSpace and layer and pushes the root's group. Groups
// are named by index because Visit can push more, and a reference into the vector could then
// dangle.
struct Walker {
    std::vector<Group> groups;
    Canvas* root = nullptr;
    bool worldSpace = false;
    int layer = 1;

    // group and gs are passed by value, so what an object changes in them reaches its own subtree
    // but not its siblings.
    void Visit(GameObject* go, const Mat4& parentToScreen, const Rect* parentRect, size_t group,
               GroupState gs, const Component* cam, bool isRoot = false) {
        if (!go->activeInHierarchy()) return;
        Transform* t = go->transform();
        auto* rt = dynamic_cast<RectTransform*>(t);
        Rect own;
        Mat4 local;
        // A rectangle is laid out against the one handed down. The root gets none, and neither do
        // children of an object without a RectTransform, so those use their own rect and local
        // matrix.
        if (rt && parentRect) {
            own = rt->RectIn(*parentRect);
            local = glm::translate(Mat4(1), rt->LocalPositionIn(*parentRect)) *
                    glm::mat4_cast(rt->localRotation());
            local = glm::scale(local, rt->localScale());
        } else {
            if (rt) own = rt->rect();
            local = t->localMatrix();
        }
        Mat4 m = parentToScreen * local;

        // One pass sorts out what this object holds; canvas groups multiply down the tree
        // (unless one ignores its parents).
        Canvas* cv = nullptr;
        const Shadow* shadow = nullptr;
        // Room for four enabled graphics per object; further ones get no draw item.
        Graphic* graphics[4];
        int ng = 0;
        for (auto& c : go->components()) {
            auto* ub = dynamic_cast<UIBehaviour*>(c.get());
            if (!ub) continue;
            switch (ub->uiKind()) {
                case UIBehaviour::Kind::CanvasGroup: {
                    auto* cg = static_cast<CanvasGroup*>(ub);
                    if (!cg->enabled()) break;
                    if (cg->ignoreParentGroups) gs = {};
                    gs.alpha *= cg->alpha;
                    gs.interactable = gs.interactable && cg->interactable;
                    gs.blocksRaycasts = gs.blocksRaycasts && cg->blocksRaycasts;
                    break;
                }
                case UIBehaviour::Kind::Canvas:
                    if (!cv) cv = static_cast<Canvas*>(ub);
                    break;
                case UIBehaviour::Kind::Graphic:
                    if (ng < 4 && ub->enabled()) graphics[ng++] = static_cast<Graphic*>(ub);
                    break;
                case UIBehaviour::Kind::Shadow:
                    if (!shadow) shadow = static_cast<const Shadow*>(ub);
                    break;
                case UIBehaviour::Kind::Other:
                    break;
            }
        }
        if (cv && !isRoot) {
            if (!cv->enabled()) return;  // a switched-off canvas draws nothing below it
            if (cv->overrideSorting) {
                // Opens a group in the same layer for this subtree. Without overrideSorting the
                // graphics stay in the parent's group, at their place in the hierarchy.
                groups.push_back({cv, cv->sortingOrder, groups.size(), {}, layer});
                group = groups.size() - 1;
            }
        }

        // Runs after the component loop, so a canvas group listed after a graphic still affects
        // it.
        for (int gi = 0; gi < ng && rt; ++gi) {
            Graphic* g = graphics[gi];
            DrawItem it;
            it.graphic = g;
            it.object = go;
            it.canvas = groups[group].canvas;
            it.root = root;
            it.shadow = shadow;
            it.sortingOrder = groups[group].order;
            it.localToScreen = m;
            it.rect = own;
            const Rect& r = it.rect;
            Vec2 pts[4] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
            Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
            for (int i = 0; i < 4; ++i) {
                Vec4 w = m * Vec4(pts[i], 0, 1);
                it.corners[i] = {w.x, w.y};
                lo = glm::min(lo, it.corners[i]);
                hi = glm::max(hi, it.corners[i]);
            }
            // For a turned quad this box is larger than the quad itself, so Inside uses it only as
            // a first test.
            it.bounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
            it.color = g->color();
            // A graphic alpha of 0.8 under groups that multiply to 0.5 is drawn at 0.4, while
            // groupAlpha keeps the 0.5.
            it.color.a *= gs.alpha;
            it.groupAlpha = gs.alpha;
            it.raycastable = g->raycastTarget && gs.blocksRaycasts;
            it.eventCamera = cam;
            it.worldSpace = worldSpace;
            groups[group].items.push_back(it);
        }
        for (size_t i = 0; i < go->childCount(); ++i)
            Visit(go->child(i), m, rt ? &own : nullptr, group, gs, cam);
    }
};

// The root canvases the frame draws, in scene order: the active scene's trees, then the
// kept-alive ones, each depth first. That is the order a walk of both scenes would meet
// them in (a canvas may sit under plain objects), found among the canvases alone: only
// objects active in the hierarchy count, a canvas under another canvas's object is drawn
// as part of it, and of two canvases on one object the first is the one.
std::vector<Canvas*> RootCanvases(World& world) {
    const std::vector<Canvas*>& all = Canvas::All();
    std::vector<const GameObject*> owners;
    owners.reserve(all.size());
    // Switched-off canvases count as owners too, so a canvas below one is nested and does not
    // become a root.
    for (const Canvas* cv : all)
        if (cv->gameObject()) owners.push_back(cv->gameObject());
    std::sort(owners.begin(), owners.end());
    auto ownsCanvas = [&](const GameObject* g) {
        return std::binary_search(owners.begin(), owners.end(), g);
    };

    const Scene* scenes[2] = {&world.active(), &world.persistent()};
    std::vector<std::pair<std::vector<uint32_t>, Canvas*>> ranked;
    for (Canvas* cv : all) {
        const GameObject* go = cv->gameObject();
        if (!go || !go->activeInHierarchy()) continue;
        const uint32_t sceneRank = go->scene() == scenes[0] ? 0 : go->scene() == scenes[1] ? 1 : 2;
        if (sceneRank == 2) continue;  // in no scene the world shows
        bool nested = false;
        for (const GameObject* g = go->parent(); g && !nested; g = g->parent()) nested = ownsCanvas(g);
        if (nested || go->GetComponent<Canvas>() != cv) continue;
        // Where it lies: its scene, then the sibling index at each level from the top.
        std::vector<uint32_t> at;
        for (const GameObject* g = go; g; g = g->parent())
            at.push_back(static_cast<uint32_t>(g->siblingIndex()));
        at.push_back(sceneRank);
        // Filled from the object upward, so it is reversed to compare from the top: sibling 1
        // under top object 3 in the active scene becomes {0, 3, 1}, which sorts before {0, 4}.
        std::reverse(at.begin(), at.end());
        ranked.emplace_back(std::move(at), cv);
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Canvas*> out;
    out.reserve(ranked.size());
    for (auto& [at, cv] : ranked) out.push_back(cv);
    return out;
}

}  // namespace

std::vector<DrawItem> CollectDrawList() {
    std::vector<DrawItem> out;
    Engine* e = Engine::TryGet();
    if (!e) return out;

    Walker w;
    const std::vector<const GameObject*> groupHolders = GroupHolders();
    for (Canvas* cv : RootCanvases(e->world())) {
        if (!cv->enabled()) continue;
        // Must precede Visit, which reads the rectangle set here.
        cv->FitToScreen();
        GameObject* go = cv->gameObject();
        Transform* parent = go->transform()->parent();
        Mat4 parentToScreen = parent ? parent->localToWorldMatrix() : Mat4(1);
        w.root = cv;
        w.worldSpace = cv->renderMode == RenderMode::WorldSpace;
        w.layer = cv->renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0;
        w.groups.push_back({cv, cv->sortingOrder, w.groups.size(), {}, w.layer});
        // The root's own event camera (what eventCamera() finds after walking up to it).
        const Component* cam =
            cv->renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : cv->worldCamera.get();
        // Starts at the parent because Visit applies the root object's own groups; starting at the
        // object would count an alpha of 0.5 twice, as 0.25.
        w.Visit(go, parentToScreen, nullptr, w.groups.size() - 1, GroupStateOf(go->parent(), groupHolders),
                cam, true);
    }
    // Overlay canvases draw after everything the cameras draw, whatever their orders.
    std::stable_sort(w.groups.begin(), w.groups.end(), [](const Group& a, const Group& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    for (auto& g : w.groups)
        for (auto& it : g.items) out.push_back(it);
    return out;
}

namespace {
bool Inside(const DrawItem& it, Vec2 screen) {
    if (!it.bounds.Contains(screen)) return false;
    Mat4 inv = glm::inverse(it.localToScreen);
    // o is the screen point taken into local space and d the local direction of screen depth.
    // Following d to local z = 0 finds the spot on a tilted graphic: o = (10, 20, 4) and d = (1,
    // 0, 2) give t = -2 and local (8, 20). With d.z near zero the division is skipped and o is
    // used as it is.
    Vec3 o = Vec3(inv * Vec4(screen, 0, 1));
    Vec3 d = Vec3(inv * Vec4(0, 0, 1, 0));
    Vec2 local{o.x, o.y};
    if (std::abs(d.z) > 1e-8f) {
        float t = -o.z / d.z;
        local = {o.x + d.x * t, o.y + d.y * t};
    }
    return it.rect.Contains(local);
}
}  // namespace

std::vector<RaycastResult> RaycastAll(Vec2 screen) {
    std::vector<RaycastResult> hits;
    auto list = CollectDrawList();
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        const DrawItem& it = list[i];
        // The flags and the geometry come first, so the graphic's own filter runs only for points
        // inside its rectangle.
        if (!it.raycastable || it.worldSpace || !Inside(it, screen)) continue;
        bool valid = false;
        World::Call(*it.graphic, "touch filter",
                    [&] { valid = it.graphic->IsRaycastLocationValid(screen, it.eventCamera); });
        if (!valid) continue;
        RaycastResult r;
        r.gameObject = it.object;
        r.graphic = it.graphic;
        r.eventCamera = const_cast<Component*>(it.eventCamera);
        r.screenPosition = screen;
        r.depth = i;
        r.sortingOrder = it.sortingOrder;
        hits.push_back(r);
    }
    return hits;
}

RaycastResult Raycast(Vec2 screen) {
    auto hits = RaycastAll(screen);
    return hits.empty() ? RaycastResult{} : hits.front();
}

}  // namespace eng::ui
