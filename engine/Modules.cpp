#include "engine/core/Engine.h"

namespace eng {

// Each engine system installs its frame hooks here, in frame order of its phase.
void InstallModules(Engine& engine) { (void)engine; }

}  // namespace eng
