#pragma once
// Renderers and the data they draw: meshes, materials, lines, lights. Headless they
// are plain data; the desktop backend draws what RenderSystem collects from them.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"
#include "engine/core/Object.h"
#include "engine/scene3d/Material.h"

namespace eng {

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
    // This object's own copy, made on first use so edits leave the shared mesh alone.
    std::shared_ptr<Mesh> mesh();
    void set_mesh(std::shared_ptr<Mesh> m) {
        sharedMesh = std::move(m);
        ownsMesh_ = true;
    }

private:
    bool ownsMesh_ = false;
};

class Renderer : public Component {
public:
    // Shared materials: every renderer using one sees its changes.
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
    }
    void set_sharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of its first material, made on first use
    // (named "<name> (Instance)"); later writes stay with this renderer.
    std::shared_ptr<Material> material();
    void set_material(std::shared_ptr<Material> m);
    std::vector<std::shared_ptr<Material>> materials();  // instances of all
    bool hasInstance() const { return instanced_; }

    bool castShadows = true;
    bool receiveShadows = true;
    bool useLightProbes = true;
    bool useReflectionProbes = true;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // World-space box around what is drawn.
    virtual Bounds bounds() const;
    // The mesh drawn, if any (mesh filter, skinned mesh).
    virtual std::shared_ptr<Mesh> drawnMesh() const { return nullptr; }

    ~Renderer() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool instanced_ = false;
};

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> drawnMesh() const override;
};

// Stands in for a skinned mesh: draws its mesh rigidly with the object.
class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::shared_ptr<Mesh> drawnMesh() const override { return sharedMesh; }
    // Copies the current shape into `out` (the stand-in has no bones: the mesh as is).
    void BakeMesh(Mesh& out) const;
};

class LineRenderer : public Renderer {
public:
    bool useWorldSpace = true;
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::White();
    Color endColor = Color::White();

    int positionCount() const { return static_cast<int>(positions_.size()); }
    void set_positionCount(int n) { positions_.resize(n < 0 ? 0 : static_cast<size_t>(n), Vec3(0)); }
    void SetPosition(int index, const Vec3& p);  // out of range: logged and ignored
    Vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vec3>& ps) { positions_ = ps; }
    const std::vector<Vec3>& positions() const { return positions_; }
    // The points in world space.
    std::vector<Vec3> WorldPositions() const;
    Bounds bounds() const override;

private:
    std::vector<Vec3> positions_;
};

// A trail the desktop draws behind a moving object; nothing drives it from code.
class TrailRenderer : public Renderer {
public:
    float time = 0.3f;
    float startWidth = 0.1f;
    float endWidth = 0;
    // Recent world positions, newest last; the render pass appends and ages them.
    struct Point {
        Vec3 position;
        float age;
    };
    std::vector<Point> points;
    void Clear() { points.clear(); }
};

enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;
    bool shadows = false;

    ~Light() override;
    // The lights switched on (enabled, on an active object), in the order they came on:
    // drawing reads them every frame instead of walking the whole scene.
    static const std::vector<Light*>& Enabled() { return Registry(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<Light*>& Registry();
};

// Anything on a renderer's object (or above it) that tints what is drawn: the
// highlighter, hit flashes.
class RenderTint {
public:
    RenderTint();
    RenderTint(const RenderTint&);
    RenderTint& operator=(const RenderTint&) = default;
    virtual ~RenderTint();
    // False when not tinting now.
    virtual bool CurrentTint(Color& out) const = 0;
    // Every tint there is: drawing asks these rather than every component above every renderer.
    static const std::vector<RenderTint*>& All();
};

}  // namespace eng
