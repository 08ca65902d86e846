#pragma once
// Pointer hover over 3D objects: components that also derive from MouseHoverHandler
// hear when the mouse pointer, cast from the main camera, starts and stops resting on
// a collider of their object.
#include "engine/core/Engine.h"

namespace eng {

class MouseHoverHandler {
public:
    virtual ~MouseHoverHandler() = default;
    virtual void OnMouseEnter() {}
    virtual void OnMouseExit() {}
};

// Checks the pointer once a frame, in the input phase.
void InstallMouseHover(Engine& engine);

}  // namespace eng
