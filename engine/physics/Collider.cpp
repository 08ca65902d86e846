/*
 * Computes world-space boxes and sizes for the collider shapes and tells the physics world when a
 * collider comes, goes or changes. Setters only mark the shape dirty; the world rebuilds it at a
 * later sync.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/Mesh.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysBody.h"
#include "engine/physics/Physics.h"

namespace eng {
namespace {
Bounds BoxBounds(const Mat4& m, const Vec3& center, const Vec3& size) {
    Vec3 h = size * 0.5f;
    Bounds b;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the sign on x, y and z, so i = 5 gives (+x, -y, +z).
        Vec3 corner = center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        Vec3 w = Vec3(m * Vec4(corner, 1));
        if (first) {
            b.center = w;
            first = false;
        } else {
            b.Encapsulate(w);
        }
    }
    return b;
}
}  // namespace

Collider::~Collider() {
    // TryGet, since the world may already be gone; removing a collider that has no body does
    // nothing.
    if (auto* pw = PhysicsWorld::TryGet()) pw->Remove(this);
}

void Collider::set_isTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    // A trigger needs a body of its own while a solid collider shares its Rigidbody's, so the
    // world takes the collider out and adds it again.
    if (auto* pw = PhysicsWorld::TryGet()) pw->OnColliderChanged(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (body_) return body_->rigid;
    // Not in the physics world at the moment: search this object, then its parents.
    for (GameObject* g = gameObject(); g; g = g->parent())
        if (auto* rb = g->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

void Collider::MarkShapeDirty() {
    shapeDirty_ = true;
    if (body_) body_->shapesDirty = true;
}

void Collider::OnEnable() { PhysicsWorld::Get().Add(this); }

void Collider::OnDisable() {
    if (auto* pw = PhysicsWorld::TryGet()) pw->Remove(this);
}

Mat4 Collider::WorldMatrix() const { return transform()->localToWorldMatrix(); }

Bounds BoxCollider::bounds() const { return BoxBounds(WorldMatrix(), center_, size_); }

float SphereCollider::worldRadius() const {
    Vec3 s = glm::abs(transform()->lossyScale());
    return std::abs(radius_) * std::max({s.x, s.y, s.z});
}

Bounds SphereCollider::bounds() const {
    Bounds b;
    b.center = transform()->TransformPoint(center_);
    float r = worldRadius();
    b.extents = Vec3(r);
    return b;
}

void CapsuleCollider::WorldSize(float& radius, float& height) const {
    Vec3 s = glm::abs(transform()->lossyScale());
    int d = direction_;
    radius = std::abs(radius_) * std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
    // Along Y with radius 0.5, height 2 and scale (1, 2, 3), the radius becomes 1.5 and the height
    // max(4, 3) = 4.
    height = std::max(height_ * s[d], 2 * radius);
}

Bounds CapsuleCollider::bounds() const {
    float r, h;
    WorldSize(r, h);
    Vec3 axis(0);
    axis[direction_] = 1;
    Transform* t = transform();
    Vec3 c = t->TransformPoint(center_);
    Vec3 dir = math::Normalize(t->rotation() * axis);
    // Distance from the centre to each cap's centre; WorldSize keeps it from going negative.
    float half = h * 0.5f - r;
    Bounds b;
    b.SetMinMax(glm::min(c - dir * half, c + dir * half) - Vec3(r),
                glm::max(c - dir * half, c + dir * half) + Vec3(r));
    return b;
}

Bounds MeshCollider::bounds() const {
    if (!mesh_ || mesh_->vertices.empty()) {
        Bounds b;
        b.center = transform()->position();
        return b;
    }
    Bounds local = mesh_->bounds();
    // Boxes the transformed corners of the mesh's local box, so a rotated mesh can get a looser
    // box than its vertices need.
    return BoxBounds(WorldMatrix(), local.center, local.size());
}

}  // namespace eng
