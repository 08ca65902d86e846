/*
 * Lends out objects by name, reusing a free one before instantiating a template. GetObj takes the
 * object off its list, so the pool keeps no record of what is in use, and RecycleObj relies on the
 * object's current name to file it again.
 */
#include "foundation/ObjectPool.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Single.h"

ObjectPool* ObjectPool::Instance() {
    if (ObjectPool* p = eng::Single<ObjectPool>::Get()) return p;
    // Searching comes before the quit check, so an existing pool is still returned during quit;
    // only creating one is barred.
    if (ObjectPool* found = eng::GameObject::FindObjectOfType<ObjectPool>()) {
        eng::Single<ObjectPool>::Set(found);
        return found;
    }
    eng::Engine* engine = eng::Engine::TryGet();
    if (!engine || engine->quitting() || engine->hasQuit()) return nullptr;
    eng::GameObject* go = eng::GameObject::Create("MyObjectPool");
    eng::GameObject::DontDestroyOnLoad(go);
    // Awake stores the new pool in the slot, so there is no Set here.
    return go->AddComponent<ObjectPool>();
}

void ObjectPool::Awake() { eng::Single<ObjectPool>::Set(this); }

void ObjectPool::OnDestroy() { eng::Single<ObjectPool>::Release(this); }

eng::GameObject* ObjectPool::GetObj(const std::string& name) {
    auto it = pool.find(name);
    if (it != pool.end()) {
        auto& list = it->second;
        while (!list.empty()) {
            eng::GameObject* obj = list.front().get();
            list.erase(list.begin());
            if (!obj) continue;  // destroyed with its scene while it waited here
            obj->SetActive(true);
            return obj;
        }
    }
    auto pre = prefabs.find(name);
    if (pre == prefabs.end()) {
        std::string path = "Prefabs/" + name;
        if (!eng::Resources::HasTemplate(path)) {
            eng::Log::Error("ObjectPool: no template " + path);
            return nullptr;
        }
        pre = prefabs.emplace(name, path).first;
    }
    eng::GameObject* obj = eng::Instantiate(pre->second, nullptr);
    // The name is the key that RecycleObj files by; a copy renamed while in use would go to
    // another list.
    if (obj) obj->set_name(name);
    return obj;
}

void ObjectPool::RecycleObj(eng::GameObject* obj) {
    if (!obj) return;
    obj->SetActive(false);
    // May add an empty list for the name; the reference stays valid because the loop below inserts
    // nothing.
    auto& list = pool[obj->name()];
    // A second return of the same object (under any name) must not list it twice.
    for (auto& [name, free] : pool)
        for (auto& h : free)
            if (h.get() == obj) return;
    list.emplace_back(obj);
}
