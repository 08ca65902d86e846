// The real game, headless, through what a player does: the store opened from the merge
// screen, a diamond pack bought through the store stand-in and flying in, still there
// after a restart, and one spin of the wheel; then every panel opened where the game
// opens it and each of its buttons tapped: the button itself takes the touch (the
// driver's `hit`) and what it does shows on the record or the screen.
#include <gtest/gtest.h>

#include <optional>

#include "foundation/IOHelper.h"
#include "foundation/SaveDataCom.h"
#include "panels_drive_fixture.h"

using fen::e2e::DrivenGame;

namespace {

const std::string kPop = "Canvas/PopUpWindows/";
const std::string kHud = "Canvas/Compose/UI/";
const std::string kStore = kPop + "StorePanel(Clone)/Window/";
const std::string kUnits = kStore + "WeaponPanel/Viewport/Content/";
const std::string kCards = kStore + "PrivilegePanel/Viewport/Content/";
const std::string kMenu = kHud + "Buttons/btn_Menu";

struct PanelsDrive : fen::e2e::PanelsDriveTest {
    PanelsDrive() : PanelsDriveTest("fen_panels_e2e") {}
    // Taps a button, which must itself take the touch: nothing drawn over it swallows it.
    void Tap(const std::string& path, int framesAfter = 20) {
        ASSERT_TRUE(Ok("tap \"" + path + "\"")) << path << ": " << last.dump();
        ASSERT_EQ(last["hit"], path) << "the tap was taken by something else";
        ASSERT_TRUE(Ok("frames " + std::to_string(framesAfter)));
    }
    // Units waiting on the board in gift boxes (a bought unit arrives in one).
    int Boxes() {
        int n = 0;
        const nlohmann::json bows = Get("Canvas/Board/Bows");
        for (const auto& name : bows["children"])
            if (name.get<std::string>().rfind("Box", 0) == 0) ++n;
        return n;
    }
    // The first unit row whose buy button shows `offer` (CoinsImage, DiamondImage, FreeImage).
    int RowOffering(const std::string& offer) {
        for (int i = 0; i < 50; ++i) {
            const std::string row = kUnits + std::to_string(i) + "/BuyButton";
            if (Active(row) && Get(row + "/" + offer).value("activeSelf", false)) return i;
        }
        return -1;
    }
};

TEST_F(PanelsDrive, StoreThenADiamondPackFliesInAndStaysAfterARestartThenOneSpin) {
    Open(R"({"HaveComputeEnterGame":true,"MaxGunLevel":8,"DiamondNum":7,"CoinsNum":1000000})");
    Tap(kHud + "Buttons/btn_Shop");
    ASSERT_TRUE(Shown("StorePanel")) << "the store did not open";
    Tap(kStore + "btn_Close");
    Tap(kHud + "Widgets/btn_DiamonStore");
    ASSERT_TRUE(Shown("PurchasePanel")) << "the diamond packs did not open";
    Tap(kPop + "PurchasePanel(Clone)/Window/Pack1", 12);  // the stand-in's sheet resolves after 6 frames
    // The pack is on the record at once; the fly-in shows it.
    EXPECT_EQ(Save()["DiamondNum"], 507);
    EXPECT_TRUE(Shown("RewardPanel")) << "no fly-in";
    ASSERT_TRUE(Ok("seconds 3"));
    EXPECT_EQ(Text(kHud + "Top/text_DiamondDisplay/text_Diamond"), "507");
    Tap(kPop + "PurchasePanel(Clone)/Window/btn_Close");
    ASSERT_TRUE(Ok("quit"));
    EXPECT_EQ(game->Wait(), 0);

    std::optional<SaveDataCom> disk = IOHelper::GetData((dir / "ComData" / "ComSave").string());
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->DiamondNum, 507);
    Start();
    EXPECT_EQ(Save()["DiamondNum"], 507);

    Tap(kHud + "Buttons/btn_RotateWheel");
    ASSERT_TRUE(Shown("RotateWheelPanel"));
    Tap(kPop + "RotateWheelPanel(Clone)/Window/btn_Get", 1);
    EXPECT_EQ(Save()["DiamondNum"], 499);
    ASSERT_TRUE(Ok("seconds 4"));
    EXPECT_NE(Text(kPop + "RotateWheelPanel(Clone)/Window/RewardPanel/textReward"), "");
    EXPECT_TRUE(Active(kPop + "RotateWheelPanel(Clone)/Window/RewardPanel"));
}

TEST_F(PanelsDrive, StoreUnitRowsForAnAdvertDiamondsAndCoinsThenBothCardLadders) {
    Open(R"({"HaveComputeEnterGame":true,"MaxGunLevel":8,"DiamondNum":100,"CoinsNum":1e8,"PlayerLevel":9})");
    Tap(kHud + "Buttons/btn_Shop");
    ASSERT_TRUE(Shown("StorePanel"));

    // The list opens on the advert row.
    const int advert = RowOffering("FreeImage");
    ASSERT_GE(advert, 0);
    int boxes = Boxes();
    Tap(kUnits + std::to_string(advert) + "/BuyButton", 30);  // the stand-in's video ends by itself
    EXPECT_EQ(Boxes(), boxes + 1) << "the advert's unit is on the board";

    const int diamonds = RowOffering("DiamondImage");
    ASSERT_GE(diamonds, 0);
    const int price =
        std::stoi(Text(kUnits + std::to_string(diamonds) + "/BuyButton/DiamondImage/BuyDiamondText"));
    Tap(kUnits + std::to_string(diamonds) + "/BuyButton");
    EXPECT_EQ(Save()["DiamondNum"], 100 - price);
    EXPECT_EQ(Boxes(), boxes + 2);

    // The coin rows lie above; dragging the list down brings them in.
    const int coins = RowOffering("CoinsImage");
    ASSERT_GE(coins, 0);
    ASSERT_LT(coins, advert);
    for (int i = coins; i < advert; ++i)
        ASSERT_TRUE(Ok("drag \"" + kUnits + std::to_string(advert) + "\" \"" + kUnits +
                       std::to_string(advert + 1) + "\""));
    double before = Save()["CoinsNum"].get<double>();
    Tap(kUnits + std::to_string(coins) + "/BuyButton");
    EXPECT_LT(Save()["CoinsNum"].get<double>(), before);
    EXPECT_EQ(Boxes(), boxes + 3);

    // Cards: the current income card, then the current discount card, then the next income
    // card, which has moved into the current row's place.
    Tap(kStore + "btn_Privilege");
    EXPECT_TRUE(Active(kStore + "PrivilegePanel"));
    EXPECT_FALSE(Active(kStore + "WeaponPanel"));
    const std::pair<std::string, std::pair<int, int>> buys[] = {{"0", {2, 1}}, {"0", {2, 2}}, {"1", {3, 2}}};
    for (const auto& [row, levels] : buys) {
        SCOPED_TRACE("card row " + row);
        before = Save()["CoinsNum"].get<double>();
        Tap(kCards + row + "/BuyButton");
        auto save = Save();
        EXPECT_EQ(save["Card1Level"], levels.first);
        EXPECT_EQ(save["Card2Level"], levels.second);
        EXPECT_LT(save["CoinsNum"].get<double>(), before);
    }
    Tap(kStore + "btn_Weapon");
    EXPECT_TRUE(Active(kStore + "WeaponPanel"));
    Tap(kStore + "btn_Close");
    EXPECT_FALSE(Shown("StorePanel"));
}

TEST_F(PanelsDrive, EveryDiamondPackGrantsItsDiamondsAndTheFirstRemovesTheAdverts) {
    Open(R"({"HaveComputeEnterGame":true,"MaxGunLevel":8,"DiamondNum":0,"RemoveAds":0})");
    const std::string packs = kPop + "PurchasePanel(Clone)/Window/";
    Tap(kHud + "Widgets/btn_DiamonStore");
    EXPECT_TRUE(Active(packs + "noAdsPanel"));
    const int grants[] = {100, 500, 1200, 2500, 6600, 16000};
    int diamonds = 0;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("pack " + std::to_string(i));
        Tap(packs + "Pack" + std::to_string(i), 12);
        diamonds += grants[i];
        EXPECT_EQ(Save()["DiamondNum"], diamonds);
        EXPECT_EQ(Save()["RemoveAds"], 1);
        ASSERT_TRUE(Ok("seconds 3"));  // the fly-in covers the screen while it runs
    }
    EXPECT_FALSE(Active(packs + "noAdsPanel"));
    EXPECT_EQ(Text(kHud + "Top/text_DiamondDisplay/text_Diamond"), std::to_string(diamonds));
    Tap(packs + "btn_Close");
    EXPECT_FALSE(Shown("PurchasePanel"));
}

TEST_F(PanelsDrive, WheelSpinsItsBannerThePrizeBannerAndTheToast) {
    Open(R"({"HaveComputeEnterGame":true,"MaxGunLevel":8,"DiamondNum":100,"RotateTimes":3})");
    // The advert spin (the stand-in's video closes by itself), the banner's two buttons,
    // the diamond spin, close; the prize banner follows.
    const std::string wheel = kPop + "RotateWheelPanel(Clone)/Window/";
    Tap(kHud + "Buttons/btn_RotateWheel");
    Tap(wheel + "btn_Free", 30);
    EXPECT_EQ(Save()["RotateTimes"], 2);
    ASSERT_TRUE(Ok("seconds 4"));
    Tap(wheel + "RewardPanel/btn_GeteReward");
    EXPECT_FALSE(Active(wheel + "RewardPanel"));
    Tap(wheel + "btn_Get");
    EXPECT_EQ(Save()["DiamondNum"].get<int>() <= 92, true) << "a diamond spin costs 8";
    ASSERT_TRUE(Ok("seconds 4"));
    Tap(wheel + "RewardPanel/btn_CloseReward");
    EXPECT_FALSE(Active(wheel + "RewardPanel"));
    ASSERT_TRUE(Ok("seconds 2"));
    Tap(wheel + "btn_Close", 5);
    EXPECT_TRUE(Shown("RewardTipsPanel")) << "the prize banner follows the wheel";
    ASSERT_TRUE(Ok("seconds 3"));
    EXPECT_FALSE(Shown("RewardTipsPanel")) << "the banner closes by itself";

    // A tip shows the toast (the wheel before level 7).
    ASSERT_TRUE(Ok("set-save {\"MaxGunLevel\":6}"));
    Tap(kHud + "Buttons/btn_RotateWheel", 30);
    EXPECT_EQ(Text(kPop + "TipsPanel(Clone)/tipsText"), "Open after unlocking level 7 gun");
}

TEST_F(PanelsDrive, SideMenuSignInOnTwoDaysDailyGiftAndRankings) {
    Open(R"({"HaveComputeEnterGame":true,"MaxGunLevel":8,"DiamondNum":0,"SignInTimes":0,)"
         R"("LastSignInDay":"2020-01-01T00:00:00","AdGiftIndex":1})");
    const std::string menu = kMenu + "/MenuPanel/";
    const std::string sign = kPop + "SignInPanel(Clone)/Window/";

    // Day one, doubled by a video; the next day, the single claim.
    Tap(kMenu, 30);
    Tap(menu + "btn_SignIn");
    ASSERT_TRUE(Shown("SignInPanel"));
    const int day1 = std::stoi(Text(sign + "SignInPool/Day1/DiamondText").substr(1));
    const int day2 = std::stoi(Text(sign + "SignInPool/Day2/DiamondText").substr(1));
    Tap(sign + "btn_Double", 30);
    EXPECT_EQ(Save()["SignInTimes"], 1);
    ASSERT_TRUE(Ok("seconds 3"));
    EXPECT_EQ(Save()["DiamondNum"], 2 * day1);
    EXPECT_FALSE(Active(sign + "btn_SignIn")) << "one claim a day";
    EXPECT_TRUE(Active(sign + "text_Welcome"));
    Tap(sign + "btn_Close");
    EXPECT_FALSE(Shown("SignInPanel"));
    // The next day (the panel reads the day when the merge scene makes it).
    ASSERT_TRUE(Ok("quit"));
    ASSERT_EQ(game->Wait(), 0);
    Start();
    ASSERT_TRUE(Ok("clock +86400"));
    Tap(kMenu, 30);
    Tap(menu + "btn_SignIn");
    Tap(sign + "btn_SignIn");
    ASSERT_TRUE(Ok("seconds 3"));
    EXPECT_EQ(Save()["SignInTimes"], 2);
    EXPECT_EQ(Save()["DiamondNum"], 2 * day1 + day2);
    Tap(sign + "btn_Close");

    // The first daily gift, by a video.
    const std::string gifts = kPop + "DailyADPanel(Clone)/Window/";
    Tap(kMenu, 30);
    Tap(menu + "btn_DailyAD");
    ASSERT_TRUE(Shown("DailyADPanel"));
    Tap(gifts + "GiftList/_Grid/0/ADBtn", 30);
    EXPECT_EQ(Save()["AdGiftIndex"], 2);
    EXPECT_TRUE(Active(gifts + "GiftList/_Grid/0/ADBtnUsed"));
    EXPECT_TRUE(Active(gifts + "GiftList/_Grid/1/ADBtn")) << "the next gift is offered";
    ASSERT_TRUE(Ok("seconds 3"));
    Tap(gifts + "btn_Close");
    EXPECT_FALSE(Shown("DailyADPanel"));

    Tap(kMenu, 30);
    Tap(menu + "btn_Charts");
    ASSERT_TRUE(Shown("ChartsPanel"));
    Tap(kPop + "ChartsPanel(Clone)/Window/btn_Close");
    EXPECT_FALSE(Shown("ChartsPanel"));
}

}  // namespace
