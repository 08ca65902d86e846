#pragma once
// Which platform backend the game runs on.
#include <memory>

namespace eng {
class Backend;
}

namespace fen {

// The headless backend when asked for, else the desktop window. Without a display, or
// in a build without the desktop backend, the game runs headless and the log says so.
std::unique_ptr<eng::Backend> CreateBackend(bool headless);

// A headless backend that keeps frames to real time (the step stays fixed), for a
// headless game that runs on its own rather than under the driver.
std::unique_ptr<eng::Backend> CreateRealTimeHeadlessBackend();

}  // namespace fen
