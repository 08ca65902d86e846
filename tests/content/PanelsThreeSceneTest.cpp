// The merge tutorial, the idle hint, the gun selector, the super reward and the pet panels
// with their real templates in a merge scene like the game's.
#include <gtest/gtest.h>

#include "content/art/Art.h"
#include "content/templates/PanelsThree.h"
#include "content/templates/Templates.h"
#include "engine/core/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/ComEventCenter.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeUIManager.h"
#include "merge/DisplayManager.h"
#include "panels/GuideRules.h"
#include "panels/GunSelectPanel.h"
#include "panels/PetPanels.h"
#include "panels/SuperRewardPanel.h"
#include "panels/TutorialPanel.h"
#include "tests/merge/ComposeHudFixture.h"

namespace {

using merge_test::HudSceneTest;

// Plays the panels frame by frame in a built merge scene and compares what they show with what
// they write to the saved record. A test edits `record` first, then calls Build(), finds its panel
// by type and moves time on with Seconds() or StepFrames(). Results are read back through Save(),
// through the event log `heard`, or through the showcase. Several tests run more than one scene,
// so the fixture has to survive being torn down and set up again inside a test body.
class PanelsThree : public HudSceneTest {
protected:
    // The base class goes first, so the values written to `record` below stand over its defaults.
    // A test can still change them, as long as it does so before Build().
    void SetUp() override {
        HudSceneTest::SetUp();
        fen::art::RegisterArt();
        fen::content::RegisterPanelTemplates();  // the real fly-in
        fen::content::RegisterPanelsThreeTemplates();
        for (int level = 1; level <= 50; ++level)
            eng::Resources::RegisterTemplate(
                "ComResources/New3DItemCaiZhi2/" + std::to_string(level),
                [](eng::GameObject* p) { return eng::GameObject::Create("Model", p); });
        // With 7 as the highest level, level 8 is the first locked card in the selector, and the
        // buy hint is off unless a test lowers the value.
        record.MaxGunLevel = 7;
        record.SelectGun = 3;
        record.DiamondNum = 100;
        record.CoinsNum = 1e6;
        // Only stored here, not run. It makes the DisplayManager whose CurrentId the selector
        // tests read.
        beforeStart = [](GameManager*) {
            eng::GameObject::Create("Display")->AddComponent<DisplayManager>();
        };
        // The hook is reached through a static accessor and outlives this fixture, while the
        // lambda holds `this`. TearDown() therefore has to clear it.
        ComposeUIManager::BuyProductHook() = [this](const std::string& id) { bought.push_back(id); };
    }
    void TearDown() override {
        // Cleared before the base teardown, so no purchase can reach `bought` through a fixture
        // that is going away.
        ComposeUIManager::BuyProductHook() = nullptr;
        HudSceneTest::TearDown();
    }
    // BuildScene() has to come first, because the hint is attached to objects of the new scene.
    // `hint` is a plain pointer into that scene, so each further Build() fetches it again.
    void Build() {
        BuildScene();
        fen::content::AttachIdleHint(recycle->parent(), bows->gameObject());
        hint = bows->gameObject()->GetComponent<panels::ZhiyinAnim>();
    }
    template <class P>
    P* Panel(ComPanelType type) {
        // The cast gives null both for a panel that does not exist and for one of another type, so
        // callers assert on the result before using it.
        return dynamic_cast<P*>(PanelManager::Instance()->GetUI(type));
    }
    panels::TutorialPanel* Tutorial() { return Panel<panels::TutorialPanel>(ComPanelType::TutorialPanel); }
    // A pointer-down on a fixed panel button.
    void Down(const eng::Handle<eng::GameObject>& button) {
        // A failed ASSERT in a helper leaves only the helper. The calling test runs on, with the
        // press skipped.
        ASSERT_TRUE(button);
        Press(button);
        engine.StepFrames(1);
    }
    // Gives 0 when there is no canvas or the canvas does not override sorting. In the expectations
    // 0 thus means "never lifted", while 1 is a real order set on the canvas.
    static int Order(eng::GameObject* go) {
        auto* c = go->GetComponent<eng::Canvas>();
        return c && c->overrideSorting ? c->sortingOrder : 0;
    }
    // An object without a CanvasGroup counts as touchable, since nothing there blocks the pointer.
    static bool Touches(eng::GameObject* go) {
        auto* g = go->GetComponent<eng::CanvasGroup>();
        return !g || g->blocksRaycasts;
    }
    // True only for the panel on top of the stack; one covered by another reads as not open. The
    // null check on `top` keeps an empty stack and a panel that was never made from comparing
    // equal.
    bool Open(ComPanelType type) {
        PanelBase* top = PanelManager::Instance()->GetPopPeek();
        return top && top == PanelManager::Instance()->GetUI(type);
    }
    std::vector<std::string> bought;
    panels::ZhiyinAnim* hint = nullptr;
};

// ---------------------------------------------------------------- merge tutorial

TEST_F(PanelsThree, TutorialShowsEachStepLiftsItsButtonAndEndsWithTheRecordSaved) {
    // This flag brings the tutorial up. With the fixture's own record no tutorial panel is made,
    // as NoTutorialPanelOnceTheTutorialIsFinished checks.
    record.HaveComputeEnterGame = false;
    Build();
    panels::TutorialPanel* t = Tutorial();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(Open(ComPanelType::TutorialPanel));
    EXPECT_NEAR(t->transform()->localScale().x, 1.0f, 1e-4) << "opened at full size, without the grow";
    eng::GameObject* start = hud->btn_Start.get();
    eng::GameObject* buy = hud->btn_Buy.get();
    // What one step should look like. `shown` and `finger` point at the panel's own handles, so
    // they can be matched by address; null means the step has neither.
    struct Expect {
        int step;
        eng::Handle<eng::GameObject>* shown;
        eng::Handle<eng::GameObject>* finger;
        int startOrder, buyOrder;
        bool startTouch, buyTouch;
    };
    // The button a step wants pressed is lifted and touchable, the other is not. In step 2 buy
    // stands at 4 and start drops to 1, not back to 0, so the canvas override stays once it is
    // set. Steps 3 and 4 leave both buttons at 1 and out of reach.
    const Expect steps[] = {
        {1, &t->Step1Obj, &t->Finger1, 5, 0, true, false},  {2, &t->Step2Obj, &t->Finger2, 1, 4, false, true},
        {3, &t->Step3Obj, &t->Finger3, 1, 1, false, false}, {4, nullptr, nullptr, 1, 1, false, false},
        {5, &t->Step5Obj, &t->Finger5, 1, 4, false, true},
    };
    eng::Handle<eng::GameObject>* all[] = {&t->Step1Obj, &t->Step2Obj, &t->Step3Obj, &t->Step5Obj};
    eng::Handle<eng::GameObject>* fingers[] = {&t->Finger1, &t->Finger2, &t->Finger3, &t->Finger5};
    for (const Expect& e : steps) {
        SCOPED_TRACE("step " + std::to_string(e.step));
        // The step is set directly instead of being played. The panel notices the new number by
        // itself while frames run.
        controller->NowStep = e.step;
        Seconds(0.8);
        EXPECT_EQ(t->shownStep(), e.step);
        // Compares handle addresses. In step 4 `shown` is null and matches none of them, so all
        // four step objects must be off.
        for (auto* obj : all) EXPECT_EQ((*obj)->activeSelf(), obj == e.shown) << (*obj)->name();
        Seconds(1.6);  // a finger that still moves is this step's
        for (auto* f : fingers)
            EXPECT_EQ(eng::tween::IsTweening((*f)->transform()), f == e.finger) << (*f)->name();
        EXPECT_EQ(Order(start), e.startOrder);
        EXPECT_EQ(Order(buy), e.buyOrder);
        EXPECT_EQ(Touches(start), e.startTouch);
        EXPECT_EQ(Touches(buy), e.buyTouch);
        EXPECT_FALSE(Save().HaveComputeEnterGame);
    }
    // Taken before the step changes, so the difference below can only be longer than the lock by
    // the frames in between. The lock is 24 hours, 86400 s, with 1 s of tolerance.
    const eng::DateTime before = eng::WallClock::Now();
    controller->NowStep = 6;
    engine.StepFrames(2);
    EXPECT_EQ(t->shownStep(), 6);
    EXPECT_TRUE(Save().HaveComputeEnterGame);
    const double lock = (Save().EndlessAddTime - before).TotalSeconds();
    EXPECT_NEAR(lock, 86400, 1);
    EXPECT_TRUE(Touches(start));
    EXPECT_EQ(Order(buy), 1);
    EXPECT_FALSE(Open(ComPanelType::TutorialPanel)) << "the panel closed itself";
    // As long as the 0.8 s and 1.6 s given to each step above, so a finger left moving by an
    // earlier step would be caught.
    Seconds(2.4);
    for (auto* f : fingers) EXPECT_FALSE(eng::tween::IsTweening((*f)->transform())) << (*f)->name();
}

TEST_F(PanelsThree, FingerOnePressesAndLiftsOverTheStartButton) {
    record.HaveComputeEnterGame = false;
    Build();
    panels::TutorialPanel* t = Tutorial();
    ASSERT_NE(t, nullptr);
    auto* image = t->Finger1->GetComponent<eng::Image>();
    // A missing sprite fails the comparison instead of dereferencing null.
    auto sprite = [&] { return image->sprite ? image->sprite->name : std::string(); };
    // The samples fall at 0.65, 1.35 and 2.05 s. The even 0.7 s spacing lands them in alternate
    // halves of the motion: lifted, pressed, lifted.
    Seconds(0.65);
    EXPECT_EQ(sprite(), "01") << "lifting";
    EXPECT_NEAR(t->Finger1->transform()->localPosition().x, 326, 12);
    Seconds(0.7);
    EXPECT_EQ(sprite(), "02") << "pressing";
    EXPECT_NEAR(t->Finger1->transform()->localScale().x, 0.3f, 0.05f);
    EXPECT_NEAR(t->Finger1->transform()->localPosition().y, 39, 12);
    Seconds(0.7);
    EXPECT_EQ(sprite(), "01") << "and lifts again";
}

TEST_F(PanelsThree, ReturnFromTheTutorialBattleShowsStepOneThenStepTwo) {
    record.HaveComputeEnterGame = false;
    // With the tutorial unfinished, this value makes the controller start at step 2. The test
    // never sets NowStep itself, so the step below comes from the record alone.
    record.XinShouLevel = 1;
    Build();
    panels::TutorialPanel* t = Tutorial();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(controller->NowStep, 2);
    engine.StepFrames(2);
    EXPECT_EQ(t->shownStep(), 2);
    EXPECT_FALSE(t->Step1Obj->activeSelf());
    EXPECT_TRUE(t->Step2Obj->activeSelf());
}

TEST_F(PanelsThree, NoTutorialPanelOnceTheTutorialIsFinished) {
    Build();
    EXPECT_EQ(Tutorial(), nullptr);
}

// ---------------------------------------------------------------- idle hint

TEST_F(PanelsThree, IdleHintPointsAtTheHighestPairAfterThreeIdleSeconds) {
    // Two pairs compete, and the single 5 is higher than both but has no partner. The objects are
    // named after the list value, so the expected name is "3" although those units are level 4.
    record.SpaceUseList = Spaces({1, 1, 3, 3, 5});  // units 2, 2, 4, 4, 6 by level
    Build();
    ASSERT_NE(hint, nullptr);
    // Hidden at 2.8 s and shown at 3.2 s, which brackets the three-second wait from both sides.
    Seconds(2.8);
    EXPECT_FALSE(hint->shouTr->gameObject()->activeSelf());
    Seconds(0.4);
    ASSERT_TRUE(hint->shouTr->gameObject()->activeSelf());
    ASSERT_NE(hint->from(), nullptr);
    EXPECT_EQ(hint->from()->name(), "3");
    EXPECT_EQ(hint->to()->name(), "3");
    // Both ends carry the same name, so only the pointers show that the hand goes between two
    // different units.
    EXPECT_NE(hint->from(), hint->to());
    Seconds(1.4);
    const eng::Vec3 hand = hint->shouTr->position();
    EXPECT_LT(glm::distance(hand, hint->to()->transform()->position()), 30.0f)
        << "it sweeps to the other one";
    // A press hides it at once, and the count starts again.
    eng::Input::FingerDown(0, {5, 1270});
    engine.StepFrames(1);
    eng::Input::FingerUp(0, {5, 1270});
    engine.StepFrames(1);
    EXPECT_FALSE(hint->shouTr->gameObject()->activeSelf());
    // 2.5 s after the release the hand is still hidden, and at 3.1 s it is back. A count that had
    // gone on from before the press would have shown it sooner.
    Seconds(2.5);
    EXPECT_FALSE(hint->shouTr->gameObject()->activeSelf());
    Seconds(0.6);
    EXPECT_TRUE(hint->shouTr->gameObject()->activeSelf());
}

TEST_F(PanelsThree, IdleHintTriesOncePerPressAndStandsStillAtTimeScaleZero) {
    // No two values match, so the hand has no pair, and level 7 rules out the buy hint. The try
    // therefore has to be read from isZhiYin, as nothing appears.
    record.SpaceUseList = Spaces({0, 1, 2});
    record.MaxGunLevel = 7;
    Build();
    // Frames still run during these five seconds, but the idle count must not grow. The scale is
    // set back to 1 before the real wait starts.
    eng::Time::set_timeScale(0);
    Seconds(5);
    EXPECT_EQ(hint->time, 0.0f) << "no idle time while the game stands still";
    eng::Time::set_timeScale(1);
    Seconds(3.2);
    EXPECT_TRUE(hint->isZhiYin) << "a hint was tried";
    EXPECT_FALSE(hint->shouTr->gameObject()->activeSelf());
    EXPECT_FALSE(hint->zhiyinBuy->activeSelf()) << "level 7: no buy hint";
    // Longer than a whole idle wait. The count stays at 0 because isZhiYin remains set until a
    // press.
    Seconds(5);
    EXPECT_EQ(hint->time, 0.0f) << "no second try before a press";
}

TEST_F(PanelsThree, BuyHintShowsOnlyBelowLevelSevenWithASpaceAndTheCoins) {
    struct Case {
        int maxGunLevel;
        double coins;
        bool shown;
    };
    // The second and third cases each change one condition of the first: the level reaches 7, or
    // the coins run out. Either one alone is enough to keep the hint off.
    for (const Case& c : {Case{6, 1e6, true}, Case{7, 1e6, false}, Case{6, 0, false}}) {
        SCOPED_TRACE(c.maxGunLevel);
        record.SpaceUseList = Spaces({0, 1, 2});
        record.MaxGunLevel = c.maxGunLevel;
        record.CoinsNum = c.coins;
        Build();
        Seconds(3.2);
        EXPECT_EQ(hint->zhiyinBuy->activeSelf(), c.shown);
        // Each case needs a scene built from its own record. SetUp() comes last so that the next
        // case, or the framework's own TearDown() after the final one, finds a live fixture.
        TearDown();
        SetUp();
    }
}

TEST_F(PanelsThree, IdleHintWaitsForTheTutorial) {
    record.HaveComputeEnterGame = false;
    // A pair is on the board and four seconds exceed the wait, so the unfinished tutorial is all
    // that holds the hint back.
    record.SpaceUseList = Spaces({0, 0});
    Build();
    Seconds(4);
    EXPECT_FALSE(hint->shouTr->gameObject()->activeSelf());
    EXPECT_EQ(hint->time, 0.0f);
}

// ---------------------------------------------------------------- gun selector

TEST_F(PanelsThree, SelectorStepsWrapsShowsLocksAndEquips) {
    Build();
    Press(hud->btn_Change);
    Seconds(0.3);
    auto* p = Panel<panels::New3DSelectPanel>(ComPanelType::New3DSelectPanel);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Open(ComPanelType::New3DSelectPanel));
    EXPECT_EQ(p->num_Select, 3);
    EXPECT_TRUE(p->choose->activeSelf());
    EXPECT_TRUE(p->HaveSelectTips->gameObject()->activeSelf());
    EXPECT_FALSE(p->btn_Select->activeSelf()) << "the equipped level has no select button";
    // Locked level 8.
    for (int i = 0; i < 5; ++i) Down(p->btn_Right);
    // Five steps from the equipped level 3 reach 8, one above MaxGunLevel.
    EXPECT_EQ(p->num_Select, 8);
    EXPECT_EQ(p->Item->name(), "8");
    EXPECT_TRUE(p->Item->Find("Lock")->activeSelf());
    EXPECT_EQ(p->Item->Find("m_Icon")->GetComponent<eng::Graphic>()->color(), eng::Color::Black());
    EXPECT_TRUE(p->LockedTips->gameObject()->activeSelf());
    EXPECT_EQ(p->btn_Select->GetComponent<eng::Image>()->color(), p->color_Grey);
    Down(p->btn_Select);
    EXPECT_EQ(Save().SelectGun, 3) << "a locked level is not taken";
    EXPECT_EQ(DisplayManager::Instance()->CurrentId, 8) << "the showcase shows what is browsed";
    // Wrap both ways.
    p->num_Select = 50;
    Down(p->btn_Right);
    EXPECT_EQ(p->num_Select, 1);
    Down(p->btn_Left);
    EXPECT_EQ(p->num_Select, 50);
    // The card sits among the content's children, never at a negative place.
    EXPECT_EQ(p->Item->parent(), p->Content.get());
    EXPECT_GE(p->Item->siblingIndex(), 0);
    // Level 5 equipped: the event, the close, then the showcase 0.1 s later.
    p->num_Select = 4;
    Down(p->btn_Right);
    EXPECT_EQ(p->btn_Select->GetComponent<eng::Image>()->color(), p->color_Green);
    // Drops what the browsing sent, so the list below must hold exactly one event, the 5 from
    // equipping.
    heard.Clear();
    Down(p->btn_Select);
    EXPECT_EQ(Save().SelectGun, 5);
    EXPECT_EQ(heard.shown3D, std::vector<int>{5});
    EXPECT_FALSE(Open(ComPanelType::New3DSelectPanel));
    Seconds(0.3);
    EXPECT_EQ(DisplayManager::Instance()->CurrentId, 5);
}

TEST_F(PanelsThree, SelectorClosedAfterBrowsingBringsTheEquippedGunBack) {
    Build();
    Press(hud->btn_Change);
    Seconds(0.3);
    auto* p = Panel<panels::New3DSelectPanel>(ComPanelType::New3DSelectPanel);
    ASSERT_NE(p, nullptr);
    // 3 + 6 = 9, a locked level, so the showcase stands on something that could not be equipped
    // when the panel closes.
    for (int i = 0; i < 6; ++i) Down(p->btn_Right);
    EXPECT_EQ(DisplayManager::Instance()->CurrentId, 9);
    Down(p->btn_Close);
    // With the frame inside Down(), three frames have run since the press.
    engine.StepFrames(2);
    EXPECT_EQ(DisplayManager::Instance()->CurrentId, 9) << "not before the 0.1 s";
    Seconds(0.2);
    EXPECT_EQ(DisplayManager::Instance()->CurrentId, 3);
    EXPECT_EQ(Save().SelectGun, 3);
}

// ---------------------------------------------------------------- super reward

TEST_F(PanelsThree, SuperRewardPaysUnitsCoinsAtOnceAndDiamondsAfterTheStackEmpties) {
    // A factor other than 1 for each of the 50 levels, so leaving it out of the coin sum would
    // show.
    record.BeiList = std::vector<double>(50, 1.5);
    Build();
    PanelManager::Instance()->PushPanel(ComPanelType::SuperRewardPanel);
    Seconds(0.3);
    auto* p = Panel<panels::SuperRewardPanel>(ComPanelType::SuperRewardPanel);
    ASSERT_NE(p, nullptr);
    // The table starts at 0, so MaxGunLevel 7 reads row 6. Gun is stored the same way, as a level
    // minus 1, and can index allBows directly.
    const auto& row = controller->AirDropPool->airDropDatas[static_cast<size_t>(record.MaxGunLevel - 1)];
    EXPECT_TRUE(p->Gun == row.randomLevel1 - 1 || p->Gun == row.randomLevel2 - 1);
    EXPECT_EQ(Save().SuperRewardGunLevel, p->Gun);
    const auto& bow = controller->bowsPool->allBows[static_cast<size_t>(p->Gun)];
    EXPECT_DOUBLE_EQ(p->Coins, ComposeGameController::GetDouble(bow.planePrice) * 1.5 * controller->Discount);
    EXPECT_EQ(p->Diamonds, bow.diamondPrice);
    EXPECT_EQ(p->DiamondNum->text(), std::to_string(bow.diamondPrice));
    // The get button asks the second network's super video under placement 1.
    Down(p->btn_Get2->activeSelf() ? p->btn_Get2 : p->btn_Get);
    EXPECT_EQ(gm->WhitchAd, 1);
    const double coins = Save().CoinsNum;
    const int diamonds = Save().DiamondNum;
    gm->SuperReward = true;
    // Income and speed are zeroed so that the exact coin comparison below sees the reward and
    // nothing earned in the meantime.
    controller->TotalMoney = 0;
    Save().speed = 0;
    ComEventCenter::Broadcast(ComEventTypeEnum::SuperRewardCallBack);
    EXPECT_FALSE(gm->SuperReward);
    engine.StepFrames(2);
    EXPECT_DOUBLE_EQ(Save().CoinsNum, coins + p->Coins) << "coins when the panel closes";
    EXPECT_EQ(Save().DiamondNum, diamonds);
    EXPECT_TRUE(p->diamondsOwed());
    // The coin fly-in is on the stack; the diamonds wait for it to go, then 0.5 s.
    for (int i = 0; i < 600 && PanelManager::Instance()->GetPopPeek(); ++i) engine.StepFrames(1);
    ASSERT_EQ(PanelManager::Instance()->GetPopPeek(), nullptr) << TopPanel();
    Seconds(0.4);
    EXPECT_TRUE(p->diamondsOwed());
    Seconds(4);
    EXPECT_FALSE(p->diamondsOwed());
    EXPECT_EQ(Save().DiamondNum, diamonds + p->Diamonds);
    // Units still waiting in the record and boxes already on the board are added, so the check
    // does not depend on how many have dropped by now.
    EXPECT_EQ(Save().NeedSendGoldenGunNum + static_cast<int>(Boxes().size()), 4) << "four golden units";
}

TEST_F(PanelsThree, SuperRewardDiamondsOwedWhenTheSceneEndsAreCredited) {
    Build();
    PanelManager::Instance()->PushPanel(ComPanelType::SuperRewardPanel);
    Seconds(0.3);
    auto* p = Panel<panels::SuperRewardPanel>(ComPanelType::SuperRewardPanel);
    ASSERT_NE(p, nullptr);
    // Copied now, because `p` belongs to the scene that is about to be replaced and must not be
    // read after the load.
    const int owed = p->Diamonds;
    ASSERT_GT(owed, 0);
    const int diamonds = Save().DiamondNum;
    ComEventCenter::Broadcast(ComEventTypeEnum::SuperRewardCallBack);
    engine.StepFrames(2);
    eng::SceneManager::Register("elsewhere", [] { eng::GameObject::Create("Nothing"); });
    eng::SceneManager::LoadScene("elsewhere");
    // The empty scene has no panel left to finish the wait, so the diamonds have to be credited as
    // the old scene goes.
    engine.StepFrames(3);
    EXPECT_EQ(Save().DiamondNum, diamonds + owed);
}

TEST_F(PanelsThree, SuperRewardDeclinedStartsTheWaitAndKeepsTheOfferForTheScene) {
    Build();
    PanelManager::Instance()->PushPanel(ComPanelType::SuperRewardPanel);
    Seconds(0.3);
    auto* p = Panel<panels::SuperRewardPanel>(ComPanelType::SuperRewardPanel);
    ASSERT_NE(p, nullptr);
    // Copies of the first offer. The same panel object is opened again below, so without them the
    // check would compare the fields with themselves.
    const int gun = p->Gun;
    const double coins = p->Coins;
    gm->SuperReward = true;
    Down(p->btn_Close);
    EXPECT_FALSE(gm->SuperReward);
    EXPECT_FALSE(Open(ComPanelType::SuperRewardPanel));
    PanelManager::Instance()->PushPanel(ComPanelType::SuperRewardPanel);
    Seconds(0.3);
    EXPECT_EQ(p->Gun, gun);
    EXPECT_EQ(p->Coins, coins);
}

// ---------------------------------------------------------------- pet panels

TEST_F(PanelsThree, PetSignInCountsConsecutiveDaysAndStartsOverAfterAMiss) {
    struct Case {
        const char* name;
        int before;
        eng::DateTime last;
        int after;
    };
    // The names hold only while the fixture's clock stands on the day after the "yesterday" dates.
    // Both times of day used for yesterday carry the count on, and a gap of two days sets it to 1,
    // not 0, because today's visit counts.
    const Case cases[] = {
        {"first ever", 0, eng::DateTime(2019, 1, 1), 1},
        {"yesterday", 1, eng::DateTime(2024, 5, 5, 20, 0, 0), 2},
        {"two days ago", 2, eng::DateTime(2024, 5, 4, 20, 0, 0), 1},
        {"third day", 2, eng::DateTime(2024, 5, 5, 8, 0, 0), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record.NowLevel = 2;
        record.SignPetWolfDay = c.before;
        record.LastSignWolfDay = c.last;
        Build();
        auto* p = Panel<panels::PetRewardPanel>(ComPanelType::PetRewardPanel);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(Open(ComPanelType::PetRewardPanel));
        EXPECT_EQ(Save().SignPetWolfDay, c.after);
        EXPECT_TRUE(panels::SameDate(Save().LastSignWolfDay, eng::WallClock::Now()));
        eng::GameObject* days[] = {p->Group_Day_1.get(), p->Group_Day_2.get(), p->Group_Day_3.get()};
        // Days are marked up to the new count: at 2, the first two carry the mark and the third
        // does not.
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(days[k - 1]->Find("Signed")->activeSelf(), c.after >= k) << k;
        EXPECT_EQ(p->Txt_GetHint->gameObject()->activeSelf(), c.after >= 3);
        EXPECT_EQ(p->Txt_SignedHint->gameObject()->activeSelf(), c.after < 3);
        EXPECT_EQ(eng::IsRunning(p->moveImm), c.after >= 3) << "the wolf show";
        Down(p->btn_Ok);
        EXPECT_FALSE(Open(ComPanelType::PetRewardPanel));
        TearDown();
        SetUp();
    }
}

TEST_F(PanelsThree, PetShowSparklesAndWolfFollowTheirTimes) {
    record.NowLevel = 2;
    record.SignPetWolfDay = 2;
    // A count of 2 last signed yesterday becomes 3 on opening, which is what starts the wolf show
    // timed below.
    record.LastSignWolfDay = eng::DateTime(2024, 5, 5, 8, 0, 0);
    Build();
    auto* p = Panel<panels::PetRewardPanel>(ComPanelType::PetRewardPanel);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->PlayerLevelUpParticle1->activeSelf());
    EXPECT_FALSE(p->PlayerLevelUpParticle2->activeSelf());
    Seconds(0.6);
    EXPECT_TRUE(p->PlayerLevelUpParticle2->activeSelf());
    EXPECT_FALSE(p->PlayerLevelUpParticle3->activeSelf());
    Seconds(0.5);
    EXPECT_TRUE(p->PlayerLevelUpParticle3->activeSelf());
    eng::Transform* wolf = p->Anim_Pet_Wolf->transform();
    // Taken about 1.1 s into the show. The wolf has not moved at 3.5 s and is on its way by 4.5 s.
    const eng::Vec3 start = wolf->localPosition();
    Seconds(2.4);
    EXPECT_EQ(wolf->localPosition(), start) << "still playing Get";
    Seconds(1.0);
    EXPECT_LT(wolf->localPosition().z, start.z) << "walking to its place";
    // Closing mid-walk stops it where it stands and puts the sparkles out.
    Down(p->btn_Close);
    const eng::Vec3 stopped = wolf->localPosition();
    Seconds(1.0);
    EXPECT_EQ(wolf->localPosition(), stopped);
    EXPECT_FALSE(eng::IsRunning(p->moveImm));
    EXPECT_FALSE(p->PlayerLevelUpParticle1->activeSelf());
    EXPECT_FALSE(p->PlayerLevelUpParticle3->activeSelf());
}

TEST_F(PanelsThree, SpecialPetBoughtWhileOpenTurnsToTheOwnedView) {
    Build();
    Press(hud->btn_SpPet, true);
    Seconds(0.3);
    auto* p = Panel<panels::PetBuyRewardPanel>(ComPanelType::PetBuyRewardPanel);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Group_Buy->activeSelf());
    EXPECT_FALSE(p->Group_Get->activeSelf());
    // Two taps before any answer ask the store twice. They must still lead to a single refresh
    // when the grant comes.
    Down(p->btn_Buy);
    Down(p->btn_Buy);
    EXPECT_EQ(bought, (std::vector<std::string>{"lava_hound_package", "lava_hound_package"}));
    // The purchase grant, as the store's handler gives it.
    Save().SpPetLavaNound = 1;
    // The purchase hook only notes the id, so the test writes the record itself, before the event
    // that makes the panel show the owned view.
    Save().SpPetUseState = 1;
    ComEventCenter::Broadcast(ComEventTypeEnum::IAP_Reward_Lava_Hound);
    EXPECT_TRUE(p->Group_Get->activeSelf());
    EXPECT_FALSE(p->Group_Buy->activeSelf());
    EXPECT_TRUE(eng::IsRunning(p->moveImm));
    // One refresh for the two taps: the handler went with the grant.
    p->Group_Get->SetActive(false);
    ComEventCenter::Broadcast(ComEventTypeEnum::IAP_Reward_Lava_Hound);
    EXPECT_FALSE(p->Group_Get->activeSelf());
    Down(p->btn_Ok);
    EXPECT_FALSE(Open(ComPanelType::PetBuyRewardPanel));
}

TEST_F(PanelsThree, SpecialPetAlreadyOwnedOpensOnTheOwnedView) {
    // Owned before the scene exists, so no purchase event is involved and the view is chosen from
    // the record on opening.
    record.SpPetLavaNound = 1;
    Build();
    PanelManager::Instance()->PushPanel(ComPanelType::PetBuyRewardPanel);
    Seconds(0.3);
    auto* p = Panel<panels::PetBuyRewardPanel>(ComPanelType::PetBuyRewardPanel);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Group_Get->activeSelf());
    EXPECT_TRUE(eng::IsRunning(p->moveImm));
}

}  // namespace
