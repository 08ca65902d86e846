#include "engine/backends/sdl/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/backends/sdl/GlProgram.h"
#include "engine/backends/sdl/ShaderEffects.h"
#include "engine/backends/sdl/TextEngine.h"
#include "engine/backends/sdl/UiAtlas.h"
#include "engine/core/Log.h"

namespace eng::sdl {

Letterbox Letterbox::Fit(int ww, int wh, int fw, int fh) {
    Letterbox lb;
    if (ww <= 0 || wh <= 0 || fw <= 0 || fh <= 0) return lb;
    double scale = std::min(static_cast<double>(ww) / fw, static_cast<double>(wh) / fh);
    lb.width = std::max(1, static_cast<int>(std::lround(fw * scale)));
    lb.height = std::max(1, static_cast<int>(std::lround(fh * scale)));
    lb.x = (ww - lb.width) / 2;
    lb.y = (wh - lb.height) / 2;
    return lb;
}

bool Letterbox::ToCanvas(Vec2 p, Vec2& canvas, int fw, int fh) const {
    if (width <= 0 || height <= 0) return false;
    float cx = (p.x - x) * static_cast<float>(fw) / width;
    float cy = fh - (p.y - y) * static_cast<float>(fh) / height;
    bool inside = cx >= 0 && cy >= 0 && cx <= fw && cy <= fh;
    canvas = {std::clamp(cx, 0.0f, static_cast<float>(fw)), std::clamp(cy, 0.0f, static_cast<float>(fh))};
    return inside;
}

bool OutsideView(const Mat4& clip, const Vec3* points, size_t count) {
    if (count == 0) return false;
    // Each side of the view volume as a row combination: x <= w is (w - x) >= 0, and so on.
    // A point counts as beyond a side only by more than rounding: the GL side computes the
    // same position through other matrix products.
    bool beyond[6] = {true, true, true, true, true, true};
    for (size_t i = 0; i < count; ++i) {
        const Vec4 q = clip * Vec4(points[i], 1);
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
            return false;
        const float slack = 1e-6f * (std::abs(q.w) + std::abs(q.x) + std::abs(q.y) + std::abs(q.z)) + 1e-7f;
        const float sides[6] = {q.w - q.x, q.w + q.x, q.w - q.y, q.w + q.y, q.w - q.z, q.w + q.z};
        bool any = false;
        for (int k = 0; k < 6; ++k) {
            beyond[k] = beyond[k] && sides[k] < -slack;
            any = any || beyond[k];
        }
        if (!any) return false;
    }
    return true;
}

bool BoxOutsideView(const Mat4& clip, const Vec3& lo, const Vec3& hi) {
    Vec3 corners[8];
    for (int k = 0; k < 8; ++k) corners[k] = {k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
    return OutsideView(clip, corners, 8);
}

namespace {

const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
})";

const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec3 uHole;
out vec4 oColor;
#ifdef WRAP
// A scrolled or scaled picture repeats inside its own part of the texture.
uniform vec4 uWrapRect;
uniform vec4 uWrapTransform;
vec2 Uv() {
    vec2 local = (vUv - uWrapRect.xy) / uWrapRect.zw;
    return uWrapRect.xy + fract(local * uWrapTransform.xy + uWrapTransform.zw) * uWrapRect.zw;
}
#else
vec2 Uv() { return vUv; }
#endif
void main() {
    vec4 c = texture(uTex, Uv()) * vColor;
    if (uHole.z > 0.0) c.a *= smoothstep(uHole.z - 2.0, uHole.z + 2.0, distance(gl_FragCoord.xy, uHole.xy));
    oColor = c;
})";

// Lit per vertex: with directional lights only, a flat face gets the same light at each
// of its corners as at each of its pixels, and the software rasteriser spends most of a
// battle frame shading pixels. Drawn instanced: each instance brings its model and normal
// matrices, colour and emission. Compiled twice, with and without a texture: an untextured
// draw then neither passes uvs to its pixels nor samples anything.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMat;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
uniform mat4 uViewProj;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform int uLightCount;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform int uUnlit;
out vec3 vLight;
#ifdef TEXTURED
out vec2 vUv;
#endif
flat out vec4 vColor;
flat out vec3 vEmission;  // weighed by its strength already
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
#ifdef TEXTURED
    vUv = aUv;
#endif
    vColor = iColor;
    vEmission = iEmission.rgb * iEmission.a;
    vLight = vec3(1.0);
    if (uUnlit == 0) {
        vec3 n = normalize(iNormalMat * aNormal);
        // Lit from both sides: meshes built in either winding look the same.
        if (dot(n, uCameraPos - w.xyz) < 0.0) n = -n;
        vec3 sum = uAmbient;
        for (int i = 0; i < uLightCount; ++i) sum += uLightColor[i] * max(dot(n, -uLightDir[i]), 0.0);
        vLight = sum;
    }
    gl_Position = uViewProj * w;
})";

const char* kMeshFs = R"(#version 330 core
in vec3 vLight;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
flat in vec4 vColor;
flat in vec3 vEmission;
out vec4 oColor;
void main() {
    vec4 base = vColor;
#ifdef TEXTURED
    base *= texture(uTex, vUv);
#endif
    oColor = vec4(base.rgb * vLight + vEmission, base.a);
})";

const char* kWorldVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
})";

const char* kPassFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSrc;
uniform int uKind;
uniform vec4 uColor;
uniform float uAmount;
out vec4 oColor;
void main() {
    vec4 c = texture(uSrc, vUv);
    if (uKind == 0) {
        c.rgb = mix(c.rgb, uColor.rgb, clamp(uColor.a * uAmount, 0.0, 1.0));
    } else if (uKind == 1) {
        float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
        c.rgb = mix(c.rgb, vec3(l), clamp(uAmount, 0.0, 1.0));
    } else if (uKind == 2) {
        float d = length(vUv - 0.5) * 1.4142;
        c.rgb = mix(c.rgb, uColor.rgb, clamp(smoothstep(0.5, 1.0, d) * uAmount, 0.0, 1.0));
    }
    c.a = 1.0;
    oColor = c;
})";

const char* kBlitFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSrc;
uniform float uAlpha;
out vec4 oColor;
void main() { vec4 c = texture(uSrc, vUv); oColor = vec4(c.rgb, c.a * uAlpha); })";

struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    void Create(int w, int h) {
        width = w;
        height = h;
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("render target is incomplete");
    }
    void Destroy() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
    }
};

struct CachedTexture {
    std::weak_ptr<const void> owner;
    GLuint id = 0;
    uint64_t version = 0;
    bool smooth = true;
};

struct CachedMesh {
    std::weak_ptr<const void> owner;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    bool broken = false;  // an index past the vertices: not drawn
    // +1 or -1: a closed surface whose triangles all turn one way, counter-clockwise (+1)
    // or clockwise (-1) seen from outside; 0: anything else (open, mixed), never culled.
    int outward = 0;
    Vec3 boundsMin{0}, boundsMax{0};
    // The same triangles with the corners at one position sharing one vertex, positions
    // only; 0 when no two vertices share a position (the vertex array serves).
    GLuint positionVao = 0, positionEbo = 0;
    void Release() {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ebo);
        if (positionVao) glDeleteVertexArrays(1, &positionVao);
        if (positionEbo) glDeleteBuffers(1, &positionEbo);
        vao = vbo = ebo = positionVao = positionEbo = 0;
    }
};

// The indices of `m` with every vertex replaced by the first one at exactly the same
// position; empty when no two vertices share one. A pass that reads positions only shades
// each corner once, where a mesh repeats its corners with other normals or uvs.
std::vector<uint32_t> SharedCorners(const MeshView& m) {
    struct Key {
        uint32_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            return (static_cast<size_t>(k.x) * 0x9E3779B97F4A7C15ull) ^ (static_cast<size_t>(k.y) << 21) ^
                   (static_cast<size_t>(k.z) * 0xC2B2AE3D27D4EB4Full);
        }
    };
    std::unordered_map<Key, uint32_t, Hash> first;
    first.reserve(m.vertexCount);
    std::vector<uint32_t> to(m.vertexCount);
    bool shared = false;
    for (size_t i = 0; i < m.vertexCount; ++i) {
        Key k;
        std::memcpy(&k.x, &m.positions[i].x, 4);
        std::memcpy(&k.y, &m.positions[i].y, 4);
        std::memcpy(&k.z, &m.positions[i].z, 4);
        auto [it, fresh] = first.emplace(k, static_cast<uint32_t>(i));
        to[i] = it->second;
        shared = shared || !fresh;
    }
    if (!shared) return {};
    std::vector<uint32_t> out(m.indexCount);
    for (size_t i = 0; i < m.indexCount; ++i) out[i] = to[m.indices[i]];
    return out;
}

// Each vertex's place on a grid a hundred-thousandth of the mesh's size: seams computed at 0
// and at a full turn, and the corners a round shape gathers at its poles, meet within
// rounding, not bit for bit. Vertices of one place share one number; empty for a mesh
// without size.
std::vector<uint32_t> WeldOnGrid(const MeshView& m, Vec3 lo, Vec3 hi) {
    const float size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    if (!(size > 0) || !std::isfinite(size)) return {};
    const double cell = size * 1e-5;
    std::map<std::tuple<int64_t, int64_t, int64_t>, uint32_t> weld;
    std::vector<uint32_t> id(m.vertexCount);
    for (size_t i = 0; i < m.vertexCount; ++i) {
        const Vec3& p = m.positions[i];
        auto q = [&](float v) { return static_cast<int64_t>(std::llround(v / cell)); };
        id[i] = weld.emplace(std::make_tuple(q(p.x), q(p.y), q(p.z)), static_cast<uint32_t>(weld.size()))
                    .first->second;
    }
    return id;
}

// The triangles of `m` less those whose corners meet on the grid (`id`): collapsed to a line or
// a point, narrower than a hundred-thousandth of the mesh, they cover no pixel, yet each costs
// the rasteriser's set-up as much as a visible one. A sphere's poles are rows of them.
std::vector<uint32_t> KeptTriangles(const MeshView& m, const std::vector<uint32_t>& id) {
    std::vector<uint32_t> kept;
    kept.reserve(m.indexCount);
    for (size_t t = 0; t + 2 < m.indexCount; t += 3) {
        const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        if (!id.empty() && (id[a] == id[b] || id[b] == id[c] || id[c] == id[a])) continue;
        kept.insert(kept.end(), {a, b, c});
    }
    return kept;
}

// Which way a mesh's triangles turn, if it is a closed surface: vertices at one place on the
// grid (`id`) count as one (primitives repeat them along seams with other normals), every
// edge must be walked once each way by its two triangles, and the sign of the enclosed
// volume tells the turn. Triangles that collapse to a line or a point are left out; they
// cover no pixel.
int OutwardTurn(const MeshView& m, const std::vector<uint32_t>& id) {
    if (id.empty()) return 0;
    std::unordered_map<uint64_t, int> edges;
    edges.reserve(m.indexCount);
    auto key = [](uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; };
    double volume = 0;
    for (size_t t = 0; t + 2 < m.indexCount; t += 3) {
        const uint32_t a = id[m.indices[t]], b = id[m.indices[t + 1]], c = id[m.indices[t + 2]];
        if (a == b || b == c || c == a) continue;
        for (auto [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
            if (++edges[key(from, to)] > 1) return 0;  // two triangles walk it the same way
        const Vec3 &p0 = m.positions[m.indices[t]], &p1 = m.positions[m.indices[t + 1]],
                   &p2 = m.positions[m.indices[t + 2]];
        volume += glm::dot(glm::dvec3(p0), glm::cross(glm::dvec3(p1), glm::dvec3(p2)));
    }
    if (edges.empty()) return 0;
    for (const auto& [k, n] : edges)
        if (!edges.count((k << 32) | (k >> 32))) return 0;  // an open edge
    return volume > 0 ? 1 : volume < 0 ? -1 : 0;
}

bool SameOwner(const std::weak_ptr<const void>& a, const std::shared_ptr<const void>& b) {
    return !a.expired() && !a.owner_before(b) && !b.owner_before(a);
}

// Point at (s, t) of a quad given as bottom-left, top-left, top-right, bottom-right.
Vec2 Bilinear(const Vec2 c[4], float s, float t) {
    return (1 - s) * (1 - t) * c[0] + (1 - s) * t * c[1] + s * t * c[2] + s * (1 - t) * c[3];
}

}  // namespace

struct Renderer::Impl {
    GLuint uiProgram = 0, meshProgram = 0, worldProgram = 0, passProgram = 0, blitProgram = 0;
    GLuint texturedMeshProgram = 0;  // the mesh program for textured draws
    GLuint uiWrapProgram = 0;        // the UI program for pictures that repeat their texture
    GLuint uiVao = 0, uiVbo = 0, uiEbo = 0;
    GLuint worldVao = 0, worldVbo = 0, worldEbo = 0;
    GLuint emptyVao = 0;
    GLuint white = 0, dot = 0;
    // The UI's shared texture: the glyphs on the left, the pictures (UiAtlas) on the right.
    GLuint atlas = 0;
    static constexpr int kAtlasWidth = TextEngine::kAtlasSize + UiAtlas::kSize;
    UiAtlas pictures;
    bool picturesOn = true;
    bool picturesResetThisFrame = false;
    std::vector<uint8_t> staging;
    Target frame, scratch;
    std::map<int, Target> targets;
    std::map<const void*, CachedTexture> textures;
    std::map<const void*, CachedMesh> meshes;
    TextEngine text;

    // The batch of UI triangles waiting for a draw call.
    std::vector<float> uiVerts;
    std::vector<uint32_t> uiIdx;
    GLuint uiTexture = 0;
    Vec3 uiHole{0, 0, 0};
    Vec4 uiWrapRect{0, 0, 1, 1}, uiWrapTransform{1, 1, 0, 0};
    // Texture coordinates of the quads being added, scaled (x, y) and moved (z, w) into
    // where their picture lies in the bound texture.
    Vec4 uiUvMap{1, 1, 0, 0};

    // Current camera.
    bool inCamera = false;
    CameraPass camera;
    Mat4 viewProj{1.0f};
    Vec3 cameraPos{0, 0, 0};
    int targetWidth = Renderer::kLogicalWidth, targetHeight = Renderer::kLogicalHeight;
    FrameStats* stats = nullptr;
    std::vector<GlyphQuad> glyphs;

    // Uniform names are string literals, so their addresses identify them.
    std::map<std::pair<GLuint, const char*>, GLint> locations;
    // Per mesh program (untextured, textured): whether it holds this camera pass's uniforms,
    // and what its lighting switch holds (-1: unknown).
    bool meshPassSet[2] = {false, false};
    int meshUnlit[2] = {-1, -1};

    // What one instance of a mesh draw brings to the mesh program (attributes 3 to 11).
    struct MeshInstance {
        Mat4 model;
        glm::mat3 normal;
        Color color, emission;
    };
    static_assert(sizeof(MeshInstance) == 33 * sizeof(float));
    // Mesh draws wait here until something else is drawn: opaque ones that share mesh,
    // texture and state then go in one instanced call.
    struct QueuedMesh {
        const CachedMesh* mesh;
        GLuint texture;
        bool unlit, blend;
        int turn;
        MeshInstance instance;
    };
    std::vector<QueuedMesh> queuedMeshes;
    // The draws of one instanced call: the first queued one, how many, where their
    // instances start in the instance buffer (and where the next one goes while filling it).
    struct Batch {
        uint32_t first = 0, count = 0, start = 0, next = 0;
    };
    std::vector<Batch> batches;
    std::vector<uint32_t> queuedBatch;  // per queued draw, its batch
    std::vector<MeshInstance> instances;
    GLuint instanceVbo = 0;
    size_t instanceBytes = 0;  // the instance buffer's size
    void FlushMeshes();
    // Whether drawing `v` would replace GL data a queued draw still reads.
    bool ReplacesQueued(const MeshView& v) const {
        auto it = meshes.find(v.owner.get());
        return it != meshes.end() &&
               (!SameOwner(it->second.owner, v.owner) || it->second.version != v.version);
    }
    bool ReplacesQueued(const TextureView& v) const {
        if (v.renderTarget || v.empty() || !v.owner) return false;
        auto it = textures.find(v.owner.get());
        return it != textures.end() &&
               (!SameOwner(it->second.owner, v.owner) || it->second.version != v.version);
    }
    GLint Loc(GLuint program, const char* name) {
        auto key = std::make_pair(program, name);
        auto it = locations.find(key);
        if (it != locations.end()) return it->second;
        return locations[key] = glGetUniformLocation(program, name);
    }
    void DrawWorld(const std::vector<float>& v, const std::vector<uint32_t>& idx, GLuint tex, bool additive);

    // How the front of a mesh turns on screen when its far side may be left out (+1
    // counter-clockwise, -1 clockwise), or 0 when both sides must be drawn: not a closed
    // surface, or some of its box at or before the near plane, where the camera may see
    // into it. A projective map keeps or flips the turn of what lies in front of the
    // camera by the sign of its determinant.
    int CullTurn(const CachedMesh& c, const Mat4& model) const {
        if (c.outward == 0) return 0;
        const Mat4 mvp = viewProj * model;
        for (int k = 0; k < 8; ++k) {
            const Vec3 corner{k & 1 ? c.boundsMax.x : c.boundsMin.x, k & 2 ? c.boundsMax.y : c.boundsMin.y,
                              k & 4 ? c.boundsMax.z : c.boundsMin.z};
            const Vec4 q = mvp * Vec4(corner, 1);
            if (!(q.w > 0) || !(q.z > -q.w)) return 0;
        }
        const float det = glm::determinant(mvp);
        if (!(std::abs(det) > 0)) return 0;
        return det > 0 ? -c.outward : c.outward;
    }

    GLuint MakeTexture(int w, int h, const uint8_t* rgba, bool smooth, bool flipRows) {
        GLuint id = 0;
        glGenTextures(1, &id);
        Upload(id, w, h, rgba, smooth, flipRows);
        return id;
    }
    void Upload(GLuint id, int w, int h, const uint8_t* rgba, bool smooth, bool flipRows) {
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (flipRows && rgba) {
            // Pictures come top row first; GL textures start at the bottom.
            std::vector<uint8_t> flipped(static_cast<size_t>(w) * h * 4);
            for (int y = 0; y < h; ++y)
                std::copy_n(rgba + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(w) * 4,
                            flipped.data() + static_cast<size_t>(y) * w * 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        }
        GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (stats) ++stats->textureUploads;
    }

    // The GL buffers of a mesh, uploaded when it is new or its version changed; null for one
    // that cannot be drawn.
    const CachedMesh* MeshOf(const MeshView& v) {
        if (!v.owner || !v.positions || v.vertexCount == 0 || !v.indices || v.indexCount == 0) return nullptr;
        auto& c = meshes[v.owner.get()];
        bool fresh = !SameOwner(c.owner, v.owner);
        if (fresh || c.version != v.version) {
            if (!c.vao) {
                glGenVertexArrays(1, &c.vao);
                glGenBuffers(1, &c.vbo);
                glGenBuffers(1, &c.ebo);
            }
            c.owner = v.owner;
            c.version = v.version;
            size_t n = v.vertexCount;
            c.broken = false;
            for (size_t i = 0; i < v.indexCount; ++i)
                if (v.indices[i] >= n) {
                    c.broken = true;
                    Log::Warning("renderer: a mesh indexes vertex " + std::to_string(v.indices[i]) + " of " +
                                 std::to_string(n) + "; it is not drawn");
                    break;
                }
            std::vector<float> data(n * 8);
            for (size_t i = 0; i < n; ++i) {
                const Vec3& p = v.positions[i];
                Vec3 nn = v.normals ? v.normals[i] : Vec3(0, 1, 0);
                Vec2 uv = v.uvs ? v.uvs[i] : Vec2(0, 0);
                float* o = &data[i * 8];
                o[0] = p.x, o[1] = p.y, o[2] = p.z, o[3] = nn.x, o[4] = nn.y, o[5] = nn.z, o[6] = uv.x,
                o[7] = uv.y;
            }
            glBindVertexArray(c.vao);
            glBindBuffer(GL_ARRAY_BUFFER, c.vbo);
            glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float), data.data(), GL_STATIC_DRAW);
            c.boundsMin = c.boundsMax = v.positions[0];
            for (size_t i = 1; i < n; ++i) {
                c.boundsMin = glm::min(c.boundsMin, v.positions[i]);
                c.boundsMax = glm::max(c.boundsMax, v.positions[i]);
            }
            const std::vector<uint32_t> id =
                c.broken ? std::vector<uint32_t>{} : WeldOnGrid(v, c.boundsMin, c.boundsMax);
            const std::vector<uint32_t> kept = c.broken ? std::vector<uint32_t>{} : KeptTriangles(v, id);
            MeshView drawn = v;
            drawn.indices = kept.data();
            drawn.indexCount = kept.size();
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.ebo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, kept.size() * sizeof(uint32_t), kept.data(),
                         GL_STATIC_DRAW);
            GLsizei stride = 8 * sizeof(float);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(3 * sizeof(float)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(6 * sizeof(float)));
            c.indexCount = static_cast<GLsizei>(kept.size());
            c.outward = c.broken ? 0 : OutwardTurn(drawn, id);
            const std::vector<uint32_t> corners =
                kept.empty() ? std::vector<uint32_t>{} : SharedCorners(drawn);
            if (corners.empty()) {
                if (c.positionVao) glDeleteVertexArrays(1, &c.positionVao);
                if (c.positionEbo) glDeleteBuffers(1, &c.positionEbo);
                c.positionVao = c.positionEbo = 0;
            } else {
                if (!c.positionVao) {
                    glGenVertexArrays(1, &c.positionVao);
                    glGenBuffers(1, &c.positionEbo);
                }
                glBindVertexArray(c.positionVao);
                glBindBuffer(GL_ARRAY_BUFFER, c.vbo);
                glEnableVertexAttribArray(0);
                glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.positionEbo);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, corners.size() * sizeof(uint32_t), corners.data(),
                             GL_STATIC_DRAW);
            }
        }
        // A mesh all of whose triangles collapse shows nothing.
        return c.broken || c.indexCount == 0 ? nullptr : &c;
    }

    GLuint TextureOf(const TextureView& v) {
        if (v.renderTarget) {
            auto it = targets.find(v.renderTarget);
            return it != targets.end() ? it->second.color : white;
        }
        if (v.empty() || !v.owner) return white;
        auto& e = textures[v.owner.get()];
        if (!SameOwner(e.owner, v.owner)) {
            if (e.id) glDeleteTextures(1, &e.id);
            e = CachedTexture{};
            e.owner = v.owner;
            e.id = MakeTexture(v.width, v.height, v.rgba, v.smooth, !v.bottomUp);
            e.version = v.version;
            e.smooth = v.smooth;
        } else if (e.version != v.version) {
            Upload(e.id, v.width, v.height, v.rgba, v.smooth, !v.bottomUp);
            e.version = v.version;
        }
        return e.id;
    }

    // The window's buffer is the frame when it is the logical size and keeps frames.
    int windowWidth = 0, windowHeight = 0;
    bool windowKeepsFrames = false;
    bool intoWindow = false;
    GLuint FrameFbo() const { return intoWindow ? 0 : frame.fbo; }

    // Whether the bound target's stencil is zero everywhere (see CustomContext).
    bool stencilClear = false;
    void UseTarget(int id) {
        stencilClear = false;
        if (id == 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, FrameFbo());
            targetWidth = frame.width;
            targetHeight = frame.height;
        } else {
            Target& t = targets[id];
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            targetWidth = t.width;
            targetHeight = t.height;
        }
        SetViewport(0, 0, targetWidth, targetHeight);
    }
    int viewport[4] = {0, 0, 0, 0};  // as last set, so nobody asks GL for it
    void SetViewport(int x, int y, int w, int h) {
        viewport[0] = x, viewport[1] = y, viewport[2] = w, viewport[3] = h;
        glViewport(x, y, w, h);
    }

    void FlushUi() {
        if (uiIdx.empty()) return;
        const bool wrap = uiWrapTransform != kNoTransform;
        const GLuint program = wrap ? uiWrapProgram : uiProgram;
        glUseProgram(program);
        Mat4 proj = glm::ortho(0.0f, static_cast<float>(targetWidth), 0.0f, static_cast<float>(targetHeight),
                               -1.0f, 1.0f);
        glUniformMatrix4fv(Loc(program, "uProj"), 1, GL_FALSE, &proj[0][0]);
        glUniform1i(Loc(program, "uTex"), 0);
        glUniform3f(Loc(program, "uHole"), uiHole.x, uiHole.y, uiHole.z);
        if (wrap) {
            glUniform4fv(Loc(program, "uWrapRect"), 1, &uiWrapRect[0]);
            glUniform4fv(Loc(program, "uWrapTransform"), 1, &uiWrapTransform[0]);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, uiVerts.size() * sizeof(float), uiVerts.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, uiIdx.size() * sizeof(uint32_t), uiIdx.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(uiIdx.size()), GL_UNSIGNED_INT, nullptr);
        ++stats->drawCalls;
        ++stats->uiDrawCalls;
        stats->triangles += static_cast<int>(uiIdx.size() / 3);
        uiVerts.clear();
        uiIdx.clear();
    }

    static constexpr Vec4 kNoTransform{1, 1, 0, 0};
    void UiTexture(GLuint tex, Vec3 hole = Vec3(0), Vec4 transform = kNoTransform, Vec4 rect = {0, 0, 1, 1}) {
        if (transform == kNoTransform) rect = {0, 0, 1, 1};
        if (tex != uiTexture || hole != uiHole || transform != uiWrapTransform || rect != uiWrapRect) {
            FlushUi();
            uiTexture = tex;
            uiHole = hole;
            uiWrapTransform = transform;
            uiWrapRect = rect;
        }
    }
    uint32_t UiVertex(Vec2 p, Vec2 uv, const Color& c) {
        uint32_t index = static_cast<uint32_t>(uiVerts.size() / 8);
        uiVerts.insert(uiVerts.end(), {p.x, p.y, uv.x * uiUvMap.x + uiUvMap.z, uv.y * uiUvMap.y + uiUvMap.w,
                                       c.r, c.g, c.b, c.a});
        return index;
    }
    void UiQuad(const Vec2 c[4], Vec2 s0t0, Vec2 s1t1, Vec4 uv, const Color& color) {
        auto at = [&](float s, float t) {
            return UiVertex(Bilinear(c, s, t), {uv.x + s * uv.z, uv.y + t * uv.w}, color);
        };
        uint32_t a = at(s0t0.x, s0t0.y), b = at(s0t0.x, s1t1.y), d = at(s1t1.x, s1t1.y),
                 e = at(s1t1.x, s0t0.y);
        uiIdx.insert(uiIdx.end(), {a, b, d, a, d, e});
    }

    // Binds the shared texture for quads of the picture `v` (empty: plain colour) and maps
    // their texture coordinates into it; false when the picture keeps its own texture.
    bool UiPicture(const TextureView& v, Vec3 hole) {
        if (!picturesOn) return false;
        constexpr float kW = kAtlasWidth, kH = UiAtlas::kSize;
        Vec4 map;
        if (v.empty() && !v.renderTarget) {
            // Every coordinate onto the middle of the white block.
            const float mid = UiAtlas::kWhiteSide / 2.0f;
            map = {0, 0, (TextEngine::kAtlasSize + mid) / kW, mid / kH};
        } else {
            int x = 0, y = 0;
            UiAtlas::Found found = pictures.Place(v, x, y);
            if (found == UiAtlas::Found::NoRoom && !picturesResetThisFrame) {
                // Quads already queued read the pictures as they are.
                FlushUi();
                pictures.Reset();
                picturesResetThisFrame = true;
                found = pictures.Place(v, x, y);
            }
            if (found == UiAtlas::Found::NoRoom || found == UiAtlas::Found::Never) return false;
            if (found == UiAtlas::Found::Write || found == UiAtlas::Found::Rewrite) {
                if (found == UiAtlas::Found::Rewrite) FlushUi();  // the quads before see the old pixels
                UiAtlas::Bordered(v, staging);
                glBindTexture(GL_TEXTURE_2D, atlas);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexSubImage2D(GL_TEXTURE_2D, 0, TextEngine::kAtlasSize + x - 1, y - 1, v.width + 2,
                                v.height + 2, GL_RGBA, GL_UNSIGNED_BYTE, staging.data());
                ++stats->textureUploads;
            }
            map = {v.width / kW, v.height / kH, (TextEngine::kAtlasSize + x) / kW, y / kH};
        }
        UiTexture(atlas, hole);
        uiUvMap = map;
        return true;
    }
    // Binds a texture of its own, coordinates as they are.
    void UiOwnTexture(GLuint tex, Vec3 hole = Vec3(0), Vec4 transform = kNoTransform,
                      Vec4 rect = {0, 0, 1, 1}) {
        UiTexture(tex, hole, transform, rect);
        uiUvMap = {1, 1, 0, 0};
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.stats = &stats_;
    auto withDefine = [](const char* source, const char* define) {
        std::string out = source;
        out.insert(out.find('\n') + 1, std::string("#define ") + define + "\n");  // after the version line
        return out;
    };
    m.uiProgram = LinkProgram(kUiVs, kUiFs);
    // The same shader with the repeat compiled in, so other pictures pay nothing for it.
    m.uiWrapProgram = LinkProgram(kUiVs, withDefine(kUiFs, "WRAP").c_str());
    m.meshProgram = LinkProgram(kMeshVs, kMeshFs);
    m.texturedMeshProgram =
        LinkProgram(withDefine(kMeshVs, "TEXTURED").c_str(), withDefine(kMeshFs, "TEXTURED").c_str());
    m.worldProgram = LinkProgram(kWorldVs, kUiFs);
    m.passProgram = LinkProgram(kFullViewportVs, kPassFs);
    m.blitProgram = LinkProgram(kFullViewportVs, kBlitFs);

    auto makeVao = [](GLuint& vao, GLuint& vbo, GLuint& ebo, bool world) {
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        int pos = world ? 3 : 2;
        GLsizei stride = static_cast<GLsizei>((pos + 2 + 4) * sizeof(float));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, pos, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(pos * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>((pos + 2) * sizeof(float)));
        glBindVertexArray(0);
    };
    makeVao(m.uiVao, m.uiVbo, m.uiEbo, false);
    makeVao(m.worldVao, m.worldVbo, m.worldEbo, true);
    glGenVertexArrays(1, &m.emptyVao);
    glGenBuffers(1, &m.instanceVbo);

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    m.white = m.MakeTexture(1, 1, whitePixel, false, false);
    // Soft round dot for particles without a texture.
    constexpr int D = 64;
    std::vector<uint8_t> dot(D * D * 4);
    for (int y = 0; y < D; ++y)
        for (int x = 0; x < D; ++x) {
            float dx = (x + 0.5f) / D * 2 - 1, dy = (y + 0.5f) / D * 2 - 1;
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* p = &dot[(y * D + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(255 * std::min(1.0f, a * 1.6f)));
        }
    m.dot = m.MakeTexture(D, D, dot.data(), true, false);
    m.atlas = m.MakeTexture(Impl::kAtlasWidth, UiAtlas::kSize, nullptr, true, false);
    const std::vector<uint8_t> whiteBlock(UiAtlas::kWhiteSide * UiAtlas::kWhiteSide * 4, 255);
    glTexSubImage2D(GL_TEXTURE_2D, 0, TextEngine::kAtlasSize, 0, UiAtlas::kWhiteSide, UiAtlas::kWhiteSide,
                    GL_RGBA, GL_UNSIGNED_BYTE, whiteBlock.data());
    m.frame.Create(kLogicalWidth, kLogicalHeight);
    m.scratch.Create(kLogicalWidth, kLogicalHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    stats_ = {};
}

Renderer::~Renderer() {
    effects_.reset();  // its GL objects go while the context is still current
    Impl& m = *impl_;
    for (auto& [k, t] : m.textures)
        if (t.id) glDeleteTextures(1, &t.id);
    for (auto& [k, c] : m.meshes) {
        c.Release();
    }
    for (auto& [k, t] : m.targets) t.Destroy();
    m.frame.Destroy();
    m.scratch.Destroy();
    GLuint tex[] = {m.white, m.dot, m.atlas};
    glDeleteTextures(3, tex);
    GLuint vaos[] = {m.uiVao, m.worldVao, m.emptyVao};
    glDeleteVertexArrays(3, vaos);
    GLuint bufs[] = {m.uiVbo, m.uiEbo, m.worldVbo, m.worldEbo, m.instanceVbo};
    glDeleteBuffers(5, bufs);
    for (GLuint p : {m.uiProgram, m.uiWrapProgram, m.meshProgram, m.texturedMeshProgram, m.worldProgram,
                     m.passProgram, m.blitProgram})
        glDeleteProgram(p);
}

void Renderer::SetWindow(int w, int h, bool keepsFrames) {
    Impl& m = *impl_;
    m.windowWidth = w;
    m.windowHeight = h;
    m.windowKeepsFrames = keepsFrames;
}

void Renderer::SetUiAtlas(bool on) {
    impl_->FlushUi();
    impl_->picturesOn = on;
}

bool Renderer::drawsIntoWindow() const { return impl_->intoWindow; }

void Renderer::BeginFrame(Color clear) {
    Impl& m = *impl_;
    stats_ = {};
    m.picturesResetThisFrame = false;
    m.intoWindow = m.windowKeepsFrames && m.windowWidth == m.frame.width && m.windowHeight == m.frame.height;
    m.UseTarget(0);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClearStencil(0);
    // Depth and stencil share their words: clearing one alone makes the software
    // rasteriser read and rewrite every word, clearing both only writes them.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    m.stencilClear = true;
}

void Renderer::EndFrame() {
    Impl& m = *impl_;
    if (m.inCamera) EndCamera();
    m.FlushUi();
    m.pictures.DropExpired();
    // Textures and meshes whose owners are gone.
    for (auto it = m.textures.begin(); it != m.textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = m.textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m.meshes.begin(); it != m.meshes.end();) {
        if (it->second.owner.expired()) {
            it->second.Release();
            it = m.meshes.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::BeginCamera(const CameraPass& cam) {
    Impl& m = *impl_;
    m.FlushUi();
    if (m.inCamera) EndCamera();
    if (cam.target != 0) {
        Target& t = m.targets[cam.target];
        int w = cam.targetWidth > 0 ? cam.targetWidth : kLogicalWidth;
        int h = cam.targetHeight > 0 ? cam.targetHeight : kLogicalHeight;
        if (t.fbo && (t.width != w || t.height != h)) t.Destroy();
        if (!t.fbo) t.Create(w, h);
    }
    m.UseTarget(cam.target);
    int vx = static_cast<int>(std::lround(cam.viewport.x * m.targetWidth));
    int vy = static_cast<int>(std::lround(cam.viewport.y * m.targetHeight));
    int vw = static_cast<int>(std::lround(cam.viewport.z * m.targetWidth));
    int vh = static_cast<int>(std::lround(cam.viewport.w * m.targetHeight));
    m.SetViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    GLbitfield bits = 0;
    if (cam.clearColor) {
        glClearColor(cam.background.r, cam.background.g, cam.background.b, cam.background.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    // The stencil goes with the depth (see BeginFrame); only the shadows read it, and they
    // need it clear.
    if (cam.clearDepth) bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    glDepthMask(GL_TRUE);
    glClearStencil(0);
    if (bits) glClear(bits);
    glDisable(GL_SCISSOR_TEST);
    m.stencilClear =
        cam.clearDepth && vx <= 0 && vy <= 0 && vx + vw >= m.targetWidth && vy + vh >= m.targetHeight;
    m.camera = cam;
    m.meshPassSet[0] = m.meshPassSet[1] = false;
    m.viewProj = cam.projection * cam.view;
    Mat4 inv = glm::inverse(cam.view);
    m.cameraPos = Vec3(inv[3]);
    m.inCamera = true;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
}

bool Renderer::DrawMesh(const MeshDraw& d) {
    Impl& m = *impl_;
    if (!m.inCamera) return false;
    if (!m.queuedMeshes.empty() && (m.ReplacesQueued(d.mesh) || m.ReplacesQueued(d.texture))) m.FlushMeshes();
    const CachedMesh* found = m.MeshOf(d.mesh);
    if (!found) return false;
    // What lies wholly outside the view would only be clipped away by the driver, after it
    // has shaded its vertices.
    if (BoxOutsideView(m.viewProj * d.model, found->boundsMin, found->boundsMax)) {
        ++stats_.culledMeshes;
        return false;
    }
    Impl::QueuedMesh q;
    q.mesh = found;
    q.texture = m.TextureOf(d.texture);
    q.unlit = d.unlit;
    q.blend = d.color.a < 1;
    // The far side of a closed, opaque surface wholly in front of the near plane is always
    // hidden by its near side; leaving it out halves the triangles the rasteriser sets up.
    q.turn = q.blend ? 0 : m.CullTurn(*found, d.model);
    q.instance.model = d.model;
    q.instance.normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
    q.instance.color = d.color;
    q.instance.emission = d.emission;
    // A see-through mesh blends over what is drawn before it and hides with its depth what
    // comes after, so it keeps its place: it is drawn in a batch of its own, after the
    // opaque ones before it and before any after it.
    m.queuedMeshes.push_back(q);
    if (q.blend) m.FlushMeshes();
    return true;
}

// Opaque draws of one mesh, texture and state go in one instanced call, in the order they
// came; batches keep the order in which their first draws came. Only where two opaque
// surfaces meet at exactly the same depth can the one that now comes later show instead.
void Renderer::Impl::FlushMeshes() {
    if (queuedMeshes.empty()) return;
    // The program for textured draws or the other; what stays the same for the whole camera
    // pass is given to each once, at its first mesh.
    int current = -1;
    GLuint p = 0;
    auto use = [&](int textured) {
        current = textured;
        p = textured ? texturedMeshProgram : meshProgram;
        glUseProgram(p);
        if (meshPassSet[textured]) return;
        meshPassSet[textured] = true;
        glUniformMatrix4fv(Loc(p, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
        glUniform3f(Loc(p, "uCameraPos"), cameraPos.x, cameraPos.y, cameraPos.z);
        int count = std::min<int>(4, static_cast<int>(camera.lights.size()));
        float dirs[12] = {}, cols[12] = {};
        for (int i = 0; i < count; ++i) {
            const auto& l = camera.lights[i];
            Vec3 dir = math::Normalize(l.direction);
            dirs[i * 3] = dir.x, dirs[i * 3 + 1] = dir.y, dirs[i * 3 + 2] = dir.z;
            cols[i * 3] = l.color.r * l.intensity, cols[i * 3 + 1] = l.color.g * l.intensity,
                     cols[i * 3 + 2] = l.color.b * l.intensity;
        }
        glUniform3fv(Loc(p, "uLightDir"), 4, dirs);
        glUniform3fv(Loc(p, "uLightColor"), 4, cols);
        glUniform1i(Loc(p, "uLightCount"), count);
        glUniform3f(Loc(p, "uAmbient"), camera.ambient.r, camera.ambient.g, camera.ambient.b);
        if (textured) glUniform1i(Loc(p, "uTex"), 0);
    };
    // Batches in the order of their first draw; a frame has only a handful.
    auto same = [](const QueuedMesh& a, const QueuedMesh& b) {
        return a.mesh == b.mesh && a.texture == b.texture && a.unlit == b.unlit && a.blend == b.blend &&
               a.turn == b.turn;
    };
    batches.clear();
    queuedBatch.resize(queuedMeshes.size());
    for (size_t i = 0; i < queuedMeshes.size(); ++i) {
        size_t b = 0;
        while (b < batches.size() && !same(queuedMeshes[batches[b].first], queuedMeshes[i])) ++b;
        if (b == batches.size()) batches.push_back({static_cast<uint32_t>(i)});
        queuedBatch[i] = static_cast<uint32_t>(b);
        ++batches[b].count;
    }
    // Each batch's instances lie together, in the order they came.
    for (size_t b = 1; b < batches.size(); ++b)
        batches[b].start = batches[b - 1].start + batches[b - 1].count;
    for (Batch& b : batches) b.next = b.start;
    instances.resize(queuedMeshes.size());
    for (size_t i = 0; i < queuedMeshes.size(); ++i)
        instances[batches[queuedBatch[i]].next++] = queuedMeshes[i].instance;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t bytes = instances.size() * sizeof(MeshInstance);
    if (bytes > instanceBytes) {
        instanceBytes = std::max(bytes, instanceBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& b : batches) {
        const QueuedMesh& q = queuedMeshes[b.first];
        const int unlit = q.unlit ? 1 : 0, textured = q.texture != white ? 1 : 0;  // white samples as none
        if (textured != current) use(textured);
        if (unlit != meshUnlit[textured]) glUniform1i(Loc(p, "uUnlit"), meshUnlit[textured] = unlit);
        if (textured) glBindTexture(GL_TEXTURE_2D, q.texture);
        if (q.blend) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        if (q.turn != 0) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glFrontFace(q.turn > 0 ? GL_CCW : GL_CW);
            stats->oneSidedMeshes += static_cast<int>(b.count);
        }
        glBindVertexArray(q.mesh->vao);
        PointInstanceAttributes({4, 4, 4, 4, 3, 3, 3, 4, 4}, sizeof(MeshInstance),
                                b.start * sizeof(MeshInstance));
        glDrawElementsInstanced(GL_TRIANGLES, q.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        if (q.turn != 0) glDisable(GL_CULL_FACE);  // everything else is drawn from both sides
        ++stats->drawCalls;
        stats->triangles += q.mesh->indexCount / 3 * static_cast<int>(b.count);
    }
    queuedMeshes.clear();
}

void Renderer::DrawParticles(const std::vector<Particle>& ps, const TextureView& texture, bool additive) {
    Impl& m = *impl_;
    if (!m.inCamera || ps.empty()) return;
    Mat4 inv = glm::inverse(m.camera.view);
    Vec3 right = math::Normalize(Vec3(inv[0])), up = math::Normalize(Vec3(inv[1]));
    std::vector<float> v;
    std::vector<uint32_t> idx;
    v.reserve(ps.size() * 36);
    idx.reserve(ps.size() * 6);
    for (const auto& p : ps) {
        float a = glm::radians(p.rotation);
        Vec3 r = (std::cos(a) * right + std::sin(a) * up) * (p.size * 0.5f);
        Vec3 u = (-std::sin(a) * right + std::cos(a) * up) * (p.size * 0.5f);
        uint32_t base = static_cast<uint32_t>(v.size() / 9);
        const Vec3 corners[4] = {p.position - r - u, p.position - r + u, p.position + r + u,
                                 p.position + r - u};
        const Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int k = 0; k < 4; ++k)
            v.insert(v.end(), {corners[k].x, corners[k].y, corners[k].z, uvs[k].x, uvs[k].y, p.color.r,
                               p.color.g, p.color.b, p.color.a});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m.DrawWorld(v, idx, texture.empty() ? m.dot : m.TextureOf(texture), additive);
}

void Renderer::DrawWorldTriangles(const std::vector<WorldVertex>& vs, const std::vector<uint32_t>& indices,
                                  const TextureView& texture, bool additive) {
    Impl& m = *impl_;
    if (!m.inCamera || vs.empty() || indices.empty()) return;
    std::vector<float> v;
    v.reserve(vs.size() * 9);
    for (const auto& w : vs)
        v.insert(v.end(), {w.position.x, w.position.y, w.position.z, w.uv.x, w.uv.y, w.color.r, w.color.g,
                           w.color.b, w.color.a});
    std::vector<uint32_t> idx;
    idx.reserve(indices.size());
    for (uint32_t i : indices)
        if (i < vs.size()) idx.push_back(i);
    idx.resize(idx.size() - idx.size() % 3);
    m.DrawWorld(v, idx, m.TextureOf(texture), additive);
}

void Renderer::Impl::DrawWorld(const std::vector<float>& v, const std::vector<uint32_t>& idx, GLuint tex,
                               bool additive) {
    Impl& m = *this;
    if (idx.empty()) return;
    m.FlushMeshes();
    glUseProgram(m.worldProgram);
    glUniformMatrix4fv(m.Loc(m.worldProgram, "uViewProj"), 1, GL_FALSE, &m.viewProj[0][0]);
    glUniform1i(m.Loc(m.worldProgram, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glEnable(GL_BLEND);
    if (additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(m.worldVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.worldVbo);
    glBufferData(GL_ARRAY_BUFFER, v.size() * sizeof(float), v.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.worldEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(uint32_t), idx.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, nullptr);
    glDepthMask(GL_TRUE);
    ++stats->drawCalls;
    stats->triangles += static_cast<int>(idx.size() / 3);
}

void Renderer::EndCamera() {
    Impl& m = *impl_;
    if (!m.inCamera) return;
    m.FlushMeshes();
    m.inCamera = false;
    glDisable(GL_DEPTH_TEST);
    m.UseTarget(0);
    // A software rasteriser bins the whole frame before its threads draw any of it, unless
    // told to start: the pass is handed over now, to be drawn while the rest is recorded.
    glFlush();
}

void Renderer::DrawImage(const ImageDraw& d) {
    Impl& m = *impl_;
    if (m.inCamera) EndCamera();
    if (d.color.a <= 0) return;
    // Only the offset's fraction matters; a scroll that has run for long keeps its precision.
    Vec4 transform = d.textureTransform;
    transform.z -= std::floor(transform.z);
    transform.w -= std::floor(transform.w);
    if (d.textureTransform == Impl::kNoTransform || !(d.uvRect.z > 0 && d.uvRect.w > 0))
        transform = Impl::kNoTransform;  // a sprite part without area has nothing to repeat
    const Vec3 hole = d.hole.z > 0 ? d.hole : Vec3(0);
    // A picture that repeats inside its part keeps its own texture, to repeat as it always has.
    if (transform != Impl::kNoTransform || !m.UiPicture(d.texture, hole))
        m.UiOwnTexture(m.TextureOf(d.texture), hole, transform, d.uvRect);
    float fill = std::clamp(d.fillAmount, 0.0f, 1.0f);
    switch (d.fill) {
        case FillMethod::Horizontal: {
            if (fill <= 0) return;
            if (d.fillOrigin == 1)
                m.UiQuad(d.corners, {1 - fill, 0}, {1, 1}, d.uvRect, d.color);
            else
                m.UiQuad(d.corners, {0, 0}, {fill, 1}, d.uvRect, d.color);
            return;
        }
        case FillMethod::Vertical: {
            if (fill <= 0) return;
            if (d.fillOrigin == 1)
                m.UiQuad(d.corners, {0, 1 - fill}, {1, 1}, d.uvRect, d.color);
            else
                m.UiQuad(d.corners, {0, 0}, {1, fill}, d.uvRect, d.color);
            return;
        }
        case FillMethod::Radial360: {
            if (fill <= 0) return;
            // Fan from the centre; the boundary runs along the square so corners stay sharp.
            static const float kStart[4] = {-90, 0, 90, 180};
            float start = kStart[std::clamp(d.fillOrigin, 0, 3)];
            float sweep = 360 * fill * (d.fillClockwise ? -1 : 1);
            auto onSquare = [](float deg) {
                float a = glm::radians(deg);
                Vec2 dir{std::cos(a), std::sin(a)};
                float k = 0.5f / std::max(std::abs(dir.x), std::abs(dir.y));
                return Vec2(0.5f, 0.5f) + dir * k;
            };
            std::vector<float> angles{start};
            // Corners of the square lie at 45 + 90k degrees.
            float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
            std::vector<float> corners;
            for (int k = -8; k <= 8; ++k) {
                float c = 45.0f + 90.0f * k;
                if (c > lo && c < hi) corners.push_back(c);
            }
            if (sweep < 0) std::reverse(corners.begin(), corners.end());
            angles.insert(angles.end(), corners.begin(), corners.end());
            angles.push_back(start + sweep);
            auto vtx = [&](Vec2 st) {
                return m.UiVertex(Bilinear(d.corners, st.x, st.y),
                                  {d.uvRect.x + st.x * d.uvRect.z, d.uvRect.y + st.y * d.uvRect.w}, d.color);
            };
            uint32_t centre = vtx({0.5f, 0.5f});
            uint32_t prev = vtx(onSquare(angles[0]));
            for (size_t i = 1; i < angles.size(); ++i) {
                uint32_t cur = vtx(onSquare(angles[i]));
                m.uiIdx.insert(m.uiIdx.end(), {centre, prev, cur});
                prev = cur;
            }
            return;
        }
        case FillMethod::Simple:
            break;
    }
    bool sliced = d.border != Vec4(0) && d.texture.width > 0 && d.texture.height > 0;
    if (!sliced) {
        m.UiQuad(d.corners, {0, 0}, {1, 1}, d.uvRect, d.color);
        return;
    }
    float w = glm::length(d.corners[3] - d.corners[0]), h = glm::length(d.corners[1] - d.corners[0]);
    if (w <= 0 || h <= 0) return;
    float l = d.border.x * d.borderScale, b = d.border.y * d.borderScale, r = d.border.z * d.borderScale,
          t = d.border.w * d.borderScale;
    // Borders wider than the image shrink together.
    float kx = l + r > w ? w / (l + r) : 1, ky = b + t > h ? h / (b + t) : 1;
    l *= kx, r *= kx, b *= ky, t *= ky;
    const float s[4] = {0, l / w, 1 - r / w, 1};
    const float tt[4] = {0, b / h, 1 - t / h, 1};
    float tw = static_cast<float>(d.texture.width), th = static_cast<float>(d.texture.height);
    const float us[4] = {0, d.border.x / (tw * d.uvRect.z), 1 - d.border.z / (tw * d.uvRect.z), 1};
    const float vs[4] = {0, d.border.y / (th * d.uvRect.w), 1 - d.border.w / (th * d.uvRect.w), 1};
    for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix) {
            Vec2 p0 = Bilinear(d.corners, s[ix], tt[iy]), p1 = Bilinear(d.corners, s[ix + 1], tt[iy + 1]);
            Vec2 q0 = Bilinear(d.corners, s[ix], tt[iy + 1]), q1 = Bilinear(d.corners, s[ix + 1], tt[iy]);
            auto uv = [&](int i, int j) {
                return Vec2(d.uvRect.x + us[i] * d.uvRect.z, d.uvRect.y + vs[j] * d.uvRect.w);
            };
            uint32_t a = m.UiVertex(p0, uv(ix, iy), d.color), bb = m.UiVertex(q0, uv(ix, iy + 1), d.color),
                     c = m.UiVertex(p1, uv(ix + 1, iy + 1), d.color),
                     e = m.UiVertex(q1, uv(ix + 1, iy), d.color);
            m.uiIdx.insert(m.uiIdx.end(), {a, bb, c, a, c, e});
        }
}

void Renderer::DrawText(const TextDraw& d) {
    Impl& m = *impl_;
    if (m.inCamera) EndCamera();
    if (d.runs.empty()) return;
    Vec2 ex = d.corners[3] - d.corners[0], ey = d.corners[1] - d.corners[0];
    float w = glm::length(ex), h = glm::length(ey);
    if (w <= 0 || h <= 0) return;
    Vec2 ux = ex / w, uy = ey / h;
    bool reset = false;
    m.text.Layout(d, w, h, m.glyphs, reset);
    if (reset) m.FlushUi();  // drawn with the atlas as it was before the reset
    m.UiTexture(m.atlas);
    m.uiUvMap = {static_cast<float>(TextEngine::kAtlasSize) / Impl::kAtlasWidth, 1, 0,
                 0};  // the glyphs' part
    if (int first = 0, count = 0; m.text.TakeChangedRows(first, count)) {
        glBindTexture(GL_TEXTURE_2D, m.atlas);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, TextEngine::kAtlasSize, count, GL_RGBA, GL_UNSIGNED_BYTE,
                        m.text.atlas().data() + static_cast<size_t>(first) * TextEngine::kAtlasSize * 4);
        ++stats_.textureUploads;
    }
    for (const auto& g : m.glyphs) {
        Color c = g.color;
        if (c.a <= 0) continue;
        auto at = [&](float x, float y) { return d.corners[0] + ux * x + uy * y; };
        // Atlas rows run top-down, so the top edge of a glyph takes uvMin.y.
        uint32_t a = m.UiVertex(at(g.min.x, g.min.y), {g.uvMin.x, g.uvMax.y}, c);
        uint32_t b = m.UiVertex(at(g.min.x, g.max.y), {g.uvMin.x, g.uvMin.y}, c);
        uint32_t e = m.UiVertex(at(g.max.x, g.max.y), {g.uvMax.x, g.uvMin.y}, c);
        uint32_t f = m.UiVertex(at(g.max.x, g.min.y), {g.uvMax.x, g.uvMax.y}, c);
        m.uiIdx.insert(m.uiIdx.end(), {a, b, e, a, e, f});
    }
}

void Renderer::DrawUiMesh(const UiMeshDraw& d) {
    Impl& m = *impl_;
    if (m.inCamera) EndCamera();
    const Vec3 hole = d.hole.z > 0 ? d.hole : Vec3(0);
    // Its coordinates may run past its picture, which only a texture of its own clamps.
    if (!d.texture.empty() || !m.UiPicture(d.texture, hole)) m.UiOwnTexture(m.TextureOf(d.texture), hole);
    uint32_t base = static_cast<uint32_t>(m.uiVerts.size() / 8);
    for (const auto& v : d.vertices) m.UiVertex(v.position, v.uv, v.color);
    for (uint32_t i : d.indices)
        if (i < d.vertices.size()) m.uiIdx.push_back(base + i);
    // A stray index would make a partial triangle; drop the tail.
    m.uiIdx.resize(m.uiIdx.size() - m.uiIdx.size() % 3);
}

void Renderer::DrawPass(const FullScreenPass& pass) {
    Impl& m = *impl_;
    if (m.inCamera) EndCamera();
    m.FlushUi();
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(m.emptyVao);
    glActiveTexture(GL_TEXTURE0);
    if (pass.kind == PassKind::Blit) {
        auto it = m.targets.find(pass.sourceTarget);
        if (it == m.targets.end()) return;
        glUseProgram(m.blitProgram);
        glUniform1i(m.Loc(m.blitProgram, "uSrc"), 0);
        glUniform1f(m.Loc(m.blitProgram, "uAlpha"), std::clamp(pass.amount, 0.0f, 1.0f));
        glBindTexture(GL_TEXTURE_2D, it->second.color);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        // The pass reads what is drawn so far from a copy.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m.FrameFbo());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.scratch.fbo);
        glBlitFramebuffer(0, 0, m.frame.width, m.frame.height, 0, 0, m.scratch.width, m.scratch.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        m.UseTarget(0);
        glUseProgram(m.passProgram);
        glUniform1i(m.Loc(m.passProgram, "uSrc"), 0);
        glUniform1i(m.Loc(m.passProgram, "uKind"), static_cast<int>(pass.kind));
        glUniform4f(m.Loc(m.passProgram, "uColor"), pass.color.r, pass.color.g, pass.color.b, pass.color.a);
        glUniform1f(m.Loc(m.passProgram, "uAmount"), pass.amount);
        glBindTexture(GL_TEXTURE_2D, m.scratch.color);
        glDisable(GL_BLEND);
    }
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    ++stats_.triangles;
}

void Renderer::DrawCustom(const std::function<void(const CustomContext&)>& fn) {
    Impl& m = *impl_;
    m.FlushUi();
    m.FlushMeshes();
    CustomContext c;
    c.inCamera = m.inCamera;
    c.view = m.camera.view;
    c.projection = m.camera.projection;
    c.targetWidth = m.targetWidth;
    c.targetHeight = m.targetHeight;
    std::copy_n(m.viewport, 4, c.viewport);
    c.stencilClear = m.stencilClear;
    m.stencilClear = false;
    c.texture = [&m](const TextureView& v) { return static_cast<unsigned>(m.TextureOf(v)); };
    c.mesh = [&m](const MeshView& v) {
        const CachedMesh* found = m.MeshOf(v);
        return found ? MeshBuffers{found->vao,       found->indexCount, found->outward != 0,
                                   found->boundsMin, found->boundsMax,  found->positionVao}
                     : MeshBuffers{};
    };
    fn(c);
    ++stats_.drawCalls;
}

ShaderEffects& Renderer::effects() {
    if (!effects_) effects_ = std::make_unique<ShaderEffects>();
    return *effects_;
}

void Renderer::ReleaseTarget(int id) {
    Impl& m = *impl_;
    auto it = m.targets.find(id);
    if (it == m.targets.end()) return;
    it->second.Destroy();
    m.targets.erase(it);
}

Vec2 Renderer::MeasureText(const std::vector<TextRun>& runs, const std::string& font, float maxWidth,
                           bool wrap, float scale) {
    Impl& m = *impl_;
    // Measuring may add glyphs; a reset would strand queued quads, so draw them first.
    m.FlushUi();
    return m.text.Measure(runs, font, maxWidth, wrap, scale);
}

void Renderer::Present(int ww, int wh) {
    Impl& m = *impl_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (m.intoWindow) return;  // drawn there already
    glViewport(0, 0, ww, wh);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Letterbox lb = Letterbox::Fit(ww, wh);
    glViewport(lb.x, wh - (lb.y + lb.height), lb.width, lb.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(m.blitProgram);
    glUniform1i(m.Loc(m.blitProgram, "uSrc"), 0);
    glUniform1f(m.Loc(m.blitProgram, "uAlpha"), 1.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.frame.color);
    glBindVertexArray(m.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

std::vector<uint8_t> Renderer::ReadFrame(int& width, int& height) {
    Impl& m = *impl_;
    width = m.frame.width;
    height = m.frame.height;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.FrameFbo());
    if (m.intoWindow) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<uint8_t> out(rows.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * width * 4,
                    static_cast<size_t>(width) * 4, out.data() + static_cast<size_t>(y) * width * 4);
    return out;
}

}  // namespace eng::sdl
