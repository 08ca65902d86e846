#include "engine/scene3d/Install3D.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Physics.h"

namespace eng {

void Install3D(Engine& engine) {
    InstallPhysics(engine);
    InstallAnimation(engine);
}

}  // namespace eng
