// The real game, headless, through what a player does: a fresh install plays the merge
// tutorial's every step (start, the tutorial battle "Leve1", quick buy, merge, the new
// gun, quick buy) to its saved end; a run closed at any step starts over cleanly or, at the
// last step, is finished on the way out. Then the tutorial's neighbours: the gun
// selector, the super reward and the pet panels opened where the game opens them, every
// button tapped and taking the touch itself (the driver's `hit`).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>

#include "ads_store_process.h"
#include "foundation/IOHelper.h"
#include "foundation/SaveDataCom.h"

using fen::e2e::DrivenGame;

namespace {

const std::string kPop = "Canvas/PopUpWindows/";
const std::string kHud = "Canvas/Compose/UI/";
const std::string kTutorial = kPop + "TutorialPanel(Clone)/";
const std::string kStart = "Canvas/Start/btn_Start";
const std::string kBuy = "Canvas/btn_Buy";

struct FirstRun : ::testing::Test {
    void Start(const std::string& clock = "2024-05-06T09:00:00") {
        game.emplace(dir, nlohmann::json{{"app.clock", clock}});
        ASSERT_TRUE(Ok("clock " + clock));
        ASSERT_TRUE(Ok("until-scene demo 60"));
        ASSERT_TRUE(Ok("frames 20"));
    }
    // Starts on a record with these members (set, saved at quit, started again).
    void Open(const std::string& save, const std::string& clock = "2024-05-06T09:00:00") {
        Start(clock);
        ASSERT_TRUE(Ok("set-save " + save));
        Quit();
        Start(clock);
    }
    void Quit() {
        ASSERT_TRUE(Ok("quit"));
        ASSERT_EQ(game->Wait(), 0) << "a command failed: " << failed;
        game.reset();
    }
    bool Ok(const std::string& line) {
        last = game->Ask(line);
        if (!last.value("ok", false)) failed += line + " -> " + last.dump() + "; ";
        return last.value("ok", false);
    }
    nlohmann::json Get(const std::string& path) {
        game->Ask("frames 1");
        nlohmann::json g = game->Ask("get \"" + path + "\"");
        if (!g.value("ok", false)) failed += path + " -> " + g.dump() + "; ";
        return g;
    }
    bool Active(const std::string& path) { return Get(path).value("active", false); }
    nlohmann::json Save() { return game->Ask("save")["save"]; }
    void Tap(const std::string& path, int framesAfter = 20) {
        ASSERT_TRUE(Ok("tap \"" + path + "\"")) << path << ": " << last.dump();
        ASSERT_EQ(last["hit"], path) << "the tap was taken by something else";
        ASSERT_TRUE(Ok("frames " + std::to_string(framesAfter)));
    }
    bool Shown(const std::string& panel) {
        auto g = Get(kPop + panel + "(Clone)");
        return g.value("ok", false) && g.value("active", false) && g["scale"][0].get<double>() > 0.99;
    }
    // Whether a panel is on the open stack (asking for an object that was never built
    // would count as a failed command).
    bool OnStack(const std::string& panel) {
        const nlohmann::json stack = game->Ask("panels")["stack"];
        for (const auto& p : stack)
            if (p == panel + "(Clone)") return true;
        return false;
    }
    // The step the tutorial shows: the one step hint that is up (4: none, the panel open).
    int StepShown() {
        if (!OnStack("TutorialPanel")) return 0;
        for (int s : {1, 2, 3, 5})
            if (Active(kTutorial + "Step" + std::to_string(s) + "Obj")) return s;
        return 4;
    }
    // The ids of the "guide_step" attribution events sent so far.
    std::vector<std::string> GuideSteps() {
        std::vector<std::string> ids;
        const nlohmann::json events = game->Ask("events")["events"];
        for (const auto& e : events)
            if (e.value("kind", "") == "attribution")
                for (const auto& p : e["params"])
                    if (p[0] == "id" && e["params"].size() == 2 && e["params"][1][0] == "name")
                        ids.push_back(p[1].get<std::string>());
        return ids;
    }
    // Holds a finger on the screen and slides it until the lesson zombie under `body` sits
    // on the crosshair, as a player aims; the gun fires by itself while it does. True once
    // the zombie is dead.
    bool ShootDown(const std::string& body) {
        double fx = 200, fy = 1000;
        auto at = [&] { return std::to_string(fx) + " " + std::to_string(fy); };
        if (!Ok("press " + at())) return false;
        bool dead = false;
        for (int step = 0; step < 150 && !dead; ++step) {
            const nlohmann::json model = game->Ask("get \"" + body + "/Model\"");
            if (model.contains("screenRect")) {
                const nlohmann::json& r = model["screenRect"];
                const double dx = r[0].get<double>() + r[2].get<double>() / 2 - 360;
                const double dy = r[1].get<double>() + r[3].get<double>() * 0.55 - 640;
                if (std::abs(dx) > 6 || std::abs(dy) > 6) {
                    fx = std::clamp(fx + dx * 0.5, 40.0, 680.0);
                    fy = std::clamp(fy + dy * 0.5, 150.0, 1240.0);
                    if (!Ok("move " + at())) return false;
                }
            }
            if (!Ok("frames 6") || !Ok("enemies")) return false;
            dead = true;
            for (const auto& e : last["enemies"])
                if (e["path"] == body && e["hp"].get<double>() > 0) dead = false;
        }
        return Ok("release " + at()) && dead;
    }
    // "Leve1" as a player wins it: START leaves the swipe lesson, each of the three lesson
    // zombies is aimed at and shot down, and the result panel's button goes home.
    void WinTheTutorialBattle() {
        Tap("GameManager/Canvas/MainUI/TutorialForLevel2/StartBtn", 90);
        for (int i = 1; i <= 3; ++i) {
            const std::string zombie = "World/LessonZombies/Guai" + std::to_string(i) + "/XinShouGuai";
            ASSERT_TRUE(Ok("until " + zombie + " 10"));
            ASSERT_TRUE(Ok("seconds 2.5"));  // it rises from the ground
            ASSERT_TRUE(ShootDown(zombie + "/Controller")) << "lesson zombie " << i;
        }
        const std::string result = "GameManager/Canvas/PopUpWindows/SettleMentPanel(Clone)/Vectory";
        ASSERT_TRUE(Ok("until " + result + " 5")) << "the result 2 s after the last kill";
        Tap(result + "/NextLevel", 1);
    }
    // Plays the tutorial from step `from` up to the step `upTo` (2 to 6: the step reached).
    void PlayTo(int upTo, int from = 1) {
        ASSERT_EQ(StepShown(), from);
        if (from <= 1 && upTo > 1) {
            Tap(kStart, 1);
            ASSERT_TRUE(Ok("until-scene Leve1 10"));
            ASSERT_TRUE(Ok("seconds 1"));
            WinTheTutorialBattle();
            ASSERT_TRUE(Ok("until-scene demo 30"));
            ASSERT_TRUE(Ok("frames 10"));
            ASSERT_EQ(StepShown(), 2);
        }
        if (from <= 2 && upTo > 2) {
            Tap(kBuy, 40);
            ASSERT_EQ(StepShown(), 3);
        }
        if (from <= 3 && upTo > 3) {
            ASSERT_TRUE(Ok("drag \"Canvas/Board/Spaces/0\" \"Canvas/Board/Spaces/1\"")) << last.dump();
            ASSERT_TRUE(Ok("frames 40"));
            ASSERT_EQ(StepShown(), 4);
            ASSERT_TRUE(Shown("UnlockPanel")) << "the merge reached a new level";
        }
        if (from <= 4 && upTo > 4) {
            Tap(kPop + "UnlockPanel(Clone)/Window/btn_Get", 30);
            ASSERT_EQ(StepShown(), 5);
        }
        if (upTo > 5) Tap(kBuy, 30);
    }
    std::filesystem::path dir = fen::e2e::TestFolder("fen_first_run");
    std::optional<DrivenGame> game;
    nlohmann::json last;
    std::string failed;
    void TearDown() override {
        if (game) game->Ask("quit");
        game.reset();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(FirstRun, FreshInstallPlaysEveryStepAndTheEndIsSaved) {
    Start();
    ASSERT_EQ(StepShown(), 1);
    // Only the lifted button takes touches: the quick buy lies under the step's backdrop.
    ASSERT_TRUE(Ok("tap \"" + kBuy + "\""));
    EXPECT_NE(last["hit"], kBuy);
    // The finger presses on the start button.
    ASSERT_TRUE(Ok("seconds 1.3"));
    const auto finger = Get(kTutorial + "Step1Obj/Finger1Root/Finger1")["rect"];
    const auto start = Get(kStart)["rect"];
    const double tipX = finger[0].get<double>() + finger[2].get<double>() * 59 / 128;
    const double tipY = finger[1].get<double>() + finger[3].get<double>() * (1 - 12.0 / 128);
    EXPECT_GE(tipX, start[0].get<double>());
    EXPECT_LE(tipX, start[0].get<double>() + start[2].get<double>());
    EXPECT_GE(tipY, start[1].get<double>());
    EXPECT_LE(tipY, start[1].get<double>() + start[3].get<double>());

    PlayTo(5);
    EXPECT_FALSE(Active(kTutorial + "Step3Obj")) << "the drag hint went with its step";
    PlayTo(6, 5);
    EXPECT_EQ(StepShown(), 0) << "the tutorial panel closed";
    nlohmann::json save = Save();
    EXPECT_TRUE(save["HaveComputeEnterGame"].get<bool>());
    EXPECT_EQ(save["XinShouLevel"], 1);
    EXPECT_EQ(save["MaxGunLevel"], 2);
    EXPECT_EQ(save["EndlessAddTime"].get<std::string>().substr(0, 10), "2024-05-07");
    // The merge screen's steps, the battle's start, its win (the battle itself, then the
    // last lesson zombie), the merge screen again, the last step; the steps of the first
    // two lesson zombies are left out of the order.
    std::vector<std::string> steps = GuideSteps();
    std::erase_if(steps, [](const std::string& id) { return id == "2" || id == "3"; });
    EXPECT_EQ(steps, (std::vector<std::string>{"6", "1", "5", "4", "6", "7", "8", "9", "10"}));
    // The file holds the end even if the game is killed now. The writer thread syncs the
    // file, which a busy disk can hold up for longer than a few frames take.
    ASSERT_TRUE(Ok("frames 5"));
    const std::string file = (dir / "ComData" / "ComSave").string();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::optional<SaveDataCom> disk = IOHelper::GetData(file);
    while (!(disk && disk->HaveComputeEnterGame) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        disk = IOHelper::GetData(file);
    }
    ASSERT_TRUE(disk);
    EXPECT_TRUE(disk->HaveComputeEnterGame);
    // The screen is the ordinary merge screen now: the panel buttons open their panels.
    Tap(kHud + "Buttons/btn_Change");
    EXPECT_TRUE(Shown("New3DSelectPanel"));
    Quit();
    Start();
    EXPECT_EQ(StepShown(), 0);
}

TEST_F(FirstRun, ClosedAtAnyStepStartsOverOrIsFinishedOnTheWayOut) {
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE("closed at step " + std::to_string(step));
        std::filesystem::remove_all(dir);
        Start();
        PlayTo(step);
        ASSERT_EQ(StepShown(), step);
        Quit();
        Start();
        nlohmann::json save = Save();
        if (step < 5) {
            EXPECT_FALSE(save["HaveComputeEnterGame"].get<bool>());
            EXPECT_EQ(save["XinShouLevel"], 0) << "the first-start record";
            EXPECT_EQ(save["MaxGunLevel"], 1);
            EXPECT_EQ(StepShown(), 1) << "the tutorial starts again at step 1";
            // And it can be played to its end from there.
            PlayTo(6);
            EXPECT_TRUE(Save()["HaveComputeEnterGame"].get<bool>());
        } else {
            EXPECT_TRUE(save["HaveComputeEnterGame"].get<bool>()) << "the last step finishes at quit";
            EXPECT_EQ(StepShown(), 0);
        }
        Quit();
    }
}

// ---------------------------------------------------------------- the neighbours

TEST_F(FirstRun, GunSelectorButtonsStepSelectAndClose) {
    Open(R"({"HaveComputeEnterGame":true,"MaxGunLevel":7,"SelectGun":3})");
    const std::string w = kPop + "New3DSelectPanel(Clone)/Window/";
    Tap(kHud + "Buttons/btn_Change");
    ASSERT_TRUE(Shown("New3DSelectPanel"));
    EXPECT_EQ(Get(w + "LevelMask/text_Level")["text"], "3");
    Tap(w + "btn_Right");
    EXPECT_EQ(Get(w + "LevelMask/text_Level")["text"], "4");
    Tap(w + "btn_Left");
    Tap(w + "btn_Left");
    EXPECT_EQ(Get(w + "LevelMask/text_Level")["text"], "2");
    Tap(w + "btn_Select");
    EXPECT_EQ(Save()["SelectGun"], 2);
    EXPECT_FALSE(Shown("New3DSelectPanel"));
    Tap(kHud + "Buttons/btn_Change");
    Tap(w + "btn_Close");
    EXPECT_FALSE(Shown("New3DSelectPanel"));
}

TEST_F(FirstRun, SuperRewardFromItsBoxDeclinedThenPaidByTheSuperVideo) {
    Open(R"({"HaveComputeEnterGame":true,"MaxGunLevel":5,"DiamondNum":10,"CoinsNum":100})");
    const std::string w = kPop + "SuperRewardPanel(Clone)/Window/";
    auto tapBox = [&] {
        ASSERT_TRUE(Ok("until \"Canvas/Board/Bows/Box4(Clone)\" 200")) << last.dump();
        ASSERT_TRUE(Ok("frames 30"));
        Tap("Canvas/Board/Bows/Box4(Clone)/Image", 30);
        ASSERT_TRUE(Shown("SuperRewardPanel"));
    };
    tapBox();  // the run's first super reward comes by itself
    Tap(w + "btn_Close");
    EXPECT_FALSE(Shown("SuperRewardPanel"));
    tapBox();  // 100 s later, with the super video loaded, the next one
    const int diamonds = Save()["DiamondNum"];
    const std::string get = Active(w + "btn_Get2") ? w + "btn_Get2" : w + "btn_Get";
    Tap(get, 30);  // the stand-in's video plays and pays
    ASSERT_TRUE(Ok("seconds 6"));
    EXPECT_FALSE(Shown("SuperRewardPanel"));
    nlohmann::json save = Save();
    EXPECT_GT(save["CoinsNum"].get<double>(), 100);
    EXPECT_GT(save["DiamondNum"].get<int>(), diamonds) << "the diamonds after the fly-ins";
    EXPECT_EQ(save["SignInTimes"], 0) << "no sign-in paid by the super video";
}

TEST_F(FirstRun, PetSignInOnTwoDaysAndTheSpecialPetBought) {
    Open(R"({"HaveComputeEnterGame":true,"NowLevel":2,"SignPetWolfDay":0})");
    const std::string w = kPop + "PetRewardPanel(Clone)/Window/";
    ASSERT_TRUE(Shown("PetRewardPanel"));
    EXPECT_EQ(Save()["SignPetWolfDay"], 1);
    EXPECT_TRUE(Active(w + "Group_Day_1/Signed"));
    EXPECT_FALSE(Active(w + "Group_Day_2/Signed"));
    Tap(w + "btn_Ok");
    EXPECT_FALSE(Shown("PetRewardPanel"));
    Quit();
    Start("2024-05-07T09:00:00");
    // A day away: the offline earnings come first, the pet sign-in when they are taken.
    ASSERT_TRUE(Shown("OfflinePanel"));
    Tap(kPop + "OfflinePanel(Clone)/Window/btn_Get", 30);
    ASSERT_TRUE(Ok("seconds 3"));  // the coins' fly-in takes every touch while it runs
    ASSERT_TRUE(Shown("PetRewardPanel"));
    EXPECT_EQ(Save()["SignPetWolfDay"], 2);
    EXPECT_TRUE(Active(w + "Group_Day_2/Signed"));
    Tap(w + "btn_Close");
    EXPECT_FALSE(Shown("PetRewardPanel"));

    const std::string b = kPop + "PetBuyRewardPanel(Clone)/Window/";
    Tap(kHud + "Widgets/btn_SpPet");
    ASSERT_TRUE(Shown("PetBuyRewardPanel"));
    Tap(b + "btn_Close");
    EXPECT_FALSE(Shown("PetBuyRewardPanel"));
    Tap(kHud + "Widgets/btn_SpPet");
    Tap(b + "Group_Buy/btn_Buy", 30);  // the store's sheet confirms by itself
    EXPECT_EQ(Save()["SpPetLavaNound"], 1);
    EXPECT_TRUE(Active(b + "Group_Get")) << "the owned view";
    EXPECT_FALSE(Active(kHud + "Widgets/btn_SpPet")) << "the HUD's pet button went";
    Tap(b + "Group_Get/btn_Ok");
    EXPECT_FALSE(Shown("PetBuyRewardPanel"));
}

}  // namespace
