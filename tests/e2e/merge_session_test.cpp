// The real game binary, headless, through a merge session: a quick buy, the run's super
// box, a gift box opened by a tap, a campaign battle started from the HUD and won, the
// reward paid on the way back; then the game started again two hours later offers its
// offline income, paid when taken.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "GameProcess.h"

namespace {

// The game at a wall-clock start, with its own data folder.
class Game : public GameProcess {
public:
    Game(const std::string& dataDir, const std::string& clock)
        : GameProcess({"--data-dir", dataDir, "--seed", "5", "--language", "en", "--clock", clock}) {}
    nlohmann::json Save() { return Ask("save")["save"]; }
    bool Has(const std::string& path, const std::string& child) {
        auto a = Ask("get " + path);
        if (!a.contains("children")) return false;
        for (const auto& c : a["children"])
            if (c == child) return true;
        return false;
    }
};

int UnitsOn(const nlohmann::json& save) {
    int n = 0;
    for (int id : save["SpaceUseList"]) n += id != -1;
    return n;
}

class MergeSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("fen_merge_session_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(MergeSessionTest, BuyOpenABoxWinABattleThenComeBackToOfflineIncome) {
    {
        Game game(dir.string(), "2024-05-06T12:00:00Z");
        ASSERT_EQ(game.Ask("until-scene start")["ok"], true);
        ASSERT_EQ(
            game.Ask(
                R"(set-save {"SpaceUseList":[4,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],"PlayerLevel":5,)"
                R"("MaxGunLevel":5,"CoinsNum":1000000,"DiamondNum":10,"NeedSendGunNum":1,"NowLevel":2,"SignPetWolfDay":3,)"
                R"("HaveComputeEnterGame":true,"LastOpenGameTime":"2024-05-06T12:00:00Z"})")["ok"],
            true);
        ASSERT_EQ(game.Ask("until-scene demo 120")["ok"], true);
        ASSERT_EQ(game.Ask("frames 10")["ok"], true);

        // A quick buy: coins go, a unit comes.
        auto before = game.Save();
        ASSERT_EQ(game.Ask("tap Canvas/btn_Buy")["ok"], true);
        ASSERT_EQ(game.Ask("frames 5")["ok"], true);
        auto bought = game.Save();
        EXPECT_LT(bought["CoinsNum"].get<double>(), before["CoinsNum"].get<double>());
        EXPECT_EQ(UnitsOn(bought), UnitsOn(before) + 1);

        // The run's first super reward holds the air-drop unit back until its box is opened.
        ASSERT_EQ(game.Ask("frames 30")["ok"], true);  // it lands
        ASSERT_TRUE(game.Has("Canvas/Board/Bows", "Box4(Clone)"));
        EXPECT_FALSE(game.Has("Canvas/Board/Bows", "Box3(Clone)"));
        ASSERT_EQ(game.Ask("tap Canvas/Board/Bows/Box4(Clone)/Image")["ok"], true);
        ASSERT_EQ(game.Ask("frames 20")["ok"], true);
        // Its offer declined, the held delivery comes.
        ASSERT_EQ(game.Ask("tap Canvas/PopUpWindows/SuperRewardPanel(Clone)/Window/btn_Close")["ok"], true);
        ASSERT_EQ(game.Ask("frames 30")["ok"], true);
        ASSERT_TRUE(game.Has("Canvas/Board/Bows", "Box3(Clone)"));
        EXPECT_EQ(game.Save()["NeedSendGunNum"], 0);

        // The gift box opens on a tap, long before it would open by itself.
        ASSERT_EQ(game.Ask("tap Canvas/Board/Bows/Box3(Clone)/Image")["ok"], true);
        ASSERT_EQ(game.Ask("frames 3")["ok"], true);
        EXPECT_FALSE(game.Has("Canvas/Board/Bows", "Box3(Clone)"));
        auto opened = game.Save();
        EXPECT_EQ(UnitsOn(opened), UnitsOn(bought) + 1);

        // A campaign battle, won, and the way home.
        ASSERT_EQ(game.Ask("tap Canvas/Start/btn_Start")["ok"], true);
        auto battle = game.Ask("until-scene brinkfold 10");
        ASSERT_EQ(battle["ok"], true) << battle.dump();
        ASSERT_EQ(game.Ask("frames 5")["ok"], true);
        EXPECT_EQ(game.Ask("battle-result victory")["ok"], true);
        ASSERT_EQ(game.Ask("frames 2")["ok"], true);
        ASSERT_EQ(
            game.Ask("tap GameManager/Canvas/PopUpWindows/SettleMentPanel(Clone)/Vectory/NextLevel")["ok"],
            true);
        ASSERT_EQ(game.Ask("until-scene demo 10")["ok"], true);
        // The reward's diamond flies in to the counter before it is on the record.
        ASSERT_EQ(game.Ask("seconds 2")["ok"], true);
        auto back = game.Save();
        EXPECT_EQ(back["DiamondNum"], 11) << "one diamond for a won level";
        EXPECT_EQ(back["NowLevel"], 3);
        EXPECT_EQ(back["IsFromLevel"], false);
        EXPECT_EQ(game.Quit(), 0);
    }
    ASSERT_TRUE(std::filesystem::exists(dir / "ComData" / "ComSave"));
    {
        // Two hours later.
        Game game(dir.string(), "2024-05-06T14:00:30Z");
        ASSERT_EQ(game.Ask("until-scene start")["ok"], true);
        double coins = game.Save()["CoinsNum"];
        ASSERT_EQ(game.Ask("until-scene demo 120")["ok"], true);
        ASSERT_EQ(game.Ask("frames 10")["ok"], true);
        // The offline panel offers the income; taking it pays.
        const std::string get = "Canvas/PopUpWindows/OfflinePanel(Clone)/Window/btn_Get";
        EXPECT_EQ(game.Ask("tap " + get)["hit"], get);
        ASSERT_EQ(game.Ask("frames 5")["ok"], true);
        auto save = game.Save();
        EXPECT_GT(save["CoinsNum"].get<double>(), coins) << "offline income paid";
        EXPECT_EQ(save["LastOpenGameTime"].get<std::string>().substr(0, 16), "2024-05-06T14:00");
        // More than five minutes away: one gift box per free space, once in this run.
        EXPECT_TRUE(game.Has("Canvas/Board/Bows", "Box2(Clone)"));
        EXPECT_EQ(game.Quit(), 0);
    }
}

}  // namespace
