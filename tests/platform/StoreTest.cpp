// The store stand-in: initialisation answers, the confirmation sheet, purchases and
// their failures, re-delivery of what the game left pending, and signed receipts.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "TestDir.h"
#include "engine/core/App.h"
#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "engine/ui/Text.h"
#include "platform/Store.h"

namespace {

// Records the store's callbacks as text and lets a test choose, through the answer field, whether
// a delivered purchase is finished or left open.
struct Listener : plat::StoreListener {
    std::vector<std::string> calls;
    // Stays null until initialisation succeeds. Buying goes through this pointer, so it may be
    // used only after an Init that ended in "initialized".
    plat::StoreController* controller = nullptr;
    // Complete closes the purchase in the store. Pending leaves it open, to be delivered again to
    // the next listener.
    plat::PurchaseProcessingResult answer = plat::PurchaseProcessingResult::Complete;
    // Holds the receipt of the latest purchase only, so a test can validate what a real delivery
    // carried.
    std::string lastReceipt;
    void OnInitializeFailed(plat::InitializationFailureReason r) override {
        calls.push_back(std::string("initFailed ") + plat::ToString(r));
    }
    plat::PurchaseProcessingResult ProcessPurchase(const plat::PurchaseEventArgs& a) override {
        calls.push_back("purchase " + a.purchasedProduct.definition.id);
        lastReceipt = a.purchasedProduct.receipt;
        return answer;
    }
    void OnPurchaseFailed(const plat::Product& p, plat::PurchaseFailureReason r) override {
        calls.push_back("failed " + p.definition.id + " " + plat::ToString(r));
    }
    void OnInitialized(plat::StoreController* c, plat::ExtensionProvider*) override {
        calls.push_back("initialized");
        controller = c;
    }
};

struct StoreTest : ::testing::Test {
    eng::Engine engine;
    // Tests replace this with a new listener to act out a restart of the game; the next Init then
    // hands the new one to the store.
    std::shared_ptr<Listener> l = std::make_shared<Listener>();
    StoreTest() {
        eng::Settings::Clear();
        eng::Application::SetPersistentDataPath(TestTempDir("fen_store"));
    }
    ~StoreTest() override { eng::Settings::Clear(); }
    // May run several times in one test, each time with the current listener and the settings of
    // that moment. The three frames let the answer arrive, because it is not given inside
    // Initialize.
    void Init() {
        auto b = plat::ConfigurationBuilder::Instance(plat::StandardPurchasingModule::Instance());
        b.AddProduct("gem_pack", plat::ProductType::Consumable, {{plat::Store::GooglePlay, "gem_pack"}});
        b.AddProduct("no_ads", plat::ProductType::NonConsumable, {{plat::Store::GooglePlay, "no_ads"}});
        plat::Store::Initialize(l, b);
        engine.StepFrames(3);
    }
    // Needs a successful Init first. Ten frames are enough for the sheet to answer itself and for
    // the result to reach the listener, as long as autoFrames is not set to keep the sheet open.
    void Buy(const std::string& id) {
        l->controller->InitiatePurchase(l->controller->WithID(id));
        engine.StepFrames(10);
    }
};

}  // namespace

TEST_F(StoreTest, InitialisationAnswersAsTheSettingsSay) {
    struct Case {
        const char* how;
        const char* call;
    };
    for (Case c : {Case{"ok", "initialized"}, Case{"unavailable", "initFailed PurchasingUnavailable"},
                   Case{"no-products", "initFailed NoProductsAvailable"},
                   Case{"app-unknown", "initFailed AppNotKnown"}}) {
        SCOPED_TRACE(c.how);
        // A fresh listener for each case keeps the earlier answers out of the list, so the
        // comparison also proves that exactly one call was made.
        l = std::make_shared<Listener>();
        eng::Settings::Set("store.initialize", c.how);
        Init();
        EXPECT_EQ(l->calls, std::vector<std::string>{c.call});
    }
}

TEST_F(StoreTest, ThePurchaseSheetNamesTheProductAndItsPriceAndTheAnswerDecides) {
    eng::Settings::Set("store.product.gem_pack.title", "500 Gems");
    eng::Settings::Set("store.product.gem_pack.price", "$9.99");
    // Keeps the sheet open until Answer is called, which leaves time to read its texts and to try
    // a second purchase.
    eng::Settings::Set("store.autoFrames", "-1");
    Init();
    // Calls the controller directly instead of Buy, because the sheet has to be visible before a
    // single frame is stepped.
    l->controller->InitiatePurchase(l->controller->WithID("gem_pack"));
    ASSERT_TRUE(plat::Store::sheetShown());
    // A missing object gives "(none)", which fails the comparison with a readable text instead of
    // dereferencing null.
    auto text = [](const char* path) {
        eng::GameObject* go = eng::GameObject::FindByPath(path);
        return go ? go->GetComponent<eng::Text>()->text() : std::string("(none)");
    };
    EXPECT_EQ(text("StoreSheet/Panel/Title"), "500 Gems");
    EXPECT_EQ(text("StoreSheet/Panel/Detail"), "$9.99");
    EXPECT_NE(eng::GameObject::FindByPath("StoreSheet/Panel/Buy"), nullptr);

    // A second purchase while one is open is refused.
    l->controller->InitiatePurchase(l->controller->WithID("no_ads"));
    engine.StepFrames(2);
    // The refusal names no_ads and not gem_pack, so the purchase that is already open is left
    // undisturbed.
    EXPECT_EQ(l->calls.back(), "failed no_ads ExistingPurchasePending");

    // Answers the gem_pack sheet, which is still open after the refusal, and the player's no is
    // reported as UserCancelled.
    plat::Store::Answer(false);
    engine.StepFrames(2);
    EXPECT_EQ(l->calls.back(), "failed gem_pack UserCancelled");
    EXPECT_FALSE(plat::Store::sheetShown());
}

TEST_F(StoreTest, PurchasesSucceedFailOrWaitAndWaitingOnesComeBackAtTheNextStart) {
    Init();
    Buy("gem_pack");
    EXPECT_EQ(l->calls.back(), "purchase gem_pack");
    // The id is listed because the listener answered Complete; being delivered is not enough, as
    // the pending purchase below shows.
    EXPECT_EQ(plat::Store::completed(), std::vector<std::string>{"gem_pack"});

    eng::Settings::Set("store.purchase", "fail");
    Buy("gem_pack");
    EXPECT_EQ(l->calls.back(), "failed gem_pack PaymentDeclined");

    eng::Settings::Set("store.purchase", "success");
    // The same successful purchase now stays open: one purchase is pending and the completed list
    // still holds just the first gem_pack.
    l->answer = plat::PurchaseProcessingResult::Pending;
    Buy("no_ads");
    EXPECT_EQ(plat::Store::pendingCount(), 1u);
    EXPECT_EQ(plat::Store::completed().size(), 1u);

    // A new listener (the next start of the game) gets it again, then the scripted ones.
    l = std::make_shared<Listener>();
    eng::Settings::Set("store.pending", "gem_pack");
    Init();
    engine.StepFrames(3);
    EXPECT_EQ(l->calls, (std::vector<std::string>{"initialized", "purchase no_ads", "purchase gem_pack"}));
    // Traced through the test: gem_pack from the first purchase, no_ads once it is delivered
    // again, then the scripted gem_pack. The list spans both listeners and keeps duplicates.
    EXPECT_EQ(plat::Store::completed(), (std::vector<std::string>{"gem_pack", "no_ads", "gem_pack"}));

    eng::Settings::Set("store.unavailable", "gem_pack");
    l = std::make_shared<Listener>();
    eng::Settings::Set("store.pending", "");
    Init();
    Buy("gem_pack");
    // The product is still registered in Init, so the purchase can be started and is then refused
    // with a reason.
    EXPECT_EQ(l->calls.back(), "failed gem_pack ProductUnavailable");
}

TEST_F(StoreTest, ReceiptsProveTheStoreSignedThem) {
    const std::string key = plat::Store::PublicKeyPem();
    ASSERT_NE(key.find("BEGIN PUBLIC KEY"), std::string::npos);
    // The validator gets two things to check against, the store's public key and the identifier of
    // this application.
    plat::ReceiptValidator validator(key, eng::Application::identifier());
    std::string why;

    auto good = validator.Validate(plat::Store::MakeReceipt("gem_pack", "GPA.1"), why);
    ASSERT_TRUE(good) << why;
    EXPECT_EQ(good->productId, "gem_pack");
    EXPECT_EQ(good->transactionId, "GPA.1");

    // The last argument asks for a receipt with a bad signature. The reason must mention the
    // signature, so a refusal on other grounds does not pass.
    EXPECT_FALSE(validator.Validate(plat::Store::MakeReceipt("gem_pack", "GPA.2", true), why));
    EXPECT_NE(why.find("signature"), std::string::npos);

    // A receipt whose signed purchase was edited after signing.
    std::string edited = plat::Store::MakeReceipt("gem_pack", "GPA.3");
    const size_t at = edited.find("gem_pack");
    ASSERT_NE(at, std::string::npos);
    // Both ids have eight characters, so the receipt keeps its shape and only the signed content
    // differs.
    edited.replace(at, 8, "big_pack");
    EXPECT_FALSE(validator.Validate(edited, why));

    // The inputs run from text that does not parse to a receipt naming the right store around an
    // empty payload. Each must come back as a plain refusal.
    for (const char* bad : {"", "not json", "{}", "{\"Store\":\"GooglePlay\",\"Payload\":\"{}\"}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(validator.Validate(bad, why));
    }
    // An unusable key does not stop the validator from being built; it shows when Validate refuses
    // an otherwise good receipt.
    EXPECT_FALSE(plat::ReceiptValidator("not a key", eng::Application::identifier())
                     .Validate(plat::Store::MakeReceipt("gem_pack", "GPA.4"), why));

    // A store with a key of the test's own: the game's copy must match it.
    Init();
    // Initialising publishes the public key in the settings. It equals the key read at the top of
    // the test, so the validator built before Init still fits.
    EXPECT_EQ(eng::Settings::Get("store.publicKey"), key);
    Buy("gem_pack");
    // Runs the receipt from an actual purchase through the same check, not one made directly by
    // the test.
    EXPECT_TRUE(validator.Validate(l->lastReceipt, why)) << why;
}

TEST_F(StoreTest, ASignedReceiptProvesAPurchaseOnlyForThisAppAndOnceItIsPurchased) {
    plat::ReceiptValidator validator(plat::Store::PublicKeyPem(), eng::Application::identifier());
    using Fields = plat::Store::ReceiptFields;
    struct Case {
        const char* what;
        std::string receipt;
        // Compared as a part of the reason text, so the full wording may change as long as this
        // phrase remains.
        const char* why;  // "" = proven
    };
    const std::string app = eng::Application::identifier();
    // The store signs these; only what they say is wrong.
    const Case cases[] = {
        {"purchased in this app", plat::Store::MakeReceipt("gem_pack", "P1", false, Fields{app, 0}), ""},
        {"another app of the same store account",
         plat::Store::MakeReceipt("gem_pack", "P2", false, Fields{"com.other.game", 0}), "another app"},
        {"no package name", plat::Store::MakeReceipt("gem_pack", "P3", false, Fields{"", 0}), "another app"},
        {"cancelled", plat::Store::MakeReceipt("gem_pack", "P4", false, Fields{app, 1}), "cancelled"},
        {"still pending", plat::Store::MakeReceipt("gem_pack", "P5", false, Fields{app, 2}), "still pending"},
        {"an unknown state", plat::Store::MakeReceipt("gem_pack", "P6", false, Fields{app, 7}),
         "not in the purchased state"},
        // Members of the wrong type are refused, never thrown on.
        {"a store name that is not a text", R"({"Store":5,"Payload":"{}"})", "not from the store"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        auto v = validator.Validate(c.receipt, why);
        // Looks at the first character: a terminator there means the receipt has to be accepted,
        // anything else is the expected reason.
        if (*c.why) {
            EXPECT_FALSE(v);
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        } else {
            EXPECT_TRUE(v) << why;
        }
    }
}

TEST_F(StoreTest, AConfiguredSigningKeySignsAndTheGamesCopyFollowsIt) {
    // A key pair made for this test: the private half for the store only.
    EVP_PKEY* k = nullptr;
    // Ed25519 has no parameters to choose, so generation can follow straight after its init call.
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    ASSERT_EQ(EVP_PKEY_keygen_init(ctx), 1);
    ASSERT_EQ(EVP_PKEY_keygen(ctx, &k), 1);
    // The generated key does not depend on the context, so the context can go first.
    EVP_PKEY_CTX_free(ctx);
    BIO* bio = BIO_new(BIO_s_mem());
    // No cipher and no passphrase are given, so the private key is written as plain PEM text.
    PEM_write_bio_PrivateKey(bio, k, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    // The data pointer refers to memory owned by the BIO and has no terminator. The text is
    // therefore copied by its length, and before the BIO is freed.
    const std::string pem(data, static_cast<size_t>(n));
    BIO_free(bio);
    EVP_PKEY_free(k);

    // Has to be read before the signing key is set, since the public key follows that setting.
    const std::string before = plat::Store::PublicKeyPem();
    eng::Settings::Set("store.signingKey", pem);
    // The new pair takes effect on this very call, without initialising the store again.
    const std::string configured = plat::Store::PublicKeyPem();
    EXPECT_NE(configured, before);
    Init();
    EXPECT_EQ(eng::Settings::Get("store.publicKey"), configured);
    std::string why;
    EXPECT_TRUE(plat::ReceiptValidator(configured, eng::Application::identifier())
                    .Validate(plat::Store::MakeReceipt("gem_pack", "T9"), why))
        << why;
    // The same kind of receipt fails against the earlier public key, which shows that the
    // configured key really does the signing.
    EXPECT_FALSE(plat::ReceiptValidator(before, eng::Application::identifier())
                     .Validate(plat::Store::MakeReceipt("gem_pack", "T9"), why));
    eng::Settings::Set("store.signingKey", "");
}

TEST_F(StoreTest, DriverCommandsSetTheStandInsSettings) {
    Init();
    struct Case {
        const char* command;
        std::vector<std::string> args;
        const char* key;
        const char* value;
    };
    // Each row gives a command and the setting it should change. The store and ads commands put
    // their own prefix before the first argument, so first.order becomes ads.first.order, while
    // network turns off into the value false.
    const Case cases[] = {
        {"store", {"purchase", "cancel"}, "store.purchase", "cancel"},
        {"ads", {"first.order", "late-reward"}, "ads.first.order", "late-reward"},
        {"network", {"off"}, "network.reachable", "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const eng::Automation::Command* cmd = eng::Automation::FindCommand(c.command);
        ASSERT_NE(cmd, nullptr);
        nlohmann::json answer;
        std::string error;
        // The command is found as a pointer to a callable that returns success and fills in either
        // the answer or the error.
        ASSERT_TRUE((*cmd)(c.args, answer, error)) << error;
        EXPECT_EQ(eng::Settings::Get(c.key), c.value);
    }
    // The network case ran last and its setting still holds, so the application itself must now
    // report no connection.
    EXPECT_EQ(eng::Application::internetReachability(), eng::NetworkReachability::NotReachable);
    nlohmann::json answer;
    std::string error;
    // A setting name without a value is refused, and the error text must say something.
    EXPECT_FALSE((*eng::Automation::FindCommand("ads"))({"first.order"}, answer, error));
    EXPECT_FALSE(error.empty());
}
