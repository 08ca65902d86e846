#pragma once
// Textures, render textures and materials: what a renderer draws with.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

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

class Material {
public:
    explicit Material(std::string shaderName = "Standard");
    Material(const Material& other) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    std::string shaderName;
    bool dontSave = false;  // runtime-only material
    int renderQueue = 2000;

    void SetColor(const std::string& prop, const Color& c);
    Color GetColor(const std::string& prop) const;
    void SetFloat(const std::string& prop, float v);
    float GetFloat(const std::string& prop) const;
    void SetInt(const std::string& prop, int v) { SetFloat(prop, static_cast<float>(v)); }
    void SetVector(const std::string& prop, const Vec4& v);
    Vec4 GetVector(const std::string& prop) const;
    void SetTexture(const std::string& prop, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(const std::string& prop) const;
    bool HasProperty(const std::string& prop) const;

    // "_Color" and "_MainTex" by their usual names.
    Color color() const { return GetColor("_Color"); }
    void set_color(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void set_mainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vec2 mainTextureOffset() const { return mainTextureOffset_; }
    void set_mainTextureOffset(const Vec2& o) { mainTextureOffset_ = o; }
    Vec2 mainTextureScale() const { return mainTextureScale_; }
    void set_mainTextureScale(const Vec2& s) { mainTextureScale_ = s; }
    void CopyPropertiesFromMaterial(const Material& other);

    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Vec4>& vectors() const { return vectors_; }
    const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return textures_; }

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, Vec4> vectors_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    Vec2 mainTextureOffset_{0, 0};
    Vec2 mainTextureScale_{1, 1};
};

}  // namespace eng
