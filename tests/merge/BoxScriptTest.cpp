// Gift boxes: when they open, what opening does, and what a box leaves in the saved
// board when it goes without being opened.
#include "foundation/SaveManagerCom.h"
#include "tests/merge/ComposeHudFixture.h"

namespace merge_test {
namespace {

// Drops gift boxes on a small board and watches how they end: by their own timer, by a tap, or by
// being destroyed unopened. A drop is an AddItem broadcast with a unit id and a box kind, and an
// opened unit box answers with AddItemNeedObj, which is collected in opened. The listener is added
// after the scene is built, so only openings from the test itself are collected.
struct Boxes : HudSceneTest {
    std::vector<std::pair<int, eng::GameObject*>> opened;
    void OnOpened(int id, eng::GameObject* space) { opened.emplace_back(id, space); }
    void SetUp() override {
        HudSceneTest::SetUp();
        record.PlayerLevel = 1;
        record.MaxGunLevel = 3;
        record.SpaceUseList = Spaces({});
        BuildScene(false);
        ComEventCenter::AddListener(ComEventTypeEnum::AddItemNeedObj, this, &Boxes::OnOpened);
    }
    // Returns the last box in the scene's list, taken to be the one just dropped, or null when
    // there is none.
    BoxScript* Drop(int id, int kind) {
        ComEventCenter::Broadcast(ComEventTypeEnum::AddItem, id, kind);
        auto all = Boxes::All();
        return all.empty() ? nullptr : all.back();
    }
    // Inside this struct the name Boxes means the struct itself, which hides the inherited
    // function, so the call has to name the base class.
    std::vector<BoxScript*> All() { return HudSceneTest::Boxes(); }
    void Tap(BoxScript* box) { box->btn_Box->onClick.Invoke(); }
};

TEST_F(Boxes, EveryUnitBoxOpensByItselfAfterEightSecondsAndNotEarlier) {
    for (int kind : {1, 2, 3, 5}) {
        SCOPED_TRACE(kind);
        opened.clear();
        BoxScript* box = Drop(7, kind);
        ASSERT_NE(box, nullptr);
        // The handle turns false once the box is destroyed, which the plain pointer could not
        // show.
        eng::Handle<BoxScript> h(box);
        // The two waits close in on the limit from both sides: still shut at 7.9 s, open at 8.1 s.
        Seconds(7.9);
        EXPECT_TRUE(h);
        EXPECT_TRUE(opened.empty());
        Seconds(0.2);
        EXPECT_FALSE(h);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, 7);
    }
}

TEST_F(Boxes, NothingOpensWhileTheGameIsPaused) {
    BoxScript* box = Drop(3, 3);
    eng::Handle<BoxScript> h(box);
    eng::Time::set_timeScale(0);
    // Time at scale 0 does not count towards the eight seconds. The scale is global, so it has to
    // be set back before the box can open.
    Seconds(20);
    EXPECT_TRUE(h);
    eng::Time::set_timeScale(1);
    Seconds(8.1);
    EXPECT_FALSE(h);
}

TEST_F(Boxes, TapsOpenAtOnceExceptAGiftBoxInItsFirstHalfSecond) {
    BoxScript* bought = Drop(4, 1);
    Tap(bought);
    Seconds(0.05);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, 4);

    BoxScript* gift = Drop(9, 2);
    eng::Handle<BoxScript> h(gift);
    // The first tap comes 0.3 s after the drop and is ignored; the second comes at about 0.65 s,
    // past the half second, and opens the box.
    Seconds(0.3);
    Tap(gift);
    Seconds(0.05);
    EXPECT_TRUE(h) << "too early";
    Seconds(0.3);
    Tap(gift);
    Seconds(0.05);
    EXPECT_FALSE(h);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(Boxes, OpeningPutsTheUnitOnTheBoxsSpace) {
    BoxScript* box = Drop(12, 3);
    // The space is read before the tap, because the box is gone once it has opened.
    eng::GameObject* space = box->gettargetSpace.get();
    int index = CompoundInterface::SpaceIndex(space);
    Tap(box);
    engine.StepFrames(2);
    ASSERT_NE(UnitOn(index), nullptr);
    EXPECT_EQ(UnitOn(index)->ID(), 12);
    EXPECT_EQ(Board()[static_cast<size_t>(index)], 12);
}

TEST_F(Boxes, AnUnopenedUnitBoxReturnsAsItsUnitWhenTheSceneGoes) {
    BoxScript* box = Drop(21, 5);
    int index = CompoundInterface::SpaceIndex(box->gettargetSpace.get());
    eng::SceneManager::Register("other", [] { eng::GameObject::Create("Nothing"); });
    // Loading another scene destroys the box unopened. The player must not lose its content, so
    // unit 21 is written to the space the box had reserved.
    eng::SceneManager::LoadScene("other");
    engine.StepFrames(2);
    EXPECT_EQ(Save().SpaceUseList->at(static_cast<size_t>(index)), 21);
}

TEST_F(Boxes, AnUnopenedSuperBoxFreesItsSpaceAndKeepsNothing) {
    gm->SuperReward = true;
    controller->SuperReward();
    Seconds(0.2);
    ASSERT_EQ(All().size(), 1u);
    BoxScript* box = All()[0];
    eng::GameObject* space = box->gettargetSpace.get();
    ASSERT_NE(space, nullptr);
    int index = CompoundInterface::SpaceIndex(space);
    // The box is destroyed without a tap. It holds no unit to give back, so its space must read as
    // free both in the flag and in the saved list.
    eng::Object::Destroy(box->gameObject());
    engine.StepFrames(1);
    EXPECT_FALSE(space->GetComponent<CompoundInterface::DroppableSpace>()->isOccupied);
    EXPECT_EQ(Save().SpaceUseList->at(static_cast<size_t>(index)), -1);
}

TEST_F(Boxes, ABoughtBoxDropsFromAboveOntoItsSpace) {
    BoxScript* box = Drop(2, 1);
    engine.StepFrames(2);
    eng::Vec3 target = box->gettargetSpace->transform()->position();
    // Two frames after the drop the box is still above its space; about 0.3 s later it has to be
    // down, within half a unit.
    EXPECT_GT(box->transform()->position().y, target.y);
    Seconds(0.3);
    EXPECT_NEAR(box->transform()->position().y, target.y, 0.5);
}

TEST_F(Boxes, TheSuperBoxNeverOpensByItselfAndOpensTheOffer) {
    gm->SuperReward = true;
    controller->SuperReward();
    Seconds(0.2);
    BoxScript* box = All().at(0);
    eng::Handle<BoxScript> h(box);
    // Thirty seconds is far past the eight after which a unit box opens. A tap then brings up the
    // offer panel, and no unit is announced.
    Seconds(30);
    ASSERT_TRUE(h);
    Tap(box);
    Seconds(0.05);
    EXPECT_FALSE(h);
    EXPECT_TRUE(TopIs("SuperRewardPanel")) << TopPanel();
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace merge_test
