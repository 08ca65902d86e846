#pragma once
// The battle's pool of short-lived objects, keyed by object name. Templates come from
// "Prefabs/" + name and are looked up once per name; an object is handed out by GetObj
// and comes back only through RecycleObj. The pool made by Instance() survives scene
// loads; objects of its free lists that died with their scene are dropped, never
// handed out again.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

class ObjectPool : public eng::Component {
public:
    // The live pool: the stored one, else the first in the loaded scenes, else a new
    // "MyObjectPool" that survives scene loads. Null once the application is quitting.
    static ObjectPool* Instance();
    static ObjectPool* GetInstance() { return Instance(); }

    // A free object of the name, switched on; or a new copy of "Prefabs/" + name at the
    // scene root, named `name`, in the template's active state. Null (logged) when
    // there is no such template.
    eng::GameObject* GetObj(const std::string& name);
    // Switches the object off and files it under its current name. An object that is
    // already free is only switched off, so it is never handed to two users.
    void RecycleObj(eng::GameObject* obj);

    // Free objects by name, in the order they came back.
    std::map<std::string, std::vector<eng::Handle<eng::GameObject>>> pool;
    // Template path by name, for each name looked up so far.
    std::map<std::string, std::string> prefabs;

    void Awake() override;
    void OnDestroy() override;

private:
};
