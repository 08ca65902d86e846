#pragma once
// Small helpers the battle HUD and the lessons share: a tap handler on a control, and
// a child of the HUD found by name.
#include <functional>
#include <string>

namespace eng {
class Component;
class GameObject;
}  // namespace eng

namespace battle {

// Gives `go` a button (when it has none) whose click runs `fn`; nothing for a null.
void OnTap(eng::GameObject* go, std::function<void()> fn);
// The first object named `name` below the HUD's object, or null.
eng::GameObject* HudChild(eng::Component* hud, const std::string& name);

}  // namespace battle
