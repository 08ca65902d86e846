// The merge screen in its window on a virtual display: the board, the counters and the
// showcase are on the screenshot, told apart by pixel statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop_display.h"

namespace fs = std::filesystem;

namespace {

using desktop_test::Area;
using desktop_test::Region;

struct MergeScreenTest : desktop_test::WindowRunTest {
    void SetUp() override { StartIn("fen_merge_screen"); }
    int Run(const std::string& script, std::vector<std::string>& answers) {
        return WindowRunTest::Run(script, answers, " --language en");
    }
};

TEST_F(MergeScreenTest, TheScreenShowsTheBoardTheCountersAndTheEquippedGun) {
    std::vector<std::string> answers;
    int code = Run(
        "until-scene start\n"
        "set-save {\"SpaceUseList\":[2,2,5,-1,-1,-1,-1,-1,-1,-1,-1,-1],\"PlayerLevel\":3,\"MaxGunLevel\":6,"
        "\"SelectGun\":6,\"HaveComputeEnterGame\":true}\n"
        "until-scene demo 120\n"
        "frames 30\n"
        "screenshot merge.png\n"
        "quit\n",
        answers);
    ASSERT_EQ(code, 0) << Log();
    for (const auto& a : answers) EXPECT_EQ(a.rfind("{\"ok\":true", 0), 0u) << a;
    if (Log().find("desktop: window") == std::string::npos) GTEST_SKIP() << "no window could open";

    desktop_test::Image shot;
    ASSERT_TRUE(desktop_test::ReadPng((dir / "merge.png").string(), shot));
    ASSERT_EQ(shot.width, 720);
    ASSERT_EQ(shot.height, 1280);
    // The background is one flat colour; everything the screen shows stands out from it.
    // (the band left of the showcase, above the equip car)
    Region bare = Area(20, 900, 160, 960);
    auto empty = desktop_test::Measure(shot, bare.x, bare.y, bare.w, bare.h);
    EXPECT_LT(empty.variance, 1.0) << "the sample of bare background is not bare";

    // The board: six spaces in a centred grid of two rows, the top row with units.
    Region board = Area(40, 222, 680, 694);
    auto b = desktop_test::Measure(shot, board.x, board.y, board.w, board.h);
    EXPECT_GT(b.distinct, 60);
    EXPECT_GT(b.variance, 300);
    // A space with a unit differs from an empty one.
    Region withUnit = Area(133, 474, 263, 604), withoutUnit = Area(133, 312, 263, 442);
    auto u = desktop_test::Measure(shot, withUnit.x, withUnit.y, withUnit.w, withUnit.h);
    auto e = desktop_test::Measure(shot, withoutUnit.x, withoutUnit.y, withoutUnit.w, withoutUnit.h);
    EXPECT_GT(u.distinct, e.distinct + 30) << "the unit's picture is missing";
    EXPECT_GT(u.variance, e.variance + 300) << "the unit's picture is missing";

    // The counters: bright digits on their dark plates at the top.
    Region counters = Area(20, 1196, 700, 1260);
    EXPECT_GT(desktop_test::Measure(shot, counters.x, counters.y, counters.w, counters.h).bright, 400);

    // The showcase: the gun model in its band between the widgets and the board.
    Region showcase = Area(290, 764, 490, 904);
    auto s = desktop_test::Measure(shot, showcase.x, showcase.y, showcase.w, showcase.h);
    EXPECT_GT(s.variance, 200) << "no model on the stand";
    EXPECT_GE(s.distinct, 3);  // the background and the model's lit faces
    double shift = 0;
    for (int k = 0; k < 3; ++k) shift += std::abs(s.mean[k] - empty.mean[k]);
    EXPECT_GT(shift, 10) << "the stand looks like bare background";
}

}  // namespace
