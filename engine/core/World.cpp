#include "engine/core/World.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {
constexpr uint32_t kNoSlot = UINT32_MAX;  // as Component's

// Marks a pass over a call list, so nothing reorders the list under it.
struct Pass {
    int& depth;
    explicit Pass(int& d) : depth(d) { ++depth; }
    ~Pass() { --depth; }
};

bool InOrder(const Component* a, const Component* b) {
    if (a->priority() != b->priority()) return a->priority() < b->priority();
    return a->sequence() < b->sequence();
}

void Remove(std::vector<Component*>& list, Component* c) {
    for (auto& p : list)
        if (p == c) p = nullptr;
}
}  // namespace

World::World()
    : active_(std::make_unique<Scene>("")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

World::~World() {
    // Objects unregister themselves as they go; keep the lists alive until then.
    active_->roots_.clear();
    persistent_->roots_.clear();
}

void World::Call(Component& c, const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of " + c.TypeName() + " on \"" +
                   (c.gameObject() ? c.gameObject()->Path() : std::string("?")) + "\" failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " of " + c.TypeName() + " on \"" +
                   (c.gameObject() ? c.gameObject()->Path() : std::string("?")) +
                   "\" failed: unknown exception");
    }
}

void World::Register(Component* c, const std::type_info& type) {
    c->priority_ = ExecutionOrder::Of(type);
    c->sequence_ = nextSequence_++;
    c->readyFrame_ = frame;
    if (dynamic_cast<Transform*>(c)) {
        c->awoken_ = c->started_ = true;
        return;
    }
    const bool member[kLists] = {true, (c->frameCalls_ & kCallsUpdate) != 0,
                                 (c->frameCalls_ & kCallsLateUpdate) != 0,
                                 (c->frameCalls_ & kCallsFixedUpdate) != 0};
    for (int k = 0; k < kLists; ++k) {
        if (!member[k]) continue;
        FEN_ASSERT(c->slots_[k] == kNoSlot);
        c->slots_[k] = static_cast<uint32_t>(lists_[k].items.size());
        lists_[k].items.push_back(c);
    }
    if (batchDepth_ > 0) {
        heldAwake_.push_back(c);
    } else if (c->gameObject_->activeInHierarchy()) {
        Awake(*c);
    }
}

void World::Unregister(Component* c) {
    for (int k = 0; k < kLists; ++k) {
        uint32_t& slot = c->slots_[k];
        if (slot == kNoSlot) continue;
        auto& list = lists_[k];
        FEN_ASSERT(slot < list.items.size() && list.items[slot] == c);
        list.items[slot] = nullptr;
        ++list.holes;
        slot = kNoSlot;
    }
    if (c->startSlot_ != kNoSlot) {
        FEN_ASSERT(c->startSlot_ < pendingStart_.size() && pendingStart_[c->startSlot_] == c);
        pendingStart_[c->startSlot_] = nullptr;
        c->startSlot_ = kNoSlot;
    } else if (c->queuedStart_ && starting_) {
        Remove(*starting_, c);  // gone while the Start calls run (never in the normal frame)
    }
    c->queuedStart_ = false;
    if (!heldAwake_.empty()) Remove(heldAwake_, c);
}

void World::Awake(Component& c) {
    FEN_ASSERT(!c.awoken_);
    c.awoken_ = true;
    c.readyFrame_ = frame;
    Call(c, "Awake", [&] { c.Awake(); });
    if (c.enabled_ && c.gameObject_ && c.gameObject_->activeInHierarchy() && !c.enableCalled_) Enable(c);
}

void World::Enable(Component& c) {
    FEN_ASSERT(!c.enableCalled_);  // one OnEnable per switch-on
    c.enableCalled_ = true;
    c.readyFrame_ = frame;
    QueueStart(c);
    Call(c, "OnEnable", [&] { c.OnEnable(); });
}

// Every way a component becomes able to start passes through Enable, so the list of
// Start calls holds only components that switched on and have not started.
void World::QueueStart(Component& c) {
    if (c.started_ || c.queuedStart_) return;
    c.queuedStart_ = true;
    c.startSlot_ = static_cast<uint32_t>(pendingStart_.size());
    pendingStart_.push_back(&c);
}

void World::EndBatch() {
    if (--batchDepth_ > 0) return;
    while (!heldAwake_.empty()) {
        std::vector<Component*> held;
        held.swap(heldAwake_);
        std::stable_sort(held.begin(), held.end(), [](Component* a, Component* b) {
            if (!a || !b) return a != nullptr && b == nullptr;
            return a->priority_ < b->priority_;
        });
        for (Component* c : held)
            if (c && !c->awoken_ && c->gameObject_->activeInHierarchy()) Awake(*c);
    }
}

void World::Tidy(ListKind kind) {
    CallList& list = lists_[kind];
    auto& v = list.items;
    const bool joined = list.sorted < v.size();
    // A few holes cost the passes less than closing them would.
    if (!joined && list.holes * 4 <= v.size()) return;
    // Whatever lies before the first hole and before where the first newcomer goes keeps
    // its place: only the rest is renumbered (a spawn's few components would otherwise
    // have every listed component written).
    size_t w = 0, sortedEnd = SIZE_MAX, moved = SIZE_MAX;
    for (size_t r = 0; r < v.size(); ++r) {
        if (r == list.sorted) sortedEnd = w;
        if (v[r])
            v[w++] = v[r];
        else if (moved == SIZE_MAX)
            moved = r;
    }
    if (sortedEnd == SIZE_MAX) sortedEnd = w;
    v.resize(w);
    if (joined) {
        // Newcomers were created after everything before them: sort them, then merge.
        std::sort(v.begin() + sortedEnd, v.end(), InOrder);
        if (sortedEnd < w) {
            const auto first = std::upper_bound(v.begin(), v.begin() + sortedEnd, v[sortedEnd], InOrder);
            moved = std::min(moved, static_cast<size_t>(first - v.begin()));
        }
        std::inplace_merge(v.begin(), v.begin() + sortedEnd, v.end(), InOrder);
    }
    for (size_t i = moved; i < v.size(); ++i) v[i]->slots_[kind] = static_cast<uint32_t>(i);
    list.sorted = v.size();
    list.holes = 0;
}

void World::TidyAll() {
    if (iterating_ > 0) return;  // a pass under way keeps its order; the next one tidies
    for (int k = 0; k < kLists; ++k) Tidy(static_cast<ListKind>(k));
}

void World::RunStarts() {
    TidyAll();
    std::vector<Component*> due;
    due.swap(pendingStart_);
    due.erase(std::remove(due.begin(), due.end(), nullptr), due.end());
    for (Component* c : due) c->startSlot_ = kNoSlot;
    std::sort(due.begin(), due.end(), InOrder);
    starting_ = &due;
    std::vector<Component*> later;
    for (size_t i = 0; i < due.size(); ++i) {
        Component* c = due[i];
        if (!c) continue;
        FEN_ASSERT(c->queuedStart_ && !c->started_);
        if (!c->awoken_ || !c->isActiveAndEnabled()) {
            c->queuedStart_ = false;  // queued again when it is switched on
            continue;
        }
        // Switched on during this frame (before this step too): next frame.
        if (c->readyFrame_ >= frame) {
            later.push_back(c);
            continue;
        }
        c->queuedStart_ = false;
        c->started_ = true;
        Call(*c, "Start", [&] { c->Start(); });
    }
    starting_ = nullptr;
    // Components switched on during these calls start next frame, after the waiting ones.
    later.insert(later.end(), pendingStart_.begin(), pendingStart_.end());
    pendingStart_.swap(later);
    for (size_t i = 0; i < pendingStart_.size(); ++i)
        if (Component* c = pendingStart_[i]) c->startSlot_ = static_cast<uint32_t>(i);
}

void World::RunEach(ListKind kind, const char* what, void (Component::*call)()) {
    TidyAll();
    Pass pass(iterating_);
    auto& v = lists_[kind].items;
    const size_t n = v.size();  // components added during the pass wait for their Start
    for (size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        if (!c || !c->started_ || !c->enabled_ || !c->objectActive_) continue;
        FEN_ASSERT(c->slots_[kind] == i && c->objectActive_ == c->gameObject_->activeInHierarchy_);
        // The barrier inline: this is the hottest loop of the frame.
        try {
            (c->*call)();
        } catch (...) {
            Call(*c, what, [] { throw; });
        }
    }
}

void World::RunUpdates() { RunEach(kUpdate, "Update", &Component::Update); }
void World::RunLateUpdates() { RunEach(kLateUpdate, "LateUpdate", &Component::LateUpdate); }
void World::RunFixedUpdates() { RunEach(kFixedUpdate, "FixedUpdate", &Component::FixedUpdate); }

void World::ForEachLive(const std::function<void(Component&)>& fn) {
    TidyAll();
    Pass pass(iterating_);
    auto& v = lists_[kAll].items;
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        if (c && c->awoken_ && c->isActiveAndEnabled()) fn(*c);
    }
}

void World::NotifyFocus(bool focus) {
    ForEachLive([&](Component& c) { Call(c, "OnApplicationFocus", [&] { c.OnApplicationFocus(focus); }); });
}
void World::NotifyPause(bool paused) {
    ForEachLive([&](Component& c) { Call(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); }); });
}
void World::NotifyQuit() {
    ForEachLive([&](Component& c) { Call(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); }); });
}

void World::ActivateTree(GameObject& go) {
    if (!go.activeInHierarchy()) return;
    // Components may switch objects while we walk: work on a snapshot.
    std::vector<Handle<Component>> comps;
    for (auto& c : go.components_) comps.emplace_back(c.get());
    for (auto& h : comps) {
        Component* c = h.get();
        if (!c || !go.activeInHierarchy()) continue;
        if (!c->awoken_) {
            if (batchDepth_ == 0) Awake(*c);
        } else if (c->enabled_ && !c->enableCalled_) {
            Enable(*c);
        }
    }
    std::vector<Handle<GameObject>> kids;
    for (auto& ch : go.children_) kids.emplace_back(ch.get());
    for (auto& k : kids)
        if (GameObject* g = k.get()) ActivateTree(*g);
}

void World::DeactivateTree(GameObject& go) {
    if (go.activeInHierarchy()) return;
    auto& sched = Engine::Get().routines();
    std::vector<Handle<Component>> comps;
    for (auto& c : go.components_) comps.emplace_back(c.get());
    for (auto& h : comps) {
        Component* c = h.get();
        if (!c) continue;
        sched.StopAll(c);
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            Call(*c, "OnDisable", [&] { c->OnDisable(); });
        }
    }
    std::vector<Handle<GameObject>> kids;
    for (auto& ch : go.children_) kids.emplace_back(ch.get());
    for (auto& k : kids)
        if (GameObject* g = k.get()) DeactivateTree(*g);
}

void World::OnComponentEnabledChanged(Component& c) {
    if (!c.awoken_ || !c.gameObject_ || !c.gameObject_->activeInHierarchy()) return;
    if (c.enabled_ && !c.enableCalled_) {
        Enable(c);
    } else if (!c.enabled_ && c.enableCalled_) {
        c.enableCalled_ = false;
        Call(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void World::RequestDestroy(Object* obj, float delay, double scaledTime) {
    if (!obj) return;
    if (delay <= 0) obj->destroyRequested_ = true;
    delayed_.push_back(
        {obj->Life(), obj, delay <= 0 ? -std::numeric_limits<double>::infinity() : scaledTime + delay});
}

void World::RunDestroys(double scaledTime) {
    for (;;) {
        std::vector<Object*> batch;
        std::vector<Delayed> keep;
        for (auto& d : delayed_) {
            if (d.life.expired()) continue;
            if (d.due <= scaledTime + 1e-9)  // the tolerance of scaled routine waits
                batch.push_back(d.obj);
            else
                keep.push_back(d);
        }
        delayed_.swap(keep);
        if (batch.empty()) return;
        DestroyNow(batch);
    }
}

namespace {
// Pre-order: a parent's components before its children's.
void CollectHooks(GameObject& go, std::vector<Handle<Component>>& out) {
    for (auto& c : go.components()) out.emplace_back(c.get());
    for (size_t i = 0; i < go.childCount(); ++i) CollectHooks(*go.child(i), out);
}

bool AncestorInBatch(const GameObject* g, bool (*marked)(const GameObject*)) {
    for (const GameObject* p = g->parent(); p; p = p->parent())
        if (marked(p)) return true;
    return false;
}
}  // namespace

void World::DestroyNow(std::vector<Object*>& batch) {
    FEN_ASSERT(!destroying_);
    destroying_ = true;
    // Mark what was asked for, each once; a request under a marked ancestor is folded
    // into that ancestor's, so every component is reached exactly once.
    std::vector<GameObject*> asked;
    std::vector<Component*> askedComponents;
    for (Object* o : batch) {
        if (o->inBatch_) continue;
        if (auto g = dynamic_cast<GameObject*>(o)) {
            g->inBatch_ = true;
            asked.push_back(g);
        } else if (auto c = dynamic_cast<Component*>(o)) {
            if (dynamic_cast<Transform*>(c)) {
                Log::Error("a transform cannot be destroyed on its own: " + c->gameObject()->Path());
                continue;
            }
            c->inBatch_ = true;
            askedComponents.push_back(c);
        }
    }
    auto marked = [](const GameObject* g) { return g->inBatch_; };
    std::vector<GameObject*> objects;
    for (GameObject* g : asked)
        if (!AncestorInBatch(g, marked)) objects.push_back(g);
    std::vector<Component*> components;
    for (Component* c : askedComponents) {
        GameObject* g = c->gameObject();
        if (!g->inBatch_ && !AncestorInBatch(g, marked)) components.push_back(c);
    }
    for (Component* c : askedComponents) c->inBatch_ = false;

    auto& sched = Engine::Get().routines();
    std::vector<Handle<Component>> hooks;
    for (GameObject* g : objects) CollectHooks(*g, hooks);
    hooks.insert(hooks.end(), components.begin(), components.end());
    for (auto& h : hooks) {
        Component* c = h.get();
        if (!c) continue;
        sched.StopAll(c);
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            Call(*c, "OnDisable", [&] { c->OnDisable(); });
        }
    }
    for (auto& h : hooks) {
        Component* c = h.get();
        // Once per component, even if one that survived its first destroy (moved out
        // of a dying parent by a destroy call) comes round again.
        if (!c || !c->awoken_ || c->destroyCalled_) continue;
        c->destroyCalled_ = true;
        Call(*c, "OnDestroy", [&] { c->OnDestroy(); });
        sched.StopAll(c);  // routines an OnDestroy may have started
    }
    // Now free them.
    for (Component* c : components) {
        Handle<Component> h(c);
        if (!h) continue;
        GameObject* g = c->gameObject();
        auto& list = g->components_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
        FEN_ASSERT(it != list.end());
        if (it == list.end()) continue;
        Unregister(c);
        list.erase(it);
    }
    // One pass over each sibling list, so unloading a scene of many roots stays linear.
    // Marked objects sharing a list with a freed one are freed with it: they have the
    // same parent, so none of them lies under another.
    std::vector<std::vector<std::unique_ptr<GameObject>>*> lists;
    std::unordered_set<const void*> seen;
    for (GameObject* g : objects) {
        auto* list = g->parent() ? &g->parent()->children_ : &g->scene()->roots_;
        if (seen.insert(list).second) lists.push_back(list);
    }
    std::vector<std::unique_ptr<GameObject>> freed;
    for (auto* list : lists) {
        auto keep = std::stable_partition(list->begin(), list->end(), [](auto& p) { return !p->inBatch_; });
        for (auto it = keep; it != list->end(); ++it) freed.push_back(std::move(*it));
        list->erase(keep, list->end());
    }
    FEN_ASSERT(freed.size() == objects.size());  // each found in the list its parent link names
    for (GameObject* g : asked) g->inBatch_ = false;
    freed.clear();
    destroying_ = false;
}

void World::RequestLoad(const std::string& name, std::shared_ptr<AsyncOperation> op) {
    if (!builders.count(name)) {
        Log::Error("scene \"" + name + "\" is not registered");
        return;
    }
    if (op) {
        op->scene_ = name;
        asyncLoads_.push_back({name, op});
    } else {
        pendingLoads_.push_back({name, nullptr});
    }
}

void World::AdvanceAsyncLoads() {
    for (auto& r : asyncLoads_) {
        auto& op = *r.op;
        if (op.progress_ < 0.9f) op.progress_ = std::min(0.9f, op.progress_ + 0.3f);
    }
}

void World::RunSceneLoad() {
    std::string target;
    std::shared_ptr<AsyncOperation> op;
    // A background load whose activation is allowed goes first once it reached 0.9.
    for (auto it = asyncLoads_.begin(); it != asyncLoads_.end(); ++it) {
        auto& o = *it->op;
        if (o.progress_ >= 0.9f && o.allowSceneActivation) {
            if (o.activationSeen_) {
                target = it->name;
                op = it->op;
                asyncLoads_.erase(it);
                break;
            }
            o.activationSeen_ = true;
        }
    }
    if (target.empty() && !pendingLoads_.empty()) {
        if (pendingLoads_.size() > 1)
            Log::Warning("several scene loads requested in one frame; loading \"" +
                         pendingLoads_.back().name + "\"");
        target = pendingLoads_.back().name;
        pendingLoads_.clear();
    }
    if (target.empty()) {
        AdvanceAsyncLoads();
        return;
    }
    BuildScene(target);
    if (op) {
        op->progress_ = 1.0f;
        op->done_ = true;
    }
}

void World::BuildScene(const std::string& name) {
    std::vector<Object*> old;
    for (auto& r : active_->roots_) old.push_back(r.get());
    if (!old.empty()) DestroyNow(old);
    active_->roots_.clear();
    active_ = std::make_unique<Scene>(name);
    building_ = active_.get();
    BeginBatch();
    try {
        builders.at(name)();
    } catch (const std::exception& e) {
        Log::Error("building scene \"" + name + "\" failed: " + e.what());
    } catch (...) {
        Log::Error("building scene \"" + name + "\" failed: unknown exception");
    }
    ++scenesLoaded_;
    building_ = nullptr;
    EndBatch();
    Log::Info("scene \"" + name + "\" loaded");
}

void World::DestroyAll() {
    for (Scene* s : {active_.get(), persistent_.get()}) {
        std::vector<Object*> all;
        for (auto& r : s->roots_) all.push_back(r.get());
        if (!all.empty()) DestroyNow(all);
        s->roots_.clear();
    }
    delayed_.clear();
}

}  // namespace eng
