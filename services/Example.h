#pragma once
// The manager of the second ad network: two rewarded slots, a normal one and a super
// one, each with its own code id (settings "ads.second.normalId", "ads.second.superId").
// A slot loads through the SDK, shows on request with its analytics records, and on
// the video's close grants through the placement table like the first network, but
// without waiting for a reward notification: every close grants. The super slot's
// close tells the super-reward panel (SuperRewardCallBack) instead of the placement's
// own event. The super slot starts loading on the manager's first frame.
//
// A run-long component reached through Example::Instance().
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "platform/SecondAdNetwork.h"
#include "services/AnalyticsRecords.h"

namespace fen {

class Example : public eng::Component {
public:
    static constexpr const char* kPauseReason = "second ad network video";

    Example();
    ~Example() override;
    static Example* Instance();

    void ShowSuperRewardAd();
    void ShowRewardAd(int i);
    void StartSuperReward();
    void LoadRewardAd();
    void LoadSuperRewardAd();
    void ReloadVideo();
    void ReloadSuperVideo();
    eng::Routine WaitSomeTime(std::function<void()> FinishAction);
    eng::Routine DelayCheckVideo();
    std::shared_ptr<plat::AdNative> AdNative();

    // The daily-gift row being asked for, shown in the position text of code 16; the
    // daily advert panel fills it in when it exists (else the saved next gift).
    static std::function<int()>& DailyAdIndex();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focus) override;

    int32_t id = 923351449;
    int32_t superid = 924542350;
    int32_t currentid = 923351449;
    bool getVideo = false;
    bool getSuperVideo = false;
    bool isPlayVideo = false;
    bool isPlaySuperVideo = false;
    std::shared_ptr<plat::RewardVideoAd> rewardAd;
    std::shared_ptr<plat::RewardVideoAd> superRewardAD;
    std::optional<gt_ad_show> gasNow;
    std::shared_ptr<plat::AdNative> adNative;
    eng::RoutineHandle rewardC, superRewardC;
    int waitSecond = 1;

    // Listener classes; each holds its manager by handle and does nothing once it is gone.
    class RewardVideoAdListener;
    class SuperRewardVideoAdListener;
    class RewardAdInteractionListener;
    class SuperRewardAdInteractionListener;
    class AppDownloadListener;
    class SuperAppDownloadListener;

    // What the listeners call.
    void OnLoadError(bool super, int code, const std::string& message);
    void OnLoaded(bool super, std::shared_ptr<plat::RewardVideoAd> ad);
    void OnClose(bool super);
    void OnVideoEnd(bool super, bool success);

private:
    void Show(bool super, const gt_ad_button_click& click, const gt_ad_show& show);
    void Load(bool super);
    void Restore();
    bool videoShowing_ = false;
    bool permissionsAsked_ = false;
};

}  // namespace fen
