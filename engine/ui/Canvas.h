#pragma once
// Canvases (what draws UI and in which order) and canvas groups (alpha and touch
// switches for a whole subtree).
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace eng {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// Base of the components the UI walk looks at, so it can tell them apart with one cast.
class UIBehaviour : public Component {
public:
    enum class Kind { Canvas, CanvasGroup, Graphic, Shadow, Other };
    virtual Kind uiKind() const { return Kind::Other; }
};

class Canvas : public UIBehaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The camera of a camera canvas; pointer events over it carry this camera. It is any
    // component (the engine's camera class), null for overlay canvases.
    Handle<Component> worldCamera;
    float planeDistance = 100;
    // Canvases draw by sorting order, lowest first; a nested canvas uses its own order only
    // when it overrides sorting, otherwise it draws as part of its parent canvas.
    int sortingOrder = 0;
    bool overrideSorting = false;

    Canvas();
    ~Canvas() override;
    void Awake() override;
    Kind uiKind() const override { return Kind::Canvas; }

    // No canvas above it in the hierarchy.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The camera pointer events over this canvas report (null for overlay canvases).
    Component* eventCamera() const;
    // Root canvases cover the logical screen; called before layout and hit tests.
    void FitToScreen();

    // Every canvas there is, wherever it lies and whatever its state, so that drawing
    // finds the root canvases among a few components rather than in the whole scene.
    static const std::vector<Canvas*>& All();
};

class CanvasGroup : public UIBehaviour {
public:
    CanvasGroup();
    ~CanvasGroup() override;
    // Every canvas group there is, wherever it lies and whatever its state.
    static const std::vector<CanvasGroup*>& All();
    Kind uiKind() const override { return Kind::CanvasGroup; }
    float alpha = 1;             // multiplies every graphic below
    bool interactable = true;    // selectables below ignore presses when false
    bool blocksRaycasts = true;  // false: the subtree is transparent to touches
    bool ignoreParentGroups = false;
};

namespace ui {
// What the canvas groups above an object (itself included) add up to.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject* go);
// The objects holding an enabled canvas group, sorted; with them, GroupStateOf asks only
// those objects on the way up, for a caller that asks about many objects at once.
std::vector<const GameObject*> GroupHolders();
GroupState GroupStateOf(const GameObject* go, const std::vector<const GameObject*>& holders);
}  // namespace ui

}  // namespace eng
