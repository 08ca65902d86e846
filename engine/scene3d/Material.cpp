/*
 * Stores material properties in short per-type lists keyed by interned name ids, and tracks render
 * texture creation. A setter compares the new value with the stored one, and only a real change
 * moves the version and reaches the render log; textures skip the comparison. Versions come from
 * one counter shared by all materials, and the name table is shared too, without locking.
 */
#include "engine/scene3d/Material.h"

#include <functional>
#include <unordered_map>

#include "engine/scene3d/RenderLog.h"

namespace eng {

// Sizes below 1 become 1, and the name is built from the corrected size: (0, 256) gives
// "RenderTexture 1x256".
RenderTexture::RenderTexture(int w, int h, int depthBits) : depth(depthBits) {
    width = w > 0 ? w : 1;
    height = h > 0 ? h : 1;
    name = "RenderTexture " + std::to_string(width) + "x" + std::to_string(height);
}

RenderTexture::~RenderTexture() = default;

// Repeated calls do nothing until Release(). Create, Release, Create leaves the generation at 2,
// as releasing does not reset it.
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

namespace {
// Counting across all materials means two of them share a version only through copying. Zero is
// never handed out.
uint64_t g_lastVersion = 0;
}

// The name is declared before shaderName and so initialised first, copying the text before it is
// moved away.
Material::Material(std::string shader) : name(shader), shaderName(std::move(shader)) { Changed(); }

void Material::Changed() { version_ = ++g_lastVersion; }

void Material::set_mainTextureOffset(const Vec2& o) {
    if (mainTextureOffset_ == o) return;
    mainTextureOffset_ = o;
    Changed();
}

void Material::set_mainTextureScale(const Vec2& s) {
    if (mainTextureScale_ == s) return;
    mainTextureScale_ = s;
    Changed();
}

namespace {
// Being transparent, it lets the map look up a string_view without building a std::string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Interned names; a name's text stays where it is for the whole run.
struct PropertyNames {
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
    // Indexed by id, pointing at the keys in `ids`; the map's nodes don't move when it rehashes,
    // so the pointers stay good.
    std::vector<const std::string*> names;
};
PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

// The pointer is valid only until the list grows, as emplace_back may move the entries.
template <class T>
T* Slot(MaterialProperties<T>& in, PropertyId prop) {
    for (auto& [id, value] : in)
        if (id == prop) return &value;
    return nullptr;
}
template <class T>
const T* Slot(const MaterialProperties<T>& in, PropertyId prop) {
    for (auto& [id, value] : in)
        if (id == prop) return &value;
    return nullptr;
}

// Stores `v` under `prop`; false when it was already there with that value.
template <class T>
bool Store(MaterialProperties<T>& into, PropertyId prop, const T& v) {
    if (T* slot = Slot(into, prop)) {
        if (*slot == v) return false;
        *slot = v;
        return true;
    }
    // A first write counts as a change even if it equals the getter's default, because
    // HasProperty() now answers differently.
    into.emplace_back(prop, v);
    return true;
}

template <class T>
T Read(const MaterialProperties<T>& from, PropertyId prop, const T& otherwise) {
    const T* slot = Slot(from, prop);
    return slot ? *slot : otherwise;
}
}  // namespace

PropertyId Material::PropertyToID(std::string_view name) {
    PropertyNames& n = Names();
    if (auto it = n.ids.find(name); it != n.ids.end()) return {it->second};
    // Ids are handed out in order from 0, so the table's size is the next free id.
    const int id = static_cast<int>(n.names.size());
    auto [it, fresh] = n.ids.emplace(std::string(name), id);
    (void)fresh;
    n.names.push_back(&it->first);
    return {id};
}

// Reading must not intern. An unknown name gives -1, which the setters refuse to store, so the
// lookup falls through to the default.
PropertyId Material::Find(std::string_view name) {
    const PropertyNames& n = Names();
    auto it = n.ids.find(name);
    return it != n.ids.end() ? PropertyId{it->second} : PropertyId{};
}

std::string_view Material::PropertyName(PropertyId id) {
    const PropertyNames& n = Names();
    return id.value >= 0 && static_cast<size_t>(id.value) < n.names.size() ? *n.names[id.value]
                                                                           : std::string_view();
}

void Material::Written(PropertyId prop) {
    Changed();
    RenderLog::RecordMaterialWrites(name, logName_, {&prop, 1});
}

void Material::SetColor(PropertyId p, const Color& c) {
    if (p.value >= 0 && Store(colors_, p, c)) Written(p);
}

Color Material::GetColor(PropertyId p) const { return Read(colors_, p, Color::White()); }

void Material::SetFloat(PropertyId p, float v) {
    if (p.value >= 0 && Store(floats_, p, v)) Written(p);
}

float Material::GetFloat(PropertyId p) const { return Read(floats_, p, 0.0f); }

void Material::SetVector(PropertyId p, const Vec4& v) {
    if (p.value >= 0 && Store(vectors_, p, v)) Written(p);
}

// Changed ids collect in a fixed buffer of 8 and are logged in groups: ten changes give one record
// call with 8 and one with 2. The version moves once per group, not per vector, and not at all if
// nothing changed.
void Material::SetVectors(std::span<const VectorWrite> writes) {
    PropertyId changed[8];
    size_t n = 0;
    auto flush = [&] {
        if (n == 0) return;
        Changed();
        RenderLog::RecordMaterialWrites(name, logName_, {changed, n});
        n = 0;
    };
    for (const VectorWrite& w : writes) {
        if (w.prop.value < 0 || !Store(vectors_, w.prop, w.value)) continue;
        // Flushing before the store keeps the index in range when the buffer is full.
        if (n == std::size(changed)) flush();
        changed[n++] = w.prop;
    }
    flush();
}

Vec4 Material::GetVector(PropertyId p) const { return Read(vectors_, p, Vec4(0)); }

void Material::SetTexture(PropertyId p, std::shared_ptr<Texture> t) {
    if (p.value < 0) return;
    if (auto* slot = Slot(textures_, p))
        *slot = std::move(t);
    else
        textures_.emplace_back(p, std::move(t));
    Written(p);
}

std::shared_ptr<Texture> Material::GetTexture(PropertyId p) const { return Read(textures_, p, {}); }

// Tests for an entry, not its value, so a property set to a null texture still counts as present.
bool Material::HasProperty(PropertyId p) const {
    return Slot(colors_, p) || Slot(floats_, p) || Slot(vectors_, p) || Slot(textures_, p);
}

// Taking the other's version along is valid because everything it covers is now equal. Name,
// shader, render queue and dontSave stay as they were, and nothing is logged.
void Material::CopyPropertiesFromMaterial(const Material& o) {
    colors_ = o.colors_;
    floats_ = o.floats_;
    vectors_ = o.vectors_;
    textures_ = o.textures_;
    mainTextureOffset_ = o.mainTextureOffset_;
    mainTextureScale_ = o.mainTextureScale_;
    version_ = o.version_;
}

}  // namespace eng
