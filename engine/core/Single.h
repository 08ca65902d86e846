#pragma once
// The one instance of a type for the running engine: the shape of every singleton in
// the game. An instance registers itself explicitly (from its Awake, or from its
// constructor for the run-long managers); the slot belongs to the engine, so an engine
// reset (the end of a run, a test fixture's teardown) leaves no instance behind. A class
// keeps the accessor its callers know (Instance(), instance(), GetInstance()) as a thin
// forwarder and picks what that accessor gives when nothing is registered: null, an
// object found or created on demand (MonoSingleton), or a stand-in (StandIn).
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/Handle.h"

namespace eng {

namespace single {
struct Slot {
    virtual ~Slot() = default;
};
// The slot of a type, or null when none was made since the last engine reset.
Slot* Find(std::type_index type);
// The slot of a type, made by `make` when there is none yet.
Slot& Get(std::type_index type, const std::function<std::unique_ptr<Slot>()>& make);
void Warn(const std::string& warning);
}  // namespace single

template <class T>
class Single {
public:
    // The registered instance; null when none is, or when it was destroyed.
    static T* Get() {
        Slot* s = Find();
        return s ? s->live.get() : nullptr;
    }
    // Registers `t` unless another live instance holds the slot (the first one stays);
    // true when `t` holds it afterwards.
    static bool Claim(T* t) {
        Slot& s = Own();
        if (T* held = s.live.get(); held && held != t) return false;
        s.live = Handle<T>(t);
        return true;
    }
    // Registers `t` in place of any other (the latest one wins).
    static void Set(T* t) { Own().live = Handle<T>(t); }
    // Frees the slot when `t` holds it (its OnDestroy or destructor).
    static void Release(const T* t) {
        if (Slot* s = Find(); s && s->live.get() == t) s->live.reset();
    }
    // Frees the slot whoever holds it.
    static void Clear() {
        if (Slot* s = Find()) s->live.reset();
    }

    // The registered instance, else a stand-in that belongs to the slot (a T made on
    // its own, never registered, once per engine with one warning), for callers that
    // must get an object even before the real one exists or after it is gone. While
    // it is made, SetUnlessStandIn ignores it, so a constructor that registers itself
    // does not make the stand-in the live instance.
    static T& StandIn(const std::string& warning) {
        if (T* t = Get()) return *t;
        Slot& s = Own();
        if (!s.standIn) {
            single::Warn(warning);
            s.makingStandIn = true;
            std::unique_ptr<T> made = std::make_unique<T>();
            s.makingStandIn = false;
            s.standIn = std::move(made);
        }
        return *s.standIn;
    }
    // Set for constructors: registers `t` unless it is the stand-in being made.
    static void SetUnlessStandIn(T* t) {
        Slot& s = Own();
        if (!s.makingStandIn) s.live = Handle<T>(t);
    }

private:
    struct Slot : single::Slot {
        Handle<T> live;
        std::unique_ptr<T> standIn;
        bool makingStandIn = false;
    };
    static Slot* Find() { return static_cast<Slot*>(single::Find(typeid(T))); }
    static Slot& Own() {
        return static_cast<Slot&>(single::Get(typeid(T), [] { return std::make_unique<Slot>(); }));
    }
};

}  // namespace eng
