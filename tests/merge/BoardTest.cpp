// The board's drag outcomes: move, merge, swap, sell, equip, the maximum level, the
// tutorial block, and the drops that must never corrupt the board.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/ui/PointerEvents.h"
#include "foundation/LoadSceneManager.h"
#include "tests/merge/MergeFixture.h"

namespace merge_test {
namespace {

// Drives the merge board through the same pointer handlers that a finger would reach, then
// compares the saved board, the units standing in the scene and the occupied flags of the spaces.
// A test fills record, calls Build to make the scene from it, and from then on reads the live
// values through Save(). Unit ids start at 0 while levels start at 1, so id 3 is a level 4 unit.
// Merges finish only after an animation, so those tests wait before they read the final board.
class BoardTest : public MergeSceneTest {
protected:
    void SetUp() override {
        MergeSceneTest::SetUp();
        // Defaults for a board past the tutorial. They are set before Build, so a test can still
        // override any of them in record first.
        record.HaveComputeEnterGame = true;
        record.PlayerLevel = 2;  // five spaces
        record.MaxGunLevel = 3;
    }
    // Drops the unit standing on space `from` onto `target`, as the pointer does.
    void Drop(int from, eng::GameObject* target) {
        CompoundInterface::Draggable* unit = UnitOn(from);
        ASSERT_NE(unit, nullptr) << "no unit on space " << from;
        eng::PointerEventData e;
        e.pointerDrag = unit->gameObject();
        unit->OnBeginDrag(e);
        unit->OnDrag(e);
        // The target hears of the drop before the unit hears that its drag ended, so the unit's
        // end-of-drag code runs on a board that the drop may already have changed.
        target->GetComponent<CompoundInterface::Droppable>()->OnDrop(e);
        unit->OnEndDrag(e);
    }
    void DropOnUnit(int from, int to) {
        CompoundInterface::Draggable* target = UnitOn(to);
        ASSERT_NE(target, nullptr);
        Drop(from, target->gameObject());
    }
    // The flag lives on the space itself, apart from the saved list that Board() is compared with,
    // so a move has to update both and the tests check both.
    bool Occupied(int space) {
        return SpaceAt(space)->GetComponent<CompoundInterface::DroppableSpace>()->isOccupied;
    }
};

TEST_F(BoardTest, TheBoardIsRestoredFromTheRecord) {
    // In the list the index is the space and the value the unit id, with -1 for a free space:
    // units 2 and 5 stand on spaces 0 and 2.
    record.SpaceUseList = Spaces({2, -1, 5});
    Build();
    ASSERT_NE(UnitOn(0), nullptr);
    ASSERT_NE(UnitOn(2), nullptr);
    EXPECT_EQ(UnitOn(0)->gameObject()->name(), "2");
    EXPECT_EQ(UnitOn(2)->ID(), 5);
    EXPECT_EQ(UnitOn(2)->gameObject()->tag(), "Draggable");
    EXPECT_TRUE(Occupied(0));
    EXPECT_FALSE(Occupied(1));
    EXPECT_TRUE(Occupied(2));
}

TEST_F(BoardTest, ADropOnAFreeSpaceMovesTheUnit) {
    record.SpaceUseList = Spaces({2});
    Build();
    Drop(0, SpaceAt(3));
    EXPECT_EQ(Board(), Spaces({-1, -1, -1, 2}));
    EXPECT_FALSE(Occupied(0));
    EXPECT_TRUE(Occupied(3));
    EXPECT_EQ(UnitOn(3)->transform()->position(), SpaceAt(3)->transform()->position());
}

TEST_F(BoardTest, ADropOnAnOccupiedSpaceOrOnItselfChangesNothing) {
    record.SpaceUseList = Spaces({2, 4});
    Build();
    // The target is the space under unit 4, not the unit. Only a drop on the unit itself swaps the
    // two, as DropOnUnit does further down.
    Drop(0, SpaceAt(1));
    Drop(0, UnitOn(0)->gameObject());
    EXPECT_EQ(Board(), Spaces({2, 4}));
}

TEST_F(BoardTest, TwoEqualUnitsMergeIntoTheNextLevelOnTheTargetsSpace) {
    record.SpaceUseList = Spaces({2, -1, 2});
    record.PlayerExp = 0;
    record.MergeTimes = 4;
    Build();
    // The experience comes from the row of the units that merge, id 2, not from the row of the new
    // unit 3.
    int mergeExp = controller->bowsPool->allBows[2].mergeExp;
    DropOnUnit(0, 2);
    // The saved board changes only when the animation ends: after 0.2 s both halves are still
    // listed, after 0.4 s they have become one unit 3.
    Wait(0.2f);
    EXPECT_EQ(Board(), Spaces({2, -1, 2}));  // the halves still fly apart
    Wait(0.2f);
    EXPECT_EQ(Board(), Spaces({-1, -1, 3}));
    EXPECT_EQ(Units(), 1u);
    EXPECT_EQ(UnitOn(2)->ID(), 3);
    EXPECT_FALSE(Occupied(0));
    EXPECT_EQ(Save().PlayerExp, mergeExp);
    EXPECT_EQ(Save().MergeTimes, 5);
    // Achievements are counted under the id of the unit made, so entry 3 rises and not entry 2.
    EXPECT_EQ((*Save().AchievementNumList)[3], 1);
    EXPECT_EQ(Save().MaxGunLevel, 4);  // level 4 is new: raised by one, unlock panel shown
    EXPECT_EQ(TopPanel(), "UnlockPanel(Clone)");
}

TEST_F(BoardTest, AMergeToAKnownLevelDoesNotRaiseTheHighestLevel) {
    // Two units of id 1 make id 2, which is level 3. That is below the highest level 5, so no
    // unlock panel may open.
    record.SpaceUseList = Spaces({1, 1});
    record.MaxGunLevel = 5;
    record.MergeTimes = 5;
    Build();
    DropOnUnit(0, 1);
    Wait(0.4f);
    EXPECT_EQ(Save().MaxGunLevel, 5);
    EXPECT_EQ(Save().MergeTimes, 5);  // the daily counter stops at 5
    EXPECT_EQ(TopPanel(), "");
}

TEST_F(BoardTest, DifferentUnitsSwapPlaces) {
    record.SpaceUseList = Spaces({2, 5});
    Build();
    // The places are noted before the drop, so that afterwards each unit can be checked to stand
    // exactly on the other's space.
    eng::Vec3 p0 = SpaceAt(0)->transform()->position(), p1 = SpaceAt(1)->transform()->position();
    DropOnUnit(0, 1);
    EXPECT_EQ(Board(), Spaces({5, 2}));
    EXPECT_EQ(UnitOn(0)->ID(), 5);
    EXPECT_EQ(UnitOn(1)->ID(), 2);
    EXPECT_EQ(UnitOn(0)->transform()->position(), p0);
    EXPECT_EQ(UnitOn(1)->transform()->position(), p1);
    EXPECT_TRUE(Occupied(0) && Occupied(1));
}

TEST_F(BoardTest, SellingPaysHalfTheBasePrice) {
    record.SpaceUseList = Spaces({0, 3});
    record.CoinsNum = 10;
    record.BeiList = std::vector<double>(50, 3.0);  // the price multiplier does not count
    Build();
    // The price is a text in the table and must be parsed first. Here it is 100, so the sale pays
    // 50 and the coins go from 10 to 60; with the multiplier of 3 they would reach 160.
    double half = ComposeGameController::GetDouble(controller->bowsPool->allBows[0].planePrice) * 0.5;
    EXPECT_DOUBLE_EQ(half, 50);
    Drop(0, recycle);
    engine.StepFrames(1);
    EXPECT_DOUBLE_EQ(Save().CoinsNum, 60);
    EXPECT_EQ(Board(), Spaces({-1, 3}));
    EXPECT_EQ(Units(), 1u);
    EXPECT_FALSE(Occupied(0));
}

TEST_F(BoardTest, SaleAndEquipAreRefusedWhereTheRulesSaySo) {
    struct Case {
        const char* what;
        int unit;
        bool tutorialDone;
        bool toCar;
    };
    // Units are given by id, so 46 is level 47 and 49 is level 50. The last field picks the
    // target: the car when true, the recycle bin when false.
    const Case cases[] = {
        {"sell level 47", 46, true, false},
        {"sell level 50", 49, true, false},
        {"sell during the tutorial", 0, false, false},
        {"equip during the tutorial", 4, false, true},
    };
    for (const auto& c : cases) {
        // Each case writes its whole starting state before Build, so nothing a former case left in
        // the record can decide the result.
        record.SpaceUseList = Spaces({c.unit});
        record.HaveComputeEnterGame = c.tutorialDone;
        record.SelectGun = 1;
        record.CoinsNum = 0;
        Build();
        Drop(0, c.toCar ? car : recycle);
        engine.StepFrames(1);
        EXPECT_EQ(Board(), Spaces({c.unit})) << c.what;
        EXPECT_EQ(Save().CoinsNum, 0) << c.what;
        EXPECT_EQ(Save().SelectGun, 1) << c.what;
    }
}

TEST_F(BoardTest, DroppingOnTheCarEquipsTheUnitAndLeavesItInPlace) {
    record.SpaceUseList = Spaces({-1, -1, -1, 9});
    record.PlayerLevel = 1;
    Build();
    // Events heard while the scene was built are dropped, so the list below holds just what this
    // drop raised.
    heard.Clear();
    Drop(3, car);
    // SelectGun and the showcase event carry the level, one more than the id: unit 9 is equipped
    // as 10.
    EXPECT_EQ(Save().SelectGun, 10);
    EXPECT_EQ(heard.shown3D, std::vector<int>{10});
    EXPECT_EQ(Board(), Spaces({-1, -1, -1, 9}));
}

struct ThrowingShowcase : eng::Component {
    void Show(int) { throw std::runtime_error("no model"); }
};

TEST_F(BoardTest, AFailingShowcaseDoesNotCostTheEquip) {
    record.SpaceUseList = Spaces({6});
    Build();
    auto* bad = eng::GameObject::Create("Broken")->AddComponent<ThrowingShowcase>();
    // The listener throws in the middle of the broadcast. The exception must not leave the drop,
    // and unit 6 must still be saved as equipped gun 7.
    ComEventCenter::AddListener(ComEventTypeEnum::Set3DItem, bad, &ThrowingShowcase::Show);
    Drop(0, car);
    EXPECT_EQ(Save().SelectGun, 7);
}

TEST_F(BoardTest, TwoUnitsOfTheHighestLevelDoNotMerge) {
    record.SpaceUseList = Spaces({49, 49});
    record.MaxGunLevel = 50;
    Build();
    heard.Clear();
    DropOnUnit(0, 1);
    Wait(0.5f);
    EXPECT_EQ(Board(), Spaces({49, 49}));
    EXPECT_EQ(Units(), 2u);
    // The whole list is compared, so the tip must be shown exactly once.
    EXPECT_EQ(heard.tips, std::vector<std::string>{LoadSceneManager::GetMaxLevel()});
}

TEST_F(BoardTest, AtTutorialStepTwoNothingCanBeDragged) {
    record.SpaceUseList = Spaces({1, 1});
    record.HaveComputeEnterGame = false;
    Build();
    // Step 2 blocks the drag at its start: isDraging stays false, and neither the free space nor
    // the equal unit accepts the drop.
    controller->NowStep = 2;
    Drop(0, SpaceAt(3));
    DropOnUnit(0, 1);
    Wait(0.5f);
    EXPECT_EQ(Board(), Spaces({1, 1}));
    EXPECT_FALSE(UnitOn(0)->isDraging);
    controller->NowStep = 3;  // the merge step: the first merge moves the lesson on
    DropOnUnit(0, 1);
    // The step moves on within the drop itself, while the board shows the merged unit only after
    // the wait.
    EXPECT_EQ(controller->NowStep, 4);
    Wait(0.5f);
    EXPECT_EQ(Board(), Spaces({-1, 2}));
}

TEST_F(BoardTest, AUnitThatIsStillMergingTakesNoSecondDrop) {
    record.SpaceUseList = Spaces({2, 2, 2});
    Build();
    DropOnUnit(0, 1);
    ASSERT_TRUE(UnitOn(2));
    // Unit 1 plays its merge animation now; a second unit of the same level is refused.
    CompoundInterface::Draggable* merging = nullptr;
    // The merging unit is found by its isLevelUp flag among the children of bows, because the
    // space it will be listed on says nothing about the animation.
    for (eng::GameObject* c : bows->gameObject()->children())
        if (auto* d = c->GetComponent<CompoundInterface::Draggable>())
            if (d->isLevelUp) merging = d;
    ASSERT_NE(merging, nullptr);
    Drop(2, merging->gameObject());
    Wait(0.5f);
    // Only the first pair became unit 3. The refused unit is still on space 2, which leaves two
    // units in all.
    EXPECT_EQ(Board(), Spaces({-1, 3, 2}));
    EXPECT_EQ(Units(), 2u);
}

TEST_F(BoardTest, AMergeWithNoCounterForItsIdStillFinishes) {
    record.SpaceUseList = Spaces({45, 45});
    record.MaxGunLevel = 47;
    // With 46 counters the last index is 45, while merging two units 45 makes unit 46, one past
    // the end.
    record.AchievementNumList = std::vector<int32_t>(46, 0);
    Build();
    controller->AchievementPool = nullptr;  // no rows beyond the 46 counters
    // The size is set again after Build, so the list has exactly 46 entries when the merge looks
    // for its counter.
    Save().AchievementNumList->resize(46);
    eng::LogCapture log;
    DropOnUnit(0, 1);
    Wait(0.5f);
    EXPECT_EQ(Board(), Spaces({-1, 46}));
    EXPECT_EQ(Save().AchievementNumList->size(), 46u);
    EXPECT_TRUE(log.Contains("no achievement counter for unit 46"));
}

TEST_F(BoardTest, ADropOfSomethingThatIsNotAUnitIsIgnored) {
    record.SpaceUseList = Spaces({2});
    Build();
    eng::PointerEventData e;
    e.pointerDrag = eng::GameObject::Create("Sticker");
    // Two kinds of bad drop are tried: an object without a Draggable component, and further down
    // no dragged object at all.
    SpaceAt(3)->GetComponent<CompoundInterface::Droppable>()->OnDrop(e);
    e.pointerDrag = nullptr;
    car->GetComponent<CompoundInterface::Droppable>()->OnDrop(e);
    EXPECT_EQ(Board(), Spaces({2}));
}

TEST_F(BoardTest, SellingStopsListeningOnceAndTheEndOfTheDragRaisesNothing) {
    record.SpaceUseList = Spaces({0});
    Build();
    CompoundInterface::Draggable* unit = UnitOn(0);
    eng::PointerEventData e;
    e.pointerDrag = unit->gameObject();
    // The handlers are called one by one instead of through Drop, so the listener count can be
    // read in mid-drag: one while dragging, none after the sale.
    unit->OnBeginDrag(e);
    EXPECT_EQ(ComEventCenter::HandlerCount(ComEventTypeEnum::ResetDrag), 1u);
    recycle->GetComponent<CompoundInterface::Droppable>()->OnDrop(e);
    // The pointer still reports the end of the drag after the unit was sold, so this call must
    // cope with a unit that has already stopped listening.
    EXPECT_NO_THROW(unit->OnEndDrag(e));
    EXPECT_EQ(ComEventCenter::HandlerCount(ComEventTypeEnum::ResetDrag), 0u);
}

TEST_F(BoardTest, RegainingFocusDropsADraggedUnitBackIntoPlace) {
    record.SpaceUseList = Spaces({0});
    Build();
    CompoundInterface::Draggable* unit = UnitOn(0);
    eng::PointerEventData e;
    e.pointerDrag = unit->gameObject();
    unit->OnBeginDrag(e);
    unit->OnDrag(e);
    EXPECT_TRUE(bows->Image_Drag->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(unit->dragedImage->color().a, 0.5f);
    // OnEndDrag is never called here. The return of focus alone has to hide the drag image and
    // bring the unit from half transparent back to full colour.
    engine.PostFocus(true);
    engine.StepFrames(1);
    EXPECT_FALSE(bows->Image_Drag->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(unit->dragedImage->color().a, 1.0f);
}

TEST_F(BoardTest, AFullBoardDropsADeliveredUnitWithALogLine) {
    record.PlayerLevel = 1;
    record.SpaceUseList = Spaces({0, 1, 2, 3});
    Build();
    eng::LogCapture log;
    // All four spaces of player level 1 are taken, so the new unit has nowhere to go and may not
    // replace another.
    bows->AddBow(4, true);
    EXPECT_EQ(Board(), Spaces({0, 1, 2, 3}));
    EXPECT_TRUE(log.Contains("没有空闲的位置了"));
}

}  // namespace
}  // namespace merge_test
