#include "engine/backends/sdl/SceneDrawer.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/backends/sdl/Renderer.h"
#include "engine/backends/sdl/ShaderEffects.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/ParticleSystem.h"
#include "engine/scene3d/RenderSystem.h"
#include "engine/scene3d/Renderer.h"

namespace eng::sdl {

namespace {

// Meshes carry no change counter, so their contents are fingerprinted once a frame.
uint64_t Fingerprint(const Mesh& m) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    mix(m.vertices.data(), m.vertices.size() * sizeof(Vec3));
    mix(m.normals.data(), m.normals.size() * sizeof(Vec3));
    mix(m.uv.data(), m.uv.size() * sizeof(Vec2));
    mix(m.triangles.data(), m.triangles.size() * sizeof(int));
    return h;
}

TextureView ViewOf(const std::shared_ptr<Texture>& t) {
    TextureView v;
    if (!t || t->width <= 0 || t->height <= 0 ||
        t->pixels.size() < static_cast<size_t>(t->width) * t->height * 4)
        return v;
    v.owner = t;
    v.width = t->width;
    v.height = t->height;
    v.rgba = t->pixels.data();
    v.bottomUp = true;
    return v;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Grows `area` (x0, y0, x1, y1 of the viewport, 0..1) by what a box drawn through `clip`
// covers; a box reaching behind the camera may cover anything.
void Cover(Vec4& area, const Mat4& clip, const Bounds& box) {
    for (int k = 0; k < 8; ++k) {
        const Vec3 lo = box.min(), hi = box.max();
        const Vec4 p = clip * Vec4(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z, 1);
        if (p.w <= 1e-6f) {
            area = {0, 0, 1, 1};
            return;
        }
        const float x = std::clamp((p.x / p.w + 1) * 0.5f, 0.0f, 1.0f);
        const float y = std::clamp((p.y / p.w + 1) * 0.5f, 0.0f, 1.0f);
        area = {std::min(area.x, x), std::min(area.y, y), std::max(area.z, x), std::max(area.w, y)};
    }
}

// The planar shadow a mesh's material asks for, drawn after the camera's meshes from the
// buffers the mesh was drawn with.
void AddShadow(Renderer& r, const MeshDraw& drawn, const Material& mat) {
    ShadowDraw shadow;
    if (!ShaderEffects::ShadowOf(mat, shadow)) return;
    shadow.mesh = drawn.mesh;
    shadow.model = drawn.model;
    r.effects().AddShadow(std::move(shadow));
}

}  // namespace

std::shared_ptr<Mesh> MeshForScreenSize(const std::shared_ptr<Mesh>& mesh, const Mat4& model,
                                        const Mat4& viewProj, float viewWidth, float viewHeight,
                                        float maxEdgePixels) {
    const std::vector<primitives::DetailLevel>& levels = primitives::DetailLevels(mesh.get());
    if (levels.size() < 2) return mesh;
    const float scale =
        std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const Vec4 centre = viewProj * model[3];
    // The clip w and screen rows of the combined matrix: w grows by at most |wRow| per metre,
    // and a metre at depth w spans |row| * half the viewport in pixels.
    auto row = [&](int i) { return Vec3(viewProj[0][i], viewProj[1][i], viewProj[2][i]); };
    const float nearest = centre.w - levels[0].reach * scale * glm::length(row(3));
    if (!(nearest > 1e-4f)) return mesh;
    const float pixelsPerMetre =
        std::max(glm::length(row(0)) * viewWidth, glm::length(row(1)) * viewHeight) * 0.5f / nearest;
    const float radiusPixels = levels[0].radius * scale * pixelsPerMetre;
    for (size_t i = levels.size(); i-- > 1;)
        if (levels[i].edgeError * radiusPixels <= maxEdgePixels) return levels[i].mesh;
    return mesh;
}

struct SceneDrawer::State {
    struct MeshEntry {
        uint64_t frame = ~0ull;
        uint64_t version = 0;
    };
    std::map<const Mesh*, MeshEntry> versions;
    std::map<const RenderTexture*, std::pair<std::weak_ptr<RenderTexture>, int>> targets;
    int nextTarget = 1;
    // Outlines asked for in the render pass, drawn once their camera is (compared, never read).
    std::vector<std::pair<const Camera*, OutlineDraw>> outlines;
    // What the last pass into a render target covered (its viewport, 0..1): an outline's
    // mask tells the composite where its meshes are.
    std::map<const RenderTexture*, Vec4> covered;

    uint64_t VersionOf(const Mesh& m, uint64_t frame) {
        auto& e = versions[&m];
        if (e.frame != frame) {
            e.frame = frame;
            e.version = Fingerprint(m);
        }
        return e.version;
    }
    int TargetOf(const std::shared_ptr<RenderTexture>& t) {
        auto& e = targets[t.get()];
        if (e.first.lock() != t || e.second == 0) {
            e.first = t;
            e.second = nextTarget++;
        }
        return e.second;
    }
};

SceneDrawer::SceneDrawer() : state_(std::make_unique<State>()) {}
SceneDrawer::~SceneDrawer() = default;

void SceneDrawer::Draw(Renderer& r) {
    if (!Engine::TryGet() || !RenderSystem::TryGet()) return;
    ApplyPoses();
    for (Camera* cam : RenderSystem::Get().Cameras()) {
        DrawCamera(r, *cam);
        for (const auto& [owner, outline] : state_->outlines)
            if (owner == cam) Composite(r, *cam, outline);
    }
    state_->outlines.clear();
    // Targets of render textures that are gone.
    for (auto it = state_->targets.begin(); it != state_->targets.end();) {
        if (it->second.first.expired()) {
            r.ReleaseTarget(it->second.second);
            state_->covered.erase(it->first);
            it = state_->targets.erase(it);
        } else {
            ++it;
        }
    }
    uint64_t frame = Engine::Get().frameCount;
    for (auto it = state_->versions.begin(); it != state_->versions.end();)
        it = it->second.frame + 2 < frame ? state_->versions.erase(it) : std::next(it);
}

void SceneDrawer::Blit(Renderer& r, const RenderSystem::BlitRequest& blit) {
    if (!blit.material || !blit.camera) return;
    OutlineDraw outline;
    if (!ShaderEffects::OutlineOf(*blit.material, outline)) return;
    auto* mask = dynamic_cast<RenderTexture*>(blit.source);
    auto found = mask ? state_->targets.find(mask) : state_->targets.end();
    // A mask no camera has drawn into holds nothing to outline.
    if (found == state_->targets.end() || found->second.first.lock().get() != mask) return;
    const Camera& cam = *blit.camera;
    auto area = state_->covered.find(mask);
    if (area != state_->covered.end()) {
        if (area->second.x >= area->second.z || area->second.y >= area->second.w) return;  // an empty mask
        outline.covered = area->second;
    }
    outline.mask.renderTarget = found->second.second;
    outline.maskWidth = mask->width;
    outline.maskHeight = mask->height;
    outline.viewport = cam.rect;
    outline.viewWidth = cam.pixelWidth();
    outline.viewHeight = cam.pixelHeight();
    if (blit.immediate)
        Composite(r, cam, outline);
    else
        state_->outlines.emplace_back(&cam, outline);
}

void SceneDrawer::Composite(Renderer& r, const Camera& cam, const OutlineDraw& outline) {
    CameraPass pass;
    pass.clearColor = pass.clearDepth = false;
    pass.viewport = cam.rect;
    if (cam.targetTexture) {
        pass.target = state_->TargetOf(cam.targetTexture);
        pass.targetWidth = cam.targetTexture->width;
        pass.targetHeight = cam.targetTexture->height;
    }
    r.BeginCamera(pass);
    r.effects().DrawOutline(r, outline);
    r.EndCamera();
}

void SceneDrawer::DrawCamera(Renderer& r, Camera& cam) {
    State& s = *state_;
    uint64_t frame = Engine::Get().frameCount;
    CameraPass pass;
    pass.view = cam.glViewMatrix();
    pass.projection = cam.glProjectionMatrix();
    pass.clearColor =
        cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox;
    pass.clearDepth = cam.clearFlags != CameraClearFlags::Nothing;
    pass.background = cam.backgroundColor;
    if (cam.clearFlags == CameraClearFlags::Skybox) pass.background.a = 1;
    pass.viewport = cam.rect;
    if (cam.targetTexture) {
        pass.target = s.TargetOf(cam.targetTexture);
        pass.targetWidth = cam.targetTexture->width;
        pass.targetHeight = cam.targetTexture->height;
    }
    for (Light* l : Light::Enabled()) {
        if (!l->isActiveAndEnabled()) continue;
        if (l->type == LightType::Directional) {
            pass.lights.push_back({l->transform()->forward(), l->color, l->intensity});
        } else {
            // Point and spot lights brighten the scene around them a little, evenly.
            pass.ambient.r += l->color.r * l->intensity * 0.05f;
            pass.ambient.g += l->color.g * l->intensity * 0.05f;
            pass.ambient.b += l->color.b * l->intensity * 0.05f;
        }
    }
    if (pass.lights.empty()) pass.lights.push_back({{0.3f, -1, 0.4f}, Color::White(), 0.8f});
    r.BeginCamera(pass);
    Mat4 inv = glm::inverse(pass.view);
    Vec3 camPos = Vec3(inv[3]);
    // Into a texture: keep the rectangle its meshes cover, for an outline that reads it.
    Vec4 covered{1, 1, 0, 0};
    const Mat4 viewProj = pass.projection * pass.view;
    const float viewWidth = static_cast<float>(cam.pixelWidth()),
                viewHeight = static_cast<float>(cam.pixelHeight());
    const std::vector<DrawItem> items = RenderSystem::Get().CollectDrawItems(cam);
    for (const DrawItem& item : items) {
        std::shared_ptr<Material> mat = item.materials.empty() ? nullptr : item.materials[0];
        Color color = mat && mat->HasProperty("_Color") ? mat->color() : Color::White();
        std::string shader = mat ? mat->shaderName : "";
        bool additive = Contains(shader, "Additive");
        switch (item.kind) {
            case DrawItem::Kind::Mesh: {
                if (!item.mesh || item.mesh->vertices.empty() || item.mesh->triangles.empty()) break;
                // A round part a few pixels wide looks the same with far fewer triangles; its
                // shadow is drawn from the same mesh. A texture may be shown larger than it is
                // (a model in a panel), so what goes into one keeps every triangle.
                const std::shared_ptr<Mesh> shown =
                    cam.targetTexture
                        ? item.mesh
                        : MeshForScreenSize(item.mesh, item.world, viewProj, viewWidth, viewHeight);
                const Mesh& m = *shown;
                MeshDraw d;
                d.mesh.owner = shown;
                d.mesh.version = s.VersionOf(m, frame);
                d.mesh.positions = m.vertices.data();
                d.mesh.normals = m.normals.size() == m.vertices.size() ? m.normals.data() : nullptr;
                d.mesh.uvs = m.uv.size() == m.vertices.size() ? m.uv.data() : nullptr;
                d.mesh.vertexCount = m.vertices.size();
                static_assert(sizeof(int) == sizeof(uint32_t));
                // Negative indices read as huge ones and are refused by the renderer.
                d.mesh.indices = reinterpret_cast<const uint32_t*>(m.triangles.data());
                d.mesh.indexCount = m.triangles.size() - m.triangles.size() % 3;
                // Engine matrices are left-handed; the view flips z, so models go in unchanged.
                d.model = item.world;
                d.color = color;
                if (mat) d.texture = ViewOf(mat->mainTexture());
                d.unlit = Contains(shader, "Unlit") || additive || shader == kOutlineMaskShader;
                if (item.tinted) d.emission = item.tint;
                // What the view leaves out covers nothing of a texture; its shadow may still
                // fall inside.
                if (r.DrawMesh(d) && cam.targetTexture) Cover(covered, viewProj * item.world, m.bounds());
                if (mat) AddShadow(r, d, *mat);
                break;
            }
            case DrawItem::Kind::Particles: {
                if (!item.particles) break;
                std::vector<Particle> ps;
                ps.reserve(item.particles->particles().size());
                for (const auto& p : item.particles->particles()) {
                    Color c{p.color.r * color.r, p.color.g * color.g, p.color.b * color.b,
                            p.color.a * color.a};
                    ps.push_back({p.position, p.size, c, 0});
                }
                r.DrawParticles(ps, mat ? ViewOf(mat->mainTexture()) : TextureView{}, additive);
                break;
            }
            case DrawItem::Kind::Line:
            case DrawItem::Kind::Trail: {
                std::vector<Vec3> pts;
                float w0 = 0.1f, w1 = 0.1f;
                Color c0 = color, c1 = color;
                if (auto* line = dynamic_cast<const LineRenderer*>(item.renderer)) {
                    pts = line->WorldPositions();
                    w0 = line->startWidth;
                    w1 = line->endWidth;
                    c0 = {color.r * line->startColor.r, color.g * line->startColor.g,
                          color.b * line->startColor.b, color.a * line->startColor.a};
                    c1 = {color.r * line->endColor.r, color.g * line->endColor.g, color.b * line->endColor.b,
                          color.a * line->endColor.a};
                } else if (auto* trail = dynamic_cast<const TrailRenderer*>(item.renderer)) {
                    // Oldest first, so the trail narrows towards its tail.
                    for (const auto& p : trail->points) pts.push_back(p.position);
                    w0 = trail->endWidth;
                    w1 = trail->startWidth;
                    c0.a = 0;
                }
                if (pts.size() < 2) break;
                std::vector<Renderer::WorldVertex> vs;
                std::vector<uint32_t> idx;
                for (size_t i = 0; i < pts.size(); ++i) {
                    float t = static_cast<float>(i) / (pts.size() - 1);
                    Vec3 along = pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0];
                    Vec3 side =
                        math::Normalize(glm::cross(along, pts[i] - camPos)) * ((w0 + (w1 - w0) * t) * 0.5f);
                    Color c{c0.r + (c1.r - c0.r) * t, c0.g + (c1.g - c0.g) * t, c0.b + (c1.b - c0.b) * t,
                            c0.a + (c1.a - c0.a) * t};
                    vs.push_back({pts[i] - side, {t, 0}, c});
                    vs.push_back({pts[i] + side, {t, 1}, c});
                    if (i > 0) {
                        uint32_t b = static_cast<uint32_t>(i * 2);
                        idx.insert(idx.end(), {b - 2, b - 1, b + 1, b - 2, b + 1, b});
                    }
                }
                r.DrawWorldTriangles(vs, idx, mat ? ViewOf(mat->mainTexture()) : TextureView{}, additive);
                break;
            }
        }
    }
    r.effects().DrawShadows(r);
    r.EndCamera();
    if (cam.targetTexture) {
        // Not only meshes reach a texture: anything else drawn there counts as all of it.
        for (const DrawItem& item : items)
            if (item.kind != DrawItem::Kind::Mesh) covered = {0, 0, 1, 1};
        s.covered[cam.targetTexture.get()] = covered;
    }
}

}  // namespace eng::sdl
