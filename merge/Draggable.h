#pragma once
// A unit on the board: id 0..49 (level id + 1), named by its id, tagged "Draggable".
// Dragged onto a target it moves, merges, swaps, is sold or is equipped (CheckAndExecute).
// Its parts are found by child name: "Image" (main picture), "Left", "Right" (the halves
// of the merge animation), "LevelMask", "Effect" (glow), "LevelText", "IncomeText".
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"
#include "foundation/EventRegistrations.h"

namespace CompoundInterface {

class BowsManager;

class Draggable : public eng::Component,
                  public eng::IBeginDragHandler,
                  public eng::IDragHandler,
                  public eng::IEndDragHandler {
public:
    int ID() const { return id_; }

    eng::Handle<eng::GameObject> currentOccupiedSpace;
    eng::Handle<BowsManager> bowsManager;
    eng::Handle<eng::Image> recyleButtonImage;
    eng::Handle<eng::Image> dragedImage;
    eng::Handle<eng::GameObject> image_Gun;
    eng::Handle<eng::Image> image_Left, image_Right, levelMask, effectImage;
    eng::Handle<eng::Text> levelText, incomeText;
    double FlyTime = 0;
    double money = 0;
    eng::Vec3 initIncomcePos{0, 0, 0};
    bool isDraging = false;
    bool isLevelUp = false;
    eng::Handle<eng::GameObject> NeedDes;
    eng::TweenHandle bigger;

    void OnBeginDrag(eng::PointerEventData& e) override;
    void OnDrag(eng::PointerEventData& e) override;
    void OnEndDrag(eng::PointerEventData& e) override;
    // The drop of this unit on `target` (called by the target's drop handler).
    void CheckAndExecute(eng::GameObject* target);
    void Initialization(int id, eng::GameObject* space);
    void ResetImage();
    void SetEffect(bool onoff);
    // The merge animation, played by the unit dropped on.
    void ShowCompose();
    // True while this unit takes part in a merge (either side).
    bool merging() const { return isLevelUp || merged_; }

    void Awake() override;
    void Start() override;

private:
    bool Blocked() const;
    void BindParts();
    void ResetDragVisuals();
    void RestorePicture();
    void ChangeSpace(eng::GameObject* target);
    void ExchangeSpaceWith(Draggable& other);
    void Sell();
    void Equip();
    eng::Routine WaitToFly();
    eng::Routine WaitToMerge();
    int id_ = 0;
    bool merged_ = false;  // waiting under WaitToDesPool
    bool dragShown_ = false;
    EventRegistrations dragEvents_;
};

// The index of a space ("0".."11"), or -1 for an object that is not a numbered space.
int SpaceIndex(const eng::GameObject* space);
// SaveDataCom::SpaceUseList[index] = id, announced with FreshRevenue; an index outside
// the list is logged and skipped.
void WriteSpaceUse(int index, int id);

}  // namespace CompoundInterface
