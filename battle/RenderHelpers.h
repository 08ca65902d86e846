#pragma once
// Components that feed shaders and cameras: the full-screen effect base and the outline
// effect, the planar-shadow feeders of the enemy models, a depth-texture switch, a
// per-frame collider bake, a tilt parallax and a flashing highlight. They write material
// properties and queue draws; the desktop backend draws from what they wrote, and the
// render log keeps it for headless runs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Mesh.h"
#include "engine/core/Object.h"
#include "engine/scene3d/MouseHover.h"

namespace eng {
class Camera;
class Highlighter;
class Light;
class Material;
class MeshCollider;
class MeshFilter;
class RenderTexture;
class SkinnedMeshRenderer;
}  // namespace eng

// The property names the planar-shadow shader reads.
namespace shadow_props {
inline constexpr const char* kWorldPos = "_WorldPos";
inline constexpr const char* kProjDir = "_ShadowProjDir";
inline constexpr const char* kPlane = "_ShadowPlane";
inline constexpr const char* kFade = "_ShadowFadeParams";
}  // namespace shadow_props

class PostEffectsBase : public eng::Component {
public:
    void Start() override;

    eng::Camera* MainCamera();
    std::shared_ptr<eng::Material> TargetMaterial() {
        return CheckShaderAndCreateMaterial(targetShader, targetMaterial);
    }
    // None for an empty shader name; the given material when it already uses the shader;
    // otherwise a new runtime material of it, stored back into `material`.
    static std::shared_ptr<eng::Material> CheckShaderAndCreateMaterial(
        const std::string& shader, std::shared_ptr<eng::Material>& material);

    eng::Handle<eng::Camera> mainCamera;
    std::string targetShader;
    std::shared_ptr<eng::Material> targetMaterial;
};

class DrawOutline3 : public PostEffectsBase {
public:
    static DrawOutline3* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // The camera's image: targets' masks into the scratch texture, then the composite.
    void OnRenderImage(eng::RenderTexture* source, eng::RenderTexture* destination);

    eng::Handle<eng::Camera> additionalCamera;
    std::string drawOccupied;
    std::shared_ptr<eng::Material> occupiedMaterial;
    eng::Color outlineColor{0, 1, 0, 1};
    int outlineWidth = 4;
    int iterations = 1;
    // Null: no array at all (the image passes through); entries may be missing objects.
    std::unique_ptr<std::vector<eng::Handle<eng::GameObject>>> targets;
    std::vector<eng::Handle<eng::MeshFilter>> meshFilters;
    std::shared_ptr<eng::RenderTexture> tempRT;

private:
    void SetupAddCamera();
    static eng::Handle<DrawOutline3> instance_;
};

// Planar shadows of a skinned model (UpdateShader) or a rigid one (UpdateMeshShader).
class UpdateShader : public eng::Component {
public:
    void Start() override;
    void Update() override;

    eng::Handle<eng::Light> mLight;
    bool isDie = false;
    // Held as the renderers hold them: the feeder reads each one every frame.
    std::vector<std::shared_ptr<eng::Material>> mMatList;
    std::vector<eng::Handle<eng::Component>> renderlist;

protected:
    virtual bool Rigid() const { return false; }

private:
    struct Shadow {
        eng::Vec4 worldPos{0}, projDir{0}, plane{0};
        bool operator==(const Shadow&) const = default;
    };
    Shadow fed_;                         // what the last frame wrote
    std::vector<uint64_t> fedVersions_;  // each material's version after that write; 0 unwritten
};

class UpdateMeshShader : public UpdateShader {
protected:
    bool Rigid() const override { return true; }
};

struct SetUp {
    float sensitivity = 15;
    float maxturnSpeed = 35;
    float maxTilt = 35;
    float posRate = 1.5f;
};

class GravityAnimation : public eng::Component {
public:
    enum class MotionAxial { All = 1, None = 2, x = 3, y = 4, z = 5 };
    enum class MotionMode { Postion = 1, Rotation = 2, All = 3 };

    void LateUpdate() override;

    MotionAxial motionAxial1 = MotionAxial::y;
    MotionAxial motionAxial2 = MotionAxial::None;
    MotionMode motionMode = MotionMode::Postion;
    SetUp setUp;
    eng::Handle<eng::Transform> tager;
    eng::Vec3 ReversePosition{1, 1, 1};
    eng::Vec3 m_MobileOrientation{0, 0, 0};
    eng::Vec3 m_tagerTransform{0, 0, 0};
    eng::Vec3 m_tagerPos{0, 0, 0};
};

class HighLightControl : public eng::Component, public eng::MouseHoverHandler {
public:
    void Start() override;
    void Update() override;
    void OnMouseEnter() override;
    void OnMouseExit() override;
    void HifhLightFunction();

    eng::Handle<eng::Highlighter> m_ho;
};

class TestFanghuzhao : public eng::Component {
public:
    void OnEnable() override;
    eng::Handle<eng::Camera> myCamera;
};

class MeshUpdate : public eng::Component {
public:
    void Update() override;
    eng::Handle<eng::SkinnedMeshRenderer> meshRenderer;
    eng::Handle<eng::MeshCollider> m_collider;

private:
    std::shared_ptr<eng::Mesh> baked_;
};

namespace render_helpers {
// Gives an enemy model its planar shadow: an UpdateShader on `model` unless it has one.
void CastShadow(eng::GameObject& model);
// The enemy is dead: its shadow goes.
void HideShadow(eng::GameObject& model);
}  // namespace render_helpers
