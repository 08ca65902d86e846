#pragma once
// Stand-in for the first ad network's SDK: rewarded videos and interstitials.
//
// The game initialises it with its application key and ad units, assigns the handlers
// it wants in events(), and asks. Every notification arrives on the main thread through
// the engine's queue (never inside the call that caused it). What the "network" does is
// set in the settings (read when asked, so a test or the driver can change it at any
// time; docs/ads-and-store.md):
//   ads.first.videoAvailable   true | false          a rewarded video is ready to show
//   ads.first.order            normal | late-reward | skipped | show-failed
//   ads.first.interstitial     ready | load-failed   what the next load answers
//   ads.first.interstitialShow normal | clicked | show-failed
//   ads.first.autoFrames       frames before a shown advert resolves by itself
//   ads.first.countdown        real seconds of the desktop countdown (3)
// On screen an advert is a StandInSheet ("FirstAdOverlay") with a countdown and a close
// button; headless it resolves by the settings after a few frames.
#include <functional>
#include <string>
#include <vector>

namespace plat {

struct AdError {
    int code = 0;
    std::string description;
};

class FirstAdNetwork {
public:
    enum class AdUnit { RewardedVideo, Interstitial };

    // The SDK's notifications; unassigned ones are not delivered.
    struct Events {
        std::function<void()> onRewardedVideoAdOpened;
        std::function<void()> onRewardedVideoAdClosed;
        std::function<void(bool available)> onRewardedVideoAvailabilityChanged;
        std::function<void()> onRewardedVideoAdStarted;
        std::function<void()> onRewardedVideoAdEnded;
        std::function<void(const std::string& placement)> onRewardedVideoAdRewarded;
        std::function<void(const AdError&)> onRewardedVideoAdShowFailed;
        std::function<void()> onInterstitialAdReady;
        std::function<void(const AdError&)> onInterstitialAdLoadFailed;
        std::function<void()> onInterstitialAdShowSucceeded;
        std::function<void(const AdError&)> onInterstitialAdShowFailed;
        std::function<void()> onInterstitialAdClicked;
        std::function<void()> onInterstitialAdOpened;
        std::function<void()> onInterstitialAdClosed;
    };
    static Events& events();

    static void Init(const std::string& appKey, const std::vector<AdUnit>& units);
    static void ValidateIntegration();
    static void OnApplicationPause(bool paused);
    static bool IsRewardedVideoAvailable();
    static void ShowRewardedVideo();
    static void LoadInterstitial();
    static bool IsInterstitialReady();
    static void ShowInterstitial();

    // For tests and the driver.
    static bool initialised();
    static bool showing();                // an advert sheet is on the screen
    static int interstitialLoadsAsked();  // LoadInterstitial calls so far
    static int rewardedShowsAsked();      // ShowRewardedVideo calls so far
    // Ends the advert on the screen as the player would: after the countdown (earned)
    // or before it (skipped). False when nothing is shown.
    static bool CloseShown(bool earned);
    static void Reset();
};

}  // namespace plat
