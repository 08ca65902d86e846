/*
 * Attaches click handlers to HUD objects, adding the button where needed, and finds HUD objects by
 * walking the child tree.
 */
#include "battle/BattleHudParts.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Widgets.h"

namespace battle {

void OnTap(eng::GameObject* go, std::function<void()> fn) {
    if (!go) return;
    auto* button = go->GetComponent<eng::Button>();
    if (!button) button = go->AddComponent<eng::Button>();
    button->onClick.AddListener(std::move(fn));
}

namespace {
// Depth first: a match nested under an earlier child wins over a later direct child. The starting
// object's own name is not tested.
eng::GameObject* Search(eng::GameObject* go, const std::string& name) {
    for (size_t i = 0; i < go->childCount(); ++i) {
        eng::GameObject* c = go->child(i);
        if (c->name() == name) return c;
        if (eng::GameObject* found = Search(c, name)) return found;
    }
    return nullptr;
}
}  // namespace

eng::GameObject* HudChild(eng::Component* hud, const std::string& name) {
    return hud ? Search(hud->gameObject(), name) : nullptr;
}

}  // namespace battle
