#pragma once
// Stand-in for the second ad network's SDK: rewarded videos loaded per ad slot.
//
// The game makes an ad factory (AdNative), asks it to load a rewarded video for a slot
// with a load listener, attaches a play listener and a download listener to the video
// it gets, and shows it. Every listener call arrives on the main thread through the
// engine's queue. Behaviour (settings, read when asked; docs/ads-and-store.md):
//   ads.second.fill        loaded | load-error    what a load answers
//   ads.second.errorCode   the code of a load error (40001)
//   ads.second.order       normal | closed-early | error
//   ads.second.download    true: the video advertises an app whose download runs
//   ads.second.autoFrames  frames before a shown video resolves by itself
//   ads.second.countdown   real seconds of the desktop countdown (3)
// On screen a video is a StandInSheet ("SecondAdOverlay").
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

enum class AdOrientation { Vertical, Horizontal };

struct AdSlot {
    std::string codeId;
    bool supportDeepLink = false;
    int imageWidth = 0, imageHeight = 0;
    std::string rewardName;
    int rewardAmount = 0;
    std::string userId;
    std::string mediaExtra;
    AdOrientation orientation = AdOrientation::Vertical;
};

class RewardAdInteractionListener {
public:
    virtual ~RewardAdInteractionListener() = default;
    virtual void OnAdShow() = 0;
    virtual void OnAdVideoBarClick() = 0;
    virtual void OnAdClose() = 0;
    virtual void OnVideoComplete() = 0;
    virtual void OnVideoError() = 0;
    virtual void OnRewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName) = 0;
};

class AppDownloadListener {
public:
    virtual ~AppDownloadListener() = default;
    virtual void OnIdle() = 0;
    virtual void OnDownloadActive(int64_t total, int64_t current, const std::string& file,
                                  const std::string& app) = 0;
    virtual void OnDownloadPaused(int64_t total, int64_t current, const std::string& file,
                                  const std::string& app) = 0;
    virtual void OnDownloadFailed(int64_t total, int64_t current, const std::string& file,
                                  const std::string& app) = 0;
    virtual void OnDownloadFinished(int64_t total, const std::string& file, const std::string& app) = 0;
    virtual void OnInstalled(const std::string& file, const std::string& app) = 0;
};

// A loaded video. Showing it twice while it is on the screen, or after it closed,
// changes nothing (logged).
class RewardVideoAd : public std::enable_shared_from_this<RewardVideoAd> {
public:
    explicit RewardVideoAd(AdSlot slot) : slot_(std::move(slot)) {}
    void SetRewardAdInteractionListener(std::shared_ptr<RewardAdInteractionListener> l) {
        play_ = std::move(l);
    }
    void SetDownloadListener(std::shared_ptr<AppDownloadListener> l) { download_ = std::move(l); }
    void SetShowDownLoadBar(bool on) { downloadBar_ = on; }
    void ShowRewardVideoAd();

    const AdSlot& slot() const { return slot_; }
    bool downloadBar() const { return downloadBar_; }
    bool onScreen() const { return onScreen_; }
    bool closed() const { return closed_; }
    int showCalls() const { return showCalls_; }
    // Ends it as the player would (after the countdown: earned) or as a broken video.
    void Finish(bool earned);

private:
    friend class SecondAdNetwork;
    void Fail();
    AdSlot slot_;
    std::shared_ptr<RewardAdInteractionListener> play_;
    std::shared_ptr<AppDownloadListener> download_;
    bool downloadBar_ = false;
    bool onScreen_ = false;
    bool closed_ = false;
    int showCalls_ = 0;
};

class RewardVideoAdListener {
public:
    virtual ~RewardVideoAdListener() = default;
    virtual void OnError(int code, const std::string& message) = 0;
    virtual void OnRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) = 0;
    virtual void OnRewardVideoCached() = 0;
};

class AdNative {
public:
    void LoadRewardVideoAd(const AdSlot& slot, std::shared_ptr<RewardVideoAdListener> listener);
};

class SecondAdNetwork {
public:
    static std::shared_ptr<AdNative> CreateAdNative();
    static void RequestPermissionIfNecessary();

    // For tests and the driver.
    static int permissionRequests();
    static int loadsAsked();
    static std::shared_ptr<RewardVideoAd> shown();  // the video on the screen, if any
    static void Reset();
};

}  // namespace plat
