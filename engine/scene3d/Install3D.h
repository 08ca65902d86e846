#pragma once
// Installs the 3D side of the engine: physics steps, animators, the render pass and
// the automation locator for 3D objects.
namespace eng {
class Engine;
void Install3D(Engine& engine);
}  // namespace eng
