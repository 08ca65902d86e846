// The stamina, settings, speed-up, time-item, air-drop, piggy-bank and task panels with
// their real templates in a merge scene with the HUD, each opened from the HUD button
// that opens it: what every way of taking a reward pays and charges, the gates, and the
// switches stored and applied.
#include <gtest/gtest.h>

#include <cmath>

#include "content/templates/PanelsTwo.h"
#include "content/templates/Templates.h"
#include "foundation/ComAudio.h"
#include "foundation/ComEventCenter.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeUIManager.h"
#include "panels/BoostPanels.h"
#include "panels/GiftPanels.h"
#include "panels/MissionPanel.h"
#include "panels/PanelsTwoRules.h"
#include "panels/PlayerLevelPanel.h"
#include "panels/RewardPanel.h"
#include "panels/StaminaSettingPanels.h"
#include "panels/UnlockPanel.h"
#include "tests/merge/ComposeHudFixture.h"

namespace {

using merge_test::HudSceneTest;

// Opens the panels in a built merge scene, mostly through their HUD buttons, and checks what
// taking or refusing a reward does to the record, the labels and the panel stack. A finished video
// is played by broadcasting its callback event. Many tests walk a table of cases through one
// scene, so each case first resets the fields it depends on and closes what it opened before the
// next begins. Fly-ins and banners sit on the same stack, which is why frames are run between
// cases.
class PanelsTwoScene : public HudSceneTest {
protected:
    void SetUp() override {
        HudSceneTest::SetUp();
        fen::content::RegisterPanelTemplates();
        fen::content::RegisterPanelsTwoTemplates();
        record.MaxGunLevel = 8;
        // The balance that the task test builds its expected sum on.
        record.CoinsNum = 1000;
    }
    void Build() {
        BuildScene();
        // One plain object serves as both counters, which is enough because the tests compare
        // amounts and not where the icons land.
        auto* target = eng::ui::CreateUIObject("CounterTarget", recycle->parent());
        controller->diamondImage = target->transform();
        controller->coinsImage = target->transform();
    }
    template <class P>
    P* Open(const eng::Handle<eng::GameObject>& button, ComPanelType type) {
        // Presses, lets two frames pass and then empties `heard`, so later tip counts cover only
        // what the test does in the panel. Tips raised by the press itself are lost, so a test
        // about a refused opening has to press the button on its own. The result is null if the
        // panel is missing or of another type.
        Press(button);
        engine.StepFrames(2);
        heard.Clear();
        return dynamic_cast<P*>(PanelManager::Instance()->GetUI(type));
    }
    // A prefix match: rfind can only succeed at position 0, so whatever follows the panel's name
    // in the text is ignored.
    bool Top(const char* name) { return TopPanel().rfind(name, 0) == 0; }
    // Runs frames until the fly-ins have credited what they carry.
    void FlyOut() {
        // Always runs at least one frame and gives up after 300 without failing. The checks that
        // follow have to notice a fly-in that is still going.
        for (int i = 0; i < 300; ++i) {
            engine.StepFrames(1);
            auto* fly = dynamic_cast<panels::RewardPanel*>(
                PanelManager::Instance()->GetUI(ComPanelType::RewardPanel));
            if (!fly || fly->runs().empty()) return;
        }
    }
    static std::string Text(eng::GameObject* root, const std::string& path) {
        eng::GameObject* go = root ? root->Find(path) : nullptr;
        auto* t = go ? go->GetComponent<eng::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
    // An empty handle reads as off, the same as an inactive object.
    static bool On(const eng::Handle<eng::GameObject>& go) { return go && go->activeSelf(); }
    // Seconds from now to `t`, negative once the moment has passed.
    static double Ahead(const eng::DateTime& t) { return (t - eng::WallClock::Now()).TotalSeconds(); }
};

// ---------------------------------------------------------------- stamina

TEST_F(PanelsTwoScene, StaminaRefillsAddTheirPointsAndMoveTheFullMomentBack) {
    // The numbers rest on 300 s per point. A video adds 5 points and moves the full moment back by
    // 1500 s, so 3500 becomes 2000. Twenty diamonds add 10 points and move it by 3000 s, so 900
    // becomes -2100. The count may go above 15, and the moment then lies in the past.
    struct Case {
        const char* name;
        int count, diamonds, freeLeft;
        double fullAhead;  // seconds until stamina is full again
        bool byVideo;
        int countAfter, diamondsAfter, freeAfter;
        double fullAheadAfter;
        bool tip;
    } cases[] = {
        {"video, 3 points, full in 3500 s", 3, 0, 4, 3500, true, 8, 0, 3, 2000, false},
        {"video, full stamina", 15, 0, 2, 0, true, 20, 0, 1, -1500, false},
        {"diamonds, 12 points", 12, 50, 4, 900, false, 22, 30, 4, -2100, false},
        {"diamonds, exactly 20", 12, 20, 4, 900, false, 22, 0, 4, -2100, false},
        {"diamonds, 19 are too few", 12, 19, 4, 900, false, 12, 19, 4, 900, true},
    };
    record.LastGetTiLiRewardDay = eng::WallClock::Now();  // today: the free count stands
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveDataCom& save = Save();
        // The scene is shared by all cases, so every field the checks read is set afresh before
        // the panel opens.
        save.TiLiCount = c.count;
        save.TiLiAddTime = eng::WallClock::Now().AddSeconds(c.fullAhead);
        save.DiamondNum = c.diamonds;
        save.TiLiFreeTime = c.freeLeft;
        save.AddTiLiCount = 0;
        auto* panel = Open<panels::AddTiLiPanel>(hud->btn_AddTiLi, ComPanelType::AddTiLiPanel);
        ASSERT_NE(panel, nullptr);
        if (c.byVideo)
            ComEventCenter::Broadcast(ComEventTypeEnum::AddTiLiAdCallBack);
        else
            Press(panel->ZuanShiBtn);
        EXPECT_EQ(save.TiLiCount, c.countAfter);
        EXPECT_EQ(save.DiamondNum, c.diamondsAfter);
        EXPECT_EQ(save.TiLiFreeTime, c.freeAfter);
        EXPECT_NEAR(Ahead(save.TiLiAddTime), c.fullAheadAfter, 1);
        // A refused purchase must leave this at the 0 set above; otherwise it holds the points
        // just added, 5 by video or 10 by diamonds.
        EXPECT_EQ(save.AddTiLiCount, c.tip ? 0 : (c.byVideo ? 5 : 10));
        EXPECT_EQ(heard.tips.size(), c.tip ? 1u : 0u);
        if (c.byVideo) {
            EXPECT_EQ(panel->FreeTimeText->text(), "Free Times:" + std::to_string(c.freeAfter));
        }
        // The HUD plays the refill and recounts from the moved moment, to the same count.
        Seconds(1.2);
        if (!c.tip) {
            EXPECT_EQ(hud->TiLiText->text(), std::to_string(c.countAfter) + "/15");
        }
        Press(panel->CloseBtn);
        engine.StepFrames(2);
        EXPECT_FALSE(Top("AddTiLiPanel"));
    }
}

TEST_F(PanelsTwoScene, StaminaVideoRefillsAreFourADayAndComeBackOnALaterDay) {
    // `daysSinceLast` of -1 stands for a record that has never had a refill. A count of 0 is final
    // on the same day and is shown as 4 again one day later.
    struct Case {
        const char* name;
        int daysSinceLast;
        int freeLeft;
        std::string shown;
        bool asks;
    } cases[] = {
        {"first start", -1, 4, "Free Times:4", true},
        {"none left today", 0, 0, "Free Times:0", false},
        {"none left yesterday", 1, 0, "Free Times:4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before Build(), because these cases are about what a new scene makes of a stored
        // count and date.
        record.TiLiFreeTime = c.freeLeft;
        record.LastGetTiLiRewardDay =
            c.daysSinceLast < 0 ? SaveDataCom::NeverDate() : eng::WallClock::Now().AddDays(-c.daysSinceLast);
        Build();
        auto* panel = Open<panels::AddTiLiPanel>(hud->btn_AddTiLi, ComPanelType::AddTiLiPanel);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->FreeTimeText->text(), c.shown);
        // Cleared so that the code found after the press can only come from this press.
        gm->WhitchAd = 0;
        Press(panel->AdBtn);
        EXPECT_EQ(gm->WhitchAd, c.asks ? panels::AddTiLiPanel::kVideoCode : 0)
            << "no refill left asks for nothing";
    }
}

// ---------------------------------------------------------------- settings

TEST_F(PanelsTwoScene, SettingSwitchesFlipTheRecordTheirMarksAndTheSound) {
    // Starting muted makes the first press switch the music on, the one step in the table that
    // must restart it.
    record.MuteBgm = true;
    Build();
    auto* audio = eng::GameObject::Create("Audio")->AddComponent<ComAudio>();
    ASSERT_NE(audio, nullptr);
    auto* panel = Open<panels::SettingPanel>(hud->btn_Setting, ComPanelType::SettingPanel);
    ASSERT_NE(panel, nullptr);
    engine.StepFrames(1);
    EXPECT_FALSE(On(panel->onObj)) << "the marks start from the record";
    EXPECT_TRUE(On(panel->offObj));
    EXPECT_TRUE(On(panel->onObj2));
    EXPECT_FALSE(On(panel->Group_Restore)) << "the restore group stays hidden";

    // Members are named by pointer so one loop can drive all the switches. `mutedAfter` is the
    // stored value, and the mark shows the opposite. The steps build on each other: the sound
    // switch goes from muted to on and back to muted.
    struct Step {
        eng::Handle<eng::GameObject> panels::SettingPanel::*button;
        bool SaveDataCom::*field;
        eng::Handle<eng::GameObject> panels::SettingPanel::*on;
        bool mutedAfter;
    } steps[] = {
        {&panels::SettingPanel::btn_Sound, &SaveDataCom::MuteBgm, &panels::SettingPanel::onObj, false},
        {&panels::SettingPanel::btn_Sound, &SaveDataCom::MuteBgm, &panels::SettingPanel::onObj, true},
        {&panels::SettingPanel::btn_FX, &SaveDataCom::MuteEffect, &panels::SettingPanel::onObj2, true},
        {&panels::SettingPanel::btn_FX, &SaveDataCom::MuteEffect, &panels::SettingPanel::onObj2, false},
        {&panels::SettingPanel::btn_Vibrate, &SaveDataCom::MuteVibrate, &panels::SettingPanel::onObj3, true},
    };
    for (const Step& s : steps) {
        // The call log keeps growing, so its length is noted first and only the entries added by
        // this press are searched.
        const size_t calls = ComAudio::Calls().size();
        Press(panel->*s.button);
        EXPECT_EQ(Save().*s.field, s.mutedAfter);
        EXPECT_EQ(On(panel->*s.on), !s.mutedAfter);
        // Music back on starts the merge-screen music again.
        bool music = false;
        for (size_t i = calls; i < ComAudio::Calls().size(); ++i)
            music |= ComAudio::Calls()[i].call == "ChangeBgm" && ComAudio::Calls()[i].type == AudioType::BGM;
        // True for the first step alone. Muting the music, or touching the effects or vibration
        // switch, must not restart it.
        EXPECT_EQ(music, s.field == &SaveDataCom::MuteBgm && !s.mutedAfter);
    }
    Press(panel->btn_Close);
    engine.StepFrames(2);
    EXPECT_FALSE(Top("SettingPanel"));
}

// ---------------------------------------------------------------- speed-up and time items

TEST_F(PanelsTwoScene, SpeedUpVideosAndDiamondsAddTimeTheClockShows) {
    // Each purchase adds 150 s. From 100 s that makes 250, but a frame has run by the time the
    // label is read, so just under 250 s is cut to "04:09", and 150 s in the same way to "02:29".
    struct Case {
        const char* name;
        float left;
        int diamonds;
        bool video;
        std::string shown;
        int diamondsAfter;
        bool tip;
    } cases[] = {
        {"video with 100 s left", 100, 0, true, "04:09", 0, false},
        {"video with none left", 0, 0, true, "02:29", 0, false},
        {"diamonds, exactly 5", 0, 5, false, "02:29", 0, false},
        {"diamonds, 4 are too few", 0, 4, false, "00:00", 4, true},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the boost left by the case before, so the new LastSpeedTime is not mixed with one
        // still running.
        controller->StopSpeedTime();
        Save().LastSpeedTime = c.left;
        Save().DiamondNum = c.diamonds;
        auto* panel = Open<panels::SpeedPanel>(hud->btn_Double, ComPanelType::SpeedPanel);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(On(panel->btn_Diamond)) << "only the video is offered";
        // The diamond button is hidden, so that way of paying is tried by calling Diamond() and
        // not by a press.
        if (c.video)
            ComEventCenter::Broadcast(ComEventTypeEnum::SpeedAdCallBack);
        else
            panel->Diamond();
        engine.StepFrames(1);
        EXPECT_EQ(panel->text_ShowTime->text(), c.shown);
        EXPECT_EQ(Save().DiamondNum, c.diamondsAfter);
        EXPECT_EQ(heard.tips.size(), c.tip ? 1u : 0u);
        EXPECT_FLOAT_EQ(Save().speed, c.tip ? 1 : 2);
        // The slider is full at 1800 s, so about 250 s left gives roughly 0.14.
        EXPECT_NEAR(panel->Slider_Time->value(), Save().LastSpeedTime / 1800, 1e-3);
        Press(panel->btn_Close);
        engine.StepFrames(2);
    }
}

TEST_F(PanelsTwoScene, SpeedUpOpenedWithNoTimeLeftShowsNothingAndRunsAtSpeedOne) {
    // A record that still says double speed with no time behind it. Opening the panel has to bring
    // the speed back to 1.
    record.speed = 2;
    record.LastSpeedTime = 0;
    Build();
    auto* panel = Open<panels::SpeedPanel>(hud->btn_Double, ComPanelType::SpeedPanel);
    ASSERT_NE(panel, nullptr);
    engine.StepFrames(1);
    EXPECT_EQ(panel->text_ShowTime->text(), "00:00");
    EXPECT_FLOAT_EQ(panel->Slider_Time->value(), 0);
    EXPECT_FLOAT_EQ(Save().speed, 1);
}

TEST_F(PanelsTwoScene, TimeItemsPayHoursOfTheIncomeOfTheEntryForTheirPrice) {
    Build();
    // `row` picks the item and `perSecond` is the income it is worked out from. At 2.5 a second,
    // four hours pay 2.5 * 3600 * 4 = 36000.
    struct Case {
        const char* name;
        double perSecond;
        int row, diamonds;
        bool paid;
    } cases[] = {
        {"4 hours, exactly the price", 2.5, 0, 20, true},
        {"24 hours", 2.5, 1, 100, true},
        {"48 hours", 2.5, 2, 160, true},
        {"no income pays nothing for the price", 0, 0, 20, true},
        {"48 hours, one diamond short", 2.5, 2, 159, false},
    };
    // Indexed by row. With 100 diamonds the 24-hour item leaves 10, and with 159 the 48-hour item
    // is refused and takes nothing.
    const int prices[] = {20, 90, 160};
    const double hours[] = {4, 24, 48};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before opening, so both the amounts shown and the amount paid come from this income.
        controller->TotalMoney = c.perSecond;
        Save().DiamondNum = c.diamonds;
        auto* panel = Open<panels::TimePropPanel>(hud->btn_Gift, ComPanelType::TimePropPanel);
        ASSERT_NE(panel, nullptr);
        engine.StepFrames(1);
        eng::GameObject* row = panel->PoropList[c.row]->gameObject();
        EXPECT_EQ(Text(row, "BuyButton/Text"), std::to_string(prices[c.row]));
        const double amount = c.perSecond * 3600 * hours[c.row];
        EXPECT_EQ(Text(row, "MoneyIcon/Text"), ComposeGameController::GetString(amount));
        const double coins = Save().CoinsNum;
        row->Find("BuyButton")->GetComponent<eng::Button>()->onClick.Invoke();
        EXPECT_EQ(Save().DiamondNum, c.paid ? c.diamonds - prices[c.row] : c.diamonds);
        // Compared before any fly-in frames have run, so the coins must be in the record at the
        // moment of the purchase.
        EXPECT_DOUBLE_EQ(Save().CoinsNum, coins + (c.paid ? amount : 0));
        EXPECT_EQ(heard.tips.size(), c.paid ? 0u : 1u);
        // The fly-in covers the panel while it runs, so it has to finish before the panel can be
        // on top again.
        FlyOut();
        EXPECT_TRUE(Top("TimePropPanel")) << "the panel stays open for more";
        Press(panel->btn_Close);
        FlyOut();
    }
}

// ---------------------------------------------------------------- air drop and piggy bank

TEST_F(PanelsTwoScene, AirDropGiftsPayWhatWasDrawnAndShowTheBanner) {
    // Gift 1 multiplies income by 5 and adds 60 s to what is left, so 30 becomes 90 while the
    // factor stays 5. Gift 0 sends four units and leaves the income alone.
    struct Case {
        const char* name;
        int gift;
        float income, boostLeft;
        float incomeAfter, boostAfter;
        int unitsQueued;
    } cases[] = {
        {"income boost", 1, 1, 0, 5, 60, 0},
        {"income boost while one runs", 1, 5, 30, 5, 90, 0},
        {"four units", 0, 1, 0, 1, 0, 4},
    };
    record.PlayerLevel = 6;
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the boost bought in the previous case would still be counting down under
        // the new values.
        controller->StopIncomeTime();
        Save().income = c.income;
        Save().LastIncomeTime = c.boostLeft;
        Save().NeedSendGunNum = 0;
        controller->isReward = false;
        hud->btn_Airdrop->SetActive(true);
        auto* panel = Open<panels::AirDropPanel>(hud->btn_Airdrop, ComPanelType::AirDropPanel);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(On(hud->btn_Airdrop)) << "the flying button hides";
        // Which gift comes up is not fixed at this point, so both checks follow whatever the panel
        // drew. The test sets its own choice only afterwards.
        EXPECT_EQ(controller->lastReward, panel->ran == 1 ? 4 : 2);
        EXPECT_EQ(panel->text_Content->text(), panel->ran == 1 ? "5 Times The Income" : "4 Guns");
        panel->ran = c.gift;  // the gift this entry drew
        const int boxesBefore = static_cast<int>(Boxes().size());
        ComEventCenter::Broadcast(ComEventTypeEnum::AirDropAdGet);
        EXPECT_FLOAT_EQ(Save().income, c.incomeAfter);
        // The time left is already running down when it is read, hence the tolerance of about a
        // second.
        EXPECT_NEAR(Save().LastIncomeTime, c.boostAfter, 1.01);
        EXPECT_TRUE(Top("RewardTipsPanel")) << "the banner shows the gift";
        EXPECT_NEAR(controller->FreshAirDropTime, 60, 1) << "the countdown starts again";
        Seconds(3);
        // Landed boxes and units still queued are summed, and boxes from before the gift are taken
        // off, so the result is 4 however many have dropped in these three seconds.
        EXPECT_EQ(static_cast<int>(Boxes().size()) - boxesBefore + Save().NeedSendGunNum, c.unitsQueued);
        // Boxes left over from this case would add to the board the next one starts with.
        for (BoxScript* box : Boxes()) eng::Object::Destroy(box->gameObject());
        engine.StepFrames(1);
    }
}

TEST_F(PanelsTwoScene, AirDropForDiamondsNeedsThreeAndClosingShowsNoBanner) {
    record.PlayerLevel = 6;
    Build();
    struct Case {
        const char* name;
        int diamonds;
        bool taken;
    } cases[] = {{"two are too few", 2, false}, {"exactly three", 3, true}};
    // The refused case comes first and closes its panel by hand. The accepted one ends under the
    // banner, which the three seconds at the bottom give time to go.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Save().DiamondNum = c.diamonds;
        controller->isReward = false;
        auto* panel = Open<panels::AirDropPanel>(hud->btn_Airdrop, ComPanelType::AirDropPanel);
        ASSERT_NE(panel, nullptr);
        Press(panel->btn_Get);
        engine.StepFrames(1);
        EXPECT_EQ(Save().DiamondNum, c.taken ? 0 : c.diamonds);
        EXPECT_EQ(Top("AirDropPanel"), !c.taken);
        EXPECT_EQ(Top("RewardTipsPanel"), c.taken);
        EXPECT_TRUE(heard.tips.empty()) << "the refusal is silent";
        if (!c.taken) {
            // Set low on purpose: finding about 60 afterwards then shows that closing restarted
            // the countdown, not that it had barely moved.
            controller->FreshAirDropTime = 5;
            Press(panel->btn_Close);
            engine.StepFrames(1);
            EXPECT_FALSE(Top("RewardTipsPanel")) << "closing shows no banner";
            EXPECT_NEAR(controller->FreshAirDropTime, 60, 1) << "the countdown starts again";
        }
        Seconds(3);
    }
}

TEST_F(PanelsTwoScene, PiggyBankOpensAtThreeHundredKillsAndPaysAnHourOfIncome) {
    record.CunQianRewardTimes = 3;
    // Dated today, so the daily reset does not interfere with the counts each case sets.
    record.LastGetCunQianRewardDay = eng::WallClock::Now();
    Build();
    // Opening needs 300 kills and at least one payout left. At 2 a second the hour is worth 7200
    // coins, which takes 1000 to 8200. `leftShown` is the HUD label after the payout, and it
    // changes to words when the last one is used.
    struct Case {
        const char* name;
        int kills, times;
        double perSecond;
        bool opens;
        std::string tip, leftShown;
    } cases[] = {
        {"299 kills", 299, 3, 2, false, "Need Kill 300 Zombies", ""},
        {"first payout", 300, 3, 2, true, "", "2/3"},
        {"no income pays nothing", 300, 2, 0, true, "", "1/3"},
        {"last payout of the day", 300, 1, 2, true, "", "Tomorrow Reset"},
        {"none left", 300, 0, 2, false, "No Reward Times", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Save().KillZombieNum = c.kills;
        Save().CunQianRewardTimes = c.times;
        Save().CoinsNum = 1000;
        controller->TotalMoney = c.perSecond;
        // Pressed directly and not through Open(), which would throw away the refusal tip that is
        // checked below.
        Press(hud->btn_CunQian);
        engine.StepFrames(2);
        auto* panel =
            dynamic_cast<panels::PigPanel*>(PanelManager::Instance()->GetUI(ComPanelType::PigPanel));
        EXPECT_EQ(Top("PigPanel"), c.opens);
        if (!c.opens) {
            // Has to hold before back() is called, as that is undefined on an empty list.
            ASSERT_FALSE(heard.tips.empty());
            EXPECT_EQ(heard.tips.back(), c.tip);
            heard.Clear();
            continue;
        }
        ASSERT_NE(panel, nullptr);
        // The panel still shows the count from before the payout; the HUD label checked further
        // down shows it one lower.
        EXPECT_EQ(panel->KillRewardNumText->text(), std::to_string(c.times) + "/3");
        EXPECT_EQ(panel->Money->text(), ComposeGameController::GetString(c.perSecond * 3600));
        EXPECT_FALSE(On(panel->btn_Ad2));
        EXPECT_FALSE(On(panel->btn_Diamond));
        ComEventCenter::Broadcast(ComEventTypeEnum::CunQianAdCallBack);
        EXPECT_DOUBLE_EQ(Save().CoinsNum, 1000 + c.perSecond * 3600);
        // This and the spent payout also apply when the income is 0 and no coins are added.
        EXPECT_EQ(Save().KillZombieNum, 0) << "the bank is emptied";
        EXPECT_EQ(Save().CunQianRewardTimes, c.times - 1);
        EXPECT_EQ(hud->KillRewardNumText->text(), c.leftShown);
        EXPECT_FALSE(Top("PigPanel"));
        FlyOut();
    }
}

// ---------------------------------------------------------------- daily tasks and achievements

TEST_F(PanelsTwoScene, DailyTasksPayOnceTheirTargetIsReached) {
    // Two of three videos and five of five merges, so one task is short and the other can be taken
    // in the same visit.
    record.WatchAdTimes = 2;
    record.MergeTimes = 5;
    record.DiamondNum = 0;
    Build();
    hud->btn_Mission->SetActive(true);
    auto* panel = Open<panels::MissionPanel>(hud->btn_Mission, ComPanelType::MissionPanel);
    ASSERT_NE(panel, nullptr);
    engine.StepFrames(2);
    EXPECT_EQ(panel->text_VideoPercent->text(), "(2/3)");
    EXPECT_NEAR(panel->Slider_Video->value(), 2.0 / 3, 1e-4);
    EXPECT_EQ(panel->text_MergePercent->text(), "(5/5)");
    Press(panel->btn_VideoGet);
    // Runs any fly-in to its end before looking, so a payment arriving late would not be missed.
    FlyOut();
    EXPECT_EQ(Save().DiamondNum, 0) << "two of three videos pay nothing";
    EXPECT_FALSE(Save().HaveGetWatchAdReward);

    Press(panel->btn_MergeGet);
    // Coins are in the record straight after the press: the starting 1000 plus the task's 20000.
    EXPECT_DOUBLE_EQ(Save().CoinsNum, 1000 + 20000);
    EXPECT_TRUE(Save().HaveGetMergeReward);
    EXPECT_FALSE(On(panel->btn_MergeGet)) << "a taken task takes no more touches";
    EXPECT_TRUE(panel->MergeHaveGet->gameObject()->activeSelf());

    // Changed while the panel is still open. The new label is expected only after closing and
    // opening again.
    Save().WatchAdTimes = 3;
    Press(panel->btn_Close);
    FlyOut();
    panel = Open<panels::MissionPanel>(hud->btn_Mission, ComPanelType::MissionPanel);
    EXPECT_EQ(panel->text_VideoPercent->text(), "(3/3)");
    Press(panel->btn_VideoGet);
    FlyOut();
    EXPECT_EQ(Save().DiamondNum, 5);
    EXPECT_TRUE(Save().HaveGetWatchAdReward);
    EXPECT_EQ(Save().LastGetVideoRewardDay.DayOfYear(), eng::WallClock::Now().DayOfYear());
}

// The achievement rows in the order the list shows them.
std::vector<std::string> Order(const panels::MissionPanel* panel) {
    // Rows are named by their table index. The children follow the order on screen, while
    // AchieveList keeps table order, so AchieveList[3] is row 3 wherever it is shown.
    std::vector<std::string> names;
    for (eng::GameObject* row : panel->AchievementContent->children()) names.push_back(row->name());
    return names;
}

TEST_F(PanelsTwoScene, AchievementRowsReadReadyInProgressTakenAndPayOnce) {
    // Row 3 counts merges into level 5 (target 3); row 10 into level 12.
    std::vector<int32_t> counts(50, 0);
    // Counts are stored at level - 1, so index 4 is level 5. Five merges against a target of 3
    // read "(3/3)".
    counts[4] = 5;  // row 3: ready, shown capped
    counts[11] = 1;
    record.AchievementNumList = counts;
    record.DiamondNum = 0;
    Build();
    const auto& table = controller->AchievementPool->achievementDatas;
    // Guards the fixed indexes used below, since a shorter table would be read past its end.
    ASSERT_GE(table.size(), 46u);
    ASSERT_EQ(table[3].unlockLevel, 5);
    // Not opened through Open(), because that runs two frames first, and the star sprite has to be
    // replaced before the rows are drawn.
    Press(hud->btn_Mission);
    auto* panel =
        dynamic_cast<panels::MissionPanel*>(PanelManager::Instance()->GetUI(ComPanelType::MissionPanel));
    ASSERT_NE(panel, nullptr);
    panel->star_Yellow = std::make_shared<eng::Sprite>();  // told apart from the unlit stars
    engine.StepFrames(2);
    Press(panel->btn_Achievement);
    EXPECT_TRUE(On(panel->AchievementPanel));
    EXPECT_FALSE(On(panel->DailyPanel));
    ASSERT_EQ(panel->AchieveList.size(), 46u);
    EXPECT_EQ(Order(panel).front(), "3") << "the ready row leads";
    eng::GameObject* ready = panel->AchieveList[3].get();
    EXPECT_EQ(Text(ready, "Slider/PercentText"), "(3/3)");
    EXPECT_EQ(Text(ready, "Slider/PercentText"), panels::Progress(5, 3).text);
    EXPECT_EQ(Text(panel->AchieveList[0].get(), "Slider/PercentText"),
              "(0/" + std::to_string(table[0].getNum) + ")");
    // Counts by adding up sprite comparisons, each worth 1 when the star uses the replaced sprite.
    int lit = 0;
    for (eng::GameObject* star : ready->Find("StarPool")->children())
        lit += star->GetComponent<eng::Image>()->sprite == panel->star_Yellow;
    EXPECT_EQ(lit, table[3].starNum);

    // A row in progress pays nothing; the ready one pays once and goes to the bottom.
    panel->GetDiamond(panel->AchieveList[11]->Find("GetButton"));
    panel->GetDiamond(ready->Find("GetButton"));
    FlyOut();
    // Both rows were asked to pay, so a total equal to row 3's diamonds alone shows that the
    // unfinished one gave nothing.
    EXPECT_EQ(Save().DiamondNum, table[3].diamond);
    EXPECT_EQ((*Save().AchievementGetList)[3], 1);
    EXPECT_EQ(Order(panel).back(), "3");
    EXPECT_FALSE(ready->Find("GetButton")->activeSelf());

    // Reopened after more merges: the newly ready row leads, the taken one stays last.
    Press(panel->btn_Close);
    (*Save().AchievementNumList)[11] = table[10].getNum;
    // Level 12 has now reached row 10's target while the panel is closed, so the new order has to
    // be worked out on the next opening.
    engine.StepFrames(20);
    panel = Open<panels::MissionPanel>(hud->btn_Mission, ComPanelType::MissionPanel);
    EXPECT_TRUE(On(panel->AchievementPanel)) << "the tab stays as it was left";
    EXPECT_EQ(Order(panel).front(), "10");
    EXPECT_EQ(Order(panel).back(), "3");
    Seconds(0.3);
    EXPECT_TRUE(panel->AchievementContent->activeSelf()) << "the list comes back after the grow";
}

TEST_F(PanelsTwoScene, ALongerAchievementTableShowsItsFirstFortySix) {
    Build();
    // A copy, so that lengthening the table does not alter the pool the controller was given.
    auto longer = std::make_shared<CompoundInterface::AchievementPool>(*controller->AchievementPool);
    while (longer->achievementDatas.size() < 50)
        longer->achievementDatas.push_back(longer->achievementDatas[0]);
    // Swapped in before the panel is first opened, so its rows are made from the 50 entries.
    controller->AchievementPool = longer;
    auto* panel = Open<panels::MissionPanel>(hud->btn_Mission, ComPanelType::MissionPanel);
    ASSERT_NE(panel, nullptr);
    engine.StepFrames(2);
    EXPECT_EQ(panel->AchievementContent->children().size(), 46u);
}

// ---------------------------------------------------------------- arrival effects

TEST_F(PanelsTwoScene, ArrivalEffectsComeOneAfterAnotherAndGoWithThePanel) {
    // `second` and `third` are seconds after opening. The effects are a member of three different
    // panel classes, so each case brings a small function that casts to its own class and returns
    // their address.
    struct Case {
        ComPanelType type;
        panels::PopEffects* (*effects)(PanelBase*);
        float second, third;
    } cases[] = {
        {ComPanelType::AirDropPanel,
         [](PanelBase* p) { return &dynamic_cast<panels::AirDropPanel*>(p)->effects; }, 0.3f, 0.6f},
        {ComPanelType::PlayerLevelPanel,
         [](PanelBase* p) { return &dynamic_cast<panels::PlayerLevelPanel*>(p)->effects; }, 0.5f, 1.0f},
        {ComPanelType::UnlockPanel,
         [](PanelBase* p) { return &dynamic_cast<panels::UnlockPanel*>(p)->effects; }, 0.5f, 1.0f},
    };
    record.PlayerLevel = 12;
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.type));
        for (int round = 0; round < 2; ++round) {  // and again on the next opening
            // No frame is run before the first check, so the first effect has to be on as soon as
            // the panel is pushed.
            PanelManager::Instance()->PushPanel(c.type);
            PanelBase* panel = PanelManager::Instance()->GetUI(c.type);
            ASSERT_NE(panel, nullptr);
            panels::PopEffects* fx = c.effects(panel);
            auto on = [](const eng::Handle<eng::GameObject>& e) { return e && e->activeSelf(); };
            EXPECT_TRUE(on(fx->effect1));
            EXPECT_FALSE(on(fx->effect2));
            // Looks 0.05 s after the second effect is due. The next wait is the difference between
            // the two times, so the third is also read 0.05 s late; for the air drop that is 0.35
            // and 0.65 s.
            Seconds(c.second + 0.05);
            EXPECT_TRUE(on(fx->effect2));
            EXPECT_FALSE(on(fx->effect3));
            Seconds(c.third - c.second);
            EXPECT_TRUE(on(fx->effect3));
            PanelManager::Instance()->PopPanel();
            engine.StepFrames(1);
            EXPECT_FALSE(on(fx->effect1) || on(fx->effect2) || on(fx->effect3))
                << "leaving switches them off";
            FlyOut();
        }
    }
}

// Checks the plain rule functions behind the panels with values alone, so it needs neither a scene
// nor the fixture.
TEST(PanelsTwoRules, RowsArrangeReadyFirstTakenLastTheRestInPlace) {
    // `current` is the order on screen, while `ready` and `taken` are indexed by row number, not
    // by position. In the last case row 2 is ready and row 1 taken, so {3, 0, 2, 1} becomes {2, 3,
    // 0, 1}. A row that is both counts as taken.
    struct Case {
        const char* name;
        std::vector<int> current;
        std::vector<bool> ready, taken;
        std::vector<int> expected;
    } cases[] = {
        {"nothing moves", {0, 1, 2, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 2, 3}},
        {"ready ones up in table order", {0, 1, 2, 3}, {0, 0, 1, 1}, {0, 0, 0, 0}, {2, 3, 0, 1}},
        {"a taken ready row goes down", {0, 1, 2, 3}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 2, 3, 0}},
        {"the rest keeps its order", {3, 0, 2, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, {2, 3, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(panels::ArrangeRows(c.current, c.ready, c.taken), c.expected);
    }
    EXPECT_EQ(panels::SpeedClock(150), "02:30");
    // 249.9 s is cut to 249, which is 4 * 60 + 9; rounding would give "04:10".
    EXPECT_EQ(panels::SpeedClock(249.9f), "04:09") << "the clock cuts the seconds";
    // An income of 1 a second makes each total equal to the item's length in seconds: 14400 for
    // four hours and 172800 for 48.
    const auto totals = panels::TimeItemTotals(1);
    EXPECT_DOUBLE_EQ(totals[0], 4 * 3600);
    EXPECT_DOUBLE_EQ(totals[2], 48 * 3600);
    // Both the text and the bar stop at the target, so 12 of 10 reads as exactly full.
    EXPECT_EQ(panels::Progress(12, 10).text, "(10/10)");
    EXPECT_FLOAT_EQ(panels::Progress(12, 10).bar, 1);
    EXPECT_FALSE(panels::Progress(0, 10).full);
}

}  // namespace
