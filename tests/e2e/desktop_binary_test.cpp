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

namespace {

// Where the gallery draws unit `level` (1..50) on its pages of all fifty: the picture
// (or the model) above the level's label, seven to a row.
Region UnitCell(int level) {
    int i = level - 1;
    float x = 10 + (i % 7) * 100.0f, y = 990 - (i / 7) * 126.0f;
    return Area(x + 6, y + 32, x + 94, y + 120);
}

// Pixels that differ between two regions of the same size in one image.
int CellsDiffering(const desktop_test::Image& img, Region a, Region b) {
    int n = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const uint8_t *p = img.at(a.x + x, a.y + y), *q = img.at(b.x + x, b.y + y);
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
        }
    return n;
}

}  // namespace

TEST_F(DesktopBinaryTest, GalleryPagesShowAllFiftyUnitsAndModelsEachUnlikeTheOthers) {
    std::vector<std::string> answers;
    int code =
        Run("gallery 0\n"
            "frames 3\n"
            "screenshot units_a.png\n"
            "gallery 1\n"
            "frames 3\n"
            "screenshot units_c.png\n"
            "gallery 3\n"
            "frames 3\n"
            "screenshot models.png\n"
            "gallery 4\n"
            "frames 3\n"
            "screenshot pieces.png\n"
            "quit\n",
            answers);
    ASSERT_EQ(code, 0) << Log();
    ASSERT_EQ(answers.size(), 13u) << Log();
    for (const auto& a : answers) EXPECT_EQ(a.rfind("{\"ok\":true", 0), 0u) << a;
    EXPECT_NE(Log().find("desktop: window"), std::string::npos) << "the game did not open its window";

    for (const char* page : {"units_a.png", "units_c.png", "models.png"}) {
        SCOPED_TRACE(page);
        desktop_test::Image img;
        ASSERT_TRUE(desktop_test::ReadPng((dir / page).string(), img));
        ASSERT_EQ(img.width, 720);
        ASSERT_EQ(img.height, 1280);
        // The titles, English and Chinese, are glyphs.
        for (Region r : {Area(0, 1180, 720, 1260), Area(0, 1110, 720, 1180)})
            EXPECT_GT(desktop_test::Measure(img, r.x, r.y, r.w, r.h).bright, 150);
        for (int level = 1; level <= 50; ++level) {
            Region c = UnitCell(level);
            auto m = desktop_test::Measure(img, c.x, c.y, c.w, c.h);
            EXPECT_GT(m.variance, 150) << "unit " << level << " is missing";
            EXPECT_GT(m.distinct, 6) << "unit " << level << " is flat";
        }
        // Any two of the fifty are told apart: a clear patch of the cell differs.
        int least = 1 << 30, la = 0, lb = 0;
        for (int i = 1; i <= 50; ++i)
            for (int j = i + 1; j <= 50; ++j) {
                int d = CellsDiffering(img, UnitCell(i), UnitCell(j));
                if (d < least) least = d, la = i, lb = j;
            }
        EXPECT_GT(least, 120) << "units " << la << " and " << lb << " look alike (" << least
                              << " pixels apart)";
    }
    desktop_test::Image pieces;
    ASSERT_TRUE(desktop_test::ReadPng((dir / "pieces.png").string(), pieces));
    Region boxes = Area(40, 900, 680, 1020);
    EXPECT_GT(desktop_test::Measure(pieces, boxes.x, boxes.y, boxes.w, boxes.h).distinct, 60)
        << "no gift boxes";
}

TEST_F(DesktopBinaryTest, BadGalleryPageIsAnErrorAndTheRunGoesOn) {
    std::vector<std::string> answers;
    int code = Run("gallery 9\nframes 1\nquit\n", answers);
    EXPECT_EQ(code, 1) << "a failed command makes the exit status 1";
    ASSERT_EQ(answers.size(), 3u) << Log();
    EXPECT_NE(answers[0].find("\"ok\":false"), std::string::npos);
    EXPECT_NE(answers[0].find("page from 0 to 4"), std::string::npos) << answers[0];
    EXPECT_EQ(answers[1].rfind("{\"ok\":true", 0), 0u);
}
