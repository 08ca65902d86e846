/*
 * Turns the frame's touch events into pointer callbacks on UI components. Process hands each event
 * to Down, Move or Up, which raycast at the new position, update the hover chain and dispatch
 * through ui::Execute to the enabled handlers of one object. State between events lives in one
 * Pointer per finger, created by its first event and erased when the touch ends or is cancelled;
 * receivers_ holds object paths for the current frame only. Handlers may destroy objects, so
 * targets are kept as handles and read again after callbacks.
 */
#include "engine/ui/EventSystem.h"

#include <glm/geometric.hpp>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace eng {
namespace ui {

namespace {

// Calls each enabled component of go that implements H and returns whether there was one. Enabled
// and active are tested just before each call, so one handler can switch off those after it.
template <class H, class Fn>
bool Each(GameObject* go, const char* what, Fn call) {
    if (!go || !go->activeInHierarchy()) return false;
    // A handler may add or remove components; walk a snapshot and skip the dead.
    std::vector<Handle<Component>> list;
    for (auto& c : go->components())
        if (dynamic_cast<H*>(c.get())) list.push_back(c.get());
    bool any = false;
    for (auto& h : list) {
        Component* c = h.get();
        if (!c || !c->enabled() || !go->activeInHierarchy()) continue;
        any = true;
        World::Call(*c, what, [&] { call(*dynamic_cast<H*>(c)); });
    }
    return any;
}

// The test Each makes, without calling anything; CanHandle relies on the two agreeing.
template <class H>
bool Has(const GameObject* go) {
    for (auto& c : go->components())
        if (c->enabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

}  // namespace

bool Execute(GameObject* go, PointerEventData& e, PointerEvent kind) {
    switch (kind) {
        case PointerEvent::Down:
            return Each<IPointerDownHandler>(go, "OnPointerDown", [&](auto& h) { h.OnPointerDown(e); });
        case PointerEvent::Up:
            return Each<IPointerUpHandler>(go, "OnPointerUp", [&](auto& h) { h.OnPointerUp(e); });
        case PointerEvent::Click:
            return Each<IPointerClickHandler>(go, "OnPointerClick", [&](auto& h) { h.OnPointerClick(e); });
        case PointerEvent::Enter:
            return Each<IPointerEnterHandler>(go, "OnPointerEnter", [&](auto& h) { h.OnPointerEnter(e); });
        case PointerEvent::Exit:
            return Each<IPointerExitHandler>(go, "OnPointerExit", [&](auto& h) { h.OnPointerExit(e); });
        case PointerEvent::InitializePotentialDrag:
            return Each<IInitializePotentialDragHandler>(go, "OnInitializePotentialDrag",
                                                         [&](auto& h) { h.OnInitializePotentialDrag(e); });
        case PointerEvent::BeginDrag:
            return Each<IBeginDragHandler>(go, "OnBeginDrag", [&](auto& h) { h.OnBeginDrag(e); });
        case PointerEvent::Drag:
            return Each<IDragHandler>(go, "OnDrag", [&](auto& h) { h.OnDrag(e); });
        case PointerEvent::EndDrag:
            return Each<IEndDragHandler>(go, "OnEndDrag", [&](auto& h) { h.OnEndDrag(e); });
        case PointerEvent::Drop:
            return Each<IDropHandler>(go, "OnDrop", [&](auto& h) { h.OnDrop(e); });
        case PointerEvent::Submit:
            return Each<ISubmitHandler>(go, "OnSubmit", [&](auto& h) { h.OnSubmit(e); });
    }
    return false;
}

bool CanHandle(const GameObject* go, PointerEvent kind) {
    if (!go || !go->activeInHierarchy()) return false;
    switch (kind) {
        case PointerEvent::Down:
            return Has<IPointerDownHandler>(go);
        case PointerEvent::Up:
            return Has<IPointerUpHandler>(go);
        case PointerEvent::Click:
            return Has<IPointerClickHandler>(go);
        case PointerEvent::Enter:
            return Has<IPointerEnterHandler>(go);
        case PointerEvent::Exit:
            return Has<IPointerExitHandler>(go);
        case PointerEvent::InitializePotentialDrag:
            return Has<IInitializePotentialDragHandler>(go);
        case PointerEvent::BeginDrag:
            return Has<IBeginDragHandler>(go);
        case PointerEvent::Drag:
            return Has<IDragHandler>(go);
        case PointerEvent::EndDrag:
            return Has<IEndDragHandler>(go);
        case PointerEvent::Drop:
            return Has<IDropHandler>(go);
        case PointerEvent::Submit:
            return Has<ISubmitHandler>(go);
    }
    return false;
}

GameObject* GetEventHandler(GameObject* go, PointerEvent kind) {
    // The search begins at go itself, so the nearest object able to handle the event wins; a null
    // go gives null.
    for (GameObject* g = go; g; g = g->parent())
        if (CanHandle(g, kind)) return g;
    return nullptr;
}

GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& e, PointerEvent kind) {
    GameObject* h = GetEventHandler(go, kind);
    if (h) Execute(h, e, kind);
    return h;
}

GameObject* DownReceiverAt(Vec2 screen) {
    GameObject* over = Raycast(screen).gameObject.get();
    // Each kind is searched up the whole hierarchy before the next is tried, so a Down handler on
    // a parent wins over a Click handler on the object itself. Down chooses its target in the same
    // order.
    for (PointerEvent kind : {PointerEvent::Down, PointerEvent::Click, PointerEvent::Drag})
        if (GameObject* h = GetEventHandler(over, kind)) return h;
    return nullptr;
}

PointerEventData DataAt(GameObject* go) {
    PointerEventData e;
    // Imitates a press at the centre of the object; without a RectTransform both positions keep
    // their defaults.
    if (auto* rt = RectOf(go)) e.position = e.pressPosition = rt->ScreenCenter();
    e.pointerPress = e.rawPointerPress = go;
    e.pointerEnter = go;
    e.eligibleForClick = true;
    return e;
}

bool SendPointerDown(GameObject* go, PointerEventData& e) { return Execute(go, e, PointerEvent::Down); }
bool SendPointerUp(GameObject* go, PointerEventData& e) { return Execute(go, e, PointerEvent::Up); }
bool SendSubmit(GameObject* go, PointerEventData& e) { return Execute(go, e, PointerEvent::Submit); }
bool SendClick(GameObject* go, PointerEventData& e) {
    // The submit handler may destroy the object; the handle then gives null and Execute returns
    // false. Two separate calls make sure Click is sent even when Submit was handled.
    Handle<GameObject> keep(go);
    bool a = Execute(go, e, PointerEvent::Submit);
    bool b = Execute(keep.get(), e, PointerEvent::Click);
    return a || b;
}
bool SendPointerDown(GameObject* go) {
    auto e = DataAt(go);
    return SendPointerDown(go, e);
}
bool SendPointerUp(GameObject* go) {
    auto e = DataAt(go);
    return SendPointerUp(go, e);
}
bool SendSubmit(GameObject* go) {
    auto e = DataAt(go);
    return SendSubmit(go, e);
}
bool SendClick(GameObject* go) {
    auto e = DataAt(go);
    return SendClick(go, e);
}

}  // namespace ui

namespace {
std::optional<std::string> PathOf(GameObject* go) {
    if (!go) return std::nullopt;
    return go->Path();
}
}  // namespace

EventSystem& EventSystem::current() { return Engine::Get().Service<EventSystem>(); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.data.pointerEnter.get() != nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) const { return ui::RaycastAll(screen); }

// The result points into pointers_, so it must not be kept once the finger's entry can be erased,
// by its release, its cancellation or Reset.
const PointerEventData* EventSystem::PointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

// Empty both when the finger had no press or release this frame and when nothing received it.
std::optional<std::string> EventSystem::ReceiverOf(int pointerId, bool down) const {
    auto it = receivers_.find(pointerId);
    if (it == receivers_.end()) return std::nullopt;
    return down ? it->second.down : it->second.up;
}

// Forgets presses and drags without sending Up, EndDrag or Exit to their objects.
void EventSystem::Reset() {
    pointers_.clear();
    receivers_.clear();
    selected_.reset();
}

void EventSystem::Process() {
    // Comes before the enabled check, so a disabled system does not go on reporting an earlier
    // frame's receivers.
    receivers_.clear();
    if (!enabled) return;
    // Copy: handlers may feed input for the next frame while we walk this one.
    auto events = Input::FrameEvents();
    for (auto& ev : events) {
        // Adds the entry on a finger's first event. p refers into the map, so the erase calls
        // below come after its last use.
        Pointer& p = pointers_[ev.fingerId];
        p.data.pointerId = ev.fingerId;
        switch (ev.phase) {
            case TouchPhase::Began:
                if (p.down) Up(p, p.data.position);  // a lost release: finish the old press first
                Down(p, ev.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                Move(p, ev.position);
                break;
            case TouchPhase::Ended:
                // A release away from the last known position is first played as a move, so hover
                // and drag catch up. If that reaches dragThreshold from the press, the drag begins
                // here and the click is lost.
                if (p.down && ev.position != p.data.position) Move(p, ev.position);
                Up(p, ev.position);
                pointers_.erase(ev.fingerId);
                break;
            case TouchPhase::Canceled: {
                auto& d = p.data;
                // A cancelled touch still closes what was opened, with Up, EndDrag and Exit, but
                // sends neither Click nor Drop.
                d.eligibleForClick = false;
                if (d.pointerPress) ui::Execute(d.pointerPress.get(), d, PointerEvent::Up);
                if (d.dragging && d.pointerDrag) ui::Execute(d.pointerDrag.get(), d, PointerEvent::EndDrag);
                UpdateHover(p, nullptr);
                pointers_.erase(ev.fingerId);
                break;
            }
        }
    }
}

void EventSystem::UpdateHover(Pointer& p, GameObject* over) {
    auto& d = p.data;
    GameObject* old = d.pointerEnter.get();
    if (old == over) return;
    GameObject* common = nullptr;
    // Finds the nearest ancestor shared by both chains, which gets no event. Going from C in A/B/C
    // to D in A/D, common is A: C and B exit, then D enters. With over null nothing is shared and
    // the whole old chain exits.
    for (GameObject* a = old; a && !common; a = a->parent())
        if (over && (over == a || over->IsChildOf(a))) common = a;
    Handle<GameObject> target(over);
    for (GameObject* g = old; g && g != common; g = g->parent()) ui::Execute(g, d, PointerEvent::Exit);
    // Exit handlers still see the old object in pointerEnter and Enter handlers the new one. The
    // handle is read again below because an Exit handler may have destroyed the target.
    d.pointerEnter = target;
    for (GameObject* g = target.get(); g && g != common; g = g->parent())
        ui::Execute(g, d, PointerEvent::Enter);
}

void EventSystem::Down(Pointer& p, Vec2 pos) {
    int id = p.data.pointerId;
    // The hovered object outlives the reset of the data; without it UpdateHover could not send the
    // Exit events still owed.
    Handle<GameObject> entered = p.data.pointerEnter;
    p.data = PointerEventData{};
    auto& d = p.data;
    d.pointerId = id;
    d.pointerEnter = entered;
    d.position = d.pressPosition = pos;
    d.eligibleForClick = true;
    d.clickTime = Time::unscaledTime();
    RaycastResult hit = ui::Raycast(pos);
    d.pointerCurrentRaycast = d.pointerPressRaycast = hit;
    d.pressEventCamera = d.enterEventCamera = hit.eventCamera;
    GameObject* over = hit.gameObject.get();
    UpdateHover(p, over);
    // Read again because the hover handlers just called may have destroyed the object.
    over = hit.gameObject.get();

    GameObject* press = ui::GetEventHandler(over, PointerEvent::Down);
    // An object that handles only Click still becomes pointerPress, so that Up can match it, but
    // gets no Down call.
    bool hasDown = press != nullptr;
    if (!press) press = ui::GetEventHandler(over, PointerEvent::Click);
    // The selection changes before any handler of this press runs.
    GameObject* selectable = nullptr;
    for (GameObject* g = over; g && !selectable; g = g->parent())
        if (auto* s = g->GetComponent<Selectable>(); s && s->isActiveAndEnabled() && s->IsInteractable())
            selectable = g;
    // With neither a usable selectable nor a press target this is null, so pressing empty space
    // clears the selection.
    selected_ = selectable ? selectable : press;

    d.pointerPress = press;
    d.rawPointerPress = over;
    d.lastPress = press;
    d.pointerDrag = ui::GetEventHandler(over, PointerEvent::Drag);
    p.down = true;
    // The path is taken before the handlers run, as they may destroy or move the object.
    receivers_[id].down = PathOf(press ? press : d.pointerDrag.get());
    if (hasDown) ui::Execute(press, d, PointerEvent::Down);
    // Only announces a possible drag; BeginDrag waits for Move. A handler that clears
    // useDragThreshold here lets the next move start the drag at any distance.
    if (d.pointerDrag) ui::Execute(d.pointerDrag.get(), d, PointerEvent::InitializePotentialDrag);
}

void EventSystem::Move(Pointer& p, Vec2 pos) {
    auto& d = p.data;
    // Must be worked out before position is overwritten.
    d.delta = pos - d.position;
    d.position = pos;
    RaycastResult hit = ui::Raycast(pos);
    d.pointerCurrentRaycast = hit;
    d.enterEventCamera = hit.eventCamera;
    UpdateHover(p, hit.gameObject.get());
    if (!p.down || !d.pointerDrag) return;
    if (!d.dragging) {
        // Measured from the press point, not from the last move, so small steps add up. With a
        // threshold of 10 and a press at (100, 100), a move to (106, 100) is 6 away and waits;
        // going on to (106, 108) is exactly 10 away and starts the drag.
        bool far = !d.useDragThreshold || glm::length(pos - d.pressPosition) >= dragThreshold;
        if (!far) return;
        ui::Execute(d.pointerDrag.get(), d, PointerEvent::BeginDrag);
        // Set after the call, so BeginDrag handlers still see dragging as false.
        d.dragging = true;
        d.eligibleForClick = false;
        // When a parent takes the drag from a pressed child, the child gets its Up now and Up
        // later finds no press to release. An object that is both keeps its press until the
        // release, but its click is already off.
        if (d.pointerPress != d.pointerDrag) {
            // The press ends where the drag takes over.
            if (d.pointerPress) ui::Execute(d.pointerPress.get(), d, PointerEvent::Up);
            d.pointerPress.reset();
            d.rawPointerPress.reset();
        }
    }
    // Also runs in the move that began the drag, so BeginDrag is followed by a Drag at once unless
    // the target is gone.
    if (d.pointerDrag) ui::Execute(d.pointerDrag.get(), d, PointerEvent::Drag);
}

void EventSystem::Up(Pointer& p, Vec2 pos) {
    auto& d = p.data;
    d.delta = pos - d.position;
    d.position = pos;
    RaycastResult hit = ui::Raycast(pos);
    d.pointerCurrentRaycast = hit;
    Handle<GameObject> over = hit.gameObject;
    receivers_[d.pointerId].up = PathOf(d.pointerPress.get());
    if (d.pointerPress) ui::Execute(d.pointerPress.get(), d, PointerEvent::Up);
    // Looked up from what lies under the release, after the Up handlers ran. Pressing a button's
    // label and releasing on its icon still clicks, as both lead to the button; sliding off it
    // does not.
    GameObject* clickHandler = ui::GetEventHandler(over.get(), PointerEvent::Click);
    if (d.pointerPress && d.eligibleForClick && d.pointerPress.get() == clickHandler) {
        d.clickCount = 1;
        ui::Execute(d.pointerPress.get(), d, PointerEvent::Click);
    }
    if (d.dragging && d.pointerDrag) {
        // Drop goes to whatever lies under the release before the dragged object gets EndDrag, so
        // drop handlers still see the drag in progress.
        GameObject* drop = ui::ExecuteHierarchy(over.get(), d, PointerEvent::Drop);
        if (!receivers_[d.pointerId].up) receivers_[d.pointerId].up = PathOf(drop);
        ui::Execute(d.pointerDrag.get(), d, PointerEvent::EndDrag);
    }
    d.eligibleForClick = false;
    d.dragging = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
    d.pointerDrag.reset();
    p.down = false;
    // A lifted finger hovers over nothing, so the chain exits last, after the press and drag
    // fields are cleared.
    UpdateHover(p, nullptr);
}

}  // namespace eng
