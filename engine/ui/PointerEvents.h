#pragma once
// Pointer event data and the handler interfaces. A component takes an event by also
// deriving from the handler interface:
//   struct Dropzone : eng::Component, eng::IDropHandler { void OnDrop(eng::PointerEventData&) override; };
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Graphic;

struct RaycastResult {
    Handle<GameObject> gameObject;
    Handle<Graphic> graphic;
    Handle<Component> eventCamera;  // null for overlay canvases
    Vec2 screenPosition{0, 0};
    int depth = 0;  // position in draw order (higher draws later, on top)
    int sortingOrder = 0;
    bool isValid() const { return gameObject.get() != nullptr; }
};

enum class InputButton { Left, Right, Middle };

struct PointerEventData {
    int pointerId = 0;    // the finger id
    Vec2 position{0, 0};  // pixels, bottom-left origin
    Vec2 delta{0, 0};     // since the previous event of this pointer
    Vec2 pressPosition{0, 0};
    InputButton button = InputButton::Left;
    Handle<GameObject> pointerPress;     // the object that received the down (or would click)
    Handle<GameObject> rawPointerPress;  // the raycast hit at the press
    Handle<GameObject> lastPress;
    Handle<GameObject> pointerDrag;   // the object being dragged
    Handle<GameObject> pointerEnter;  // the object under the pointer
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Handle<Component> enterEventCamera;
    Handle<Component> pressEventCamera;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;
    bool used = false;
    void Use() { used = true; }
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler {
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
struct ISubmitHandler {
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(PointerEventData& e) = 0;
};

}  // namespace eng
