#pragma once
// The single instance of a component type T (derived as MonoSingleton<T>), kept in the
// engine's slot for T (eng::Single<T>, see docs/engine.md). Instance() is the instance
// registered when it was created; when none is (or it was destroyed), the scene's
// object of type T is found and registered, and when the scene has none, an object
// "Vorlik Single of<T>" is created with a T. After quit has begun nothing is created and
// Instance() is null. A derived class that overrides Awake calls
// MonoSingleton<T>::Awake() first.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Single.h"
#include "engine/core/TypeName.h"

template <class T>
class MonoSingleton : public eng::Component {
public:
    static T* Instance() {
        if (T* t = eng::Single<T>::Get()) return t;
        eng::Engine* engine = eng::Engine::TryGet();
        if (!engine || engine->quitting() || engine->hasQuit()) return nullptr;
        if (T* found = eng::GameObject::FindObjectOfType<T>()) {
            eng::Single<T>::Set(found);
            return found;
        }
        eng::GameObject* go = eng::GameObject::Create("Vorlik Single of" + eng::TypeNameOf(typeid(T)));
        T* made = go->AddComponent<T>();
        eng::Single<T>::Set(made);
        return made;
    }
    static bool HasInstance() { return eng::Single<T>::Get() != nullptr; }

    // The first instance keeps the slot; a second one lives on unregistered.
    void Awake() override { eng::Single<T>::Claim(static_cast<T*>(this)); }
    void OnApplicationQuit() override { eng::Single<T>::Clear(); }
    void OnDestroy() override { eng::Single<T>::Release(static_cast<T*>(this)); }
};
