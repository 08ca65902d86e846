#pragma once
// The game's own shader effects on the desktop, drawn from the material properties the
// game writes: planar shadows ("_ShadowProjDir", "_ShadowPlane", "_WorldPos",
// "_ShadowFadeParams"), the light sweep of an image ("_FlowlightColor", "_Power",
// "_LargeWidth", "_LittleWidth", "_SkewRadio", "_Lengthlitandlar", "_MoveTime"), the
// shine of an image ("_TintColor") and the outline composite of a camera's image ("_SceneTex",
// "_Color", "_Width", "_Iterations"). Each is a GLSL program of its own; the renderer owns one
// ShaderEffects and its GL objects.
#include <cstdint>
#include <vector>

#include "engine/backends/sdl/Renderer.h"
#include "engine/core/Math.h"

namespace eng {
class Material;
}

namespace eng::sdl {

// A planar shadow asked for by a material, thrown by a mesh drawn this frame (its GL
// buffers are the ones the mesh was drawn with).
struct ShadowDraw {
    MeshView mesh;
    Mat4 model{1.0f};
    Vec4 direction{0, 0, 0, 0}, plane{0, 1, 0, 0}, worldPos{0, 0, 0, 0}, fade{0, 1.5f, 0.7f, 0};
};

// The sweep (or shine) over an image's quad.
struct SweepDraw {
    Vec2 corners[4];   // bottom-left, top-left, top-right, bottom-right, canvas pixels
    TextureView mask;  // the image's sprite: the sweep stays inside its opaque part
    Vec4 uvRect{0, 0, 1, 1};
    Color color;
    float power = 0, largeWidth = 0, littleWidth = 0, skew = 0, length = 0, moveTime = 0;
    bool shine = false;  // a flat glow of `color` instead of the moving stripes
};

// An outline around what a mask shows, over a camera's image. The mask is the same view
// drawn in white on black at the mask's own size and aspect (an extra camera copying the
// camera's settings), so only its width is stretched against the view's.
struct OutlineDraw {
    TextureView mask;  // a render target
    int maskWidth = 0, maskHeight = 0;
    Vec4 viewport{0, 0, 1, 1};          // the camera's rectangle, normalised; the mask's is the same
    int viewWidth = 0, viewHeight = 0;  // pixels of the camera's rectangle
    Color color{0, 1, 0, 1};
    float width = 4;  // pixels of the view
    int iterations = 1;
    // What the mask's meshes cover, in its viewport (0..1; x0, y0, x1, y1): only around it
    // can an outline be, and the composite touches no other pixel.
    Vec4 covered{0, 0, 1, 1};
};

// The outline effect's mask shader: its meshes are drawn solid white, unlit, so that the
// composite finds the silhouette's edge where the mask is half covered.
inline constexpr const char* kOutlineMaskShader = "Outline/Mask";

class ShaderEffects {
public:
    ShaderEffects();
    ~ShaderEffects();
    ShaderEffects(const ShaderEffects&) = delete;
    ShaderEffects& operator=(const ShaderEffects&) = delete;

    // A shadow when `m` asks for one (a non-zero projection direction); false otherwise.
    static bool ShadowOf(const Material& m, ShadowDraw& out);
    // The sweep of a material while its stripe can be seen; false otherwise.
    static bool SweepOf(const Material& m, SweepDraw& out);
    static bool ShineOf(const Material& m, SweepDraw& out);
    // The outline composite a blit's material asks for (it reads the scene, "_SceneTex"):
    // colour, width and iterations; false for any other material.
    static bool OutlineOf(const Material& m, OutlineDraw& out);

    // Shadows are gathered while a camera's meshes draw and drawn after them.
    void AddShadow(ShadowDraw d) { shadows_.push_back(std::move(d)); }
    void DrawShadows(Renderer& r);
    void DrawSweep(Renderer& r, const SweepDraw& d);
    // Inside a camera pass over the camera's target: the outline blends over what is drawn.
    void DrawOutline(Renderer& r, const OutlineDraw& d);

    size_t shadowsDrawn() const { return shadowsDrawn_; }

private:
    unsigned shadowProgram_ = 0, sweepProgram_ = 0, outlineProgram_ = 0;
    int uViewProj_ = -1;  // the shadow program's one uniform
    struct {
        int uProj = -1, uColor = -1, uPower = -1, uLarge = -1, uLittle = -1, uSkew = -1, uLength = -1,
            uMoveTime = -1, uShine = -1, uMask = -1;
    } sweepLoc_;
    struct {
        int uColor = -1, uMaskRect = -1, uRatio = -1, uPixel = -1, uWidth = -1, uRings = -1, uMask = -1;
    } outlineLoc_;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    // What one instance of a shadow brings to the shadow program.
    struct ShadowInstance {
        Mat4 model;
        Vec4 direction, plane, worldPos, fade;
    };
    std::vector<ShadowInstance> instances_;
    unsigned shadowInstances_ = 0;  // their GL buffer
    size_t shadowInstanceBytes_ = 0;
    std::vector<ShadowDraw> shadows_;
    size_t shadowsDrawn_ = 0;
};

}  // namespace eng::sdl
