#pragma once
// The board's units: restores them from SaveDataCom::SpaceUseList when the scene
// starts, places bought units and gift boxes on free spaces, creates merge results and
// keeps the merge counters. Units and gift boxes are children of its object.
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "foundation/EventRegistrations.h"
#include "foundation/MergeTables.h"

namespace CompoundInterface {

class Draggable;

class BowsManager : public eng::Component {
public:
    int maxLevelLimit = 50;
    eng::Handle<eng::Image> Image_Drag;  // follows the finger during a drag
    std::shared_ptr<const BowsPool> bowsPool;
    std::shared_ptr<const FreeLevelUpPool> freeLevelUpPool;
    std::shared_ptr<const QuickBuyPool> quickBuyPool;
    int addedBowID = 0;
    // The unit template (the icon of the first unit row unless the scene sets one).
    std::string unitTemplate;

    // A gift box of kind `box` holding unit `index` on a random free space (AddItem).
    void AddBow(int index, int box);
    // A bought unit on a random free space; `buy` allows the free level-up offer.
    void AddBow(int index, bool buy);
    // Unit `index` on `space` at once.
    void AddBow(int index, eng::GameObject* space, bool ad);
    // The result of merging two units of id `combinedID` on `targetSpace`.
    void AddBow(int combinedID, eng::GameObject* targetSpace);
    // Ends a won free level-up offer as declining it does: the unit first drawn
    // (LeftId) on the reserved space, as a kind-1 gift box when it was bought in the store.
    void DeclineLevelUpOffer();
    Draggable* CreatAndInitializeDraggableBow(int id, eng::GameObject* targetSpace);
    void CreatBox(int id, eng::GameObject* targetSpace, int box);
    void GetGunNum(int index);
    void PopupBowLevelUpWindow(int bowID);
    void LetReset();

    void Awake() override;
    void Start() override;

private:
    void OnAddItem(int index, int box) { AddBow(index, box); }
    void OnAddItemNeedObj(int id, eng::GameObject* space) { CreatAndInitializeDraggableBow(id, space); }
    void OnAddItemWithBox(int id, eng::GameObject* space, int box) { CreatBox(id, space, box); }
    // The free level-up offer for a bought unit; true when it was won and shown.
    bool TryLevelUpOffer(int index, eng::GameObject* space, bool storeBuy);
    eng::Routine ResetSpacePos();
    eng::Routine PlaceNextFrame(eng::Handle<eng::GameObject> unit, eng::Handle<eng::GameObject> space);
    EventRegistrations events_;
};

}  // namespace CompoundInterface
