#pragma once
// Draws the UI draw list (every visible graphic of every canvas, in order) with the renderer.
#include <nlohmann/json.hpp>

namespace eng::sdl {

class Renderer;

void DrawUi(Renderer& renderer);

// Every visible text of the draw list with its box and the size its letters take, both
// in screen pixels: {"path", "text", "box": [w, h], "line": [w, h] (on one line),
// "wrapped": [w, h] (wrapped at the box's width, as it is drawn)}.
nlohmann::json DescribeTexts(Renderer& renderer);

}  // namespace eng::sdl
