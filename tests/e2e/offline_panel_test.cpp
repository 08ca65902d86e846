// The real game binary, headless: a saved game closed for three hours and opened again
// offers its offline income in the offline panel; each of the panel's buttons takes its
// own touch and pays its multiple once (the advert stand-in's reward twice the single
// amount, 10 diamonds three times), and a restart offers nothing again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "GameProcess.h"
#include "TestDir.h"

namespace {

namespace fs = std::filesystem;

const char* kPanel = "Canvas/PopUpWindows/OfflinePanel(Clone)";

class Game : public GameProcess {
public:
    Game(const fs::path& dataDir, const std::string& clock)
        : GameProcess({"--data-dir", dataDir.string(), "--seed", "5", "--language", "en", "--clock", clock}) {
    }
    nlohmann::json Save() { return Ask("save")["save"]; }
    nlohmann::json Stack() { return Ask("panels")["stack"]; }
    bool OfferOpen() {
        for (const auto& name : Stack())
            if (name.get<std::string>().rfind("OfflinePanel", 0) == 0) return true;
        return false;
    }
    void EnterMerge() {
        ASSERT_EQ(Ask("until-scene start")["ok"], true);
        ASSERT_EQ(Ask("until-scene demo 120")["ok"], true);
        ASSERT_EQ(Ask("frames 20")["ok"], true);
    }
};

class OfflinePanelDrive : public ::testing::Test {
protected:
    void SetUp() override {
        root = TestTempDir("fen_offline_panel");
        fs::remove_all(root);
        fs::create_directories(root / "base");
        // A saved game that was last open at noon.
        Game game(root / "base", "2024-05-06T12:00:00Z");
        ASSERT_EQ(game.Ask("until-scene start")["ok"], true);
        ASSERT_EQ(
            game.Ask(R"(set-save {"SpaceUseList":[6,6,5,-1,-1,-1,-1,-1,-1,-1,-1,-1],"PlayerLevel":5,)"
                     R"("MaxGunLevel":6,"CoinsNum":1000,"DiamondNum":30,"NowLevel":2,"NeedSendGunNum":0,)"
                     R"("HaveComputeEnterGame":true,"LastOpenGameTime":"2024-05-06T12:00:00Z"})")["ok"],
            true);
        ASSERT_EQ(game.Ask("until-scene demo 120")["ok"], true);
        ASSERT_EQ(game.Ask("frames 20")["ok"], true);
        EXPECT_FALSE(game.OfferOpen()) << "no time away yet";
        ASSERT_EQ(game.Quit(), 0);
    }
    void TearDown() override { fs::remove_all(root); }
    // A copy of the saved game, for one way of taking the offer.
    fs::path Copy(const std::string& name) {
        fs::copy(root / "base", root / name, fs::copy_options::recursive);
        return root / name;
    }
    // Coins paid by tapping `button` on the offer shown three hours later.
    double Take(const fs::path& dir, const std::string& button, int* diamondsLeft) {
        Game game(dir, "2024-05-06T15:00:10Z");
        game.EnterMerge();
        EXPECT_TRUE(game.OfferOpen()) << game.Stack().dump();
        const double before = game.Save()["CoinsNum"];
        const std::string path = std::string(kPanel) + "/Window/" + button;
        auto tap = game.Ask("tap \"" + path + "\"");
        EXPECT_EQ(tap["hit"], path) << tap.dump();
        game.Ask("frames 40");  // the advert stand-in resolves on its own
        EXPECT_FALSE(game.OfferOpen()) << button << " leaves the offer";
        auto save = game.Save();
        *diamondsLeft = save["DiamondNum"];
        EXPECT_EQ(game.Quit(), 0);
        return save["CoinsNum"].get<double>() - before;
    }
    fs::path root;
};

TEST_F(OfflinePanelDrive, EachButtonPaysItsMultipleOnceAndARestartPaysNothing) {
    int diamonds = 0;
    const double once = Take(Copy("get"), "btn_Get", &diamonds);
    ASSERT_GT(once, 0) << "three hours away earn something";
    EXPECT_EQ(diamonds, 30);
    EXPECT_NEAR(Take(Copy("close"), "btn_Close", &diamonds), once, once * 1e-3);

    const fs::path video = Copy("video");
    EXPECT_NEAR(Take(video, "btn_Free", &diamonds), 2 * once, once * 1e-3) << "the advert doubles it, once";
    EXPECT_EQ(diamonds, 30);
    EXPECT_NEAR(Take(Copy("diamonds"), "btn_Triple", &diamonds), 3 * once, once * 1e-3);
    EXPECT_EQ(diamonds, 20);

    // Started again a minute later: nothing is offered and nothing is paid.
    Game again(video, "2024-05-06T15:01:10Z");
    ASSERT_EQ(again.Ask("until-scene start")["ok"], true);
    const double coins = again.Save()["CoinsNum"];
    again.EnterMerge();
    EXPECT_FALSE(again.OfferOpen()) << again.Stack().dump();
    EXPECT_DOUBLE_EQ(again.Save()["CoinsNum"].get<double>(), coins);
    EXPECT_EQ(again.Quit(), 0);
}

}  // namespace
