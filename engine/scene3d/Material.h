#pragma once
// Textures, render textures and materials: what a renderer draws with.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene3d/RenderLog.h"

namespace eng {

class Texture {
public:
    virtual ~Texture() = default;
    std::string name;
    int width = 0;
    int height = 0;
    // Pixels for procedural textures (RGBA, row 0 at the bottom); may be empty.
    std::vector<unsigned char> pixels;
};

class RenderTexture : public Texture {
public:
    RenderTexture(int w, int h, int depthBits = 0);
    ~RenderTexture() override;
    int depth = 0;
    bool IsCreated() const { return created_; }
    bool Create();
    void Release();
    // Changes on every Create, so a backend knows when to rebuild its copy.
    unsigned generation() const { return generation_; }

private:
    bool created_ = false;
    unsigned generation_ = 0;
};

// A material property's name interned for the whole run. A writer that sets the same
// property every frame keeps the id and skips comparing names.
struct PropertyId {
    int value = -1;  // -1: a name no material has ever been given
    bool operator==(const PropertyId&) const = default;
};

// A material holds a handful of properties: a short list by id beats any map.
template <class T>
using MaterialProperties = std::vector<std::pair<PropertyId, T>>;

class Material {
    // First, next to the reference counts a shared material sits by: a writer that checks
    // many materials' versions (and then writes vectors, which the render log records)
    // each frame reads one cache line per material.
    uint64_t version_ = 0;
    MaterialProperties<Vec4> vectors_;
    RenderLogText logName_;  // the render log's id of `name`, checked at each recorded write

public:
    explicit Material(std::string shaderName = "Standard");
    Material(const Material& other) = default;
    Material& operator=(const Material&) = default;

    // The id of `name`, made on first use. Game thread only, like every material.
    static PropertyId PropertyToID(std::string_view name);
    static std::string_view PropertyName(PropertyId id);  // "" for an unknown id

    std::string name;
    std::string shaderName;
    bool dontSave = false;  // runtime-only material
    int renderQueue = 2000;

    // A write that leaves the value as it was changes nothing and is not recorded: the
    // battle's shadow feeders write every part's material every frame.
    void SetColor(std::string_view prop, const Color& c) { SetColor(PropertyToID(prop), c); }
    void SetColor(PropertyId prop, const Color& c);
    Color GetColor(std::string_view prop) const { return GetColor(Find(prop)); }
    Color GetColor(PropertyId prop) const;
    void SetFloat(std::string_view prop, float v) { SetFloat(PropertyToID(prop), v); }
    void SetFloat(PropertyId prop, float v);
    float GetFloat(std::string_view prop) const { return GetFloat(Find(prop)); }
    float GetFloat(PropertyId prop) const;
    void SetInt(std::string_view prop, int v) { SetFloat(prop, static_cast<float>(v)); }
    void SetInt(PropertyId prop, int v) { SetFloat(prop, static_cast<float>(v)); }
    void SetVector(std::string_view prop, const Vec4& v) { SetVector(PropertyToID(prop), v); }
    void SetVector(PropertyId prop, const Vec4& v);
    // Several vectors in one call, in order: the same values and render-log records as one
    // SetVector each, with the material's logged name checked once for them all (a shadow
    // feeder writes two or three of every part's material each frame).
    struct VectorWrite {
        PropertyId prop;
        Vec4 value;
    };
    void SetVectors(std::span<const VectorWrite> writes);
    Vec4 GetVector(std::string_view prop) const { return GetVector(Find(prop)); }
    Vec4 GetVector(PropertyId prop) const;
    // Always recorded: the same texture may hold a new picture.
    void SetTexture(std::string_view prop, std::shared_ptr<Texture> t) {
        SetTexture(PropertyToID(prop), std::move(t));
    }
    void SetTexture(PropertyId prop, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(std::string_view prop) const { return GetTexture(Find(prop)); }
    std::shared_ptr<Texture> GetTexture(PropertyId prop) const;
    bool HasProperty(std::string_view prop) const { return HasProperty(Find(prop)); }
    bool HasProperty(PropertyId prop) const;

    // "_Color" and "_MainTex" by their usual names.
    Color color() const { return GetColor("_Color"); }
    void set_color(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void set_mainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vec2 mainTextureOffset() const { return mainTextureOffset_; }
    void set_mainTextureOffset(const Vec2& o);
    Vec2 mainTextureScale() const { return mainTextureScale_; }
    void set_mainTextureScale(const Vec2& s);
    void CopyPropertiesFromMaterial(const Material& other);

    // Changes whenever a property, the texture offset or the texture scale changes. Two
    // materials with one version hold the same properties (a copy keeps its original's
    // version until either changes), so a writer that remembers the version it left knows
    // whether anything was written since.
    uint64_t version() const { return version_; }

private:
    // The id of a name already interned; an unknown name is a property nobody has.
    static PropertyId Find(std::string_view name);
    void Written(PropertyId prop);
    void Changed();

    MaterialProperties<Color> colors_;
    MaterialProperties<float> floats_;
    MaterialProperties<std::shared_ptr<Texture>> textures_;
    Vec2 mainTextureOffset_{0, 0};
    Vec2 mainTextureScale_{1, 1};
};

}  // namespace eng
