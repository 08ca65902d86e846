// The player-level, new-level and free level-up pop-ups on a merge scene with the real
// panel classes: what each pays, shows and places, and the offer that is never lost.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "foundation/ComEventCenter.h"
#include "merge/BowsManager.h"
#include "merge/ComposeLinks.h"
#include "panels/LevelUpPanel.h"
#include "panels/PlayerLevelPanel.h"
#include "panels/UnlockPanel.h"
#include "tests/merge/MergeFixture.h"

namespace {

using namespace merge_test;

// Runs the real pop-up panels on a merge scene, with templates that rebuild their child objects in
// code. A test fills the save and the controller, opens a panel with Open or Offer, answers it by
// calling a panel method or by broadcasting the reward event, and then compares balances, board
// and top panel. The scene must be built before a panel is opened, and what the panel reads must
// be set before it is pushed. Child makes the named objects from which the templates are put
// together.
eng::GameObject* Child(const std::string& name, eng::GameObject* parent, bool withText = false) {
    auto* go = eng::ui::CreateUIObject(name, parent);
    if (withText) go->AddComponent<eng::Text>();
    return go;
}

class LevelPanelsTest : public MergeSceneTest {
protected:
    void SetUp() override {
        MergeSceneTest::SetUp();
        eng::Resources::RegisterTemplate("Panels/PlayerLevelPanel", [](eng::GameObject* parent) {
            auto* go = eng::ui::CreateUIObject("PlayerLevelPanel", parent);
            auto* p = go->AddComponent<panels::PlayerLevelPanel>();
            // Fields are wired here by hand, so a panel field that the tests or the panel read
            // needs its object in this template.
            p->btn_Get = Child("btn_Get", go);
            p->btn_Ad = Child("btn_Ad", go);
            p->spaceAward = Child("spaceAward", go);
            Child("SpaceText", p->spaceAward.get(), true);
            p->coinsAward = Child("coinsAward", go);
            Child("CoinsText", p->coinsAward.get(), true);
            p->diamondAward = Child("diamondAward", go);
            Child("DiamondText", p->diamondAward.get(), true);
            return go;
        });
        eng::Resources::RegisterTemplate("Panels/UnlockPanel", [](eng::GameObject* parent) {
            auto* go = eng::ui::CreateUIObject("UnlockPanel", parent);
            auto* p = go->AddComponent<panels::UnlockPanel>();
            p->btn_Get = Child("btn_Get", go);
            p->btn_Ad = Child("btn_Ad", go);
            p->text_Diamond = Child("text_Diamond", Child("Reward", go), true)->GetComponent<eng::Text>();
            return go;
        });
        eng::Resources::RegisterTemplate("Panels/LevelUpPanel", [](eng::GameObject* parent) {
            // This panel gets no children: the tests work it through its methods and the reward
            // event alone.
            auto* go = eng::ui::CreateUIObject("LevelUpPanel", parent);
            go->AddComponent<panels::LevelUpPanel>();
            return go;
        });
    }
    // Extends the panel list after Build. The path added must equal the name the template was
    // registered under, such as "Panels/UnlockPanel".
    void BuildWith(std::initializer_list<ComPanelType> extra) {
        Build();
        for (ComPanelType t : extra) controller->PanelList.push_back(std::string("Panels/") + ToString(t));
    }
    template <class P>
    P* Open(ComPanelType type) {
        // The frame after the push lets the new panel start before its fields are read. The cast
        // gives null for a missing panel or one of another class, which is why the callers assert
        // on the result.
        PanelManager::Instance()->PushPanel(type);
        engine.StepFrames(1);
        return dynamic_cast<P*>(PanelManager::Instance()->GetUI(type));
    }
    // Compares the beginning of the name, so a suffix on the top panel's name does not matter.
    bool TopIs(const std::string& name) { return TopPanel().rfind(name, 0) == 0; }
};

// Below level 10 the panel gives a space and no coins, even though the row of level 5 names 1K;
// from 10 on it pays the coins and gives no space. A video doubles what is paid, so 4 diamonds
// become 8 and 2K becomes 4000, but the space stays single.
TEST_F(LevelPanelsTest, PlayerLevelPanelPaysTheLevelsRowAndGrowsTheBoardBelowLevelTen) {
    struct Case {
        int level, rowDiamonds;
        const char* rowCoins;
        bool viaVideo;
        int diamondsPaid;
        double coinsPaid;
        int spaces;
        bool diamondRow, coinRow, spaceRow, adButton;
        float spaceX;
    } cases[] = {
        {5, 4, "1K", false, 4, 0, 1, true, false, true, true, -139},
        {5, 4, "1K", true, 8, 0, 1, true, false, true, true, -139},
        {9, 0, "", false, 0, 0, 1, false, false, true, false, 0},  // the last space, centred alone
        {10, 6, "2K", false, 6, 2000, 0, true, true, false, true, 0},
        {12, 6, "2K", true, 12, 4000, 0, true, true, false, true, 0},  // the video doubles both
        {33, 0, "", false, 0, 0, 0, true, true, false, true, 0},       // a level with no row
    };
    BuildWith({ComPanelType::PlayerLevelPanel});
    auto table = std::make_shared<CompoundInterface::PlayerLevelData>();
    // Level 33 is left out of the table, so its case finds no row: the panel must still open, show
    // its diamond and coin rows and pay nothing.
    for (const Case& c : cases)
        if (c.level != 33) table->playerLevelDatas.push_back({c.level, 100, 12, c.rowCoins, c.rowDiamonds});
    controller->PlayerLevelData = table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Save().PlayerLevel = c.level;
        Save().CoinsNum = 100;
        // The scene is shared by the cases, so whatever the last one paid or announced is cleared
        // first.
        controller->DiamondRealCount = 0;
        heard.Clear();
        auto* p = Open<panels::PlayerLevelPanel>(ComPanelType::PlayerLevelPanel);
        ASSERT_NE(p, nullptr);
        // Read before the panel is answered: the space is granted on opening, unlike the coins and
        // diamonds, which are checked after the answer.
        EXPECT_EQ(heard.addSpace, c.spaces);
        EXPECT_EQ(p->diamondAward->activeSelf(), c.diamondRow);
        EXPECT_EQ(p->coinsAward->activeSelf(), c.coinRow);
        EXPECT_EQ(p->spaceAward->activeSelf(), c.spaceRow);
        EXPECT_EQ(p->btn_Ad->activeSelf(), c.adButton);
        // The position counts only while the row is shown: -139 beside the diamond row, 0 when it
        // stands alone. In the other cases the 0 is a filler.
        if (c.spaceRow) {
            EXPECT_FLOAT_EQ(p->spaceAward->transform()->localPosition().x, c.spaceX);
        }
        // The reward event stands in for a watched video; no advert is played.
        if (c.viaVideo)
            ComEventCenter::Broadcast(ComEventTypeEnum::PlayerLevelUpAdDouble);
        else
            p->ClickGet();
        engine.StepFrames(1);
        EXPECT_FALSE(TopIs("PlayerLevelPanel"));
        // Diamonds are read from the controller's count, while the coins are already in the save.
        EXPECT_EQ(controller->DiamondRealCount, c.diamondsPaid) << "the diamonds handed to the fly-in";
        EXPECT_DOUBLE_EQ(Save().CoinsNum, 100 + c.coinsPaid);
    }
}

TEST_F(LevelPanelsTest, UnlockPanelEquipsTheLevelAndOpensWhatItsLevelCalls) {
    // The rating is asked for at 9, 18 and 36 but not at their neighbours 8 and 37, and level 9
    // shows that leaving by video does not skip it.
    struct Case {
        int level;
        bool tutorialDone, viaVideo;
        bool rating;
        int stepAdded;
    } cases[] = {
        {3, false, false, false, 1},  // the tutorial's take button, the step advanced
        {8, true, false, false, 0},  {9, true, true, true, 0},   {18, true, false, true, 0},
        {36, true, false, true, 0},  {37, true, true, false, 0},
    };
    BuildWith({ComPanelType::UnlockPanel});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Save().MaxGunLevel = c.level;
        Save().SelectGun = 1;
        Save().HaveComputeEnterGame = c.tutorialDone;
        controller->DiamondRealCount = 0;
        // The step and the list of panels asked for run on across cases, so their values before
        // opening are kept and only the difference is judged.
        const int step = controller->NowStep;
        const size_t asked = PanelManager::Asked().size();
        auto* p = Open<panels::UnlockPanel>(ComPanelType::UnlockPanel);
        ASSERT_NE(p, nullptr);
        // One button shows at a time: take during the tutorial, video after it. ClickGet is called
        // directly, so the later cases can use it although its button is hidden.
        EXPECT_EQ(p->btn_Ad->activeSelf(), c.tutorialDone);
        EXPECT_EQ(p->btn_Get->activeSelf(), !c.tutorialDone);
        // Levels count from 1 and the pool from 0, so level 3 reads entry 2.
        const int reward = controller->bowsPool->allBows[static_cast<size_t>(c.level - 1)].diamondReward;
        EXPECT_EQ(p->diamondNum, reward);
        if (c.viaVideo)
            ComEventCenter::Broadcast(ComEventTypeEnum::UnlockPanelAdCallBack);
        else
            p->ClickGet();
        engine.StepFrames(1);
        EXPECT_EQ(Save().SelectGun, c.level) << "every new level is equipped";
        // Taking the panel without the video hands over no diamonds.
        EXPECT_EQ(controller->DiamondRealCount, c.viaVideo ? reward : 0);
        EXPECT_EQ(controller->NowStep, step + c.stepAdded);
        bool rating = false;
        // Starts at the old size, so a rating asked for by an earlier case is not counted again.
        for (size_t i = asked; i < PanelManager::Asked().size(); ++i)
            rating |= PanelManager::Asked()[i] == ComPanelType::RatePanel;
        EXPECT_EQ(rating, c.rating);
    }
}

// Adds a half-finished purchase to the panel scene. Offer prepares it, and each test ends it in
// its own way: diamonds, video, declining or leaving the game. The rule they share is that the
// purchase ends in one unit placed or boxed, or else the offer stays open.
class LevelUpOfferTest : public LevelPanelsTest {
protected:
    // The offer as the merge game leaves it: unit 2 bought, unit 4 offered, space 3 reserved.
    panels::LevelUpPanel* Offer(int diamonds, bool storeBuy) {
        // Written to the record before the build; once the scene stands, the tests read Save()
        // instead.
        record.SpaceUseList = Spaces({0});
        record.DiamondNum = diamonds;
        BuildWith({ComPanelType::LevelUpPanel});
        controller->LeftId = 2;
        controller->RightId = 4;
        controller->occuedSpace = SpaceAt(3);
        controller->isStoreBuy = storeBuy;
        // The space is marked taken although no unit stands there yet: Board()[3] still reads -1
        // while the offer is open.
        compose::SetOccupied(SpaceAt(3), true);
        return Open<panels::LevelUpPanel>(ComPanelType::LevelUpPanel);
    }
    struct Boxes {
        int dropped = 0;
        // Takes the arguments of AddItemWithBox but ignores them; the number of calls is the
        // result.
        void On(int, eng::GameObject*, int) { ++dropped; }
    } boxes;
};

TEST_F(LevelUpOfferTest, ThreeDiamondsBuyTheHigherUnitAndTwoDoNothing) {
    auto* p = Offer(3, false);
    ASSERT_NE(p, nullptr);
    p->ClickGet();
    Wait(0.5f);
    EXPECT_EQ(Save().DiamondNum, 0);
    EXPECT_EQ(Board()[3], 4);
    EXPECT_FALSE(TopIs("LevelUpPanel"));
}

TEST_F(LevelUpOfferTest, TooFewDiamondsLeaveTheOfferOpen) {
    auto* p = Offer(2, false);
    ASSERT_NE(p, nullptr);
    p->ClickGet();
    Wait(0.5f);
    EXPECT_EQ(Save().DiamondNum, 2);
    // The refused offer changes nothing: the diamonds stay, the reserved space stays empty and the
    // panel stays on top for another answer.
    EXPECT_EQ(Board()[3], -1);
    EXPECT_TRUE(TopIs("LevelUpPanel"));
    EXPECT_TRUE(heard.tips.empty()) << "the refusal is silent";
}

TEST_F(LevelUpOfferTest, TheVideoPlacesTheHigherUnitOnceAndALateSecondRewardNothing) {
    auto* p = Offer(0, false);
    ASSERT_NE(p, nullptr);
    ComEventCenter::Broadcast(ComEventTypeEnum::BuyFreeLevelUpAdCallBack);
    Wait(0.5f);
    EXPECT_EQ(Board()[3], 4);
    EXPECT_FALSE(TopIs("LevelUpPanel"));
    // By now the offer is closed, so this reward has nothing left to place.
    ComEventCenter::Broadcast(ComEventTypeEnum::BuyFreeLevelUpAdCallBack);
    Wait(0.5f);
    // One unit from the starting board plus the one placed; a second placing would make three.
    EXPECT_EQ(Units(), 2u);
}

TEST_F(LevelUpOfferTest, DecliningAQuickBuyOfferPlacesTheBoughtUnitAtOnce) {
    auto* p = Offer(0, false);
    ASSERT_NE(p, nullptr);
    // Declining gives unit 2, the one bought, and not the offered 4. One frame is enough here,
    // where the accepted offers are given half a second.
    p->Close();
    engine.StepFrames(1);
    EXPECT_FALSE(TopIs("LevelUpPanel"));
    EXPECT_EQ(Board()[3], 2);
}

TEST_F(LevelUpOfferTest, DecliningAStoreOfferDropsTheBoughtUnitInABox) {
    auto* p = Offer(0, true);
    ASSERT_NE(p, nullptr);
    // The event center keeps a pointer to boxes, so the listener is removed again before the
    // fixture is destroyed.
    ComEventCenter::AddListener(ComEventTypeEnum::AddItemWithBox, &boxes, &Boxes::On);
    p->Close();
    engine.StepFrames(1);
    ComEventCenter::RemoveListener(ComEventTypeEnum::AddItemWithBox, &boxes, &Boxes::On);
    EXPECT_FALSE(TopIs("LevelUpPanel"));
    EXPECT_EQ(boxes.dropped, 1);
}

TEST_F(LevelUpOfferTest, AFocusLossOrQuitWithTheOfferOpenPlacesTheBoughtUnitBeforeTheSave) {
    auto* p = Offer(0, false);
    ASSERT_NE(p, nullptr);
    // False means the focus is lost. The player may not come back, so the open offer is settled as
    // a decline: unit 2 goes to the reserved space.
    p->OnApplicationFocus(false);
    engine.StepFrames(1);
    EXPECT_EQ(Board()[3], 2) << "the record the save writes holds the paid unit";
    EXPECT_FALSE(TopIs("LevelUpPanel"));
    // The quit reaches the same panel after its offer was settled; if it were settled again, a
    // third unit would appear.
    p->OnApplicationQuit();
    engine.StepFrames(1);
    EXPECT_EQ(Units(), 2u) << "resolved once";
}

}  // namespace
