#pragma once
// Weak references to engine objects. A handle reads as null once its object has
// been destroyed; raw pointers are only ever valid within one call.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace eng {

// Thrown when code goes through a null handle; every engine callback catches it,
// logs it and carries on, so a stale reference costs one log line instead of a crash.
class NullReference : public std::runtime_error {
public:
    explicit NullReference(const std::string& what) : std::runtime_error(what) {}
};

using LifeToken = std::weak_ptr<const void>;

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p) {
        if (p) {
            life_ = p->Life();
            id_ = p->InstanceId();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : ptr_(other.ptr_), life_(other.life_), id_(other.id_) {}

    // The object, or null once it has been destroyed.
    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const {
        T* p = get();
        if (!p) throw NullReference("null or destroyed object reference");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
        id_ = 0;
    }

    // Identity: two handles are equal when they were made from the same object, and stay
    // so after it is destroyed, so a handle keeps its place as a key in a set or map
    // (ids are never reused, where addresses are). Empty handles are equal to each other.
    // Against nullptr or a pointer a handle compares by what it reads now: null once
    // its object is gone.
    template <class U>
    bool operator==(const Handle<U>& o) const {
        return id_ == o.id_;
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    // The id of the object it was made from (0 for an empty handle), kept after destroy.
    uint64_t id() const { return id_; }

private:
    template <class U>
    friend class Handle;
    T* ptr_ = nullptr;
    LifeToken life_;
    uint64_t id_ = 0;
};

// Wraps a callback so that it runs only while `owner` lives; once the owner is destroyed
// calls are dropped without running (SDK, HTTP and timer callbacks held by systems
// that outlive the component that asked).
template <class T, class F>
auto Owned(const Handle<T>& owner, F fn) {
    return [h = owner, fn = std::move(fn)](auto&&... args) {
        if (h) fn(std::forward<decltype(args)>(args)...);
    };
}
template <class T, class F>
auto Owned(T* owner, F fn) {
    return Owned(Handle<T>(owner), std::move(fn));
}

}  // namespace eng

template <class T>
struct std::hash<eng::Handle<T>> {
    size_t operator()(const eng::Handle<T>& h) const { return std::hash<uint64_t>()(h.id()); }
};
