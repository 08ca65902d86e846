/*
 * Drives several per-frame visual helpers that work by writing material properties, camera
 * settings and transforms. The outline effect hooks itself to a camera, draws the outlined
 * objects' meshes into a mask texture through a second camera, then blends that mask over the
 * camera's image. The planar-shadow feeder collects a model's materials once at start and
 * afterwards rewrites only what changed, using each material's version to notice other writers.
 * The tilt parallax eases a target transform after the device's acceleration. The remaining
 * components drive a highlighter, a camera's depth mode and a collider that follows an animated
 * mesh.
 */
#include "battle/RenderHelpers.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/packages/Highlighter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/RenderSystem.h"
#include "engine/scene3d/Renderer.h"

// ------------------------------------------------------------------ full-screen effects

eng::Camera* PostEffectsBase::MainCamera() {
    // A camera assigned beforehand wins. The lookup on the own object runs only while the handle
    // is empty, and it runs again if the camera goes away.
    if (!mainCamera) mainCamera = gameObject()->GetComponent<eng::Camera>();
    return mainCamera.get();
}

std::shared_ptr<eng::Material> PostEffectsBase::CheckShaderAndCreateMaterial(
    const std::string& shader, std::shared_ptr<eng::Material>& material) {
    // OnRenderImage takes this null as its signal to pass the image through unchanged.
    if (shader.empty()) return nullptr;
    if (material && material->shaderName == shader) return material;
    material = std::make_shared<eng::Material>(shader);
    material->name = shader;
    material->dontSave = true;
    return material;
}

void PostEffectsBase::Start() {
    // Every device this game runs on draws into textures; the check is the camera itself.
    if (!MainCamera()) {
        eng::Log::Warning("This platform does not support image effects or render textures.");
        // DrawOutline3::Start reads this flag right after the base call and then registers nothing
        // with a camera.
        set_enabled(false);
    }
}

eng::Handle<DrawOutline3> DrawOutline3::instance_;

DrawOutline3* DrawOutline3::Instance() { return instance_.get(); }

void DrawOutline3::Awake() {
    // The last one to awake becomes the shared instance.
    instance_ = this;
    tempRT = std::make_shared<eng::RenderTexture>(1080, 600, 0);
    tempRT->name = "OutlineMask";
    tempRT->Create();
    SetupAddCamera();
}

void DrawOutline3::OnDestroy() {
    if (tempRT) tempRT->Release();
    // Only the current instance clears the shared handle, so destroying an older effect leaves a
    // newer one reachable.
    if (instance_.get() == this) instance_.reset();
    // The registered callback captures this object, so it has to leave the camera before the
    // object is gone. The stored handle is read directly, which avoids a fresh component lookup
    // during destruction.
    if (eng::Camera* cam = mainCamera.get()) cam->RemovePostEffects(this);
}

void DrawOutline3::Start() {
    // The base goes first because it may disable this component when there is no camera.
    PostEffectsBase::Start();
    if (!enabled()) return;
    if (eng::Camera* cam = MainCamera())
        cam->AddPostEffect(
            this, [this](eng::RenderTexture* src, eng::RenderTexture* dst) { OnRenderImage(src, dst); });
}

// Makes the second camera a copy of the main one that sees only the PostEffect layer on black. The
// copy comes first, since it would otherwise overwrite the three settings after it. It does
// nothing until both cameras exist, and OnRenderImage repeats it for each image so the mask keeps
// to the main camera's current view.
void DrawOutline3::SetupAddCamera() {
    eng::Camera* extra = additionalCamera.get();
    eng::Camera* own = MainCamera();
    if (!extra || !own) return;
    extra->CopyFrom(own);
    extra->clearFlags = eng::CameraClearFlags::SolidColor;
    extra->backgroundColor = eng::Color::Black();
    extra->cullingMask = eng::LayerMask::GetMask({"PostEffect"});
}

void DrawOutline3::OnRenderImage(eng::RenderTexture* source, eng::RenderTexture* destination) {
    std::shared_ptr<eng::Material> composite = TargetMaterial();
    std::shared_ptr<eng::Material> mask = CheckShaderAndCreateMaterial(drawOccupied, occupiedMaterial);
    // An incomplete setup still has to fill the destination, hence the plain copy. A target array
    // that exists but is empty is not such a case: it goes on to the composite with no meshes
    // queued.
    if (!composite || !mask || !additionalCamera || !targets) {
        eng::Graphics::Blit(source, destination);
        return;
    }
    SetupAddCamera();
    eng::Camera* extra = additionalCamera.get();
    // Assigned after the setup, so nothing copied from the main camera can redirect the mask away
    // from the scratch texture.
    extra->targetTexture = tempRT;
    eng::Camera* own = MainCamera();
    const int postLayer = eng::LayerMask::NameToLayer("PostEffect");
    for (auto& target : *targets) {
        eng::GameObject* go = target.get();
        if (!go) continue;
        meshFilters.clear();
        for (eng::MeshFilter* f : go->GetComponentsInChildren<eng::MeshFilter>()) meshFilters.emplace_back(f);
        for (auto& h : meshFilters) {
            eng::MeshFilter* f = h.get();
            if (!f || !f->sharedMesh || !own) continue;
            // Parts the main camera does not draw get no outline. A part on layer 8, for example,
            // needs bit 256 in the culling mask.
            if (!(own->cullingMask & (1u << f->gameObject()->layer()))) continue;
            // A mesh that reports no submeshes is still drawn once, as submesh 0.
            for (int sub = 0; sub < std::max(1, f->sharedMesh->subMeshCount); ++sub)
                eng::Graphics::DrawMesh(f->sharedMesh, f->transform()->localToWorldMatrix(), mask, postLayer,
                                        extra, sub);
        }
    }
    // The draws queued above must be rendered into the scratch texture before the composite reads
    // it.
    extra->Render();
    // The empty deleter makes this a borrowed pointer: the caller owns the source image, and the
    // material must not free it.
    if (source)
        composite->SetTexture("_SceneTex", std::shared_ptr<eng::Texture>(source, [](eng::Texture*) {}));
    composite->SetColor("_Color", outlineColor);
    composite->SetInt("_Width", outlineWidth);
    composite->SetInt("_Iterations", iterations);
    eng::Graphics::Blit(tempRT.get(), destination, composite.get());
}

// ------------------------------------------------------------------ planar shadows

void UpdateShader::Start() {
    // A renderer without a material enters renderlist only, so the two lists may differ in length
    // and must not be indexed together.
    auto take = [this](eng::Renderer* r) {
        if (!r) return;
        renderlist.emplace_back(r);
        if (auto m = r->material()) mMatList.push_back(m);
    };
    if (Rigid()) {
        for (auto* r : gameObject()->GetComponentsInChildren<eng::MeshRenderer>(true)) take(r);
    } else {
        for (auto* r : gameObject()->GetComponentsInChildren<eng::SkinnedMeshRenderer>(true)) take(r);
        // Our stand-in for a skinned model is a body of rigid parts: those cast its shadow.
        if (renderlist.empty())
            for (auto* r : gameObject()->GetComponentsInChildren<eng::MeshRenderer>(true)) take(r);
    }
    // Without an object of this name mLight keeps what it had, and Update does nothing while it is
    // empty.
    if (eng::GameObject* light = eng::GameObject::FindByName("Directional light"))
        mLight = light->GetComponent<eng::Light>();
}

void UpdateShader::Update() {
    // No light, nothing to project from; a rigid model also needs its own renderer's height.
    if (!mLight) return;
    // Every part's material is read below, each somewhere of its own in memory: asking for
    // them all now lets their loads overlap instead of waiting for one after another.
    for (const auto& m : mMatList) __builtin_prefetch(m.get());
    float planeY = 0;
    eng::Vec3 p = transform()->position();
    // A rigid model's ground is the bottom of its bounds, taking its position as their middle: at
    // height 2 with bounds 3 tall the plane lies at 0.5. A skinned model's plane sits 0.1 above
    // its own position.
    if (Rigid()) {
        auto* own = gameObject()->GetComponent<eng::MeshRenderer>();
        if (!own) return;
        planeY = p.y - own->bounds().size().y * 0.5f;
    } else {
        planeY = p.y + 0.1f;
    }
    const eng::Vec3 dir = mLight->transform()->forward();
    // A dead body gets a zero projection direction, which is how the flag set by HideShadow
    // reaches the shader.
    const Shadow now{{p.x, p.y, p.z, 0}, isDie ? eng::Vec4(0) : eng::Vec4(dir, 0), {0, 1, 0, planeY}};
    static const eng::PropertyId worldPos = eng::Material::PropertyToID(shadow_props::kWorldPos);
    static const eng::PropertyId projDir = eng::Material::PropertyToID(shadow_props::kProjDir);
    static const eng::PropertyId plane = eng::Material::PropertyToID(shadow_props::kPlane);
    static const eng::PropertyId fade = eng::Material::PropertyToID(shadow_props::kFade);
    // A material nobody else wrote since our last frame still holds what we wrote then:
    // only the values that moved need writing (a walking body's position and ground
    // plane, not the light's direction or the fade). Any other material gets them all.
    const Shadow before = fed_;
    fed_ = now;
    // Entries run parallel to mMatList. Existing ones survive the resize, so after the first frame
    // this changes nothing while the list keeps its length.
    fedVersions_.resize(mMatList.size(), 0);
    // What moved is the same for every part, so it is worked out once for the body.
    using Write = eng::Material::VectorWrite;
    // The order matters: the checks below pick entries 0 to 2 by index. The fade is constant, so
    // it has no check, and three slots are enough for what moved.
    const Write all[] = {
        {worldPos, now.worldPos}, {projDir, now.projDir}, {plane, now.plane}, {fade, {0, 1.5f, 0.7f, 0}}};
    Write moved[3];
    size_t nMoved = 0;
    if (now.worldPos != before.worldPos) moved[nMoved++] = all[0];
    if (now.projDir != before.projDir) moved[nMoved++] = all[1];
    if (now.plane != before.plane) moved[nMoved++] = all[2];
    for (size_t i = 0; i < mMatList.size(); ++i) {
        eng::Material* m = mMatList[i].get();
        if (!m) continue;
        // If version 7 was recorded and the material still says 7, it gets only the moved values,
        // or nothing for a body at rest. Any other number means someone else wrote, so all four
        // values go in again.
        if (m->version() != fedVersions_[i])
            m->SetVectors(all);
        else if (nMoved)
            m->SetVectors({moved, nMoved});
        // Read after our own write, so that write is not taken for a foreign one next frame.
        fedVersions_[i] = m->version();
    }
}

namespace render_helpers {
void CastShadow(eng::GameObject& model) {
    // Safe to repeat on the same model, as a second call adds no second feeder.
    if (!model.GetComponent<UpdateShader>()) model.AddComponent<UpdateShader>();
}
void HideShadow(eng::GameObject& model) {
    // Only the flag changes here; the materials follow at the feeder's next Update.
    if (auto* s = model.GetComponent<UpdateShader>()) s->isDie = true;
}
}  // namespace render_helpers

// ------------------------------------------------------------------ tilt parallax

void GravityAnimation::LateUpdate() {
    eng::Transform* t = tager.get();
    if (!t) return;
    using A = MotionAxial;
    const eng::Vec3 a = eng::Input::acceleration();
    m_MobileOrientation = a;
    const eng::Vec3 R = ReversePosition;
    // Closes a fifth of the remaining gap per call: from 0 towards 10 it gives 2, then 3.6.
    auto lerp = [](float v, float target) { return v + (target - v) * 0.2f; };
    // With a.x at 0.5, the default 35 and no reversal the target is -17.5, so the first step from
    // 0 reaches -3.5.
    auto turn = [&] { m_tagerTransform.y = lerp(m_tagerTransform.y, -(a.x * setUp.maxturnSpeed * R.y)); };
    auto tilt = [&] { m_tagerTransform.x = lerp(m_tagerTransform.x, a.y * setUp.maxTilt * R.x); };
    // The sign depends on the mode: a.z at 0.5 aims for 17.5 when all axes are on, and for -17.5
    // otherwise.
    auto roll = [&](bool both) {
        float target = both ? a.z * setUp.maxTilt * R.z : -(R.z * a.z * setUp.maxTilt);
        m_tagerTransform.z = lerp(m_tagerTransform.z, target);
    };
    // Two-axis pairs count in either order, while a single axis must stand first with None second.
    // A pair that matches no branch leaves the angles as they were, and the easing below still
    // runs towards them.
    const A p1 = motionAxial1, p2 = motionAxial2;
    if (p1 == A::None && p2 == A::None) return;
    auto is = [&](A x, A y) { return p1 == x && p2 == y; };
    if (is(A::All, A::All)) {
        turn(), tilt(), roll(true);
    } else if (is(A::x, A::None)) {
        tilt();
    } else if (is(A::x, A::y) || is(A::y, A::x)) {
        turn(), tilt();
    } else if (is(A::x, A::z) || is(A::z, A::x)) {
        tilt(), roll(false);
    } else if (is(A::y, A::None)) {
        turn();
    } else if (is(A::y, A::z) || is(A::z, A::y)) {
        turn(), roll(false);
    } else if (is(A::z, A::None)) {
        roll(false);
    }
    // Turns angles into a shift: yaw moves sideways, tilt moves vertically with its sign flipped.
    // Yaw -3.5 and tilt 2 give (-3.5, -2), which the default posRate stretches to (-5.25, -3).
    m_tagerPos = {m_tagerTransform.y, -m_tagerTransform.x, m_tagerTransform.z};
    const float f = eng::Time::deltaTime() * setUp.sensitivity;
    if (motionMode == MotionMode::Postion || motionMode == MotionMode::All)
        t->set_localPosition(eng::math::Lerp(t->localPosition(), m_tagerPos * setUp.posRate, f));
    if (motionMode == MotionMode::Rotation || motionMode == MotionMode::All)
        t->set_localRotation(eng::math::Slerp(t->localRotation(), eng::math::FromEuler(m_tagerTransform), f));
}

// ------------------------------------------------------------------ highlight, depth, collider

void HighLightControl::Start() { m_ho = gameObject()->GetComponent<eng::Highlighter>(); }

void HighLightControl::Update() {
    if (m_ho) m_ho->FlashingOn({0, 1, 0, 1}, {0, 1, 0, 1}, 1);
}

void HighLightControl::OnMouseEnter() {
    if (m_ho) m_ho->FlashingOn({0, 1, 0, 1}, {0, 0, 1, 1}, 1);
}

void HighLightControl::OnMouseExit() {
    if (m_ho) m_ho->FlashingOff();
}

void HighLightControl::HifhLightFunction() {
    if (!m_ho) return;
    m_ho->FlashingOn({0, 1, 0, 1}, {0, 1, 0, 1}, 1);
    m_ho->FlashingOff();
    m_ho->ConstantOn({1, 0.92156863f, 0.015686275f, 1});
    m_ho->ConstantOff();
}

void TestFanghuzhao::OnEnable() {
    if (!myCamera) myCamera = gameObject()->GetComponent<eng::Camera>();
    // Adds the depth bit and keeps whatever other modes are already set on the camera.
    if (myCamera) myCamera->depthTextureMode |= eng::DepthTextureDepth;
}

void MeshUpdate::Update() {
    if (!meshRenderer || !m_collider) return;
    if (!baked_) baked_ = std::make_shared<eng::Mesh>();
    // Baking comes before the hand-over so the collider receives this frame's pose. One mesh
    // object is reused for all frames.
    meshRenderer->BakeMesh(*baked_);
    m_collider->set_sharedMesh(baked_);
}
