#pragma once
// Stand-in for the store-purchasing SDK, with the store's side behind it.
//
// The game builds a configuration of products, initialises purchasing with its store
// listener, starts purchases through the controller and answers each delivered purchase
// with Complete or Pending. Every listener call arrives on the main thread through the
// engine's queue. Deliveries carry a receipt signed by the store (Ed25519); the game
// checks it with ReceiptValidator and the store's public key. Behaviour (settings, read
// when asked; docs/ads-and-store.md):
//   store.initialize       ok | unavailable | no-products | app-unknown
//   store.purchase         success | cancel | fail      what the next purchase does
//   store.unavailable      comma list of product ids that cannot be bought
//   store.pending          comma list of product ids delivered again at initialisation
//   store.forge            true: receipts are signed with a key that is not the store's
//   store.crashOnComplete  true: the process ends at once when a purchase is completed
//                          (as a phone killing the app at the worst moment)
//   store.autoFrames       frames before the confirmation sheet resolves by itself
//   store.signingKey       the store's private key (PEM); made per run when absent
//   store.publicKey        the game's copy of the store's public key (PEM); a run whose
//                          settings give none gets the stand-in's own
// On screen a purchase is a StandInSheet ("StoreSheet") with the product's name and
// price and the buttons "Buy" and "Cancel".
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
    std::string id;
    std::string storeSpecificId;
    ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
    std::string localizedTitle;
    std::string localizedPriceString;
};

struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    bool availableToPurchase = true;
    bool hasReceipt = false;
    std::string receipt;
    std::string transactionID;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};
const char* ToString(PurchaseFailureReason r);
const char* ToString(InitializationFailureReason r);

enum class PurchaseProcessingResult { Complete, Pending };

struct PurchaseEventArgs {
    Product purchasedProduct;
};

class StoreController {
public:
    // The product of that id, or null.
    Product* WithID(const std::string& id);
    const std::vector<Product>& all() const { return products_; }
    void InitiatePurchase(Product* product);
    // Completes a purchase the game answered Pending.
    void ConfirmPendingPurchase(Product* product);

private:
    friend class Store;
    std::vector<Product> products_;
};

// Store-specific extensions; the desktop store has no Apple extension.
class ExtensionProvider {};

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& args) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
    virtual void OnInitialized(StoreController* controller, ExtensionProvider* extensions) = 0;
};

class StandardPurchasingModule {
public:
    static StandardPurchasingModule Instance() { return {}; }
};

class ConfigurationBuilder {
public:
    using StoreIds = std::map<std::string, std::string>;  // store name -> its id
    static ConfigurationBuilder Instance(const StandardPurchasingModule&) { return {}; }
    ConfigurationBuilder& AddProduct(const std::string& id, ProductType type, const StoreIds& ids = {});
    const std::vector<ProductDefinition>& products() const { return products_; }

private:
    std::vector<ProductDefinition> products_;
};

class Store {
public:
    static constexpr const char* GooglePlay = "GooglePlay";
    // Starts initialisation; the listener hears OnInitialized or OnInitializeFailed,
    // then any purchases waiting for it.
    static void Initialize(std::shared_ptr<StoreListener> listener, const ConfigurationBuilder& builder);

    // The store's public key (PEM) that matches its signing key.
    static std::string PublicKeyPem();
    // Signs a receipt payload with the store's key (tests make receipts with it).
    // The receipt names the app (eng::Application::identifier) and the purchased state.
    static std::string MakeReceipt(const std::string& productId, const std::string& transactionId,
                                   bool forged = false);
    // What else a signed purchase says, for receipts a real store may also send.
    struct ReceiptFields {
        std::string packageName;  // the app the purchase was made in
        int purchaseState = 0;    // 0 purchased, 1 cancelled, 2 pending
    };
    static std::string MakeReceipt(const std::string& productId, const std::string& transactionId,
                                   bool forged, const ReceiptFields& fields);

    // For tests and the driver.
    static bool sheetShown();
    static bool Answer(bool buy);  // the player presses Buy or Cancel on the sheet
    // Purchases told complete, oldest first (product ids).
    static const std::vector<std::string>& completed();
    static size_t pendingCount();  // delivered and not yet completed
    // Called as the store takes each completion (tests look at the game's state then).
    static std::function<void(const std::string& productId)>& completionObserver();
    static void Reset();
};

// The SDK's local validator: a receipt proves a purchase when the store signed it, the
// signed purchase was made in this app (its package name) and is in the purchased state
// (not cancelled, not still pending).
struct ValidatedPurchase {
    std::string productId;
    std::string transactionId;
    std::string orderId;
};
class ReceiptValidator {
public:
    ReceiptValidator(std::string publicKeyPem, std::string packageName)
        : publicKeyPem_(std::move(publicKeyPem)), packageName_(std::move(packageName)) {}
    // The purchase the receipt proves, or none with the reason in `error`.
    std::optional<ValidatedPurchase> Validate(const std::string& receipt, std::string& error) const;

private:
    std::string publicKeyPem_;
    std::string packageName_;
};

}  // namespace plat
