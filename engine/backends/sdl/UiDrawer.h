#pragma once
// Draws the UI draw list (every visible graphic of every canvas, in order) with the renderer.
namespace eng::sdl {

class Renderer;

void DrawUi(Renderer& renderer);

}  // namespace eng::sdl
