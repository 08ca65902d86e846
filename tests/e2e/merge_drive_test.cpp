// The real game binary, headless, on the merge screen: a saved board with two equal
// units, a drag that merges them, and the income the board earns over a minute.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "merge/AmountFormat.h"

namespace {

class Game : public GameProcess {
public:
    explicit Game(const std::string& dataDir)
        : GameProcess({"--data-dir", dataDir, "--language", "en", "--clock", "2024-05-06T12:00:00Z"}) {}
};

// A column of a row of one of the workbook's sheets (the rows hold no quoted commas).
std::string Cell(const std::string& sheet, int row, const std::string& column) {
    std::ifstream in(std::string(FEN_SOURCE_DIR) + "/assets/DataLibrarySheets/" + sheet + ".csv");
    std::string header, line;
    std::getline(in, header);
    auto split = [](const std::string& s) {
        std::vector<std::string> out;
        std::stringstream ss(s);
        for (std::string c; std::getline(ss, c, ',');) out.push_back(c);
        return out;
    };
    std::vector<std::string> names = split(header);
    for (int i = 0; i <= row; ++i) std::getline(in, line);
    std::vector<std::string> cells = split(line);
    for (size_t i = 0; i < names.size() && i < cells.size(); ++i)
        if (names[i] == column) return cells[i];
    return "";
}

class MergeDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("fen_merge_drive_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(MergeDriveTest, ADragMergesTwoEqualUnitsAndTheBoardEarnsItsIncome) {
    Game game(dir.string());
    ASSERT_EQ(game.Ask("until-scene start")["ok"], true);
    // Two level-3 units on spaces 0 and 1; the tutorial is over, so nothing else runs.
    ASSERT_EQ(game.Ask(R"(set-save {"SpaceUseList":[2,2,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],"PlayerLevel":1,)"
                       R"("PlayerExp":0,"MaxGunLevel":3,"CoinsNum":0,"Card1Level":1,"speed":1,"income":1,)"
                       R"("LastSpeedTime":0,"LastIncomeTime":0,"HaveComputeEnterGame":true})")["ok"],
              true);
    ASSERT_EQ(game.Ask("until-scene demo 120")["ok"], true);
    ASSERT_EQ(game.Ask("frames 5")["ok"], true);

    auto drag = game.Ask("drag Canvas/Board/Spaces/0 Canvas/Board/Spaces/1");
    ASSERT_EQ(drag["ok"], true) << drag.dump();
    ASSERT_EQ(game.Ask("frames 30")["ok"], true);  // the merge lands 0.3 s after the drop

    auto save = game.Ask("save");
    ASSERT_EQ(save["ok"], true);
    std::vector<int> board = save["save"]["SpaceUseList"];
    std::vector<int> expected(12, -1);
    expected[1] = 3;
    EXPECT_EQ(board, expected);
    int mergeExp = std::stoi(Cell("BowsPoolAEN", 2, "merge_exp"));
    EXPECT_EQ(save["save"]["PlayerExp"], mergeExp);
    EXPECT_EQ(save["save"]["MaxGunLevel"], 4);
    EXPECT_EQ(save["save"]["AchievementNumList"][3], 1);
    auto units = game.Ask("get Canvas/Board/Bows");
    // The run's first super reward brings its box too (it stands on a free space).
    nlohmann::json children = nlohmann::json::array();
    for (const auto& c : units["children"])
        if (c != "Box4(Clone)") children.push_back(c);
    EXPECT_EQ(children, nlohmann::json::array({"Image_Drag", "3"})) << units.dump();

    // One level-4 unit: its profit a second, times the first income card's bonus plus 1,
    // once per second of game time (frames run at 1/60 s, so a tick can slip by a frame).
    double profit = std::stod(Cell("BowsPoolAEN", 3, "profit_per_sec"));
    double bonus = std::stod(Cell("BuffCardPoolAEN", 0, "discount")) * 0.01;
    double perTick = profit * (bonus + 1);
    double before = save["save"]["CoinsNum"];
    ASSERT_EQ(game.Ask("seconds 60")["ok"], true);
    double after = game.Ask("save")["save"]["CoinsNum"];
    double ticks = (after - before) / perTick;
    EXPECT_GE(ticks, 58.9) << after - before;
    EXPECT_LE(ticks, 60.1) << after - before;
    EXPECT_NEAR(ticks, std::round(ticks), 1e-3) << "coins come in whole ticks";
    auto counter = game.Ask("get Canvas/Compose/UI/Top/text_GoldDisplay/text_Gold");
    EXPECT_EQ(counter["text"], merge::GetString(after)) << counter.dump();
    game.Ask("quit");
}

TEST_F(MergeDriveTest, DragsOntoTheCarTheSellButtonAndAFreeSpaceEquipSellAndMove) {
    Game game(dir.string());
    ASSERT_EQ(game.Ask("until-scene start")["ok"], true);
    ASSERT_EQ(game.Ask(R"(set-save {"SpaceUseList":[0,5,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],"PlayerLevel":1,)"
                       R"("MaxGunLevel":6,"SelectGun":1,"CoinsNum":0,"speed":1,"income":1,"LastSpeedTime":0,)"
                       R"("LastIncomeTime":0,"HaveComputeEnterGame":true})")["ok"],
              true);
    ASSERT_EQ(game.Ask("until-scene demo 120")["ok"], true);
    ASSERT_EQ(game.Ask("frames 5")["ok"], true);

    ASSERT_EQ(game.Ask("drag Canvas/Board/Spaces/1 Canvas/CarBg")["ok"], true);
    ASSERT_EQ(game.Ask("frames 2")["ok"], true);
    auto save = game.Ask("save")["save"];
    EXPECT_EQ(save["SelectGun"], 6);
    EXPECT_EQ(save["SpaceUseList"][1], 5) << "the equipped unit stays on the board";

    double before = save["CoinsNum"];
    ASSERT_EQ(game.Ask("drag Canvas/Board/Spaces/0 Canvas/RecycleButton")["ok"], true);
    ASSERT_EQ(game.Ask("frames 2")["ok"], true);
    save = game.Ask("save")["save"];
    double price = merge::GetDouble(Cell("BowsPoolAEN", 0, "gun_price"));
    double gained = static_cast<double>(save["CoinsNum"]) - before;
    // Half the base price, plus whatever the income tick paid meanwhile.
    EXPECT_GE(gained, price * 0.5);
    EXPECT_LT(gained, price * 0.5 + 50);
    EXPECT_EQ(save["SpaceUseList"][0], -1);

    // The run's first super reward put its box on a free space; opening it frees the space.
    // Its offer is declined.
    game.Ask("tap Canvas/Board/Bows/Box4(Clone)/Image");
    ASSERT_EQ(game.Ask("frames 20")["ok"], true);
    ASSERT_EQ(game.Ask("tap Canvas/PopUpWindows/SuperRewardPanel(Clone)/Window/btn_Close")["ok"], true);
    ASSERT_EQ(game.Ask("frames 20")["ok"], true);
    ASSERT_EQ(game.Ask("drag Canvas/Board/Spaces/1 Canvas/Board/Spaces/3")["ok"], true);
    ASSERT_EQ(game.Ask("frames 2")["ok"], true);
    save = game.Ask("save")["save"];
    std::vector<int> board = save["SpaceUseList"];
    std::vector<int> expected(12, -1);
    expected[3] = 5;
    EXPECT_EQ(board, expected);
    game.Ask("quit");
}

}  // namespace
