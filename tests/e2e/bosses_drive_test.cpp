// The real game binary, headless, through the big enemies: the boss level of a fresh
// campaign, whose victory needs the boss's kill and moves the next boss level on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "GameProcess.h"

namespace {

using nlohmann::json;

constexpr const char* kResult = "GameManager/Canvas/PopUpWindows/SettleMentPanel(Clone)";

class BossesDrive : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("fen_bosses_drive_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The merge screen of a campaign at `level`, the tutorials done, then its battle.
    void StartBattle(GameProcess& game, int level, const std::string& extra = "") {
        ASSERT_EQ(game.Ask("until-scene start")["ok"], true);
        ASSERT_EQ(game.Ask(R"(set-save {"NowLevel":)" + std::to_string(level) +
                           R"(,"XinShouLevel":1,"HaveComputeEnterGame":true,"MaxGunLevel":3,"SelectGun":3)" +
                           extra + "}")["ok"],
                  true);
        ASSERT_EQ(game.Ask("until-scene demo 120")["ok"], true);
        ASSERT_EQ(game.Ask("frames 10")["ok"], true);
        auto tap = game.Ask("tap Canvas/Start/btn_Start");
        ASSERT_EQ(tap["ok"], true) << tap.dump();
        ASSERT_EQ(game.Ask("until GameManager/SpawnManager 10")["ok"], true);
        ASSERT_EQ(game.Ask("seconds 1")["ok"], true);
    }
    json Enemies(GameProcess& game) { return game.Ask("enemies")["enemies"]; }
    // Kills every standing enemy that is not a boss; true when a boss stands.
    bool KillTheRabble(GameProcess& game) {
        bool boss = false;
        for (const json& e : Enemies(game)) {
            if (e["boss"] == true) {
                boss = true;
                continue;
            }
            if (e["state"] == 3) continue;
            auto hit = game.Ask("hit-enemy " + e["path"].get<std::string>() + " 100000");
            EXPECT_EQ(hit["ok"], true) << hit.dump();
        }
        return boss;
    }
    bool Active(GameProcess& game, const std::string& path) {
        return game.Ask("get " + path)["active"] == true;
    }

    std::filesystem::path dir;
};

TEST_F(BossesDrive, TheBossLevelIsWonOnlyByTheBossKillAndMovesTheNextBossLevelOn) {
    GameProcess game(
        {"--data-dir", dir.string(), "--seed", "5", "--language", "en", "--clock", "2024-05-06T12:00:00Z"});
    StartBattle(game, 10);
    EXPECT_EQ(game.Ask("save")["save"]["BossLevel"], 10);
    // The waves first, then the boss.
    bool boss = false;
    for (int i = 0; i < 120 && !boss; ++i) {
        boss = KillTheRabble(game);
        game.Ask("seconds 0.5");
    }
    ASSERT_TRUE(boss) << "the boss came";
    json bossInfo;
    for (const json& e : Enemies(game))
        if (e["boss"] == true) bossInfo = e;
    ASSERT_TRUE(bossInfo["kind"].get<std::string>().find("_Boss_Zombie") != std::string::npos)
        << bossInfo.dump();
    // Every other enemy is dead, and still no victory while the boss stands.
    ASSERT_EQ(game.Ask("seconds 4")["ok"], true);
    EXPECT_EQ(game.Ask("save")["save"]["NowLevel"], 10) << "not won while the boss stands";
    const std::string path = bossInfo["path"].get<std::string>();
    auto first = game.Ask("hit-enemy " + path + " 1");
    EXPECT_EQ(first["state"], 6) << "the first hit taunts";
    auto kill = game.Ask("hit-enemy " + path + " 1000000 head");
    ASSERT_EQ(kill["ok"], true) << kill.dump();
    ASSERT_EQ(game.Ask("seconds 3")["ok"], true);
    EXPECT_TRUE(Active(game, std::string(kResult) + "/Vectory"));
    auto save = game.Ask("save")["save"];
    EXPECT_EQ(save["BossLevel"], 20);
    EXPECT_EQ(save["BossID"], 2);
    EXPECT_EQ(save["NowLevel"], 11);
    EXPECT_EQ(save["BookZombieKillCount"][bossInfo["prefab"].get<std::string>()], 1);
    for (const json& e : Enemies(game)) EXPECT_EQ(e["state"], 3) << "only the dead remain: " << e.dump();
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
