/*
 * Implements the object tree: creation, naming, parenting, activation, lookup and teardown, plus
 * the calls a component makes on its owner and the engine. A GameObject is owned by one list,
 * either its parent's children or its scene's roots, and moving it means moving that unique_ptr.
 * The active flag and scene pointer are stored on each object, so changes are pushed down the
 * subtree. The World is told of components as they come and go, and of activation after the flags
 * are settled. A name index, kept in step by construction, renaming and destruction, serves
 * FindByName.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {
// Counting starts at 1, so 0 is not handed to the first objects.
uint64_t g_nextId = 1;

// Needs a running engine. Paths that may run after teardown, such as destructors, ask
// Engine::TryGet instead.
World& W() { return Engine::Get().world(); }

// Every live object by name, so a scene-wide search by name visits only the objects that
// carry it instead of the whole scene. Kept by construction, renaming and destruction;
// never freed, as objects may outlive any static.
struct NameHash {
    using is_transparent = void;
    // Together with `is_transparent` and std::equal_to<>, this allows lookups by string_view
    // without building a std::string.
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameIndex = std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>>;
NameIndex& Names() {
    static auto* names = new NameIndex();
    return *names;
}
void Index(GameObject* go) { Names()[go->name()].push_back(go); }
// Looks the object up under its current name, so it has to run before the name changes. An object
// that is not listed is ignored.
void Unindex(GameObject* go) {
    NameIndex& names = Names();
    auto it = names.find(go->name());
    if (it == names.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), go), list.end());
    // Dropping empty entries keeps the map from growing with each name that was once in use.
    if (list.empty()) names.erase(it);
}
}  // namespace

Object::Object() : life_(std::make_shared<int>(0)), id_(g_nextId++) {}
Object::~Object() = default;

void Object::Destroy(Object* obj, float delay) {
    // Without an engine everything is already gone (a late destructor asking, say).
    Engine* e = Engine::TryGet();
    if (!obj || !e) return;
    e->world().RequestDestroy(obj, delay, e->scaledTime);
}

// ---- Component ----

Component::~Component() = default;

// Null until AttachComponent has set the owner.
Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    // Static, because the function returns a reference that has to outlive the call.
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

// The flag is set before the world is told, so isActiveAndEnabled already gives the new answer
// during the notification. Setting the same value again notifies nobody.
void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (Engine* e = Engine::TryGet()) e->world().OnComponentEnabledChanged(*this);
}

namespace {
// A free coroutine: its arguments live in its own frame, so nothing dangles.
Routine DelayedCall(std::function<void()> fn, float seconds) {
    co_await WaitForSeconds(seconds);
    fn();
}
}  // namespace

// Goes through StartCoroutine and shares its condition: on an inactive object `fn` is not
// scheduled and the handle comes back empty.
RoutineHandle Component::Invoke(std::function<void()> fn, float seconds, const std::string& name) {
    return StartCoroutine(DelayedCall(std::move(fn), seconds), name);
}

RoutineHandle Component::StartCoroutine(Routine routine, const std::string& name) {
    // The object has to be active, but `enabled_` is not looked at: a disabled component on an
    // active object can still start routines.
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::Warning("routine \"" + name + "\" not started: " + TypeName() + " on " +
                     (gameObject_ ? gameObject_->Path() : std::string("?")) + " is inactive");
        return {};
    }
    return Engine::Get().routines().Start(*this, std::move(routine), name);
}

// Stopping is a no-op without an engine: destructors may ask after teardown.
void Component::StopCoroutine(const RoutineHandle& h) {
    if (Engine* e = Engine::TryGet()) e->routines().Stop(h);
}
void Component::StopCoroutineWithChildren(const RoutineHandle& h) {
    if (Engine* e = Engine::TryGet()) e->routines().StopWithChildren(h);
}
void Component::StopCoroutine(const std::string& name) {
    if (Engine* e = Engine::TryGet()) e->routines().StopNamed(this, name);
}
void Component::StopAllCoroutines() {
    if (Engine* e = Engine::TryGet()) e->routines().StopAll(this);
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : name_(std::move(name)) { Index(this); }

// The order matters: the object leaves the index under its old name and enters under the new one.
// Assigning first would leave a stale pointer in the old entry.
void GameObject::set_name(const std::string& n) {
    if (n == name_) return;
    Unindex(this);
    name_ = n;
    Index(this);
}

GameObject::~GameObject() {
    // Done while `name_` is still intact, since the index entry is found by it.
    Unindex(this);
    // Children first, then own components; the transform goes last.
    children_.clear();
    // Removes from the back, so later components go before earlier ones. The loop stops at one
    // because AttachComponent keeps the transform at the front, where the other components can
    // still reach it while they are destroyed.
    while (components_.size() > 1) {
        // Unregistering comes before the pop, while the pointer still refers to a live component.
        if (Engine* e = Engine::TryGet()) e->world().Unregister(components_.back().get());
        components_.pop_back();
    }
    if (!components_.empty()) {
        if (Engine* e = Engine::TryGet()) e->world().Unregister(components_.back().get());
        components_.clear();
    }
}

// Links the object into its owner's list and sets its scene and active state before adding the
// transform, as AttachComponent copies the active flag into the component. The returned pointer
// does not own the object; the parent or the scene does.
GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
    std::unique_ptr<GameObject> go(new GameObject(name));
    GameObject* raw = go.get();
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(go));
    } else {
        Scene& s = W().creationScene();
        raw->scene_ = &s;
        s.roots_.push_back(std::move(go));
    }
    raw->AddComponent<Transform>();
    return raw;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c, const std::type_info& type) {
    Component* raw = c.get();
    // Owner and active flag are filled in before Register at the end, so the world receives a
    // component that already knows its object.
    raw->gameObject_ = this;
    raw->objectActive_ = activeInHierarchy_;
    if (auto t = dynamic_cast<Transform*>(raw)) {
        // A second transform (a rect transform) takes the place of the first.
        if (transform_) {
            // The local pose is carried over, so swapping the kind of transform does not move the
            // object.
            t->set_localPosition(transform_->localPosition());
            t->set_localRotation(transform_->localRotation());
            t->set_localScale(transform_->localScale());
            auto it = std::find_if(components_.begin(), components_.end(),
                                   [&](auto& p) { return p.get() == transform_; });
            // The assignment that follows destroys the old transform, so it has to be unregistered
            // first. Pointers to it held elsewhere are invalid afterwards.
            W().Unregister(transform_);
            *it = std::move(c);
        } else {
            // The front slot is reserved for the transform; the destructor counts on it.
            components_.insert(components_.begin(), std::move(c));
        }
        transform_ = t;
        t->HierarchyChanged();
    } else {
        components_.push_back(std::move(c));
    }
    W().Register(raw, type);
}

std::string GameObject::Path() const {
    std::string p = name_;
    // Prepends each ancestor, giving for example "Root/Arm/Hand".
    for (GameObject* g = parent_; g; g = g->parent_) p = g->name_ + "/" + p;
    return p;
}

// Returns a copy of the list, so a caller can reparent children while looping over it.
std::vector<GameObject*> GameObject::children() const {
    std::vector<GameObject*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    return out;
}

// Follows the path one child level at a time, so "Arm/Hand" is a child Hand of a child Arm. The
// first child with a matching name is taken and its later namesakes are not tried. Inactive
// objects are found too.
GameObject* GameObject::Find(const std::string& path) const {
    const GameObject* cur = this;
    size_t start = 0;
    // With a trailing slash `start` equals the size, which substr still accepts; the last part is
    // then empty.
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const GameObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name_ == part) {
                next = ch.get();
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<GameObject*>(cur);
}

// Under an inactive parent this changes `activeSelf_` alone: the effective state stays false and
// the world is not told.
void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    bool was = activeInHierarchy_;
    // The whole subtree is refreshed before the world hears of it, so code run by the activation
    // sees consistent flags.
    RefreshActive(parentActive);
    if (was != activeInHierarchy_) {
        if (activeInHierarchy_)
            W().ActivateTree(*this);
        else
            W().DeactivateTree(*this);
    }
}

void GameObject::RefreshActive(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& c : components_) c->objectActive_ = activeInHierarchy_;
    // A child switched off by itself stays inactive when its parent comes on.
    for (auto& c : children_) c->RefreshActive(activeInHierarchy_);
}

// Moves the object to the end of the new parent's children, or of its scene's roots for null. The
// steps are ordered: read the world pose, relink, pass on the scene, restore the pose, and change
// the active state last, so activation meets the object in its final place.
void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would make the subtree own itself and cut it off from the scene.
    if (newParent && (newParent == this || newParent->IsChildOf(this))) {
        Log::Error("cannot parent " + Path() + " under its own descendant");
        return;
    }
    // Read before the links change, because afterwards the same local values would give a
    // different world pose.
    Vec3 wp = transform_->position();
    Quat wr = transform_->rotation();
    Vec3 ws = transform_->lossyScale();

    std::unique_ptr<GameObject> self;
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
    FEN_ASSERT(it != from.end());  // the parent link names the list that holds it
    // Ownership is taken out before the erase; erasing a filled unique_ptr would delete this
    // object in the middle of its own method.
    self = std::move(*it);
    from.erase(it);

    parent_ = newParent;
    transform_->HierarchyChanged();
    if (newParent) {
        newParent->children_.push_back(std::move(self));
    } else {
        scene_->roots_.push_back(std::move(self));
    }
    if (newParent && newParent->scene_ != scene_) {
        // Each object stores its scene, so descendants have to be updated as well. Detaching to
        // null keeps the current scene.
        std::function<void(GameObject*)> setScene = [&](GameObject* g) {
            g->scene_ = newParent->scene_;
            for (auto& c : g->children_) setScene(c.get());
        };
        setScene(this);
    }
    if (worldPositionStays) {
        transform_->set_position(wp);
        transform_->set_rotation(wr);
        Vec3 ps = newParent ? newParent->transform_->lossyScale() : Vec3(1);
        // Local scale is world scale divided by the parent's: 2 under a parent of 4 becomes 0.5.
        // An axis on which the parent is 0 takes the world value undivided.
        transform_->set_localScale(
            {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
    }
    bool was = activeInHierarchy_;
    RefreshActive(newParent ? newParent->activeInHierarchy_ : true);
    if (was != activeInHierarchy_) {
        if (activeInHierarchy_)
            W().ActivateTree(*this);
        else
            W().DeactivateTree(*this);
    }
}

int GameObject::siblingIndex() const {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

// Out-of-range indices are clamped to the ends. `index` is the final position, counted after
// removal: moving A to 2 in A B C D gives B C A D.
void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int cur = siblingIndex();
    int target = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (cur == target) return;
    auto self = std::move(list[cur]);
    list.erase(list.begin() + cur);
    list.insert(list.begin() + target, std::move(self));
}

void GameObject::SetAsLastSibling() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

// Strict: an object is not its own child, which is why SetParent tests for that case separately.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* g = parent_; g; g = g->parent_)
        if (g == ancestor) return true;
    return false;
}

void GameObject::ForEachActiveRoot(const std::function<void(GameObject*)>& fn) {
    World& w = W();
    for (Scene* s : {&w.active(), &w.persistent()})
        for (GameObject* r : s->roots())
            if (r->activeInHierarchy()) fn(r);
}

namespace {
// Depth first, parent before children. An inactive object hides its whole subtree from the search.
GameObject* FindIn(GameObject* g, const std::function<bool(GameObject*)>& pred) {
    if (!g->activeInHierarchy()) return nullptr;
    if (pred(g)) return g;
    for (size_t i = 0; i < g->childCount(); ++i)
        if (auto f = FindIn(g->child(i), pred)) return f;
    return nullptr;
}
}  // namespace

namespace {
// Where a depth-first walk of the active scene's roots, then the kept-alive ones, meets
// `g`: the scene, then the place among the siblings at each level from the root down.
// False when the walk never meets it (an inactive object or ancestor, or another scene).
bool WalkOrder(const GameObject* g, World& w, std::vector<size_t>& order) {
    order.clear();
    for (;;) {
        if (!g->activeInHierarchy()) return false;
        const GameObject* parent = g->parent();
        if (!parent) break;
        size_t i = 0;
        while (i < parent->childCount() && parent->child(i) != g) ++i;
        // Places are collected from the object upwards and reversed once the root is found. The
        // third child of the second root in the active scene ends as 0, 1, 2.
        order.push_back(i);
        g = parent;
    }
    size_t scene = 0;
    for (Scene* s : {&w.active(), &w.persistent()}) {
        const auto& roots = s->roots();
        if (auto it = std::find(roots.begin(), roots.end(), g); it != roots.end()) {
            order.push_back(static_cast<size_t>(it - roots.begin()));
            order.push_back(scene);
            std::reverse(order.begin(), order.end());
            return true;
        }
        ++scene;
    }
    return false;
}
}  // namespace

// Compares WalkOrder positions as vectors. That matches a depth-first walk, as a prefix sorts
// before its extensions: {0, 1} comes before {0, 1, 2}, which comes before {0, 2}. Objects the
// walk cannot reach are passed over.
GameObject* GameObject::FindByName(const std::string& name) {
    // The first that the walk over the scenes would meet, of those that carry the name.
    const NameIndex& names = Names();
    auto it = names.find(name);
    if (it == names.end()) return nullptr;
    World& w = W();
    GameObject* found = nullptr;
    std::vector<size_t> best, order;
    for (GameObject* g : it->second) {
        if (!WalkOrder(g, w, order)) continue;
        if (!found || order < best) {
            found = g;
            // The swap reuses both buffers; WalkOrder clears `order` at the start of the next
            // round.
            best.swap(order);
        }
    }
    return found;
}

// Without a slash this matches roots alone, unlike FindByName, which looks at all depths. With
// one, each active root of the right name is tried until the rest of the path leads to an active
// object.
GameObject* GameObject::FindByPath(const std::string& path) {
    if (path.find('/') == std::string::npos) {
        GameObject* found = nullptr;
        ForEachActiveRoot([&](GameObject* r) {
            if (!found && r->name() == path) found = r;
        });
        return found;
    }
    size_t slash = path.find('/');
    std::string root = path.substr(0, slash);
    std::string rest = path.substr(slash + 1);
    GameObject* found = nullptr;
    ForEachActiveRoot([&](GameObject* r) {
        if (found || r->name() != root) return;
        GameObject* g = r->Find(rest);
        // Find ignores the active state, so it is checked here.
        if (g && g->activeInHierarchy()) found = g;
    });
    return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    GameObject* found = nullptr;
    ForEachActiveRoot([&](GameObject* r) {
        // ForEachActiveRoot cannot be stopped early; testing `found` keeps the first match and
        // skips the remaining searches.
        if (!found) found = FindIn(r, [&](GameObject* g) { return g->tag() == tag; });
    });
    return found;
}

// Collects in the order FindWithTag searches, so the first element here is the object it would
// return.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        if (!g->activeInHierarchy()) return;
        if (g->tag() == tag) out.push_back(g);
        for (size_t i = 0; i < g->childCount(); ++i) walk(g->child(i));
    };
    ForEachActiveRoot(walk);
    return out;
}

// Moves a root and its subtree into the persistent scene. Null and objects already there are left
// alone, and a child is refused with a warning because its parent's list owns it.
void GameObject::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    if (go->parent_) {
        Log::Warning("DontDestroyOnLoad applies to root objects only: " + go->Path());
        return;
    }
    World& w = W();
    if (go->scene_ == &w.persistent()) return;
    auto& from = go->scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == go; });
    FEN_ASSERT(it != from.end());
    // As in SetParent, the pointer is moved out first so that the erase does not delete the
    // object.
    auto self = std::move(*it);
    from.erase(it);
    std::function<void(GameObject*)> setScene = [&](GameObject* g) {
        g->scene_ = &w.persistent();
        for (auto& c : g->children_) setScene(c.get());
    };
    setScene(go);
    w.persistent().roots_.push_back(std::move(self));
}

}  // namespace eng
