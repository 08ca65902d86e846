#pragma once
// What a frame draws, as data: the cameras in order and, per camera, the renderers
// it sees with their world matrices and resolved materials. The desktop backend
// draws from CollectDrawItems; headless runs record the same passes in RenderLog.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Mesh.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"

namespace eng {

class Animator;
class MeshFilter;
class Renderer;
class ParticleSystem;
class LineRenderer;
class TrailRenderer;

struct DrawItem {
    enum class Kind { Mesh, Particles, Line, Trail };
    Kind kind = Kind::Mesh;
    const Renderer* renderer = nullptr;  // null for a queued mesh draw
    const ParticleSystem* particles = nullptr;
    std::shared_ptr<Mesh> mesh;
    int subMesh = 0;
    Mat4 world{1};
    std::vector<std::shared_ptr<Material>> materials;
    int layer = 0;
    bool tinted = false;
    Color tint = Color::White();
};

class Graphics {
public:
    // Queues a mesh for one camera's next render (null camera: every camera's).
    static void DrawMesh(std::shared_ptr<Mesh> mesh, const Mat4& world, std::shared_ptr<Material> material,
                         int layer, Camera* camera = nullptr, int subMesh = 0);
    // Copies source into destination through a material (null: a plain copy;
    // null destination: the screen).
    static void Blit(Texture* source, RenderTexture* destination, Material* material = nullptr,
                     int pass = -1);
};

// Lines for developers, drawn by the desktop backend over the scene.
class DebugDraw {
public:
    static void Line(const Vec3& from, const Vec3& to, const Color& color = Color::White(),
                     float seconds = 0);
    static void Ray(const Vec3& origin, const Vec3& direction, const Color& color = Color::White(),
                    float seconds = 0);
};

class RenderSystem : public EngineService {
public:
    RenderSystem();
    ~RenderSystem() override;
    static RenderSystem& Get();
    static RenderSystem* TryGet();

    void AddRenderer(Renderer* r);
    void RemoveRenderer(Renderer* r);

    void AddCamera(Camera* c);
    void RemoveCamera(Camera* c);
    std::vector<Camera*> Cameras() const;  // enabled, active, lowest depth first
    // The first of Cameras() tagged "MainCamera", found without building the list: the
    // enemies ask for it several times a frame each.
    Camera* MainCamera() const;

    // The renderers `camera` draws this frame, plus the mesh draws queued for it.
    std::vector<DrawItem> CollectDrawItems(const Camera& camera) const;

    // The desktop backend's hook for Camera::Render: draw this camera now.
    std::function<void(Camera&, const std::vector<DrawItem>&)> immediateRenderer;

    // A Graphics::Blit as the desktop backend gets it: with the camera whose post effect
    // asked for it (null outside a post effect) and whether that camera was rendered by game
    // code (drawn already) or is rendered by the frame (drawn after the render pass).
    struct BlitRequest {
        Texture* source = nullptr;
        RenderTexture* destination = nullptr;
        Material* material = nullptr;
        int pass = -1;
        const Camera* camera = nullptr;
        bool immediate = false;
    };
    std::function<void(const BlitRequest&)> blitRenderer;
    // Set by Camera::RunPostEffects while one of its effects runs.
    const Camera* postEffectCamera = nullptr;
    bool postEffectImmediate = false;

    // Frame passes.
    void RenderPass();  // records each camera's render and runs its post effects
    void EndFrame();    // drops the queued draws the frame consumed
    void ConsumeQueued(const Camera& camera);

    struct Queued {
        DrawItem item;
        Handle<Camera> camera;
        bool anyCamera = false;
    };
    std::vector<Queued> queued;

    struct DebugLine {
        Vec3 from, to;
        Color color;
        double until;  // scaled time; drawn at least one frame
    };
    std::vector<DebugLine> debugLines;

private:
    std::vector<Handle<Camera>> cameras_;
    // Each renderer with what it draws, told once from its type.
    struct Listed {
        Handle<Renderer> renderer;
        DrawItem::Kind kind = DrawItem::Kind::Mesh;
        // A plain mesh renderer draws its object's first mesh filter: found once, and again
        // only once it is gone (components join the end of an object's list).
        bool plainMesh = false;
        mutable Handle<MeshFilter> filter;
    };
    std::vector<Listed> renderers_;
    std::vector<Handle<TrailRenderer>> trails_;  // the enabled renderers the render pass ages
};

// A model made of primitive parts (body, head, limbs...), the stand-in for authored
// meshes. Parts named in `parent` hang under that part; the root gets the name.
struct ModelPart {
    std::string name;
    std::string parent;  // empty: under the root
    PrimitiveType shape = PrimitiveType::Box;
    Vec3 position{0, 0, 0};
    Vec3 euler{0, 0, 0};
    Vec3 scale{1, 1, 1};
    Color color = Color::White();
    // What the pose hook moves: "body", "head", "armL", "armR", "legL", "legR",
    // "wingL", "wingR", "tail" or empty.
    std::string role;
};

// Records each part's rest pose so motions are applied on top of it.
class ModelPose : public Component {
public:
    struct Part {
        Handle<GameObject> object;
        std::string role;  // read once, at the first pose
        Vec3 restPosition;
        Quat restRotation;
        int roleId = -1;  // the role as the pose reads it, -1 until then
    };
    std::vector<Part> parts;
    // Poses the parts for a motion ("walk", "run", "attack", "die", "fly", "idle",
    // "hit") at a phase in [0, 1]; unknown motions return the rest pose.
    void Apply(const std::string& motion, float phase);
    // The animator on this object or the nearest above it (what GetComponentInParent finds).
    Animator* driver();

    void Awake() override;

private:
    Handle<Animator> driver_;  // found last time
};

// Poses every composite model after the animator on its object or above it; the
// desktop backend calls this before drawing. Only the models are visited, not the
// scene around them.
void ApplyPoses();

GameObject* BuildCompositeModel(const std::string& name, const std::vector<ModelPart>& parts,
                                GameObject* parent = nullptr, const std::string& shader = "Standard");

void InstallRendering(Engine& engine);

}  // namespace eng
