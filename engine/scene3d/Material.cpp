#include "engine/scene3d/Material.h"

#include "engine/scene3d/RenderLog.h"

namespace eng {

RenderTexture::RenderTexture(int w, int h, int depthBits) : depth(depthBits) {
    width = w > 0 ? w : 1;
    height = h > 0 ? h : 1;
    name = "RenderTexture " + std::to_string(width) + "x" + std::to_string(height);
}

RenderTexture::~RenderTexture() = default;

bool RenderTexture::Create() {
    if (created_) return true;
    created_ = true;
    ++generation_;
    RenderLog::Record(RenderRecord::Kind::CreateTexture, "", name, "", "");
    return true;
}

void RenderTexture::Release() {
    if (!created_) return;
    created_ = false;
    RenderLog::Record(RenderRecord::Kind::ReleaseTexture, "", name, "", "");
}

Material::Material(std::string shader) : name(shader), shaderName(std::move(shader)) {}

void Material::SetColor(const std::string& p, const Color& c) {
    colors_[p] = c;
    RenderLog::Record(RenderRecord::Kind::MaterialWrite, "", name, "", p);
}

Color Material::GetColor(const std::string& p) const {
    auto it = colors_.find(p);
    return it != colors_.end() ? it->second : Color::White();
}

void Material::SetFloat(const std::string& p, float v) {
    floats_[p] = v;
    RenderLog::Record(RenderRecord::Kind::MaterialWrite, "", name, "", p);
}

float Material::GetFloat(const std::string& p) const {
    auto it = floats_.find(p);
    return it != floats_.end() ? it->second : 0.0f;
}

void Material::SetVector(const std::string& p, const Vec4& v) {
    vectors_[p] = v;
    RenderLog::Record(RenderRecord::Kind::MaterialWrite, "", name, "", p);
}

Vec4 Material::GetVector(const std::string& p) const {
    auto it = vectors_.find(p);
    return it != vectors_.end() ? it->second : Vec4(0);
}

void Material::SetTexture(const std::string& p, std::shared_ptr<Texture> t) {
    textures_[p] = std::move(t);
    RenderLog::Record(RenderRecord::Kind::MaterialWrite, "", name, "", p);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& p) const {
    auto it = textures_.find(p);
    return it != textures_.end() ? it->second : nullptr;
}

bool Material::HasProperty(const std::string& p) const {
    return colors_.count(p) || floats_.count(p) || vectors_.count(p) || textures_.count(p);
}

void Material::CopyPropertiesFromMaterial(const Material& o) {
    colors_ = o.colors_;
    floats_ = o.floats_;
    vectors_ = o.vectors_;
    textures_ = o.textures_;
    mainTextureOffset_ = o.mainTextureOffset_;
    mainTextureScale_ = o.mainTextureScale_;
}

}  // namespace eng
