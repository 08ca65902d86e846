/*
 * Plays both the store and its SDK. Initialize copies the game's catalogue into a controller,
 * InitiatePurchase opens a sheet, and Resolve turns the answer into a Deliver or a Fail one frame
 * later. Deliver signs a receipt and gives it to the listener, whose reply leads to Complete or to
 * the pending list that ConfirmPendingPurchase empties. All of this shares one State, replaced as
 * a whole by Reset, while the signing keys live apart and outlast it. ReceiptValidator uses none
 * of that state: it works from the receipt text, a public key and a package name.
 */
#include "platform/Store.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/io/Crypto.h"
#include "platform/PlatformLog.h"
#include "platform/StandInQueue.h"
#include "platform/StandInSheet.h"

namespace plat {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Makes an Ed25519 key pair. If a step fails, k stays null and the caller gets an empty Key, so
// the result has to be tested before use.
Key NewKey() {
    EVP_PKEY* k = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (ctx && EVP_PKEY_keygen_init(ctx) == 1) EVP_PKEY_keygen(ctx, &k);
    EVP_PKEY_CTX_free(ctx);
    return Key(k, EVP_PKEY_free);
}

// Gives an empty Key when the text is not PEM of the wanted kind. The BIO reads straight from the
// memory of `pem` without copying it, so it is freed before the function returns.
Key KeyFromPem(const std::string& pem, bool isPrivate) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* k = nullptr;
    if (bio)
        k = isPrivate ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr)
                      : PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return Key(k, EVP_PKEY_free);
}

std::string PublicPem(EVP_PKEY* k) {
    BIO* bio = BIO_new(BIO_s_mem());
    std::string out;
    if (bio && k && PEM_write_bio_PUBKEY(bio, k) == 1) {
        char* data = nullptr;
        // The bytes still belong to the BIO, so they are copied into `out` before BIO_free
        // releases them.
        long n = BIO_get_mem_data(bio, &data);
        out.assign(data, static_cast<size_t>(n));
    }
    BIO_free(bio);
    return out;
}

// Ed25519 signs the whole text in one call and takes no separate digest, hence the null digest
// argument. The first EVP_DigestSign has no buffer and only asks for the length; the second writes
// the signature. A failure at any step gives an empty string.
std::string Sign(EVP_PKEY* k, const std::string& text) {
    std::string sig;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t len = 0;
    if (ctx && k && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, k) == 1 &&
        EVP_DigestSign(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size()) == 1) {
        sig.resize(len);
        if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                           reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 1)
            sig.clear();
        else
            sig.resize(len);
    }
    EVP_MD_CTX_free(ctx);
    return sig;
}

// A text member, or "" when it is absent or not a text (never a type error).
std::string TextOf(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// OpenSSL answers 1 for a match, and 0 or a negative number for a mismatch or an error. Comparing
// with 1 keeps an error from counting as a good signature; a null key also gives false.
bool Verify(EVP_PKEY* k, const std::string& text, const std::string& sig) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && k && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, k) == 1 &&
              EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                               reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
    EVP_MD_CTX_free(ctx);
    return ok;
}

// The store's signing key: the setting when given (test set-ups), else one made for
// this process. It never leaves the stand-in; the game only ever sees the public half.
struct Keys {
    Key store{nullptr, EVP_PKEY_free};
    std::string storeFrom;  // the PEM setting it was read from ("" = made here)
    // Signs the receipts made with `forged` set. It is created on first need and differs from the
    // store's key, so such receipts are well formed yet fail the signature check.
    Key forger{nullptr, EVP_PKEY_free};
};
// Not part of State, so Store::Reset leaves the keys alone and a public key handed out earlier
// still matches afterwards.
Keys& K() {
    static Keys k;
    return k;
}
// Reads the setting on each call and loads the key again only when its text has changed. The
// pointer belongs to Keys and ends when a later call replaces the key, so callers use it at once
// and do not keep it.
EVP_PKEY* StoreKey() {
    Keys& k = K();
    const std::string pem = eng::Settings::Get("store.signingKey");
    if (!k.store || pem != k.storeFrom) {
        Key loaded = pem.empty() ? NewKey() : KeyFromPem(pem, true);
        if (!loaded) {
            eng::Log::Error(
                "store stand-in: the setting store.signingKey is not a PEM private key; using a key of its "
                "own");
            loaded = NewKey();
        }
        k.store = std::move(loaded);
        // Remembered even when the text could not be read, so the same bad setting logs its error
        // once and the replacement key stays the same from call to call.
        k.storeFrom = pem;
    }
    return k.store.get();
}
EVP_PKEY* ForgerKey() {
    Keys& k = K();
    if (!k.forger) k.forger = NewKey();
    return k.forger.get();
}

struct State {
    std::shared_ptr<StoreListener> listener;
    std::unique_ptr<StoreController> controller;
    ExtensionProvider extensions;
    std::vector<std::string> pending;  // delivered, answered Pending
    std::vector<std::string> completed;
    eng::Handle<StandInSheet> sheet;
    std::string sheetProduct;
    // Goes up by one at each Reset. Later compares it to tell callbacks queued before the reset
    // from those queued after.
    uint64_t generation = 0;
    // Deliveries made since the last Reset; it numbers the transactions and shifts the purchase
    // time in receipts.
    int transactions = 0;
};
State& S() {
    static State s;
    // A static initialiser runs once, so the reset hook is registered on the first use of the
    // state and not again.
    static const bool hooked = [] {
        eng::Engine::OnReset([] { Store::Reset(); });
        return true;
    }();
    (void)hooked;
    return s;
}

void Record(const std::string& call, const nlohmann::ordered_json& extra = nlohmann::ordered_json::object()) {
    PlatformLog::RecordCall("store", call, extra);
}

// Queues `fn` but drops it if a Reset comes in between: a call queued at generation 0 finds
// generation 1 and does nothing. Listener calls go through here, so a listener from before the
// reset is not called by leftovers.
void Later(int frames, std::function<void()> fn) {
    const uint64_t gen = S().generation;
    PostAfterFrames(frames, [gen, fn = std::move(fn)] {
        if (S().generation == gen) fn();
    });
}

// Cuts at commas, trims spaces and tabs, and leaves out blank items: "a, b,,c" gives a, b and c.
// Repeated ids are kept, so an id listed twice in store.pending is delivered twice.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        size_t b = item.find_first_not_of(" \t"), e = item.find_last_not_of(" \t");
        if (b != std::string::npos) out.push_back(item.substr(b, e - b + 1));
    }
    return out;
}

bool Listed(const std::string& key, const std::string& id) {
    for (const auto& s : SplitList(eng::Settings::Get(key)))
        if (s == id) return true;
    return false;
}

// The observer is called first, before the purchase enters the completed list and the log, and
// before the process may be ended below. It therefore sees the game's state as it was when the
// completion arrived.
void Complete(const std::string& id) {
    State& s = S();
    if (auto& watch = Store::completionObserver()) watch(id);
    s.completed.push_back(id);
    Record("complete", {{"product", id}});
    eng::Log::Info("store stand-in: purchase of \"" + id + "\" completed");
    if (eng::Settings::GetBool("store.crashOnComplete", false)) {
        std::fprintf(
            stderr,
            "store stand-in: ending the process at the completion of \"%s\" (store.crashOnComplete)\n",
            id.c_str());
        // _Exit runs no destructors or exit handlers and need not flush the streams, so both are
        // flushed by hand to keep the last output.
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(3);
    }
}

// Hands a bought (or re-delivered) product to the game with a fresh signed receipt.
void Deliver(const std::string& id) {
    State& s = S();
    if (!s.controller || !s.listener) return;
    Product* p = s.controller->WithID(id);
    if (!p) {
        eng::Log::Warning("store stand-in: \"" + id + "\" is not in the game's catalogue; nothing delivered");
        return;
    }
    // The counter goes up before it is used, so the first delivery after a Reset is GPA.3300-1001.
    // A product delivered again gets a new transaction id, not its earlier one.
    const std::string tid = "GPA.3300-" + std::to_string(1000 + ++s.transactions);
    p->hasReceipt = true;
    p->transactionID = tid;
    p->receipt = Store::MakeReceipt(id, tid, eng::Settings::GetBool("store.forge", false));
    // The event holds its own copy of the product, so it must be made after the receipt fields
    // above are filled in.
    PurchaseEventArgs args{*p};
    Record("processPurchase", {{"product", id}, {"transaction", tid}});
    // A second owner keeps the listener alive until ProcessPurchase returns, even if the game
    // resets or initialises the store again from inside it.
    auto listener = s.listener;
    // The id joins the pending list only after this call has returned Pending. A
    // ConfirmPendingPurchase made from inside ProcessPurchase does not find this delivery yet.
    PurchaseProcessingResult r = listener->ProcessPurchase(args);
    if (r == PurchaseProcessingResult::Complete)
        Complete(id);
    else
        S().pending.push_back(id);
}

// The failure is recorded even when there is no listener to tell. The listener gets a copy of the
// product; an id outside the catalogue is reported as a bare product carrying just that id.
void Fail(const std::string& id, PurchaseFailureReason reason) {
    State& s = S();
    Record("purchaseFailed", {{"product", id}, {"reason", ToString(reason)}});
    if (!s.controller || !s.listener) return;
    Product copy;
    if (Product* p = s.controller->WithID(id))
        copy = *p;
    else
        copy.definition.id = copy.definition.storeSpecificId = id;
    s.listener->OnPurchaseFailed(copy, reason);
}

// Ends the open purchase, whether a button, the sheet's frame count or Store::Answer decided it.
// The sheet is closed and forgotten before anything is queued, so when the listener hears the
// result a new purchase can already open its own sheet. Cancel ignores store.purchase; Buy reads
// it at this moment, and a value other than success or cancel counts as a declined payment.
void Resolve(std::string id, bool buy) {  // a copy: the caller may pass the sheet's own field
    State& s = S();
    if (auto* sheet = s.sheet.get()) sheet->Close();
    s.sheet.reset();
    s.sheetProduct.clear();
    const std::string how = buy ? eng::Settings::Get("store.purchase", "success") : "cancel";
    if (how == "success")
        Later(1, [id] { Deliver(id); });
    else if (how == "cancel")
        Later(1, [id] { Fail(id, PurchaseFailureReason::UserCancelled); });
    else
        Later(1, [id] { Fail(id, PurchaseFailureReason::PaymentDeclined); });
}

// The store console's listing of this app's products, as the store shows them on its
// sheet (the store's own texts and prices; the game never reads them).
struct ListingRow {
    const char* id;
    const char* title;
    const char* price;
};
// Rows are found by the game's own product id, not by storeSpecificId, and the id must match in
// full. Prices are texts for display; nothing here calculates with them.
const ListingRow kConsoleListing[] = {
    {"lava_hound_package", "Lava Hound", "$6.99"},
    {"ads_package", "Remove Ads", "$1.99"},
    {"store_299_package", "100 Diamonds", "$2.99"},
    {"store_999_package", "500 Diamonds", "$9.99"},
    {"store_1999_package", "1200 Diamonds", "$19.99"},
    {"store_3999_package", "2500 Diamonds", "$39.99"},
    {"store_8999_package", "6600 Diamonds", "$89.99"},
    {"store_19999_package", "16000 Diamonds", "$199.99"},
    {"store_299_ads_package", "100 Diamonds + No Ads", "$2.99"},
    {"store_999_ads_package", "500 Diamonds + No Ads", "$9.99"},
    {"store_1999_ads_package", "1200 Diamonds + No Ads", "$19.99"},
    {"store_3999_ads_package", "2500 Diamonds + No Ads", "$39.99"},
    {"store_8999_ads_package", "6600 Diamonds + No Ads", "$89.99"},
    {"store_19999_ads_package", "16000 Diamonds + No Ads", "$199.99"},
};

// Settings store.product.<id>.title and .price override the console's listing; a
// product the console does not list shows its id.
ProductMetadata Listing(const ProductDefinition& d) {
    ProductMetadata m{d.id, "$0.99"};
    for (const auto& row : kConsoleListing)
        if (d.id == row.id) m = {row.title, row.price};
    // The value found so far is passed as the default, so a setting replaces it only when present,
    // and title and price can be overridden separately.
    m.localizedTitle = eng::Settings::Get("store.product." + d.id + ".title", m.localizedTitle);
    m.localizedPriceString = eng::Settings::Get("store.product." + d.id + ".price", m.localizedPriceString);
    return m;
}
}  // namespace

const char* ToString(PurchaseFailureReason r) {
    switch (r) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    // Reached only by a number cast to the enum that matches no enumerator. With no default in the
    // switch, compilers can warn when a new reason has no case.
    return "Unknown";
}

const char* ToString(InitializationFailureReason r) {
    switch (r) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    return "Unknown";
}

// Uses the id given for GooglePlay as the store's id and falls back to the game's own id; entries
// for other stores are ignored. Order is kept and a repeated id is not merged. Returning the
// builder lets calls be chained.
ConfigurationBuilder& ConfigurationBuilder::AddProduct(const std::string& id, ProductType type,
                                                       const StoreIds& ids) {
    ProductDefinition d;
    d.id = id;
    auto it = ids.find(Store::GooglePlay);
    d.storeSpecificId = it != ids.end() ? it->second : id;
    d.type = type;
    products_.push_back(d);
    return *this;
}

// The pointer leads into the controller's own list. It ends with the controller, which a later
// successful initialisation or a Reset replaces, so it should not be kept across either.
Product* StoreController::WithID(const std::string& id) {
    for (auto& p : products_)
        if (p.definition.id == id) return &p;
    return nullptr;
}

// Each refusal reaches the listener a frame later as a failed purchase, except a null product,
// which is only logged. Availability is tested first, so an unavailable product reports
// ProductUnavailable even while another purchase has its sheet open.
void StoreController::InitiatePurchase(Product* product) {
    State& s = S();
    if (!product) {
        eng::Log::Warning("store stand-in: purchase of no product");
        return;
    }
    // Copied because the callbacks below run in later frames, when the product pointer may no
    // longer be valid.
    const std::string id = product->definition.id;
    Record("initiatePurchase", {{"product", id}});
    if (!product->availableToPurchase) {
        Later(1, [id] { Fail(id, PurchaseFailureReason::ProductUnavailable); });
        return;
    }
    if (s.sheet) {
        Later(1, [id] { Fail(id, PurchaseFailureReason::ExistingPurchasePending); });
        return;
    }
    StandInSheet* sheet = StandInSheet::Open(
        "StoreSheet", product->metadata.localizedTitle, product->metadata.localizedPriceString,
        {{"Buy", "Buy", [id] { Resolve(id, true); }}, {"Cancel", "Cancel", [id] { Resolve(id, false); }}});
    s.sheet = eng::Handle<StandInSheet>(sheet);
    s.sheetProduct = id;
    // Resolving by itself counts as pressing Buy, so an unattended run gets whatever
    // store.purchase says.
    sheet->ResolveAfterFrames(AutoResolveFrames("store.autoFrames"), [id] { Resolve(id, true); });
}

// Removes one entry per call, the oldest with that id: a product left pending twice needs two
// confirmations. The entry goes before Complete is called, and the loop must end there because
// erase invalidates the iterator.
void StoreController::ConfirmPendingPurchase(Product* product) {
    if (!product) return;
    State& s = S();
    const std::string id = product->definition.id;
    for (auto it = s.pending.begin(); it != s.pending.end(); ++it)
        if (*it == id) {
            s.pending.erase(it);
            Complete(id);
            return;
        }
    eng::Log::Info("store stand-in: \"" + id + "\" has no pending purchase to confirm");
}

void Store::Initialize(std::shared_ptr<StoreListener> listener, const ConfigurationBuilder& builder) {
    InstallStandInCommands();
    State& s = S();
    // A development run without the key in its settings takes the stand-in's own.
    if (!eng::Settings::Has("store.publicKey")) eng::Settings::Set("store.publicKey", PublicKeyPem());
    // Read now and carried along by value, so changing the setting before the answer arrives does
    // not alter it.
    const std::string how = eng::Settings::Get("store.initialize", "ok");
    Record("initialize", {{"products", builder.products().size()}, {"answer", how}});
    s.listener = std::move(listener);
    auto controller = std::make_unique<StoreController>();
    for (const auto& d : builder.products()) {
        Product p;
        p.definition = d;
        p.metadata = Listing(d);
        // Availability is fixed here for the life of the controller; a later change of
        // store.unavailable takes effect at the next initialisation.
        p.availableToPurchase = !Listed("store.unavailable", d.id);
        controller->products_.push_back(p);
    }
    // Answers two frames later. The controller travels in a shared_ptr because std::function needs
    // a callable that can be copied, which a captured unique_ptr would prevent. An empty catalogue
    // is tested before app-unknown, so it reports NoProductsAvailable even with that setting. A
    // failed answer leaves st.controller as it was.
    Later(2, [how, controller = std::shared_ptr<StoreController>(std::move(controller))]() mutable {
        State& st = S();
        if (!st.listener) return;
        auto l = st.listener;
        if (how == "unavailable")
            return l->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
        if (how == "no-products" || controller->products_.empty())
            return l->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
        if (how == "app-unknown") return l->OnInitializeFailed(InitializationFailureReason::AppNotKnown);
        // Stored before the listener is told, because OnInitialized receives the pointer that
        // State owns and may start a purchase with it at once.
        st.controller = std::make_unique<StoreController>(std::move(*controller));
        l->OnInitialized(st.controller.get(), &st.extensions);
        // Purchases the game has not completed yet come again, then the scripted ones.
        std::vector<std::string> again = st.pending;
        // Emptied before the deliveries are queued: Deliver adds an id again if the game answers
        // Pending once more, and an old entry left here would then count twice.
        st.pending.clear();
        for (const auto& id : SplitList(eng::Settings::Get("store.pending"))) again.push_back(id);
        for (const auto& id : again) Later(1, [id] { Deliver(id); });
    });
}

// Follows the present store.signingKey, so after that setting changes this returns a different key
// from the one handed out before.
std::string Store::PublicKeyPem() { return PublicPem(StoreKey()); }

std::string Store::MakeReceipt(const std::string& productId, const std::string& transactionId, bool forged) {
    return MakeReceipt(productId, transactionId, forged, ReceiptFields{eng::Application::identifier(), 0});
}

// Builds three layers, each carried as text inside the next: the purchase, the payload with the
// purchase and its signature, and the receipt around them. The signature covers the exact
// characters of `json`, so that text must travel unchanged; writing it out again with other
// spacing or key order would break the check. Store and TransactionID lie outside the signature.
std::string Store::MakeReceipt(const std::string& productId, const std::string& transactionId, bool forged,
                               const ReceiptFields& fields) {
    nlohmann::ordered_json inner;
    inner["orderId"] = transactionId;
    inner["packageName"] = fields.packageName;
    inner["productId"] = productId;
    // Moves on with the delivery count: after the third delivery it is 1700000000003.
    inner["purchaseTime"] = 1700000000000LL + S().transactions;
    inner["purchaseState"] = fields.purchaseState;
    inner["purchaseToken"] = "token-" + transactionId;
    const std::string json = inner.dump();
    const std::string sig = Sign(forged ? ForgerKey() : StoreKey(), json);
    nlohmann::ordered_json payload;
    payload["json"] = json;
    payload["signature"] = eng::crypto::Base64Encode(sig);
    nlohmann::ordered_json receipt;
    receipt["Store"] = GooglePlay;
    receipt["TransactionID"] = transactionId;
    receipt["Payload"] = payload.dump();
    return receipt.dump();
}

bool Store::sheetShown() { return static_cast<bool>(S().sheet); }

// Takes the same path as the sheet's buttons and gives false when no sheet is open. The listener
// hears the result from the next frame's queue, so a caller has to let a frame run before looking
// at the outcome.
bool Store::Answer(bool buy) {
    State& s = S();
    if (!s.sheet) return false;
    Resolve(s.sheetProduct, buy);
    return true;
}

const std::vector<std::string>& Store::completed() { return S().completed; }
size_t Store::pendingCount() { return S().pending.size(); }

// Hands out the function itself by reference, so assigning to the result installs an observer and
// assigning null removes it.
std::function<void(const std::string&)>& Store::completionObserver() {
    static std::function<void(const std::string&)> f;
    return f;
}

void Store::Reset() {
    State& s = S();
    // The counter is carried over the wipe and raised. Starting again from 0 could let callbacks
    // queued earlier pass for current ones. Transaction numbers do begin again, so the next
    // delivery is 1001.
    const uint64_t gen = s.generation + 1;
    s = State{};
    s.generation = gen;
    completionObserver() = nullptr;
}

// Checks from the outside in and stops at the first failure, with the reason in `error`; on
// success `error` is left untouched. The fields of the purchase are read only after the signature
// over them has been verified.
std::optional<ValidatedPurchase> ReceiptValidator::Validate(const std::string& receipt,
                                                            std::string& error) const {
    Key key = KeyFromPem(publicKeyPem_, false);
    if (!key) {
        error = "the store's public key is not a PEM public key";
        return std::nullopt;
    }
    // The last argument turns exceptions off: broken JSON gives a discarded value, which is not an
    // object and so fails the next test. The two later parses work the same way.
    auto outer = nlohmann::json::parse(receipt, nullptr, false);
    if (!outer.is_object() || !outer.contains("Payload") || !outer["Payload"].is_string()) {
        error = "the receipt is not a store receipt";
        return std::nullopt;
    }
    if (TextOf(outer, "Store") != Store::GooglePlay) {
        error = "the receipt is not from the store";
        return std::nullopt;
    }
    auto payload = nlohmann::json::parse(outer["Payload"].get<std::string>(), nullptr, false);
    if (!payload.is_object() || !payload.contains("json") || !payload["json"].is_string() ||
        !payload.contains("signature") || !payload["signature"].is_string()) {
        error = "the receipt's payload is incomplete";
        return std::nullopt;
    }
    // Kept as the raw text, since the signature is over these characters and not over the parsed
    // values.
    const std::string json = payload["json"].get<std::string>();
    std::string sig;
    if (!eng::crypto::Base64Decode(payload["signature"].get<std::string>(), sig) ||
        !Verify(key.get(), json, sig)) {
        error = "the receipt's signature does not match the store's key";
        return std::nullopt;
    }
    auto inner = nlohmann::json::parse(json, nullptr, false);
    if (!inner.is_object() || !inner.contains("productId") || !inner["productId"].is_string()) {
        error = "the signed purchase names no product";
        return std::nullopt;
    }
    // Signed by the store, but perhaps for another app of the same store account.
    const std::string package = TextOf(inner, "packageName");
    if (package != packageName_) {
        error = "the signed purchase was made in another app (\"" + package + "\")";
        return std::nullopt;
    }
    // A missing state, or one that is not an integer such as the text "0", is refused and not
    // taken as purchased.
    const auto state = inner.find("purchaseState");
    if (state == inner.end() || !state->is_number_integer()) {
        error = "the signed purchase has no purchase state";
        return std::nullopt;
    }
    if (*state != 0) {
        // State 1 reads "the signed purchase is cancelled (state 1)"; an unlisted one such as 5
        // reads "not in the purchased state (state 5)".
        error = std::string("the signed purchase is ") +
                (*state == 1   ? "cancelled"
                 : *state == 2 ? "still pending"
                               : "not in the purchased state") +
                " (state " + state->dump() + ")";
        return std::nullopt;
    }
    ValidatedPurchase v;
    v.productId = inner["productId"].get<std::string>();
    v.orderId = TextOf(inner, "orderId");
    v.transactionId = TextOf(outer, "TransactionID");
    // TransactionID comes from the unsigned outer layer. Comparing it with the signed orderId
    // refuses a receipt whose outer id was changed to pass for a different transaction.
    if (v.orderId != v.transactionId) {
        error = "the receipt's transaction does not match its signed order";
        return std::nullopt;
    }
    return v;
}

}  // namespace plat
