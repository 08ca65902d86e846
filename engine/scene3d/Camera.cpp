/*
 * Turns a camera's settings and transform into matrices, point conversions and rays, and runs its
 * immediate render and post effects. World points go through the cached view and projection to
 * viewport coordinates, then to pixels; the way back is computed directly from the field of view
 * or orthographic size, without inverting a matrix. Enabling a camera registers it with the render
 * system, which also answers the static queries. Post effects pass the picture between two scratch
 * textures, and the last one writes to the target texture or the screen.
 */
#include "engine/scene3d/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Backend.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/RenderLog.h"
#include "engine/scene3d/RenderSystem.h"

namespace eng {
namespace {
// With no engine running the screen counts as 720 by 1280, so the conversions still give usable
// numbers.
int ScreenW() {
    Engine* e = Engine::TryGet();
    return e ? e->backend().screenWidth() : 720;
}
int ScreenH() {
    Engine* e = Engine::TryGet();
    return e ? e->backend().screenHeight() : 1280;
}
}  // namespace

Camera::~Camera() {
    if (auto* rs = RenderSystem::TryGet()) rs->RemoveCamera(this);
}

// The viewport rectangle scales a target texture just as it scales the screen: 720 pixels with
// rect.z = 0.5 give 360. The floor of 1 keeps aspect() and the screen conversions from dividing by
// zero when the rectangle is empty.
int Camera::pixelWidth() const {
    int w = targetTexture ? targetTexture->width : ScreenW();
    return std::max(1, static_cast<int>(std::lround(w * rect.z)));
}

int Camera::pixelHeight() const {
    int h = targetTexture ? targetTexture->height : ScreenH();
    return std::max(1, static_cast<int>(std::lround(h * rect.w)));
}

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

// Rebuilds both matrices only when the transform, its world version, a lens setting or the pixel
// size differs from the stored key. The result refers to the member cache, so a later rebuild
// overwrites what the caller holds; the public getters return copies.
const Camera::Matrices& Camera::CurrentMatrices() const {
    const Transform* t = transform();
    const int w = pixelWidth(), h = pixelHeight();
    const MatrixKey key{
        t, t->worldVersion(), fieldOfView, nearClipPlane, farClipPlane, orthographicSize, orthographic, w, h};
    Matrices& m = matrices_;
    if (m.key == key) return m;
    m.key = key;
    // The translation applies first, then the inverse rotation. The transform's scale is left out,
    // so view z stays a distance in world units.
    m.view = glm::mat4_cast(glm::inverse(t->rotation())) * glm::translate(Mat4(1), -t->position());
    const float a = static_cast<float>(w) / static_cast<float>(h);
    m.projection = orthographic
                       ? glm::orthoLH_NO(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                         orthographicSize, nearClipPlane, farClipPlane)
                       : glm::perspectiveLH_NO(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
    return m;
}

Mat4 Camera::worldToCameraMatrix() const { return CurrentMatrices().view; }

Mat4 Camera::projectionMatrix() const { return CurrentMatrices().projection; }

// Negating z turns the left-handed view into OpenGL's: a point 5 units ahead goes from z = 5 to z
// = -5. It must be paired with glProjectionMatrix(), which expects that sign.
Mat4 Camera::glViewMatrix() const { return glm::scale(Mat4(1), Vec3(1, 1, -1)) * worldToCameraMatrix(); }

Mat4 Camera::glProjectionMatrix() const {
    float a = aspect();
    if (orthographic)
        return glm::orthoRH_NO(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                               orthographicSize, nearClipPlane, farClipPlane);
    return glm::perspectiveRH_NO(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Matrices& m = CurrentMatrices();
    Vec4 c = m.view * Vec4(world, 1);
    Vec4 clip = m.projection * c;
    // In perspective clip.w equals the view depth, so a point level with the camera would divide
    // by zero. Points behind keep their negative w and come out mirrored, which is why callers
    // need to check the returned z.
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, c.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& vp) const {
    float ox = rect.x * (targetTexture ? targetTexture->width : ScreenW());
    float oy = rect.y * (targetTexture ? targetTexture->height : ScreenH());
    return {ox + vp.x * pixelWidth(), oy + vp.y * pixelHeight(), vp.z};
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& px) const {
    float ox = rect.x * (targetTexture ? targetTexture->width : ScreenW());
    float oy = rect.y * (targetTexture ? targetTexture->height : ScreenH());
    return {(px.x - ox) / pixelWidth(), (px.y - oy) / pixelHeight(), px.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& vp) const {
    float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1, z = vp.z;
    Vec3 local;
    if (orthographic) {
        local = {nx * orthographicSize * aspect(), ny * orthographicSize, z};
    } else {
        // Half the view height at distance 1. With a field of view of 60 it is about 0.577, so the
        // top edge (vp.y = 1) at z = 10 lies 5.77 units above the axis. At z = 0 every viewport
        // point falls on the camera's position.
        float ty = std::tan(glm::radians(fieldOfView) * 0.5f);
        local = {nx * ty * aspect() * z, ny * ty * z, z};
    }
    Transform* t = transform();
    return t->position() + t->rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& px) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(px));
}

Ray Camera::ViewportPointToRay(const Vec3& vp) const {
    float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1;
    Transform* t = transform();
    Quat rot = t->rotation();
    if (orthographic) {
        // Orthographic rays are parallel: the viewport point moves the origin across the near
        // plane and leaves the direction alone.
        Vec3 local(nx * orthographicSize * aspect(), ny * orthographicSize, nearClipPlane);
        return Ray(t->position() + rot * local, rot * math::Forward());
    }
    float ty = std::tan(glm::radians(fieldOfView) * 0.5f);
    // With z = 1 in camera space, scaling by nearClipPlane puts the origin exactly on the near
    // plane, so the ray starts where drawing starts.
    Vec3 dir(nx * ty * aspect(), ny * ty, 1);
    return Ray(t->position() + rot * (dir * nearClipPlane), rot * dir);
}

Ray Camera::ScreenPointToRay(const Vec3& px) const { return ViewportPointToRay(ScreenToViewportPoint(px)); }

// A null or identical source changes nothing. The target texture is shared, not duplicated, and
// the cached matrices need no copying because the next use sees a different key.
void Camera::CopyFrom(const Camera* o) {
    if (!o || o == this) return;
    fieldOfView = o->fieldOfView;
    nearClipPlane = o->nearClipPlane;
    farClipPlane = o->farClipPlane;
    orthographic = o->orthographic;
    orthographicSize = o->orthographicSize;
    cullingMask = o->cullingMask;
    clearFlags = o->clearFlags;
    backgroundColor = o->backgroundColor;
    depth = o->depth;
    depthTextureMode = o->depthTextureMode;
    rect = o->rect;
    targetTexture = o->targetTexture;
    transform()->set_position(o->transform()->position());
    transform()->set_rotation(o->transform()->rotation());
}

void Camera::AddPostEffect(Component* owner, PostEffect fn) {
    Effect e;
    e.owner = owner;
    // Remembers that an owner was given, since a handle whose owner has died looks the same as one
    // that was never set.
    e.hasOwner = owner != nullptr;
    e.fn = std::move(fn);
    effects_.push_back(std::move(e));
}

void Camera::RemovePostEffects(Component* owner) {
    effects_.erase(std::remove_if(effects_.begin(), effects_.end(),
                                  [owner](const Effect& e) { return e.hasOwner && e.owner.get() == owner; }),
                   effects_.end());
}

// Effects with no function or a dead owner are dropped first, so a camera left with none returns
// before any scratch texture is allocated.
void Camera::RunPostEffects(bool immediate) {
    effects_.erase(std::remove_if(effects_.begin(), effects_.end(),
                                  [](const Effect& e) { return !e.fn || (e.hasOwner && !e.owner); }),
                   effects_.end());
    if (effects_.empty()) return;
    for (auto& s : scratch_) {
        // Both textures follow the camera's current pixel size and are replaced when it changes.
        if (!s || s->width != pixelWidth() || s->height != pixelHeight()) {
            s = std::make_shared<RenderTexture>(pixelWidth(), pixelHeight(), 24);
            s->name = name() + (s == scratch_[0] ? " image" : " image 2");
        }
    }
    RenderTexture* src = scratch_[0].get();
    // Iterates over a copy, because an effect may add or remove effects while it runs; such
    // changes count from the next run.
    auto effects = effects_;
    for (size_t i = 0; i < effects.size(); ++i) {
        bool last = i + 1 == effects.size();
        // Three effects run scratch 0 to 1, 1 to 0, then 0 to the target. Source and destination
        // are never the same scratch texture.
        RenderTexture* dst =
            last ? targetTexture.get() : (src == scratch_[0].get() ? scratch_[1].get() : scratch_[0].get());
        RenderLog::Record(RenderRecord::Kind::PostEffect, name(), src->name, dst ? dst->name : "",
                          immediate ? "immediate" : "");
        Component* owner = effects[i].owner.get();
        // Blits the effect asks for belong to this camera (an effect may render another
        // camera, whose own effects nest inside).
        RenderSystem& rs = RenderSystem::Get();
        // Saves the current values as it is constructed and puts them back on leaving the loop
        // body, even by an exception. The reference must stay the first member, since the other
        // initialisers read through it.
        struct Restore {
            RenderSystem& rs;
            const Camera* camera = rs.postEffectCamera;
            bool immediate = rs.postEffectImmediate;
            ~Restore() { rs.postEffectCamera = camera, rs.postEffectImmediate = immediate; }
        } restore{rs};
        rs.postEffectCamera = this;
        rs.postEffectImmediate = immediate;
        if (owner)
            World::Call(*owner, "post effect", [&] { effects[i].fn(src, dst); });
        else
            effects[i].fn(src, dst);
        if (dst) src = dst;
    }
}

// Queued draws are consumed last, after the renderer has received the draw items and the effects
// have run. Without an immediate renderer the call still records, runs the effects and empties the
// queue.
void Camera::Render() {
    auto& rs = RenderSystem::Get();
    RenderLog::Record(RenderRecord::Kind::CameraRender, name(), "", targetTexture ? targetTexture->name : "",
                      "immediate");
    if (rs.immediateRenderer) rs.immediateRenderer(*this, rs.CollectDrawItems(*this));
    RunPostEffects(true);
    rs.ConsumeQueued(*this);
}

Camera* Camera::main() {
    if (!Engine::TryGet()) return nullptr;
    return RenderSystem::Get().MainCamera();
}

std::vector<Camera*> Camera::allCameras() {
    if (!Engine::TryGet()) return {};
    return RenderSystem::Get().Cameras();
}

void Camera::OnEnable() { RenderSystem::Get().AddCamera(this); }

// The render system may already be gone during shutdown, hence TryGet here and in the destructor,
// while OnEnable requires it to exist.
void Camera::OnDisable() {
    if (auto* rs = RenderSystem::TryGet()) rs->RemoveCamera(this);
}

}  // namespace eng
