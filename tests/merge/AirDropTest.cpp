// The air-drop animation's pieces: reset on the first frame, the parachute shown by its
// animation event.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "merge/AirDrop.h"

// Builds an AirDrop with a parachute and a box under it, moves both off centre and runs one frame,
// after which both must be hidden at (0, 0). The event methods are then called directly, as no
// animation plays here.
TEST(AirDrop, FirstFrameHidesAndCentresBothPiecesAndTheEventShowsTheParachute) {
    eng::Engine engine;
    auto* root = eng::ui::CreateUIObject("AirDrop");
    auto* drop = root->AddComponent<AirDrop>();
    auto* parachute = eng::ui::CreateUIObject("parachute", root);
    auto* box = eng::ui::CreateUIObject("box", root);
    eng::ui::RectOf(parachute)->set_anchoredPosition({30, 40});
    eng::ui::RectOf(box)->set_anchoredPosition({-5, 9});
    drop->parachute = eng::Handle<eng::RectTransform>(eng::ui::RectOf(parachute));
    drop->box = eng::Handle<eng::RectTransform>(eng::ui::RectOf(box));
    engine.StepFrames(1);
    for (auto* part : {parachute, box}) {
        EXPECT_FALSE(part->activeSelf());
        EXPECT_EQ(eng::ui::RectOf(part)->anchoredPosition(), eng::Vec2(0, 0));
    }
    drop->TrunOnParachute();
    EXPECT_TRUE(parachute->activeSelf());
    // TurnOffParachute leaves both pieces as they are: the parachute stays shown, and the box,
    // which neither event touches, stays hidden.
    drop->TurnOffParachute();
    EXPECT_TRUE(parachute->activeSelf());
    EXPECT_FALSE(box->activeSelf());
}
