#pragma once
// The single instance of a component type T (derived as MonoSingleton<T>).
// Instance() is the instance registered when it was created; when none is (or it was
// destroyed), the scene's object of type T is found and registered, and when the
// scene has none, an object "Vorlik Single of<T>" is created with a T. After quit has
// begun nothing is created and Instance() is null. A derived class that overrides
// Awake calls MonoSingleton<T>::Awake() first.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/TypeName.h"

template <class T>
class MonoSingleton : public eng::Component {
public:
    static T* Instance() {
        if (T* t = Registered().get()) return t;
        eng::Engine* engine = eng::Engine::TryGet();
        if (!engine || engine->quitting() || engine->hasQuit()) return nullptr;
        if (T* found = eng::GameObject::FindObjectOfType<T>()) {
            Registered() = eng::Handle<T>(found);
            return found;
        }
        eng::GameObject* go = eng::GameObject::Create("Vorlik Single of" + eng::TypeNameOf(typeid(T)));
        T* made = go->AddComponent<T>();
        Registered() = eng::Handle<T>(made);
        return made;
    }
    static bool HasInstance() { return Registered().get() != nullptr; }

    void Awake() override {
        if (!Registered().get()) Registered() = eng::Handle<T>(static_cast<T*>(this));
    }
    void OnApplicationQuit() override { Registered().reset(); }
    void OnDestroy() override {
        if (Registered().get() == static_cast<T*>(this)) Registered().reset();
    }

private:
    static eng::Handle<T>& Registered() {
        static eng::Handle<T> h;
        return h;
    }
};
