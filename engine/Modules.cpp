#include "engine/core/Engine.h"
#include "engine/scene3d/Install3D.h"

namespace eng {

// Each engine system installs its frame hooks here, in frame order of its phase.
void InstallModules(Engine& engine) { Install3D(engine); }

}  // namespace eng
