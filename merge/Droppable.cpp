#include "merge/Droppable.h"

#include "engine/core/Log.h"
#include "merge/Draggable.h"

namespace CompoundInterface {

void Droppable::OnDrop(eng::PointerEventData& e) {
    eng::GameObject* dragged = e.pointerDrag.get();
    Draggable* unit = dragged ? dragged->GetComponent<Draggable>() : nullptr;
    if (!unit) return;  // something other than a unit was dragged here
    unit->CheckAndExecute(gameObject());
}

}  // namespace CompoundInterface
