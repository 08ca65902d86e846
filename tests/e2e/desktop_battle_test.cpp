// The real game binary in its window (xvfb-run): from the merge screen into two campaign
// battles of different scene families. Each screenshot shows the field with its enemies
// under the HUD and the kill counter, and the two fields do not look alike; the second
// battle's victory banner scrolls its stripes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "desktop_display.h"

namespace {

using desktop_test::Area;

struct DesktopBattleTest : desktop_test::WindowRunTest {
    void SetUp() override { StartIn("fen_desktop_battle"); }
};

const std::string kVictory = "GameManager/Canvas/PopUpWindows/SettleMentPanel(Clone)/Vectory";

// From the merge screen into the battle of `level`, which is scene `scene` (not a level
// that opens with the gun assembly, whose panel would cover the field); `won` runs once the
// result panel is open.
std::string IntoBattle(int level, const std::string& scene, const std::string& shot,
                       const std::string& won = "") {
    return "set-save {\"NowLevel\":" + std::to_string(level) +
           ",\"HaveDragonAppear\":true}\n"
           "frames 5\n"
           "panels close\n"  // the merge screen's own offers would cover the start button
           "tap Canvas/Start/btn_Start\n"
           "until-scene \"" +
           scene +
           "\" 15\n"
           "seconds 6\n"
           "screenshot " +
           shot +
           "\n"
           "texts\n"
           "enemies\n"
           "key M\n"
           "frames 5\n" +
           won + "tap \"" + kVictory +
           "/NextLevel\"\n"
           "until-scene demo 15\n"
           "seconds 4\n"
           "panels close\n";
}

}  // namespace

TEST_F(DesktopBattleTest, ACampaignBattleShowsItsFieldEnemiesHudKillCounterAndScrollingVictoryBanner) {
    std::vector<std::string> answers;
    const std::string script =
        "until-scene start\n"
        "set-save "
        "{\"XinShouLevel\":1,\"HaveComputeEnterGame\":true,\"SignPetWolfDay\":3,\"MaxGunLevel\":50,"
        "\"SelectGun\":50,"
        "\"TiLiCount\":50}\n"
        "until-scene demo 120\n"
        "frames 10\n" +
        IntoBattle(62, "brinkfold", "wood.png") +
        // Once the stripes have slid in, two moments of their scroll.
        IntoBattle(15, "westren", "desert.png",
                   "seconds 2\nscreenshot banner_a.png\nget \"" + kVictory + "/HuangTiao1\"\nget \"" +
                       kVictory + "/HuangTiao2\"\nget \"" + kVictory +
                       "/GetButton\"\nframes 20\nscreenshot banner_b.png\n") +
        "quit\n";
    ASSERT_EQ(Run(script, answers, " --seed 5 --language en"), 0) << Log();
    std::vector<nlohmann::json> texts, enemies;
    std::map<std::string, nlohmann::json> rects;  // of the victory view's pieces, by name
    for (const std::string& line : answers) {
        auto a = nlohmann::json::parse(line);
        ASSERT_EQ(a["ok"], true) << line;
        if (a.contains("texts")) texts.push_back(a["texts"]);
        if (a.contains("enemies")) enemies.push_back(a["enemies"]);
        if (a.contains("rect") && a.contains("name")) rects[a["name"]] = a["rect"];
    }
    ASSERT_EQ(texts.size(), 2u);
    ASSERT_EQ(enemies.size(), 2u);
    double groundRed[2] = {0, 0};
    const char* shots[] = {"wood.png", "desert.png"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(shots[i]);
        EXPECT_GE(enemies[i].size(), 2u) << "the first waves are on the field";
        bool counter = false;
        for (const auto& t : texts[i])
            if (t["path"].get<std::string>().find("CorpseMessage/number") != std::string::npos) {
                counter = true;
                EXPECT_EQ(t["text"].get<std::string>().rfind("(<size=", 0), 0u) << t.dump();
                EXPECT_LE(t["line"][0].get<double>(), t["box"][0].get<double>())
                    << "the counter fits its box";
            }
        EXPECT_TRUE(counter) << "the kill counter is drawn";
        desktop_test::Image img;
        ASSERT_TRUE(desktop_test::ReadPng((dir / shots[i]).string(), img));
        // The HUD's numbers at the top are glyphs; the field below the horizon holds props
        // and enemies, not one flat colour.
        EXPECT_GT(desktop_test::Measure(img, 0, 40, 720, 120).bright, 100);
        auto field = desktop_test::Measure(img, 0, 1280 - 760, 720, 200);
        EXPECT_GT(field.distinct, 12);
        groundRed[i] = desktop_test::Measure(img, 0, 1280 - 300, 400, 200).mean[0] -
                       desktop_test::Measure(img, 0, 1280 - 300, 400, 200).mean[1];
    }
    EXPECT_GT(std::abs(groundRed[0] - groundRed[1]), 30) << "a green wood and a red desert";

    // The stripes' pictures slide along their texture offsets; the collect button holds still.
    desktop_test::Image a, b;
    ASSERT_TRUE(desktop_test::ReadPng((dir / "banner_a.png").string(), a));
    ASSERT_TRUE(desktop_test::ReadPng((dir / "banner_b.png").string(), b));
    auto moved = [&](const char* name) {
        const auto& r = rects[name];
        if (!r.is_array()) return -1;
        float x0 = std::max(0.0f, r[0].get<float>()), y0 = r[1].get<float>();
        float x1 = std::min(720.0f, r[0].get<float>() + r[2].get<float>()), y1 = y0 + r[3].get<float>();
        auto area = Area(x0, y0, x1, y1);
        return desktop_test::Differing(a, b, area.x, area.y, area.w, area.h);
    };
    EXPECT_GT(moved("HuangTiao1"), 1500);
    EXPECT_GT(moved("HuangTiao2"), 1500);
    EXPECT_EQ(moved("GetButton"), 0);
}
