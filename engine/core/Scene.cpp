/*
 * Keeps one process-wide table of scene builders and passes load requests to the running engine's
 * world. Immediate and background loads both go through RequestLoad, and differ only in whether a
 * progress handle goes with the name.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

// Builds a fresh list of borrowed pointers. The scene keeps ownership, so a pointer is good only
// while its root lives.
std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

namespace {
// Builders outlive engines (they are registered once at start-up); each new engine
// copies them in.
std::map<std::string, SceneBuilder>& Builders() {
    static std::map<std::string, SceneBuilder> b;
    return b;
}
}  // namespace

void SceneManager::Register(const std::string& name, SceneBuilder builder) {
    Builders()[name] = builder;
    // The table above takes a copy first, because this line may move the builder away.
    if (Engine* e = Engine::TryGet()) e->world().builders[name] = std::move(builder);
}

bool SceneManager::Has(const std::string& name) { return Builders().count(name) > 0; }

void SceneManager::LoadScene(const std::string& name) { Engine::Get().world().RequestLoad(name, nullptr); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    Engine::Get().world().RequestLoad(name, op);
    return op;
}

std::string SceneManager::ActiveSceneName() { return Engine::Get().world().active().name(); }

void SceneManager::Clear() {
    Builders().clear();
    if (Engine* e = Engine::TryGet()) e->world().builders.clear();
}

const std::map<std::string, SceneBuilder>& RegisteredScenes() { return Builders(); }

}  // namespace eng
