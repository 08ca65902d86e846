#pragma once
// The desktop backend: an SDL2 window in portrait with an OpenGL 3.3 core context, the
// mouse as finger 0, keys by name, focus and minimise as application notifications,
// paced frames, sound through SDL2_mixer and PNG screenshots of the logical frame.
//
// The game draws into a 720 x 1280 frame (canvas pixels, bottom-left origin); the window
// shows it letter-boxed at whatever size the player gives the window.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Backend.h"

namespace eng::sdl {

class Renderer;

struct DesktopOptions {
    int windowWidth = 0, windowHeight = 0;  // 0: the largest portrait window that fits the screen
    bool hidden = false;                    // no visible window (benchmarks); drawing still happens
    bool audio = true;  // installs the mixer as the running engine's audio device
    std::string title = "Fenrally";
};

class DesktopBackend : public Backend {
public:
    // Draws one layer of the frame; layers run by order, then in the order added. The
    // backend brings the 3D cameras and the canvases as layers of its own.
    using Drawer = std::function<void(Renderer&, Engine&)>;
    static constexpr int kSceneLayer = 0;
    static constexpr int kUiLayer = 100;

    ~DesktopBackend() override;
    bool headless() const override { return false; }
    void PollEvents(Engine& engine) override;
    void Render(Engine& engine) override;
    bool Screenshot(const std::string& path, std::string& error) override;
    double Pace(double targetSeconds) override;

    void AddDrawer(int order, Drawer drawer);
    Renderer& renderer();
    // Window size in window pixels.
    void windowSize(int& width, int& height) const;
    // Frames drawn so far.
    uint64_t framesDrawn() const;

    struct State;

private:
    friend std::unique_ptr<Backend> CreateDesktopBackend(const DesktopOptions&);
    DesktopBackend();
    std::unique_ptr<State> state_;
};

// Opens the window. Null, with a log line saying why, when there is no display or no
// OpenGL 3.3 core context; the caller then runs headless.
std::unique_ptr<Backend> CreateDesktopBackend(const DesktopOptions& options = {});

// The desktop backend behind the engine's backend, or null when it is another one.
DesktopBackend* AsDesktop(Backend& backend);

// Key name used by eng::Input for an SDL key code ("A".."Z", "0".."9", "Space", "Escape",
// "Return", "Left"...); empty for keys the game has no name for.
std::string KeyName(int sdlKeycode);

}  // namespace eng::sdl
