// The real game, headless, through what a player does: the stamina refill, the settings,
// the speed-up, the time items, the air drop, the piggy bank and the tasks, each opened
// from the merge screen where the game opens it, and every button of each tapped: the
// button itself takes the touch (the driver's `hit`) and what it does shows on the
// record.
#include <gtest/gtest.h>

#include <optional>

#include "panels_drive_fixture.h"

using fen::e2e::DrivenGame;

namespace {

const std::string kPop = "Canvas/PopUpWindows/";
const std::string kHud = "Canvas/Compose/UI/";
const std::string kMenu = kHud + "Buttons/btn_Menu";

// Opened panels sit under kPop as clones with their content in "Window": In("SpeedPanel",
// "btn_Ad") gives "Canvas/PopUpWindows/SpeedPanel(Clone)/Window/btn_Ad".
std::string In(const std::string& panel, const std::string& path) {
    return kPop + panel + "(Clone)/Window/" + path;
}

// Adds the moves the tests below share. The ASSERT_ checks inside a helper end only that helper,
// so the test itself goes on to its next line after a failed Tap.
struct PanelsTwoDrive : fen::e2e::PanelsDriveTest {
    PanelsTwoDrive() : PanelsDriveTest("fen_panels_two_e2e") {}
    // Taps a button, which must itself take the touch, and lets what it started (an
    // advert stand-in, a fly-in) run out.
    void Tap(const std::string& path, double secondsAfter = 1) {
        ASSERT_TRUE(Ok("tap \"" + path + "\"")) << path << ": " << last.dump();
        // `last` is read here as the answer to the tap, so this check has to stay ahead of the
        // next Ok.
        ASSERT_EQ(last["hit"], path) << "the tap was taken by something else";
        // std::to_string writes six decimals, so 0.5 goes out as "seconds 0.500000".
        ASSERT_TRUE(Ok("seconds " + std::to_string(secondsAfter)));
    }
    // The menu's buttons are children of the menu button itself, so the first tap unfolds them and
    // gets half a second before the second tap looks for its target.
    void OpenFromMenu(const std::string& button, const std::string& panel) {
        Tap(kMenu, 0.5);
        Tap(kMenu + "/MenuPanel/" + button);
        ASSERT_TRUE(Shown(panel)) << panel << " did not open";
    }
    // Walks the list from its end, so the latest request for that sound decides. False means
    // either that the request was held back or that the name is not in the list.
    bool LastSoundPlayed(const std::string& name) {
        const nlohmann::json sounds = game->Ask("sounds")["sounds"];
        for (auto it = sounds.rbegin(); it != sounds.rend(); ++it)
            if ((*it)["sound"] == name) return (*it)["played"];
        return false;
    }
    // Opens the super gift boxes on the board and closes what they open.
    void OpenSuperBoxes() {
        // The names are read once, before the first tap, so a box that lands during the loop waits
        // for the next call.
        const nlohmann::json bows = Get("Canvas/Board/Bows");
        for (const auto& name : bows["children"])
            if (name.get<std::string>().rfind("Box4", 0) == 0) {
                ASSERT_TRUE(Ok("tap \"Canvas/Board/Bows/" + name.get<std::string>() + "\""));
                ASSERT_TRUE(Ok("frames 20"));
                // What a box opens is closed before the next one is tapped, since a panel left
                // open could take that touch.
                ASSERT_TRUE(Ok("panels close"));
            }
    }
};

TEST_F(PanelsTwoDrive, StaminaRefillByVideoAndDiamondsThenSettingsStoredAcrossARestart) {
    // The amounts below follow from this record: 4 free videos, and 30 diamonds, enough for one
    // refill at 20.
    Open(R"({"HaveComputeEnterGame":true,"SignPetWolfDay":3,"MaxGunLevel":8,"DiamondNum":30,"TiLiCount":4,)"
         R"("TiLiFreeTime":4,"LastGetTiLiRewardDay":"2019-01-01T00:00:00"})");
    Tap(kHud + "Widgets/TiLiDisplay/btn_AddTiLi");
    ASSERT_TRUE(Shown("AddTiLiPanel"));
    EXPECT_EQ(Text(In("AddTiLiPanel", "FreeTimeText")), "Free Times:4");
    // Stamina is read back rather than taken as 4, so the checks measure only what the taps add.
    const int before = Save()["TiLiCount"];
    Tap(In("AddTiLiPanel", "AdBtn"), 2);  // the stand-in's video ends by itself
    EXPECT_EQ(Save()["TiLiCount"], before + 5);
    EXPECT_EQ(Save()["TiLiFreeTime"], 3);
    EXPECT_EQ(Text(In("AddTiLiPanel", "FreeTimeText")), "Free Times:3");
    Tap(In("AddTiLiPanel", "ZuanShiBtn"), 2);
    // The video's 5 plus 10 for the diamonds: a count of 4 goes to 9, then 19, while the diamonds
    // go from 30 to 10.
    EXPECT_EQ(Save()["TiLiCount"], before + 15);
    EXPECT_EQ(Save()["DiamondNum"], 10);
    // The refill may pass the 15 shown as the full amount: from 4 the text reads "19/15".
    EXPECT_EQ(Text(kHud + "Widgets/TiLiDisplay/TiLiText"), std::to_string(before + 15) + "/15");
    Tap(In("AddTiLiPanel", "CloseBtn"));
    EXPECT_FALSE(Shown("AddTiLiPanel"));

    OpenFromMenu("btn_Setting", "SettingPanel");
    EXPECT_FALSE(Active(In("SettingPanel", "Group_Restore"))) << "no restore button";
    Tap(In("SettingPanel", "btn_Sound"));
    // The flags are stored the other way round from the switch: music off is MuteBgm true, with
    // the button's "Off" child showing.
    EXPECT_EQ(Save()["MuteBgm"], true);
    EXPECT_TRUE(Active(In("SettingPanel", "btn_Sound/Off")));
    Tap(In("SettingPanel", "btn_Sound"));
    EXPECT_EQ(Save()["MuteBgm"], false);
    EXPECT_TRUE(LastSoundPlayed("BGM")) << "the music starts again";
    Tap(In("SettingPanel", "btn_FX"));
    EXPECT_EQ(Save()["MuteEffect"], true);
    EXPECT_FALSE(LastSoundPlayed("Click")) << "effects off: the switch's own click is silent";
    Tap(In("SettingPanel", "btn_FX"));
    // With the silent click above, this pins the order: the switch flips first, then its click
    // follows the new state. The other order would sound when switching off and be silent here.
    EXPECT_TRUE(LastSoundPlayed("Click"));
    Tap(In("SettingPanel", "btn_Vibrate"));
    EXPECT_EQ(Save()["MuteVibrate"], true);
    Tap(In("SettingPanel", "btn_Close"));
    EXPECT_FALSE(Shown("SettingPanel"));

    ASSERT_TRUE(Ok("quit"));
    // Waits for the first run to end with code 0 before another starts on its record.
    ASSERT_EQ(game->Wait(), 0);
    // Start, not Open: no starting record is handed over again, so the switch checked next comes
    // from what the first run stored.
    Start();
    EXPECT_EQ(Save()["MuteVibrate"], true) << "the switch is kept in the save";
    OpenFromMenu("btn_Setting", "SettingPanel");
    EXPECT_TRUE(Active(In("SettingPanel", "btn_Vibrate/Off")));
    EXPECT_FALSE(Active(In("SettingPanel", "btn_Vibrate/On")));
}

TEST_F(PanelsTwoDrive, SpeedUpByVideoAndEveryTimeItem) {
    Open(
        R"({"HaveComputeEnterGame":true,"SignPetWolfDay":3,"MaxGunLevel":8,"DiamondNum":300,"LastSpeedTime":0,)"
        R"("SpaceUseList":[5,5,6,-1,-1,-1,-1,-1,-1,-1,-1,-1]})");
    Tap(kHud + "Buttons/btn_Double");
    ASSERT_TRUE(Shown("SpeedPanel"));
    EXPECT_EQ(Text(In("SpeedPanel", "text_ShowTime")), "00:00");
    // The diamond button is hidden although the player holds 300 diamonds.
    EXPECT_FALSE(Active(In("SpeedPanel", "btn_Diamond")));
    Tap(In("SpeedPanel", "btn_Ad"), 2);
    // The video leaves at most 150 on the counter, and the time run after the tap already uses
    // some of it up, hence a range instead of an exact value.
    const double left = Save()["LastSpeedTime"];
    EXPECT_GT(left, 140);
    EXPECT_LE(left, 150);
    EXPECT_EQ(Save()["speed"], 2.0);
    Tap(In("SpeedPanel", "btn_Close"));
    EXPECT_FALSE(Shown("SpeedPanel"));

    Tap(kHud + "Buttons/btn_Gift");
    ASSERT_TRUE(Shown("TimePropPanel"));
    // Together 270, so 300 diamonds pay for all three rows and go 280, 190, 30.
    const int prices[] = {20, 90, 160};
    int diamonds = 300;
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const std::string button = In("TimePropPanel", "PorpPool/" + std::to_string(row) + "/BuyButton");
        EXPECT_EQ(Text(button + "/Text"), std::to_string(prices[row]));
        // Read again for each row, because the rows before it have already paid out coins.
        const double coins = Save()["CoinsNum"];
        Tap(button, 3);  // the coin fly-in covers the screen until it ends
        diamonds -= prices[row];
        EXPECT_EQ(Save()["DiamondNum"], diamonds);
        EXPECT_GT(Save()["CoinsNum"].get<double>(), coins);
        EXPECT_TRUE(Shown("TimePropPanel")) << "the panel stays open";
    }
    Tap(In("TimePropPanel", "btn_Close"));
    EXPECT_FALSE(Shown("TimePropPanel"));
}

TEST_F(PanelsTwoDrive, AirDropByVideoAndDiamondsAndClosedThenThePiggyBank) {
    // 10 diamonds cover the one paid drop at 3, and the 300 kills with 3 rewards left are for the
    // piggy bank after the loop.
    Open(
        R"({"HaveComputeEnterGame":true,"SignPetWolfDay":3,"MaxGunLevel":8,"PlayerLevel":6,"DiamondNum":10,"NeedSendGunNum":0,)"
        R"("KillZombieNum":300,"CunQianRewardTimes":3,"SpaceUseList":[5,5,6,-1,-1,-1,-1,-1,-1,-1,-1,-1]})");
    const std::string drop = "Canvas/Compose/btn_Airdrop";
    // One air drop for each way out of the panel, in a single run, so the later passes start from
    // what the earlier ones left in the record.
    for (const char* button : {"btn_Ad", "btn_Get", "btn_Close"}) {
        SCOPED_TRACE(button);
        // The flying button comes once the minute's countdown has run and no super gift
        // box waits to be opened (the air drop waits for it).
        bool came = false;
        // Boxes are cleared before each wait, because one that appears meanwhile would hold the
        // drop back. The 14 waits of 6 add up to 84, more than the minute being counted down.
        for (int i = 0; i < 14 && !came; ++i) {
            OpenSuperBoxes();
            came = Ok("until " + drop + " 6");
        }
        ASSERT_TRUE(came) << "no air drop came";
        const nlohmann::json before = Save();
        Tap(drop, 0.5);
        ASSERT_TRUE(Shown("AirDropPanel"));
        EXPECT_FALSE(Active(drop)) << "the flying button hides";
        // Read before the button is tapped, as the text goes away with the panel. Either gift may
        // come, so the checks further down depend on which one it was.
        const std::string gift = Text(In("AirDropPanel", "text_Content"));
        EXPECT_TRUE(gift == "4 Guns" || gift == "5 Times The Income") << gift;
        Tap(In("AirDropPanel", button), 2);
        EXPECT_FALSE(Shown("AirDropPanel"));
        const nlohmann::json after = Save();
        const bool taken = std::string(button) != "btn_Close";
        // Only btn_Get costs diamonds: the count stays 10 after the video, drops to 7, and is
        // still 7 after closing.
        EXPECT_EQ(after["DiamondNum"],
                  before["DiamondNum"].get<int>() - (std::string(button) == "btn_Get" ? 3 : 0));
        if (taken && gift == "5 Times The Income") {
            EXPECT_EQ(after["income"], 5.0);
        }
        if (!taken) {
            // Compared with the value before the tap and not with a fixed one, because an earlier
            // pass may have raised the income.
            EXPECT_EQ(after["income"], before["income"]);
        }
        ASSERT_TRUE(Ok("seconds 3"));  // the banner closes by itself
    }

    const std::string pig = kHud + "Widgets/btn_CunQian";
    Tap(pig);
    ASSERT_TRUE(Shown("PigPanel"));
    EXPECT_EQ(Text(In("PigPanel", "KillRewardNumText")), "3/3");
    const double coins = Save()["CoinsNum"];
    Tap(In("PigPanel", "btn_Ad"), 3);
    EXPECT_FALSE(Shown("PigPanel"));
    // Claiming uses up the kills and one of the three rewards, which the counter then shows as
    // "2/3".
    EXPECT_EQ(Save()["KillZombieNum"], 0);
    EXPECT_EQ(Save()["CunQianRewardTimes"], 2);
    EXPECT_GT(Save()["CoinsNum"].get<double>(), coins);
    EXPECT_EQ(Text(kHud + "Widgets/btn_CunQian/KillRewardNumText"), "2/3");
    // The claim set the kills to 0; this restores the starting 300, so the second visit differs
    // only in being closed without a claim.
    ASSERT_TRUE(Ok("set-save {\"KillZombieNum\":300}"));
    Tap(pig);
    ASSERT_TRUE(Shown("PigPanel"));
    Tap(In("PigPanel", "btn_Close"));
    EXPECT_FALSE(Shown("PigPanel"));
    EXPECT_EQ(Save()["CunQianRewardTimes"], 2) << "closing pays nothing";
}

TEST_F(PanelsTwoDrive, DailyTasksAndAnAchievementClaimedOnBothTabs) {
    // The only progress in the achievement list is the 5 at index 4, whereas the row expected on
    // top is named "3" and is marked as taken at index 3.
    Open(
        R"({"HaveComputeEnterGame":true,"SignPetWolfDay":3,"MaxGunLevel":8,"DiamondNum":0,"WatchAdTimes":3,"MergeTimes":5,)"
        R"("HaveGetWatchAdReward":false,"HaveGetMergeReward":false,)"
        R"("AchievementNumList":[0,0,0,0,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})");
    const std::string tasks = "MissionPanel";
    OpenFromMenu("btn_Mission", tasks);
    EXPECT_EQ(Text(In(tasks, "DailyPanel/Video/PercentText")), "(3/3)");
    Tap(In(tasks, "DailyPanel/Video/btn_VideoGet"), 3);
    EXPECT_EQ(Save()["DiamondNum"], 5);
    EXPECT_EQ(Save()["HaveGetWatchAdReward"], true);
    EXPECT_FALSE(Active(In(tasks, "DailyPanel/Video/btn_VideoGet")));
    const double coins = Save()["CoinsNum"];
    Tap(In(tasks, "DailyPanel/Merge/btn_MergeGet"), 3);
    // A lower bound, so coins that come in from elsewhere during those three seconds do not fail
    // the check.
    EXPECT_GE(Save()["CoinsNum"].get<double>() - coins, 20000);
    EXPECT_EQ(Save()["HaveGetMergeReward"], true);

    Tap(In(tasks, "btn_Achievement"));
    EXPECT_TRUE(Active(In(tasks, "AchievementPanel")));
    const std::string content = In(tasks, "AchievementPanel/Viewport/Content");
    const nlohmann::json rows = Get(content)["children"];
    ASSERT_EQ(rows.size(), 46u);
    // The children are listed in display order, so the first entry is the top row and back() the
    // bottom one.
    EXPECT_EQ(rows[0], "3") << "the ready row leads the list";
    // The reward is taken from the button before the tap, so the diamonds are checked against what
    // the player was promised.
    const int reward = std::stoi(Text(content + "/3/GetButton/DiamondImage/BuyDiamondText"));
    Tap(content + "/3/GetButton", 3);
    // The record began with 0 diamonds, so the 5 are those of the video task.
    EXPECT_EQ(Save()["DiamondNum"], 5 + reward);
    EXPECT_EQ(Save()["AchievementGetList"][3], 1);
    EXPECT_EQ(Get(content)["children"].back(), "3") << "a taken row goes to the bottom";
    Tap(In(tasks, "btn_Daily"));
    EXPECT_TRUE(Active(In(tasks, "DailyPanel")));
    Tap(In(tasks, "btn_Close"));
    EXPECT_FALSE(Shown(tasks));
}

}  // namespace
