#pragma once
// The desktop renderer: OpenGL 3.3 core drawing into a logical 720 x 1280 frame that the
// backend letter-boxes into the window. Callers hand it plain data (corners in canvas
// pixels, GL-ready matrices, RGBA8 pixels); nothing here knows the engine's components.
//
// A frame is: BeginFrame, any number of camera passes (BeginCamera ... EndCamera) and UI
// draws in the order they should appear, EndFrame. UI draws use canvas pixels with a
// bottom-left origin.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng::sdl {

// Pixels to draw with. `owner` gives identity and lifetime: the uploaded texture lives
// as long as the owner does, and is uploaded again when `version` changes.
struct TextureView {
    std::shared_ptr<const void> owner;
    int width = 0, height = 0;
    const uint8_t* rgba = nullptr;  // width * height * 4 bytes, first row at the top
    uint64_t version = 0;
    bool bottomUp = false;  // the first row is the bottom one
    bool smooth = true;     // linear filtering (false: nearest, for pixel art)
    int renderTarget = 0;   // non-zero: draw the colour of this render target instead
    bool empty() const { return !renderTarget && (!rgba || width <= 0 || height <= 0); }
};

enum class FillMethod { Simple, Horizontal, Vertical, Radial360 };

// An image on a canvas.
struct ImageDraw {
    Vec2 corners[4];          // bottom-left, top-left, top-right, bottom-right, in canvas pixels
    TextureView texture;      // empty: a plain coloured rectangle
    Vec4 uvRect{0, 0, 1, 1};  // x, y, width, height of the sprite in its texture (0..1, y up)
    Color color;
    FillMethod fill = FillMethod::Simple;
    float fillAmount = 1;
    int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right,
                         // 2 top, 3 left
    bool fillClockwise = true;
    // Nine-slice borders in texture pixels (left, bottom, right, top); zero: stretched.
    Vec4 border{0, 0, 0, 0};
    float borderScale = 1;  // canvas pixels per texture pixel for the borders
    // A round hole (centre x, y in canvas pixels, radius) through which what lies below
    // shows; radius 0: none. The lesson overlay uses it.
    Vec3 hole{0, 0, 0};
    // The material's texture scale (x, y) and offset (z, w), inside the sprite's part of the
    // texture, which repeats; (1, 1, 0, 0): the sprite as it is.
    Vec4 textureTransform{1, 1, 0, 0};
};

struct TextRun {
    std::string text;  // UTF-8
    int size = 14;     // pixels
    Color color;
    bool bold = false, italic = false;
};

// clang-format off
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
// clang-format on

struct TextDraw {
    Vec2 corners[4];  // the text rectangle, as for images
    std::vector<TextRun> runs;
    std::string font;  // resource name; "NotoSansHans-Regular" is the Chinese face, anything else English
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;
    float scale = 1;  // canvas scale: glyph pixels per font pixel
};

struct UiVertex {
    Vec2 position;  // canvas pixels
    Vec2 uv;
    Color color;
};

// A graphic that builds its own triangles; drawn without back-face culling.
struct UiMeshDraw {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    TextureView texture;
    Vec3 hole{0, 0, 0};  // as for images
};

struct MeshView {
    std::shared_ptr<const void> owner;  // identity and lifetime of the uploaded buffers
    uint64_t version = 0;
    const Vec3* positions = nullptr;
    const Vec3* normals = nullptr;  // null: flat normals are not computed, lighting uses +y
    const Vec2* uvs = nullptr;
    size_t vertexCount = 0;
    const uint32_t* indices = nullptr;
    size_t indexCount = 0;
};

struct MeshDraw {
    MeshView mesh;
    Mat4 model{1.0f};
    Color color;
    Color emission = Color::Clear();  // added after lighting (flashes, glow)
    TextureView texture;
    bool unlit = false;
};

struct LightInfo {
    Vec3 direction{0, -1, 0};  // in the view's world space, pointing from the light
    Color color;
    float intensity = 1;
};

struct CameraPass {
    Mat4 view{1.0f}, projection{1.0f};  // GL-ready (the z flip is in them)
    bool clearColor = true, clearDepth = true;
    Color background = Color::Black();
    Vec4 viewport{0, 0, 1, 1};  // normalised x, y, width, height of the target
    std::vector<LightInfo> lights;
    Color ambient{0.35f, 0.35f, 0.4f, 1};
    int target = 0;                         // 0: the frame; otherwise a render target id
    int targetWidth = 0, targetHeight = 0;  // size of a render target (created on first use)
};

struct Particle {
    Vec3 position;
    float size = 1;  // world units
    Color color;
    float rotation = 0;  // degrees about the view axis
};

enum class PassKind { Tint, Grayscale, Vignette, Blit };

// A full-screen pass over what has been drawn so far.
struct FullScreenPass {
    PassKind kind = PassKind::Tint;
    Color color = Color::Clear();  // tint: mixed in by its alpha; vignette: edge colour
    float amount = 1;
    int sourceTarget = 0;  // blit: the render target drawn over the frame
};

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int textureUploads = 0;
    int oneSidedMeshes = 0;   // closed meshes drawn without their hidden far side
    int shadowTriangles = 0;  // of the planar shadows (not in `triangles`)
    int culledMeshes = 0;     // mesh draws left out, wholly outside their camera's view
    int culledShadows = 0;    // planar shadows left out, wholly outside their camera's view
    int uiDrawCalls = 0;      // of the UI layer (also in `drawCalls`)
};

// Whether nothing of the convex hull of `points` can show through `clip` (a model, view
// and projection matrix): all of them lie beyond one side of the view volume, or beyond
// its near or far plane. Points merely near a side count as inside.
bool OutsideView(const Mat4& clip, const Vec3* points, size_t count);
// The same for a box given by its corners `lo` and `hi`.
bool BoxOutsideView(const Mat4& clip, const Vec3& lo, const Vec3& hi);

class ShaderEffects;

// A mesh's GL vertex array as meshes are drawn: positions at attribute 0.
struct MeshBuffers {
    unsigned vertexArray = 0;  // 0: the mesh cannot be drawn
    int indexCount = 0;
    bool closed = false;              // a closed surface whose triangles all turn one way seen from outside
    Vec3 boundsMin{0}, boundsMax{0};  // the box around its vertices, in its own space
    // The same triangles with the corners at one position sharing one vertex, positions only
    // (attribute 0), for a pass that reads nothing else; 0: use `vertexArray`.
    unsigned positionArray = 0;
};

// What a custom GL pass may know: the bound target's size, inside a camera pass its
// matrices, the GL texture of a view and the GL buffers of a mesh (kept, like the mesh
// draws' own, until the mesh changes or goes). A custom pass sets every GL state it relies on.
struct CustomContext {
    bool inCamera = false;
    Mat4 view{1.0f}, projection{1.0f};
    int targetWidth = 0, targetHeight = 0;
    int viewport[4] = {0, 0, 0, 0};  // the viewport set (x, y, width, height in target pixels)
    // The bound target's stencil is zero everywhere: cleared with its depth and not drawn
    // into since. A pass that needs a clean stencil clears it itself only when this is false;
    // after any custom pass the stencil counts as used.
    bool stencilClear = false;
    std::function<unsigned(const TextureView&)> texture;
    std::function<MeshBuffers(const MeshView&)> mesh;
};

class Renderer {
public:
    static constexpr int kLogicalWidth = 720;
    static constexpr int kLogicalHeight = 1280;

    // Needs a current OpenGL 3.3 core context; throws std::runtime_error when a shader fails.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void BeginFrame(Color clear = Color::Black());
    void EndFrame();

    // The window's own buffer may serve as the frame: it has the frame's depth and stencil
    // and still holds the last frame after a swap. The frame is then drawn straight into
    // it whenever the window is exactly the logical size, which spares the software
    // rasteriser a full-screen copy each frame. Called before BeginFrame.
    void SetWindow(int drawableWidth, int drawableHeight, bool keepsFrames);
    // Whether the frame being drawn (or the last one finished) is in the window.
    bool drawsIntoWindow() const;

    void BeginCamera(const CameraPass& camera);
    // False when nothing is drawn: the mesh cannot be drawn, or lies wholly outside the view.
    bool DrawMesh(const MeshDraw& draw);
    // Camera-facing quads; `texture` empty: soft round dots.
    void DrawParticles(const std::vector<Particle>& particles, const TextureView& texture, bool additive);
    // Unlit triangles in world space with their own colours (lines, trails).
    struct WorldVertex {
        Vec3 position;
        Vec2 uv;
        Color color;
    };
    void DrawWorldTriangles(const std::vector<WorldVertex>& vertices, const std::vector<uint32_t>& indices,
                            const TextureView& texture, bool additive);
    void EndCamera();

    void DrawImage(const ImageDraw& draw);
    void DrawText(const TextDraw& draw);
    void DrawUiMesh(const UiMeshDraw& draw);
    void DrawPass(const FullScreenPass& pass);

    // UI pictures share one texture with the glyphs, so that quads of different pictures
    // go in one draw (on by default); off, each keeps a texture of its own, as a comparison.
    void SetUiAtlas(bool on);

    // Size of laid-out text in canvas pixels (width of the widest line, total height);
    // `scale` is the canvas scale, as in TextDraw.
    Vec2 MeasureText(const std::vector<TextRun>& runs, const std::string& font, float maxWidth, bool wrap,
                     float scale = 1);

    // Frees a render target's buffers (its id may be used again later).
    void ReleaseTarget(int id);

    // The finished frame: draws it letter-boxed into a window framebuffer of that size.
    void Present(int windowWidth, int windowHeight);
    // RGBA8 of the last finished frame, first row at the top.
    std::vector<uint8_t> ReadFrame(int& width, int& height);

    const FrameStats& stats() const { return stats_; }
    // For the effects, which draw through DrawCustom.
    void CountShadowTriangles(int n) { stats_.shadowTriangles += n; }
    void CountCulledShadow() { ++stats_.culledShadows; }

    // Runs a pass of its own GL drawing in the current order (after what was drawn so far).
    void DrawCustom(const std::function<void(const CustomContext&)>& fn);
    // The game's own shader effects (shadows, light sweep, shine), made on first use.
    ShaderEffects& effects();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<ShaderEffects> effects_;
    FrameStats stats_;
};

// Where the logical frame sits inside a window: the largest rectangle of the frame's
// aspect that fits, centred.
struct Letterbox {
    int x = 0, y = 0, width = 0, height = 0;  // window pixels, top-left origin
    static Letterbox Fit(int windowWidth, int windowHeight, int frameWidth = Renderer::kLogicalWidth,
                         int frameHeight = Renderer::kLogicalHeight);
    // Window point (top-left origin) to canvas pixels (bottom-left origin); false when outside.
    bool ToCanvas(Vec2 windowPoint, Vec2& canvas, int frameWidth = Renderer::kLogicalWidth,
                  int frameHeight = Renderer::kLogicalHeight) const;
};

}  // namespace eng::sdl
