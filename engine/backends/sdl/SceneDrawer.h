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

// The mesh to draw a shared round shape with (a sphere, capsule or cylinder the engine
// builds) at the size its model and camera give it: the coarsest of its levels whose outline
// stays within `maxEdgePixels` of the true round one, anywhere in a viewport of `viewWidth` x
// `viewHeight` pixels. Any other mesh, and one reaching the camera's plane, comes back as it is.
std::shared_ptr<Mesh> MeshForScreenSize(const std::shared_ptr<Mesh>& mesh, const Mat4& model,
                                        const Mat4& viewProj, float viewWidth, float viewHeight,
                                        float maxEdgePixels = 0.5f);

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
