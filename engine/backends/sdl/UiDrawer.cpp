#include "engine/backends/sdl/UiDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl/Renderer.h"
#include "engine/backends/sdl/ShaderEffects.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace eng::sdl {

namespace {

TextureView ViewOf(const std::shared_ptr<SpriteTexture>& tex) {
    TextureView v;
    if (!tex || tex->rgba.empty() || tex->width <= 0 || tex->height <= 0 ||
        tex->rgba.size() < static_cast<size_t>(tex->width) * tex->height * 4)
        return v;  // size only (or short pixels): drawn as a plain coloured rectangle
    v.owner = tex;
    v.width = tex->width;
    v.height = tex->height;
    v.rgba = tex->rgba.data();
    v.version = tex->version;
    v.bottomUp = true;
    return v;
}

FillMethod FillOf(Image::FillMethod m) {
    switch (m) {
        case Image::FillMethod::Horizontal:
            return FillMethod::Horizontal;
        case Image::FillMethod::Vertical:
            return FillMethod::Vertical;
        default:
            // Quarter and half radial fills are drawn as the full radial fill from the same origin.
            return FillMethod::Radial360;
    }
}

// The lesson overlay's material: "_Silder" is the hole's radius in canvas units and
// "_Center" its centre in pixels from the middle of the screen.
Vec3 HoleOf(const Graphic& g) {
    const auto& m = g.material;
    if (!m || !m->HasProperty("_Silder") || !m->HasProperty("_Center")) return Vec3(0);
    Vec4 c = m->GetVector("_Center");
    float r = m->GetFloat("_Silder");
    if (!(r > 0)) return Vec3(0);
    return {c.x + Renderer::kLogicalWidth / 2.0f, c.y + Renderer::kLogicalHeight / 2.0f, r};
}

// The material's texture scale and offset, as the picture's texture repeats under them.
Vec4 TextureTransformOf(const Graphic& g) {
    if (!g.material) return {1, 1, 0, 0};
    Vec2 scale = g.material->mainTextureScale(), offset = g.material->mainTextureOffset();
    return {scale.x, scale.y, offset.x, offset.y};
}

void Offset(Vec2 (&corners)[4], Vec2 by) {
    for (auto& c : corners) c += by;
}

// Shrinks the corners about their centre to the sprite's aspect.
void KeepAspect(Vec2 (&c)[4], float spriteAspect) {
    Vec2 ex = c[3] - c[0], ey = c[1] - c[0];
    float w = glm::length(ex), h = glm::length(ey);
    if (w <= 0 || h <= 0 || spriteAspect <= 0) return;
    float sx = 1, sy = 1;
    if (w / h > spriteAspect)
        sx = spriteAspect * h / w;
    else
        sy = w / (spriteAspect * h);
    Vec2 centre = (c[0] + c[2]) * 0.5f;
    for (auto& p : c) {
        Vec2 d = p - centre;
        // Split the offset along the rectangle's own axes.
        float a = glm::dot(d, ex / w), b = glm::dot(d, ey / h);
        p = centre + ex / w * (a * sx) + ey / h * (b * sy);
    }
}

// The light sweep and the shine an image's material asks for, over the image.
void DrawImageEffects(Renderer& r, const ImageDraw& d, const Material& m) {
    SweepDraw sweep;
    bool any = ShaderEffects::SweepOf(m, sweep) || ShaderEffects::ShineOf(m, sweep);
    if (!any) return;
    std::copy(std::begin(d.corners), std::end(d.corners), sweep.corners);
    sweep.mask = d.texture;
    sweep.uvRect = d.uvRect;
    if (!(d.color.a > 0)) return;
    r.effects().DrawSweep(r, sweep);
}

void DrawImageItem(Renderer& r, const ui::DrawItem& it, const Image& img, const Shadow* shadow) {
    ImageDraw d;
    std::copy(it.corners.begin(), it.corners.end(), d.corners);
    d.color = it.color;
    d.hole = HoleOf(img);
    d.textureTransform = TextureTransformOf(img);
    if (const auto& s = img.sprite) {
        d.texture = ViewOf(s->texture);
        Vec2 ts = s->texture ? Vec2(s->texture->width, s->texture->height) : s->textureSize;
        if (ts.x > 0 && ts.y > 0 && s->rect.width > 0 && s->rect.height > 0)
            d.uvRect = {s->rect.x / ts.x, s->rect.y / ts.y, s->rect.width / ts.x, s->rect.height / ts.y};
        if (img.type == Image::Type::Sliced) {
            d.border = s->border;
            // A sprite of 100 pixels per unit puts one texture pixel on one canvas pixel.
            d.borderScale = s->pixelsPerUnit > 0 ? 100.0f / s->pixelsPerUnit : 1;
        }
        if (img.preserveAspect && s->rect.height > 0) KeepAspect(d.corners, s->rect.width / s->rect.height);
    }
    if (img.type == Image::Type::Filled) {
        d.fill = FillOf(img.fillMethod);
        d.fillAmount = img.fillAmount();
        d.fillOrigin = img.fillOrigin;
        d.fillClockwise = img.fillClockwise;
    }
    if (shadow && shadow->enabled()) {
        ImageDraw sd = d;
        Offset(sd.corners, shadow->effectDistance);
        sd.color = shadow->effectColor;
        sd.color.a *= it.color.a;
        r.DrawImage(sd);
    }
    r.DrawImage(d);
    if (img.material) DrawImageEffects(r, d, *img.material);
}

// The text's runs and placement as the renderer takes them.
TextDraw TextDrawOf(const ui::DrawItem& it, const Text& text) {
    TextDraw d;
    std::copy(it.corners.begin(), it.corners.end(), d.corners);
    const Color& base = text.color();
    // Group alpha is in the item's colour; runs carry their own colours.
    float alphaScale = base.a > 0 ? it.color.a / base.a : 1;
    for (const auto& run : text.runs()) {
        sdl::TextRun out;
        out.text = run.text;
        out.size = run.size > 0 ? run.size : text.fontSize;
        out.color = run.color;
        out.color.a *= alphaScale;
        bool styleBold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
        bool styleItalic = text.fontStyle == FontStyle::Italic || text.fontStyle == FontStyle::BoldAndItalic;
        out.bold = run.bold || styleBold;
        out.italic = run.italic || styleItalic;
        d.runs.push_back(std::move(out));
    }
    d.font = text.font ? text.font->name : "";
    d.alignment = static_cast<sdl::TextAnchor>(static_cast<int>(text.alignment));
    d.lineSpacing = text.lineSpacing;
    float scale = glm::length(Vec3(it.localToScreen[0]));
    d.scale = scale > 0 ? scale : 1;
    return d;
}

void DrawTextItem(Renderer& r, const ui::DrawItem& it, const Text& text, const Shadow* shadow) {
    TextDraw d = TextDrawOf(it, text);
    if (d.runs.empty()) return;
    if (shadow && shadow->enabled()) {
        TextDraw sd = d;
        Offset(sd.corners, shadow->effectDistance);
        for (auto& run : sd.runs) {
            float a = run.color.a;
            run.color = shadow->effectColor;
            run.color.a *= a;
        }
        r.DrawText(sd);
    }
    r.DrawText(d);
}

void DrawRawItem(Renderer& r, const ui::DrawItem& it, const RawImage& raw) {
    ImageDraw d;
    std::copy(it.corners.begin(), it.corners.end(), d.corners);
    d.color = it.color;
    d.texture = ViewOf(raw.texture);
    d.uvRect = {raw.uvRect.x, raw.uvRect.y, raw.uvRect.width, raw.uvRect.height};
    d.textureTransform = TextureTransformOf(raw);
    r.DrawImage(d);
}

void DrawMeshItem(Renderer& r, const ui::DrawItem& it, MeshGraphic& g) {
    const UIMesh& mesh = g.mesh();
    UiMeshDraw d;
    d.hole = HoleOf(g);
    float alphaScale = g.color().a > 0 ? it.color.a / g.color().a : 1;
    d.vertices.reserve(mesh.vertices.size());
    for (const auto& v : mesh.vertices) {
        Vec4 p = it.localToScreen * Vec4(v.position, 1);
        Color c = v.color;
        c.a *= alphaScale;
        d.vertices.push_back({{p.x, p.y}, v.uv, c});
    }
    for (int i : mesh.indices)
        if (i >= 0) d.indices.push_back(static_cast<uint32_t>(i));
    r.DrawUiMesh(d);
}

// A world-space canvas item seen through its camera: corners become screen points and
// the text scale follows the projected size. False when it is not in front of the camera.
bool Project(ui::DrawItem& it) {
    Camera* cam = nullptr;
    if (Canvas* root = it.root) cam = dynamic_cast<Camera*>(root->worldCamera.get());
    if (!cam) cam = Camera::main();
    if (!cam) return false;
    const Rect& r = it.rect;
    const Vec2 local[4] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) {
        Vec3 world = Vec3(it.localToScreen * Vec4(local[i], 0, 1));
        Vec3 screen = cam->WorldToScreenPoint(world);
        if (!(screen.z > cam->nearClipPlane)) return false;
        it.corners[i] = {screen.x, screen.y};
    }
    float k = r.width > 0 ? glm::length(it.corners[3] - it.corners[0]) / r.width : 1;
    it.localToScreen = glm::scale(Mat4(1), Vec3(k > 0 ? k : 1));
    return true;
}

}  // namespace

void DrawUi(Renderer& r) {
    for (auto it : ui::CollectDrawList()) {
        if (!it.graphic || !it.canvas) continue;
        // A fully transparent picture (a resting damage flash, a faded banner) shows
        // nothing, and a full-screen blend is dear on a software rasteriser. (A text's
        // coloured runs carry their own alpha, so texts are drawn whatever theirs.)
        if (it.color.a <= 0 && (dynamic_cast<Image*>(it.graphic) || dynamic_cast<RawImage*>(it.graphic)))
            continue;
        // World-space canvases sit in the 3D scene: drawn over it where their camera sees them.
        if (it.root && it.root->renderMode == RenderMode::WorldSpace) {
            if (dynamic_cast<MeshGraphic*>(it.graphic) || !Project(it)) continue;
        }
        const Shadow* shadow = it.shadow;
        if (auto* img = dynamic_cast<Image*>(it.graphic))
            DrawImageItem(r, it, *img, shadow);
        else if (auto* text = dynamic_cast<Text*>(it.graphic))
            DrawTextItem(r, it, *text, shadow);
        else if (auto* raw = dynamic_cast<RawImage*>(it.graphic))
            DrawRawItem(r, it, *raw);
        else if (auto* mg = dynamic_cast<MeshGraphic*>(it.graphic))
            DrawMeshItem(r, it, *mg);
    }
}

nlohmann::json DescribeTexts(Renderer& r) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& it : ui::CollectDrawList()) {
        const auto* text = dynamic_cast<const Text*>(it.graphic);
        if (!text || !it.canvas || it.worldSpace || !it.object) continue;
        if (it.root && it.root->renderMode == RenderMode::WorldSpace) continue;
        TextDraw d = TextDrawOf(it, *text);
        if (d.runs.empty() || it.color.a <= 0) continue;  // nothing the player can read
        float w = glm::length(d.corners[3] - d.corners[0]), h = glm::length(d.corners[1] - d.corners[0]);
        Vec2 line = r.MeasureText(d.runs, d.font, 0, false, d.scale);
        Vec2 wrapped = r.MeasureText(d.runs, d.font, w, true, d.scale);
        out.push_back({{"path", it.object->Path()},
                       {"text", text->text()},
                       {"box", {w, h}},
                       {"line", {line.x, line.y}},
                       {"wrapped", {wrapped.x, wrapped.y}}});
    }
    return out;
}

}  // namespace eng::sdl
