// The merge screen as a player meets it, through the real binary headless: every
// button takes its own tap and runs its handler, the sound service plays the session's
// sounds, both languages show their captions, the run-long objects and the social
// stand-in are there, a won free level-up offer keeps the bought unit, and the scene's
// test control unlocks the endless button.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "TestDir.h"

namespace {

using nlohmann::json;

constexpr const char* kClock = "2024-05-06T12:00:00Z";

// A player past the tutorial with every gate of the HUD open.
const char* const kOpenGates =
    R"(set-save {"HaveComputeEnterGame":true,"MaxGunLevel":10,"PlayerLevel":10,"CoinsNum":1000000000,)"
    R"("DiamondNum":1000,"KillZombieNum":300,"NowLevel":2,"SignPetWolfDay":3,"RemoveAds":0,"SpPetLavaNound":0,"HaveDragonAppear":true,)"
    R"("SpaceUseList":[3,3,5,-1,-1,-1,-1,-1,-1,-1,-1,-1],"LastOpenGameTime":"2024-05-06T12:00:00Z",)"
    R"("EndlessAddTime":"2024-05-07T12:00:00Z"})";

class Game : public GameProcess {
public:
    Game(const std::string& dataDir, const std::string& language)
        : GameProcess({"--data-dir", dataDir, "--seed", "3", "--language", language, "--clock", kClock}) {}

    // Up to the merge screen with `save` set on the record first.
    bool ToMergeScreen(const std::string& save) {
        if (Ask("until-scene start")["ok"] != true) return false;
        if (!save.empty() && Ask(save)["ok"] != true) return false;
        return Ask("until-scene demo 120")["ok"] == true && Ask("frames 30")["ok"] == true;
    }

    // Scene paths of the named objects, found by walking the scene from `root`, so the
    // test does not depend on where the layout puts them.
    std::map<std::string, std::string> PathsOf(const std::set<std::string>& names, const std::string& root) {
        std::map<std::string, std::string> found;
        std::vector<std::string> todo = {root};
        while (!todo.empty()) {
            std::string path = todo.back();
            todo.pop_back();
            json a = Ask("get \"" + path + "\"");
            if (a["ok"] != true) continue;
            std::string name = a["name"];
            if (names.count(name) && !found.count(name)) found[name] = path;
            for (const auto& c : a["children"]) todo.push_back(path + "/" + c.get<std::string>());
        }
        return found;
    }

    std::string LastAsked() {
        json a = Ask("panels");
        return a["asked"].empty() ? "" : a["asked"].back().get<std::string>();
    }
    bool ActiveSelf(const std::string& path) { return Ask("get \"" + path + "\"")["activeSelf"] == true; }
    json Save() { return Ask("save")["save"]; }

    // Runs frames until the active scene is no longer `scene`; the new scene, or "".
    std::string LeaveScene(const std::string& scene) {
        for (int i = 0; i < 120; ++i) {
            Ask("frames 5");
            std::string now = Ask("scene")["scene"];
            if (now != scene) return now;
        }
        return "";
    }
};

int UnitsOn(const json& save) {
    int n = 0;
    for (int id : save["SpaceUseList"]) n += id != -1;
    return n;
}

class MergePlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TestTempDir("fen_merge_play");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(MergePlayTest, EveryButtonTakesItsOwnTapAndRunsItsHandler) {
    Game game(dir.string(), "en");
    ASSERT_TRUE(game.ToMergeScreen(kOpenGates));
    // What each button's handler does that a script can see: the panel it asks for, or
    // the object it shows. Buttons of the side menu need the menu open.
    struct Case {
        const char* button;
        bool inMenu;
        const char* panel;  // the panel asked for, or null
    };
    const Case cases[] = {
        {"btn_RotateWheel", false, "RotateWheelPanel"},
        {"btn_Shop", false, "StorePanel"},
        {"btn_Gift", false, "TimePropPanel"},
        {"btn_Double", false, "SpeedPanel"},
        {"btn_Change", false, "New3DSelectPanel"},
        {"btn_AddTiLi", false, "AddTiLiPanel"},
        {"btn_CunQian", false, "PigPanel"},
        {"btn_SpPet", false, "PetBuyRewardPanel"},
        {"btn_GoldStore", false, "TimePropPanel"},
        {"btn_DiamonStore", false, "PurchasePanel"},
        {"btn_Setting", true, "SettingPanel"},
        {"btn_SignIn", true, "SignInPanel"},
        {"btn_DailyAD", true, "DailyADPanel"},
        {"btn_Mission", true, "MissionPanel"},
        {"btn_Charts", true, "ChartsPanel"},
    };
    std::set<std::string> names = {"btn_Menu",    "btn_MenuClose", "btn_Dragon", "btn_Buy",
                                   "btn_NoAds",   "btn_Book",      "btn_Start",  "btn_StartEndless",
                                   "btn_Airdrop", "ModelArea"};
    for (const Case& c : cases) names.insert(c.button);
    auto path = game.PathsOf(names, "Canvas");
    for (const std::string& n : names) ASSERT_TRUE(path.count(n)) << n << " is not in the scene";

    // Every part of the button takes the touch (a grid of points over it, without
    // touching), and a tap on it reaches it.
    // (The menu's blocker lies under the menu on purpose.)
    auto tapOwn = [&](const std::string& button) {
        json grid = game.Ask("touch-grid \"" + path[button] + "\" 4");
        if (button != "btn_MenuClose") {
            for (const auto& p : grid["points"])
                EXPECT_EQ(p["hit"], path[button]) << button << " is covered at " << p["point"];
        }
        json a = game.Ask("tap \"" + path[button] + "\"");
        EXPECT_EQ(a["hit"], path[button]) << button << " did not take its tap";
    };
    auto openMenu = [&] {
        tapOwn("btn_Menu");
        game.Ask("frames 20");
        EXPECT_TRUE(game.ActiveSelf(path["btn_MenuClose"])) << "the side menu did not open";
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        if (c.inMenu) openMenu();
        tapOwn(c.button);
        game.Ask("frames 20");
        EXPECT_EQ(game.LastAsked(), c.panel);
        if (c.inMenu) {
            EXPECT_FALSE(game.ActiveSelf(path["btn_MenuClose"])) << "the menu stays open";
        }
        game.Ask("panels close");
        game.Ask("frames 20");  // a closed panel shrinks away before the next button
    }

    // The menu's blocker closes it from anywhere beside the menu.
    openMenu();
    tapOwn("btn_MenuClose");
    game.Ask("frames 20");
    EXPECT_FALSE(game.ActiveSelf(path["btn_MenuClose"]));

    // The showcase's transparent relay still takes the touches no button over it takes.
    int relayed = 0;
    const json relay = game.Ask("touch-grid \"" + path["ModelArea"] + "\" 5");
    for (const auto& p : relay["points"]) relayed += p["hit"] == path["ModelArea"];
    EXPECT_GT(relayed, 0) << relay;

    // The dragon shows its info (child 5).
    tapOwn("btn_Dragon");
    EXPECT_TRUE(game.ActiveSelf(path["btn_Dragon"] + "/Info"));

    // Quick buy: a unit for coins.
    const json before = game.Save();
    tapOwn("btn_Buy");
    game.Ask("frames 10");
    const json after = game.Save();
    EXPECT_LT(after["CoinsNum"].get<double>(), before["CoinsNum"].get<double>());
    EXPECT_EQ(UnitsOn(after), UnitsOn(before) + 1);
    game.Ask("panels close");

    // The air-drop button takes taps all along its flight.
    for (int frames : {1, 45, 90, 135}) {
        SCOPED_TRACE("air drop after " + std::to_string(frames) + " frames");
        game.Ask("key H");
        game.Ask("frames " + std::to_string(frames));
        ASSERT_TRUE(game.ActiveSelf(path["btn_Airdrop"]));
        tapOwn("btn_Airdrop");
        EXPECT_EQ(game.LastAsked(), "AirDropPanel");
        EXPECT_FALSE(game.ActiveSelf(path["btn_Airdrop"]));
        game.Ask("panels close");
        game.Ask("frames 20");  // a closed panel shrinks away before the next button
    }

    // No ads: the store is asked for the ad-removal pack.
    tapOwn("btn_NoAds");
    game.Ask("frames 30");
    bool asked = false;
    const json events = game.Ask("events")["events"];
    for (const auto& e : events)
        asked |= e.value("kind", "") == "store" && e.value("call", "") == "initiatePurchase" &&
                 e.value("product", "") == "ads_package";
    EXPECT_TRUE(asked) << "no purchase of the ad-removal pack";

    // The start buttons leave for a battle; each battle comes home.
    auto battleAndBack = [&](const std::string& button) {
        SCOPED_TRACE(button);
        tapOwn(button);
        std::string battle = game.LeaveScene("demo");
        ASSERT_NE(battle, "") << "no battle started";
        EXPECT_TRUE(game.Ask("get GetAssetData")["ok"] == true) << battle << " has no table holder";
        game.Ask("frames 5");
        // The zombie book goes home by its own home button.
        if (button == "btn_Book") game.Ask("tap BookManager(Clone)/BookCanvas/BackHome");
        auto result = button == "btn_Book" ? json::object() : game.Ask("battle-result victory");
        game.Ask("frames 2");
        // A real battle shows its result panel; its home button leaves.
        if (result.value("result_panel", false))
            game.Ask("tap GameManager/Canvas/PopUpWindows/SettleMentPanel(Clone)/Vectory/NextLevel");
        ASSERT_EQ(game.Ask("until-scene demo 60")["ok"], true);
        game.Ask("frames 30");
        game.Ask("panels close");
        game.Ask("frames 20");  // a closed panel shrinks away before the next button
    };
    battleAndBack("btn_Book");
    ASSERT_EQ(game.Ask("merge-test testBtn")["ok"], true);  // unlocks the endless button
    game.Ask("frames 2");
    battleAndBack("btn_StartEndless");
    battleAndBack("btn_Start");
    EXPECT_EQ(game.Quit(), 0);
}

TEST_F(MergePlayTest, ASessionsSoundsArePlayedByTheSoundService) {
    Game game(dir.string(), "en");
    ASSERT_TRUE(game.ToMergeScreen(kOpenGates));
    auto path = game.PathsOf({"btn_Buy", "Spaces", "RecycleButton"}, "Canvas");
    auto space = [&](int i) { return "\"" + path["Spaces"] + "/" + std::to_string(i) + "\""; };
    const std::string sell = "\"" + path["RecycleButton"] + "\"";
    game.Ask("tap \"" + path["btn_Buy"] + "\"");
    game.Ask("frames 10");
    // Spaces 0 and 1 hold equal units: a merge; space 2's unit goes to the sell button.
    ASSERT_EQ(game.Ask("drag " + space(0) + " " + space(1))["ok"], true);
    game.Ask("frames 10");
    ASSERT_EQ(game.Ask("drag " + space(2) + " " + sell)["ok"], true);
    game.Ask("frames 10");
    std::set<std::string> played;
    const json sounds = game.Ask("sounds")["sounds"];
    for (const auto& s : sounds)
        if (s["played"] == true)
            played.insert(s["call"].get<std::string>() + " " + s["sound"].get<std::string>());
    for (const char* want : {"ChangeBgm BGM", "PlaySound StoreBuy", "PlaySound Compose", "PlaySound Sell"})
        EXPECT_TRUE(played.count(want)) << want << " was not heard";
    // The service is the run's: it was made in the loading scene and survives it.
    EXPECT_EQ(game.Ask("get GameRoot/ComAudio")["ok"], true);
}

TEST_F(MergePlayTest, CaptionsShowInTheChosenLanguage) {
    struct Caption {
        const char* holder;  // the object whose child "Caption" (or own text) is read
        const char* en;
        const char* zh;
    };
    const Caption captions[] = {
        {"btn_Start", "START", "开始"}, {"RecycleButton", "SELL", "回收"}, {"CarBg", "EQUIP", "装备"},
        {"btn_Shop", "SHOP", "商店"},   {"btn_Book", "BOOK", "图鉴"},      {"btn_Menu", "MENU", "菜单"},
    };
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        const bool zh = std::string(language) == "zh";
        Game game((dir / language).string(), language);
        ASSERT_TRUE(game.ToMergeScreen(kOpenGates));
        std::set<std::string> holders;
        for (const Caption& c : captions) holders.insert(c.holder);
        auto path = game.PathsOf(holders, "Canvas");
        for (const Caption& c : captions) {
            ASSERT_TRUE(path.count(c.holder)) << c.holder;
            // The caption is the first text found under the holder.
            std::string text, font;
            std::vector<std::string> todo = {path[c.holder]};
            while (!todo.empty() && text.empty()) {
                json a = game.Ask("get \"" + todo.front() + "\"");
                todo.erase(todo.begin());
                if (a.contains("text") && !a["text"].get<std::string>().empty()) {
                    text = a["text"];
                    font = a["font"].is_string() ? a["font"].get<std::string>() : "";
                    break;
                }
                for (const auto& ch : a["children"])
                    todo.push_back(a["path"].get<std::string>() + "/" + ch.get<std::string>());
            }
            EXPECT_EQ(text, zh ? c.zh : c.en) << c.holder;
            if (zh) {
                EXPECT_EQ(font, "NotoSansHans-Regular") << c.holder << " keeps a font without Chinese";
            }
        }
        // A text the code fills in takes the Chinese font too.
        auto income = game.PathsOf({"text_Income"}, "Canvas");
        json a = game.Ask("get \"" + income["text_Income"] + "\"");
        EXPECT_EQ(a["text"].get<std::string>().rfind(zh ? "收益×" : "income×", 0), 0u) << a;
        if (zh) {
            EXPECT_EQ(a["font"], "NotoSansHans-Regular");
        }
        game.Quit();
    }
}

TEST_F(MergePlayTest, TheTableHolderAndTheSocialServiceRunTheirParts) {
    Game game(dir.string(), "en");
    // Past the last level of the table: the start button reads the table through the
    // scene's holder and shows the coming-soon tip.
    std::string save = kOpenGates;
    save.replace(save.find("\"NowLevel\":2"), 12, "\"NowLevel\":100000");
    ASSERT_TRUE(game.ToMergeScreen(save));
    ASSERT_EQ(game.Ask("get GetAssetData")["ok"], true);
    auto path = game.PathsOf({"btn_Start"}, "Canvas");
    game.Ask("tap \"" + path["btn_Start"] + "\"");
    game.Ask("frames 30");
    EXPECT_EQ(game.Ask("scene")["scene"], "demo");
    EXPECT_EQ(game.LastAsked(), "TipsPanel");

    // The social service: initialised, the activation reported, and its hiding of the
    // game pauses it until it shows the game again.
    std::vector<std::string> calls;
    const json events = game.Ask("events")["events"];
    for (const auto& e : events)
        if (e.value("kind", "") == "social") calls.push_back(e["call"]);
    EXPECT_EQ(calls, (std::vector<std::string>{"Init", "ActivateApp"}));
    game.Ask("social hide");
    game.Ask("frames 2");
    EXPECT_EQ(game.Ask("timescale")["timescale"], 0.0);
    game.Ask("social show");
    game.Ask("frames 2");
    EXPECT_EQ(game.Ask("timescale")["timescale"], 1.0);
    EXPECT_EQ(game.Quit(), 0);
}

TEST_F(MergePlayTest, AWonFreeLevelUpOfferKeepsTheBoughtUnit) {
    Game game(dir.string(), "en");
    // At unit level 10 every quick buy draws for the free level-up offer (a few percent);
    // buy until it is won, selling each bought unit again to keep the board free.
    ASSERT_TRUE(game.ToMergeScreen(kOpenGates));
    auto path = game.PathsOf({"btn_Buy", "Spaces", "RecycleButton"}, "Canvas");
    bool won = false;
    for (int buy = 1; buy <= 100 && !won; ++buy) {
        SCOPED_TRACE("buy " + std::to_string(buy));
        const json before = game.Save();
        const size_t askedBefore = game.Ask("panels")["asked"].size();
        ASSERT_EQ(game.Ask("tap \"" + path["btn_Buy"] + "\"")["hit"], path["btn_Buy"]);
        game.Ask("frames 20");
        const json asked = game.Ask("panels")["asked"];
        for (size_t i = askedBefore; i < asked.size(); ++i) won |= asked[i] == "LevelUpPanel";
        game.Ask("panels close");
        game.Ask("frames 5");
        const json after = game.Save();
        ASSERT_LT(after["CoinsNum"].get<double>(), before["CoinsNum"].get<double>()) << "nothing was bought";
        ASSERT_EQ(UnitsOn(after), UnitsOn(before) + 1)
            << "the paid unit is not on the board" << (won ? " (offer won)" : "");
        // The bought unit goes to the sell button, so the next buy has room.
        for (size_t i = 0; i < after["SpaceUseList"].size(); ++i)
            if (before["SpaceUseList"][i] == -1 && after["SpaceUseList"][i] != -1) {
                game.Ask("drag \"" + path["Spaces"] + "/" + std::to_string(i) + "\" \"" +
                         path["RecycleButton"] + "\"");
                game.Ask("frames 10");
            }
    }
    EXPECT_TRUE(won) << "the offer was never won";
    EXPECT_EQ(game.Quit(), 0);
}

TEST_F(MergePlayTest, TheSceneTestControlUnlocksTheEndlessButton) {
    Game game(dir.string(), "en");
    ASSERT_TRUE(game.ToMergeScreen(kOpenGates));
    auto path = game.PathsOf({"btn_StartEndless", "DisableEndless"}, "Canvas");
    ASSERT_TRUE(game.ActiveSelf(path["DisableEndless"])) << "the endless mode is not locked to begin with";
    ASSERT_EQ(game.Ask("merge-test testBtn")["ok"], true);
    game.Ask("frames 2");
    EXPECT_FALSE(game.ActiveSelf(path["DisableEndless"]));
    EXPECT_TRUE(game.ActiveSelf(path["btn_StartEndless"]));
    const json save = game.Save();
    EXPECT_EQ(save["MaxGunLevel"], 50);
    EXPECT_EQ(save["DiamondNum"], 10000);
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
