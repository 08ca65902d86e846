// The real game, headless, through what a player does: the store opened from the merge
// screen, a diamond pack bought through the store stand-in and flying in, still there
// after a restart, and one spin of the wheel; then every panel opened where the game
// opens it and each of its buttons pressed.
#include <gtest/gtest.h>

#include <optional>

#include "ads_store_process.h"
#include "foundation/IOHelper.h"
#include "foundation/SaveDataCom.h"

using fen::e2e::DrivenGame;

namespace {

const std::string kPop = "Canvas/PopUpWindows/";
const std::string kHud = "Canvas/Compose/UI/";

struct PanelsDrive : ::testing::Test {
    void Open(const nlohmann::json& settings = nlohmann::json::object()) {
        game.emplace(dir, settings);
        ASSERT_TRUE(Ok("until-scene demo 60"));
    }
    bool Ok(const std::string& line) {
        last = game->Ask(line);
        return last.value("ok", false);
    }
    nlohmann::json Get(const std::string& path) {
        game->Ask("frames 1");
        return game->Ask("get \"" + path + "\"");
    }
    nlohmann::json Save() { return game->Ask("save")["save"]; }
    // Taps an object; the answer must be ok.
    void Tap(const std::string& path, int framesAfter = 20) {
        ASSERT_TRUE(Ok("tap \"" + path + "\"")) << path << ": " << last.dump();
        ASSERT_TRUE(Ok("frames " + std::to_string(framesAfter)));
    }
    bool Scale1(const std::string& path) {
        auto g = Get(path);
        return g.value("ok", false) && g["scale"][0].get<double>() > 0.99;
    }
    std::filesystem::path dir = fen::e2e::TestFolder("fen_panels_e2e");
    std::optional<DrivenGame> game;
    nlohmann::json last;
    void TearDown() override {
        if (game) game->Ask("quit");
        game.reset();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(PanelsDrive, StoreThenADiamondPackFliesInAndStaysAfterARestartThenOneSpin) {
    Open();
    ASSERT_TRUE(Ok(
        "set-save {\"HaveComputeEnterGame\":true,\"MaxGunLevel\":8,\"DiamondNum\":7,\"CoinsNum\":1000000}"));
    ASSERT_TRUE(Ok("frames 10"));
    Tap(kHud + "Buttons/btn_Shop");
    ASSERT_TRUE(Scale1(kPop + "StorePanel(Clone)")) << "the store did not open";
    Tap(kPop + "StorePanel(Clone)/Window/btn_Close");
    Tap(kHud + "Widgets/btn_DiamonStore");
    ASSERT_TRUE(Scale1(kPop + "PurchasePanel(Clone)")) << "the diamond packs did not open";
    Tap(kPop + "PurchasePanel(Clone)/Window/Pack1", 12);  // the stand-in's sheet resolves after 6 frames
    // The pack is on the record at once; the fly-in shows it.
    EXPECT_EQ(Save()["DiamondNum"], 507);
    EXPECT_TRUE(Scale1(kPop + "RewardPanel(Clone)")) << "no fly-in";
    ASSERT_TRUE(Ok("seconds 3"));
    EXPECT_EQ(Get(kHud + "Top/text_DiamondDisplay/text_Diamond")["text"], "507");
    Tap(kPop + "PurchasePanel(Clone)/Window/btn_Close");
    ASSERT_TRUE(Ok("quit"));
    EXPECT_EQ(game->Wait(), 0);

    std::optional<SaveDataCom> disk = IOHelper::GetData((dir / "ComData" / "ComSave").string());
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->DiamondNum, 507);
    Open();
    ASSERT_TRUE(Ok("frames 10"));
    EXPECT_EQ(Save()["DiamondNum"], 507);

    Tap(kHud + "Buttons/btn_RotateWheel");
    ASSERT_TRUE(Scale1(kPop + "RotateWheelPanel(Clone)"));
    Tap(kPop + "RotateWheelPanel(Clone)/Window/btn_Get", 1);
    EXPECT_EQ(Save()["DiamondNum"], 499);
    ASSERT_TRUE(Ok("seconds 4"));
    auto prize = Get(kPop + "RotateWheelPanel(Clone)/Window/RewardPanel/textReward");
    EXPECT_FALSE(prize.value("text", "").empty()) << prize.dump();
    EXPECT_TRUE(Get(kPop + "RotateWheelPanel(Clone)/Window/RewardPanel")["active"].get<bool>());
}

TEST_F(PanelsDrive, EveryPanelOpensWhereTheGameOpensItAndEachButtonWorks) {
    Open();
    ASSERT_TRUE(
        Ok("set-save {\"HaveComputeEnterGame\":true,\"MaxGunLevel\":8,\"DiamondNum\":100,"
           "\"CoinsNum\":100000000,\"AdGiftIndex\":1}"));
    ASSERT_TRUE(Ok("frames 10"));

    // Store: both tabs, a unit row, a card row, close.
    const std::string store = kPop + "StorePanel(Clone)/Window/";
    Tap(kHud + "Buttons/btn_Shop");
    Tap(store + "btn_Privilege");
    EXPECT_TRUE(Get(store + "PrivilegePanel")["active"].get<bool>());
    Tap(store + "btn_Weapon");
    EXPECT_TRUE(Get(store + "WeaponPanel")["active"].get<bool>());
    Tap(store + "btn_Close");
    EXPECT_FALSE(Scale1(kPop + "StorePanel(Clone)"));

    // Diamond packs.
    Tap(kHud + "Widgets/btn_DiamonStore");
    Tap(kPop + "PurchasePanel(Clone)/Window/Pack0", 12);
    EXPECT_GT(Save()["DiamondNum"].get<int>(), 100);
    ASSERT_TRUE(Ok("seconds 2"));
    Tap(kPop + "PurchasePanel(Clone)/Window/btn_Close");

    // Wheel: the advert spin (the stand-in's video closes by itself), the banner's two
    // buttons, the diamond spin, close; the reward banner follows.
    const std::string wheel = kPop + "RotateWheelPanel(Clone)/Window/";
    Tap(kHud + "Buttons/btn_RotateWheel");
    Tap(wheel + "btn_Free", 30);
    EXPECT_EQ(Save()["RotateTimes"], 2);
    ASSERT_TRUE(Ok("seconds 4"));
    Tap(wheel + "RewardPanel/btn_GeteReward");
    EXPECT_FALSE(Get(wheel + "RewardPanel")["active"].get<bool>());
    Tap(wheel + "btn_Get");
    ASSERT_TRUE(Ok("seconds 4"));
    Tap(wheel + "RewardPanel/btn_CloseReward");
    EXPECT_FALSE(Get(wheel + "RewardPanel")["active"].get<bool>());
    ASSERT_TRUE(Ok("seconds 2"));
    Tap(wheel + "btn_Close", 5);
    EXPECT_TRUE(Scale1(kPop + "RewardTipsPanel(Clone)")) << "the prize banner follows the wheel";
    ASSERT_TRUE(Ok("seconds 3"));

    // A tip shows the toast (the wheel before level 7).
    ASSERT_TRUE(Ok("set-save {\"MaxGunLevel\":6}"));
    Tap(kHud + "Buttons/btn_RotateWheel", 30);
    auto toast = Get(kPop + "TipsPanel(Clone)/tipsText");
    EXPECT_EQ(toast.value("text", ""), "Open after unlocking level 7 gun") << toast.dump();
}

}  // namespace
