#include "engine/core/Engine.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/UIModule.h"

namespace eng {

// Each engine system installs its frame hooks here, in frame order of its phase.
void InstallModules(Engine& engine) {
    ui::Install(engine);
    tween::Install(engine);
}

}  // namespace eng
