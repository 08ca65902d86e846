#pragma once
// Handlers of the event bus. A handler is a method bound to an object, or a free
// function; two handlers are equal when they name the same method of the same
// object. A handler bound to an engine object is skipped and dropped once that
// object has been destroyed, so a component that forgot to unregister costs nothing.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/core/Handle.h"

namespace eng {
class GameObject;
}

namespace event_detail {

template <class T>
std::string ArgName() {
    using U = std::remove_cv_t<std::remove_reference_t<T>>;
    if constexpr (std::is_same_v<U, int>) return "int";
    else if constexpr (std::is_same_v<U, float>) return "float";
    else if constexpr (std::is_same_v<U, double>) return "double";
    else if constexpr (std::is_same_v<U, bool>) return "bool";
    else if constexpr (std::is_same_v<U, long long> || std::is_same_v<U, long>) return "long";
    else if constexpr (std::is_same_v<U, std::string>) return "string";
    else if constexpr (std::is_same_v<U, eng::GameObject*>) return "GameObject";
    else return typeid(U).name();
}

template <class... A>
std::string TypeName() {
    if constexpr (sizeof...(A) == 0) {
        return "EventCallBack";
    } else {
        std::string s = "EventCallBack<";
        bool first = true;
        ((s += (first ? "" : ","), s += ArgName<A>(), first = false), ...);
        return s + ">";
    }
}

// Liveness of the object a handler is bound to.
template <class C>
eng::LifeToken LifeOf(C* obj) {
    if constexpr (requires { obj->Life(); })
        return obj->Life();
    else
        return {};
}

}  // namespace event_detail

// Identity and liveness shared by every handler type.
struct EventHandlerKey {
    const void* object = nullptr;
    std::type_index cls = typeid(void);
    std::array<unsigned char, 16> method{};
    bool bound = false;        // bound to an engine object whose life is tracked
    eng::LifeToken life;

    bool operator==(const EventHandlerKey& o) const {
        return object == o.object && cls == o.cls && method == o.method;
    }
    bool Dead() const { return bound && life.expired(); }
};

template <class... A>
class EventCallBack {
    static_assert(sizeof...(A) <= 5, "the bus carries at most five arguments");

public:
    EventCallBack() = default;

    // A method of an object: EventCallBack<int>(this, &Panel::OnAdd).
    template <class C>
    EventCallBack(C* obj, void (C::*method)(A...)) {
        static_assert(sizeof(method) <= 16);
        key_.object = obj;
        key_.cls = typeid(C);
        std::memcpy(key_.method.data(), &method, sizeof(method));
        key_.life = event_detail::LifeOf(obj);
        key_.bound = requires { obj->Life(); };
        fn_ = [obj, method](A... a) { (obj->*method)(a...); };
    }
    // A free or static function.
    EventCallBack(void (*fn)(A...)) {
        key_.object = reinterpret_cast<const void*>(fn);
        key_.cls = typeid(void (*)(A...));
        fn_ = fn;
    }

    void operator()(A... a) const { fn_(a...); }
    bool operator==(const EventCallBack& o) const { return key_ == o.key_; }
    const EventHandlerKey& key() const { return key_; }
    static std::string TypeName() { return event_detail::TypeName<A...>(); }

private:
    EventHandlerKey key_;
    std::function<void(A...)> fn_;
};
