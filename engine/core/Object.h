#pragma once
// Scene objects and their components.
//
// A scene owns a tree of GameObjects; each object owns its components, the first of
// which is always its Transform. Components receive the lifecycle calls in the order
// written down in docs/engine.md. Keep Handle<T> across frames, never raw pointers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/TypeName.h"

namespace eng {

class GameObject;
class Transform;
class Scene;
class Routine;
class Collider;
struct Collision;
struct RoutineState;
using RoutineHandle = std::weak_ptr<RoutineState>;

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    uint64_t InstanceId() const { return id_; }
    LifeToken Life() const { return life_; }

    // Destroys at the end of this frame, or after `delay` seconds of game time.
    static void Destroy(Object* obj, float delay = 0.0f);
    template <class T>
    static void Destroy(const Handle<T>& h, float delay = 0.0f) {
        Destroy(h.get(), delay);
    }
    bool IsDestroyRequested() const { return destroyRequested_; }

private:
    friend class World;
    std::shared_ptr<int> life_;
    uint64_t id_;
    bool destroyRequested_ = false;
    bool inBatch_ = false;  // marked by the destroy pass that is running
};

// The per-frame calls a component class overrides; only those put it on the world's
// call lists, so a component pays for the calls it has and no others.
enum FrameCalls : uint8_t { kCallsUpdate = 1, kCallsLateUpdate = 2, kCallsFixedUpdate = 4 };

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled, on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // The class name of this component ("ComposeGameController").
    std::string TypeName() const { return TypeNameOf(typeid(*this)); }

    template <class T>
    T* GetComponent() const;

    // Lifecycle calls. Awake: when created (or first switched on). Start: once, before
    // the first Update, at the start of the frame after creation.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // Contacts, delivered by the physics step.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    // Routines. Start runs the routine at once up to its first wait.
    RoutineHandle StartCoroutine(Routine routine, const std::string& name = "");
    // Calls `fn` after `seconds` of game time (0: next frame), as a routine of this
    // component: it dies with the object or when stopped by handle or name.
    RoutineHandle Invoke(std::function<void()> fn, float seconds, const std::string& name = "");
    void StopCoroutine(const RoutineHandle& handle);
    // Also stops the sub-routines it is waiting on (a plain stop leaves them running).
    void StopCoroutineWithChildren(const RoutineHandle& handle);
    void StopCoroutine(const std::string& name);
    void StopAllCoroutines();

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    int priority() const { return priority_; }
    uint64_t sequence() const { return sequence_; }

private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    uint64_t readyFrame_ = 0;    // frame of creation or last switch-on; Start waits for a later frame
    int priority_ = 0;
    uint64_t sequence_ = 0;
    uint8_t frameCalls_ = kCallsUpdate | kCallsLateUpdate | kCallsFixedUpdate;  // FrameCalls
    bool objectActive_ = true;    // the object's activeInHierarchy, kept here for the per-frame passes
    bool destroyCalled_ = false;  // OnDestroy delivered
    bool queuedStart_ = false;    // waiting in the world's list of Start calls
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    uint32_t slots_[4] = {kNoSlot, kNoSlot, kNoSlot, kNoSlot};  // index in each of the world's call lists
    uint32_t startSlot_ = kNoSlot;
};

namespace detail {
// Whether T (or a base between it and Component) overrides a per-frame call. A member
// that cannot be named from here (private, overloaded) counts as overridden.
#define FEN_OVERRIDES(T, Call)                                                 \
    ([] {                                                                      \
        if constexpr (requires { &T::Call; })                                  \
            return !std::is_same_v<decltype(&T::Call), void (Component::*)()>; \
        else                                                                   \
            return true;                                                       \
    }())
template <class T>
constexpr uint8_t FrameCallsOf() {
    return (FEN_OVERRIDES(T, Update) ? kCallsUpdate : 0) |
           (FEN_OVERRIDES(T, LateUpdate) ? kCallsLateUpdate : 0) |
           (FEN_OVERRIDES(T, FixedUpdate) ? kCallsFixedUpdate : 0);
}
#undef FEN_OVERRIDES
}  // namespace detail

class GameObject : public Object {
public:
    // Creates an empty object at the root of the scene being built (or the active
    // scene), or under `parent`.
    static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void set_name(const std::string& n);
    const std::string& tag() const { return tag_; }
    void set_tag(const std::string& t) { tag_ = t; }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void set_layer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    // "Canvas/Compose/UI" style path from the scene root.
    std::string Path() const;

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    std::vector<GameObject*> children() const;
    // Child by name or relative path ("LevelBg/Text"); inactive children are found too.
    GameObject* Find(const std::string& path) const;
    // Reparents; keeps the world pose when `worldPositionStays`. Null moves to the scene root.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    void SetSiblingIndex(int index);  // a negative index counts as 0
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const GameObject* ancestor) const;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        static_cast<Component*>(raw)->frameCalls_ = detail::FrameCallsOf<T>();
        AttachComponent(std::move(c), typeid(T));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    // Self first, then descendants depth-first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto p = GetComponent<T>()) return p;
        for (auto& ch : children_)
            if (auto p = ch->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // Self, then each ancestor.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->parent_) {
            if (!includeInactive && !g->activeInHierarchy_) continue;
            if (auto p = g->GetComponent<T>()) return p;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Scene-wide searches; they see active objects only, the kept-alive ones included.
    static GameObject* FindByName(const std::string& name);
    static GameObject* FindByPath(const std::string& path);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    template <class T>
    static T* FindObjectOfType() {
        T* found = nullptr;
        ForEachActiveRoot([&](GameObject* root) {
            if (!found) found = root->GetComponentInChildren<T>(false);
        });
        return found;
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType() {
        std::vector<T*> out;
        ForEachActiveRoot([&](GameObject* root) { root->CollectInChildren<T>(out, false); });
        return out;
    }

    // Marks a root object (and so its subtree) to survive scene loads.
    static void DontDestroyOnLoad(GameObject* root);

private:
    friend class World;
    friend class Scene;
    friend class Component;
    explicit GameObject(std::string name);
    void AttachComponent(std::unique_ptr<Component> c, const std::type_info& type);
    void RefreshActive(bool parentActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }
    static void ForEachActiveRoot(const std::function<void(GameObject*)>& fn);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace eng
