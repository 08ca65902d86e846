/*
 * Casts a ray from the main camera through the mouse position in each input phase and compares the
 * object hit with the one remembered in HoverState. Nothing happens while both are the same,
 * including when neither exists. On a change the old object hears its exit before the new one
 * hears its enter.
 */
#include "engine/scene3d/MouseHover.h"

#include "engine/core/Input.h"
#include "engine/physics/Physics.h"
#include "engine/scene3d/Camera.h"

namespace eng {
namespace {
struct HoverState : EngineService {
    Handle<GameObject> hovered;
};

void Notify(GameObject* go, bool enter) {
    // Handles in a separate list, because a handler may add or destroy components while the loop
    // runs.
    std::vector<Handle<Component>> comps;
    for (auto& c : go->components()) comps.emplace_back(c.get());
    for (auto& h : comps) {
        Component* c = h.get();
        auto* handler = dynamic_cast<MouseHoverHandler*>(c);
        if (!handler || !c->isActiveAndEnabled()) continue;
        if (enter)
            World::Call(*c, "OnMouseEnter", [&] { handler->OnMouseEnter(); });
        else
            World::Call(*c, "OnMouseExit", [&] { handler->OnMouseExit(); });
    }
}

void Check(Engine& engine) {
    auto& state = engine.Service<HoverState>();
    GameObject* now = nullptr;
    if (Camera* cam = Camera::main()) {
        Vec2 m = Input::mousePosition();
        RaycastHit hit;
        if (Physics::Raycast(cam->ScreenPointToRay({m.x, m.y, 0}), hit, cam->farClipPlane))
            now = hit.gameObject();
    }
    GameObject* before = state.hovered.get();
    if (now == before) return;
    // Stored before the exit calls and read again after them, since an exit handler may destroy
    // the new object.
    state.hovered = now;
    if (before) Notify(before, false);
    if (now && state.hovered.get() == now) Notify(now, true);
}
}  // namespace

void InstallMouseHover(Engine& engine) {
    engine.AddHook(Phase::Input, [&engine] { Check(engine); });
}

}  // namespace eng
