// The real game binary, headless, through a campaign level whose strings bring in many
// kinds: every enemy is shot from the player's camera through the driver until the level
// is won, and each kill is counted once (the HUD's counter, the save record's kill total,
// the zombie book).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "GameProcess.h"

namespace {

constexpr const char* kResult = "GameManager/Canvas/PopUpWindows/SettleMentPanel(Clone)";

TEST(EnemiesDrive, ALevelOfManyKindsIsWonByShootingEveryEnemy) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("fen_enemies_drive_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        GameProcess game({"--data-dir", dir.string(), "--seed", "7", "--language", "en", "--clock",
                          "2024-05-06T12:00:00Z"});
        ASSERT_EQ(game.Ask("until-scene start")["ok"], true);
        // Level 24: walkers, runners, crawlers, shield bearers, parachutists, pogo zombies and bats.
        ASSERT_EQ(
            game.Ask(
                R"(set-save {"NowLevel":24,"XinShouLevel":1,"HaveComputeEnterGame":true,"SignPetWolfDay":3,)"
                R"("MaxGunLevel":10,"SelectGun":10,"HaveDragonAppear":true})")["ok"],
            true);
        ASSERT_EQ(game.Ask("until-scene demo 120")["ok"], true);
        ASSERT_EQ(game.Ask("frames 10")["ok"], true);
        ASSERT_EQ(game.Ask("tap Canvas/Start/btn_Start")["ok"], true);
        const std::string scene = game.Ask("frames 30")["ok"] == true ? game.Ask("scene")["scene"] : "";
        ASSERT_NE(scene, "demo");
        const int killsBefore = game.Ask("save")["save"]["KillZombieNum"];

        std::set<std::string> kinds;
        std::set<std::string> shotAt;
        int kills = 0;  // shots that left an enemy at 0 health (two may land in one frame)
        bool won = false;
        for (int round = 0; round < 400 && !won; ++round) {
            ASSERT_EQ(game.Ask("seconds 0.5")["ok"], true);
            const nlohmann::json list = game.Ask("enemies")["enemies"];
            for (const auto& e : list) {
                kinds.insert(e["class"].get<std::string>());
                if (e["state"] == 3) continue;  // dead, lying until it is removed
                const std::string index = std::to_string(e["index"].get<int>());
                auto shot = game.Ask("shoot-enemy " + index + " head 5000");
                ASSERT_EQ(shot["ok"], true) << shot.dump();
                if (shot["killed"] == true) {
                    ++kills;
                    shotAt.insert(shot["hit"].get<std::string>());
                }
            }
            won =
                game.Ask("save")["save"]["NowLevel"] == 25;  // the driver advances the level at the last kill
        }
        ASSERT_EQ(game.Ask("seconds 2.5")["ok"], true);
        EXPECT_EQ(game.Ask(std::string("get ") + kResult + "/Vectory")["active"], true) << "the victory view";
        ASSERT_TRUE(won) << "the level is won once every enemy is dead";
        EXPECT_GE(kinds.size(), 3u) << "several kinds came";
        for (const std::string& tag : shotAt)
            EXPECT_TRUE(tag == "HeadTarget" || tag == "AnimalZombie") << tag;

        // "(<size=N>kills</size>/total)": every enemy of the level counted once.
        const std::string counter =
            game.Ask("get GameManager/Canvas/MainUI/Corpse/bg/CorpseMessage/number")["text"]
                .get<std::string>();
        const size_t open = counter.find('>'), close = counter.find("</size>/");
        ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << counter;
        const int counted = std::stoi(counter.substr(open + 1, close - open - 1));
        const int total = std::stoi(counter.substr(close + 8));
        EXPECT_EQ(counted, total) << counter;
        EXPECT_GE(kills, total);
        const nlohmann::json save = game.Ask("save")["save"];
        EXPECT_EQ(save["KillZombieNum"].get<int>() - killsBefore, total)
            << "each death booked once in the record";
        EXPECT_EQ(game.Quit(), 0);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
