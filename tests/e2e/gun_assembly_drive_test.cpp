// The real game binary, headless: bonus level 11 opens with the gun-assembly puzzle, the
// player drags the parts onto their places, the finished gun leaves the panel and is in the
// player's hand; the next level (12) opens without the puzzle, with the equipped gun.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "GameProcess.h"

namespace {

constexpr const char* kPanel = "GameManager/Canvas/ComposeGunPanel";
// The equipped gun (unit 3) and the gun the "dg" set hands over in variant "A" (9).
constexpr const char* kOwnGun = "\"GameManager/Player/Main Camera/GunRoot/3(Clone)\"";
constexpr const char* kPropGun = "\"GameManager/Player/Main Camera/GunRoot/9(Clone)\"";

class GunAssemblyDrive : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("fen_gun_assembly_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // From the merge screen at `level` into its battle.
    void StartLevel(GameProcess& game, int level) {
        auto set = game.Ask(
            R"(set-save {"NowLevel":)" + std::to_string(level) +
            R"(,"XinShouLevel":1,"HaveComputeEnterGame":true,"SignPetWolfDay":3,"MaxGunLevel":3,"SelectGun":3})");
        ASSERT_EQ(set["ok"], true) << set.dump();
        ASSERT_EQ(game.Ask("until-scene demo 120")["ok"], true);
        ASSERT_EQ(game.Ask("seconds 3")["ok"], true);  // the merge screen settles a won battle first
        auto tap = game.Ask("tap Canvas/Start/btn_Start");
        ASSERT_EQ(tap["ok"], true) << tap.dump();
        for (int i = 0; i < 100 && game.Ask("scene")["scene"] == "demo"; ++i) game.Ask("frames 5");
        ASSERT_NE(game.Ask("scene")["scene"], "demo");
        ASSERT_EQ(game.Ask("seconds 1")["ok"], true);
    }
    bool Active(GameProcess& game, const std::string& path) {
        auto a = game.Ask("get " + path);
        EXPECT_EQ(a["ok"], true) << a.dump();
        return a["active"] == true;
    }

    std::filesystem::path dir;
};

TEST_F(GunAssemblyDrive, LevelElevenOpensWithThePuzzleAndLevelTwelveDoesNot) {
    GameProcess game(
        {"--data-dir", dir.string(), "--seed", "3", "--language", "en", "--clock", "2024-05-06T12:00:00Z"});
    ASSERT_EQ(game.Ask("until-scene start")["ok"], true);
    StartLevel(game, 11);
    const std::string set = std::string(kPanel) + "/BG/dg";
    ASSERT_TRUE(Active(game, kPanel)) << "level 11 opens with the assembly";
    EXPECT_TRUE(Active(game, set));
    EXPECT_FALSE(Active(game, std::string(kPanel) + "/BG/ak"));
    EXPECT_FALSE(Active(game, kOwnGun)) << "the equipped gun waits for the assembly";

    // The barrel first refuses to go on: its scope is not on yet.
    auto early = game.Ask("drag " + set + "/Barrel " + set + "/Body/Place_Barrel");
    ASSERT_EQ(early["ok"], true) << early.dump();
    game.Ask("frames 30");
    auto barrel = game.Ask("get " + set + "/Barrel");
    auto place = game.Ask("get " + set + "/Body/Place_Barrel");
    EXPECT_NE(barrel["position"], place["position"]) << "sent back where its drag began";

    for (auto [part, onto] : {std::pair{"Scope", "Barrel/Place_Scope"},
                              {"Barrel", "Body/Place_Barrel"},
                              {"Grip", "Body/Place_Grip"}}) {
        auto drag = game.Ask("drag " + set + "/" + part + " " + set + "/" + onto);
        ASSERT_EQ(drag["ok"], true) << drag.dump();
        game.Ask("frames 30");
    }
    ASSERT_EQ(game.Ask("seconds 2")["ok"], true);
    EXPECT_FALSE(Active(game, kPanel)) << "the finished gun leaves the panel";
    EXPECT_TRUE(Active(game, kPropGun)) << "the assembled gun is in hand";

    // Won and home: the merge screen clears the flag, so level 12 opens normally.
    ASSERT_EQ(game.Ask("battle-result victory")["ok"], true);
    ASSERT_EQ(game.Ask("seconds 3")["ok"], true);
    auto home = game.Ask("tap GameManager/Canvas/PopUpWindows/SettleMentPanel(Clone)/Vectory/NextLevel");
    ASSERT_EQ(home["ok"], true) << home.dump();
    StartLevel(game, 12);
    EXPECT_FALSE(Active(game, kPanel));
    EXPECT_TRUE(Active(game, kOwnGun));
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
