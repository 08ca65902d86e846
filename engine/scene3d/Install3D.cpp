#include "engine/scene3d/Install3D.h"

#include "engine/anim/Animator.h"
#include "engine/core/Automation.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/MouseHover.h"
#include "engine/scene3d/RenderSystem.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {
// Where a finger would touch a 3D object: the main camera's screen point of its
// position, for objects that are drawn or can be hit and lie in front of the camera.
std::optional<Vec2> Locate3D(GameObject& go) {
    if (!Engine::TryGet() || !go.activeInHierarchy()) return std::nullopt;
    if (!go.GetComponent<Renderer>() && !go.GetComponent<Collider>()) return std::nullopt;
    // UI objects (drop places with colliders among them) are found by the UI's own locator.
    if (dynamic_cast<RectTransform*>(go.transform())) return std::nullopt;
    Camera* cam = Camera::main();
    if (!cam) return std::nullopt;
    Vec3 p = cam->WorldToScreenPoint(go.transform()->position());
    if (!(p.z > cam->nearClipPlane)) return std::nullopt;
    return Vec2(p.x, p.y);
}

// What a script can read back about a 3D object.
void Inspect3D(GameObject& go, nlohmann::json& out) {
    if (auto* a = go.GetComponent<Animator>()) {
        AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
        out["animatorState"] = info.name;
        out["animatorTime"] = info.normalizedTime;
    }
    if (auto* r = go.GetComponent<Renderer>()) out["rendererEnabled"] = r->enabled();
    if (auto* rb = go.GetComponent<Rigidbody>()) {
        Vec3 v = rb->velocity();
        out["velocity"] = {v.x, v.y, v.z};
        out["isKinematic"] = rb->isKinematic();
    }
    if (auto* cam = go.GetComponent<Camera>()) {
        out["fieldOfView"] = cam->fieldOfView;
        out["cullingMask"] = cam->cullingMask;
    }
    // What the main camera shows of the object and everything under it: left, bottom,
    // width, height in screen pixels.
    if (Camera* cam = Camera::main(); cam && !go.GetComponent<Camera>()) {
        bool any = false;
        Vec2 lo{0, 0}, hi{0, 0};
        for (auto* r : go.GetComponentsInChildren<MeshRenderer>()) {
            if (!r->enabled()) continue;
            Bounds b = r->bounds();
            for (int i = 0; i < 8; ++i) {
                Vec3 corner = b.center + b.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
                Vec3 p = cam->WorldToScreenPoint(corner);
                Vec2 q{p.x, p.y};
                lo = any ? glm::min(lo, q) : q;
                hi = any ? glm::max(hi, q) : q;
                any = true;
            }
        }
        if (any) out["screenRect"] = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    if (go.GetComponent<Renderer>() || go.GetComponent<Collider>() || go.GetComponent<Camera>()) {
        Vec3 p = go.transform()->position();
        out["worldPosition"] = {p.x, p.y, p.z};
        out["layer"] = go.layer();
    }
}
}  // namespace

void Install3D(Engine& engine) {
    InstallPhysics(engine);
    InstallAnimation(engine);
    InstallRendering(engine);
    InstallMouseHover(engine);
    static bool located = false;  // the automation hooks outlive engines
    if (!located) {
        located = true;
        Automation::AddLocator(Locate3D);
        Automation::AddInspector(Inspect3D);
    }
}

}  // namespace eng
