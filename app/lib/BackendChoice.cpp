/*
 * Picks and builds the platform backend, falling back to a headless one when the desktop backend
 * is not built in, returns null or throws. The real-time variant sleeps to hold frames to an even
 * pace, yet always reports the fixed step it was asked for.
 */
#include "app/lib/BackendChoice.h"

#include <chrono>
#include <exception>
#include <string>
#include <thread>

#include "engine/core/Backend.h"
#include "engine/core/Log.h"

#ifdef FEN_HAS_DESKTOP
#include "engine/backends/sdl/DesktopBackend.h"
#endif

namespace fen {
namespace {

class RealTimeHeadlessBackend : public eng::HeadlessBackend {
public:
    double Pace(double targetSeconds) override {
        using Clock = std::chrono::steady_clock;
        const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(targetSeconds));
        const auto now = Clock::now();
        // After a stall, start afresh instead of racing to catch up.
        if (next_ == Clock::time_point{} || now - next_ > 4 * step) next_ = now;
        // Building on the last due time keeps a late wake-up from delaying later frames. With a 20
        // ms step, a call 50 ms past that time returns without sleeping, to catch up; one 90 ms
        // past it starts afresh.
        next_ += step;
        std::this_thread::sleep_until(next_);
        return targetSeconds;
    }

private:
    std::chrono::steady_clock::time_point next_{};
};

}  // namespace

std::unique_ptr<eng::Backend> CreateRealTimeHeadlessBackend() { return std::make_unique<RealTimeHeadlessBackend>(); }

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
