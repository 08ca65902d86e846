/*
 * Keeps renderers and lights listed for drawing while they are enabled, and gives callers their
 * own copy of a mesh or material when they mean to edit it. OnEnable and OnDisable add and remove
 * a renderer in RenderSystem, while lights keep a static list of their own. Bounds come from the
 * mesh moved into world space, or from the points of a line.
 */
#include "engine/scene3d/Renderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/RenderSystem.h"

namespace eng {
namespace {
// Transforms all eight corners, since a rotated box no longer lines up with the axes and two
// corners would not be enough. Each bit of i picks low or high on one axis: i = 5 gives (hi.x,
// lo.y, hi.z).
Bounds TransformBounds(const Bounds& local, const Mat4& m) {
    Bounds out;
    Vec3 lo = local.min(), hi = local.max();
    for (int i = 0; i < 8; ++i) {
        Vec3 c(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        Vec3 w = Vec3(m * Vec4(c, 1));
        if (i == 0)
            out.center = w;
        else
            out.Encapsulate(w);
    }
    return out;
}
}  // namespace

Renderer::~Renderer() {
    // Uses TryGet because the render system may already be gone at shutdown, when there is nothing
    // left to leave.
    if (auto* rs = RenderSystem::TryGet()) rs->RemoveRenderer(this);
}

void Renderer::OnEnable() { RenderSystem::Get().AddRenderer(this); }

void Renderer::OnDisable() {
    if (auto* rs = RenderSystem::TryGet()) rs->RemoveRenderer(this);
}

// With no shared mesh this makes an empty one, so the result is never null on that path.
std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!ownsMesh_) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        ownsMesh_ = true;
    }
    return sharedMesh;
}

void Renderer::set_sharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
    // Clearing the flag makes the next material() call copy the list again, so the material just
    // set is not edited for everyone.
    instanced_ = false;
}

// One flag covers the whole list, so the first call copies every slot. Null slots stay null, and
// so can the result.
std::shared_ptr<Material> Renderer::material() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::make_shared<Material>());
    if (!instanced_) {
        for (auto& m : sharedMaterials) {
            if (!m) continue;
            auto copy = std::make_shared<Material>(*m);
            copy->name = m->name + " (Instance)";
            m = copy;
        }
        instanced_ = true;
    }
    return sharedMaterials[0];
}

void Renderer::set_material(std::shared_ptr<Material> m) {
    set_sharedMaterial(std::move(m));
    instanced_ = true;  // assigned outright: this renderer's own from now on
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    material();
    return sharedMaterials;
}

Bounds Renderer::bounds() const {
    auto mesh = drawnMesh();
    Mat4 m = transform()->localToWorldMatrix();
    if (!mesh) {
        Bounds b;
        // Column 3 of the matrix is the object's world position.
        b.center = Vec3(m[3]);
        return b;
    }
    return TransformBounds(mesh->bounds(), m);
}

std::shared_ptr<Mesh> MeshRenderer::drawnMesh() const {
    auto* f = GetComponent<MeshFilter>();
    return f ? f->sharedMesh : nullptr;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    if (sharedMesh)
        out = *sharedMesh;
    else
        out.Clear();
}

void LineRenderer::SetPosition(int index, const Vec3& p) {
    if (index < 0 || index >= positionCount()) {
        Log::Warning("LineRenderer.SetPosition: index " + std::to_string(index) + " outside 0.." +
                     std::to_string(positionCount() - 1) + " on \"" + gameObject()->Path() + "\"");
        return;
    }
    positions_[index] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[index] : Vec3(0);
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions_;
    std::vector<Vec3> out;
    for (auto& p : positions_) out.push_back(transform()->TransformPoint(p));
    return out;
}

Bounds LineRenderer::bounds() const {
    auto pts = WorldPositions();
    Bounds b;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i == 0)
            b.center = pts[0];
        else
            b.Encapsulate(pts[i]);
    }
    return b;
}

std::vector<Light*>& Light::Registry() {
    static std::vector<Light*> lights;
    return lights;
}

void Light::OnEnable() {
    auto& lights = Registry();
    // The search keeps a light from being listed twice if it is enabled again.
    if (std::find(lights.begin(), lights.end(), this) == lights.end()) lights.push_back(this);
}

void Light::OnDisable() {
    auto& lights = Registry();
    lights.erase(std::remove(lights.begin(), lights.end(), this), lights.end());
}

// A light freed without being switched off first (the world torn down) must not stay listed.
Light::~Light() { Light::OnDisable(); }

}  // namespace eng
