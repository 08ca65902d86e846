// The gun showcase: models kept and reused, a missing model, bursts by level and
// variant, and the locked model.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "merge/DisplayManager.h"
#include "services/AppLogManager.h"
#include "tests/merge/MergeFixture.h"

namespace merge_test {
namespace {

// Drives the real DisplayManager and GunBehaviourToShow on a merge scene, with stub models in
// place of loaded ones. SetUp registers the model templates and fills the save record,
// BuildShowcase builds the scene and adds the display, and the tests then switch models with
// Set3DItem broadcasts or imitate a finger. The record is filled before the build, so that the
// equipped gun is already showing once the display has had its two frames. A broadcast takes
// effect at once, while touches need a frame to be noticed.
class ShowcaseTest : public MergeSceneTest {
protected:
    void SetUp() override {
        MergeSceneTest::SetUp();
        // Ids 1 to 5 get a template, so an id such as 40 has no model to load.
        for (int level = 1; level <= 5; ++level)
            eng::Resources::RegisterTemplate("ComResources/New3DItemCaiZhi2/" + std::to_string(level),
                                             [](eng::GameObject* parent) {
                                                 auto* m = eng::GameObject::Create("Model", parent);
                                                 m->AddComponent<GunBehaviourToShow>();
                                                 return m;
                                             });
        // Gun 2 is equipped and level 4 is the highest reached, so model 5 exists but counts as
        // locked.
        record.SelectGun = 2;
        record.MaxGunLevel = 4;
    }
    void BuildShowcase() {
        Build(false);
        display = eng::GameObject::Create("Display")->AddComponent<DisplayManager>();
        engine.StepFrames(2);
    }
    DisplayManager* display = nullptr;
};

TEST_F(ShowcaseTest, TheEquippedGunIsShownAtStartAndModelsAreReused) {
    BuildShowcase();
    EXPECT_EQ(display->CurrentId, 2);
    ASSERT_TRUE(display->go);
    EXPECT_EQ(display->go->name(), "2");
    // The address is kept to prove reuse later: a fresh model could also be named "2".
    eng::GameObject* two = display->go.get();
    ComEventCenter::Broadcast(ComEventTypeEnum::Set3DItem, 3);
    EXPECT_EQ(display->CurrentId, 3);
    // The replaced model is switched off, not destroyed, so this pointer can still be read here
    // and after the return to 2.
    EXPECT_FALSE(two->activeSelf());
    engine.StepFrames(30);  // the model turns meanwhile
    ComEventCenter::Broadcast(ComEventTypeEnum::Set3DItem, 2);
    EXPECT_EQ(display->go.get(), two);
    // Showings of 2, 3 and 2 again leave two entries, so the return added nothing to the list.
    EXPECT_EQ(display->DisplayShowList.size(), 2u);
    eng::Vec3 e = two->transform()->localEulerAngles();
    // The turn gathered over the 30 frames is dropped, and the reused model starts again from its
    // first pose.
    EXPECT_NEAR(e.z, 330, 1e-3);
    EXPECT_NEAR(e.y, 0, 1e-3);
}

TEST_F(ShowcaseTest, AMissingModelKeepsTheOneShown) {
    BuildShowcase();
    // The capture has to exist before the broadcast, because the message is logged during it.
    eng::LogCapture log;
    ComEventCenter::Broadcast(ComEventTypeEnum::Set3DItem, 40);
    EXPECT_EQ(display->CurrentId, 2);
    ASSERT_TRUE(display->go);
    EXPECT_TRUE(display->go->activeSelf());
    EXPECT_TRUE(log.Contains("no model"));
}

TEST_F(ShowcaseTest, BurstsFollowTheLevelAndTheVariant) {
    struct Case {
        const char* variant;
        int level;
        float speed, length;
    };
    const Case cases[] = {
        {"C", 3, 0.05f, 0},  {"C", 12, 0.05f, 0.3f}, {"C", 1, 0.1f, 0},     {"C", 28, 0.05f, 0},
        {"A", 16, 0.05f, 0}, {"A", 17, 0.05f, 0.3f}, {"A", 8, 0.05f, 0.3f}, {"A", 9, 0.1f, 0},
        {"A", 45, 0.05f, 0}, {"A", 50, 0.05f, 0.3f},
    };
    for (const auto& c : cases) {
        // No case expects -1, so an output that BurstFor failed to write would show up.
        float speed = -1, length = -1;
        GunBehaviourToShow::BurstFor(c.variant, c.level, speed, length);
        EXPECT_FLOAT_EQ(speed, c.speed) << c.variant << c.level;
        EXPECT_FLOAT_EQ(length, c.length) << c.variant << c.level;
    }
}

TEST_F(ShowcaseTest, ALockedModelNeitherFiresNorTurnsByHand) {
    BuildShowcase();
    auto* gun = display->go->GetComponent<GunBehaviourToShow>();
    // The bound is inclusive: with MaxGunLevel 4, level 5 is refused and level 4 fires.
    gun->Fire(5);  // above the highest level reached
    EXPECT_FALSE(gun->isShotJiShi);
    gun->Fire(4);
    EXPECT_TRUE(gun->isShotJiShi);
    ComEventCenter::Broadcast(ComEventTypeEnum::Set3DItem, 5);
    // Set by hand, since the test raises no pointer event on the display.
    display->isPointDown = true;
    eng::Input::FingerDown(0, {100, 100});
    engine.StepFrames(1);
    eng::Input::FingerMove(0, {300, 100});
    engine.StepFrames(1);
    EXPECT_FALSE(display->bInTouch);
    EXPECT_FALSE(display->Dragged);
    // eng::Input is static, so the finger is lifted to leave no touch behind.
    eng::Input::FingerUp(0, {300, 100});
    engine.StepFrames(1);
}

TEST_F(ShowcaseTest, ATapFiresAndLeavesTheTouchMarksSet) {
    BuildShowcase();
    auto* gun = display->go->GetComponent<GunBehaviourToShow>();
    display->isPointDown = true;
    // Down and up at the same point, a frame apart, make a tap and not a drag.
    eng::Input::FingerDown(0, {100, 100});
    engine.StepFrames(1);
    eng::Input::FingerUp(0, {100, 100});
    engine.StepFrames(1);
    EXPECT_TRUE(gun->isShotJiShi);
    EXPECT_TRUE(display->isPointDown);  // kept as the game always did
    EXPECT_TRUE(display->bInTouch);
}

}  // namespace
}  // namespace merge_test
