#pragma once
// Resources found by path ("Prefabs/Arrow", "Data/gameLevelPool", "ComResources/Audio/Click").
// Templates are builder functions; other assets are loaded by a registered loader
// and cached. A missing path gives an empty reference and one log line naming it.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

// An object template: builds a fresh hierarchy and returns its root.
using TemplateBuilder = std::function<GameObject*(GameObject* parent)>;

class Resources {
public:
    static void RegisterTemplate(const std::string& path, TemplateBuilder builder);
    static bool HasTemplate(const std::string& path);

    // Registers how to make the asset of type T at `path` (called once, then cached).
    template <class T>
    static void Register(const std::string& path, std::function<std::shared_ptr<T>()> make) {
        Loaders()[Key(path, typeid(T))] = [make] { return std::any(make()); };
    }
    // Registers a loader for every path under `prefix` of type T (procedural art, tables).
    template <class T>
    static void RegisterPrefix(const std::string& prefix,
                               std::function<std::shared_ptr<T>(const std::string& rest)> make) {
        PrefixLoaders()[Key(prefix, typeid(T))] = [make](const std::string& rest) { return std::any(make(rest)); };
    }
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        std::any a = LoadAny(path, typeid(T));
        if (!a.has_value()) return nullptr;
        auto p = std::any_cast<std::shared_ptr<T>>(&a);
        if (p && *p) return *p;
        ForgetNull(path, typeid(T));  // a loader that made nothing counts as missing
        return nullptr;
    }
    static void ClearCache();

private:
    static std::string Key(const std::string& path, const std::type_info& t);
    static std::map<std::string, std::function<std::any()>>& Loaders();
    static std::map<std::string, std::function<std::any(const std::string&)>>& PrefixLoaders();
    static std::any LoadAny(const std::string& path, const std::type_info& t);
    static void ForgetNull(const std::string& path, const std::type_info& t);
};

// Copies a template. The copy is named after the template with "(Clone)" and its
// creation calls run before this returns. Null (and a log line) when the path is unknown.
GameObject* Instantiate(const std::string& templatePath, GameObject* parent = nullptr);
GameObject* Instantiate(const std::string& templatePath, const Vec3& position, const Quat& rotation,
                        GameObject* parent = nullptr);
// Builds an object tree with the creation calls held until it is complete.
GameObject* Build(const std::function<GameObject*()>& builder);

}  // namespace eng
