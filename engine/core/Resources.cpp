/*
 * Turns a path and a type into a shared asset, and builds object trees from templates. A load
 * tries the cache, then an exact loader, then the longest matching prefix loader; a failed load is
 * not kept, so the next one runs the loader again. Instantiation looks up a builder and runs it
 * through Build, which brackets the work in a world batch. The registries last for the whole
 * process, and clearing the cache leaves them in place.
 */
#include "engine/core/Resources.h"

#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {
// Created on first use, so registrations made during static initialization work in whatever order
// the files are initialized.
std::map<std::string, TemplateBuilder>& Templates() {
    static std::map<std::string, TemplateBuilder> t;
    return t;
}
std::map<std::string, std::any>& Cache() {
    static std::map<std::string, std::any> c;
    return c;
}
std::set<std::string>& Reported() {
    static std::set<std::string> r;
    return r;
}
void ReportMissing(const std::string& what) {
    // The insert succeeds only for a new name, so a path missed on each frame logs once until
    // ClearCache empties the set.
    if (Reported().insert(what).second) Log::Warning("missing resource: " + what);
}
}  // namespace

// The type is part of the key, so one path can hold assets of several types, and the prefix search
// can filter on the leading type name.
std::string Resources::Key(const std::string& path, const std::type_info& t) {
    return TypeNameOf(t) + ":" + path;
}

std::map<std::string, std::function<std::any()>>& Resources::Loaders() {
    static std::map<std::string, std::function<std::any()>> l;
    return l;
}

std::map<std::string, std::function<std::any(const std::string&)>>& Resources::PrefixLoaders() {
    static std::map<std::string, std::function<std::any(const std::string&)>> l;
    return l;
}

void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
    Templates()[path] = std::move(builder);
}

bool Resources::HasTemplate(const std::string& path) { return Templates().count(path) > 0; }

std::any Resources::LoadAny(const std::string& path, const std::type_info& t) {
    std::string key = Key(path, t);
    auto c = Cache().find(key);
    if (c != Cache().end()) return c->second;
    std::any made;
    auto l = Loaders().find(key);
    if (l != Loaders().end()) {
        made = l->second();
    } else {
        // The longest registered prefix wins.
        const std::function<std::any(const std::string&)>* best = nullptr;
        size_t bestLen = 0;
        std::string type = TypeNameOf(t) + ":";
        for (auto& [k, fn] : PrefixLoaders()) {
            if (k.rfind(type, 0) != 0) continue;
            std::string prefix = k.substr(type.size());
            // With "Data/" and "Data/levels/" registered, "Data/levels/3" picks the second and its
            // loader receives "3". The >= lets an empty prefix, of length 0, serve as a catch-all.
            if (path.rfind(prefix, 0) == 0 && prefix.size() >= bestLen) {
                best = &fn;
                bestLen = prefix.size();
            }
        }
        if (best) made = (*best)(path.substr(bestLen));
    }
    bool empty = !made.has_value();
    if (!empty) {
        // A loader that returns a null pointer also counts as missing.
        try {
            // T is unknown here, so only a shared_ptr<void> can be tested. A null pointer of
            // another type is cached below and then taken out by ForgetNull, which Load calls.
            empty = made.type() == typeid(std::shared_ptr<void>) && !std::any_cast<std::shared_ptr<void>>(made);
        } catch (...) {
        }
    }
    if (empty) {
        ReportMissing(path + " (" + TypeNameOf(t) + ")");
        return {};
    }
    Cache()[key] = made;
    return made;
}

void Resources::ForgetNull(const std::string& path, const std::type_info& t) {
    Cache().erase(Key(path, t));
    ReportMissing(path + " (" + TypeNameOf(t) + ")");
}

void Resources::ClearCache() {
    // Assets already handed out live on through their own shared_ptr; a later Load makes a
    // separate instance.
    Cache().clear();
    Reported().clear();
}

// Exceptions from the builder end here as a log line and a null result, so EndBatch is reached and
// the batch is not left open.
GameObject* Build(const std::function<GameObject*()>& builder) {
    World& w = Engine::Get().world();
    w.BeginBatch();
    GameObject* root = nullptr;
    try {
        root = builder();
    } catch (const std::exception& e) {
        Log::Error(std::string("building an object failed: ") + e.what());
    } catch (...) {
        Log::Error("building an object failed: unknown exception");
    }
    w.EndBatch();
    return root;
}

namespace {
struct Pose {
    Vec3 position;
    Quat rotation;
};

// The copy is named and placed before the creation calls run, as a copy would be.
GameObject* Copy(const std::string& path, GameObject* parent, const Pose* pose) {
    auto it = Templates().find(path);
    if (it == Templates().end()) {
        ReportMissing(path + " (template)");
        return nullptr;
    }
    auto& fn = it->second;
    // "Prefabs/Arrow" gives "Arrow"; a path without a slash is used whole.
    std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    return Build([&]() -> GameObject* {
        GameObject* root = fn(parent);
        if (!root) return nullptr;
        // A builder may ignore the parent it was given. Passing false means the world pose is not
        // kept, so the pose is set only after this step.
        if (root->parent() != parent) root->SetParent(parent, false);
        root->set_name(base + "(Clone)");
        if (pose) {
            root->transform()->set_position(pose->position);
            root->transform()->set_rotation(pose->rotation);
        }
        return root;
    });
}
}  // namespace

GameObject* Instantiate(const std::string& path, GameObject* parent) { return Copy(path, parent, nullptr); }

GameObject* Instantiate(const std::string& path, const Vec3& position, const Quat& rotation, GameObject* parent) {
    Pose pose{position, rotation};
    return Copy(path, parent, &pose);
}

}  // namespace eng
