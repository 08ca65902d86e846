// The real game binary, headless: the first run's tutorial battle "Leve1" played by
// aiming and shooting as a player does, and every button of a level battle's HUD tapped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "GameProcess.h"

namespace {

using nlohmann::json;

constexpr const char* kHud = "GameManager/Canvas/MainUI/";
constexpr const char* kResult = "GameManager/Canvas/PopUpWindows/SettleMentPanel(Clone)";

class BattleHudDrive : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("fen_battle_hud_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::vector<std::string> Args() {
        return {"--data-dir", dir.string(), "--seed",  "5",
                "--language", "en",         "--clock", "2024-05-06T12:00:00Z"};
    }
    static bool Active(GameProcess& game, const std::string& path) {
        return game.Ask("get " + path)["active"] == true;
    }

    // Holds a finger on the screen and drags the view until the crosshair (the screen's
    // centre) sits on the zombie whose body is `controller`, then lands the shot there
    // with the enemies' driver command (the gun's own shot does not land headless yet).
    template <class Dead>
    bool ShootAt(GameProcess& game, const std::string& controller, Dead dead) {
        float fx = 360, fy = 420;
        if (game.Ask("press " + std::to_string(fx) + " " + std::to_string(fy))["ok"] != true) return false;
        bool killed = false, onIt = false;
        for (int step = 0; step < 60 && !killed; ++step) {
            // The middle of what the camera shows of the zombie: its body.
            json a = game.Ask("get \"" + controller + "/Model\"");
            if (a.contains("screenRect")) {
                const json& r = a["screenRect"];
                const float dx = r[0].get<float>() + r[2].get<float>() / 2 - 360;
                const float dy = r[1].get<float>() + r[3].get<float>() * 0.55f - 640;
                onIt = std::abs(dx) <= 8 && std::abs(dy) <= 8;
                if (!onIt) {
                    // Dragging left slides the view's content right, dragging up slides it down.
                    fx = std::clamp(fx + dx * 0.5f, 40.0f, 680.0f);
                    fy = std::clamp(fy + dy * 0.5f, 150.0f, 1100.0f);
                    game.Ask("move " + std::to_string(fx) + " " + std::to_string(fy));
                }
            }
            if (onIt) {
                const json roster = game.Ask("enemies")["enemies"];
                for (const json& e : roster)
                    if (e["path"] == controller)
                        game.Ask("shoot-enemy " + std::to_string(e["index"].get<int>()) + " body 30");
            }
            game.Ask("frames 6");
            killed = dead();
        }
        game.Ask("release " + std::to_string(fx) + " " + std::to_string(fy));
        return killed;
    }

    std::filesystem::path dir;
};

TEST_F(BattleHudDrive, TheTutorialBattleIsWonByShootingItsThreeZombies) {
    GameProcess game(Args());
    ASSERT_EQ(game.Ask("until-scene start")["ok"], true);
    // A fresh install, at the moment the merge tutorial sends the player to battle.
    ASSERT_EQ(game.Ask("until-scene demo 120")["ok"], true);
    ASSERT_EQ(game.Ask("frames 30")["ok"], true);
    EXPECT_EQ(game.Ask("save")["save"]["HaveComputeEnterGame"], false);
    auto start = game.Ask("tap Canvas/Start/btn_Start");
    ASSERT_EQ(start["ok"], true) << start.dump();
    ASSERT_EQ(game.Ask("until-scene Leve1 10")["ok"], true);
    ASSERT_EQ(game.Ask("seconds 1")["ok"], true);
    // The swipe lesson rests a finger on the screen for its demonstration, so the hand
    // lesson's hand stays hidden until the swipe lesson is left.
    EXPECT_TRUE(Active(game, std::string(kHud) + "TutorialPanelForZhanDou"));
    EXPECT_FALSE(Active(game, std::string(kHud) + "TutorialPanelForZhanDou/Finger1"));
    EXPECT_FALSE(Active(game, "World/LessonZombies/Guai2")) << "one zombie at a time";
    // The swipe lesson's practice zombie comes back until its start button is pressed.
    auto leave = game.Ask(std::string("tap ") + kHud + "TutorialForLevel2/StartBtn");
    EXPECT_EQ(leave["hit"], std::string(kHud) + "TutorialForLevel2/StartBtn");
    ASSERT_EQ(game.Ask("seconds 1.5")["ok"], true);
    EXPECT_EQ(game.Ask("get World/GuaiParent")["children"].size(), 0u) << "the practice zombie is gone";
    EXPECT_TRUE(Active(game, std::string(kHud) + "TutorialPanelForZhanDou/Finger1"))
        << "the hand shows the way";

    for (int i = 1; i <= 3; ++i) {
        const std::string guai = "World/LessonZombies/Guai" + std::to_string(i);
        auto rise = game.Ask("until " + guai + "/XinShouGuai 10");
        ASSERT_EQ(rise["ok"], true) << rise.dump();
        ASSERT_EQ(game.Ask("seconds 2.5")["ok"], true);  // it rises from the ground
        const std::string body = guai + "/XinShouGuai/Controller";
        const std::string next = i < 3 ? "World/LessonZombies/Guai" + std::to_string(i + 1) : "";
        bool dead = ShootAt(game, body, [&] {
            if (i < 3) return Active(game, next);
            return game.Ask("get " + std::string(kHud) + "TutorialPanelForZhanDou/Cool")["active"] == true;
        });
        ASSERT_TRUE(dead) << "zombie " << i << " was not shot down";
    }
    auto save = game.Ask("save")["save"];
    EXPECT_EQ(save["NowLevel"], 1);
    EXPECT_EQ(save["XinShouLevel"], 1);
    ASSERT_EQ(game.Ask("until " + std::string(kResult) + "/Vectory 5")["ok"], true) << "the result 2 s later";
    auto home = game.Ask(std::string("tap ") + kResult + "/Vectory/NextLevel");
    EXPECT_EQ(home["hit"], std::string(kResult) + "/Vectory/NextLevel");
    ASSERT_EQ(game.Ask("until-scene demo 10")["ok"], true);
    ASSERT_EQ(game.Ask("frames 10")["ok"], true);
    save = game.Ask("save")["save"];
    EXPECT_EQ(save["NowLevel"], 1);
    EXPECT_EQ(save["XinShouLevel"], 1);
    EXPECT_EQ(game.Quit(), 0);
}

TEST_F(BattleHudDrive, EveryButtonOfTheHudTakesItsTouchAndActs) {
    GameProcess game(Args());
    ASSERT_EQ(game.Ask("until-scene start")["ok"], true);
    ASSERT_EQ(game.Ask(R"(set-save {"NowLevel":22,"XinShouLevel":1,"HaveComputeEnterGame":true,)"
                       R"("MaxGunLevel":30,"SelectGun":30,"SignPetWolfDay":3,"SpPetLavaNound":1})")["ok"],
              true);
    ASSERT_EQ(game.Ask("until-scene demo 120")["ok"], true);
    ASSERT_EQ(game.Ask("frames 10")["ok"], true);
    ASSERT_EQ(game.Ask("tap Canvas/Start/btn_Start")["ok"], true);
    ASSERT_EQ(game.Ask("until GameManager/Canvas/MainUI/PetPanel 10")["ok"], true);
    ASSERT_EQ(game.Ask("seconds 1")["ok"], true);
    auto tap = [&](const std::string& button) {
        auto a = game.Ask("tap " + std::string(kHud) + button);
        EXPECT_EQ(a["hit"], std::string(kHud) + button) << a.dump();
        game.Ask("seconds 2");  // a rewarded video plays and closes on its own headless, the next loads
    };
    tap("PetPanel/PetBtn");
    EXPECT_TRUE(Active(game, std::string(kHud) + "PetPanel/PetSlide")) << "the pet is out";
    tap("JiLiPanel/JiLiBtn");
    EXPECT_TRUE(Active(game, std::string(kHud) + "JiLiPanel/JiLiSlide")) << "the super gun after its video";
    tap("DefensePanel/Btn_UseDefense");
    EXPECT_TRUE(Active(game, "\"GameManager/Player/Main Camera/DefenseObj\"")) << "the shield after its video";
    tap("SpPetPanel/SpPetBtn");
    EXPECT_EQ(game.Ask("save")["save"]["SpPetUseState"], 1);
    tap("SpPetPanel/SpPetBackBtn");
    EXPECT_EQ(game.Ask("save")["save"]["SpPetUseState"], 0);
    tap("ShakeButtonStop");
    EXPECT_EQ(game.Ask("save")["save"]["MuteVibrate"], true);
    tap("ShakeButtonOpen");
    EXPECT_EQ(game.Ask("save")["save"]["MuteVibrate"], false);
    tap("ReloadBullet");
    tap("btn_Pause");
    game.Ask("frames 30");
    auto panels = game.Ask("panels");
    EXPECT_EQ(panels["stack"].back(), "PausePanel(Clone)");
    EXPECT_EQ(game.Ask("timescale")["timescale"], 0);
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
