/*
 * Gathers what each camera should draw, logs it, and builds and poses models made of primitive
 * parts. Cameras and renderers are listed in RenderSystem through handles, and CollectDrawItems
 * turns the listed renderers, live particles and queued meshes into one list for a given camera.
 * RenderPass ages the trails and writes the records; EndFrame then empties the queue, so a mesh
 * has to be queued again for every frame it should appear in. BuildCompositeModel stores each
 * moving part's rest pose in a ModelPose, which ApplyPoses later bends to follow the motion of the
 * nearest Animator.
 */
#include "engine/scene3d/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <typeinfo>

#include "engine/anim/Animator.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/ParticleSystem.h"
#include "engine/scene3d/RenderLog.h"
#include "engine/scene3d/Renderer.h"

namespace eng {
namespace {
// Set by the constructor, so TryGet can answer null where Get would go through the engine's
// services.
RenderSystem* g_render = nullptr;

template <class T>
void AddUnique(std::vector<Handle<T>>& list, T* p) {
    for (auto& h : list)
        if (h.get() == p) return;
    list.emplace_back(p);
}

template <class T>
void RemoveFrom(std::vector<Handle<T>>& list, T* p) {
    // Empty handles go too, so objects that vanished without being removed do not pile up.
    list.erase(
        std::remove_if(list.begin(), list.end(), [p](const Handle<T>& h) { return !h || h.get() == p; }),
        list.end());
}

bool Sees(const Camera& cam, int layer) {
    // The range check comes first because shifting a 32-bit mask by a negative count or by 32 and
    // more is undefined. A mask of 5 (binary 101) sees layers 0 and 2.
    return layer >= 0 && layer < 32 && ((cam.cullingMask >> layer) & 1u);
}

// The tint an object's own components give now: the first of its enabled tints that is on.
bool OwnTint(const GameObject& go, Color& out) {
    for (auto& c : go.components())
        if (auto* t = dynamic_cast<const RenderTint*>(c.get()))
            if (c->enabled() && t->CurrentTint(out)) return true;
    return false;
}

// The objects tinting now with their colours, sorted by object: a renderer takes the tint
// of the nearest of them at or above it. Only objects with a tint are asked.
std::vector<std::pair<const GameObject*, Color>> TintingNow() {
    std::vector<const GameObject*> holders;
    for (const RenderTint* t : RenderTint::All())
        if (auto* c = dynamic_cast<const Component*>(t))
            if (c->gameObject() && c->enabled()) holders.push_back(c->gameObject());
    // Sorting puts an object with several tints next to itself, so unique leaves it once. The same
    // address order carries over into the result, and FindTint's binary search depends on it.
    std::sort(holders.begin(), holders.end());
    holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
    std::vector<std::pair<const GameObject*, Color>> out;
    for (const GameObject* go : holders)
        if (Color c; OwnTint(*go, c)) out.emplace_back(go, c);
    return out;
}

bool FindTint(const std::vector<std::pair<const GameObject*, Color>>& tinting, const GameObject* go,
              Color& out) {
    if (tinting.empty()) return false;
    // Walks from the object towards the root and stops at the first match, so a child's own tint
    // beats its parent's. An object whose tints are all off is not in the list, and the walk
    // passes on to its parent.
    for (const GameObject* g = go; g; g = g->parent()) {
        auto it =
            std::lower_bound(tinting.begin(), tinting.end(), g,
                             [](const auto& entry, const GameObject* key) { return entry.first < key; });
        if (it != tinting.end() && it->first == g) {
            out = it->second;
            return true;
        }
    }
    return false;
}
}  // namespace

RenderTint::RenderTint() { InstanceList<RenderTint>::Add(this); }
// A copy is a new object with its own address and must be listed itself; a defaulted copy
// constructor would leave it out of All().
RenderTint::RenderTint(const RenderTint&) { InstanceList<RenderTint>::Add(this); }
RenderTint::~RenderTint() { InstanceList<RenderTint>::Remove(this); }
const std::vector<RenderTint*>& RenderTint::All() { return InstanceList<RenderTint>::All(); }

RenderSystem::RenderSystem() { g_render = this; }
RenderSystem::~RenderSystem() {
    // A system constructed later may have taken the pointer over, and destroying the older one
    // must not clear it.
    if (g_render == this) g_render = nullptr;
}
RenderSystem& RenderSystem::Get() { return Engine::Get().Service<RenderSystem>(); }
RenderSystem* RenderSystem::TryGet() { return g_render; }

void RenderSystem::AddCamera(Camera* c) { AddUnique(cameras_, c); }
void RenderSystem::RemoveCamera(Camera* c) { RemoveFrom(cameras_, c); }
void RenderSystem::AddRenderer(Renderer* r) {
    for (auto& l : renderers_)
        if (l.renderer.get() == r) return;
    auto* trail = dynamic_cast<TrailRenderer*>(r);
    // The kind is settled once, at registration, so collecting draw items needs no casts per
    // renderer.
    DrawItem::Kind kind = dynamic_cast<LineRenderer*>(r) ? DrawItem::Kind::Line
                          : trail                        ? DrawItem::Kind::Trail
                                                         : DrawItem::Kind::Mesh;
    // The exact type is compared, not a cast: a class derived from MeshRenderer does not count as
    // a plain mesh, and CollectDrawItems asks its drawnMesh() instead of reading a MeshFilter.
    renderers_.push_back({Handle<Renderer>(r), kind, typeid(*r) == typeid(MeshRenderer), {}});
    if (trail) AddUnique(trails_, trail);
}
void RenderSystem::RemoveRenderer(Renderer* r) {
    renderers_.erase(std::remove_if(renderers_.begin(), renderers_.end(),
                                    [r](const Listed& l) { return !l.renderer || l.renderer.get() == r; }),
                     renderers_.end());
    // By address: a renderer going away is no longer a trail by its type.
    trails_.erase(std::remove_if(trails_.begin(), trails_.end(),
                                 [r](const Handle<TrailRenderer>& h) {
                                     TrailRenderer* t = h.get();
                                     return !t || static_cast<Renderer*>(t) == r;
                                 }),
                  trails_.end());
}

std::vector<Camera*> RenderSystem::Cameras() const {
    std::vector<Camera*> out;
    for (auto& h : cameras_)
        if (Camera* c = h.get())
            if (c->isActiveAndEnabled()) out.push_back(c);
    // Lower depth comes first, and cameras of equal depth keep the order in which they were added.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* RenderSystem::MainCamera() const {
    // Of equal depths the earlier one, as the stable sort of Cameras() keeps it.
    Camera* best = nullptr;
    for (auto& h : cameras_) {
        Camera* c = h.get();
        // Gives the first camera tagged MainCamera that Cameras() would list, without building and
        // sorting that list; null if there is none.
        if (!c || !c->isActiveAndEnabled() || !c->gameObject()->CompareTag("MainCamera")) continue;
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

std::vector<DrawItem> RenderSystem::CollectDrawItems(const Camera& cam) const {
    std::vector<DrawItem> out;
    out.reserve(renderers_.size());
    // Worked out once per call, so each renderer only has to walk up its parents.
    const auto tinting = TintingNow();
    for (auto& l : renderers_) {
        Renderer* r = l.renderer.get();
        if (!r || !r->isActiveAndEnabled()) continue;
        GameObject* go = r->gameObject();
        if (!Sees(cam, go->layer())) continue;
        DrawItem item;
        item.kind = l.kind;
        if (l.plainMesh) {
            MeshFilter* filter = l.filter.get();
            // The filter found is remembered in the listing and looked up again only when the
            // handle comes back empty. A renderer without a filter or mesh is left out of the list
            // altogether.
            if (!filter) l.filter = filter = r->GetComponent<MeshFilter>();
            if (!filter || !filter->sharedMesh) continue;
            item.mesh = filter->sharedMesh;
        } else if (l.kind == DrawItem::Kind::Mesh) {
            // Lines and trails pass both branches and are listed without a mesh; their kind tells
            // them apart.
            item.mesh = r->drawnMesh();
            if (!item.mesh) continue;
        }
        item.renderer = r;
        item.layer = go->layer();
        item.world = r->transform()->localToWorldMatrix();
        item.materials = r->sharedMaterials;
        item.tinted = FindTint(tinting, go, item.tint);
        out.push_back(std::move(item));
    }
    if (Engine* e = Engine::TryGet()) {
        for (auto& h : e->Service<ParticleSystems>().all()) {
            ParticleSystem* p = h.get();
            if (!p || !p->isActiveAndEnabled() || p->particles().empty()) continue;
            if (!Sees(cam, p->gameObject()->layer())) continue;
            // Particle positions are already in world space, so the item's world matrix is not
            // filled in.
            DrawItem item;
            item.kind = DrawItem::Kind::Particles;
            item.particles = p;
            item.layer = p->gameObject()->layer();
            if (p->material) item.materials.push_back(p->material);
            out.push_back(std::move(item));
        }
    }
    for (auto& q : queued) {
        // A mesh queued for one camera is shown there whatever its layer; the culling mask is only
        // asked when the mesh was queued for any camera.
        if (!q.anyCamera && q.camera.get() != &cam) continue;
        if (!q.anyCamera && !q.camera) continue;
        if (q.anyCamera && !Sees(cam, q.item.layer)) continue;
        // Copied rather than moved, because other cameras may still collect the same entry.
        out.push_back(q.item);
    }
    return out;
}

void RenderSystem::ConsumeQueued(const Camera& cam) {
    // Drops the entries meant for this camera alone, and those whose camera is gone. Entries for
    // any camera stay for the other cameras until EndFrame.
    queued.erase(std::remove_if(
                     queued.begin(), queued.end(),
                     [&](const Queued& q) { return !q.anyCamera && (!q.camera || q.camera.get() == &cam); }),
                 queued.end());
}

void RenderSystem::RenderPass() {
    Engine& e = Engine::Get();
    float dt = static_cast<float>(e.scaledDelta);
    for (auto& h : trails_) {
        TrailRenderer* trail = h.get();
        if (!trail || !trail->isActiveAndEnabled()) continue;
        // The order matters: ageing and dropping come first, so when the last old point expires
        // the trail gets its current position back in the same pass.
        for (auto& p : trail->points) p.age += dt;
        trail->points.erase(
            std::remove_if(trail->points.begin(), trail->points.end(),
                           [&](const TrailRenderer::Point& p) { return p.age > trail->time; }),
            trail->points.end());
        Vec3 pos = trail->transform()->position();
        // A trail at rest adds no points, yet each active trail ends this step with at least one.
        if (trail->points.empty() || !math::Approximately(trail->points.back().position, pos))
            trail->points.push_back({pos, 0});
    }
    for (Camera* c : Cameras()) {
        RenderLog::Record(RenderRecord::Kind::CameraRender, c->name(), "",
                          c->targetTexture ? c->targetTexture->name : "", "");
        // Only records the queue and leaves it in place. The conditions match those of
        // CollectDrawItems, so the log names the same queued meshes for a camera.
        for (auto& q : queued)
            if ((q.anyCamera && Sees(*c, q.item.layer)) || q.camera.get() == c)
                RenderLog::Record(
                    RenderRecord::Kind::MeshDraw, c->name(), q.item.mesh ? q.item.mesh->name : "",
                    c->targetTexture ? c->targetTexture->name : "",
                    q.item.materials.empty() || !q.item.materials[0] ? "" : q.item.materials[0]->name);
        c->RunPostEffects(false);
    }
}

void RenderSystem::EndFrame() {
    queued.clear();
    double now = Engine::Get().scaledTime;
    // Measured in scaled time. A line drawn for 0 seconds has until equal to the current time and
    // goes at the end of that frame; one drawn at time 10 for 2 seconds stays until the clock
    // reaches 12, however long the game is paused.
    debugLines.erase(std::remove_if(debugLines.begin(), debugLines.end(),
                                    [now](const DebugLine& l) { return l.until <= now; }),
                     debugLines.end());
}

void DebugDraw::Line(const Vec3& from, const Vec3& to, const Color& color, float seconds) {
    Engine* e = Engine::TryGet();
    if (!e) return;
    auto& lines = RenderSystem::Get().debugLines;
    // Caps the list at 4096 lines by giving up the oldest one.
    if (lines.size() >= 4096) lines.erase(lines.begin());
    lines.push_back({from, to, color, e->scaledTime + std::max(0.0f, seconds)});
}

void DebugDraw::Ray(const Vec3& origin, const Vec3& direction, const Color& color, float seconds) {
    Line(origin, origin + direction, color, seconds);
}

void Graphics::DrawMesh(std::shared_ptr<Mesh> mesh, const Mat4& world, std::shared_ptr<Material> material,
                        int layer, Camera* camera, int subMesh) {
    if (!mesh) return;
    RenderSystem::Queued q;
    q.item.kind = DrawItem::Kind::Mesh;
    q.item.mesh = std::move(mesh);
    q.item.world = world;
    q.item.subMesh = subMesh;
    q.item.layer = layer;
    // Pushed even when null, so the list has one entry that may be empty; readers must check
    // materials[0] itself, as RenderPass does.
    q.item.materials.push_back(std::move(material));
    q.camera = camera;
    // No camera given means every camera that sees the layer. This is kept as a flag because an
    // empty handle alone could also mean that the chosen camera has been destroyed.
    q.anyCamera = camera == nullptr;
    RenderSystem::Get().queued.push_back(std::move(q));
}

void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material, int pass) {
    // Recorded before the renderer is looked for, so a headless run logs the blit as well. The
    // detail for pass 2 of a material named Glow is "Glow#2"; a negative pass leaves just "Glow".
    RenderLog::Record(RenderRecord::Kind::Blit, "", source ? source->name : "",
                      destination ? destination->name : "",
                      material ? material->name + (pass >= 0 ? "#" + std::to_string(pass) : "") : "");
    RenderSystem* rs = RenderSystem::TryGet();
    if (!rs || !rs->blitRenderer) return;
    rs->blitRenderer({source, destination, material, pass, rs->postEffectCamera, rs->postEffectImmediate});
}

// ---- composite models -------------------------------------------------------------

namespace {
enum class Motion { None, Walk, Run, Attack, Die, Fly, Hit, Idle };
// The values are indexes into the name table in RoleOf, so both must be changed together and in
// the same order.
enum Role { kNoRole, kBody, kHead, kArmL, kArmR, kLegL, kLegR, kWingL, kWingR, kTail };

Motion MotionOf(const std::string& m) {
    static const std::pair<const char*, Motion> kNames[] = {
        {"walk", Motion::Walk}, {"run", Motion::Run}, {"attack", Motion::Attack}, {"die", Motion::Die},
        {"fly", Motion::Fly},   {"hit", Motion::Hit}, {"idle", Motion::Idle}};
    for (auto& [name, motion] : kNames)
        if (m == name) return motion;
    // Names must match exactly, lower case included. An unknown one gives None, which makes Apply
    // return the parts to their rest pose.
    return Motion::None;
}

int RoleOf(const std::string& r) {
    static const char* kNames[] = {"",     "body", "head",  "armL",  "armR",
                                   "legL", "legR", "wingL", "wingR", "tail"};
    // Starts at 1, so an empty or unknown role ends up as kNoRole, which is 0 and not the negative
    // value that marks a role not yet looked up.
    for (int i = 1; i < static_cast<int>(std::size(kNames)); ++i)
        if (r == kNames[i]) return i;
    return kNoRole;
}

// The composite models of the running engine, in the order they woke.
struct ModelPoses : EngineService {
    std::vector<Handle<ModelPose>> all;
};
}  // namespace

void ModelPose::Awake() { Engine::Get().Service<ModelPoses>().all.emplace_back(this); }

void ModelPose::Apply(const std::string& motionName, float phase) {
    constexpr float kTau = 6.2831853f;
    // One full swing per clip: 0 at phase 0, 1 at 0.25, 0 at 0.5 and -1 at 0.75. The arc below
    // peaks once, at phase 0.5.
    float s = std::sin(phase * kTau);
    float arc = std::sin(phase * kTau * 0.5f);  // 0 -> 1 -> 0 over the clip
    const Motion motion = MotionOf(motionName);
    for (auto& p : parts) {
        GameObject* go = p.object.get();
        if (!go) continue;
        // The text is compared once per part and the number kept, so changing role afterwards has
        // no effect unless roleId is made negative again.
        if (p.roleId < 0) p.roleId = RoleOf(p.role);
        const int r = p.roleId;
        Vec3 euler(0);
        Vec3 offset(0);
        switch (motion) {
            case Motion::Walk:
            case Motion::Run: {
                float amp = motion == Motion::Run ? 45.0f : 25.0f;
                // Each leg swings with the opposite arm. Walking at phase 0.25 puts the left leg
                // and right arm at 25 degrees, the right leg and left arm at -25.
                if (r == kLegL || r == kArmR) euler.x = amp * s;
                if (r == kLegR || r == kArmL) euler.x = -amp * s;
                // The absolute value lifts the body twice per cycle, once for each step.
                if (r == kBody) offset.y = 0.03f * std::abs(s);
                break;
            }
            case Motion::Attack:
                if (r == kArmL || r == kArmR) euler.x = -100.0f * arc;
                if (r == kBody) euler.x = 15.0f * arc;
                if (r == kHead) euler.x = 10.0f * arc;
                break;
            case Motion::Die:
                // Falls faster than the clip and then lies still: 63.75 degrees at phase 0.5, the
                // full 85 from two thirds on.
                if (r == kBody) euler.x = 85.0f * std::min(1.0f, phase * 1.5f);
                break;
            case Motion::Fly:
                if (r == kWingL) euler.z = 40.0f * s;
                if (r == kWingR) euler.z = -40.0f * s;
                if (r == kBody) offset.y = 0.1f * s;
                break;
            case Motion::Hit:
                if (r == kBody) euler.x = -20.0f * arc;
                break;
            case Motion::Idle:
                if (r == kHead) euler.y = 8.0f * s;
                if (r == kBody) offset.y = 0.01f * s;
                break;
            case Motion::None:
                break;
        }
        Transform* t = go->transform();
        // Set from the rest pose each time, never from the current one, so turns do not add up and
        // parts this motion leaves alone go back to rest. The turn is multiplied on the right,
        // which makes it act in the part's own rested axes.
        t->set_localRotation(euler == Vec3(0) ? p.restRotation : p.restRotation * math::FromEuler(euler));
        t->set_localPosition(p.restPosition + offset);
    }
}

Animator* ModelPose::driver() {
    // The one found last time holds while no object between here and its own has one
    // (components only ever join the end of an object's list).
    if (Animator* a = driver_.get())
        for (GameObject* g = gameObject(); g; g = g->parent()) {
            // Tested before looking for other animators, since this object has one by definition.
            // Meeting a different one lower down means the remembered animator is no longer the
            // nearest.
            if (g == a->gameObject()) return a;
            if (g->GetComponent<Animator>()) break;
        }
    // Reached when nothing is remembered, when a nearer animator turned up, or when the model no
    // longer sits below the old one.
    Animator* a = gameObject()->GetComponentInParent<Animator>();
    driver_ = a;
    return a;
}

void ApplyPoses() {
    Engine* e = Engine::TryGet();
    if (!e) return;
    auto& list = e->Service<ModelPoses>().all;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Handle<ModelPose>& h) { return !h; }),
               list.end());
    for (size_t i = 0; i < list.size(); ++i) {
        ModelPose* pose = list[i].get();
        if (!pose || !pose->gameObject()->activeInHierarchy()) continue;
        Animator* a = pose->driver();
        // Without an active animator nothing is applied, and the parts hold whatever pose they had
        // last.
        if (!a || !a->isActiveAndEnabled()) continue;
        pose->Apply(a->currentMotion(), a->motionPhase());
    }
}

GameObject* BuildCompositeModel(const std::string& name, const std::vector<ModelPart>& parts,
                                GameObject* parent, const std::string& shader) {
    GameObject* root = GameObject::Create(name, parent);
    auto* pose = root->AddComponent<ModelPose>();
    std::vector<std::pair<std::string, GameObject*>> made;
    for (auto& part : parts) {
        GameObject* under = root;
        // A parent must stand earlier in the list than its children; a name not made yet, or an
        // unknown one, puts the part directly under the root. If several parts share a name, the
        // latest one made is taken.
        for (auto& [n, g] : made)
            if (n == part.parent) under = g;
        GameObject* go = GameObject::Create(part.name, under);
        Transform* t = go->transform();
        t->set_localPosition(part.position);
        t->set_localEulerAngles(part.euler);
        t->set_localScale(part.scale);
        go->AddComponent<MeshFilter>()->sharedMesh = primitives::Get(part.shape);
        auto* r = go->AddComponent<MeshRenderer>();
        // Each part gets a material of its own, so recolouring one leaves the others alone.
        auto mat = std::make_shared<Material>(shader);
        mat->name = name + "/" + part.name;
        mat->set_color(part.color);
        r->set_sharedMaterial(mat);
        made.push_back({part.name, go});
        // The rest pose is read back after the transform has been set. Parts without a role are
        // not stored, so no motion moves them on their own; they only follow their parent.
        if (!part.role.empty())
            pose->parts.push_back({go, part.role, t->localPosition(), t->localRotation()});
    }
    return root;
}

void InstallRendering(Engine& engine) {
    // The hook holds the engine by reference, so the engine must outlive it. Particles advance by
    // the scaled delta and therefore stand still when it is 0.
    engine.AddHook(Phase::Animators, [&engine] {
        engine.Service<ParticleSystems>().Tick(static_cast<float>(engine.scaledDelta));
    });
    engine.AddHook(Phase::Render, [] { RenderSystem::Get().RenderPass(); });
    engine.AddHook(Phase::EndOfFrame, [] { RenderSystem::Get().EndFrame(); });
}

}  // namespace eng
