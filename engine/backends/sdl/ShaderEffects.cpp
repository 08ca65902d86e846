#include "engine/backends/sdl/ShaderEffects.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>
#include <string>

#include "engine/backends/sdl/GlProgram.h"
#include "engine/scene3d/Material.h"

namespace eng::sdl {

namespace {

// Each vertex is moved along the light onto the shadow plane; the shadow darkens what lies
// below and fades with the distance from the model's foot. Drawn instanced: each instance
// brings its model matrix and its shadow's light, plane, foot and fade.
const char* kShadowVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iDir;
layout(location = 8) in vec4 iPlane;
layout(location = 9) in vec4 iWorldPos;
layout(location = 10) in vec4 iFade;
uniform mat4 uViewProj;
out float vDistance;
flat out vec4 vFade;
void main() {
    vec3 world = (iModel * vec4(aPos, 1.0)).xyz;
    vec3 light = normalize(iDir.xyz);
    float towards = dot(iPlane.xyz, light);
    // A light that grazes the plane would throw the shadow to infinity.
    towards = min(towards, -0.05);
    float along = (iPlane.w - dot(iPlane.xyz, world)) / towards;
    vec3 onPlane = world + light * max(along, 0.0);
    onPlane -= iPlane.xyz * dot(iPlane.xyz, onPlane) - iPlane.xyz * iPlane.w;
    vDistance = distance(onPlane, iWorldPos.xyz);
    vFade = iFade;
    gl_Position = uViewProj * vec4(onPlane, 1.0);
})";

const char* kShadowFs = R"(#version 330 core
in float vDistance;
flat in vec4 vFade;
out vec4 oColor;
void main() {
    // vFade: (start, reach, strength, -): full strength up to `start` from the foot, gone
    // at three times `reach`.
    float fade = 1.0 - smoothstep(vFade.x, vFade.x + vFade.y * 3.0, vDistance);
    oColor = vec4(0.0, 0.0, 0.0, vFade.z * fade);
})";

const char* kSweepVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aUv;
uniform mat4 uProj;
out vec2 vLocal;
out vec2 vUv;
void main() {
    vLocal = aLocal;
    vUv = aUv;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
})";

// Two slanted stripes, a broad one and a thin one `uLength` behind it, cross the image as
// uMoveTime runs from 0 to 1; outside 0..1 they lie beyond its edges. The shine is the
// same quad lit evenly.
const char* kSweepFs = R"(#version 330 core
in vec2 vLocal;
in vec2 vUv;
uniform sampler2D uMask;
uniform vec4 uColor;
uniform float uPower;
uniform float uLarge;
uniform float uLittle;
uniform float uSkew;
uniform float uLength;
uniform float uMoveTime;
uniform int uShine;
out vec4 oColor;
void main() {
    float mask = texture(uMask, vUv).a;
    float light;
    if (uShine != 0) {
        light = 1.0;
    } else {
        float x = vLocal.x + uSkew * (vLocal.y - 0.5);
        float centre = mix(-0.35 - uLength, 1.35 + uLength, uMoveTime);
        float broad = exp(-pow(x - centre, 2.0) / max(uLarge, 1e-6));
        float thin = exp(-pow(x - centre + uLength, 2.0) / max(uLittle, 1e-7));
        light = (broad + thin) * uPower * 2.0;
    }
    float a = clamp(light * uColor.a * mask, 0.0, 1.0);
    oColor = vec4(uColor.rgb * a, a);
})";

// A pixel the mask does not cover gets the outline colour when a covered pixel lies within
// uWidth of it. The view and the mask share their height; across, the view is the middle
// uRatio of the mask. uRings rings are sampled out to uWidth; the outer ones count less, so
// more rings soften the outline's outer edge.
const char* kOutlineFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uMask;
uniform vec4 uColor;
uniform vec4 uMaskRect;
uniform float uRatio;
uniform vec2 uPixel;
uniform float uWidth;
uniform int uRings;
out vec4 oColor;
float Covered(vec2 view) {
    vec2 m = uMaskRect.xy + uMaskRect.zw * vec2(0.5 + (view.x - 0.5) * uRatio, view.y);
    if (m.x < uMaskRect.x || m.y < uMaskRect.y || m.x > uMaskRect.x + uMaskRect.z ||
        m.y > uMaskRect.y + uMaskRect.w)
        return 0.0;
    // The mask is solid white on black, read smoothly: half covered is the silhouette's edge.
    vec3 c = texture(uMask, m).rgb;
    return smoothstep(0.3, 0.7, max(c.r, max(c.g, c.b)));
}
void main() {
    float inside = Covered(vUv);
    if (inside >= 1.0) discard;
    float near = 0.0;
    for (int k = 1; k <= uRings; ++k) {
        float radius = uWidth * float(k) / float(uRings);
        float weight = 1.0 - 0.5 * float(k - 1) / float(uRings);
        for (int i = 0; i < 12; ++i) {
            float a = 0.5235988 * float(i);
            near = max(near, weight * Covered(vUv + vec2(cos(a), sin(a)) * radius * uPixel));
        }
    }
    float alpha = near * (1.0 - inside) * uColor.a;
    if (alpha <= 0.0) discard;
    oColor = vec4(uColor.rgb, alpha);
})";

GLint Loc(unsigned p, const char* name) { return glGetUniformLocation(p, name); }

// Whether a shadow can show nowhere in the view: its mesh's box flattened as the shadow
// program flattens each vertex. That map is affine on either side of the plane (along the
// light above it, straight onto it below), so the flattened box lies inside the hull of its
// corners' images and of the points where its edges cross the plane, which stay put.
bool ShadowOutsideView(const Mat4& viewProj, const ShadowDraw& d, const Vec3& lo, const Vec3& hi) {
    const Vec3 n(d.plane);
    const float w = d.plane.w;
    const Vec3 light = math::Normalize(Vec3(d.direction));
    const float towards = std::min(glm::dot(n, light), -0.05f);
    Vec3 world[8];
    for (int k = 0; k < 8; ++k)
        world[k] = Vec3(d.model * Vec4(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z, 1));
    Vec3 points[8 + 12];
    size_t count = 0;
    for (const Vec3& p : world) {
        Vec3 on = p + light * std::max((w - glm::dot(n, p)) / towards, 0.0f);
        on -= n * (glm::dot(n, on) - w);
        points[count++] = on;
    }
    // The box's twelve edges join corners differing in one bit.
    for (int a = 0; a < 8; ++a)
        for (int bit = 1; bit < 8; bit <<= 1) {
            const int b = a | bit;
            if (b == a) continue;
            const float da = glm::dot(n, world[a]) - w, db = glm::dot(n, world[b]) - w;
            if ((da < 0) != (db < 0)) points[count++] = world[a] + (world[b] - world[a]) * (da / (da - db));
        }
    return OutsideView(viewProj, points, count);
}

}  // namespace

ShaderEffects::ShaderEffects() {
    shadowProgram_ = LinkProgram(kShadowVs, kShadowFs);
    sweepProgram_ = LinkProgram(kSweepVs, kSweepFs);
    outlineProgram_ = LinkProgram(kFullViewportVs, kOutlineFs);
    uViewProj_ = Loc(shadowProgram_, "uViewProj");
    // Asked for once: a lookup in the frame would wait for a driver that runs on a thread.
    auto lookUp = [](unsigned program, std::initializer_list<std::pair<int*, const char*>> uniforms) {
        for (auto [field, name] : uniforms) *field = Loc(program, name);
    };
    lookUp(sweepProgram_, {{&sweepLoc_.uProj, "uProj"},
                           {&sweepLoc_.uColor, "uColor"},
                           {&sweepLoc_.uPower, "uPower"},
                           {&sweepLoc_.uLarge, "uLarge"},
                           {&sweepLoc_.uLittle, "uLittle"},
                           {&sweepLoc_.uSkew, "uSkew"},
                           {&sweepLoc_.uLength, "uLength"},
                           {&sweepLoc_.uMoveTime, "uMoveTime"},
                           {&sweepLoc_.uShine, "uShine"},
                           {&sweepLoc_.uMask, "uMask"}});
    lookUp(outlineProgram_, {{&outlineLoc_.uColor, "uColor"},
                             {&outlineLoc_.uMaskRect, "uMaskRect"},
                             {&outlineLoc_.uRatio, "uRatio"},
                             {&outlineLoc_.uPixel, "uPixel"},
                             {&outlineLoc_.uWidth, "uWidth"},
                             {&outlineLoc_.uRings, "uRings"},
                             {&outlineLoc_.uMask, "uMask"}});
    GLuint vao = 0, bufs[3] = {0, 0, 0};
    glGenVertexArrays(1, &vao);
    glGenBuffers(3, bufs);
    vao_ = vao;
    vbo_ = bufs[0];
    ebo_ = bufs[1];
    shadowInstances_ = bufs[2];
}

ShaderEffects::~ShaderEffects() {
    GLuint vao = vao_, bufs[3] = {vbo_, ebo_, shadowInstances_};
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(3, bufs);
    glDeleteProgram(shadowProgram_);
    glDeleteProgram(sweepProgram_);
    glDeleteProgram(outlineProgram_);
}

bool ShaderEffects::ShadowOf(const Material& m, ShadowDraw& out) {
    if (!m.HasProperty("_ShadowProjDir") || !m.HasProperty("_ShadowPlane")) return false;
    out.direction = m.GetVector("_ShadowProjDir");
    // A zero direction is the death flag: no shadow.
    if (glm::length(Vec3(out.direction)) < 1e-6f) return false;
    out.plane = m.GetVector("_ShadowPlane");
    out.worldPos = m.GetVector("_WorldPos");
    if (m.HasProperty("_ShadowFadeParams")) out.fade = m.GetVector("_ShadowFadeParams");
    return true;
}

bool ShaderEffects::SweepOf(const Material& m, SweepDraw& out) {
    if (!m.HasProperty("_MoveTime") || !m.HasProperty("_FlowlightColor")) return false;
    out.color = m.GetColor("_FlowlightColor");
    out.power = m.GetFloat("_Power");
    out.largeWidth = m.GetFloat("_LargeWidth");
    out.littleWidth = m.GetFloat("_LittleWidth");
    out.skew = m.GetFloat("_SkewRadio");
    out.length = m.GetFloat("_Lengthlitandlar");
    out.moveTime = m.GetFloat("_MoveTime");
    out.shine = false;
    return out.color.a > 0 && out.power > 0;
}

bool ShaderEffects::ShineOf(const Material& m, SweepDraw& out) {
    if (!m.HasProperty("_TintColor")) return false;
    Color c = m.GetColor("_TintColor");
    if (c.a <= 0 || (c.r <= 0 && c.g <= 0 && c.b <= 0)) return false;
    out.color = c;
    out.shine = true;
    return true;
}

bool ShaderEffects::OutlineOf(const Material& m, OutlineDraw& out) {
    if (!m.HasProperty("_SceneTex")) return false;
    if (m.HasProperty("_Color")) out.color = m.GetColor("_Color");
    if (m.HasProperty("_Width")) out.width = m.GetFloat("_Width");
    // Each ring is twelve mask reads per pixel of the view: a few are plenty.
    const float rings = m.HasProperty("_Iterations") ? m.GetFloat("_Iterations") : 1;
    out.iterations = rings >= 8 ? 8 : rings >= 1 ? static_cast<int>(rings) : 1;
    out.width = std::min(out.width, 32.0f);
    return out.width > 0 && out.color.a > 0;
}

void ShaderEffects::DrawOutline(Renderer& r, const OutlineDraw& d) {
    if (d.maskWidth <= 0 || d.maskHeight <= 0 || d.viewWidth <= 0 || d.viewHeight <= 0) return;
    r.DrawCustom([&](const CustomContext& c) {
        if (!c.inCamera || !c.texture) return;
        glUseProgram(outlineProgram_);
        const float viewAspect = static_cast<float>(d.viewWidth) / d.viewHeight;
        const float maskAspect = d.maskWidth * d.viewport.z / std::max(1e-6f, d.maskHeight * d.viewport.w);
        glUniform4f(outlineLoc_.uColor, d.color.r, d.color.g, d.color.b, d.color.a);
        glUniform4f(outlineLoc_.uMaskRect, d.viewport.x, d.viewport.y, d.viewport.z, d.viewport.w);
        glUniform1f(outlineLoc_.uRatio, viewAspect / maskAspect);
        glUniform2f(outlineLoc_.uPixel, 1.0f / d.viewWidth, 1.0f / d.viewHeight);
        glUniform1f(outlineLoc_.uWidth, d.width);
        glUniform1i(outlineLoc_.uRings, d.iterations);
        glUniform1i(outlineLoc_.uMask, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, c.texture(d.mask));
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        // Each pixel reads the mask a dozen times a ring: only the covered rectangle, grown by
        // the width, is worth it (the view maps onto the middle of the mask, by its height).
        const int* vp = c.viewport;
        const float ratio = viewAspect / maskAspect;
        auto across = [ratio](float m) { return 0.5f + (m - 0.5f) / ratio; };
        const float grow = d.width + 2;
        const int x0 =
            std::max(vp[0], static_cast<int>(std::floor(vp[0] + across(d.covered.x) * vp[2] - grow)));
        const int y0 = std::max(vp[1], static_cast<int>(std::floor(vp[1] + d.covered.y * vp[3] - grow)));
        const int x1 =
            std::min(vp[0] + vp[2], static_cast<int>(std::ceil(vp[0] + across(d.covered.z) * vp[2] + grow)));
        const int y1 =
            std::min(vp[1] + vp[3], static_cast<int>(std::ceil(vp[1] + d.covered.w * vp[3] + grow)));
        if (x1 > x0 && y1 > y0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, y0, x1 - x0, y1 - y0);
            glBindVertexArray(vao_);
            for (GLuint i = 0; i < 4; ++i) glDisableVertexAttribArray(i);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindVertexArray(0);
            glDisable(GL_SCISSOR_TEST);
        }
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    });
}

void ShaderEffects::DrawShadows(Renderer& r) {
    if (shadows_.empty()) return;
    std::vector<ShadowDraw> shadows;
    shadows.swap(shadows_);
    r.DrawCustom([&](const CustomContext& c) {
        if (!c.inCamera) return;
        // The meshes below are drawn by the rasteriser's threads while the shadows are set up.
        glFlush();
        // Shadows of one mesh go in one instanced call, in the order they came; batches
        // keep the order of their first shadows.
        struct Batch {
            MeshBuffers mesh;
            uint32_t first = 0, count = 0;
        };
        std::vector<Batch> batches;
        std::vector<uint32_t> batchOf(shadows.size(), ~0u);
        const Mat4 viewProj = c.projection * c.view;
        for (size_t i = 0; i < shadows.size(); ++i) {
            const MeshBuffers mesh = c.mesh(shadows[i].mesh);
            if (!mesh.vertexArray) continue;
            // Tested on its own: a part outside the view may throw its shadow into it.
            if (ShadowOutsideView(viewProj, shadows[i], mesh.boundsMin, mesh.boundsMax)) {
                r.CountCulledShadow();
                continue;
            }
            size_t b = 0;
            while (b < batches.size() && batches[b].mesh.vertexArray != mesh.vertexArray) ++b;
            if (b == batches.size()) batches.push_back({mesh, 0, 0});
            batchOf[i] = static_cast<uint32_t>(b);
            ++batches[b].count;
        }
        if (batches.empty()) return;
        for (size_t b = 1; b < batches.size(); ++b)
            batches[b].first = batches[b - 1].first + batches[b - 1].count;
        instances_.resize(batches.back().first + batches.back().count);
        {
            std::vector<uint32_t> next(batches.size());
            for (size_t b = 0; b < batches.size(); ++b) next[b] = batches[b].first;
            for (size_t i = 0; i < shadows.size(); ++i) {
                if (batchOf[i] == ~0u) continue;
                const ShadowDraw& d = shadows[i];
                instances_[next[batchOf[i]]++] = {d.model, d.direction, d.plane, d.worldPos, d.fade};
            }
        }
        glUseProgram(shadowProgram_);
        glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &viewProj[0][0]);
        glBindBuffer(GL_ARRAY_BUFFER, shadowInstances_);
        const size_t bytes = instances_.size() * sizeof(ShadowInstance);
        if (bytes > shadowInstanceBytes_) {
            shadowInstanceBytes_ = std::max(bytes, shadowInstanceBytes_ * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadowInstanceBytes_), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        // Each pixel is darkened once, however many shadow triangles cover it (overlapping
        // parts, and the front and back faces of a part that is not closed).
        // Cleared with the depth where the camera cleared both: a stencil cleared alone costs
        // the software rasteriser a read and a write of every depth word.
        if (!c.stencilClear) {
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
        }
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -1);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        for (const Batch& b : batches) {
            // Flattened along the light, a closed surface covers its shadow twice: the side
            // facing the light turns one way on the plane, the far side the other, whichever
            // way the camera looks at it. One of them is the whole shadow.
            if (b.mesh.closed)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            // Only positions are read: the corners a mesh repeats with other normals or
            // uvs are shaded once.
            glBindVertexArray(b.mesh.positionArray ? b.mesh.positionArray : b.mesh.vertexArray);
            PointInstanceAttributes({4, 4, 4, 4, 4, 4, 4, 4}, sizeof(ShadowInstance),
                                    b.first * sizeof(ShadowInstance));
            glDrawElementsInstanced(GL_TRIANGLES, b.mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.count));
            shadowsDrawn_ += b.count;
            r.CountShadowTriangles(b.mesh.indexCount / 3 * static_cast<int>(b.count));
        }
        glDisable(GL_CULL_FACE);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_STENCIL_TEST);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    });
}

void ShaderEffects::DrawSweep(Renderer& r, const SweepDraw& d) {
    r.DrawCustom([&](const CustomContext& c) {
        glUseProgram(sweepProgram_);
        Mat4 proj = glm::ortho(0.0f, static_cast<float>(c.targetWidth), 0.0f,
                               static_cast<float>(c.targetHeight), -1.0f, 1.0f);
        glUniformMatrix4fv(sweepLoc_.uProj, 1, GL_FALSE, &proj[0][0]);
        glUniform4f(sweepLoc_.uColor, d.color.r, d.color.g, d.color.b, d.color.a);
        glUniform1f(sweepLoc_.uPower, d.power);
        glUniform1f(sweepLoc_.uLarge, d.largeWidth);
        glUniform1f(sweepLoc_.uLittle, d.littleWidth);
        glUniform1f(sweepLoc_.uSkew, d.skew);
        glUniform1f(sweepLoc_.uLength, d.length);
        glUniform1f(sweepLoc_.uMoveTime, d.moveTime);
        glUniform1i(sweepLoc_.uShine, d.shine ? 1 : 0);
        glUniform1i(sweepLoc_.uMask, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, c.texture ? c.texture(d.mask) : 0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Light adds to what is drawn.
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
        const Vec2 local[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        float v[4 * 6];
        for (int i = 0; i < 4; ++i) {
            Vec2 uv{d.uvRect.x + local[i].x * d.uvRect.z, d.uvRect.y + local[i].y * d.uvRect.w};
            float* p = v + i * 6;
            p[0] = d.corners[i].x, p[1] = d.corners[i].y, p[2] = local[i].x, p[3] = local[i].y, p[4] = uv.x,
            p[5] = uv.y;
        }
        const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof idx, idx, GL_STREAM_DRAW);
        const GLsizei stride = 6 * sizeof(float);
        for (GLuint i = 0; i < 3; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribPointer(i, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(i * 2 * sizeof(float)));
        }
        glDisableVertexAttribArray(3);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    });
}

}  // namespace eng::sdl
