// The merge screen's layout as the real binary lays it out: every text fits its box,
// the counters, buttons, labels and the showcase each have a place of their own, the
// board is a centred grid at every size, and the day banner waits for the first battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "desktop_display.h"
#include "texts_fit.h"

namespace fs = std::filesystem;
using desktop_test::ExpectTextsFit;
using nlohmann::json;

namespace {

// A rectangle in the screen's pixels, with x and y at its low corner. Every layout check below
// reduces to Overlaps or Inside on values of this type.
struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    // Takes an array in the order x, y, width, height. It must hold at least four numbers, since
    // the const index does not check bounds; callers that may get an answer without a rect test
    // for the key first.
    static Box Of(const json& a) {
        return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>()};
    }
    float cx() const { return x + w / 2; }
    float cy() const { return y + h / 2; }
    // More than a pixel of common area each way.
    bool Overlaps(const Box& o) const {
        // The width shared by both boxes, negative when they lie apart. Boxes spanning 0 to 100
        // and 99.5 to 200 share 0.5, so they count as touching and not as overlapping.
        float ox = std::min(x + w, o.x + o.w) - std::max(x, o.x);
        float oy = std::min(y + h, o.y + o.h) - std::max(y, o.y);
        return ox > 1 && oy > 1;
    }
    // Each edge may pass the outer box by up to slack, which absorbs rounding. With the default, a
    // left edge at -0.4 is still inside a box starting at 0, and one at -0.6 is not.
    bool Inside(const Box& o, float slack = 0.5f) const {
        return x >= o.x - slack && y >= o.y - slack && x + w <= o.x + o.w + slack &&
               y + h <= o.y + o.h + slack;
    }
};

// Text for failure messages only. The casts drop fractions, so a box that fails by less than a
// pixel can print the same numbers as its limit: -0.7 shows as 0.
std::string Show(const Box& b) {
    return "[" + std::to_string(int(b.x)) + "," + std::to_string(int(b.y)) + " " + std::to_string(int(b.w)) +
           "x" + std::to_string(int(b.h)) + "]";
}

// Must stay above kOwnPlaces, which builds its strings from it: globals of one source file are
// initialised in the order they are defined.
const std::string kHud = "Canvas/Compose/UI/";

// Pieces that must not cover one another: the screen's own parts, then the parts of each widget.
const std::vector<std::vector<std::string>> kOwnPlaces = {
    {kHud + "Top/text_GoldDisplay",
     kHud + "Top/text_DiamondDisplay",
     kHud + "Top/LevelDisplay",
     kHud + "Rates/text_GoldSecond",
     kHud + "Rates/text_Income",
     kHud + "Rates/text_Speed",
     kHud + "Buttons/btn_Menu",
     kHud + "Buttons/btn_RotateWheel",
     kHud + "Buttons/btn_Shop",
     kHud + "Buttons/btn_Gift",
     kHud + "Buttons/btn_Double",
     kHud + "Buttons/btn_Change",
     kHud + "Buttons/btn_Book",
     kHud + "Widgets/TiLiDisplay",
     kHud + "Widgets/btn_CunQian",
     kHud + "Widgets/btn_Dragon",
     kHud + "Widgets/btn_SpPet",
     kHud + "Widgets/btn_GoldStore",
     kHud + "Widgets/btn_DiamonStore",
     kHud + "Widgets/btn_NoAds",
     "Canvas/CarBg",
     "Canvas/ModelArea",
     "Canvas/Board",
     "Canvas/Start/text_NowGameLevel",
     "Canvas/Start/btn_Start",
     "Canvas/Start/DisableEndless",
     "Canvas/Start/HighKillIcon",
     "Canvas/Start/HighKill",
     "Canvas/RecycleButton",
     "Canvas/btn_Buy"},
    {kHud + "Top/text_GoldDisplay/Icon", kHud + "Top/text_GoldDisplay/text_Gold"},
    {kHud + "Top/text_DiamondDisplay/Icon", kHud + "Top/text_DiamondDisplay/text_Diamond"},
    {kHud + "Top/LevelDisplay/Icon", kHud + "Top/LevelDisplay/text_Level",
     kHud + "Top/LevelDisplay/LevelSlider"},
    {kHud + "Widgets/TiLiDisplay/Icon", kHud + "Widgets/TiLiDisplay/TiLiText",
     kHud + "Widgets/TiLiDisplay/LastTime", kHud + "Widgets/TiLiDisplay/btn_AddTiLi"},
    {kHud + "Widgets/btn_CunQian/Icon", kHud + "Widgets/btn_CunQian/KillNumText",
     kHud + "Widgets/btn_CunQian/KillRewardNumText", kHud + "Widgets/btn_CunQian/CunQianImage"},
    {"Canvas/btn_Buy/Image_Buy", "Canvas/btn_Buy/Name", "Canvas/btn_Buy/LevelBg", "Canvas/btn_Buy/Coin",
     "Canvas/btn_Buy/Text"},
    {"Canvas/Start/DisableEndless/Lock", "Canvas/Start/DisableEndless/EndlessTime"},
};

// The same box serves every case, whatever virtual screen the window is fitted to, so the rects
// the game reports are compared in 720 by 1280 units and not in window pixels.
const Box kScreen{0, 0, 720, 1280};

// One windowed run. The board is JSON text pasted into the save as it stands, and it always lists
// 12 entries: with player level 2 only the first five belong to spaces.
struct Case {
    const char* name;
    const char* language;
    int playerLevel;  // the board has PlayerLevel + 3 spaces, at most 12
    const char* board;
    const char* screen;  // the virtual screen the window is fitted to
};

// Full boards of the default variant's every kind, and small boards with the side menu.
const Case kCases[] = {
    {"full_en", "en", 9, "[12,12,9,7,8,20,34,41,49,50,45,23]", "1280x1400x24"},
    {"full_zh", "zh", 9, "[12,12,9,7,8,20,34,41,49,50,45,23]", "1280x1400x24"},
    {"five_en", "en", 2, "[3,7,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]", "800x600x24"},
    {"five_zh", "zh", 2, "[3,7,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]", "1280x1400x24"},
};

struct MergeLayoutTest : desktop_test::WindowRunTest {
    void SetUp() override { StartIn("fen_merge_layout"); }
};

}  // namespace

// Each case is one run of the game: the whole script is written first, then its answers are read
// back by position, one per command. Adding, removing or moving a command shifts the positions
// used below, so both halves must change together.
TEST_F(MergeLayoutTest, EveryTextFitsAndEveryPieceHasItsOwnPlaceInBothLanguages) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        screen = c.screen;
        // The groups flattened in order. The script asks for the pieces in this order and the
        // boxes are stored in it too, so one index fits all three.
        std::vector<std::string> pieces;
        for (const auto& group : kOwnPlaces) pieces.insert(pieces.end(), group.begin(), group.end());
        // Commands 0 to 9 run from here to "get Display". The first "texts" is number 2 and is
        // asked on the loading screen, before the save is set; the second is number 8, on the
        // merge screen.
        std::string script = "until-scene start\nframes 5\ntexts\nscreenshot " + std::string(c.name) +
                             "_loading.png\n"
                             "set-save {\"SpaceUseList\":" +
                             c.board + ",\"PlayerLevel\":" + std::to_string(c.playerLevel) +
                             ",\"MaxGunLevel\":50,\"SelectGun\":50,\"HaveComputeEnterGame\":true,"
                             "\"CoinsNum\":168400,\"NowLevel\":3,\"SignPetWolfDay\":3}\n"
                             "until-scene demo 120\nframes 60\n"
                             "screenshot " +
                             c.name + ".png\ntexts\nget Display\n";
        for (const auto& p : pieces) script += "get \"" + p + "\"\n";
        script += "tap " + kHud + "Buttons/btn_Menu\nframes 40\nscreenshot " + c.name + "_menu.png\ntexts\n";
        // The answers to these five names are read by a loop of exactly five further down.
        for (const char* b : {"btn_Setting", "btn_SignIn", "btn_DailyAD", "btn_Mission", "btn_Charts"})
            script += "get " + kHud + "Buttons/btn_Menu/MenuPanel/" + b + "\n";
        script += "quit\n";
        std::vector<std::string> lines;
        int code = Run(script, lines, std::string(" --language ") + c.language);
        // Looked at before the exit code, so a machine without a usable display skips the test
        // instead of failing it. The skip leaves the whole test, including the cases still to
        // come.
        if (Log().find("desktop: window") == std::string::npos) GTEST_SKIP() << "no window could open";
        ASSERT_EQ(code, 0) << Log();
        std::vector<json> a;
        // With exceptions off, a line that is not JSON becomes a discarded value and keeps its
        // place, so later answers do not move.
        for (const auto& l : lines) a.push_back(json::parse(l, nullptr, false));
        size_t at = 0;
        // Hands out the answers in order. Too few lines make at() throw, which fails the test
        // rather than reading past the end. The references stay valid because the list is complete
        // by now.
        auto next = [&]() -> const json& { return a.at(at++); };
        at = 2;
        ExpectTextsFit(next(), "loading");
        at = 8;
        ExpectTextsFit(next(), "merge screen");
        // Answer 9, held until the showcase check after the pieces.
        const json& display = next();
        std::vector<Box> boxes;
        for (const auto& p : pieces) {
            const json& g = next();
            ASSERT_TRUE(g.value("ok", false) && g.contains("rect")) << p << ": " << g.dump();
            boxes.push_back(Box::Of(g["rect"]));
        }
        // Index of the current group's first box. The first group has 30 pieces, so the second
        // starts at box 30.
        size_t k = 0;
        for (const auto& group : kOwnPlaces) {
            for (size_t i = 0; i < group.size(); ++i) {
                const Box& bi = boxes[k + i];
                EXPECT_TRUE(bi.Inside(kScreen)) << group[i] << " " << Show(bi) << " leaves the screen";
                // Pieces are compared only within their group, each pair once. Across groups an
                // overlap is expected: an icon lies within the counter that holds it.
                for (size_t j = i + 1; j < group.size(); ++j)
                    EXPECT_FALSE(bi.Overlaps(boxes[k + j]))
                        << group[i] << " " << Show(bi) << " covers " << group[j] << " " << Show(boxes[k + j]);
            }
            k += group.size();
        }
        // The showcase gun is drawn inside the area that turns it, clear of the HUD.
        ASSERT_TRUE(display.contains("screenRect")) << display.dump();
        const Box gun = Box::Of(display["screenRect"]);
        const Box area = boxes[std::find(pieces.begin(), pieces.end(), "Canvas/ModelArea") - pieces.begin()];
        // Staying clear of the HUD follows from two checks: the area overlaps no other piece of
        // the first group, and the gun may pass the area's edge by 2 pixels at most.
        EXPECT_TRUE(gun.Inside(area, 2))
            << "the gun " << Show(gun) << " is drawn outside its area " << Show(area);
        EXPECT_GT(gun.w, area.w / 3) << "the gun is too small to read";

        // The side menu, open: its texts fit and its buttons are on the screen, one under another.
        at += 3;
        // The three answers just skipped belong to the tap on the menu button, the 40 frames that
        // let it open, and the screenshot.
        ExpectTextsFit(next(), "side menu");
        std::vector<Box> menu;
        for (int i = 0; i < 5; ++i) menu.push_back(Box::Of(next()["rect"]));
        for (size_t i = 0; i < menu.size(); ++i) {
            EXPECT_TRUE(menu[i].Inside(kScreen)) << "menu button " << i << " " << Show(menu[i]);
            // Only neighbours in the list are compared. The first button has none before it, and i
            // - 1 would wrap around for an unsigned 0.
            if (i) {
                EXPECT_FALSE(menu[i].Overlaps(menu[i - 1])) << "menu button " << i;
            }
        }
    }
}

// Headless: the spaces and units at every board size the game has.
TEST(MergeBoardLayout, TheBoardIsACentredGridOfWholeSpacesAtEverySize) {
    fs::path dir = fs::temp_directory_path() / ("fen_board_" + std::to_string(getpid()));
    // The record's player level is at least 1, so boards run from 4 to 12 spaces.
    for (int level = 1; level <= 9; ++level) {
        const int spaces = level + 3;
        SCOPED_TRACE(std::to_string(spaces) + " spaces");
        // Each size starts from an empty data directory, so nothing saved by the previous round
        // reaches this one.
        fs::remove_all(dir);
        GameProcess game({"--data-dir", dir.string(), "--language", "en"});
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.Ask("until-scene start").value("ok", false));
        // Units on the first and the last space.
        std::string board = "[";
        // The list keeps its 12 entries at every size. With 4 spaces it reads 3, -1, -1, 9 and
        // then eight times -1.
        for (int i = 0; i < 12; ++i)
            board += std::string(i ? "," : "") + (i == 0 ? "3" : i == spaces - 1 ? "9" : "-1");
        board += "]";
        ASSERT_TRUE(game.Ask("set-save {\"SpaceUseList\":" + board + ",\"PlayerLevel\":" +
                             std::to_string(level) + ",\"MaxGunLevel\":10,\"HaveComputeEnterGame\":true}")
                        .value("ok", false));
        ASSERT_TRUE(game.Ask("until-scene demo 120").value("ok", false));
        game.Ask("frames 10");
        Box area = Box::Of(game.Ask("get Canvas/Board")["rect"]);
        std::vector<Box> cells;
        for (int i = 0; i < spaces; ++i) {
            json g = game.Ask("get Canvas/Board/Spaces/" + std::to_string(i));
            ASSERT_TRUE(g.value("ok", false) && g.contains("rect")) << g.dump();
            cells.push_back(Box::Of(g["rect"]));
        }
        // Spaces are numbered from 0, so this name is one past the last and must not exist;
        // otherwise a board with too many spaces would pass.
        EXPECT_FALSE(game.Ask("get Canvas/Board/Spaces/" + std::to_string(spaces)).value("ok", false));
        // Grows into the smallest box around all the spaces. The far edges x1 and y1 are worked
        // out before x and y move, because they depend on the old corner.
        Box all = cells[0];
        std::vector<float> columns, rows;
        for (const Box& b : cells) {
            float x1 = std::max(all.x + all.w, b.x + b.w), y1 = std::max(all.y + all.h, b.y + b.h);
            all.x = std::min(all.x, b.x);
            all.y = std::min(all.y, b.y);
            all.w = x1 - all.x;
            all.h = y1 - all.y;
            // Left edges within 2 pixels count as one column, and rows are gathered likewise from
            // the top edges.
            if (std::none_of(columns.begin(), columns.end(), [&](float x) { return std::abs(x - b.x) < 2; }))
                columns.push_back(b.x);
            if (std::none_of(rows.begin(), rows.end(), [&](float y) { return std::abs(y - b.y) < 2; }))
                rows.push_back(b.y);
            EXPECT_NEAR(b.w, cells[0].w, 0.5f);
            EXPECT_NEAR(b.h, b.w, 0.5f) << "spaces are square";
            EXPECT_GE(b.w, 120) << "a space too narrow to show its unit";
        }
        for (size_t i = 0; i < cells.size(); ++i)
            for (size_t j = i + 1; j < cells.size(); ++j)
                EXPECT_FALSE(cells[i].Overlaps(cells[j])) << "spaces " << i << " and " << j;
        EXPECT_LE(rows.size(), 3u);
        // This also holds the rows to shared columns. Five spaces set as three and two, with the
        // short row centred by itself, would give five different left edges and fail.
        EXPECT_LE(columns.size(), 4u);
        EXPECT_EQ(columns.size() * rows.size() >= static_cast<size_t>(spaces), true);
        EXPECT_TRUE(all.Inside(area)) << "the grid " << Show(all) << " leaves the board " << Show(area);
        // 360 is half the screen's width of 720. Across, the grid is centred on the screen; down,
        // on the board's own area.
        EXPECT_NEAR(all.cx(), 360, 1.5f) << "the grid is not centred";
        EXPECT_NEAR(all.cy(), area.cy(), 1.5f) << "the grid is not centred on the board";
        // Each unit sits on its space, at the space's size.
        for (auto [name, space] : {std::pair{"3", 0}, std::pair{"9", spaces - 1}}) {
            // Units are looked up by the number saved for them, so the two ends of the board carry
            // different numbers to be told apart.
            json u = game.Ask(std::string("get Canvas/Board/Bows/") + name);
            ASSERT_TRUE(u.value("ok", false)) << u.dump();
            Box b = Box::Of(u["rect"]);
            EXPECT_NEAR(b.cx(), cells[space].cx(), 1.5f) << "unit " << name;
            EXPECT_NEAR(b.cy(), cells[space].cy(), 1.5f) << "unit " << name;
            EXPECT_LE(b.w, cells[space].w + 0.5f) << "unit " << name << " is wider than its space";
        }
        game.Quit();
    }
    fs::remove_all(dir);
}

// Before the first battle there is no day to show: the banner stays hidden.
TEST(MergeBoardLayout, TheDayBannerShowsOnlyOnceThereIsADay) {
    // One start of the game with a given NowLevel. The text is compared only where the banner is
    // shown, so hidden rows leave it empty.
    struct Row {
        const char* language;
        int nowLevel;
        const char* banner;
        bool shown;
        const char* text;
    };
    // The day shown is one less than NowLevel: 3 gives day 2. Each language has a banner object of
    // its own.
    const Row rows[] = {
        {"en", 0, "Canvas/Start/text_NowGameLevel", false, ""},
        {"zh", 0, "Canvas/Start/text_NowGameLevelForZh", false, ""},
        {"en", 3, "Canvas/Start/text_NowGameLevel", true, "Day 2"},
        {"zh", 3, "Canvas/Start/text_NowGameLevelForZh", true, "2"},
    };
    fs::path dir = fs::temp_directory_path() / ("fen_banner_" + std::to_string(getpid()));
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.language) + " NowLevel " + std::to_string(r.nowLevel));
        fs::remove_all(dir);
        GameProcess game({"--data-dir", dir.string(), "--language", r.language});
        ASSERT_TRUE(game.Ask("until-scene start").value("ok", false));
        ASSERT_TRUE(game.Ask("set-save {\"NowLevel\":" + std::to_string(r.nowLevel) +
                             ",\"HaveComputeEnterGame\":true}")
                        .value("ok", false));
        ASSERT_TRUE(game.Ask("until-scene demo 120").value("ok", false));
        game.Ask("frames 5");
        json g = game.Ask(std::string("get ") + r.banner);
        ASSERT_TRUE(g.value("ok", false)) << g.dump();
        EXPECT_EQ(g["active"].get<bool>(), r.shown) << g.dump();
        // The star is checked in the Chinese runs only, and must appear and vanish together with
        // the banner.
        if (std::string(r.language) == "zh") {
            EXPECT_EQ(game.Ask("get Canvas/Start/StartImage")["active"].get<bool>(), r.shown)
                << "the banner's star";
        }
        if (r.shown) {
            // A search within the text, so words around the expected part do not matter.
            EXPECT_NE(g["text"].get<std::string>().find(r.text), std::string::npos) << g.dump();
        }
        game.Quit();
    }
    fs::remove_all(dir);
}

// Headless: the showcase gun turns without end; at every angle of a whole turn it stays
// inside its band, for the longest guns and the shortest.
TEST(MergeBoardLayout, TheShowcaseGunStaysInItsBandThroughAWholeTurn) {
    fs::path dir = fs::temp_directory_path() / ("fen_showcase_" + std::to_string(getpid()));
    for (int gun : {50, 45, 41, 7, 1}) {
        SCOPED_TRACE("gun " + std::to_string(gun));
        fs::remove_all(dir);
        GameProcess game({"--data-dir", dir.string(), "--language", "en"});
        ASSERT_TRUE(game.Ask("until-scene start").value("ok", false));
        // MaxGunLevel stays at 50 for every run, so no selected gun lies above it.
        ASSERT_TRUE(game.Ask("set-save {\"MaxGunLevel\":50,\"SelectGun\":" + std::to_string(gun) +
                             ",\"HaveComputeEnterGame\":true}")
                        .value("ok", false));
        ASSERT_TRUE(game.Ask("until-scene demo 120").value("ok", false));
        game.Ask("frames 5");
        // Read once, before the turn: the area is taken to stay still while the gun moves.
        const Box area = Box::Of(game.Ask("get Canvas/ModelArea")["rect"]);
        float widest = 0;  // the longest the gun looks, whichever way it lies
        // Ten degrees a second: a whole turn in 36 s.
        for (int step = 0; step < 24; ++step) {
            // Each step of 1.5 s turns the gun by 15 degrees, so 24 samples cover 0 to 345
            // degrees. Fewer steps would leave part of the turn unchecked.
            json d = game.Ask("get Display");
            ASSERT_TRUE(d.contains("screenRect")) << d.dump();
            const Box gunBox = Box::Of(d["screenRect"]);
            EXPECT_TRUE(gunBox.Inside(area, 2))
                << "at " << step * 1.5 << " s the gun " << Show(gunBox) << " leaves its area " << Show(area);
            // Both sides count, because a gun lying upright has its length in the height.
            widest = std::max({widest, gunBox.w, gunBox.h});
            // Time moves on after the measurement, so the first sample is at 0 s and the time in
            // the failure message is right.
            game.Ask("seconds 1.5");
        }
        // Judged over the whole turn, since a gun seen end-on looks short at some angles without
        // being too small.
        EXPECT_GT(widest, area.h * 0.4f) << "the gun is too small to read";
        game.Quit();
    }
    fs::remove_all(dir);
}
