#pragma once
// The pointer-event relay of buttons: a panel adds one to a button object and
// subscribes its handler, usually to OnMouseDown. Each handler receives the object that
// carries the listener, so one handler can serve several buttons.
#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

class UIEventListener : public eng::Component,
                        public eng::IPointerClickHandler,
                        public eng::IPointerEnterHandler,
                        public eng::IPointerExitHandler,
                        public eng::IPointerDownHandler,
                        public eng::IPointerUpHandler {
public:
    using UIEventProxy = std::function<void(eng::GameObject*)>;

    // A multicast list of handlers, called in subscription order.
    class Event {
    public:
        using Token = int;
        // Subscribes; the token removes it again.
        Token Add(UIEventProxy handler);
        // Subscribes a handler of `owner`: skipped and dropped once the owner is destroyed,
        // and removable by owner.
        Token Add(const eng::Component* owner, UIEventProxy handler);
        // Unsubscribes one handler (false when the token is not subscribed).
        bool Remove(Token token);
        // Unsubscribes every handler of the owner.
        void RemoveAll(const eng::Component* owner);
        void Clear() { entries_.clear(); }
        size_t size() const { return entries_.size(); }
        bool empty() const { return entries_.empty(); }
        void Invoke(eng::GameObject* go);

    private:
        struct Entry {
            Token token;
            UIEventProxy fn;
            bool owned;
            const eng::Component* ownerKey;
            eng::Handle<eng::Component> owner;
        };
        std::vector<Entry> entries_;
        Token next_ = 1;
    };

    // The listener of an object, added when it has none.
    static UIEventListener* Get(eng::GameObject* go);

    Event OnClick;
    Event OnMouseEnter;
    Event OnMouseExit;
    Event OnMouseDown;
    Event OnMouseUp;

    void OnPointerClick(eng::PointerEventData&) override { OnClick.Invoke(gameObject()); }
    void OnPointerEnter(eng::PointerEventData&) override { OnMouseEnter.Invoke(gameObject()); }
    void OnPointerExit(eng::PointerEventData&) override { OnMouseExit.Invoke(gameObject()); }
    void OnPointerDown(eng::PointerEventData&) override { OnMouseDown.Invoke(gameObject()); }
    void OnPointerUp(eng::PointerEventData&) override { OnMouseUp.Invoke(gameObject()); }
};
