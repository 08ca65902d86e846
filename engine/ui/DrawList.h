#pragma once
// The UI as it is drawn: every visible graphic in draw order with its place on the
// screen and its final colour. The desktop backend draws from this list and the event
// system hit-tests against it, so a touch lands exactly on what is shown.
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace eng::ui {

// Raw pointers are valid until the UI is next changed; use the list within one call.
struct DrawItem {
    Graphic* graphic = nullptr;
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;        // the canvas that sorts it (root or overriding)
    Canvas* root = nullptr;          // the root canvas it lies under (its rootCanvas())
    const Shadow* shadow = nullptr;  // the object's drop shadow, if it has one (on or off)
    int sortingOrder = 0;
    Mat4 localToScreen{1};          // graphic local space -> screen pixels (z ignored)
    Rect rect;                      // the graphic's rectangle in its local space
    std::array<Vec2, 4> corners{};  // on screen: bottom-left, top-left, top-right, bottom-right
    Rect bounds;                    // screen bounds of the corners
    Color color;                    // graphic colour with canvas-group alpha multiplied in
    float groupAlpha = 1;           // the canvas groups' part alone (custom meshes carry their
                                    // own vertex colours and take only this)
    bool raycastable = false;       // raycast target, under groups that block raycasts
    const Component* eventCamera = nullptr;
    // World-space canvases are laid out in world units for a camera to draw; they take no
    // touches, and their quads are world points rather than screen points.
    bool worldSpace = false;
};

// Canvases drawn by cameras first, then overlay canvases; within each, root canvases by
// sorting order (ties: scene order), then each canvas's graphics in hierarchy order; a
// nested canvas that overrides sorting draws with its own order among its kind.
std::vector<DrawItem> CollectDrawList();

// Graphics that take the touch at `screen`, top-most first.
std::vector<RaycastResult> RaycastAll(Vec2 screen);
// The top-most of them (invalid result when none).
RaycastResult Raycast(Vec2 screen);

}  // namespace eng::ui
