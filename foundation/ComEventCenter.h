#pragma once
// The process-wide event registry. Handlers register when their object starts and
// unregister when it is destroyed; any code broadcasts. Each event holds handlers of
// one type only: mixing types raises ComEventError with a fixed message. A broadcast
// calls the handlers registered when it began, in order; a handler added or removed
// meanwhile takes effect from the next broadcast. An error raised by a handler goes
// back to the broadcaster and the later handlers are not called.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "foundation/ComEventTypeEnum.h"
#include "foundation/EventCallBack.h"

class ComEventError : public std::runtime_error {
public:
    explicit ComEventError(const std::string& what) : std::runtime_error(what) {}
};

class ComEventCenter {
public:
    template <class... A>
    static void AddListener(ComEventTypeEnum e, EventCallBack<A...> handler) {
        Add(e, typeid(EventCallBack<A...>), EventCallBack<A...>::TypeName(),
            std::make_shared<Slot<A...>>(std::move(handler)));
    }
    template <class C, class... A>
    static void AddListener(ComEventTypeEnum e, C* obj, void (C::*method)(A...)) {
        AddListener(e, EventCallBack<A...>(obj, method));
    }
    static void AddListener(ComEventTypeEnum e, void (*fn)()) { AddListener(e, EventCallBack<>(fn)); }
    template <class... A>
    static void AddListener(ComEventTypeEnum e, void (*fn)(A...)) {
        AddListener(e, EventCallBack<A...>(fn));
    }

    template <class... A>
    static void RemoveListener(ComEventTypeEnum e, const EventCallBack<A...>& handler) {
        Remove(e, typeid(EventCallBack<A...>), EventCallBack<A...>::TypeName(), handler.key());
    }
    template <class C, class... A>
    static void RemoveListener(ComEventTypeEnum e, C* obj, void (C::*method)(A...)) {
        RemoveListener(e, EventCallBack<A...>(obj, method));
    }
    template <class... A>
    static void RemoveListener(ComEventTypeEnum e, void (*fn)(A...)) {
        RemoveListener(e, EventCallBack<A...>(fn));
    }

    // The form with exactly these argument types.
    template <class... A>
    static void BroadcastAs(ComEventTypeEnum e, A... args) {
        static_assert(sizeof...(A) <= 5, "the bus carries at most five arguments");
        std::vector<std::shared_ptr<SlotBase>> handlers;
        if (!Snapshot(e, typeid(EventCallBack<A...>), handlers)) return;
        PruneGuard guard{e};
        for (auto& h : handlers) {
            if (h->key.Dead()) continue;
            static_cast<Slot<A...>&>(*h).handler(args...);
        }
    }
    // Argument types as written, with texts as std::string and any scene object as
    // GameObject*: Broadcast(ComEventTypeEnum::ShowTips, "Not Ready").
    template <class... Args>
    static void Broadcast(ComEventTypeEnum e, Args&&... args) {
        BroadcastAs<Norm<Args>...>(e, std::forward<Args>(args)...);
    }

    static bool HasEvent(ComEventTypeEnum e);
    static size_t HandlerCount(ComEventTypeEnum e);
    static void Clear();

private:
    struct SlotBase {
        EventHandlerKey key;
        virtual ~SlotBase() = default;
    };
    template <class... A>
    struct Slot : SlotBase {
        explicit Slot(EventCallBack<A...> h) : handler(std::move(h)) { key = handler.key(); }
        EventCallBack<A...> handler;
    };
    struct PruneGuard {
        ComEventTypeEnum e;
        ~PruneGuard() { DropDead(e); }
    };
    template <class T>
    using NormBase = std::remove_cv_t<std::remove_reference_t<T>>;
    template <class T>
    using Norm = std::conditional_t<
        std::is_convertible_v<NormBase<T>, std::string> && !std::is_same_v<NormBase<T>, std::nullptr_t>, std::string,
        std::conditional_t<std::is_same_v<NormBase<T>, std::nullptr_t> ||
                               std::is_convertible_v<NormBase<T>, eng::GameObject*>,
                           eng::GameObject*, std::decay_t<T>>>;

    static void Add(ComEventTypeEnum e, std::type_index type, const std::string& typeName,
                    std::shared_ptr<SlotBase> slot);
    static void Remove(ComEventTypeEnum e, std::type_index type, const std::string& typeName,
                       const EventHandlerKey& key);
    // False when nobody listens; raises when the handlers are of another type.
    static bool Snapshot(ComEventTypeEnum e, std::type_index type, std::vector<std::shared_ptr<SlotBase>>& out);
    static void DropDead(ComEventTypeEnum e);
    struct Row;
    static std::map<ComEventTypeEnum, Row>& Table();
};
