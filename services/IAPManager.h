#pragma once
// Store purchases: the 14 products of the catalogue, bought through the store SDK and
// granted when the store delivers them. While ads have not been removed, a diamond pack
// is bought as its "_ads" twin, which also removes ads for good.
//
// Before anything is granted, the delivery's receipt is checked against the store's
// public key (setting "store.publicKey") and its product against the catalogue; a bad
// one grants nothing, is logged, reported as "pay_fail" and completed so the store
// stops sending it. A good one is granted into the player record and the record is
// saved; the purchase stays pending with the store until a save write that holds the
// grant is on disk, and only then is it confirmed, so a purchase can never be consumed
// without its diamonds on disk, whichever scene is running. While the tutorial is
// unfinished the save file is deleted at every focus change, so a grant made then
// waits for the first write after the tutorial's end. A purchase that the app leaves
// unconfirmed is delivered again by the store at the next start and granted then; one
// delivered twice in a run is granted once (its transaction id is remembered).
//
// A run-long component reached through IAPManager::Instance().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "platform/Store.h"

namespace fen {

class IAPManager : public eng::Component {
public:
    IAPManager();
    ~IAPManager() override;
    static IAPManager* Instance();

    static constexpr const char* product_lava_hound = "lava_hound_package";
    static constexpr const char* product_remove_ads = "ads_package";
    static constexpr const char* product_store_299 = "store_299_package";
    static constexpr const char* product_store_999 = "store_999_package";
    static constexpr const char* product_store_1999 = "store_1999_package";
    static constexpr const char* product_store_3999 = "store_3999_package";
    static constexpr const char* product_store_8999 = "store_8999_package";
    static constexpr const char* product_store_19999 = "store_19999_package";
    static constexpr const char* product_store_299_ads = "store_299_ads_package";
    static constexpr const char* product_store_999_ads = "store_999_ads_package";
    static constexpr const char* product_store_1999_ads = "store_1999_ads_package";
    static constexpr const char* product_store_3999_ads = "store_3999_ads_package";
    static constexpr const char* product_store_8999_ads = "store_8999_ads_package";
    static constexpr const char* product_store_19999_ads = "store_19999_ads_package";

    // The merge screen's side of a grant: the diamond fly-in of an amount that is
    // already credited (the reward panel fills it in while it can show one), and the
    // refresh of the remove-ads buttons (the merge controller fills it in). Empty
    // outside the merge scene; the grant never depends on them.
    struct MergeLinks {
        std::function<void(int diamonds)> showDiamondFlyIn;
        std::function<void()> refreshAdState;
    };
    static MergeLinks& Merge();

    bool IsInitialized() const;
    void InitializePurchasing();
    void BuyProductID(const std::string& productId);
    void RestorePurchases();
    void BuyConsumable() { BuyProductID("consumable"); }
    void BuyNonConsumable() { BuyProductID("nonconsumable"); }
    void BuySubscription() { BuyProductID("subscription"); }

    static int GetDiamondNumByProductId(const std::string& id);
    static float GetPayNumByProductId(const std::string& id);
    // The price as reports carry it: the float's shortest text ("2.99", "199.99").
    static std::string PriceText(const std::string& id);

    // Store listener.
    void OnInitializeFailed(plat::InitializationFailureReason reason);
    plat::PurchaseProcessingResult ProcessPurchase(const plat::PurchaseEventArgs& args);
    void OnPurchaseFailed(const plat::Product& product, plat::PurchaseFailureReason reason);
    void OnInitialized(plat::StoreController* controller, plat::ExtensionProvider* extensions);

    void SetProductSuccess(const std::string& id);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static plat::StoreController* m_StoreController;
    static plat::ExtensionProvider* m_StoreExtensionProvider;
    std::string order_id;
    bool is_buy_remove_ads = false;

private:
    // A granted purchase the store has not been told about yet.
    struct Unconfirmed {
        std::string productId;
        std::string transactionId;
        uint64_t write = 0;  // the save write handed over with the grant (0: none)
    };
    // Confirms every purchase whose grant is on disk.
    void ConfirmWritten();

    std::vector<Unconfirmed> unconfirmed_;
    // The store id of the purchase asked in this run that the store has not answered.
    std::string inFlight_;

    class Listener;
    bool ReceiptIsGood(const plat::Product& product, std::string& why) const;
    void CreditDiamonds(int diamonds);
    void RefreshADstate();
};

}  // namespace fen
