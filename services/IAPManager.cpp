/*
 * Takes a store purchase from request to confirmed grant. BuyProductID picks the product and asks
 * the store; the store answers through Listener, which passes a delivery to ProcessPurchase or a
 * refusal to OnPurchaseFailed. ProcessPurchase checks the receipt, changes the player record,
 * queues a save and leaves the purchase pending; Update then polls ConfirmWritten until that save
 * is on disk. The order check, grant, save, confirm must hold, since a purchase confirmed early
 * could be lost with its diamonds. inFlight_, order_id and is_buy_remove_ads describe the one
 * purchase under way, and a second request or a foreign delivery must leave them alone.
 */
#include "services/IAPManager.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "engine/core/App.h"
#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Single.h"
#include "foundation/ComEventCenter.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/SaveDataCom.h"
#include "foundation/SaveManagerCom.h"
#include "services/LogServerManager.h"

namespace fen {

// Static, so they outlast any one manager. Start initialises only while the controller is null,
// and IsInitialized needs both pointers.
plat::StoreController* IAPManager::m_StoreController = nullptr;
plat::ExtensionProvider* IAPManager::m_StoreExtensionProvider = nullptr;

namespace {
// A twin row repeats the price and diamonds of its plain pack, and its id is the pack's with
// "_ads" put before "_package". BuyProductID builds the twin's id from that pattern, so a new
// diamond pack needs a twin row named the same way.
struct CatalogueRow {
    const char* id;
    plat::ProductType type;
    float price;   // for reports only; the store sets the real price
    int diamonds;  // 0: not a diamond pack
    bool twin;     // an "_ads" twin: removes ads, diamonds only when bought as the twin
};
using T = plat::ProductType;
// In the order the store is told about them.
const CatalogueRow kCatalogue[] = {
    {"lava_hound_package", T::NonConsumable, 6.99f, 0, false},
    {"ads_package", T::NonConsumable, 1.99f, 0, false},
    {"store_299_package", T::Consumable, 2.99f, 100, false},
    {"store_999_package", T::Consumable, 9.99f, 500, false},
    {"store_1999_package", T::Consumable, 19.99f, 1200, false},
    {"store_3999_package", T::Consumable, 39.99f, 2500, false},
    {"store_8999_package", T::Consumable, 89.99f, 6600, false},
    {"store_19999_package", T::Consumable, 199.99f, 16000, false},
    {"store_299_ads_package", T::NonConsumable, 2.99f, 100, true},
    {"store_999_ads_package", T::NonConsumable, 9.99f, 500, true},
    {"store_1999_ads_package", T::NonConsumable, 19.99f, 1200, true},
    {"store_3999_ads_package", T::NonConsumable, 39.99f, 2500, true},
    {"store_8999_ads_package", T::NonConsumable, 89.99f, 6600, true},
    {"store_19999_ads_package", T::NonConsumable, 199.99f, 16000, true},
};

// Linear search over the static table, so the returned pointer stays valid for the whole run. Null
// means the id is not sold here, and callers must test for it.
const CatalogueRow* Row(const std::string& id) {
    for (const auto& r : kCatalogue)
        if (id == r.id) return &r;
    return nullptr;
}

// Exceptions stop here because this runs in the middle of a grant: one escaping from a handler
// would leave ProcessPurchase before the save is queued and the purchase remembered.
void Broadcast(ComEventTypeEnum e) {
    try {
        ComEventCenter::Broadcast(e);
    } catch (const std::exception& ex) {
        eng::Log::Error(std::string("purchase: a handler of ") + ToString(e) + " failed: " + ex.what());
    }
}

void InstallCommands() {
    // Registered once per process. The command captures no manager and looks one up at each call,
    // so it also serves a manager created later.
    if (eng::Automation::FindCommand("buy")) return;
    eng::Automation::AddCommand(
        "buy", [](const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
            IAPManager* m = IAPManager::Instance();
            if (args.size() != 1 || !m) {
                error = args.size() != 1 ? "buy needs a product id" : "no purchase manager in this run";
                return false;
            }
            // The answer reports only that the purchase was asked for; its outcome comes later
            // through the store's callbacks.
            m->BuyProductID(args[0]);
            answer["asked"] = args[0];
            answer["initialized"] = m->IsInitialized();
            return true;
        });
}
}  // namespace

// The store keeps calling the listener it was initialised with; this one forwards to
// its manager while that lives, and holds purchases back (Pending) once it is gone, so
// the store delivers them again to the next manager.
class IAPManager::Listener : public plat::StoreListener {
public:
    // Holds the manager by handle and not by plain pointer, because the store shares ownership of
    // this listener and may call it after the component is destroyed.
    explicit Listener(IAPManager* m) : manager(m) {}
    void OnInitializeFailed(plat::InitializationFailureReason reason) override {
        if (auto* m = manager.get()) m->OnInitializeFailed(reason);
    }
    plat::PurchaseProcessingResult ProcessPurchase(const plat::PurchaseEventArgs& args) override {
        if (auto* m = manager.get()) return m->ProcessPurchase(args);
        eng::Log::Warning("purchase of \"" + args.purchasedProduct.definition.id +
                          "\" delivered after its manager was destroyed; left pending for the next one");
        return plat::PurchaseProcessingResult::Pending;
    }
    void OnPurchaseFailed(const plat::Product& product, plat::PurchaseFailureReason reason) override {
        if (auto* m = manager.get()) m->OnPurchaseFailed(product, reason);
    }
    void OnInitialized(plat::StoreController* controller, plat::ExtensionProvider* extensions) override {
        if (auto* m = manager.get())
            m->OnInitialized(controller, extensions);
        else {
            // With no manager left, the static pointers are still filled in, just as OnInitialized
            // would do.
            IAPManager::m_StoreController = controller;
            IAPManager::m_StoreExtensionProvider = extensions;
        }
    }
    eng::Handle<IAPManager> manager;
};

IAPManager::IAPManager() = default;
IAPManager::~IAPManager() { eng::Single<IAPManager>::Release(this); }

IAPManager* IAPManager::Instance() { return eng::Single<IAPManager>::Get(); }

// A function-local static, built on the first call, so the merge scene can fill in the links
// whether or not a manager exists yet. Both functions start empty and are tested before each call.
IAPManager::MergeLinks& IAPManager::Merge() {
    static MergeLinks links;
    return links;
}

void IAPManager::Awake() {
    eng::Single<IAPManager>::Set(this);
    InstallCommands();
}

void IAPManager::Start() {
    if (m_StoreController == nullptr) InitializePurchasing();
}

void IAPManager::Update() { ConfirmWritten(); }

void IAPManager::OnDestroy() {
    // The run is ending: the grants of the last writes are confirmed before it does.
    if (!unconfirmed_.empty()) {
        // ConfirmWritten only asks whether a write has finished and never waits, so the wait must
        // come first. Entries without a write, or held by an unfinished tutorial, stay pending
        // even then.
        SaveManagerCom::WaitForWrites();
        ConfirmWritten();
    }
    eng::Single<IAPManager>::Release(this);
}

// Runs every frame and returns at once when nothing waits. Entries are judged one by one, so a
// purchase whose save is late does not hold up the others.
void IAPManager::ConfirmWritten() {
    if (unconfirmed_.empty() || !m_StoreController) return;
    const uint64_t afterTutorial = SaveManagerCom::FirstWriteAfterTutorial();
    if (afterTutorial == 0) return;
    for (auto it = unconfirmed_.begin(); it != unconfirmed_.end();) {
        // The later of the two writes decides. A grant saved by write 5 when the first write after
        // the tutorial is 8 waits for 8, as the file of write 5 may have been deleted; one saved
        // by write 12 waits for 12. An entry with write 0 has no save to wait for and is never
        // confirmed in this run.
        if (it->write == 0 || !SaveManagerCom::Written(std::max(it->write, afterTutorial))) {
            ++it;
            continue;
        }
        eng::Log::Info("purchase of '" + it->productId + "' is saved; the store is told it is complete");
        // Looked up before the erase, which destroys the entry holding the id.
        plat::Product* product = m_StoreController->WithID(it->productId);
        it = unconfirmed_.erase(it);
        m_StoreController->ConfirmPendingPurchase(product);
    }
}

bool IAPManager::IsInitialized() const {
    return m_StoreController != nullptr && m_StoreExtensionProvider != nullptr;
}

// The result arrives later through the Listener. Each product is registered with its Google Play
// id equal to its catalogue id.
void IAPManager::InitializePurchasing() {
    if (IsInitialized()) return;
    auto builder = plat::ConfigurationBuilder::Instance(plat::StandardPurchasingModule::Instance());
    for (const auto& r : kCatalogue) builder.AddProduct(r.id, r.type, {{plat::Store::GooglePlay, r.id}});
    plat::Store::Initialize(std::make_shared<Listener>(this), builder);
}

void IAPManager::OnInitialized(plat::StoreController* controller, plat::ExtensionProvider* extensions) {
    eng::Log::Info("OnInitialized: PASS");
    m_StoreController = controller;
    m_StoreExtensionProvider = extensions;
}

// Only logs the reason. IsInitialized stays false, so BuyProductID keeps turning requests away.
void IAPManager::OnInitializeFailed(plat::InitializationFailureReason reason) {
    eng::Log::Info("Billing failed to initialize!");
    switch (reason) {
        case plat::InitializationFailureReason::PurchasingUnavailable:
            eng::Log::Info("Billing disabled!");
            break;
        case plat::InitializationFailureReason::NoProductsAvailable:
            eng::Log::Info("No products available for purchase!");
            break;
        case plat::InitializationFailureReason::AppNotKnown:
            eng::Log::Error("Is your App correctly uploaded on the relevant publisher console?");
            break;
    }
}

// Asks the store for a product, or for its "_ads" twin while ads are still shown. Nothing is
// granted here, and an early return leaves no purchase under way that was not there before.
void IAPManager::BuyProductID(const std::string& productId) {
    // A purchase under way keeps its order id and twin flag: the store refuses this one.
    const bool busy = !inFlight_.empty();
    if (!busy) order_id = productId;
    if (!IsInitialized()) {
        eng::Log::Info("BuyProductID FAIL. Not initialized.");
        return;
    }
    const bool adsRemoved = SaveDataCom::Instance().RemoveAds != 0;
    // Set before the product is looked up and taken back below if the store cannot sell it.
    // SetProductSuccess reads it to decide whether a delivered twin also pays its diamonds.
    if (!busy && !adsRemoved && productId != product_lava_hound) is_buy_remove_ads = true;
    std::string id = productId;
    if (!adsRemoved) {
        const CatalogueRow* r = Row(productId);
        // Drops the 8 characters of "_package" and appends the twin's ending: "store_299_package"
        // becomes "store_299" and then "store_299_ads_package". Products without diamonds and ids
        // that already name a twin pass through unchanged.
        if (r && r->diamonds > 0 && !r->twin) id = id.substr(0, id.size() - 8) + "_ads_package";
    }
    plat::Product* product = m_StoreController->WithID(id);
    if (!product || !product->availableToPurchase) {
        eng::Log::Info(
            "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for "
            "purchase");
        if (!busy) is_buy_remove_ads = false;
        return;
    }
    // Records the id really asked for, so after the swap this holds "store_299_ads_package" while
    // order_id keeps "store_299_package". It is set before InitiatePurchase so that a callback
    // arriving during that call can already match it.
    if (!busy) inFlight_ = product->definition.id;
    eng::Log::Info("Purchasing product asychronously: '" + product->definition.id + "'");
    m_StoreController->InitiatePurchase(product);
}

void IAPManager::RestorePurchases() {
    if (!IsInitialized()) {
        eng::Log::Info("RestorePurchases FAIL. Not initialized.");
        return;
    }
    // The desktop store, like Android, has no restore of its own.
    eng::Log::Info("RestorePurchases FAIL. Not supported on this platform. Current = " +
                   eng::Application::platform());
}

// Returns true only if every check passes; otherwise why holds the reason for the log. The cheap
// checks on the product come first, then the key, then the validation itself. Without a configured
// key every delivery is rejected.
bool IAPManager::ReceiptIsGood(const plat::Product& product, std::string& why) const {
    const std::string& id = product.definition.id;
    if (!Row(id)) {
        why = "the product is not in the catalogue";
        return false;
    }
    if (!product.hasReceipt || product.receipt.empty()) {
        why = "the delivery has no receipt";
        return false;
    }
    const std::string key = eng::Settings::Get("store.publicKey");
    if (key.empty()) {
        why = "no store public key is configured (store.publicKey)";
        return false;
    }
    std::optional<plat::ValidatedPurchase> v = plat::ReceiptValidator(key).Validate(product.receipt, why);
    if (!v) return false;
    // The receipt may name the product by catalogue id or by store id, so it fails only when it
    // matches neither. Without this test, a genuine receipt for one product would grant another.
    if (v->productId != id && v->productId != product.definition.storeSpecificId) {
        why = "the receipt is for \"" + v->productId + "\"";
        return false;
    }
    // Compared only when the delivery carries a transaction id.
    if (!product.transactionID.empty() && v->transactionId != product.transactionID) {
        why = "the receipt belongs to another transaction";
        return false;
    }
    return true;
}

// The return value decides what the store does next: Complete ends the purchase, Pending keeps it
// open until ConfirmWritten confirms it. A good delivery therefore always returns Pending, even
// though its grant is already in the player record.
plat::PurchaseProcessingResult IAPManager::ProcessPurchase(const plat::PurchaseEventArgs& args) {
    const plat::Product& product = args.purchasedProduct;
    std::string why;
    if (!ReceiptIsGood(product, why)) {
        // Completed, so the store stops sending it; nothing of it is granted.
        eng::Log::Error("ProcessPurchase: receipt of '" + product.definition.id + "' rejected: " + why +
                        "; nothing granted");
        LogServerManager::Instance().PurchaseFailed();
        if (inFlight_ == product.definition.id) inFlight_.clear();
        return plat::PurchaseProcessingResult::Complete;
    }
    const std::string& id = product.definition.id;
    // A repeat of a purchase still waiting for its save must not be paid twice. The match is by
    // transaction and not by product, so two separate purchases of the same pack are both granted.
    // An empty transaction id matches nothing.
    for (const Unconfirmed& u : unconfirmed_)
        if (!product.transactionID.empty() && u.transactionId == product.transactionID) {
            eng::Log::Info("ProcessPurchase: '" + id + "' is already granted and waits for its save");
            return plat::PurchaseProcessingResult::Pending;
        }
    // Must run before Save, so that the write holds the grant, and before is_buy_remove_ads is
    // cleared below, since a twin's diamonds depend on it.
    SetProductSuccess(id);
    // Confirmed once the write is on disk (ConfirmWritten), never before.
    unconfirmed_.push_back({id, product.transactionID, SaveManagerCom::Save()});
    RefreshADstate();
    // A delivery of another product (one delivered again) leaves the purchase under way alone.
    if (inFlight_.empty() || inFlight_ == id) {
        is_buy_remove_ads = false;
        inFlight_.clear();
    }
    return plat::PurchaseProcessingResult::Pending;
}

// Changes the player record in memory only; the caller has to save it. ProcessPurchase has already
// refused ids outside the catalogue, so the null test matters for other callers.
void IAPManager::SetProductSuccess(const std::string& id) {
    SaveDataCom& save = SaveDataCom::Instance();
    LogServerManager& log = LogServerManager::Instance();
    const CatalogueRow* r = Row(id);
    if (!r) {
        eng::Log::Info("ProcessPurchase: FAIL. Unrecognized product: '" + id + "'");
        return;
    }
    if (id == product_remove_ads) {
        save.RemoveAds = 1;
        log.TX_IAP(PriceText(id), id, "去广告", order_id);
    } else if (id == product_lava_hound) {
        save.SpPetLavaNound = 1;
        save.SpPetUseState = 1;
        Broadcast(ComEventTypeEnum::IAP_Reward_Lava_Hound);
        log.TX_IAP(PriceText(id), id, "熔岩猎犬", order_id);
    } else if (r->twin) {
        // Ads go whatever the flag says; the diamonds and the report need is_buy_remove_ads. The
        // report carries the twin's id next to order_id, the id the player asked for.
        save.RemoveAds = 1;
        if (is_buy_remove_ads) {
            CreditDiamonds(r->diamonds);
            log.TX_IAP(PriceText(id), id, std::to_string(r->diamonds) + "钻石", order_id);
        }
    } else {
        // What remains is a plain diamond pack, which BuyProductID requests under its own id once
        // ads are removed.
        CreditDiamonds(r->diamonds);
        log.TX_IAP(PriceText(id), id, std::to_string(r->diamonds) + "钻石", order_id);
    }
}

void IAPManager::CreditDiamonds(int diamonds) {
    // Credited at once, in every scene. ComposeGameController::AddDiamond would leave the
    // credit to the reward panel's icons, after the store was told the purchase is
    // complete; the fly-in, where there is one, only shows what is already here.
    SaveDataCom::Instance().DiamondNum += diamonds;
    // Sent after the sum is added, so a handler that reads DiamondNum finds the new total.
    Broadcast(ComEventTypeEnum::FreshDiamond);
    if (auto& fly = Merge().showDiamondFlyIn) fly(diamonds);
}

void IAPManager::RefreshADstate() {
    // Outside the merge scene there is no button to refresh; the merge start does it.
    if (auto& refresh = Merge().refreshAdState) refresh();
}

// Tells the player and the log server about every failure, then clears the state of the purchase
// under way only if the failure belongs to it.
void IAPManager::OnPurchaseFailed(const plat::Product& product, plat::PurchaseFailureReason reason) {
    eng::Log::Info("OnPurchaseFailed: FAIL. Product: '" + product.definition.storeSpecificId +
                   "', PurchaseFailureReason: " + plat::ToString(reason));
    // A throwing tip handler must not keep the report and the clean-up below from running.
    try {
        ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips, LoadSceneManager::IapFail());
    } catch (const std::exception& ex) {
        eng::Log::Error(std::string("ShowTips handler failed: ") + ex.what());
    }
    LogServerManager::Instance().PurchaseFailed();
    // Only the failure of the purchase under way ends it; a refusal because one is
    // under way, or the failure of another product, leaves its flag and order id alone.
    const std::string& id = product.definition.id;
    // With "store_299_ads_package" under way, a failure of "store_999_ads_package" changes
    // nothing. An empty inFlight_ counts as a match, which then clears only the flag.
    const bool ofTheOneUnderWay =
        inFlight_.empty() || id == inFlight_ || product.definition.storeSpecificId == inFlight_;
    if (reason == plat::PurchaseFailureReason::ExistingPurchasePending || !ofTheOneUnderWay) return;
    is_buy_remove_ads = false;
    inFlight_.clear();
}

// Gives 0 both for an unknown id and for a product without diamonds.
int IAPManager::GetDiamondNumByProductId(const std::string& id) {
    const CatalogueRow* r = Row(id);
    return r ? r->diamonds : 0;
}

float IAPManager::GetPayNumByProductId(const std::string& id) {
    const CatalogueRow* r = Row(id);
    return r ? r->price : 0.0f;
}

// Passing the float itself matters: widened to double, 2.99 would print with a tail of extra
// digits. to_chars writes no terminating zero, so the text ends at res.ptr. An unknown id gives
// "0".
std::string IAPManager::PriceText(const std::string& id) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, GetPayNumByProductId(id));
    return std::string(buf, res.ptr);
}

}  // namespace fen
