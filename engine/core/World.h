#pragma once
// The object model's bookkeeping: scenes, live components, pending calls and
// destroys. Game code never touches it; it goes through GameObject and Component.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace eng {

class World {
public:
    World();
    ~World();

    Scene& active() { return *active_; }
    Scene& persistent() { return *persistent_; }
    // The scene new root objects go to.
    Scene& creationScene() { return building_ ? *building_ : *active_; }

    // Creation batches hold back Awake until the whole batch (a scene, a template copy)
    // is built; the held calls then run by execution order, then creation order.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();

    // Frame steps.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void RunFixedUpdates();
    void RunDestroys(double scaledTime);
    void RunSceneLoad();
    void AdvanceAsyncLoads();
    void NotifyFocus(bool focus);
    void NotifyPause(bool paused);
    void NotifyQuit();
    void DestroyAll();  // at quit: the scene, then the kept-alive objects

    // Calls fn on every live component that is enabled on an active object, in execution order.
    void ForEachLive(const std::function<void(Component&)>& fn);

    // Runs one lifecycle call inside the exception barrier.
    static void Call(Component& c, const char* what, const std::function<void()>& fn);

    // Used by GameObject and Component.
    void Register(Component* c, const std::type_info& type);
    void Unregister(Component* c);
    void ActivateTree(GameObject& go);    // after it became active in hierarchy
    void DeactivateTree(GameObject& go);  // after it stopped being active
    void RequestDestroy(Object* obj, float delay, double scaledTime);
    void OnComponentEnabledChanged(Component& c);

    struct SceneRequest {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
    };
    void RequestLoad(const std::string& name, std::shared_ptr<AsyncOperation> op);
    std::map<std::string, SceneBuilder> builders;

    uint64_t frame = 0;  // set by the engine
    // Scene loads that took effect so far.
    uint64_t scenesLoaded() const { return scenesLoaded_; }

private:
    // The components that get one kind of call, in execution order. Components join at
    // the end and leave a hole; the list is put back in order before a pass, never
    // during one, at a cost that grows with its length.
    enum ListKind { kAll, kUpdate, kLateUpdate, kFixedUpdate, kLists };
    struct CallList {
        std::vector<Component*> items;
        size_t sorted = 0;  // items before this index are in order, the rest joined since
        size_t holes = 0;
    };
    void Awake(Component& c);
    void RunEach(ListKind list, const char* what, void (Component::*call)());
    void Enable(Component& c);
    void QueueStart(Component& c);
    void BuildScene(const std::string& name);
    void DestroyNow(std::vector<Object*>& batch);
    void Tidy(ListKind kind);
    void TidyAll();

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    Scene* building_ = nullptr;
    int batchDepth_ = 0;
    std::vector<Component*> heldAwake_;
    CallList lists_[kLists];
    std::vector<Component*> pendingStart_;
    std::vector<Component*>* starting_ = nullptr;  // the Start calls being run right now
    int iterating_ = 0;                            // passes over the call lists under way
    bool destroying_ = false;
    uint64_t nextSequence_ = 1;
    uint64_t scenesLoaded_ = 0;
    struct Delayed {
        LifeToken life;
        Object* obj;
        double due;
    };
    std::vector<Delayed> delayed_;
    std::vector<SceneRequest> pendingLoads_;
    std::vector<SceneRequest> asyncLoads_;
};

}  // namespace eng
