#pragma once
// Draws the 3D scene: every camera in depth order with the renderers, particles, lines
// and trails it sees, lit by the scene's lights.
#include <memory>

namespace eng {
class Camera;
}

namespace eng::sdl {

class Renderer;

class SceneDrawer {
public:
    SceneDrawer();
    ~SceneDrawer();
    // Every camera of the frame; poses composite models first.
    void Draw(Renderer& renderer);
    // One camera now (Camera::Render from game code).
    void DrawCamera(Renderer& renderer, Camera& camera);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace eng::sdl
