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

// The victory checks append "/Vectory" to this path and the next-level tap appends
// "/Vectory/NextLevel", so it must match the scene's object names letter by letter.
constexpr const char* kResult = "GameManager/Canvas/PopUpWindows/SettleMentPanel(Clone)";

// Each test starts its own game process on dir and drives it with text commands whose replies are
// JSON. The helpers take that process by reference and keep no state, so what a test knows about
// the battle is what it last asked for.
class BossesDrive : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's saves. Tests
        // within one program share the name, so the directory is emptied before each of them,
        // which also clears what an aborted run left behind.
        dir = std::filesystem::temp_directory_path() / ("fen_bosses_drive_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // The GameProcess is a local of the test body, so it is destroyed before the directory goes.
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The merge screen of a campaign at `level`, the tutorials done, then its battle.
    void StartBattle(GameProcess& game, int level, const std::string& extra = "") {
        // The ASSERT macros return without a value, which is why this helper is void. The save is
        // written while the start scene is up, before the merge scene is waited for.
        ASSERT_EQ(game.Ask("until-scene start")["ok"], true);
        // extra is pasted in just before the closing brace, so it must be empty or begin with a
        // comma: level 29 with ,"DragonHP":30 ends as ..."SelectGun":10,"DragonHP":30}.
        ASSERT_EQ(
            game.Ask(
                R"(set-save {"NowLevel":)" + std::to_string(level) +
                R"(,"XinShouLevel":1,"HaveComputeEnterGame":true,"SignPetWolfDay":3,"MaxGunLevel":10,"SelectGun":10)" +
                extra + "}")["ok"],
            true);
        ASSERT_EQ(game.Ask("until-scene demo 120")["ok"], true);
        ASSERT_EQ(game.Ask("frames 10")["ok"], true);
        auto tap = game.Ask("tap Canvas/Start/btn_Start");
        ASSERT_EQ(tap["ok"], true) << tap.dump();
        ASSERT_EQ(game.Ask("until GameManager/SpawnManager 10")["ok"], true);
        ASSERT_EQ(game.Ask("seconds 1")["ok"], true);
        // Level 10 holds the battle for its super-gun lesson until the button is pressed.
        if (level == 10) ASSERT_EQ(game.Ask("tap GameManager/Canvas/MainUI/JiLiPanel/JiLiBtn")["ok"], true);
        EXPECT_EQ(game.Ask("timescale")["timescale"], 1.0) << "the battle runs";
    }
    json Enemies(GameProcess& game) { return game.Ask("enemies")["enemies"]; }
    // The class name decides. Cylinder_Boss lacks the common "_Boss_Zombie" part and so needs a
    // comparison of its own.
    static bool IsBoss(const json& e) {
        const std::string c = e["class"].get<std::string>();
        return c.find("_Boss_Zombie") != std::string::npos || c == "Cylinder_Boss";
    }
    // Shoots every standing enemy that is not a boss; true when a boss stands.
    bool KillTheRabble(GameProcess& game) {
        bool boss = false;
        for (const json& e : Enemies(game)) {
            if (IsBoss(e)) {
                boss = true;
                continue;
            }
            // State 3 is the dead state, as the last check of the boss test relies on. The health
            // test also skips an enemy whose health is gone but whose state has not changed yet,
            // so the check on the shot concerns standing enemies.
            if (e["state"] == 3 || e["hp"].get<double>() <= 0) continue;
            // A shield takes body shots; the head is open.
            auto shot = game.Ask("shoot-enemy " + std::to_string(e["index"].get<int>()) + " head 100000");
            EXPECT_EQ(shot["ok"], true) << shot.dump();
        }
        return boss;
    }
    // The kill counter shows "(<size=50>n</size>/total)" with n = total.
    bool AllKilled(GameProcess& game) {
        // For "(<size=50>7</size>/12)" the first '>' is at 9 and "</size>/" starts at 11, so n is
        // the one character at 10. The total starts at 11 + 8 = 19 and has 22 - 11 - 9 = 2
        // characters, the 9 being the 8 of the tag and the closing parenthesis.
        auto a = game.Ask("get GameManager/Canvas/MainUI/Corpse/bg/CorpseMessage/number");
        std::string text = a.contains("text") ? a["text"].get<std::string>() : "";
        const size_t open = text.find('>'), close = text.find("</size>/");
        // A missing or differently formed label counts as not finished, so a polling loop goes on
        // instead of throwing.
        if (open == std::string::npos || close == std::string::npos) return false;
        const std::string n = text.substr(open + 1, close - open - 1);
        const std::string total = text.substr(close + 8, text.size() - close - 9);
        return n == total;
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
    // The save's BossLevel equals the level being played; after the win it must have moved to 20.
    EXPECT_EQ(game.Ask("save")["save"]["BossLevel"], 10);
    // The waves first, then the boss.
    bool boss = false;
    // At most 120 rounds of half a second, so the boss has 60 game seconds to come. Without the
    // shooting the waves would not be cleared.
    for (int i = 0; i < 120 && !boss; ++i) {
        boss = KillTheRabble(game);
        game.Ask("seconds 0.5");
    }
    ASSERT_TRUE(boss) << "the boss came";
    // Every other enemy is dead, and still no victory while the boss stands.
    for (int i = 0; i < 8; ++i) {
        KillTheRabble(game);
        game.Ask("seconds 0.5");
    }
    // Stays null when no boss is listed, and contains() on null is false, so the assertion below
    // reports that case.
    json bossInfo;
    for (const json& e : Enemies(game))
        if (IsBoss(e)) bossInfo = e;
    ASSERT_TRUE(bossInfo.contains("index")) << "the boss stands";
    EXPECT_EQ(game.Ask("save")["save"]["NowLevel"], 10) << "not won while the boss stands";
    const std::string index = std::to_string(bossInfo["index"].get<int>());
    // One point of damage leaves the boss alive, so its reaction can be read from the reply: state
    // 7 for Cylinder_Boss, 6 for the others.
    auto first = game.Ask("shoot-enemy " + index + " body 1");
    ASSERT_EQ(first["ok"], true) << first.dump();
    EXPECT_EQ(first["enemy"]["state"], bossInfo["class"] == "Cylinder_Boss" ? 7 : 6)
        << "the first hit taunts (the worm burrows)";
    // The worm may be underground: wait until it can be hit again.
    json kill;
    // Up to 40 tries a quarter second apart, 10 game seconds in all. The last reply is kept for
    // the failure message.
    for (int i = 0; i < 40; ++i) {
        kill = game.Ask("shoot-enemy " + index + " body 1000000");
        if (kill["killed"] == true) break;
        game.Ask("seconds 0.25");
    }
    ASSERT_EQ(kill["killed"], true) << kill.dump();
    ASSERT_EQ(game.Ask("seconds 3")["ok"], true);
    EXPECT_TRUE(Active(game, std::string(kResult) + "/Vectory"));
    auto save = game.Ask("save")["save"];
    EXPECT_EQ(save["BossLevel"], 20);
    EXPECT_EQ(save["BossID"], 2);
    EXPECT_EQ(save["NowLevel"], 11);
    // The book counts by prefab name, not by class, and the many shots at one boss still make one
    // kill.
    EXPECT_EQ(save["BookZombieKillCount"][bossInfo["prefab"].get<std::string>()], 1);
    for (const json& e : Enemies(game)) EXPECT_EQ(e["state"], 3) << "only the dead remain: " << e.dump();
    EXPECT_EQ(game.Quit(), 0);
}

TEST_F(BossesDrive, TheDragonOfANewBlockHoldsTheVictoryUntilItFallsAndPaysOnTheMergeScreen) {
    GameProcess game(
        {"--data-dir", dir.string(), "--seed", "5", "--language", "en", "--clock", "2024-05-06T12:00:00Z"});
    // Level 29 of a block without a dragon yet: the roll is certain. Its health is low
    // enough for three shots of gun 10.
    StartBattle(game, 29, R"(,"DragonHP":30,"DiamondNum":5)");
    auto dragon = game.Ask("get World/Dragon");
    ASSERT_EQ(dragon["active"], true) << dragon.dump();
    EXPECT_EQ(game.Ask("save")["save"]["HaveDragonAppear"], true);
    // The level's enemies all die while the dragon flies in and attacks.
    double t = 0;
    // t adds up game seconds in quarter steps and is reported below if the dragon has stopped
    // attacking too soon.
    for (; t < 60 && !AllKilled(game); t += 0.25) {
        KillTheRabble(game);
        game.Ask("seconds 0.25");
    }
    ASSERT_TRUE(AllKilled(game));
    game.Ask("seconds 0.5");
    // Only the first four letters are compared, so any animator state beginning with "Atta"
    // passes.
    ASSERT_EQ(game.Ask("get World/Dragon")["animatorState"].get<std::string>().substr(0, 4), "Atta")
        << "still attacking after " << t << " s";
    EXPECT_EQ(game.Ask("save")["save"]["NowLevel"], 29) << "the victory waits for the dragon";
    // Three hits use up exactly the 30 health written into the save.
    auto shot = game.Ask("hit-dragon 3");
    ASSERT_EQ(shot["ok"], true) << shot.dump();
    EXPECT_EQ(shot["DragonHP"], 0);
    ASSERT_EQ(game.Ask("seconds 3")["ok"], true);
    auto save = game.Ask("save")["save"];
    EXPECT_EQ(save["NowLevel"], 30) << "won once the dragon fell";
    EXPECT_EQ(save["BookZombieKillCount"]["Dragon"], 1);
    EXPECT_EQ(game.Ask("get World/Dragon")["animatorState"], "die");
    ASSERT_TRUE(Active(game, std::string(kResult) + "/Vectory"));
    // The reward is checked only after leaving the battle, since it is paid in the merge scene;
    // the six seconds there give it time to reach the save.
    ASSERT_EQ(game.Ask(std::string("tap ") + kResult + "/Vectory/NextLevel")["ok"], true);
    ASSERT_EQ(game.Ask("until-scene demo 10")["ok"], true);
    ASSERT_EQ(game.Ask("seconds 6")["ok"], true);
    save = game.Ask("save")["save"];
    EXPECT_EQ(save["HaveGetDragonReward"], true);
    // The save began with 5 diamonds and the level pays some too, so only the lower bound of 505
    // is fixed.
    EXPECT_GE(save["DiamondNum"].get<int>(), 5 + 500) << "the dragon's 500 diamonds, with the level's";
    EXPECT_EQ(game.Quit(), 0);
}

TEST_F(BossesDrive, TheZombieBookOpensFromTheMergeScreenListsTheKindsMetAndGoesHome) {
    GameProcess game(
        {"--data-dir", dir.string(), "--seed", "5", "--language", "en", "--clock", "2024-05-06T12:00:00Z"});
    ASSERT_EQ(game.Ask("until-scene start")["ok"], true);
    ASSERT_EQ(game.Ask(R"(set-save {"NowLevel":12,"XinShouLevel":1,"HaveComputeEnterGame":true,)"
                       R"("BookZombieKillCount":{"ZombieA":3,"Butcher":0}})")["ok"],
              true);
    ASSERT_EQ(game.Ask("until-scene demo 120")["ok"], true);
    ASSERT_EQ(game.Ask("frames 10")["ok"], true);
    ASSERT_EQ(game.Ask("tap Canvas/Compose/UI/Buttons/btn_Book")["ok"], true);
    const std::string book = "BookManager(Clone)/BookCanvas/";
    ASSERT_EQ(game.Ask("until " + book + "GroupInfo 10")["ok"], true);
    // The book opens in a scene whose name starts like this, so the inactive GameManager is what
    // tells it from a battle.
    auto scene = game.Ask("scene")["scene"].get<std::string>();
    EXPECT_EQ(scene.substr(0, 7), "westren") << scene;
    EXPECT_EQ(game.Ask("get GameManager")["active"], false) << "no battle runs";
    // An object without text gives an empty string, so a wrong page fails the comparison instead
    // of throwing.
    auto text = [&](const std::string& path) {
        auto a = game.Ask("get " + book + path);
        return a.contains("text") ? a["text"].get<std::string>() : "";
    };
    EXPECT_EQ(text("GroupInfo/KillMessage"), "Nomal Zombie.001");
    // The 3 kills from the save, padded to five digits.
    EXPECT_EQ(text("GroupInfo/KillNum"), "00003");
    // Next: a kind never met shows the lock.
    ASSERT_EQ(game.Ask("tap " + book + "RightButton")["ok"], true);
    ASSERT_EQ(game.Ask("seconds 1")["ok"], true);
    EXPECT_EQ(text("GroupInfo/KillMessage"), "Nomal Zombie.002");
    EXPECT_EQ(game.Ask("get " + book + "GroupInfo/GroupLock")["active"], true);
    EXPECT_EQ(game.Ask("get " + book + "GroupInfo/KillNum")["active"], false);
    // Back past the first: the last dragon, then a drag on the model area spins it.
    ASSERT_EQ(game.Ask("tap " + book + "LeftButton")["ok"], true);
    ASSERT_EQ(game.Ask("seconds 1")["ok"], true);
    ASSERT_EQ(game.Ask("tap " + book + "LeftButton")["ok"], true);
    ASSERT_EQ(game.Ask("seconds 1")["ok"], true);
    EXPECT_EQ(text("GroupInfo/KillMessage"), "Invading dragons.004");
    // Only the acceptance of the drag is checked, not the angle of the model.
    auto drag = game.Ask("drag " + book + "ModelArea " + book + "RightButton");
    EXPECT_EQ(drag["ok"], true) << drag.dump();
    ASSERT_EQ(game.Ask("tap " + book + "BackHome")["ok"], true);
    ASSERT_EQ(game.Ask("until-scene demo 10")["ok"], true);
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
