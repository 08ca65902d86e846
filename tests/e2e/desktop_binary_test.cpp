// The real game binary in its window on a virtual display (xvfb-run), driven by a script:
// the art gallery's pages are screenshot and compared by pixel statistics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop_display.h"

namespace fs = std::filesystem;

namespace {

using desktop_test::Area;
using desktop_test::Region;

struct DesktopBinaryTest : desktop_test::WindowRunTest {
    void SetUp() override { StartIn("fen_desktop_bin"); }
};

}  // namespace

TEST_F(DesktopBinaryTest, GalleryPagesShowUnitsTextsInBothLanguagesAndDifferWhereThePagesDiffer) {
    std::vector<std::string> answers;
    int code = Run(
        "gallery 0\n"
        "frames 3\n"
        "screenshot page0.png\n"
        "gallery 1\n"
        "frames 3\n"
        "screenshot page1.png\n"
        "gallery 2\n"
        "frames 3\n"
        "screenshot page2.png\n"
        "quit\n",
        answers);
    ASSERT_EQ(code, 0) << Log();
    ASSERT_EQ(answers.size(), 10u) << Log();
    for (const auto& a : answers) EXPECT_EQ(a.rfind("{\"ok\":true", 0), 0u) << a;
    EXPECT_NE(Log().find("desktop: window"), std::string::npos) << "the game did not open its window";

    desktop_test::Image p0, p1;
    ASSERT_TRUE(desktop_test::ReadPng((dir / "page0.png").string(), p0));
    ASSERT_TRUE(desktop_test::ReadPng((dir / "page1.png").string(), p1));
    ASSERT_EQ(p0.width, 720);
    ASSERT_EQ(p0.height, 1280);
    auto whole = desktop_test::Measure(p0, 0, 0, 720, 1280);
    EXPECT_GT(whole.distinct, 100) << "the frame is close to blank";
    // The titles (English and Chinese) are glyphs on the panel, the same on both pages.
    for (Region r : {Area(0, 1180, 720, 1260), Area(0, 1110, 720, 1180)}) {
        EXPECT_GT(desktop_test::Measure(p0, r.x, r.y, r.w, r.h).bright, 150);
        EXPECT_EQ(desktop_test::Differing(p0, p1, r.x, r.y, r.w, r.h), 0);
    }
    // The unit grid changes with the page.
    Region grid = Area(40, 440, 680, 1080);
    EXPECT_GT(desktop_test::Differing(p0, p1, grid.x, grid.y, grid.w, grid.h), 20000);
    // The gift boxes stay.
    Region boxes = Area(40, 300, 680, 420);
    EXPECT_EQ(desktop_test::Differing(p0, p1, boxes.x, boxes.y, boxes.w, boxes.h), 0);

    // The model page: lit 3D primitives under the same kind of titles.
    desktop_test::Image p2;
    ASSERT_TRUE(desktop_test::ReadPng((dir / "page2.png").string(), p2));
    Region models = Area(0, 300, 720, 900);
    auto m = desktop_test::Measure(p2, models.x, models.y, models.w, models.h);
    EXPECT_GT(m.distinct, 60) << "shaded models show many tones";
    EXPECT_GT(desktop_test::Differing(p0, p2, models.x, models.y, models.w, models.h), 100000);
    Region title = Area(0, 1110, 720, 1180);
    EXPECT_GT(desktop_test::Measure(p2, title.x, title.y, title.w, title.h).bright, 150) << "Chinese title missing";
}

TEST_F(DesktopBinaryTest, BadGalleryPageIsAnErrorAndTheRunGoesOn) {
    std::vector<std::string> answers;
    int code = Run("gallery 9\nframes 1\nquit\n", answers);
    EXPECT_EQ(code, 1) << "a failed command makes the exit status 1";
    ASSERT_EQ(answers.size(), 3u) << Log();
    EXPECT_NE(answers[0].find("\"ok\":false"), std::string::npos);
    EXPECT_NE(answers[0].find("page from 0 to 2"), std::string::npos) << answers[0];
    EXPECT_EQ(answers[1].rfind("{\"ok\":true", 0), 0u);
}
