// The second ad network's stand-in: loads, the play listener's calls of each scripted
// order, and videos shown twice.
#include <gtest/gtest.h>

#include "TestDir.h"
#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "platform/SecondAdNetwork.h"

namespace {

// One object plays all three listener roles, so load, play and download calls land in a single
// list and their relative order can be checked.
struct Journal : plat::RewardVideoAdListener, plat::RewardAdInteractionListener, plat::AppDownloadListener {
    std::vector<std::string> calls;
    // The ad holds this journal as its listener, so the journal only hands the ad on.
    std::shared_ptr<plat::RewardVideoAd> loaded;
    // Records the code and leaves out the message, so a test depends on the number alone.
    void OnError(int code, const std::string&) override { calls.push_back("error " + std::to_string(code)); }
    void OnRewardVideoAdLoad(std::shared_ptr<plat::RewardVideoAd> a) override {
        calls.push_back("loaded");
        loaded = a;
    }
    void OnRewardVideoCached() override { calls.push_back("cached"); }
    void OnAdShow() override { calls.push_back("show"); }
    void OnAdVideoBarClick() override { calls.push_back("bar"); }
    void OnAdClose() override { calls.push_back("close"); }
    void OnVideoComplete() override { calls.push_back("complete"); }
    void OnVideoError() override { calls.push_back("videoError"); }
    // Flattens the three arguments into one entry. With the slot set up below, a verified reward
    // reads "verify true 3 金币".
    void OnRewardVerify(bool ok, int amount, const std::string& name) override {
        calls.push_back("verify " + std::string(ok ? "true " : "false ") + std::to_string(amount) + " " +
                        name);
    }
    // Idle, paused and failed downloads leave no entry, so the expected lists say nothing about
    // them.
    void OnIdle() override {}
    void OnDownloadActive(int64_t, int64_t, const std::string&, const std::string&) override {
        calls.push_back("downloading");
    }
    void OnDownloadPaused(int64_t, int64_t, const std::string&, const std::string&) override {}
    void OnDownloadFailed(int64_t, int64_t, const std::string&, const std::string&) override {}
    void OnDownloadFinished(int64_t, const std::string&, const std::string&) override {
        calls.push_back("downloaded");
    }
    void OnInstalled(const std::string&, const std::string&) override { calls.push_back("installed"); }
};

struct SecondAdNetworkTest : ::testing::Test {
    eng::Engine engine;
    // Shared because the network and the loaded video both take the journal as a listener.
    std::shared_ptr<Journal> j = std::make_shared<Journal>();
    std::shared_ptr<plat::RewardVideoAd> ad;  // the last one loaded
    plat::AdSlot slot;
    SecondAdNetworkTest() {
        eng::Settings::Clear();
        eng::Application::SetPersistentDataPath(TestTempDir("fen_second_network"));
        slot.codeId = "923351449";
        slot.rewardName = "金币";
        slot.rewardAmount = 3;
    }
    ~SecondAdNetworkTest() override { eng::Settings::Clear(); }
    // Asks for a video and steps enough frames for both the loaded and the cached call, or for the
    // error, to arrive.
    void Load() {
        plat::SecondAdNetwork::CreateAdNative()->LoadRewardVideoAd(slot, j);
        engine.StepFrames(6);
        // Moving empties the journal's pointer, which breaks the ownership cycle between journal
        // and video. After a failed load the pointer is null, so the fixture keeps the video it
        // had before.
        if (j->loaded) ad = std::move(j->loaded);
    }
};

}  // namespace

TEST_F(SecondAdNetworkTest, ALoadAnswersWithAVideoOrAnErrorCode) {
    Load();
    EXPECT_EQ(j->calls, (std::vector<std::string>{"loaded", "cached"}));
    ASSERT_TRUE(ad);
    // The slot travels with the video, so the id set in the fixture can be read back from it.
    EXPECT_EQ(ad->slot().codeId, "923351449");

    j->calls.clear();
    eng::Settings::Set("ads.second.fill", "load-error");
    eng::Settings::Set("ads.second.errorCode", "40025");
    Load();
    EXPECT_EQ(j->calls, std::vector<std::string>{"error 40025"});
    // The failed load counts too: one that filled plus one that ended in an error makes 2.
    EXPECT_EQ(plat::SecondAdNetwork::loadsAsked(), 2);
}

TEST_F(SecondAdNetworkTest, EachScriptedOrderReachesThePlayListener) {
    struct Case {
        const char* order;
        bool download;
        std::vector<std::string> calls;
    };
    // Switching the download on adds three calls between show and complete and leaves the rest of
    // the normal order as it was. The two orders that break off never reach verify.
    const Case cases[] = {
        {"normal", false, {"show", "complete", "verify true 3 金币", "close"}},
        {"closed-early", false, {"show", "close"}},
        {"error", false, {"show", "videoError", "close"}},
        {"normal",
         true,
         {"show", "downloading", "downloaded", "installed", "complete", "verify true 3 金币", "close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        eng::Settings::Set("ads.second.order", c.order);
        eng::Settings::Set("ads.second.download", c.download ? "true" : "false");
        // Each case needs a fresh video, because one that has been shown does not play again.
        Load();
        // Drops the loaded and cached entries, so the comparison below starts with the show.
        j->calls.clear();
        // The listeners belong to the video and not to the network, so they are attached again
        // after each load and before the show.
        ad->SetRewardAdInteractionListener(j);
        ad->SetDownloadListener(j);
        ad->SetShowDownLoadBar(true);
        ad->ShowRewardVideoAd();
        EXPECT_TRUE(j->calls.empty());
        // The video counts as shown as soon as it is asked for, before the listener has heard
        // anything. It stops counting once it has closed.
        EXPECT_EQ(plat::SecondAdNetwork::shown(), ad);
        engine.StepFrames(15);
        EXPECT_EQ(j->calls, c.calls);
        EXPECT_TRUE(ad->closed());
        EXPECT_EQ(plat::SecondAdNetwork::shown(), nullptr);
    }
}

TEST_F(SecondAdNetworkTest, AVideoIsShownOnceHoweverOftenItIsAskedFor) {
    // Stops the video from closing by itself, so the explicit Finish below decides when it ends.
    eng::Settings::Set("ads.second.autoFrames", "-1");
    Load();
    ad->SetRewardAdInteractionListener(j);
    j->calls.clear();
    ad->ShowRewardVideoAd();
    ad->ShowRewardVideoAd();  // again while on the screen
    engine.StepFrames(2);
    // Ends the video without completion: the journal gets close, with neither complete nor verify
    // before it.
    ad->Finish(false);
    ad->ShowRewardVideoAd();  // again after its close
    engine.StepFrames(5);
    EXPECT_EQ(j->calls, (std::vector<std::string>{"show", "close"}));
    // Counts requests, not showings: three calls were made and the listener still heard a single
    // show and a single close.
    EXPECT_EQ(ad->showCalls(), 3);
}

TEST_F(SecondAdNetworkTest, PermissionsAreCountedWhereTheGameAsksForThem) {
    plat::SecondAdNetwork::RequestPermissionIfNecessary();
    // Exactly 1 after one request means that the count starts from zero in this test.
    EXPECT_EQ(plat::SecondAdNetwork::permissionRequests(), 1);
}
