#pragma once
// The board's spaces: min(player level + 3, 12) children of its container, named by
// index and tagged "Space". The container widens as spaces are added (650, 750, 1150)
// and announces ResetSpacePos so the units follow their spaces.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "foundation/EventRegistrations.h"

namespace CompoundInterface {

class DroppableSpace;

class SpacesManager : public eng::Component {
public:
    std::string spacePrefab;  // template path of a space
    std::vector<eng::Handle<eng::GameObject>> SpaceList;
    int originalSpaceCount = 0;
    int NowNum = 0;
    eng::Vec2 initVec{0, 0};
    int maxSpaceCount = 12;  // not used

    // The free spaces, in child order. Children without a DroppableSpace are skipped
    // with an error line.
    std::vector<eng::GameObject*> GetUnoccupied() const;
    void AddSpace();
    void InitializeSpaces();
    void ComputeOriginalSize(bool first);
    void AddExtrol();
    void CheckAndAddSpace();

    // The space named `index`, or null.
    eng::GameObject* SpaceAt(int index) const;

    void Awake() override;
    void Start() override;

private:
    eng::GameObject* MakeSpace(const std::string& name);
    EventRegistrations events_;
};

}  // namespace CompoundInterface
