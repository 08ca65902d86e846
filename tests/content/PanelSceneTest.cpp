// The panels in a merge scene like the game's, with their real templates: the fly-in's
// stepwise and cut-short credit and two fly-ins at once, the store's purchases, the
// wheel's spins, the sign-in across days and the daily gifts' rows, and the toast.
#include <gtest/gtest.h>

#include "content/templates/Templates.h"
#include "engine/core/App.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "foundation/ComEventCenter.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeUIManager.h"
#include "panels/DailyPanels.h"
#include "panels/Effects.h"
#include "panels/PanelKit.h"
#include "panels/PanelRules.h"
#include "panels/RewardPanel.h"
#include "panels/RotateWheelPanel.h"
#include "panels/SmallPanels.h"
#include "panels/StorePanel.h"
#include "tests/merge/ComposeHudFixture.h"

namespace {

using merge_test::HudSceneTest;

// Fixture for the panel tests. Values the scene must find when it starts go into `record` before
// Build(); once it is built, tests read and write them through Save(). Tests that loop over whole
// scenes call TearDown() and SetUp() themselves between rounds.
class PanelScene : public HudSceneTest {
protected:
    // The base set-up runs first, so these values lie on top of whatever it puts in the record.
    // Level 8 is the one the store tests index their tables with, and the balances are enough for
    // the purchases that are meant to succeed.
    void SetUp() override {
        HudSceneTest::SetUp();
        fen::content::RegisterPanelTemplates();
        record.MaxGunLevel = 8;
        record.DiamondNum = 100;
        record.CoinsNum = 1e6;
        // Units given out arrive as events with an id and a box, which OnAddItem gathers in
        // `added` for the tests to check.
        ComEventCenter::AddListener(ComEventTypeEnum::AddItem, this, &PanelScene::OnAddItem);
    }
    // The target is made after BuildScene() because it needs `recycle` and `controller`, which the
    // built scene provides.
    void Build() {
        BuildScene();
        // The counters the icons fly to.
        auto* target = eng::ui::CreateUIObject("DiamondTarget", recycle->parent());
        // Both counters share one target, since the tests check what the landing icons do and not
        // where they land.
        controller->diamondImage = target->transform();
        controller->coinsImage = target->transform();
    }
    void OnAddItem(int id, int box) { added.emplace_back(id, box); }
    // A finger down and up at the middle of `go`; the path of the object that took the
    // press ("" when none did).
    std::string Tap(eng::GameObject* go) {
        // The point is taken from the laid-out rectangle, so a panel that is still moving or
        // growing has to settle before it is tapped.
        const eng::Vec2 p = eng::ui::RectOf(go)->ScreenCenter();
        eng::Input::FingerDown(0, p);
        engine.StepFrames(1);
        // Asked while the finger is still down, after one frame in which the event system could
        // handle the press. The second frame, after the release, lets the click itself run.
        auto got = eng::EventSystem::current().ReceiverOf(0, true);
        eng::Input::FingerUp(0, p);
        engine.StepFrames(1);
        return got.value_or("");
    }
    // The panel a HUD button opens, `frames` frames after the press.
    template <class P>
    P* OpenBy(const eng::Handle<eng::GameObject>& button, ComPanelType type, int frames) {
        // The frame count matters to the caller: a few frames are enough to read a panel's state,
        // while a tap on it needs its opening to be over.
        Press(button);
        engine.StepFrames(frames);
        return Panel<P>(type);
    }
    // The store opened by the HUD's button, once its pages are shown.
    panels::StorePanel* OpenStore() {
        Press(hud->btn_Shop);
        Seconds(0.5);
        return Panel<panels::StorePanel>(ComPanelType::StorePanel);
    }
    template <class P>
    P* Panel(ComPanelType type) {
        // The cast gives null for a null panel and also for one of another type, so callers assert
        // on the result before they use it.
        return dynamic_cast<P*>(PanelManager::Instance()->GetUI(type));
    }
    // Runs frames until the fly-ins are over (at most `seconds`).
    void FlyOut(double seconds = 4) {
        // Each round runs a frame before it looks, so a fly-in started just before gets at least
        // one. The default of 4 seconds is 240 frames at 60 a second. Reaching the limit is not
        // reported here; the caller's own checks have to notice it.
        for (int i = 0; i < seconds * 60; ++i) {
            engine.StepFrames(1);
            auto* fly = Panel<panels::RewardPanel>(ComPanelType::RewardPanel);
            if (!fly || fly->runs().empty()) return;
        }
    }
    // Nothing in this fixture empties the list, so within one test it holds the units of all steps
    // so far.
    std::vector<std::pair<int, int>> added;
};

TEST_F(PanelScene, DiamondFlyInCreditsIconByIconAndExactlyTheGrant) {
    struct Case {
        // The icons are the grant capped at ten: 7 fly as 7, while 500 fly as 10. A grant of 25
        // does not divide evenly by ten, so it shows that the shares still add up to the whole.
        int grant, icons;
    };
    Build();
    for (const Case& c : {Case{7, 7}, Case{10, 10}, Case{25, 10}, Case{500, 10}}) {
        // Read anew for each case because the balance carries over: 100 becomes 107, then 117, 142
        // and finally 642.
        const int start = Save().DiamondNum;
        heard.Clear();
        controller->AddDiamond(c.grant);
        EXPECT_EQ(Save().DiamondNum, start) << "nothing is credited before the icons arrive";
        std::vector<int> seen;
        // Frames are stepped by hand instead of through FlyOut(), so that the balance can be
        // sampled after each one. Only changes are kept in `seen`.
        for (int f = 0; f < 240; ++f) {
            engine.StepFrames(1);
            if (seen.empty() || seen.back() != Save().DiamondNum) seen.push_back(Save().DiamondNum);
        }
        EXPECT_EQ(Save().DiamondNum, start + c.grant) << c.grant;
        EXPECT_EQ(heard.diamonds, c.icons) << "one FreshDiamond per icon, grant " << c.grant;
        // Seven icons landing on separate frames give up to eight values, the starting balance
        // included, so this bound still holds when two of them land on the same frame.
        EXPECT_GE(static_cast<int>(seen.size()), c.icons)
            << "the counter rises step by step, grant " << c.grant;
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_EQ(PanelManager::Instance()->StackSize(), 0u) << "the fly-in closed itself";
    }
}

TEST_F(PanelScene, CoinFlyInRefreshesTheCounterAndCreditsNothing) {
    Build();
    const double coins = Save().CoinsNum;
    // With the income and the speed both at zero, the balance can be compared exactly although
    // many frames run.
    controller->TotalMoney = 0;  // no income tick during the flight
    Save().speed = 0;
    heard.Clear();
    // The event is sent with no coins added beforehand, so a changed balance could come only from
    // the flight.
    ComEventCenter::Broadcast(ComEventTypeEnum::addRewardParPanel, 1);
    FlyOut();
    EXPECT_EQ(Save().CoinsNum, coins);
    EXPECT_GE(heard.coins, 10);
    EXPECT_EQ(heard.diamonds, 0);
}

TEST_F(PanelScene, ACutShortFlyInCreditsWhatItStillOwes) {
    enum class Way { FocusLost, SceneChange, Quit };
    // Quit stands last because the engine cannot go on after it; the loop leaves as soon as the
    // engine has quit.
    const std::pair<Way, const char*> ways[] = {
        {Way::FocusLost, "focus lost"}, {Way::SceneChange, "scene change"}, {Way::Quit, "quit"}};
    for (const auto& [way, name] : ways) {
        SCOPED_TRACE(name);
        Build();
        const int start = Save().DiamondNum;
        controller->AddDiamond(500);
        engine.StepFrames(80);  // the burst is over, a few icons have landed
        // Both bounds are asserted so that the flight is really cut in the middle. With nothing or
        // everything landed, the checks below would pass without testing the remaining debt.
        ASSERT_GT(Save().DiamondNum, start);
        ASSERT_LT(Save().DiamondNum, start + 500);
        switch (way) {
            case Way::FocusLost:
                engine.PostFocus(false);
                break;
            case Way::SceneChange:
                // The new scene builds only one plain object, so what is left of the grant has to
                // be settled as the old scene goes.
                eng::SceneManager::Register("elsewhere", [] { eng::GameObject::Create("Nothing"); });
                eng::SceneManager::LoadScene("elsewhere");
                break;
            case Way::Quit:
                engine.Quit();
                break;
        }
        // A few frames for the engine to act on the request. By then the balance must hold the
        // whole 500, however many icons had landed.
        engine.StepFrames(3);
        EXPECT_EQ(Save().DiamondNum, start + 500);
        // Two more seconds, longer than the icons would have needed, so a credit paid both at once
        // and on landing would show as more than 500.
        engine.StepFrames(120);
        EXPECT_EQ(Save().DiamondNum, start + 500) << "the icons add nothing further";
        if (engine.hasQuit()) break;
        // A fresh scene for the next way. The SetUp() that follows is needed each time, because
        // the test framework calls TearDown() once more at the end.
        TearDown();
        SetUp();
    }
}

TEST_F(PanelScene, TwoFlyInsAtOnceEachCreditTheirOwnAmount) {
    Build();
    const int start = Save().DiamondNum;
    controller->AddDiamond(25);
    // Twelve frames later the first flight is still going, so the second has to join it in the
    // same panel as a run of its own.
    engine.StepFrames(12);
    controller->AddDiamond(7);
    EXPECT_EQ(Panel<panels::RewardPanel>(ComPanelType::RewardPanel)->runs().size(), 2u);
    FlyOut();
    // 25 and 7 make 32. A second run that replaced the first or took over its remainder would give
    // another sum.
    EXPECT_EQ(Save().DiamondNum, start + 32);
    EXPECT_EQ(PanelManager::Instance()->StackSize(), 0u);
}

TEST_F(PanelScene, PurchasedDiamondsAreShownNotCreditedAgain) {
    Build();
    Save().DiamondNum += 500;  // the purchase grant credits at once
    panels::RewardPanel::ShowCreditedDiamonds(500);
    // Read after the call, so it takes in the 500 added by hand, and the flight must leave it as
    // it is.
    const int after = Save().DiamondNum;
    FlyOut();
    EXPECT_EQ(Save().DiamondNum, after);
}

// ---------------------------------------------------------------- store

TEST_F(PanelScene, StoreCoinPurchaseChargesThePriceAndRaisesItForThatUnitOnly) {
    Build();
    auto* store = OpenStore();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->weaponList.size(), 50u);
    // Prices are read before buying, because each purchase multiplies the unit's price by its own
    // coefficient. Two purchases at a first price p therefore cost p and then p * coef.
    const double first = store->Price(0);
    const double other = store->Price(1);
    const float coef = controller->bowsPool->allBows[0].planePriceCoefficient;
    // No frame runs from here to the last balance check, so no income can blur the exact sums.
    const double coins = Save().CoinsNum;
    store->btnClick(0);
    EXPECT_DOUBLE_EQ(Save().CoinsNum, coins - first);
    EXPECT_DOUBLE_EQ(store->Price(0), first * coef);
    EXPECT_DOUBLE_EQ(store->Price(1), other);
    store->btnClick(0);
    EXPECT_DOUBLE_EQ(Save().CoinsNum, coins - first - first * coef);
    // The list may hold more than the two bought units, but the first entry must be the unit of
    // row 0, in box 1.
    ASSERT_GE(added.size(), 2u);
    EXPECT_EQ(added[0], std::make_pair(0, 1));
}

TEST_F(PanelScene, StoreRefusesWithTipsAndChargesNothing) {
    Build();
    auto* store = OpenStore();
    ASSERT_NE(store, nullptr);
    // MaxGunLevel 8: the table's diamond offer is the first diamondBuy level.
    const auto& q = controller->QuickBuyPool->quickBuyPools[7];
    // The table at index 7 belongs to level 8, and its diamondBuy entries are levels counted from
    // 1, while unit ids count from 0. An entry of 5 would mean id 4.
    const int diamondId = q.diamondBuy[0] - 1;
    // One diamond short of the price, the closest balance that must still be refused.
    Save().DiamondNum = controller->bowsPool->allBows[diamondId].diamondPrice - 1;
    heard.Clear();
    store->btnClick(diamondId);
    EXPECT_EQ(heard.tips, std::vector<std::string>{LoadSceneManager::GetNoDiamond()});
    // A full board: no unit is charged.
    for (eng::GameObject* space : spaces->GetUnoccupied())
        space->GetComponent<CompoundInterface::DroppableSpace>()->isOccupied = true;
    // The spaces are only flagged as occupied and hold no units. The coins would cover the price,
    // so the lack of space is the only reason to refuse.
    const double coins = Save().CoinsNum;
    heard.Clear();
    store->btnClick(0);
    EXPECT_EQ(Save().CoinsNum, coins);
    EXPECT_EQ(heard.tips, std::vector<std::string>{LoadSceneManager::GetNoSpace()});
    // A card with too few coins.
    Save().CoinsNum = 0;
    // The tips are cleared before each attempt, so each comparison covers exactly one refusal and
    // would also catch a second tip.
    heard.Clear();
    store->BuyCard1(0);
    EXPECT_EQ(Save().Card1Level, 1);
    EXPECT_EQ(heard.tips, std::vector<std::string>{LoadSceneManager::GetNoGold()});
}

// Both lists hang their rows from the top; a row wholly inside the list's window is drawn
// and takes its own taps, one that sticks out takes none.
TEST_F(PanelScene, StoreListRowsInsideTheWindowTakeTheirTapsAndOthersNone) {
    Build();
    auto* store = OpenStore();
    ASSERT_NE(store, nullptr);
    // A tap at the middle of the row's buy button; the object that took the press.
    auto tap = [&](eng::GameObject* row) { return Tap(row->Find("BuyButton")); };
    // The list's window is the row's grandparent, as the row hangs in the scrolled content. Corner
    // 1 serves as the top edge and corner 0 as the bottom; touching the window's edge still counts
    // as inside.
    auto inside = [&](eng::GameObject* row) {
        const auto view = eng::ui::RectOf(row->parent()->parent())->WorldCorners();
        const auto corners = eng::ui::RectOf(row)->WorldCorners();
        return corners[1].y <= view[1].y && corners[0].y >= view[0].y;
    };
    // The unit list opens with the advert row at the top; the row above it is out of the
    // window.
    const int top = static_cast<int>(panels::StoreScroll(8, controller->QuickBuyPool.get()) / 234);
    // The test needs a row above the top one, and index top - 1 would be out of range at 0.
    ASSERT_GT(top, 0);
    eng::GameObject* above = store->weaponList.at(top - 1).get();
    ASSERT_FALSE(inside(above));
    // A raycast instead of a tap, since other objects may lie at that point and would react. Only
    // hits on the hidden row or its children are ruled out; no hit at all is fine too.
    for (const auto& r :
         eng::EventSystem::current().RaycastAll(eng::ui::RectOf(above->Find("BuyButton"))->ScreenCenter()))
        EXPECT_FALSE(r.gameObject->IsChildOf(above)) << r.gameObject->Path();
    eng::GameObject* first = store->weaponList.at(top).get();
    ASSERT_TRUE(inside(first));
    EXPECT_EQ(tap(first), first->Find("BuyButton")->Path());
    EXPECT_EQ(store->adNum, top) << "the advert row asked for its video";

    // Cards: the current income card, the current discount card, then the next income card
    // in the bought one's place.
    store->ChangePanel(2);
    // The cards' page needs frames to be shown and laid out before its rows can be measured or
    // tapped.
    engine.StepFrames(2);
    struct Buy {
        std::vector<eng::Handle<eng::GameObject>>* rows;
        size_t row;
        // The levels expected after the tap. From 1 and 1, the first income card gives 2 and 1,
        // the discount card 2 and 2, and the second income card 3 and 2.
        int income, discount;
    };
    for (const Buy& b : {Buy{&store->card1Rows, 0, 2, 1}, Buy{&store->card2Rows, 0, 2, 2},
                         Buy{&store->card1Rows, 1, 3, 2}}) {
        eng::GameObject* row = b.rows->at(b.row).get();
        // Gives the list a frame to move up after the previous purchase, so that the next card has
        // taken the bought one's place.
        engine.StepFrames(1);
        ASSERT_TRUE(inside(row)) << "the current card sits at the top of the list";
        const double before = Save().CoinsNum;
        EXPECT_EQ(tap(row), row->Find("BuyButton")->Path());
        EXPECT_EQ(Save().Card1Level, b.income);
        EXPECT_EQ(Save().Card2Level, b.discount);
        // Tap() runs two frames in which income may arrive, so only a drop in the balance is asked
        // for and not the exact price.
        EXPECT_LT(Save().CoinsNum, before);
    }
}

// ---------------------------------------------------------------- diamond packs and rate prompt

TEST_F(PanelScene, RatePromptOnlyLikeStaysOpenAndOnlyRateNowOpensTheStorePage) {
    Build();
    std::vector<std::string> opened;
    // The handler records addresses instead of opening them. It holds a reference to the local
    // `opened`, so it has to be removed before the test returns.
    eng::Application::SetOpenURLHandler([&](const std::string& url) { opened.push_back(url); });
    struct Case {
        const char* button;
        bool staysOpen, opensPage;
    };
    for (const Case& c : {Case{"btn_like", true, false}, Case{"btn_OK", false, true},
                          Case{"btn_Close", false, false}, Case{"btn_xClose", false, false}}) {
        SCOPED_TRACE(c.button);
        PanelManager::Instance()->PushPanel(ComPanelType::RatePanel);
        // The prompt is given time to finish opening, so that the button is at its final place
        // when Tap() works out its centre.
        Seconds(0.3);
        ASSERT_TRUE(TopIs("RatePanel"));
        auto* rate = Panel<panels::RatePanel>(ComPanelType::RatePanel);
        eng::GameObject* button = rate->gameObject()->Find(std::string("Window/") + c.button);
        ASSERT_NE(button, nullptr);
        opened.clear();
        EXPECT_EQ(Tap(button), button->Path());
        Seconds(0.3);
        EXPECT_EQ(TopIs("RatePanel"), c.staysOpen);
        // The whole list is compared, so a button that opens the page twice fails as well as one
        // that opens it when it should not.
        EXPECT_EQ(opened, c.opensPage ? std::vector<std::string>{panels::RatePanel::StorePageAddress()}
                                      : std::vector<std::string>{});
        // The like button leaves the prompt up, so it is popped by hand and the next case starts
        // from a newly pushed one.
        if (c.staysOpen) PanelManager::Instance()->PopPanel();
    }
    EXPECT_EQ(panels::RatePanel::StorePageAddress(),
              "https://play.google.com/store/apps/details?id=com.brasswick.fenrally");
    // The setting replaces the front of the address while the path and the package stay the same.
    // The trailing slash given here must not be doubled in the result.
    eng::Settings::Set("rate.storeAddress", "https://store.example/");
    EXPECT_EQ(panels::RatePanel::StorePageAddress(),
              "https://store.example/store/apps/details?id=com.brasswick.fenrally");
    // Cleared so that the override does not reach tests that run later in the same process.
    eng::Settings::Clear();
    eng::Application::SetOpenURLHandler(nullptr);
}

// ---------------------------------------------------------------- wheel

TEST_F(PanelScene, WheelDiamondSpinCostsEightAndGrantsTheDrawnSector) {
    Build();
    // One below the price of 8: the spin must be refused with a tip, without starting or taking
    // diamonds.
    Save().DiamondNum = 7;
    auto* wheel = OpenBy<panels::RotateWheelPanel>(hud->btn_RotateWheel, ComPanelType::RotateWheelPanel, 5);
    ASSERT_NE(wheel, nullptr);
    heard.Clear();
    wheel->Rotate(false);
    EXPECT_FALSE(wheel->isRotate);
    EXPECT_EQ(Save().DiamondNum, 7);
    EXPECT_EQ(heard.tips, std::vector<std::string>{LoadSceneManager::GetNoDiamond()});
    // Exactly the price, so the balance ends at 0. The advert spins in RotateTimes are a separate
    // count that a paid spin leaves alone.
    Save().DiamondNum = 8;
    const int spinsBefore = Save().RotateTimes;
    wheel->Rotate(false);
    EXPECT_TRUE(wheel->isRotate);
    EXPECT_EQ(Save().DiamondNum, 0);
    EXPECT_EQ(Save().RotateTimes, spinsBefore);
    // The sector is drawn when the spin starts, and the stop angle is chosen to fit it. The angle
    // must lie between the sector's start and its start plus the width, or the wheel would point
    // to another prize than the one granted.
    const int sector = wheel->whtchReward;
    EXPECT_GE(wheel->stopAngle, panels::kSectorStart[sector]);
    EXPECT_LE(wheel->stopAngle, panels::kSectorStart[sector] + panels::kSectorWidth);
    wheel->Close();  // ignored while it spins
    EXPECT_TRUE(TopIs("RotateWheelPanel"));
    engine.StepFrames(205);
    EXPECT_FALSE(wheel->isRotate);
    // The spin leaves its result in the controller, and this pair is what remains for the prize
    // banner once the wheel closes.
    EXPECT_TRUE(controller->isReward);
    EXPECT_EQ(controller->lastReward, sector);
    FlyOut();
    // The same call that was ignored during the spin now closes the wheel and brings up the prize
    // banner, which goes by itself within the 130 frames and resets isReward.
    wheel->Close();
    EXPECT_TRUE(TopIs("RewardTipsPanel"));
    engine.StepFrames(130);
    EXPECT_FALSE(controller->isReward);
    EXPECT_EQ(PanelManager::Instance()->StackSize(), 0u);
}

// The wheel's banner: its three sparkle bursts come on as it has grown, 0.3 s and 0.6 s
// later, and all go when it closes. The prize banner's two stripes scroll their
// patterns in opposite directions at 0.3 widths a second.
TEST_F(PanelScene, BannerEffectsSparklesInTurnAndStripesScrollingApart) {
    Build();
    auto* wheel = OpenBy<panels::RotateWheelPanel>(hud->btn_RotateWheel, ComPanelType::RotateWheelPanel, 5);
    ASSERT_NE(wheel, nullptr);
    // One digit for each burst, in order, so a single comparison checks which are on. A missing
    // object counts as off.
    auto on = [&] {
        std::string s;
        for (auto* p : {&wheel->LevelUpParticle1, &wheel->LevelUpParticle2, &wheel->LevelUpParticle3})
            s += (*p && (*p)->activeSelf()) ? '1' : '0';
        return s;
    };
    ASSERT_EQ(on(), "000");
    wheel->OpenRewardPanel();
    struct Step {
        double seconds;
        const char* shown;
    };
    // The waits add up to 0.05, 0.15, 0.45 and 0.75 s. The first burst thus comes between the
    // first two samples, and each of the others must have followed by the next one.
    for (const Step& step : {Step{0.05, "000"}, Step{0.1, "100"}, Step{0.3, "110"}, Step{0.3, "111"}}) {
        Seconds(step.seconds);
        EXPECT_EQ(on(), step.shown) << "after another " << step.seconds << " s";
    }
    wheel->CloseRewardPanel();
    EXPECT_EQ(on(), "000");

    // Set by hand because no spin has run here to choose a prize.
    controller->lastReward = 0;
    PanelManager::Instance()->PushPanel(ComPanelType::RewardTipsPanel);
    auto* banner = Panel<panels::RewardTipsPanel>(ComPanelType::RewardTipsPanel);
    ASSERT_NE(banner, nullptr);
    Seconds(1);
    auto* s1 = banner->HuangTiao1->GetComponent<panels::ScrollingStripe>();
    auto* s2 = banner->HuangTiao2->GetComponent<panels::ScrollingStripe>();
    ASSERT_TRUE(s1 && s2);
    // At 0.3 widths a second the offset is -0.3 after one second. The tolerance of 0.02 is about
    // four frames' movement at 60 a second.
    EXPECT_NEAR(banner->m_offset, -0.3, 0.02);
    EXPECT_FLOAT_EQ(s1->offset, banner->m_offset);
    EXPECT_FLOAT_EQ(s2->offset, -banner->m_offset);
    // Checks that the offset really reaches the bars: the first one must stand where TileX puts it
    // for the stripe's own width and pitch.
    auto* bar = eng::ui::RectOf(banner->HuangTiao1->child(0));
    EXPECT_FLOAT_EQ(bar->anchoredPosition().x,
                    panels::ScrollingStripe::TileX(0, s1->offset, s1->width, s1->pitch));
}

// A stripe's bars sit side by side and wrap round like a repeating texture.
TEST(ScrollingStripe, BarsMoveWithTheOffsetAndWrapRound) {
    // TileX needs no scene. The expected values are i * pitch + pitch / 2 + offset * width,
    // wrapped into 0 to width, less half the width. Bar 9 at offset 0.25 gives 950 + 250 = 1200,
    // wrapped to 200, so -300. Bar 2 at -2.5 gives 250 - 2500 = -2250, which wraps to 750, so 250:
    // negative offsets must wrap upwards, by several widths if need be.
    struct Case {
        int i;
        float offset, x;
    };
    // Width 1000, pitch 100: bar 0 starts at the left edge (-450 is its middle).
    for (const Case& c : {Case{0, 0, -450}, Case{3, 0, -150}, Case{0, 0.25f, -200}, Case{9, 0.25f, -300},
                          Case{0, -0.1f, 450}, Case{0, 1.0f, -450}, Case{2, -2.5f, 250}})
        EXPECT_FLOAT_EQ(panels::ScrollingStripe::TileX(c.i, c.offset, 1000, 100), c.x)
            << "bar " << c.i << " offset " << c.offset;
}

TEST_F(PanelScene, WheelAdvertSpinsComeBackEveryEightHours) {
    Build();
    auto* wheel = OpenBy<panels::RotateWheelPanel>(hud->btn_RotateWheel, ComPanelType::RotateWheelPanel, 5);
    ASSERT_NE(wheel, nullptr);
    // The reference for the times below. The clock may move on before the callback, hence the
    // tolerance of two seconds.
    const eng::DateTime t = eng::DateTime::Now();
    EXPECT_EQ(wheel->LastTimes->text(), "(3/3)");
    EXPECT_EQ(wheel->LastTime->text(), "00:00:00");
    // Stands for a watched advert: it uses up one of the three spins, starts the wheel and sets
    // RotateAddTime 28800 s, or eight hours, ahead.
    ComEventCenter::Broadcast(ComEventTypeEnum::RotateAdCallBack);
    EXPECT_EQ(Save().RotateTimes, 2);
    EXPECT_NEAR((Save().RotateAddTime - t).TotalSeconds(), 28800, 2);
    EXPECT_EQ(wheel->LastTimes->text(), "(2/3)");
    // An advert reward during the spin only brings the wait tip.
    heard.Clear();
    ComEventCenter::Broadcast(ComEventTypeEnum::RotateAdCallBack);
    EXPECT_EQ(Save().RotateTimes, 2);
    EXPECT_EQ(heard.tips, std::vector<std::string>{LoadSceneManager::GetWaitReward()});
    // Lets the spin end and its prize fly out, since the wheel ignores Close() while it turns.
    engine.StepFrames(205);
    FlyOut();
    // Reopened an hour after three spins at t: none left, 7 hours to the next.
    wheel->Close();
    // Long enough for the prize banner that follows the wheel to close itself.
    engine.StepFrames(200);
    Save().RotateTimes = 0;
    // RotateAddTime is when all three spins are back: 3 * 8 hours is 86400 s after t. One hour
    // later 23 hours are left; taking off two full waits of 8 hours leaves 7 until the next spin.
    Save().RotateAddTime = t.AddSeconds(86400);
    eng::WallClock::Set(t.AddSeconds(3600));
    while (PanelManager::Instance()->StackSize()) PanelManager::Instance()->PopPanel();
    Press(hud->btn_RotateWheel);
    engine.StepFrames(2);
    // `wheel` still points to the panel of the first opening, so the test relies on the manager
    // showing the same object again.
    EXPECT_EQ(wheel->LastTimes->text(), "(0/3)");
    // Only hours and minutes are compared, so the seconds shown do not matter.
    EXPECT_EQ(wheel->LastTime->text().substr(0, 5), "07:00");
    heard.Clear();
    wheel->WatchVideo();
    EXPECT_EQ(heard.tips, std::vector<std::string>{LoadSceneManager::GetNoFreeTimes()});
}

// ---------------------------------------------------------------- sign-in

TEST_F(PanelScene, SignInOpensOncePerCalendarDayAcrossMonthsAndTheYearEnd) {
    struct Case {
        eng::DateTime last, now;
        bool open;
    };
    using D = eng::DateTime;
    const auto K = eng::DateTimeKind::Local;
    // Only the calendar day counts, not the hours between: almost 16 hours within one day stay
    // closed, while two minutes across midnight open it. The month and year cases have a smaller
    // day number than the last sign-in, which a comparison of day numbers alone would get wrong.
    const Case cases[] = {
        {D(2024, 5, 6, 8, 0, 0, K), D(2024, 5, 6, 23, 59, 0, K), false},   // same day
        {D(2024, 5, 6, 23, 59, 0, K), D(2024, 5, 7, 0, 1, 0, K), true},    // next day
        {D(2024, 1, 31, 12, 0, 0, K), D(2024, 2, 1, 9, 0, 0, K), true},    // next month
        {D(2024, 12, 31, 22, 0, 0, K), D(2025, 1, 1, 0, 30, 0, K), true},  // year end
        {D(2024, 5, 1, 12, 0, 0, K), D(2024, 5, 6, 12, 0, 0, K), true},    // five days away
    };
    for (const Case& c : cases) {
        // The record and the clock are both set before Build(), so that the scene and the panel
        // start from the case's day.
        record.LastSignInDay = c.last;
        record.SignInTimes = 2;
        eng::WallClock::Set(c.now);
        Build();
        auto* signIn = OpenBy<panels::SignInPanel>(hud->btn_SignIn, ComPanelType::SignInPanel, 3);
        ASSERT_NE(signIn, nullptr);
        EXPECT_EQ(signIn->CanSignIn, c.open) << c.now.ToIso8601();
        // The claim button and the welcome text take turns: exactly one of them is shown.
        EXPECT_EQ(signIn->btn_SignIn->activeSelf(), c.open);
        EXPECT_EQ(signIn->text_Welcome->gameObject()->activeSelf(), !c.open);
        TearDown();
        SetUp();
    }
}

TEST_F(PanelScene, SignInClaimMarksTheDayAndCreditsOnceOrTwice) {
    // One round claims directly, the other through the advert's callback, which pays double. Each
    // needs a new scene, as the first claim uses up the day.
    for (int factor : {1, 2}) {
        SCOPED_TRACE(factor);
        record.SignInTimes = 2;
        Build();
        auto* signIn = OpenBy<panels::SignInPanel>(hud->btn_SignIn, ComPanelType::SignInPanel, 3);
        ASSERT_NE(signIn, nullptr);
        // Two days are already claimed, so the next reward is at index 2, which is day 3. The
        // labels count from 1, hence "DAY 7" on child 6.
        const int day3 = controller->SignInPool->signInDatas[2].rewarddiamond;
        const int start = Save().DiamondNum;
        eng::GameObject* pool = signIn->SignInPool.get();
        EXPECT_EQ(panels::TextAt(pool->child(2), "DiamondText")->text(), "x" + std::to_string(day3));
        EXPECT_EQ(panels::TextAt(pool->child(6), "DayText")->text(), "DAY 7");
        if (factor == 1)
            signIn->SignIn();
        else
            ComEventCenter::Broadcast(ComEventTypeEnum::SignInAdCallBack);
        FlyOut();
        EXPECT_EQ(Save().DiamondNum, start + factor * day3);
        EXPECT_EQ(Save().SignInTimes, 3);
        // The mask marks a claimed day and the frame the next one to claim, so the claim masks row
        // 2 and moves the frame on to row 3.
        EXPECT_TRUE(pool->child(2)->Find("Mask")->activeSelf());
        EXPECT_FALSE(pool->child(2)->Find("Kuang")->activeSelf());
        EXPECT_TRUE(pool->child(3)->Find("Kuang")->activeSelf());
        EXPECT_FALSE(signIn->CanSignIn);
        signIn->SignIn();  // a second claim the same day does nothing
        FlyOut();
        EXPECT_EQ(Save().DiamondNum, start + factor * day3);
        TearDown();
        SetUp();
    }
}

TEST_F(PanelScene, SignInAfterTheSeventhDayStartsAgainAtDayOne) {
    record.SignInTimes = 7;
    Build();
    auto* signIn = OpenBy<panels::SignInPanel>(hud->btn_SignIn, ComPanelType::SignInPanel, 3);
    ASSERT_NE(signIn, nullptr);
    // The count goes back to 0 when the panel opens, before any claim, and the rows are drawn from
    // the new count: the frame on the first day and no masks left from the last round.
    EXPECT_EQ(Save().SignInTimes, 0);
    EXPECT_TRUE(signIn->SignInPool->child(0)->Find("Kuang")->activeSelf());
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(signIn->SignInPool->child(i)->Find("Mask")->activeSelf());
}

// ---------------------------------------------------------------- daily gifts

TEST_F(PanelScene, DailyGiftRowsFollowTheNextGiftAndTakingOneMovesOn) {
    record.AdGiftIndex = 3;
    record.LastGetDailyRewardDay = eng::DateTime::Now();
    Build();
    auto* gifts = OpenBy<panels::DailyADPanel>(hud->btn_DailyAD, ComPanelType::DailyADPanel, 3);
    ASSERT_NE(gifts, nullptr);
    eng::GameObject* grid = gifts->_Grid.get();
    ASSERT_EQ(grid->childCount(), controller->DailyADPool->DailyADDatas.size());
    // Checks that each row shows exactly one of its three buttons, by its id against the next
    // gift. With 3 as the next, lower ids show as used, 3 can be taken and higher ids are locked.
    auto expectRows = [&](int next) {
        for (size_t p = 0; p < grid->childCount(); ++p) {
            const int id = controller->DailyADPool->DailyADDatas[p].id;
            eng::GameObject* row = grid->child(p);
            EXPECT_EQ(row->Find("ADBtn")->activeSelf(), id == next) << id;
            EXPECT_EQ(row->Find("ADBtnUsed")->activeSelf(), id < next) << id;
            EXPECT_EQ(row->Find("ADBtnLock")->activeSelf(), id > next) << id;
        }
    };
    expectRows(3);
    // The click only notes the gift, as a row index counted from 0, so the gift with id 3 gives 2.
    // The payment waits for the broadcast below, which stands for the end of the advert.
    gifts->OnAdClick(grid->child(2)->Find("ADBtn"));
    EXPECT_EQ(panels::DailyADPanel::_AdIndex, 2);
    EXPECT_EQ(gm->WhitchAd, 16);
    ComEventCenter::Broadcast(ComEventTypeEnum::DailyAdGift);
    FlyOut();
    EXPECT_EQ(Save().AdGiftIndex, 4);
    expectRows(4);
}

TEST_F(PanelScene, DailyGiftKindsPayUnitsCoinsOrDiamonds) {
    Build();
    auto* gifts = OpenBy<panels::DailyADPanel>(hud->btn_DailyAD, ComPanelType::DailyADPanel, 3);
    ASSERT_NE(gifts, nullptr);
    const auto& rows = controller->DailyADPool->DailyADDatas;
    // Gold gifts are reckoned from TotalMoney, so it cannot be zero here. The speed is zeroed in
    // each round instead, to keep income out of the exact coin check.
    controller->TotalMoney = 50;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].item);
        const int diamonds = Save().DiamondNum;
        const double coins = Save().CoinsNum;
        const int units = Save().NeedSendGunNum;
        Save().speed = 0;
        // The index is static and is what the callback reads, so setting it here takes the place
        // of a click and lets the loop go through all rows.
        panels::DailyADPanel::_AdIndex = static_cast<int>(i);
        ComEventCenter::Broadcast(ComEventTypeEnum::DailyAdGift);
        FlyOut();
        if (rows[i].item == "Diamond") {
            EXPECT_EQ(Save().DiamondNum, diamonds + rows[i].number);
        } else if (rows[i].item == "Gold") {
            // With TotalMoney at 50, a gift with number 2 would pay 50 * 60 * 2 = 6000 coins.
            EXPECT_DOUBLE_EQ(Save().CoinsNum - coins, 50.0 * 60 * rows[i].number);
        } else if (rows[i].item == "Gun") {
            EXPECT_GE(Save().NeedSendGunNum + static_cast<int>(added.size()), units);
        }
        // Each gift moves the index on to the id after its own, whatever kind it pays, so the last
        // round leaves it past the final row.
        EXPECT_EQ(Save().AdGiftIndex, rows[i].id + 1);
    }
    gifts->Close();
    EXPECT_FALSE(hud->btn_DailyAD->activeSelf()) << "after gift 7 the HUD hides its button";
}

// ---------------------------------------------------------------- toast

TEST_F(PanelScene, ANewToastIsNotFadedByThePreviousOne) {
    Build();
    ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips, std::string("first"));
    engine.StepFrames(70);  // risen; fading
    ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips, std::string("second"));
    auto* toast = Panel<panels::TipsPanel>(ComPanelType::TipsPanel);
    ASSERT_NE(toast, nullptr);
    // By now 110 frames have passed since the first toast, more than its 1.5 s, but only 40 since
    // the second. If the first one's fade were still running, the shared panel would be hidden at
    // this point.
    engine.StepFrames(40);
    EXPECT_EQ(toast->tipsText->text(), "second");
    EXPECT_EQ(toast->transform()->localScale().x, 1) << "the old sink did not hide the new toast";
    EXPECT_GT(toast->tipsText->color().a, 0.99f);
    // This makes 100 frames, about 1.67 s, since the second toast, so its own time must be over
    // and the panel shrunk to nothing.
    engine.StepFrames(60);
    EXPECT_EQ(toast->transform()->localScale().x, 0) << "gone 1.5 s after it was shown";
    EXPECT_EQ(PanelManager::Instance()->StackSize(), 0u) << "the toast is not on the stack";
}

}  // namespace
