#pragma once
// The manager of the first ad network: rewarded videos for every placement code (see
// PlacementTable.h) and one interstitial kept loaded for the merge screen.
//
// A run-long component reached through IronSourceManager::Instance(). On its first
// frame it initialises the SDK with the application key (setting "ads.first.appKey")
// and registers its handlers; from then on GameManager::ShowAdVideo lands in ShowVideo.
// While a video plays the game is paused (through GameTimeScale, so a battle that was
// already paused stays paused after the close) and the music is stopped.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "platform/FirstAdNetwork.h"

namespace fen {

class IronSourceManager : public eng::Component {
public:
    static constexpr const char* kPauseReason = "first ad network video";

    IronSourceManager();
    ~IronSourceManager() override;
    static IronSourceManager* Instance();

    // A rewarded video for the placement the caller has just written into
    // GameManager.WhitchAd; the argument is not used.
    void ShowVideo(int i);
    // The loaded interstitial, unless ads were removed or none is ready.
    void ShowInterstitial();

    // SDK notifications.
    void RewardedVideoAdOpenedEvent() {}
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool /*available*/) {}
    void RewardedVideoAdStartedEvent() {}
    void RewardedVideoAdEndedEvent() {}
    void RewardedVideoAdRewardedEvent(const std::string& placement);
    void RewardedVideoAdShowFailedEvent(const plat::AdError& error);
    void InterstitialAdReadyEvent() {}
    void InterstitialAdLoadFailedEvent(const plat::AdError& error);
    void InterstitialAdShowSucceededEvent() {}
    void InterstitialAdShowFailedEvent(const plat::AdError& error);
    void InterstitialAdClickedEvent() {}
    void InterstitialAdOpenedEvent() {}
    void InterstitialAdClosedEvent();

    void myLoadInterstitial();
    void myReloadInterstitial();
    eng::Routine WaitSomeTime(std::function<void()> FinishAction);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool isPaused) override;

    bool isGetReward = false;
    std::string isID = "5f3a90e7";  // replaced by the setting "ads.first.appKey"
    float waitSecond = 1.0f;
    eng::RoutineHandle InterstitialC;

private:
    void Restore();
    void ShowNotReadyTip(bool reachable);
    bool videoShowing_ = false;  // this manager paused the game and the music for a video
};

}  // namespace fen
