/*
 * Reuses game objects by key: a creating call first looks for an inactive object in the key's list
 * and instantiates the template only when none is found. Collecting an object just switches it
 * off, so it stays in the cache for the next search. Timers are coroutines that hold a handle
 * rather than a pointer, so an object destroyed before its timer fires is skipped.
 */
#include "foundation/CompoundInterfaceObjectPool.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"

namespace CompoundInterface {

eng::GameObject* ObjectPool::FindFree(const std::string& key) {
    auto it = cache.find(key);
    if (it == cache.end()) return nullptr;
    auto& list = it->second;
    // Objects destroyed with a parent of theirs leave the list here.
    std::erase_if(list, [](const eng::Handle<eng::GameObject>& h) { return !h; });
    // Dead handles must be gone by now, since each one is dereferenced without a check.
    for (auto& h : list)
        if (!h->activeSelf()) return h.get();
    return nullptr;
}

eng::GameObject* ObjectPool::Make(const std::string& key, const std::string& templatePath, eng::GameObject* parent) {
    eng::GameObject* obj = eng::Instantiate(templatePath, parent);
    if (!obj) {
        eng::Log::Error("CompoundInterface.ObjectPool: no template " + templatePath + " for key " + key);
        return nullptr;
    }
    // Reached only with a live copy, so a missing template adds nothing to the list.
    cache[key].emplace_back(obj);
    return obj;
}

eng::Routine ObjectPool::SwitchOffAfter(eng::Handle<eng::GameObject> obj, float delay) {
    co_await eng::WaitForSeconds(delay);
    // The object may have been cleared meanwhile; a reused one is switched off anyway.
    if (eng::GameObject* o = obj.get()) o->SetActive(false);
}

void ObjectPool::StartTimer(eng::GameObject* obj, float delay) {
    StartCoroutine(SwitchOffAfter(eng::Handle<eng::GameObject>(obj), delay));
}

eng::GameObject* ObjectPool::CreateObject(const std::string& key, const std::string& templatePath, float delay) {
    eng::GameObject* obj = FindFree(key);
    if (!obj) obj = Make(key, templatePath, nullptr);
    if (obj) StartTimer(obj, delay);
    return obj;
}

eng::GameObject* ObjectPool::CreateObject(const std::string& key, const std::string& templatePath,
                                          eng::Transform* parent, float delay) {
    eng::GameObject* obj = FindFree(key);
    // `parent` counts only for a new copy; a reused object keeps the parent it already has.
    if (!obj) obj = Make(key, templatePath, parent ? parent->gameObject() : nullptr);
    if (obj && delay != 0.0f) StartTimer(obj, delay);
    return obj;
}

eng::GameObject* ObjectPool::CreateObject(const std::string& key, const std::string& templatePath,
                                          const eng::Vec3& position, const eng::Quat& rotation) {
    eng::GameObject* obj = FindFree(key);
    if (!obj) {
        obj = Make(key, templatePath, nullptr);
        // Leaving here keeps a failed copy out of the count and away from the pose calls below.
        if (!obj) return nullptr;
        eng::Log::Info("实例化物体数量：" + std::to_string(i));
        ++i;
    }
    // The pose is set before the object is switched on, so a reused one does not become active at
    // its old place.
    obj->transform()->set_position(position);
    obj->transform()->set_rotation(rotation);
    obj->SetActive(true);
    return obj;
}

void ObjectPool::CollectObject(eng::GameObject* obj) {
    if (obj) obj->SetActive(false);
}

void ObjectPool::CollectObject(eng::GameObject* obj, float delay) {
    if (obj) StartTimer(obj, delay);
}

void ObjectPool::Clear(const std::string& key) {
    auto it = cache.find(key);
    if (it == cache.end()) return;
    for (auto& h : it->second)
        if (eng::GameObject* o = h.get()) eng::Object::Destroy(o);
    cache.erase(it);
}

void ObjectPool::ClearAll() {
    // The keys are copied first because Clear erases its map entry, which would invalidate the
    // iterator of a loop running over the cache itself.
    std::vector<std::string> keys;
    for (auto& [k, v] : cache) keys.push_back(k);
    for (auto& k : keys) Clear(k);
}

}  // namespace CompoundInterface
