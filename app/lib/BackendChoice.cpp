#include "app/lib/BackendChoice.h"

#include <exception>
#include <string>

#include "engine/core/Backend.h"
#include "engine/core/Log.h"

#ifdef FEN_HAS_DESKTOP
#include "engine/backends/sdl/DesktopBackend.h"
#endif

namespace fen {

std::unique_ptr<eng::Backend> CreateBackend(bool headless) {
    if (headless) return std::make_unique<eng::HeadlessBackend>();
#ifdef FEN_HAS_DESKTOP
    try {
        if (std::unique_ptr<eng::Backend> desktop = eng::sdl::CreateDesktopBackend()) return desktop;
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("the desktop window could not be opened: ") + e.what());
    }
    eng::Log::Warning("no desktop window; running headless");
#else
    eng::Log::Warning("no desktop backend in this build; running headless");
#endif
    return std::make_unique<eng::HeadlessBackend>();
}

}  // namespace fen
