#include "app/lib/BackendChoice.h"

#include <exception>

#include "engine/core/Backend.h"
#include "engine/core/Log.h"

#if defined(FEN_HAS_DESKTOP) && __has_include("engine/backends/sdl/DesktopBackend.h")
#include "engine/backends/sdl/DesktopBackend.h"
#define FEN_DESKTOP_BACKEND 1
#endif

namespace fen {

std::unique_ptr<eng::Backend> CreateBackend(bool headless, std::string& error) {
    if (headless) return std::make_unique<eng::HeadlessBackend>();
#ifdef FEN_DESKTOP_BACKEND
    try {
        std::unique_ptr<eng::Backend> desktop = eng::sdl::CreateDesktopBackend();
        if (desktop) return desktop;
        error = "the desktop window could not be opened (see the log above); --headless runs without one";
    } catch (const std::exception& e) {
        error = std::string("the desktop window could not be opened: ") + e.what() +
                "; --headless runs without one";
    }
    return nullptr;
#else
    (void)error;
    eng::Log::Warning("no desktop backend in this build; running headless");
    return std::make_unique<eng::HeadlessBackend>();
#endif
}

}  // namespace fen
