#pragma once
// The merge scene's and the sound service's pool of short-lived objects (particles,
// sound sources, flying icons), keyed by any text the caller picks and filled from the
// template the caller names. An object is free while it is switched off; most callers
// let the pool switch it off after a delay of game time. The pool lives in its scene.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "foundation/MonoSingleton.h"

namespace eng {
class Transform;
}

namespace CompoundInterface {

// Reached through MonoSingleton<CompoundInterface::ObjectPool>::Instance() (the scene's
// pool, created on first use when the scene has none).
class ObjectPool : public MonoSingleton<ObjectPool> {
public:

    // The first switched-off object of the key, or a new copy of the template at the
    // scene root; then a timer switches it off after `delay` seconds of game time. The
    // object is returned as it is: a reused one inactive, a new one as its template.
    eng::GameObject* CreateObject(const std::string& key, const std::string& templatePath, float delay);
    // As above, but a new copy is made a child of `parent`, and no timer runs when
    // `delay` is 0.
    eng::GameObject* CreateObject(const std::string& key, const std::string& templatePath, eng::Transform* parent,
                                  float delay);
    // Reuses or creates the object at a pose and switches it on; no timer.
    eng::GameObject* CreateObject(const std::string& key, const std::string& templatePath, const eng::Vec3& position,
                                  const eng::Quat& rotation);
    void CollectObject(eng::GameObject* obj);
    void CollectObject(eng::GameObject* obj, float delay);
    // Destroys every object of the key and forgets it.
    void Clear(const std::string& key);
    void ClearAll();

    // Every object made for a key, active or not, in creation order.
    std::map<std::string, std::vector<eng::Handle<eng::GameObject>>> cache;
    int i = 0;  // objects made by the pose overload

private:
    eng::GameObject* FindFree(const std::string& key);
    eng::GameObject* Make(const std::string& key, const std::string& templatePath, eng::GameObject* parent);
    void StartTimer(eng::GameObject* obj, float delay);
    eng::Routine SwitchOffAfter(eng::Handle<eng::GameObject> obj, float delay);
};

}  // namespace CompoundInterface
