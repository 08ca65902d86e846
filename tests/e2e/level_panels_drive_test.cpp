// The real game binary, headless: a merge that reaches a new unit level and a player
// level opens the new-level and player-level pop-ups, and a quick buy that wins the free
// level-up offer opens its panel; every button of each takes its own touch (the driver's
// `hit`) and does what it is for.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "GameProcess.h"
#include "TestDir.h"

namespace {

using nlohmann::json;

std::string Button(const std::string& panel, const std::string& button) {
    return "Canvas/PopUpWindows/" + panel + "(Clone)/Window/" + button;
}

class Game : public GameProcess {
public:
    explicit Game(const std::string& dataDir)
        : GameProcess({"--data-dir", dataDir, "--seed", "3", "--language", "en", "--clock",
                       "2024-05-06T12:00:00Z"}) {}
    bool ToMergeScreen(const std::string& save) {
        if (Ask("until-scene start")["ok"] != true) return false;
        if (Ask("set-save " + save)["ok"] != true) return false;
        return Ask("until-scene demo 120")["ok"] == true && Ask("frames 30")["ok"] == true;
    }
    json Save() { return Ask("save")["save"]; }
    std::string Top() {
        json stack = Ask("panels")["stack"];
        return stack.empty() ? "" : stack.back().get<std::string>();
    }
    bool Open(const std::string& panel) {
        const json stack = Ask("panels")["stack"];
        for (const auto& name : stack)
            if (name.get<std::string>().rfind(panel, 0) == 0) return true;
        return false;
    }
    // Taps `button` of the panel on top, which must take the touch itself.
    void Tap(const std::string& panel, const std::string& button) {
        const std::string path = Button(panel, button);
        auto a = Ask("tap \"" + path + "\"");
        EXPECT_EQ(a["hit"], path) << a.dump();
        Ask("frames 40");  // an advert stand-in resolves meanwhile
        // A grant's fly-in covers the screen until its icons have landed and credited.
        Ask("frames 300");
    }
};

// Two units of the highest level (10) side by side and a player one merge short of
// level 6.
const char* const kBeforeMerge =
    R"({"HaveComputeEnterGame":true,"MaxGunLevel":10,"SelectGun":3,"PlayerLevel":5,"PlayerExp":99999,)"
    R"("CoinsNum":1000000,"DiamondNum":100,"NowLevel":2,"SignPetWolfDay":3,"NeedSendGunNum":0,)"
    R"("SpaceUseList":[9,9,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],"LastOpenGameTime":"2024-05-06T12:00:00Z"})";

// A data folder of the running test's own, removed afterwards.
struct Folder {
    explicit Folder(const std::string& prefix) : path(TestTempDir(prefix)) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
};

class LevelPanelsDrive : public ::testing::Test {
protected:
    // Merges the two units and answers each pop-up on top with its button.
    json MergeAndAnswer(const std::string& levelButton, const std::string& unlockButton) {
        Folder dir("fen_level_panels");
        Game game(dir.path);
        EXPECT_TRUE(game.ToMergeScreen(kBeforeMerge));
        EXPECT_EQ(game.Ask("drag Canvas/Board/Spaces/0 Canvas/Board/Spaces/1")["ok"], true);
        game.Ask("frames 40");
        EXPECT_TRUE(game.Open("UnlockPanel")) << game.Ask("panels").dump();
        EXPECT_TRUE(game.Open("PlayerLevelPanel")) << game.Ask("panels").dump();
        for (int i = 0; i < 2; ++i) {
            const std::string top = game.Top();
            if (top.rfind("UnlockPanel", 0) == 0)
                game.Tap("UnlockPanel", unlockButton);
            else if (top.rfind("PlayerLevelPanel", 0) == 0)
                game.Tap("PlayerLevelPanel", levelButton);
        }
        EXPECT_FALSE(game.Open("UnlockPanel"));
        EXPECT_FALSE(game.Open("PlayerLevelPanel"));
        json save = game.Save();
        EXPECT_EQ(game.Quit(), 0);
        return save;
    }
};

TEST_F(LevelPanelsDrive, TheNewLevelAndPlayerLevelPopUpsAnswerEachButton) {
    json taken = MergeAndAnswer("btn_Get", "btn_Ad");
    EXPECT_EQ(taken["MaxGunLevel"], 11);
    EXPECT_EQ(taken["SelectGun"], 11) << "the new level is equipped";
    EXPECT_EQ(taken["PlayerLevel"], 6);
    json closed = MergeAndAnswer("btn_Ad", "btn_Close");
    EXPECT_EQ(closed["SelectGun"], 11);
    // Level 6 pays 15 diamonds (the shipped player-level table); the new level's reward
    // comes on top when its advert is watched.
    EXPECT_EQ(closed["DiamondNum"].get<int>() - 100, 2 * 15) << "the advert doubles the level's diamonds";
    EXPECT_GT(taken["DiamondNum"].get<int>() - 100, 15) << "the level's diamonds and the new level's reward";
}

TEST_F(LevelPanelsDrive, TheFreeLevelUpOfferAnswersEachButton) {
    Folder dir("fen_level_offer");
    Game game(dir.path);
    ASSERT_TRUE(game.ToMergeScreen(
        R"({"HaveComputeEnterGame":true,"MaxGunLevel":10,"PlayerLevel":10,"CoinsNum":1000000000,)"
        R"("DiamondNum":1000,"NowLevel":2,"SignPetWolfDay":3,"NeedSendGunNum":0,"SpaceUseList":[3,3,5,-1,-1,-1,-1,-1,-1,-1,-1,-1],)"
        R"("LastOpenGameTime":"2024-05-06T12:00:00Z"})"));
    for (const char* button : {"btn_Close", "btn_Get", "btn_Free"}) {
        SCOPED_TRACE(button);
        bool won = false;
        for (int buy = 0; buy < 150 && !won; ++buy) {
            const json before = game.Save();
            game.Ask("tap Canvas/btn_Buy");
            game.Ask("frames 20");
            won = game.Open("LevelUpPanel");
            if (won) break;
            // Sell the bought unit so the next buy has room.
            const json after = game.Save();
            for (size_t i = 0; i < after["SpaceUseList"].size(); ++i)
                if (before["SpaceUseList"][i] == -1 && after["SpaceUseList"][i] != -1) {
                    game.Ask("drag Canvas/Board/Spaces/" + std::to_string(i) + " Canvas/RecycleButton");
                    game.Ask("frames 10");
                }
        }
        ASSERT_TRUE(won) << "the offer was never won";
        const json before = game.Save();
        int freeBefore = 0;
        for (int id : before["SpaceUseList"]) freeBefore += id == -1;
        game.Tap("LevelUpPanel", button);
        EXPECT_FALSE(game.Open("LevelUpPanel"));
        const json after = game.Save();
        int freeAfter = 0;
        for (int id : after["SpaceUseList"]) freeAfter += id == -1;
        EXPECT_EQ(freeAfter, freeBefore - 1) << "a unit stands on the reserved space";
        if (std::string(button) == "btn_Get")
            EXPECT_EQ(after["DiamondNum"], before["DiamondNum"].get<int>() - 3);
        // Clear the board again.
        for (size_t i = 0; i < after["SpaceUseList"].size(); ++i)
            if (before["SpaceUseList"][i] == -1 && after["SpaceUseList"][i] != -1) {
                game.Ask("drag Canvas/Board/Spaces/" + std::to_string(i) + " Canvas/RecycleButton");
                game.Ask("frames 10");
            }
    }
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
