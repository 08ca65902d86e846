/*
 * Draws tutorial covers with a hole in them and decides which touches reach the control beneath.
 * `Guide` drives a round hole through material values and gives its target to an `EventPermeate`
 * on the same object, which forwards pointer events. `GuideMask` and `HollowOutMask` build the
 * cover mesh around a rectangle and install a `touchFilter` that lets touches through over the
 * target. The first measures its target every `Update`; the second does so when `SetTarget` is
 * called.
 */
#include "battle/TutorialOverlays.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

// ------------------------------------------------------------------ EventPermeate

bool EventPermeate::TargetUnder(const eng::PointerEventData& e) const {
    eng::GameObject* t = target.get();
    if (!t) return false;
    for (const eng::RaycastResult& r : eng::ui::RaycastAll(e.position))
        if (r.gameObject.get() == t) return true;
    return false;
}

// Each event repeats the hit test at its own position, so a press on the target followed by a
// release elsewhere forwards the press alone.
void EventPermeate::OnPointerDown(eng::PointerEventData& e) {
    if (TargetUnder(e)) eng::ui::SendPointerDown(target.get(), e);
}

void EventPermeate::OnPointerUp(eng::PointerEventData& e) {
    if (TargetUnder(e)) eng::ui::SendPointerUp(target.get(), e);
}

void EventPermeate::OnPointerClick(eng::PointerEventData& e) {
    // The engine's click delivery sends submit first, then click.
    if (TargetUnder(e)) eng::ui::SendClick(target.get(), e);
}

// ------------------------------------------------------------------ Guide

eng::Vec2 Guide::CanvasPoint(const eng::Vec3& world) const {
    eng::Vec2 local{0, 0};
    eng::Canvas* c = canvas.get();
    if (!c) return local;
    eng::ui::ScreenPointToLocalPointInRectangle(eng::ui::RectOf(c->gameObject()), {world.x, world.y},
                                                c->eventCamera(), local);
    return local;
}

void Guide::Awake() {
    auto* image = gameObject()->GetComponent<eng::Image>();
    if (material) {
        // A private copy, so that the hole's values are not written into the material asset that
        // others may share.
        mt = std::make_shared<eng::Material>(*material);
        if (image) image->material = mt;
    }
    // Done before the canvas lookup, so touches still pass to the target when the canvas is
    // missing.
    if (auto* permeate = gameObject()->GetComponent<EventPermeate>())
        permeate->target = target ? target->gameObject() : nullptr;
    eng::GameObject* canvasObject = eng::GameObject::FindByPath("GameManager/Canvas");
    canvas = canvasObject ? canvasObject->GetComponent<eng::Canvas>() : nullptr;
    if (!canvas) {
        eng::Log::Error("Guide on " + gameObject()->name() +
                        ": no canvas at GameManager/Canvas; the hole stays put");
        return;
    }
    size = eng::ui::RectOf(canvasObject)->size();
    if (!target || !mt) return;
    std::array<eng::Vec3, 4> t = target->rectTransform()->WorldCorners();
    // Despite its name this is a radius: half the diagonal, so the circle passes through the
    // target's corners. A 60 by 80 control gives 50.
    diameter = glm::length(CanvasPoint(t[2]) - CanvasPoint(t[0])) * 0.5f;
    eng::Vec2 c = CanvasPoint((t[0] + t[2]) * 0.5f);
    corners = eng::ui::RectOf(canvasObject)->WorldCorners();
    current = 0;
    // The opening radius reaches the canvas corner farthest from the hole's centre, so the hole
    // starts out larger than the screen. For an 800 by 600 canvas with the target in the middle it
    // is 500.
    for (const eng::Vec3& corner : corners) current = std::max(current, glm::length(CanvasPoint(corner) - c));
    // The property name must match the shader's spelling exactly, here and in `LateUpdate`.
    mt->SetFloat("_Silder", current);
}

void Guide::LateUpdate() {
    if (!mt) return;
    eng::Camera* cam = eng::Camera::main();
    if (cam && zombie1) {
        // Aims one unit above the object's origin. The result is then measured from the middle of
        // the screen, with half sizes cut to whole pixels: a height of 1081 gives 540.
        eng::Vec3 s = cam->WorldToScreenPoint(zombie1->position() + eng::Vec3(0, 1, 0));
        eng::Vec2 screen = eng::ui::ScreenSize();
        float hx = static_cast<float>(static_cast<int>(screen.x) / 2);
        float hy = static_cast<float>(static_cast<int>(screen.y) / 2);
        mt->SetVector("_Center", {s.x - hx, s.y - hy, 0, 0});
    }
    if (isTwo && isMove && zombie1 && zombie) {
        // The tween may outlive this component, so the callback holds a handle and checks it
        // instead of keeping `this`.
        eng::Handle<Guide> self(this);
        eng::tween::Move(zombie1.get(), zombie->position(), 1).OnComplete([self] {
            if (Guide* g = self.get()) g->isMove = false;
        });
    }
    // The radius goes to its final value in one step, on the first pass after `Awake`. Comparing
    // first also means the material is written again only when `diameter` changes.
    if (!eng::math::Approximately(current, diameter)) {
        current = diameter;
        mt->SetFloat("_Silder", diameter);
    }
}

// `LateUpdate` needs both flags to start the move. The finished tween clears `isMove`, while
// `isTwo` stays set.
void Guide::MoveQuan() { isMove = isTwo = true; }

// ------------------------------------------------------------------ GuideMask

void GuideMask::Awake() {
    eng::Handle<GuideMask> self(this);
    // True means the cover takes the touch, false lets it through. With no active target, or with
    // `IsRaycast` off, the whole cover blocks, including the visible hole. The handle guards
    // against a filter that is called after the mask is gone.
    touchFilter = [self](eng::Vec2 screen, const eng::Component* camera) {
        GuideMask* m = self.get();
        if (!m) return true;
        eng::RectTransform* t = m->TargetItem.get();
        if (!t || !m->IsRaycast || !t->gameObject()->activeInHierarchy()) return true;
        return !eng::ui::RectangleContainsScreenPoint(t, screen, camera);
    };
}

// Measures the target in this mask's own space each frame, so the hole follows it when either one
// moves, and the mesh is marked for rebuilding only if the bounds differ. A missing or inactive
// target gives zero bounds, which shrink the hole to a point.
void GuideMask::Update() {
    eng::Vec2 lo{0, 0}, hi{0, 0};
    eng::RectTransform* t = TargetItem.get();
    if (t && t->gameObject()->activeInHierarchy()) {
        eng::Rect r = eng::ui::RelativeRectBounds(rectTransform(), t);
        lo = r.min();
        hi = r.max();
    }
    if (lo != targetMin || hi != targetMax) {
        targetMin = lo;
        targetMax = hi;
        SetVerticesDirty();
    }
}

void GuideMask::OnPopulateMesh(eng::UIMesh& mesh) {
    mesh.Clear();
    eng::RectTransform* rt = rectTransform();
    eng::Vec2 s = rt ? rt->rect().size() : eng::Vec2(0);
    const float w = s.x, h = s.y;
    // Numbered in rows from the top: 0-1 the outer top, 2-3 the hole's top, 4-5 the hole's bottom,
    // 6-7 the outer bottom. The outer corners assume that the rect is centred on its local origin,
    // while the hole uses measured bounds.
    const eng::Vec2 pts[8] = {{-w / 2, h / 2},
                              {w / 2, h / 2},
                              {targetMin.x, targetMax.y},
                              {targetMax.x, targetMax.y},
                              {targetMin.x, targetMin.y},
                              {targetMax.x, targetMin.y},
                              {-w / 2, -h / 2},
                              {w / 2, -h / 2}};
    for (const eng::Vec2& p : pts) mesh.AddVert({{p.x, p.y, 0}, color(), {0, 0}});
    // Two triangles for each side, in the order top, right, bottom, left. When the hole is a
    // single point the four sides meet there and the cover is solid.
    const int tris[8][3] = {{2, 1, 0}, {2, 3, 1}, {3, 7, 1}, {3, 5, 7},
                            {5, 6, 7}, {5, 6, 4}, {4, 6, 0}, {4, 2, 0}};
    for (const auto& t : tris) mesh.AddTriangle(t[0], t[1], t[2]);
}

// ------------------------------------------------------------------ HollowOutMask

void HollowOutMask::Awake() {
    _cacheTrans = transform();
    eng::Handle<HollowOutMask> self(this);
    touchFilter = [self](eng::Vec2 screen, const eng::Component* camera) {
        HollowOutMask* m = self.get();
        // Unlike `GuideMask`, this does not ask whether the target is active: while one is set,
        // touches inside its rectangle pass.
        if (!m || !m->_target) return true;
        return !eng::ui::RectangleContainsScreenPoint(m->_target.get(), screen, camera);
    };
}

// The hole is measured once per call, so a target that moves or resizes has to be set again. Null
// closes the hole.
void HollowOutMask::SetTarget(eng::RectTransform* target) {
    _canRefresh = true;
    _target = target;
    Refresh();
}

void HollowOutMask::Refresh() {
    if (!_canRefresh) return;
    _canRefresh = false;
    eng::Vec3 lo{0, 0, 0}, hi{0, 0, 0};
    if (eng::RectTransform* t = _target.get()) {
        // `_cacheTrans` is empty until `Awake` has run; the fallback lets `SetTarget` be called
        // before that.
        auto* space = dynamic_cast<eng::RectTransform*>(_cacheTrans.get());
        eng::Rect r = eng::ui::RelativeRectBounds(space ? space : rectTransform(), t);
        lo = {r.min(), 0};
        hi = {r.max(), 0};
    }
    // Returning before the counter keeps `redraws_` to real changes; setting the same unmoved
    // target twice counts once at most.
    if (lo == _targetMin && hi == _targetMax) return;
    _targetMin = lo;
    _targetMax = hi;
    ++redraws_;
    SetVerticesDirty();
}

void HollowOutMask::OnPopulateMesh(eng::UIMesh& mesh) {
    mesh.Clear();
    eng::RectTransform* rt = rectTransform();
    // Using the rect's own x and y keeps the cover in place for any pivot.
    eng::Rect r = rt ? rt->rect() : eng::Rect{};
    const eng::Color c = color();
    // All-zero bounds stand for no hole, and the cover is then a plain quad of two triangles.
    const bool hollow = _targetMin != eng::Vec3(0) || _targetMax != eng::Vec3(0);
    // Outer corners 0..3 and hole corners 4..7, each bottom-left, top-left, top-right,
    // bottom-right.
    mesh.AddVert({{r.x, r.y, 0}, c, {0, 0}});
    mesh.AddVert({{r.x, r.y + r.height, 0}, c, {0, 1}});
    mesh.AddVert({{r.x + r.width, r.y + r.height, 0}, c, {1, 1}});
    mesh.AddVert({{r.x + r.width, r.y, 0}, c, {1, 0}});
    if (!hollow) {
        mesh.AddTriangle(0, 1, 2);
        mesh.AddTriangle(2, 3, 0);
        return;
    }
    mesh.AddVert({{_targetMin.x, _targetMin.y, 0}, c, {0, 0}});
    mesh.AddVert({{_targetMin.x, _targetMax.y, 0}, c, {0, 0}});
    mesh.AddVert({{_targetMax.x, _targetMax.y, 0}, c, {0, 0}});
    mesh.AddVert({{_targetMax.x, _targetMin.y, 0}, c, {0, 0}});
    // A ring of four quads around the hole; (4, 0, 1) closes the side between corners 0
    // and 1, which would otherwise leave a triangular gap in the cover.
    const int tris[8][3] = {{4, 0, 1}, {4, 1, 5}, {5, 1, 2}, {5, 2, 6},
                            {6, 2, 3}, {6, 3, 7}, {7, 3, 0}, {7, 0, 4}};
    for (const auto& t : tris) mesh.AddTriangle(t[0], t[1], t[2]);
}
