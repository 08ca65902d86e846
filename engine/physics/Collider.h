#pragma once
// Colliders: shapes on an object that the physics world steps and queries. A
// collider belongs to the nearest Rigidbody on its object or above it; colliders
// without one are static and follow their transform.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Rigidbody;
class Mesh;
struct PhysBody;

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool on);
    // The Rigidbody this collider moves with, or null.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape.
    virtual Bounds bounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Physics world bookkeeping.
    PhysBody* body_ = nullptr;
    int part_ = -1;
    bool shapeDirty_ = true;

protected:
    // The shape changed: its body rebuilds it at the next sync.
    void MarkShapeDirty();
    // The collider's frame: its object's world matrix (scale included).
    Mat4 WorldMatrix() const;

private:
    bool isTrigger_ = false;
};

class BoxCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    void set_center(const Vec3& c) {
        center_ = c;
        MarkShapeDirty();
    }
    Vec3 size() const { return size_; }
    void set_size(const Vec3& s) {
        size_ = s;
        MarkShapeDirty();
    }
    Bounds bounds() const override;

private:
    Vec3 center_{0, 0, 0};
    Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    void set_center(const Vec3& c) {
        center_ = c;
        MarkShapeDirty();
    }
    float radius() const { return radius_; }
    void set_radius(float r) {
        radius_ = r;
        MarkShapeDirty();
    }
    Bounds bounds() const override;
    // Radius in world units (the largest scale axis).
    float worldRadius() const;

private:
    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    // 0 = X, 1 = Y, 2 = Z: the axis the capsule's length runs along.
    int direction() const { return direction_; }
    void set_direction(int d) {
        direction_ = (d < 0 || d > 2) ? 1 : d;
        MarkShapeDirty();
    }
    Vec3 center() const { return center_; }
    void set_center(const Vec3& c) {
        center_ = c;
        MarkShapeDirty();
    }
    float radius() const { return radius_; }
    void set_radius(float r) {
        radius_ = r;
        MarkShapeDirty();
    }
    // End to end, caps included; never less than the diameter.
    float height() const { return height_; }
    void set_height(float h) {
        height_ = h;
        MarkShapeDirty();
    }
    Bounds bounds() const override;
    // Radius and full height in world units.
    void WorldSize(float& radius, float& height) const;

private:
    int direction_ = 1;
    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

// A collider from a mesh's triangles (or, when convex or on a dynamic body, their hull).
// Setting the mesh again rebuilds the shape at the next step.
class MeshCollider : public Collider {
public:
    std::shared_ptr<Mesh> sharedMesh() const { return mesh_; }
    void set_sharedMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        MarkShapeDirty();
    }
    bool convex() const { return convex_; }
    void set_convex(bool on) {
        convex_ = on;
        MarkShapeDirty();
    }
    Bounds bounds() const override;

private:
    std::shared_ptr<Mesh> mesh_;
    bool convex_ = false;
};

}  // namespace eng
