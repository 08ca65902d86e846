#pragma once
// Installs the tween step on an engine.
namespace eng {
class Engine;
namespace tween {
void Install(Engine& engine);
}
}  // namespace eng
