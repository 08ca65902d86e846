// The real game binary, headless, in a level battle: the script aims as a player does.
// It reads a zombie's screen point, holds a finger on the touch panel and moves it until
// the zombie sits under the crosshair, and the rifle fires: the zombie's health falls,
// the kill is counted, the magazine count on the HUD goes down, and once the magazine is
// empty the reload clip refills it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "GameProcess.h"

namespace {

using nlohmann::json;

constexpr const char* kAmmo = "GameManager/Canvas/MainUI/Bullet/CurrentBulletCount";
constexpr const char* kKills = "GameManager/Canvas/MainUI/Corpse/bg/CorpseMessage/number";

class WeaponsDrive : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("fen_weapons_drive_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Text(GameProcess& game, const std::string& path) {
        json a = game.Ask("get " + path);
        return a.contains("text") ? a["text"].get<std::string>() : "";
    }
    // The first zombie still standing, or an empty object.
    json LiveZombie(GameProcess& game) {
        json list = game.Ask("enemies");
        for (const json& e : list["enemies"])
            if (e["state"] != 3 && e["hp"].get<double>() > 0) return e;
        return json::object();
    }
    // The screen point of the zombie's leg: body hits, so a kill takes several rounds.
    bool TorsoPoint(GameProcess& game, const json& zombie, double& x, double& y) {
        json body = game.Ask("get \"" + zombie["path"].get<std::string>() + "/Model/Figure/LegL\"");
        if (!body.contains("screen")) return false;
        x = body["screen"][0].get<double>();
        y = body["screen"][1].get<double>();
        return true;
    }

    std::filesystem::path dir;
};

TEST_F(WeaponsDrive, AHeldFingerTurnsOntoAZombieAndTheRifleKillsIt) {
    GameProcess game(
        {"--data-dir", dir.string(), "--seed", "3", "--language", "en", "--clock", "2024-05-06T12:00:00Z"});
    ASSERT_EQ(game.Ask("until-scene start")["ok"], true);
    ASSERT_EQ(
        game.Ask(R"(set-save {"NowLevel":6,"XinShouLevel":1,"HaveComputeEnterGame":true,"SignPetWolfDay":3,)"
                 R"("MaxGunLevel":1,"SelectGun":1,"SpPetUseState":0})")["ok"],
        true);
    ASSERT_EQ(game.Ask("until-scene demo 120")["ok"], true);
    ASSERT_EQ(game.Ask("frames 10")["ok"], true);
    ASSERT_EQ(game.Ask("tap Canvas/Start/btn_Start")["ok"], true);
    ASSERT_EQ(game.Ask("until-scene \"Demo_Main 1\" 10")["ok"], true);
    ASSERT_EQ(game.Ask("seconds 4")["ok"], true);
    EXPECT_EQ(Text(game, kAmmo), "30");
    json panel = game.Ask("get GameManager/Canvas/TouchPanel");
    ASSERT_TRUE(panel.contains("screen")) << panel.dump();
    const double cx = panel["screen"][0].get<double>(), cy = panel["screen"][1].get<double>();

    json zombie = LiveZombie(game);
    ASSERT_FALSE(zombie.empty()) << "the level's zombies are on the field";
    json press = game.Ask("press " + std::to_string(cx) + " " + std::to_string(cy));
    ASSERT_EQ(press["hit"], "GameManager/Canvas/TouchPanel") << press.dump();
    double fx = cx, fy = cy;
    const int before = std::stoi(Text(game, kAmmo));
    bool hurt = false, killed = false;
    std::string trail;  // what each step saw, for a failure's message
    // Follow the walking zombie: each step moves the finger by the crosshair's miss.
    for (int step = 0; step < 80 && !killed; ++step) {
        // A zombie that fell still lies in the list with its health at 0 or below.
        const json all = game.Ask("enemies");
        for (const json& e : all["enemies"]) hurt = hurt || e["hp"].get<double>() < e["maxhp"].get<double>();
        killed = Text(game, kKills).find(">1<") != std::string::npos;
        if (killed) break;
        json target = LiveZombie(game);
        if (target.empty()) break;
        double x = 0, y = 0;
        if (!TorsoPoint(game, target, x, y)) break;
        trail += " (" + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)) +
                 ") " + Text(game, kAmmo);
        // 0.1 degrees of turn per pixel of finger, about 0.055 degrees per pixel on screen.
        fx += (x - cx) * 0.55;
        fy += (y - cy) * 0.55;
        ASSERT_EQ(game.Ask("move " + std::to_string(fx) + " " + std::to_string(fy))["ok"], true);
        ASSERT_EQ(game.Ask("frames 3")["ok"], true);
    }
    EXPECT_TRUE(killed) << "a zombie under the crosshair died: " << Text(game, kKills) << trail;
    EXPECT_TRUE(hurt) << "a shot lowered its health before the kill:" << trail;
    const int after = std::stoi(Text(game, kAmmo));
    EXPECT_LT(after, before) << "each shot spends a round";
    json rig = game.Ask("get GameManager/Player");
    EXPECT_EQ(rig["weapon"]["kind"], "冲锋枪");
    EXPECT_GE(rig["weapon"]["streak"].get<int>(), 1) << "the kill started a streak";

    // Keep the finger on the field's zombies until the magazine runs dry and reloads.
    bool emptied = false, refilled = false;
    for (int step = 0; step < 400 && !refilled; ++step) {
        json next = LiveZombie(game);
        double x = 0, y = 0;
        if (!next.empty() && TorsoPoint(game, next, x, y)) {
            fx += (x - cx) * 0.55;
            fy += (y - cy) * 0.55;
            ASSERT_EQ(game.Ask("move " + std::to_string(fx) + " " + std::to_string(fy))["ok"], true);
        }
        ASSERT_EQ(game.Ask("frames 6")["ok"], true);
        const std::string ammo = Text(game, kAmmo);
        emptied = emptied || ammo == "0";
        // Refilled to 30; the finger on a zombie may have spent a few rounds since.
        refilled = emptied && ammo != "0" && std::stoi(ammo) > 20;
        if (next.empty() && !emptied) break;
    }
    EXPECT_TRUE(emptied) << "the magazine ran dry";
    EXPECT_TRUE(refilled) << "the reload clip refilled it";
    ASSERT_EQ(game.Ask("release " + std::to_string(fx) + " " + std::to_string(fy))["ok"], true);
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
