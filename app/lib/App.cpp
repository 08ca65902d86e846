#include "app/lib/App.h"

#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fen {

int RunApp(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--headless") headless = true;
    eng::EngineOptions opts;
    opts.headless = headless;
    eng::Engine engine(opts);
    eng::Log::Info("Fenrally starting");
    engine.StepFrames(1);
    engine.Quit();
    engine.StepFrames(1);
    return 0;
}

}  // namespace fen
