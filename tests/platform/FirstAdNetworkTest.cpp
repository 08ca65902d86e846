// The first ad network's stand-in: the notifications of each scripted order, in order
// and only through the main-thread queue, and the advert sheet a player can close.
#include <gtest/gtest.h>

#include "TestDir.h"
#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "platform/FirstAdNetwork.h"
#include "platform/StandInSheet.h"

using plat::FirstAdNetwork;

namespace {

// Keeps one journal for both kinds of advert, so a test can compare the whole sequence of
// notifications with a single vector.
struct FirstAdNetworkTest : ::testing::Test {
    eng::Engine engine;
    std::vector<std::string> heard;

    FirstAdNetworkTest() {
        eng::Settings::Clear();
        eng::Application::SetPersistentDataPath(TestTempDir("fen_first_network"));
        auto& ev = FirstAdNetwork::events();
        // The returned handler accepts any arguments and drops them, which lets one helper serve
        // events with different signatures. It records the name alone, through the fixture pointer
        // it captured.
        auto note = [this](const char* what) { return [this, what](auto&&...) { heard.push_back(what); }; };
        ev.onRewardedVideoAdOpened = note("opened");
        ev.onRewardedVideoAdClosed = note("closed");
        ev.onRewardedVideoAdStarted = note("started");
        ev.onRewardedVideoAdEnded = note("ended");
        ev.onRewardedVideoAdRewarded = note("rewarded");
        ev.onRewardedVideoAdShowFailed = note("showFailed");
        ev.onInterstitialAdReady = note("ready");
        ev.onInterstitialAdLoadFailed = note("loadFailed");
        ev.onInterstitialAdShowSucceeded = note("showSucceeded");
        // Interstitial notices that share a name with a rewarded one get a prefix, so the journal
        // shows which advert sent them.
        ev.onInterstitialAdShowFailed = note("interstitialShowFailed");
        ev.onInterstitialAdClicked = note("clicked");
        ev.onInterstitialAdOpened = note("interstitialOpened");
        ev.onInterstitialAdClosed = note("interstitialClosed");
        FirstAdNetwork::Init("5f3a90e7",
                             {FirstAdNetwork::AdUnit::RewardedVideo, FirstAdNetwork::AdUnit::Interstitial});
        // Lets the work started by Init run before a test begins its own count of frames.
        engine.StepFrames(3);
    }
    ~FirstAdNetworkTest() override { eng::Settings::Clear(); }

    // Gives null when the sheet is not on the screen, so a test asserts on the result before it
    // presses the button.
    eng::Button* CloseButton() {
        eng::GameObject* go = eng::GameObject::FindByPath("FirstAdOverlay/Panel/Close");
        return go ? go->GetComponent<eng::Button>() : nullptr;
    }
};

}  // namespace

TEST_F(FirstAdNetworkTest, EachScriptedOrderArrivesInOrderOnLaterFrames) {
    struct Case {
        const char* order;
        std::vector<std::string> notices;
    };
    const Case cases[] = {
        {"normal", {"opened", "started", "ended", "rewarded", "closed"}},
        {"late-reward", {"opened", "started", "ended", "closed", "rewarded"}},
        {"skipped", {"opened", "started", "closed"}},
        {"show-failed", {"showFailed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        // The network is already initialised here, so the order must be picked up by a later show
        // for the cases to differ.
        eng::Settings::Set("ads.first.order", c.order);
        heard.clear();
        // Also checks that the previous case left a video available again, since one fixture runs
        // all the cases.
        ASSERT_TRUE(FirstAdNetwork::IsRewardedVideoAvailable());
        FirstAdNetwork::ShowRewardedVideo();
        EXPECT_TRUE(heard.empty());  // never inside the call
        // Nobody presses Close in this test, so the sheet has to finish by itself. Fifteen frames
        // cover the longest scripts, which have five notices.
        engine.StepFrames(15);
        EXPECT_EQ(heard, c.notices);
        EXPECT_FALSE(FirstAdNetwork::showing());
    }
}

TEST_F(FirstAdNetworkTest, TheSheetCoversTheGameAndItsCountdownDecidesTheReward) {
    eng::Settings::Set("ads.first.autoFrames", "-1");  // as on the desktop: the player closes it
    // Chosen to fall between the two waits below: after 30 frames the countdown is still running
    // and closing skips the video, after 70 it is over and the reward is given.
    eng::Settings::Set("ads.first.countdown", "1");
    FirstAdNetwork::ShowRewardedVideo();
    // No frame has been stepped since the show, so the sheet is created inside the call even
    // though its notifications wait.
    eng::GameObject* sheet = eng::GameObject::FindByName("FirstAdOverlay");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetComponent<eng::Canvas>()->sortingOrder, plat::StandInSheet::kSortingOrder);
    eng::Time::set_timeScale(0);  // the game stands still while the video runs on real time
    engine.StepFrames(30);
    ASSERT_NE(CloseButton(), nullptr);
    CloseButton()->onClick.Invoke();  // before the countdown ends: skipped
    engine.StepFrames(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"opened", "started", "closed"}));

    heard.clear();
    engine.StepFrames(1);
    FirstAdNetwork::ShowRewardedVideo();
    // The time scale is still 0 from the first half, so reaching the reward proves that the
    // countdown does not depend on game time.
    engine.StepFrames(70);
    // With autoFrames at -1 the sheet stays up after the countdown ends, until the button is
    // pressed.
    EXPECT_TRUE(FirstAdNetwork::showing());
    CloseButton()->onClick.Invoke();
    engine.StepFrames(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"opened", "started", "ended", "rewarded", "closed"}));
    EXPECT_EQ(eng::GameObject::FindByName("FirstAdOverlay"), nullptr);
}

TEST_F(FirstAdNetworkTest, NoVideoMeansAFailedShowAndInterstitialsAnswerTheirLoad) {
    eng::Settings::Set("ads.first.videoAvailable", "false");
    EXPECT_FALSE(FirstAdNetwork::IsRewardedVideoAvailable());
    // Asking for a video that is not available is still answered, with showFailed, so a caller
    // waiting for an outcome gets one.
    FirstAdNetwork::ShowRewardedVideo();
    engine.StepFrames(2);
    EXPECT_EQ(heard, std::vector<std::string>{"showFailed"});

    struct Case {
        const char* answer;
        const char* how;
        std::vector<std::string> notices;
    };
    // The answer column scripts the load and the how column scripts the show. In the last case the
    // show is set to normal but nothing was loaded, so it fails as well: loadFailed, then
    // interstitialShowFailed.
    const Case cases[] = {
        {"ready", "normal", {"ready", "interstitialOpened", "showSucceeded", "interstitialClosed"}},
        {"ready",
         "clicked",
         {"ready", "interstitialOpened", "showSucceeded", "clicked", "interstitialClosed"}},
        {"ready", "show-failed", {"ready", "interstitialShowFailed"}},
        {"load-failed", "normal", {"loadFailed", "interstitialShowFailed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " " + c.how);
        heard.clear();
        eng::Settings::Set("ads.first.interstitial", c.answer);
        eng::Settings::Set("ads.first.interstitialShow", c.how);
        FirstAdNetwork::LoadInterstitial();
        // The load's answer travels through the queue, so it needs frames of its own before the
        // show can find an advert ready.
        engine.StepFrames(5);
        FirstAdNetwork::ShowInterstitial();
        engine.StepFrames(12);
        EXPECT_EQ(heard, c.notices);
        EXPECT_FALSE(FirstAdNetwork::IsInterstitialReady());  // one load, one show
    }
}

TEST_F(FirstAdNetworkTest, NotificationsQueuedBeforeAResetReachNoOne) {
    FirstAdNetwork::ShowRewardedVideo();
    FirstAdNetwork::Reset();
    // As many frames as a full scripted order gets in the test above, so silence here means the
    // notifications were dropped and are not merely late.
    engine.StepFrames(15);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(FirstAdNetwork::initialised());
}
