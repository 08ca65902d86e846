#include "engine/ui/DrawList.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

namespace {

struct Group {
    Canvas* canvas;
    int order;
    size_t seq;
    std::vector<DrawItem> items;
};

struct Walker {
    std::vector<Group> groups;

    void Visit(GameObject* go, const Mat4& parentToScreen, size_t group, GroupState gs, const Component* cam,
               bool isRoot = false) {
        if (!go->activeInHierarchy()) return;
        Transform* t = go->transform();
        Mat4 m = parentToScreen * t->localMatrix();

        // Canvas groups multiply down the tree (unless one ignores its parents).
        for (auto& c : go->components()) {
            auto* cg = dynamic_cast<CanvasGroup*>(c.get());
            if (!cg || !cg->enabled()) continue;
            if (cg->ignoreParentGroups) gs = {};
            gs.alpha *= cg->alpha;
            gs.interactable = gs.interactable && cg->interactable;
            gs.blocksRaycasts = gs.blocksRaycasts && cg->blocksRaycasts;
        }
        if (auto* cv = isRoot ? nullptr : go->GetComponent<Canvas>(); cv && cv->enabled() && cv->overrideSorting) {
            groups.push_back({cv, cv->sortingOrder, groups.size(), {}});
            group = groups.size() - 1;
        } else if (cv && !cv->enabled()) {
            return;  // a switched-off canvas draws nothing below it
        }

        auto* rt = dynamic_cast<RectTransform*>(t);
        for (auto& c : go->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->enabled() || !rt) continue;
            DrawItem it;
            it.graphic = g;
            it.object = go;
            it.canvas = groups[group].canvas;
            it.sortingOrder = groups[group].order;
            it.localToScreen = m;
            it.rect = rt->rect();
            const Rect& r = it.rect;
            Vec2 pts[4] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
            Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
            for (int i = 0; i < 4; ++i) {
                Vec4 w = m * Vec4(pts[i], 0, 1);
                it.corners[i] = {w.x, w.y};
                lo = glm::min(lo, it.corners[i]);
                hi = glm::max(hi, it.corners[i]);
            }
            it.bounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
            it.color = g->color();
            it.color.a *= gs.alpha;
            it.raycastable = g->raycastTarget && gs.blocksRaycasts;
            it.eventCamera = cam;
            groups[group].items.push_back(it);
        }
        for (GameObject* ch : go->children()) Visit(ch, m, group, gs, cam);
    }
};

void CollectRoots(Scene& scene, std::vector<GameObject*>& out) {
    for (GameObject* root : scene.roots()) out.push_back(root);
}

// Root canvases anywhere in the scene (a canvas may sit under plain objects).
void FindRootCanvases(GameObject* go, std::vector<Canvas*>& out) {
    if (!go->activeInHierarchy()) return;
    if (auto* cv = go->GetComponent<Canvas>()) {
        out.push_back(cv);
        return;
    }
    for (GameObject* ch : go->children()) FindRootCanvases(ch, out);
}

}  // namespace

std::vector<DrawItem> CollectDrawList() {
    std::vector<DrawItem> out;
    Engine* e = Engine::TryGet();
    if (!e) return out;
    std::vector<GameObject*> roots;
    CollectRoots(e->world().active(), roots);
    CollectRoots(e->world().persistent(), roots);
    std::vector<Canvas*> canvases;
    for (GameObject* r : roots) FindRootCanvases(r, canvases);

    Walker w;
    for (Canvas* cv : canvases) {
        if (!cv->enabled()) continue;
        cv->FitToScreen();
        GameObject* go = cv->gameObject();
        Transform* parent = go->transform()->parent();
        Mat4 parentToScreen = parent ? parent->localToWorldMatrix() : Mat4(1);
        w.groups.push_back({cv, cv->sortingOrder, w.groups.size(), {}});
        w.Visit(go, parentToScreen, w.groups.size() - 1, GroupStateOf(go->parent()), cv->eventCamera(),
                true);
    }
    std::stable_sort(w.groups.begin(), w.groups.end(), [](const Group& a, const Group& b) {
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
        if (!it.raycastable || !Inside(it, screen)) continue;
        bool valid = false;
        World::Call(*it.graphic, "touch filter", [&] { valid = it.graphic->IsRaycastLocationValid(screen, it.eventCamera); });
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
