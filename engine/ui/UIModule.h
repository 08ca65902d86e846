#pragma once
// Installs the UI on an engine: pointer dispatch at the input step, layout groups after
// the late updates, and the automation driver's locator and inspector for UI objects.
namespace eng {
class Engine;
namespace ui {
void Install(Engine& engine);
}
}  // namespace eng
