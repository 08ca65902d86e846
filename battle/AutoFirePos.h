#pragma once
// The point that auto-aim turns the view to: enemy templates and the dragon's fireball
// carry one, with `Head` on the part to look at.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

class AutoFirePos : public eng::Component {
public:
    eng::Handle<eng::GameObject> Head;
};
