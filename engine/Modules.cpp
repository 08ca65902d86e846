#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/io/Http.h"
#include "engine/scene3d/Install3D.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/UIModule.h"

namespace eng {

// Each engine system installs its frame hooks here, in frame order of its phase.
void InstallModules(Engine& engine) {
    // Playheads move with the frame's real time.
    engine.AddHook(Phase::Clocks, [] { Audio::Tick(); });
    // HTTP completions are delivered with the other outside callbacks.
    engine.AddHook(Phase::MainThreadQueue, [] { Http::Poll(); });
    Install3D(engine);
    ui::Install(engine);
    tween::Install(engine);
}

}  // namespace eng
