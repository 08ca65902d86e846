// Store purchases: every product's grant and report, the twin swap, the failure paths,
// purchases the store delivers again, and receipts that are not the store's.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Files.h"
#include "foundation/IOHelper.h"
#include "foundation/SaveManagerCom.h"
#include "platform/Store.h"
#include "services/IAPManager.h"
#include "services/MonetisationFixture.h"

using namespace fen;
using fen::testing::MonetisationFixture;
using Params = std::vector<std::pair<std::string, std::string>>;

namespace {

struct IAPManagerTest : MonetisationFixture {
    IAPManager* iap = nullptr;
    std::vector<std::optional<int>> diamondsOnDiskAtCompletion;

    void SetUp() override {
        plat::Store::completionObserver() = [this](const std::string&) {
            std::optional<int> onDisk;
            if (std::filesystem::exists(GetConst::SAVEDATA_FILENAME()))
                if (std::optional<SaveDataCom> disk = IOHelper::GetData(GetConst::SAVEDATA_FILENAME()))
                    onDisk = disk->DiamondNum;
            diamondsOnDiskAtCompletion.push_back(onDisk);
        };
        save().HaveComputeEnterGame = true;  // a player past the tutorial
    }
    void Open() {
        iap = eng::GameObject::Create("IAPManager")->AddComponent<IAPManager>();
        engine.StepFrames(4);
        Settle();
    }
    void Buy(const std::string& id) {
        iap->BuyProductID(id);
        engine.StepFrames(12);
        Settle();
    }
    // The save writes handed over are done, and a frame has seen them.
    void Settle() {
        SaveManagerCom::WaitForWrites();
        engine.StepFrames(1);
    }
    static std::optional<Params> LastPayment() {
        const auto& t = plat::Attribution::Tracked();
        for (auto it = t.rbegin(); it != t.rend(); ++it)
            if (it->token() == AdjustEventID::Token("payment")) return it->parameters();
        return std::nullopt;
    }
};

}  // namespace

TEST_F(IAPManagerTest, EveryProductGrantsAndReportsAsTheCatalogueSays) {
    struct Case {
        const char* asked;
        int removeAdsBefore;
        const char* delivered;
        int diamonds;
        int removeAdsAfter;
        bool pet;
        const char* name;  // payment "name"; null: no payment
        const char* price;
    };
    const Case cases[] = {
        {"lava_hound_package", 0, "lava_hound_package", 0, 0, true, "熔岩猎犬", "6.99"},
        {"lava_hound_package", 1, "lava_hound_package", 0, 1, true, "熔岩猎犬", "6.99"},
        {"ads_package", 0, "ads_package", 0, 1, false, "去广告", "1.99"},
        {"store_299_package", 1, "store_299_package", 100, 1, false, "100钻石", "2.99"},
        {"store_999_package", 1, "store_999_package", 500, 1, false, "500钻石", "9.99"},
        {"store_1999_package", 1, "store_1999_package", 1200, 1, false, "1200钻石", "19.99"},
        {"store_3999_package", 1, "store_3999_package", 2500, 1, false, "2500钻石", "39.99"},
        {"store_8999_package", 1, "store_8999_package", 6600, 1, false, "6600钻石", "89.99"},
        {"store_19999_package", 1, "store_19999_package", 16000, 1, false, "16000钻石", "199.99"},
        // Ads not removed yet: the pack is bought as its twin.
        {"store_299_package", 0, "store_299_ads_package", 100, 1, false, "100钻石", "2.99"},
        {"store_999_package", 0, "store_999_ads_package", 500, 1, false, "500钻石", "9.99"},
        {"store_1999_package", 0, "store_1999_ads_package", 1200, 1, false, "1200钻石", "19.99"},
        {"store_3999_package", 0, "store_3999_ads_package", 2500, 1, false, "2500钻石", "39.99"},
        {"store_8999_package", 0, "store_8999_ads_package", 6600, 1, false, "6600钻石", "89.99"},
        {"store_19999_package", 0, "store_19999_ads_package", 16000, 1, false, "16000钻石", "199.99"},
        // A twin asked for by its own id.
        {"store_999_ads_package", 0, "store_999_ads_package", 500, 1, false, "500钻石", "9.99"},
        {"store_999_ads_package", 1, "store_999_ads_package", 0, 1, false, nullptr, "9.99"},
    };
    Open();
    ASSERT_TRUE(iap->IsInitialized());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.asked) + " with RemoveAds " + std::to_string(c.removeAdsBefore));
        save().RemoveAds = c.removeAdsBefore;
        save().DiamondNum = 7;
        save().SpPetLavaNound = 0;
        save().SpPetUseState = 0;
        diamondsOnDiskAtCompletion.clear();
        const size_t payments = CountOf("payment");
        const size_t done = plat::Store::completed().size();
        Buy(c.asked);
        ASSERT_EQ(plat::Store::completed().size(), done + 1);
        EXPECT_EQ(plat::Store::completed().back(), c.delivered);
        EXPECT_EQ(save().DiamondNum, 7 + c.diamonds);
        EXPECT_EQ(save().RemoveAds, c.removeAdsAfter);
        EXPECT_EQ(save().SpPetLavaNound, c.pet ? 1 : 0);
        EXPECT_EQ(save().SpPetUseState, c.pet ? 1 : 0);
        EXPECT_FALSE(iap->is_buy_remove_ads);
        // The grant is on disk before the store is told the purchase is complete.
        ASSERT_EQ(diamondsOnDiskAtCompletion.size(), 1u);
        EXPECT_EQ(diamondsOnDiskAtCompletion[0], 7 + c.diamonds);
        if (c.name) {
            ASSERT_EQ(CountOf("payment"), payments + 1);
            EXPECT_EQ(
                *LastPayment(),
                (Params{{"value", c.price}, {"id", c.delivered}, {"name", c.name}, {"order_id", c.asked}}));
        } else {
            EXPECT_EQ(CountOf("payment"), payments);
        }
    }
}

TEST_F(IAPManagerTest, PricesAndDiamondsByProductId) {
    struct Case {
        const char* id;
        const char* price;
        int diamonds;
    };
    const Case cases[] = {
        {"lava_hound_package", "6.99", 0},
        {"ads_package", "1.99", 0},
        {"store_299_package", "2.99", 100},
        {"store_999_package", "9.99", 500},
        {"store_1999_package", "19.99", 1200},
        {"store_3999_package", "39.99", 2500},
        {"store_8999_package", "89.99", 6600},
        {"store_19999_package", "199.99", 16000},
        {"store_299_ads_package", "2.99", 100},
        {"store_999_ads_package", "9.99", 500},
        {"store_1999_ads_package", "19.99", 1200},
        {"store_3999_ads_package", "39.99", 2500},
        {"store_8999_ads_package", "89.99", 6600},
        {"store_19999_ads_package", "199.99", 16000},
        {"consumable", "0", 0},
        {"", "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(IAPManager::PriceText(c.id), c.price);
        EXPECT_EQ(IAPManager::GetDiamondNumByProductId(c.id), c.diamonds);
    }
}

TEST_F(IAPManagerTest, AfterTheTwinTheNextPackIsBoughtUnderItsOwnId) {
    Open();
    Buy("store_999_package");
    EXPECT_EQ(plat::Store::completed().back(), "store_999_ads_package");
    Buy("store_999_package");
    EXPECT_EQ(plat::Store::completed().back(), "store_999_package");
    EXPECT_EQ(save().DiamondNum, 1000);
}

TEST_F(IAPManagerTest, AFailedOrCancelledPurchaseShowsTheTipAndReportsPayFail) {
    struct Case {
        const char* how;
        bool chinese;
        const char* tip;
    };
    const Case cases[] = {
        {"cancel", false, "The purchase failed. Please try again"},
        {"fail", false, "The purchase failed. Please try again"},
        {"fail", true, "购买失败，请重试"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.chinese ? " zh" : " en"));
        tips.clear();
        LanguageManager::isChineseVersion = c.chinese;
        eng::Settings::Set("store.purchase", c.how);
        const size_t fails = CountOf("pay_fail");
        eng::LogCapture log;
        Buy("store_299_package");
        EXPECT_EQ(tips, std::vector<std::string>{c.tip});
        EXPECT_EQ(CountOf("pay_fail"), fails + 1);
        EXPECT_FALSE(iap->is_buy_remove_ads);
        EXPECT_EQ(save().DiamondNum, 0);
        EXPECT_EQ(save().RemoveAds, 0);
        EXPECT_TRUE(log.Contains(
            "OnPurchaseFailed: FAIL. Product: 'store_299_ads_package', PurchaseFailureReason: "));
    }
    EXPECT_TRUE(plat::Store::completed().empty());
}

TEST_F(IAPManagerTest, WithoutAStoreOrAProductOnlyALogLineIsWritten) {
    struct Case {
        const char* initialize;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"unavailable", {"Billing failed to initialize!", "Billing disabled!"}},
        {"no-products", {"Billing failed to initialize!", "No products available for purchase!"}},
        {"app-unknown", {"Is your App correctly uploaded on the relevant publisher console?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initialize);
        IAPManager::m_StoreController = nullptr;
        IAPManager::m_StoreExtensionProvider = nullptr;
        eng::Settings::Set("store.initialize", c.initialize);
        eng::LogCapture log;
        Open();
        for (const auto& line : c.lines) EXPECT_TRUE(log.Contains(line)) << line;
        EXPECT_FALSE(iap->IsInitialized());
        Buy("ads_package");
        EXPECT_TRUE(log.Contains("BuyProductID FAIL. Not initialized."));
        EXPECT_EQ(iap->order_id, "ads_package");
        iap->RestorePurchases();
        EXPECT_TRUE(log.Contains("RestorePurchases FAIL. Not initialized."));
        EXPECT_TRUE(tips.empty());
        eng::Object::Destroy(iap->gameObject());
        engine.StepFrames(1);
    }
}

TEST_F(IAPManagerTest, AProductTheStoreCannotSellEndsInALogLine) {
    eng::Settings::Set("store.unavailable", "store_999_ads_package");
    Open();
    eng::LogCapture log;
    Buy("store_999_package");
    EXPECT_TRUE(
        log.Contains("BuyProductID: FAIL. Not purchasing product, either is not found or is not available"));
    EXPECT_FALSE(iap->is_buy_remove_ads);
    Buy("consumable");
    EXPECT_EQ(log.Count("BuyProductID: FAIL."), 2u);
    EXPECT_TRUE(tips.empty());
    EXPECT_EQ(CountOf("pay_fail"), 0u);

    iap->RestorePurchases();
    EXPECT_TRUE(log.Contains("RestorePurchases FAIL. Not supported on this platform. Current = Desktop"));
}

TEST_F(IAPManagerTest, PurchasesDeliveredAgainAtStartUpAreGrantedAndSavedOutsideTheMergeScene) {
    eng::Settings::Set("store.pending", "store_999_ads_package, store_299_package");
    Open();
    engine.StepFrames(4);
    // The owned twin only removes ads again; the unfinished pack pays its diamonds.
    EXPECT_EQ(save().RemoveAds, 1);
    EXPECT_EQ(save().DiamondNum, 100);
    EXPECT_EQ(plat::Store::completed(),
              (std::vector<std::string>{"store_999_ads_package", "store_299_package"}));
    ASSERT_EQ(CountOf("payment"), 1u);
    EXPECT_EQ(LastPayment()->at(1).second, "store_299_package");
    std::optional<SaveDataCom> disk = IOHelper::GetData(GetConst::SAVEDATA_FILENAME());
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->DiamondNum, 100);
    EXPECT_EQ(disk->RemoveAds, 1);
}

TEST_F(IAPManagerTest, AReceiptThatIsNotTheStoresGrantsNothingAndIsCompleted) {
    Open();
    save().RemoveAds = 1;
    eng::Settings::Set("store.forge", "true");
    eng::LogCapture log;
    Buy("store_19999_package");
    EXPECT_EQ(save().DiamondNum, 0);
    EXPECT_EQ(CountOf("pay_fail"), 1u);
    EXPECT_EQ(CountOf("payment"), 0u);
    EXPECT_TRUE(log.Contains("rejected: the receipt's signature does not match the store's key"));
    EXPECT_EQ(plat::Store::completed(), std::vector<std::string>{"store_19999_package"});
    EXPECT_EQ(plat::Store::pendingCount(), 0u);

    // Receipts that are the store's but not this purchase's, and a product the
    // catalogue does not sell.
    struct Case {
        const char* product;
        std::string receipt;
        const char* transaction;
        const char* why;
    };
    const Case cases[] = {
        {"store_19999_package", plat::Store::MakeReceipt("store_299_package", "T1"), "T1",
         "the receipt is for"},
        {"store_19999_package", plat::Store::MakeReceipt("store_19999_package", "T2"), "T3",
         "another transaction"},
        {"store_19999_package", "{\"Store\":\"GooglePlay\"}", "T4", "not a store receipt"},
        {"gems_unlimited", plat::Store::MakeReceipt("gems_unlimited", "T5"), "T5", "not in the catalogue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        plat::PurchaseEventArgs args;
        args.purchasedProduct.definition = {c.product, c.product, plat::ProductType::Consumable};
        args.purchasedProduct.hasReceipt = true;
        args.purchasedProduct.receipt = c.receipt;
        args.purchasedProduct.transactionID = c.transaction;
        log.Clear();
        EXPECT_EQ(iap->ProcessPurchase(args), plat::PurchaseProcessingResult::Complete);
        EXPECT_TRUE(log.Contains(c.why));
        EXPECT_EQ(save().DiamondNum, 0);
    }
    EXPECT_EQ(CountOf("pay_fail"), 5u);

    // Without the store's key nothing can be proven.
    eng::Settings::Set("store.publicKey", "");
    eng::Settings::Set("store.forge", "false");
    Buy("store_299_package");
    EXPECT_EQ(save().DiamondNum, 0);
    EXPECT_EQ(CountOf("pay_fail"), 6u);
}

TEST_F(IAPManagerTest, ThePetIsOwnedAndOutBeforeItsEventIsHeard) {
    struct Ear {
        int owned = -1;
        int64_t out = -1;
        void On() {
            owned = SaveDataCom::Instance().SpPetLavaNound;
            out = SaveDataCom::Instance().SpPetUseState;
        }
    } ear;
    ComEventCenter::AddListener(ComEventTypeEnum::IAP_Reward_Lava_Hound, &ear, &Ear::On);
    Open();
    Buy("lava_hound_package");
    ComEventCenter::RemoveListener(ComEventTypeEnum::IAP_Reward_Lava_Hound, &ear, &Ear::On);
    EXPECT_EQ(ear.owned, 1);
    EXPECT_EQ(ear.out, 1);
    EXPECT_EQ(save().RemoveAds, 0);  // the pet has no twin
}

TEST_F(IAPManagerTest, TheMergeScreenOnlyShowsDiamondsAlreadyCredited) {
    std::vector<std::pair<int, int>> flyIns;  // amount, balance when the fly-in started
    IAPManager::Merge().showDiamondFlyIn = [&](int n) {
        flyIns.push_back({n, SaveDataCom::Instance().DiamondNum});
    };
    Open();
    Buy("store_3999_package");
    EXPECT_EQ(flyIns, (std::vector<std::pair<int, int>>{{2500, 2500}}));
    EXPECT_EQ(save().DiamondNum, 2500);
}

TEST_F(IAPManagerTest, APurchaseIsCompletedOnlyOnceASaveHoldingItIsOnDisk) {
    Open();
    save().RemoveAds = 1;
    const size_t done = plat::Store::completed().size();
    eng::files::FailNextWriteAfter(5);  // the grant's own write fails
    Buy("store_999_package");
    EXPECT_EQ(save().DiamondNum, 500);  // granted in memory
    EXPECT_EQ(plat::Store::completed().size(), done);
    EXPECT_EQ(plat::Store::pendingCount(), 1u);

    // The next save that succeeds confirms it, with the diamonds already on disk.
    SaveManagerCom::Save();
    Settle();
    ASSERT_EQ(plat::Store::completed().size(), done + 1);
    EXPECT_EQ(diamondsOnDiskAtCompletion, (std::vector<std::optional<int>>{500}));
    EXPECT_EQ(save().DiamondNum, 500);
}

TEST_F(IAPManagerTest, APurchaseDuringTheTutorialWaitsForTheFirstSaveAfterIt) {
    save().HaveComputeEnterGame = false;
    Open();
    save().RemoveAds = 1;
    Buy("store_299_package");
    SaveManagerCom::Save();  // a periodic write in the tutorial: the file may yet be deleted
    Settle();
    EXPECT_EQ(save().DiamondNum, 100);
    EXPECT_TRUE(plat::Store::completed().empty());

    save().HaveComputeEnterGame = true;
    SaveManagerCom::Save();
    Settle();
    EXPECT_EQ(plat::Store::completed(), std::vector<std::string>{"store_299_package"});
    EXPECT_EQ(diamondsOnDiskAtCompletion, (std::vector<std::optional<int>>{100}));
}

TEST_F(IAPManagerTest, ASecondPurchaseAskedDuringATwinLeavesTheTwinItsDiamonds) {
    eng::Settings::Set("store.autoFrames", "-1");  // the sheet waits for the player
    Open();
    iap->BuyProductID("store_999_package");  // bought as its twin: ads not removed yet
    engine.StepFrames(2);
    ASSERT_TRUE(plat::Store::sheetShown());
    iap->BuyProductID("store_299_package");  // refused: a purchase is pending
    engine.StepFrames(3);
    EXPECT_TRUE(iap->is_buy_remove_ads);
    EXPECT_EQ(iap->order_id, "store_999_package");

    ASSERT_TRUE(plat::Store::Answer(true));
    engine.StepFrames(3);
    Settle();
    EXPECT_EQ(save().DiamondNum, 500);
    EXPECT_EQ(save().RemoveAds, 1);
    ASSERT_TRUE(LastPayment());
    EXPECT_EQ(*LastPayment(), (Params{{"value", "9.99"},
                                      {"id", "store_999_ads_package"},
                                      {"name", "500钻石"},
                                      {"order_id", "store_999_package"}}));
    EXPECT_EQ(plat::Store::completed(), std::vector<std::string>{"store_999_ads_package"});
}
