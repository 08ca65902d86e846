// The real game binary, headless, through campaign battles: the start button of the
// merge screen opens the battle, the test key M wins it, the result panel's home button
// brings the player back to the merge screen with the next level and the reward; and a
// lost battle shows the revive offer and then the defeat view.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "GameProcess.h"

namespace {

// Common prefix of the result views' paths. The spelling is part of the path sent to the game, so
// it has to stay as it is.
constexpr const char* kResult = "GameManager/Canvas/PopUpWindows/SettleMentPanel(Clone)";

// Gives each test an empty data folder. The game is a local of the test body, so its process has
// ended before TearDown deletes the folder.
class BattleDrive : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("fen_battle_drive_" + std::to_string(::getpid()));
        // The name holds only the process id, so both tests use the same path when run in one
        // process; a leftover save would change the starting state.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The merge screen at campaign level 1, the tutorials done.
    void Start(GameProcess& game) {
        // The record is set while the start scene is up, before the merge screen is reached. Level
        // 1 and 10 diamonds are the baseline for the checks at the end of both tests. The two raw
        // strings join into one line, as a line break would end the command. ASSERT macros require
        // this helper to return void.
        ASSERT_EQ(game.Ask("until-scene start")["ok"], true);
        ASSERT_EQ(
            game.Ask(
                R"(set-save {"NowLevel":1,"XinShouLevel":1,"HaveComputeEnterGame":true,"SignPetWolfDay":3,)"
                R"("DiamondNum":10,"MaxGunLevel":3,"SelectGun":3})")["ok"],
            true);
        ASSERT_EQ(game.Ask("until-scene demo 120")["ok"], true);
        ASSERT_EQ(game.Ask("frames 10")["ok"], true);
        auto tap = game.Ask("tap Canvas/Start/btn_Start");
        ASSERT_EQ(tap["ok"], true) << tap.dump();
        auto battle = game.Ask("until-scene brinkfold 10");
        ASSERT_EQ(battle["ok"], true) << battle.dump();
        ASSERT_EQ(game.Ask("seconds 3")["ok"], true);
    }
    // A missing text reads as empty, so a comparison fails instead of throwing. The path is sent
    // unquoted: one with a blank in it must bring its own quotes.
    std::string Text(GameProcess& game, const std::string& path) {
        auto a = game.Ask("get " + path);
        return a.contains("text") ? a["text"].get<std::string>() : "";
    }
    // False covers both a hidden object and an answer without the field, since a missing key gives
    // null, which is not equal to true.
    bool Active(GameProcess& game, const std::string& path) {
        return game.Ask("get " + path)["active"] == true;
    }

    std::filesystem::path dir;
};

TEST_F(BattleDrive, WinWithKeyMAndGoHomeToTheNextLevel) {
    GameProcess game(
        {"--data-dir", dir.string(), "--seed", "3", "--language", "en", "--clock", "2024-05-06T12:00:00Z"});
    Start(game);
    // Only the opening of the size tag is compared, which leaves the number itself free.
    EXPECT_EQ(Text(game, "GameManager/Canvas/MainUI/Corpse/bg/CorpseMessage/number").substr(0, 7), "(<size=");
    ASSERT_EQ(game.Ask("key M")["ok"], true);
    ASSERT_EQ(game.Ask("frames 5")["ok"], true);
    ASSERT_TRUE(Active(game, std::string(kResult) + "/Vectory"));
    // The level just won, padded to three digits, not the one that comes next.
    EXPECT_EQ(Text(game, std::string(kResult) + "/Vectory/VectoryLevel"), "001");
    // Despite its name this button leads to the merge screen, as the wait for demo confirms.
    auto home = game.Ask(std::string("tap ") + kResult + "/Vectory/NextLevel");
    ASSERT_EQ(home["ok"], true) << home.dump();
    ASSERT_EQ(game.Ask("until-scene demo 10")["ok"], true);
    // The won diamond reaches the record through the reward fly-in.
    ASSERT_EQ(game.Ask("seconds 3")["ok"], true);
    auto save = game.Ask("save")["save"];
    EXPECT_EQ(save["NowLevel"], 2);
    // 10 from Start plus 1 won.
    EXPECT_EQ(save["DiamondNum"], 11) << "the won level's diamond";
    EXPECT_EQ(save["IsFromLevel"], false) << "settled by the merge screen";
    EXPECT_EQ(game.Quit(), 0);
}

TEST_F(BattleDrive, ALostBattleOffersAReviveThenShowsTheDefeat) {
    GameProcess game(
        {"--data-dir", dir.string(), "--seed", "3", "--language", "en", "--clock", "2024-05-06T12:00:00Z"});
    Start(game);
    // Forces the loss by driver command, so the test need not wait for enemies to win.
    ASSERT_EQ(game.Ask("battle-result defeat")["ok"], true);
    ASSERT_EQ(game.Ask("frames 2")["ok"], true);
    ASSERT_TRUE(Active(game, std::string(kResult) + "/CommonCon"));
    EXPECT_EQ(Text(game, std::string(kResult) + "/CommonCon/TryAgaainnText"), "TRY AGAIN");
    EXPECT_TRUE(Active(game, std::string(kResult) + "/CommonCon/movieButton"));
    // Game time stands still during the offer, yet the offer still gives way within the five
    // seconds asked for next.
    EXPECT_EQ(game.Ask("timescale")["timescale"], 0);
    ASSERT_EQ(game.Ask("seconds 5")["ok"], true);
    // Left untouched, the revive offer lapses: the video button goes and the home button takes
    // over.
    EXPECT_TRUE(Active(game, std::string(kResult) + "/CommonCon/homeButton"));
    EXPECT_FALSE(Active(game, std::string(kResult) + "/CommonCon/movieButton"));
    ASSERT_EQ(game.Ask(std::string("tap ") + kResult + "/CommonCon/homeButton")["ok"], true);
    ASSERT_EQ(game.Ask("until-scene demo 10")["ok"], true);
    ASSERT_EQ(game.Ask("frames 10")["ok"], true);
    auto save = game.Ask("save")["save"];
    // A defeat leaves level and diamonds as Start set them.
    EXPECT_EQ(save["NowLevel"], 1);
    EXPECT_EQ(save["DiamondNum"], 10);
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
