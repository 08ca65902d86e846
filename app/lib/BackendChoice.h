#pragma once
// Which platform backend the game runs on.
#include <memory>
#include <string>

namespace eng {
class Backend;
}

namespace fen {

// The headless backend when asked for, else the desktop window. A build without the
// desktop backend runs headless and says so. Null, with `error` set, when the window
// cannot be opened.
std::unique_ptr<eng::Backend> CreateBackend(bool headless, std::string& error);

}  // namespace fen
