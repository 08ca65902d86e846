#include "foundation/UIEventListener.h"

#include <algorithm>

UIEventListener* UIEventListener::Get(eng::GameObject* go) {
    if (!go) return nullptr;
    if (auto* l = go->GetComponent<UIEventListener>()) return l;
    return go->AddComponent<UIEventListener>();
}

UIEventListener::Event::Token UIEventListener::Event::Add(UIEventProxy handler) {
    entries_.push_back({next_, std::move(handler), false, nullptr, {}});
    return next_++;
}

UIEventListener::Event::Token UIEventListener::Event::Add(const eng::Component* owner, UIEventProxy handler) {
    entries_.push_back(
        {next_, std::move(handler), true, owner, eng::Handle<eng::Component>(const_cast<eng::Component*>(owner))});
    return next_++;
}

bool UIEventListener::Event::Remove(Token token) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.token == token; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

void UIEventListener::Event::RemoveAll(const eng::Component* owner) {
    std::erase_if(entries_, [&](const Entry& e) { return e.owned && e.ownerKey == owner; });
}

void UIEventListener::Event::Invoke(eng::GameObject* go) {
    std::erase_if(entries_, [](const Entry& e) { return e.owned && !e.owner; });
    // Like a multicast delegate, the broadcast runs the handlers subscribed when it
    // began, even if one of them changes the list; only handlers whose owner has been
    // destroyed meanwhile are skipped.
    std::vector<Entry> calls = entries_;
    for (auto& e : calls) {
        if (e.owned && !e.owner) continue;
        if (e.fn) e.fn(go);
    }
}
