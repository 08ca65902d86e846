/*
 * Pairs each bus registration with a closure that undoes it. Remove looks up one record by event
 * and handler identity, while RemoveAll, which the destructor also calls, drains whatever is left.
 * Both take the record off the list before running its closure, so a removal that throws is not
 * tried again.
 */
#pragma once
// The bus handlers one component added, so that it removes exactly those, once
// each, and never raises for a removal it already made.
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "foundation/ComEventCenter.h"

class EventRegistrations {
public:
    EventRegistrations() = default;
    // A copy would hold the same closures and undo the registrations a second time.
    EventRegistrations(const EventRegistrations&) = delete;
    EventRegistrations& operator=(const EventRegistrations&) = delete;
    ~EventRegistrations() { RemoveAll(); }

    template <class C, class... A>
    void Add(ComEventTypeEnum e, C* obj, void (C::*method)(A...)) {
        ComEventCenter::AddListener(e, obj, method);
        items_.push_back({e, EventCallBack<A...>(obj, method).key(),
                          [e, obj, method] { ComEventCenter::RemoveListener(e, obj, method); }});
    }
    // Removes one registration of this method, if this owner made one.
    template <class C, class... A>
    void Remove(ComEventTypeEnum e, C* obj, void (C::*method)(A...)) {
        EventHandlerKey key = EventCallBack<A...>(obj, method).key();
        // The search runs from the newest record, so a method added twice loses its later
        // registration first.
        for (auto i = items_.rbegin(); i != items_.rend(); ++i)
            if (i->event == e && i->key == key) {
                auto remove = std::move(i->remove);
                // Converts the reverse iterator to a forward one on the same element: with three
                // items and i on the last, i.base() is the end and std::next(i).base() is index 2.
                items_.erase(std::next(i).base());
                Run(remove);
                return;
            }
    }
    void RemoveAll() {
        while (!items_.empty()) {
            auto remove = std::move(items_.back().remove);
            items_.pop_back();
            Run(remove);
        }
    }
    size_t size() const { return items_.size(); }

private:
    struct Item {
        ComEventTypeEnum event;
        EventHandlerKey key;
        std::function<void()> remove;
    };
    static void Run(const std::function<void()>& remove) {
        // The destructor comes through here, and an exception leaving a destructor would end the
        // program.
        try {
            remove();
        } catch (const std::exception& ex) {
            eng::Log::Error(std::string("event handler removal failed: ") + ex.what());
        }
    }
    std::vector<Item> items_;
};
