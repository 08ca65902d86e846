#include "engine/core/World.h"

#include <algorithm>
#include <limits>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {
constexpr size_t kNoSlot = static_cast<size_t>(-1);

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
    pendingLive_.push_back(c);
    pendingStart_.push_back(c);
    if (batchDepth_ > 0) {
        heldAwake_.push_back(c);
    } else if (c->gameObject_->activeInHierarchy()) {
        Awake(*c);
    }
}

void World::Unregister(Component* c) {
    if (c->liveIndex_ != kNoSlot && c->liveIndex_ < live_.size() && live_[c->liveIndex_] == c) {
        live_[c->liveIndex_] = nullptr;
        dirty_ = true;
    }
    c->liveIndex_ = kNoSlot;
    Remove(pendingLive_, c);
    Remove(pendingStart_, c);
    Remove(heldAwake_, c);
}

void World::Awake(Component& c) {
    c.awoken_ = true;
    c.readyFrame_ = frame;
    Call(c, "Awake", [&] { c.Awake(); });
    if (c.enabled_ && c.gameObject_ && c.gameObject_->activeInHierarchy() && !c.enableCalled_) Enable(c);
}

void World::Enable(Component& c) {
    c.enableCalled_ = true;
    c.readyFrame_ = frame;
    Call(c, "OnEnable", [&] { c.OnEnable(); });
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

void World::SortIfDirty() {
    if (!pendingLive_.empty()) {
        for (Component* c : pendingLive_)
            if (c) live_.push_back(c);
        pendingLive_.clear();
        dirty_ = true;
    }
    if (!dirty_) return;
    live_.erase(std::remove(live_.begin(), live_.end(), nullptr), live_.end());
    std::sort(live_.begin(), live_.end(), [](Component* a, Component* b) {
        if (a->priority_ != b->priority_) return a->priority_ < b->priority_;
        return a->sequence_ < b->sequence_;
    });
    for (size_t i = 0; i < live_.size(); ++i) live_[i]->liveIndex_ = i;
    dirty_ = false;
}

void World::RunStarts() {
    SortIfDirty();
    std::vector<Component*> due;
    due.swap(pendingStart_);
    std::stable_sort(due.begin(), due.end(), [](Component* a, Component* b) {
        if (!a || !b) return a != nullptr && b == nullptr;
        if (a->priority_ != b->priority_) return a->priority_ < b->priority_;
        return a->sequence_ < b->sequence_;
    });
    std::vector<Component*> later;
    for (size_t i = 0; i < due.size(); ++i) {
        Component* c = due[i];
        if (!c) continue;
        // Created or switched on during this frame (before this step too): next frame.
        if (!c->awoken_ || !c->isActiveAndEnabled() || c->readyFrame_ >= frame) {
            later.push_back(c);
            continue;
        }
        c->started_ = true;
        Call(*c, "Start", [&] { c->Start(); });
    }
    // Components created during these calls start next frame, after the waiting ones.
    later.insert(later.end(), pendingStart_.begin(), pendingStart_.end());
    pendingStart_.swap(later);
}

void World::RunEach(const char* what, void (Component::*call)()) {
    SortIfDirty();
    size_t n = live_.size();  // components added during the pass wait for their Start
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (!c || !c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
        // The barrier inline: this is the hottest loop of the frame.
        try {
            (c->*call)();
        } catch (...) {
            Call(*c, what, [] { throw; });
        }
    }
}

void World::RunUpdates() { RunEach("Update", &Component::Update); }
void World::RunLateUpdates() { RunEach("LateUpdate", &Component::LateUpdate); }
void World::RunFixedUpdates() { RunEach("FixedUpdate", &Component::FixedUpdate); }

void World::ForEachLive(const std::function<void(Component&)>& fn) {
    SortIfDirty();
    size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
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
void CollectHooks(GameObject& go, std::vector<Component*>& out) {
    for (auto& c : go.components()) out.push_back(c.get());
    for (size_t i = 0; i < go.childCount(); ++i) CollectHooks(*go.child(i), out);
}
}  // namespace

void World::DestroyNow(std::vector<Object*>& batchIn) {
    // Drop duplicates and objects whose ancestor is in the batch too.
    std::set<Object*> in(batchIn.begin(), batchIn.end());
    std::vector<GameObject*> objects;
    std::vector<Component*> components;
    for (Object* o : batchIn) {
        if (!in.count(o)) continue;
        in.erase(o);
        if (auto g = dynamic_cast<GameObject*>(o)) {
            bool covered = false;
            for (GameObject* p = g->parent(); p && !covered; p = p->parent())
                covered = std::find(batchIn.begin(), batchIn.end(), p) != batchIn.end();
            if (!covered) objects.push_back(g);
        } else if (auto c = dynamic_cast<Component*>(o)) {
            if (dynamic_cast<Transform*>(c)) {
                Log::Error("a transform cannot be destroyed on its own: " + c->gameObject()->Path());
                continue;
            }
            if (std::find(batchIn.begin(), batchIn.end(), c->gameObject()) == batchIn.end())
                components.push_back(c);
        }
    }
    auto& sched = Engine::Get().routines();
    std::vector<Component*> hooks;
    for (GameObject* g : objects) CollectHooks(*g, hooks);
    hooks.insert(hooks.end(), components.begin(), components.end());
    std::vector<Handle<Component>> handles(hooks.begin(), hooks.end());
    for (auto& h : handles) {
        Component* c = h.get();
        if (!c) continue;
        sched.StopAll(c);
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            Call(*c, "OnDisable", [&] { c->OnDisable(); });
        }
    }
    for (auto& h : handles) {
        Component* c = h.get();
        if (!c || !c->awoken_) continue;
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
        if (it == list.end()) continue;
        Unregister(c);
        list.erase(it);
    }
    // One pass over each sibling list, so unloading a scene of many roots stays linear.
    std::unordered_map<std::vector<std::unique_ptr<GameObject>>*, std::unordered_set<GameObject*>> byList;
    for (GameObject* g : objects) {
        Handle<GameObject> h(g);
        if (!h) continue;
        byList[g->parent() ? &g->parent()->children_ : &g->scene()->roots_].insert(g);
    }
    std::vector<std::unique_ptr<GameObject>> freed;
    for (auto& entry : byList) {
        auto* list = entry.first;
        const auto& doomed = entry.second;  // a plain name: clang 14 lambdas cannot capture bindings
        auto keep = std::stable_partition(list->begin(), list->end(),
                                          [&](auto& p) { return !doomed.count(p.get()); });
        for (auto it = keep; it != list->end(); ++it) freed.push_back(std::move(*it));
        list->erase(keep, list->end());
    }
    freed.clear();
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
