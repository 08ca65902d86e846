#pragma once
// Drop targets of the board: spaces, units, the sell button and the car each carry one.
// A drop hands the target to the dragged unit, which decides what happens.
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace CompoundInterface {

class Droppable : public eng::Component, public eng::IDropHandler {
public:
    // Ignored when what was dragged is not a unit.
    void OnDrop(eng::PointerEventData& e) override;
};

// A board space, named by its index "0".."11", tagged "Space".
class DroppableSpace : public Droppable {
public:
    bool isOccupied = false;
};

}  // namespace CompoundInterface
