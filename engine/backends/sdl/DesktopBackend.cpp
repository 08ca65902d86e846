/*
 * Opens an SDL window with an OpenGL 3.3 core context and connects it to the engine: input comes
 * in through PollEvents, frames go out through Render, and Pace holds the frame rate.
 * CreateDesktopBackend does the whole setup and returns null after logging when a step fails, so
 * the caller can run headless. Drawing is a list of layers sorted by order, with the scene and the
 * UI added at creation. Cameras and blits requested by game code go through hooks on the render
 * system and draw outside that list. Window, context, renderer and input flags sit in one State,
 * which the callbacks reach by raw pointer.
 */
#include "engine/backends/sdl/DesktopBackend.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/backends/sdl/Renderer.h"
#include "engine/backends/sdl/SceneDrawer.h"
#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/backends/sdl/UiDrawer.h"
#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/scene3d/RenderSystem.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {
// Set once SDL's video subsystem has started and never cleared, since the libraries' allocations
// outlive the backend.
std::atomic<bool> g_displayOpened{false};
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The leak check at exit is for the game's own memory. The GL driver and the windowing
// libraries keep allocations of their own until the process ends, so a process that
// connected to a display skips it; every other process is checked.
extern "C" int __lsan_is_turned_off() { return g_displayOpened.load() ? 1 : 0; }
#endif

namespace eng::sdl {

using Clock = std::chrono::steady_clock;

// The drawers and render hooks capture a raw pointer to this. It sits behind its own unique_ptr,
// so its address holds while the backend is handed to the caller.
struct DesktopBackend::State {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<Renderer> renderer;
    SceneDrawer scene;
    bool immediateHooked = false;
    bool windowKeepsFrames = false;
    struct Layer {
        int order;
        Drawer draw;
    };
    // Sorted by order, lowest drawn first; AddDrawer keeps it so.
    std::vector<Layer> layers;
    // True from an accepted left press until its release or a loss of focus, so that each FingerUp
    // sent here has a FingerDown before it.
    bool fingerDown = false;
    bool minimised = false;
    // lastFrame is when the previous Pace call ended, for measuring; nextDue is when the next
    // frame should start, for sleeping.
    Clock::time_point lastFrame = Clock::now();
    Clock::time_point nextDue = Clock::now();
    uint64_t frames = 0;
};

// The game sees the logical size as its screen, whatever the real window measures.
DesktopBackend::DesktopBackend() : state_(std::make_unique<State>()) {
    SetScreenSize(Renderer::kLogicalWidth, Renderer::kLogicalHeight);
}

// Also cleans up a backend whose creation stopped halfway, hence the null checks. The render hooks
// go first because they use State, then the renderer, its context and at last the window.
DesktopBackend::~DesktopBackend() {
    State& s = *state_;
    if (s.immediateHooked && RenderSystem::TryGet()) {
        RenderSystem::TryGet()->immediateRenderer = nullptr;
        RenderSystem::TryGet()->blitRenderer = nullptr;
    }
    s.renderer.reset();  // needs the context still current
    if (s.gl) SDL_GL_DeleteContext(s.gl);
    if (s.window) SDL_DestroyWindow(s.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

namespace {

// Whether the window's buffer can stand in for the off-screen frame: the frame's depth
// and stencil, no multisampling, and a back buffer that still holds what was drawn after
// a swap, as screenshots read the last frame back between frames. A driver that swaps
// between two or more buffers shows an older frame after the second swap, so two nearly
// black frames tell.
bool WindowKeepsFrames(SDL_Window* window) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The samples start at -1, so a query that writes nothing fails the test below instead of
    // passing as "no multisampling".
    GLint depth = 0, stencil = 0, samples = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depth);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &stencil);
    glGetIntegerv(GL_SAMPLES, &samples);
    while (glGetError() != GL_NO_ERROR) {
    }  // a window without depth or stencil answers the queries with an error
    if (depth != 24 || stencil != 8 || samples != 0) return false;
    glDisable(GL_SCISSOR_TEST);
    // The two clears differ by a single step of an 8-bit channel, blue 1 and then blue 2, which
    // nobody will notice on screen. If the back buffer survives a swap, it reads 2 afterwards;
    // with two buffers taking turns it reads 1, from the first clear.
    for (float blue : {1.0f, 2.0f}) {
        glClearColor(0, 0, blue / 255, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    }
    uint8_t pixel[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // Leaves black behind instead of the test colour.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 2;
}

}  // namespace

// Once the backend object exists, each early return destroys it, and its destructor releases
// whatever was created up to then. Only the first failure returns before that point, with nothing
// to release.
std::unique_ptr<Backend> CreateDesktopBackend(const DesktopOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("desktop: no display for a window (") + SDL_GetError() +
                   "); running headless");
        return nullptr;
    }
    g_displayOpened = true;
    std::unique_ptr<DesktopBackend> b(new DesktopBackend());
    DesktopBackend::State& s = *b->state_;
    int w = options.windowWidth, h = options.windowHeight;
    // One missing dimension is enough to have both worked out here.
    if (w <= 0 || h <= 0) {
        // The largest 9:16 window that fits the usable screen, never above the logical size.
        SDL_Rect usable{0, 0, 450, 800};
        // With this fallback, a 9:16 logical size and a logical height of at least 765, h = 850 *
        // 0.9 = 765 and w = 430. That is more than 450 * 0.9 = 405, so the width decides and the
        // window becomes 405x720.
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 450, 850};
        h = std::min(Renderer::kLogicalHeight, static_cast<int>(usable.h * 0.9));
        w = h * Renderer::kLogicalWidth / Renderer::kLogicalHeight;
        if (w > usable.w * 0.9) {
            w = static_cast<int>(usable.w * 0.9);
            h = w * Renderer::kLogicalHeight / Renderer::kLogicalWidth;
        }
        // On a very small screen these minimums win over fitting the usable area.
        w = std::max(w, 180);
        h = std::max(h, 320);
    }
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The off-screen frame's depth and stencil, so that the window's own buffer can take
    // its place (see WindowKeepsFrames).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    s.window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!s.window) {
        // No such visual: the window needs neither, as the frame has its own.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                    h, flags);
    }
    if (!s.window) {
        Log::Error(std::string("desktop: cannot open a window (") + SDL_GetError() + "); running headless");
        return nullptr;
    }
    SDL_SetWindowMinimumSize(s.window, 90, 160);
    s.gl = SDL_GL_CreateContext(s.window);
    if (!s.gl) {
        Log::Error(std::string("desktop: no OpenGL 3.3 core context (") + SDL_GetError() +
                   "); running headless");
        return nullptr;
    }
    // The probe and the drawing below issue GL calls, which need a current context on this thread.
    SDL_GL_MakeCurrent(s.window, s.gl);
    // Frames are paced by Pace(); waiting for the display as well would halve the rate
    // whenever a frame misses a refresh.
    SDL_GL_SetSwapInterval(0);
    // The renderer reports failure by throwing; caught here, it ends in the same null result as
    // the other failures.
    try {
        s.renderer = std::make_unique<Renderer>();
    } catch (const std::exception& e) {
        Log::Error(std::string("desktop: renderer failed (") + e.what() + "); running headless");
        return nullptr;
    }
    // The probe clears and swaps the real window, so it runs once, before the first frame, and the
    // answer is kept for Render.
    s.windowKeepsFrames = WindowKeepsFrames(s.window);
    Log::Info(std::string("desktop: window ") + std::to_string(w) + "x" + std::to_string(h) + ", OpenGL " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
              (s.windowKeepsFrames ? "; a window of the frame's size is drawn into directly" : ""));
    // The mixer becomes the running engine's audio device; it lives as long as the engine.
    if (options.audio && Engine::TryGet()) Audio::SetDevice(std::make_unique<SdlAudioDevice>());
    // The callbacks take this pointer rather than b, which is moved out to the caller on return.
    DesktopBackend::State* state = &s;
    b->AddDrawer(DesktopBackend::kSceneLayer, [state](Renderer& r, Engine&) { state->scene.Draw(r); });
    b->AddDrawer(DesktopBackend::kUiLayer, [](Renderer& r, Engine&) { DrawUi(r); });
    // Without an engine no hooks are set and immediateHooked stays false, so the destructor leaves
    // the render system alone.
    if (Engine::TryGet()) {
        // Cameras rendered from game code draw at once, into their target.
        RenderSystem::Get().immediateRenderer = [state](Camera& cam, const std::vector<DrawItem>&) {
            // Game code may ask for a camera outside Render, so the context is made current here
            // too.
            SDL_GL_MakeCurrent(state->window, state->gl);
            state->scene.DrawCamera(*state->renderer, cam);
        };
        RenderSystem::Get().blitRenderer = [state](const RenderSystem::BlitRequest& blit) {
            SDL_GL_MakeCurrent(state->window, state->gl);
            state->scene.Blit(*state->renderer, blit);
        };
        s.immediateHooked = true;
        Automation::AddCommand(
            "texts", [state](const std::vector<std::string>&, nlohmann::json& answer, std::string&) {
                SDL_GL_MakeCurrent(state->window, state->gl);
                answer["texts"] = DescribeTexts(*state->renderer);
                return true;
            });
    }
    // Restarts the clocks, so the first Pace call does not count the setup time as part of a
    // frame.
    s.lastFrame = s.nextDue = Clock::now();
    return b;
}

// Null when the engine runs on some other backend.
DesktopBackend* AsDesktop(Backend& backend) { return dynamic_cast<DesktopBackend*>(&backend); }

Renderer& DesktopBackend::renderer() { return *state_->renderer; }

void DesktopBackend::windowSize(int& w, int& h) const { SDL_GetWindowSize(state_->window, &w, &h); }

uint64_t DesktopBackend::framesDrawn() const { return state_->frames; }

// A layer goes after those of equal order, so ties draw in the order they were added: with 0, 5
// and 10 present, another 5 lands just before the 10. A drawer must not call this while it draws,
// as Render is then walking the same vector.
void DesktopBackend::AddDrawer(int order, Drawer drawer) {
    auto& layers = state_->layers;
    auto at = std::upper_bound(layers.begin(), layers.end(), order,
                               [](int o, const State::Layer& l) { return o < l.order; });
    layers.insert(at, State::Layer{order, std::move(drawer)});
}

// Turns an SDL key code into the name Input uses, or an empty string for a key without one, which
// PollEvents ignores. Ranges with consecutive codes are computed: SDLK_a + 2 gives "C" and SDLK_F1
// + 4 gives "F5".
std::string KeyName(int key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    if (key >= SDLK_F1 && key <= SDLK_F12) return "F" + std::to_string(key - SDLK_F1 + 1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return "Keypad" + std::to_string(key - SDLK_KP_1 + 1);
    // Keys outside those ranges. Keypad 0 is listed because its code comes after keypad 9, not
    // before keypad 1.
    static const std::pair<int, const char*> kNames[] = {
        {SDLK_SPACE, "Space"},
        {SDLK_ESCAPE, "Escape"},
        {SDLK_RETURN, "Return"},
        {SDLK_BACKSPACE, "Backspace"},
        {SDLK_TAB, "Tab"},
        {SDLK_LEFT, "Left"},
        {SDLK_RIGHT, "Right"},
        {SDLK_UP, "Up"},
        {SDLK_DOWN, "Down"},
        {SDLK_LSHIFT, "LeftShift"},
        {SDLK_RSHIFT, "RightShift"},
        {SDLK_LCTRL, "LeftControl"},
        {SDLK_RCTRL, "RightControl"},
        {SDLK_LALT, "LeftAlt"},
        {SDLK_RALT, "RightAlt"},
        {SDLK_DELETE, "Delete"},
        {SDLK_HOME, "Home"},
        {SDLK_END, "End"},
        {SDLK_PAGEUP, "PageUp"},
        {SDLK_PAGEDOWN, "PageDown"},
        {SDLK_INSERT, "Insert"},
        {SDLK_KP_0, "Keypad0"},
        {SDLK_KP_ENTER, "KeypadEnter"},
        {SDLK_MINUS, "Minus"},
        {SDLK_EQUALS, "Equals"},
        {SDLK_COMMA, "Comma"},
        {SDLK_PERIOD, "Period"},
        {SDLK_SLASH, "Slash"},
        {SDLK_BACKQUOTE, "BackQuote"},
    };
    for (const auto& [code, name] : kNames)
        if (code == key) return name;
    return {};
}

namespace {

// Uses the window size, not the drawable size, because SDL reports the mouse in window
// coordinates; on a high-DPI display the drawable can have more pixels.
bool ToCanvas(SDL_Window* window, int x, int y, Vec2& out) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return Letterbox::Fit(w, h).ToCanvas({static_cast<float>(x), static_cast<float>(y)}, out);
}

}  // namespace

// Empties SDL's queue and translates it for the engine. The left mouse button plays finger 0, and
// window changes become focus, pause and quit requests.
void DesktopBackend::PollEvents(Engine& engine) {
    State& s = *state_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                engine.Quit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                engine.PostPause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                engine.PostPause(false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        engine.PostFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        engine.PostFocus(false);
                        if (s.fingerDown) {
                            // The button may come up in another window: lift the finger now.
                            s.fingerDown = false;
                            // A focus event carries no coordinates, so the finger lifts at the
                            // last known mouse position.
                            Input::FingerUp(0, Input::mousePosition());
                        }
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        // Hiding and minimising can both be reported for one change; the flag lets
                        // a single pause through and pairs it with a single resume below.
                        if (!s.minimised) {
                            s.minimised = true;
                            engine.PostPause(true);
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        if (s.minimised) {
                            s.minimised = false;
                            engine.PostPause(false);
                        }
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        engine.Quit();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN: {
                // A second press while the finger is down is dropped, so finger 0 never goes down
                // twice in a row.
                if (e.button.button != SDL_BUTTON_LEFT || s.fingerDown) break;
                Vec2 p;
                // A press on the black bars is not a touch of the game.
                if (!ToCanvas(s.window, e.button.x, e.button.y, p)) break;
                s.fingerDown = true;
                Input::SetMousePosition(p);
                Input::FingerDown(0, p);
                break;
            }
            case SDL_MOUSEBUTTONUP: {
                // Ignores a release whose press fell on the black bars or whose finger was already
                // lifted by a loss of focus.
                if (e.button.button != SDL_BUTTON_LEFT || !s.fingerDown) break;
                Vec2 p;
                // The result is ignored on purpose: a drag that ends over the bars must still lift
                // the finger.
                ToCanvas(s.window, e.button.x, e.button.y, p);
                s.fingerDown = false;
                Input::SetMousePosition(p);
                Input::FingerUp(0, p);
                break;
            }
            case SDL_MOUSEMOTION: {
                Vec2 p;
                ToCanvas(s.window, e.motion.x, e.motion.y, p);
                // The position follows the mouse with no button held as well; only a held finger
                // also sends moves.
                Input::SetMousePosition(p);
                if (s.fingerDown) Input::FingerMove(0, p);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // The system's auto-repeat is dropped, so holding a key gives one KeyDown until it
                // is released.
                if (e.key.repeat) break;
                std::string name = KeyName(e.key.keysym.sym);
                if (name.empty()) break;
                if (e.type == SDL_KEYDOWN)
                    Input::KeyDown(name);
                else
                    Input::KeyUp(name);
                break;
            }
            default:
                break;
        }
    }
    // The mouse and keyboard give no tilt, so each poll reports zero acceleration.
    Input::SetAcceleration({0, 0, 0});
}

// Draws one frame: the layers run in order between BeginFrame and EndFrame, then the result is
// presented and swapped onto the window. Sizes here are in drawable pixels, unlike the mouse
// coordinates.
void DesktopBackend::Render(Engine& engine) {
    State& s = *state_;
    SDL_GL_MakeCurrent(s.window, s.gl);
    Renderer& r = *s.renderer;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s.window, &w, &h);
    r.SetWindow(w, h, s.windowKeepsFrames);
    r.BeginFrame();
    for (auto& layer : s.layers) {
        // Caught per layer, so one that throws costs its own drawing but not the layers after it,
        // and the frame still reaches the window.
        try {
            layer.draw(r, engine);
        } catch (const std::exception& e) {
            Log::Error(std::string("desktop: a drawing layer failed: ") + e.what());
        }
    }
    r.EndFrame();
    // Asked again once the layers have run, so that Present works with the current size.
    SDL_GL_GetDrawableSize(s.window, &w, &h);
    r.Present(w, h);
    SDL_GL_SwapWindow(s.window);
    ++s.frames;
}

// Reads the last frame back from the renderer and writes it as a PNG. The pixels are four bytes
// each in tightly packed rows, hence the stride of w * 4.
bool DesktopBackend::Screenshot(const std::string& path, std::string& error) {
    State& s = *state_;
    SDL_GL_MakeCurrent(s.window, s.gl);
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = s.renderer->ReadFrame(w, h);
    if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Sleeps until the next frame is due and returns the seconds since the previous call ended, work
// and sleep together. A target of 0 or less means no limit.
double DesktopBackend::Pace(double target) {
    State& s = *state_;
    auto now = Clock::now();
    if (target > 0) {
        auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(target));
        // The due time moves on by whole steps rather than from now, so small oversleeps do not
        // add up. Say the step is 20 ms and the last due time 100. At 130 the new due time 120 is
        // within one step, so there is no sleep and the next frame is due at 140. At 150 it is
        // more than a step behind and restarts from 150.
        s.nextDue += step;
        // After a stall, start counting again instead of racing to catch up.
        if (s.nextDue < now - step) s.nextDue = now;
        if (s.nextDue > now) std::this_thread::sleep_until(s.nextDue);
    } else {
        // Keeps the schedule at the present, so a limit switched on later does not start out
        // behind.
        s.nextDue = now;
    }
    auto end = Clock::now();
    double elapsed = std::chrono::duration<double>(end - s.lastFrame).count();
    s.lastFrame = end;
    return elapsed;
}

}  // namespace eng::sdl
