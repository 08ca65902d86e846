#pragma once
// What the engine asks of a platform: events, drawing, pacing. The headless backend
// draws nothing; the desktop backend lives in engine/backends/sdl.
#include <string>

namespace eng {

class Engine;

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool headless() const { return true; }
    // Turns window and input events into engine notifications and input state.
    virtual void PollEvents(Engine&) {}
    virtual void Render(Engine&) {}
    virtual bool Screenshot(const std::string& /*path*/, std::string& error) {
        error = "screenshots need the desktop backend; this run is headless";
        return false;
    }
    // Screen size in pixels.
    virtual int screenWidth() const { return width_; }
    virtual int screenHeight() const { return height_; }
    void SetScreenSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    // Sleeps until the next frame is due (desktop); returns the real seconds elapsed.
    virtual double Pace(double targetSeconds) { return targetSeconds; }

protected:
    int width_ = 720;
    int height_ = 1280;
};

class HeadlessBackend : public Backend {};

}  // namespace eng
