#pragma once
// Pointer dispatch. Each frame, at the input step, the fingers that went down, moved or
// went up become pointer events on the UI:
// - down goes to the nearest object, from the top-most raycast target up through its
//   parents, with a down handler (or else a click handler): the pressed object;
// - up goes to the pressed object; click follows when the finger is released over the
//   same object and no drag began;
// - moving 10 pixels from the press begins a drag on the nearest drag handler; drag
//   events follow; at release, drop goes to the object under the finger (bubbling to the
//   nearest drop handler) before end drag goes to the dragged object;
// - enter and exit follow the object under each finger.
// Every finger is its own pointer. Handlers run inside the engine's exception barrier;
// inactive objects and disabled components receive nothing.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/PointerEvents.h"

namespace eng {

enum class PointerEvent {
    Down,
    Up,
    Click,
    Enter,
    Exit,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag,
    Drop,
    Submit
};

namespace ui {
// Calls the handlers of `kind` on every enabled component of `go`; false when it has none.
bool Execute(GameObject* go, PointerEventData& e, PointerEvent kind);
// The nearest object from `go` up through its parents that handles `kind`, or null.
GameObject* GetEventHandler(GameObject* go, PointerEvent kind);
// Executes on GetEventHandler(go, kind); returns the object that handled it.
GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& e, PointerEvent kind);
bool CanHandle(const GameObject* go, PointerEvent kind);

// Sends one event to a chosen object's own handlers (not its parents'), with the caller's
// event data or, without it, data for a finger at the object's centre. Click sends
// submit, then click. False when the object has no such handler.
bool SendPointerDown(GameObject* go, PointerEventData& e);
bool SendPointerUp(GameObject* go, PointerEventData& e);
bool SendSubmit(GameObject* go, PointerEventData& e);
bool SendClick(GameObject* go, PointerEventData& e);
bool SendPointerDown(GameObject* go);
bool SendPointerUp(GameObject* go);
bool SendSubmit(GameObject* go);
bool SendClick(GameObject* go);
// Event data for a finger resting at the centre of `go`'s rectangle.
PointerEventData DataAt(GameObject* go);
// The object that takes a finger going down at `screen` (what the driver reports as
// its hit): from the top-most raycast target up through its parents, the nearest down
// handler, else click handler, else drag handler; null when none.
GameObject* DownReceiverAt(Vec2 screen);
}  // namespace ui

class EventSystem : public EngineService {
public:
    static EventSystem& current();

    bool enabled = true;
    float dragThreshold = 10;  // pixels

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go) { selected_ = go; }
    // True while finger `pointerId` is over a raycast target.
    bool IsPointerOverGameObject(int pointerId = 0) const;
    std::vector<RaycastResult> RaycastAll(Vec2 screen) const;
    // The data of a finger that is down (null otherwise).
    const PointerEventData* PointerData(int pointerId) const;

    // The path of the object that took finger `pointerId`'s down (`down`) or up in this
    // frame's input step, or nothing when none did. Down goes to the pressed object or, without
    // one, to the drag handler that would take the drag; up to the pressed object or,
    // when a drag took over the press, to the drop handler.
    std::optional<std::string> ReceiverOf(int pointerId, bool down) const;

    // The input-step work: the frame's finger events in the order they were fed.
    void Process();
    void Reset();

private:
    struct Pointer {
        PointerEventData data;
        bool down = false;
    };
    void Down(Pointer& p, Vec2 pos);
    void Move(Pointer& p, Vec2 pos);
    void Up(Pointer& p, Vec2 pos);
    void UpdateHover(Pointer& p, GameObject* over);
    struct Receivers {
        std::optional<std::string> down, up;
    };
    std::map<int, Pointer> pointers_;
    std::map<int, Receivers> receivers_;  // of the current frame only
    Handle<GameObject> selected_;
};

}  // namespace eng
