// The stamina, settings, speed-up, time-item, air-drop, piggy-bank and task panels drawn
// by the desktop backend over the merge screen, in both languages: each opens from its
// HUD button, its window is drawn over the dimmed screen, and every text of it fits its
// box.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "desktop_display.h"
#include "texts_fit.h"

using nlohmann::json;

namespace {

const std::string kHud = "Canvas/Compose/UI/";
const std::string kMenu = kHud + "Buttons/btn_Menu";

struct Opening {
    const char* panel;
    std::vector<std::string> taps;  // from the merge screen to the open panel
};

const Opening kOpenings[] = {
    {"AddTiLiPanel", {kHud + "Widgets/TiLiDisplay/btn_AddTiLi"}},
    {"SettingPanel", {kMenu, kMenu + "/MenuPanel/btn_Setting"}},
    {"SpeedPanel", {kHud + "Buttons/btn_Double"}},
    {"TimePropPanel", {kHud + "Buttons/btn_Gift"}},
    {"PigPanel", {kHud + "Widgets/btn_CunQian"}},
    {"MissionPanel", {kMenu, kMenu + "/MenuPanel/btn_Mission"}},
    {"MissionPanel", {"Canvas/PopUpWindows/MissionPanel(Clone)/Window/btn_Achievement"}},
    {"AirDropPanel", {"Canvas/Compose/btn_Airdrop"}},
};

struct PanelsTwoDesktop : desktop_test::WindowRunTest {
    void SetUp() override { StartIn("fen_panels_two_desktop"); }
};

TEST_F(PanelsTwoDesktop, EachPanelIsDrawnOverTheMergeScreenWithItsTextsInTheirBoxes) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        std::string script =
            "until-scene start\n"
            R"(set-save {"HaveComputeEnterGame":true,"MaxGunLevel":8,"PlayerLevel":6,"DiamondNum":300,)"
            R"("CoinsNum":123456,"KillZombieNum":300,"CunQianRewardTimes":3,"WatchAdTimes":2,"MergeTimes":5,)"
            R"("AchievementNumList":[0,0,0,0,5,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})"
            "\nuntil-scene demo 120\nframes 60\nscreenshot merge.png\n";
        int shot = 0;
        for (const Opening& o : kOpenings) {
            if (std::string(o.panel) == "AirDropPanel")
                script += "key H\nframes 30\n";  // the debug key flies it in
            if (o.taps.size() > 1 || o.taps[0].rfind(kHud, 0) == 0 ||
                o.taps[0].rfind("Canvas/Compose", 0) == 0)
                script += "panels close\nframes 20\n";
            for (const auto& t : o.taps) script += "tap \"" + t + "\"\nframes 40\n";
            script += "get \"Canvas/PopUpWindows/" + std::string(o.panel) + "(Clone)\"\n";
            script += "screenshot panel" + std::to_string(shot++) + ".png\ntexts\n";
        }
        script += "quit\n";
        std::vector<std::string> lines;
        const int code = Run(script, lines, std::string(" --language ") + language);
        if (Log().find("desktop: window") == std::string::npos) GTEST_SKIP() << "no window could open";
        ASSERT_EQ(code, 0) << Log();
        std::vector<json> answers;
        for (const auto& l : lines) answers.push_back(json::parse(l, nullptr, false));
        desktop_test::Image merge;
        ASSERT_TRUE(desktop_test::ReadPng((dir / "merge.png").string(), merge));
        // Walk the answers in script order: taps, the panel, its screenshot, its texts.
        size_t at = 5;
        shot = 0;
        for (const Opening& o : kOpenings) {
            SCOPED_TRACE(o.panel + std::string(" ") + o.taps.back());
            while (at < answers.size() && !answers[at].contains("hit")) ++at;
            for (const auto& t : o.taps) {
                ASSERT_LT(at, answers.size());
                EXPECT_EQ(answers[at]["hit"], t) << answers[at].dump();
                at += 2;  // the tap and its frames
            }
            const json& panel = answers.at(at++);
            ASSERT_TRUE(panel.value("ok", false)) << panel.dump();
            EXPECT_NEAR(panel["scale"][0].get<double>(), 1, 1e-3) << "the panel is open";
            desktop_test::Image img;
            ASSERT_TRUE(
                desktop_test::ReadPng((dir / ("panel" + std::to_string(shot++) + ".png")).string(), img));
            at++;
            // The window is drawn in the middle of the screen, over the merge screen.
            EXPECT_GT(desktop_test::Differing(img, merge, 160, 500, 400, 300), 400 * 300 / 4);
            desktop_test::ExpectTextsFit(answers.at(at++), o.panel,
                                         "Canvas/PopUpWindows/" + std::string(o.panel) + "(Clone)");
        }
    }
}

}  // namespace
