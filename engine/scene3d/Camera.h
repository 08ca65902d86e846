#pragma once
// Cameras. Maths in the engine's left-handed frame (x right, y up, z forward); screen
// points are pixels from the bottom-left corner, viewport points run 0..1, and the
// z of a screen or viewport point is the distance in front of the camera.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "engine/scene3d/Material.h"

namespace eng {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

enum DepthTextureMode : uint32_t {
    DepthTextureNone = 0,
    DepthTextureDepth = 1,
    DepthTextureDepthNormals = 2,
    DepthTextureMotionVectors = 4
};

class Camera : public Component {
public:
    ~Camera() override;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units
    uint32_t cullingMask = 0xFFFFFFFFu;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    float depth = 0;  // lower draws first
    uint32_t depthTextureMode = DepthTextureNone;
    Vec4 rect{0, 0, 1, 1};  // viewport rectangle: x, y, width, height in 0..1
    std::shared_ptr<RenderTexture> targetTexture;

    // Size of what the camera draws into: its target texture, or its part of the screen.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Ray ScreenPointToRay(const Vec3& pixel) const;
    Ray ViewportPointToRay(const Vec3& viewport) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToWorldPoint(const Vec3& pixel) const;
    Vec3 ScreenToViewportPoint(const Vec3& pixel) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;

    // World to camera space (left-handed, no scale) and camera space to clip space
    // (x, y, z in -1..1 after the divide, z = -1 at the near plane).
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    // The same two for OpenGL's right-handed view space (looking down -z).
    Mat4 glViewMatrix() const;
    Mat4 glProjectionMatrix() const;

    // Copies every setting but the target texture's owner and the post effects.
    void CopyFrom(const Camera* other);

    // A full-screen effect on what the camera drew: read source, write destination
    // (null destination: the camera's target or the screen). Dropped with its owner.
    using PostEffect = std::function<void(RenderTexture* source, RenderTexture* destination)>;
    void AddPostEffect(Component* owner, PostEffect fn);
    void RemovePostEffects(Component* owner);
    size_t postEffectCount() const { return effects_.size(); }

    // Renders now (recorded; the desktop backend draws it), consuming the mesh draws
    // queued for this camera.
    void Render();

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras on active objects, lowest depth first (ties: creation order).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    void OnEnable() override;
    void OnDisable() override;

    // Runs the post effects of one render (used by the frame's render pass too).
    void RunPostEffects(bool immediate);

private:
    struct Effect {
        Handle<Component> owner;
        bool hasOwner = false;
        PostEffect fn;
    };
    std::vector<Effect> effects_;
    std::shared_ptr<RenderTexture> scratch_[2];

    // The view and projection as last built, with what they were built from: markers
    // and health bars project dozens of points a frame through a camera that moved at
    // most once. The settings are public fields, so each use compares them all.
    struct MatrixKey {
        const Transform* transform = nullptr;  // none until the first use
        uint64_t version = 0;
        float fieldOfView = 0, nearClipPlane = 0, farClipPlane = 0, orthographicSize = 0;
        bool orthographic = false;
        int pixelWidth = 0, pixelHeight = 0;
        bool operator==(const MatrixKey&) const = default;
    };
    struct Matrices {
        MatrixKey key;
        Mat4 view{1}, projection{1};
    };
    mutable Matrices matrices_;
    const Matrices& CurrentMatrices() const;
};

}  // namespace eng
