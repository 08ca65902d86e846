#pragma once
// Draws the 3D scene: every camera in depth order with the renderers, particles, lines
// and trails it sees, lit by the scene's lights.
#include <memory>

#include "engine/scene3d/RenderSystem.h"

namespace eng {
class Camera;
}

namespace eng::sdl {

class Renderer;
struct OutlineDraw;

class SceneDrawer {
public:
    SceneDrawer();
    ~SceneDrawer();
    // Every camera of the frame; poses composite models first.
    void Draw(Renderer& renderer);
    // One camera now (Camera::Render from game code).
    void DrawCamera(Renderer& renderer, Camera& camera);
    // A post effect's blit: the outline composite goes over its camera's image, at once for a
    // camera game code rendered, after the camera is drawn for one the frame renders. A plain
    // copy of the image onto the camera's own target changes nothing; other blits are not drawn.
    void Blit(Renderer& renderer, const RenderSystem::BlitRequest& blit);

private:
    void Composite(Renderer& renderer, const Camera& camera, const OutlineDraw& outline);
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace eng::sdl
