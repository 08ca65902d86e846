/*
 * Runs two rewarded-video slots, normal and super, through loading, showing, closing and
 * reloading. SDK listeners pass their callbacks to shared handlers with a flag naming the slot. A
 * loaded ad fills the slot and raises its ready flag; Show lowers that flag, raises the playing
 * flag and pauses the game; OnClose empties the slot, resumes the game, grants the reward and
 * schedules the next load. Load failures schedule another load too. Analytics records are sent
 * along the way.
 */
#include "services/Example.h"

#include <climits>
#include <cstdlib>

#include "engine/core/App.h"
#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Single.h"
#include "foundation/ComAudio.h"
#include "foundation/ComEventCenter.h"
#include "foundation/GameManager.h"
#include "foundation/GameTimeScale.h"
#include "foundation/LanguageManager.h"
#include "foundation/SaveDataCom.h"
#include "services/AppLogManager.h"
#include "services/PlacementTable.h"

namespace fen {
namespace {
constexpr const char* kAdType = "激励视频";

// Labels written to the analytics records for one placement; the endless text replaces the normal
// one only where it is given.
struct ShowPosition {
    const char* position;
    const char* endlessPosition;  // null = the same
    const char* type;
};
// By placement code 1 to 16.
const ShowPosition kPositions[16] = {
    {"签到奖励双倍", nullptr, "多倍奖励"},
    {"转盘使用免费", nullptr, "抽奖"},
    {"离线收益双倍", nullptr, "多倍奖励"},
    {"空投领取免费", nullptr, "解锁物品"},
    {"人物升级双倍", nullptr, "多倍奖励"},
    {"收益加速免费", nullptr, "加速"},
    {"购买枪械免费", nullptr, "解锁物品"},
    {"关卡复活免费", "无尽复活免费", "复活"},
    {"关卡奖励双倍", "无尽奖励双倍", "多倍奖励"},
    {"解锁新枪奖励", nullptr, "解锁物品"},
    {"升级枪械免费", nullptr, "解锁物品"},
    {"关卡使用防护盾", "无尽使用防护盾", "解锁物品"},
    {"关卡使用超级枪", "无尽使用超级枪", "解锁物品"},
    {"体力获取免费", nullptr, "解锁物品"},
    {"金猪奖励获得", nullptr, "多倍奖励"},
    {"每日礼物奖励", nullptr, "每日任务"},
};

bool Reachable() {
    return eng::Application::internetReachability() != eng::NetworkReachability::NotReachable;
}

// Handlers run inside the broadcast, so a standard exception from one is logged here and the
// caller can still send its click record.
void Tip(const std::string& text) {
    try {
        ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips, text);
    } catch (const std::exception& ex) {
        eng::Log::Error(std::string("ShowTips handler failed: ") + ex.what());
    }
}

// Accepts only whole numbers in the 32-bit range. The range test comes first so that the cast to
// 64 bits is defined for large values; 12.5 then fails because it casts to 12. A refused value
// yields the fallback.
int32_t IdSetting(const char* key, int32_t fallback) {
    const double v = eng::Settings::GetNumber(key, fallback);
    if (v < INT32_MIN || v > INT32_MAX || v != static_cast<double>(static_cast<int64_t>(v))) {
        eng::Log::Error(std::string("setting ") + key + " is not a 32-bit code id; the shipped id is used");
        return fallback;
    }
    return static_cast<int32_t>(v);
}

void InstallCommands() {
    // Awake calls this for each manager created, so an existing command is left in place.
    if (eng::Automation::FindCommand("super-video")) return;
    eng::Automation::AddCommand(
        "super-video", [](const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
            // The manager is looked up on each call and not captured, so the command can outlast
            // the manager that installed it.
            Example* m = Example::Instance();
            GameManager* gm = GameManager::Instance();
            if (!m || !gm) {
                error = "no second ad network manager or GameManager in this run";
                return false;
            }
            // As the super-reward panel asks: placement code 1, then the super slot.
            gm->WhitchAd = args.empty() ? 1 : std::atoi(args[0].c_str());
            m->ShowSuperRewardAd();
            answer["loaded"] = m->isPlaySuperVideo;
            return true;
        });
}
}  // namespace

// ---------------------------------------------------------------- listeners

class Example::RewardVideoAdListener : public plat::RewardVideoAdListener {
public:
    // The SDK may hold a listener longer than the component lives. The handle lets late callbacks
    // do nothing, and the flag tells the shared handlers which slot is meant.
    explicit RewardVideoAdListener(Example* e, bool super = false) : example(e), super_(super) {}
    void OnError(int code, const std::string& message) override {
        if (auto* e = example.get()) e->OnLoadError(super_, code, message);
    }
    void OnRewardVideoAdLoad(std::shared_ptr<plat::RewardVideoAd> ad) override {
        if (auto* e = example.get()) e->OnLoaded(super_, std::move(ad));
    }
    void OnRewardVideoCached() override {
        if (example) eng::Log::Info(super_ ? "OnSuperRewardVideoCached" : "OnRewardVideoCached");
    }
    eng::Handle<Example> example;

private:
    bool super_;
};
// Differs from its base only in fixing the flag to true, which sends results to the super slot.
class Example::SuperRewardVideoAdListener : public Example::RewardVideoAdListener {
public:
    explicit SuperRewardVideoAdListener(Example* e) : RewardVideoAdListener(e, true) {}
};

// Passes show events to the manager. Completion and error only lead to a report through
// OnVideoEnd; the slot is emptied and the reward granted on close.
class Example::RewardAdInteractionListener : public plat::RewardAdInteractionListener {
public:
    explicit RewardAdInteractionListener(Example* e, bool super = false) : example(e), super_(super) {}
    void OnAdShow() override {
        if (example) eng::Log::Info(super_ ? "SuperrewardVideoAd show" : "rewardVideoAd show");
    }
    void OnAdVideoBarClick() override {
        if (example) eng::Log::Info(super_ ? "SuperrewardVideoAd bar click" : "rewardVideoAd bar click");
    }
    void OnAdClose() override {
        if (auto* e = example.get()) e->OnClose(super_);
    }
    void OnVideoComplete() override {
        if (auto* e = example.get()) e->OnVideoEnd(super_, true);
    }
    void OnVideoError() override {
        if (auto* e = example.get()) e->OnVideoEnd(super_, false);
    }
    void OnRewardVerify(bool, int, const std::string&) override {}
    eng::Handle<Example> example;

private:
    bool super_;
};
class Example::SuperRewardAdInteractionListener : public Example::RewardAdInteractionListener {
public:
    explicit SuperRewardAdInteractionListener(Example* e) : RewardAdInteractionListener(e, true) {}
};

// Only logs download progress; no slot state depends on these callbacks.
class Example::AppDownloadListener : public plat::AppDownloadListener {
public:
    explicit AppDownloadListener(Example* e) : example(e) {}
    void OnIdle() override {}
    void OnDownloadActive(int64_t, int64_t, const std::string&, const std::string&) override {
        if (example) eng::Log::Info("下载中，点击下载区域暂停");
    }
    void OnDownloadPaused(int64_t, int64_t, const std::string&, const std::string&) override {
        if (example) eng::Log::Info("下载暂停，点击下载区域继续");
    }
    void OnDownloadFailed(int64_t, int64_t, const std::string&, const std::string&) override {
        if (example) eng::Log::Error("下载失败，点击下载区域重新下载");
    }
    void OnDownloadFinished(int64_t, const std::string&, const std::string&) override {
        if (example) eng::Log::Info("下载完成，点击下载区域重新下载");
    }
    void OnInstalled(const std::string&, const std::string&) override {
        if (example) eng::Log::Info("安装完成，点击下载区域打开");
    }
    eng::Handle<Example> example;
};
class Example::SuperAppDownloadListener : public Example::AppDownloadListener {
public:
    explicit SuperAppDownloadListener(Example* e) : AppDownloadListener(e) {}
};

// ---------------------------------------------------------------- manager

Example::Example() = default;
Example::~Example() { eng::Single<Example>::Release(this); }

Example* Example::Instance() { return eng::Single<Example>::Get(); }

// Returns a reference so that the source of the daily gift index can be assigned from outside.
// While it is empty, ShowRewardAd reads the index from SaveDataCom.
std::function<int()>& Example::DailyAdIndex() {
    static std::function<int()> f;
    return f;
}

void Example::Awake() {
    eng::Single<Example>::Set(this);
    // The members' existing values serve as fallbacks, so a missing or refused setting leaves the
    // id as it was.
    id = IdSetting("ads.second.normalId", id);
    superid = IdSetting("ads.second.superId", superid);
    // Must follow the settings read, or the click and show records would carry the id from before
    // it.
    currentid = id;
    InstallCommands();
}

void Example::Start() {
    // Without a first load nothing ever fills the super slot.
    StartSuperReward();
}

// If the component goes while a video is up, no close can reach it any more, so the pause and the
// music are restored here.
void Example::OnDestroy() {
    if (videoShowing_) Restore();
    eng::Single<Example>::Release(this);
}

void Example::OnApplicationFocus(bool focus) {
    if (focus && LanguageManager::isChineseVersion) StartCoroutine(DelayCheckVideo(), "DelayCheckVideo");
}

// Created on first use and then shared by both slots. The permission flag is separate from the
// pointer, so the request is made once even if creation has to be repeated.
std::shared_ptr<plat::AdNative> Example::AdNative() {
    if (!adNative) {
        adNative = plat::SecondAdNetwork::CreateAdNative();
        if (!permissionsAsked_) {
            permissionsAsked_ = true;
            plat::SecondAdNetwork::RequestPermissionIfNecessary();
        }
    }
    return adNative;
}

void Example::StartSuperReward() {
    superRewardC = StartCoroutine(WaitSomeTime([this] { LoadSuperRewardAd(); }));
}

void Example::LoadRewardAd() { Load(false); }
void Example::LoadSuperRewardAd() { Load(true); }

// A filled slot refuses a new load. The ad stays in its slot while it plays, so loading is
// possible again only after OnClose has emptied it.
void Example::Load(bool super) {
    if (super ? superRewardAD : rewardAd) {
        eng::Log::Error(super ? "超级广告已经加载" : "广告已经加载");
        return;
    }
    const int32_t code = super ? superid : id;
    gt_ad_request req;
    req.ad_type = kAdType;
    req.code_id = code;
    // Sent before the SDK is called, so the request record precedes the record of its outcome.
    AppLogManager::Instance().CallAppLog(req);

    plat::AdSlot slot;
    slot.codeId = std::to_string(code);
    slot.supportDeepLink = true;
    slot.imageWidth = 1080;
    slot.imageHeight = 1920;
    slot.rewardName = "金币";
    slot.rewardAmount = 3;
    slot.userId = "user123";
    slot.mediaExtra = "media_extra";
    slot.orientation = plat::AdOrientation::Vertical;
    std::shared_ptr<plat::RewardVideoAdListener> listener;
    // The listener type decides which slot the answer fills; the ad slot settings differ only in
    // the code id.
    if (super)
        listener = std::make_shared<SuperRewardVideoAdListener>(this);
    else
        listener = std::make_shared<RewardVideoAdListener>(this);
    AdNative()->LoadRewardVideoAd(slot, listener);
}

void Example::OnLoadError(bool super, int code, const std::string& message) {
    eng::Log::Info(std::string(super ? "super" : "normal") +
                   " rewarded slot failed to load: " + std::to_string(code) + " " + message);
    gt_ad_send rec;
    rec.ad_type = kAdType;
    rec.code_id = super ? superid : id;
    rec.ad_code = std::to_string(code);
    // Both branches send the record and schedule another load, differing only in order. Nothing
    // limits the number of attempts; the wait in WaitSomeTime spaces them.
    if (super) {
        ReloadSuperVideo();
        AppLogManager::Instance().CallAppLog(rec);
    } else {
        AppLogManager::Instance().CallAppLog(rec);
        ReloadVideo();
    }
}

// A null ad returns before the slot, its ready flag or any record is touched.
void Example::OnLoaded(bool super, std::shared_ptr<plat::RewardVideoAd> ad) {
    if (!ad) return;
    eng::Log::Info(super ? "OnSuperRewardVideoAdLoad" : "OnRewardVideoAdLoad");
    if (super) {
        // Listeners are attached before the ad is stored and flagged ready, so no show can start
        // without them.
        ad->SetRewardAdInteractionListener(std::make_shared<SuperRewardAdInteractionListener>(this));
        ad->SetDownloadListener(std::make_shared<SuperAppDownloadListener>(this));
        superRewardAD = ad;
        getSuperVideo = true;
    } else {
        ad->SetRewardAdInteractionListener(std::make_shared<RewardAdInteractionListener>(this));
        ad->SetDownloadListener(std::make_shared<AppDownloadListener>(this));
        rewardAd = ad;
        getVideo = true;
    }
    gt_ad_send rec;
    rec.ad_type = kAdType;
    rec.code_id = super ? superid : id;
    // Empty text marks a successful load, while OnLoadError writes the error number in the same
    // field. Left unset, it would be written as null.
    rec.ad_code = "";
    AppLogManager::Instance().CallAppLog(rec);
}

// Uses the super slot only and does not fall back to the normal one. When nothing is ready, the
// player gets a tip and the click is recorded without a show.
void Example::ShowSuperRewardAd() {
    gt_ad_button_click click;
    gt_ad_show show;
    click.ad_type = show.ad_type = kAdType;
    click.ad_position = show.ad_position = "超级奖励";
    click.ad_position_type = show.ad_position_type = "多倍奖励";
    click.code_id = show.code_id = currentid;
    if (getSuperVideo) {
        Show(true, click, show);
        return;
    }
    Tip(Reachable() ? "广告还未就绪..." : "请检查网络");
    AppLogManager::Instance().CallAppLog(click);
}

void Example::ShowRewardAd(int i) {
    gt_ad_button_click click;
    gt_ad_show show;
    click.ad_type = show.ad_type = kAdType;
    // Codes outside 1 to 16 leave the positions absent and the code id at 0, but a ready video is
    // still shown.
    if (i >= 1 && i <= 16) {
        const ShowPosition& p = kPositions[i - 1];
        GameManager* gm = GameManager::Instance();
        const bool endless = gm && gm->isWuJin;
        // Code 8 gives "无尽复活免费" when isWuJin is set and "关卡复活免费" otherwise. Code 10 has no endless
        // text and keeps its normal one in both cases.
        std::string position = endless && p.endlessPosition ? p.endlessPosition : p.position;
        if (i == 16) {
            auto& index = DailyAdIndex();
            // Code 16 gets the gift index appended, so index 2 gives "每日礼物奖励2".
            position += std::to_string(index ? index() : SaveDataCom::Instance().AdGiftIndex);
        }
        click.ad_position = show.ad_position = position;
        click.ad_position_type = show.ad_position_type = p.type;
        click.code_id = show.code_id = currentid;
        show.ad_code = "";
    }
    // The super slot is preferred, so the normal video is used only when no super one is ready.
    if (getSuperVideo) {
        Show(true, click, show);
    } else if (getVideo) {
        Show(false, click, show);
    } else {
        Tip(Reachable() ? "广告还未就绪..." : "请检查网络");
        AppLogManager::Instance().CallAppLog(click);
    }
}

void Example::Show(bool super, const gt_ad_button_click& click, const gt_ad_show& show) {
    AppLogManager::Instance().CallAppLog(click);
    AppLogManager::Instance().CallAppLog(show);
    // Kept because the end callback brings only success or failure; OnVideoEnd takes the positions
    // from here.
    gasNow = show;
    // This copy shares ownership, so the ad stays alive through the call below even if the slot is
    // reset meanwhile.
    auto ad = super ? superRewardAD : rewardAd;
    if (super) {
        // Only the ready flag drops; the ad stays in the slot until it closes. A second request
        // therefore cannot use the same video, while DelayCheckVideo can still find it.
        getSuperVideo = false;
        isPlaySuperVideo = true;
    } else {
        getVideo = false;
        isPlayVideo = true;
    }
    if (ad) {
        ad->SetShowDownLoadBar(true);
        ad->ShowRewardVideoAd();
    } else {
        eng::Log::Error("a slot marked loaded holds no video; nothing is shown");
    }
    // Restore resumes with the same reason, so the two calls must keep using the same constant.
    GameTimeScale::Pause(kPauseReason);
    if (ComAudio* audio = ComAudio::instance()) audio->PauseBGM();
    videoShowing_ = true;
}

void Example::OnClose(bool super) {
    eng::Log::Info(super ? "superRewardAD close" : "rewardVideoAd close");
    // Emptying the slot comes first: Load refuses a filled slot, and DelayCheckVideo must not show
    // a closed video again.
    if (super)
        superRewardAD.reset();
    else
        rewardAd.reset();
    // The game is given back before the reward, so a handler that resumes on its own
    // keeps its word. Every close grants; the super slot's goes to the super-reward panel.
    Restore();
    if (super) {
        // The event is passed by the address of a local, so the pointer is valid only until the
        // call returns. The normal slot passes none.
        const ComEventTypeEnum superEvent = ComEventTypeEnum::SuperRewardCallBack;
        GrantRewardedClose(&superEvent);
    } else {
        GrantRewardedClose();
    }
    if (super) {
        ReloadSuperVideo();
        isPlaySuperVideo = false;
    } else {
        ReloadVideo();
        isPlayVideo = false;
    }
}

// May run more than once. Resuming the time scale is repeated each time, but the music resumes
// only if videoShowing_ was still set.
void Example::Restore() {
    GameTimeScale::Resume(kPauseReason);
    if (videoShowing_) {
        videoShowing_ = false;
        if (ComAudio* audio = ComAudio::instance()) audio->ResumeBGM();
    }
}

// Reports the outcome without touching the slot, which waits for OnClose. The code id is that of
// the slot that played, whereas the click and show records carry currentid.
void Example::OnVideoEnd(bool super, bool success) {
    gt_ad_show_end rec;
    rec.ad_type = kAdType;
    if (gasNow) {
        rec.ad_position = gasNow->ad_position;
        rec.ad_position_type = gasNow->ad_position_type;
    }
    rec.code_id = super ? superid : id;
    rec.result = success ? "success" : "fail";
    AppLogManager::Instance().CallAppLog(rec);
    if (success)
        eng::Log::Info(super ? "SuperrewardVideoAd complete" : "rewardVideoAd complete");
    else
        eng::Log::Error(super ? "SuperrewardVideoAd error" : "rewardVideoAd error");
}

void Example::ReloadVideo() {
    // Stopping a wait still in progress keeps one pending load per slot; a second call restarts
    // the delay.
    if (eng::IsRunning(rewardC)) StopCoroutine(rewardC);
    rewardC = StartCoroutine(WaitSomeTime([this] { LoadRewardAd(); }));
}

void Example::ReloadSuperVideo() {
    // StartSuperReward keeps its routine in the same member, so the first scheduled load is
    // replaced here as well.
    if (eng::IsRunning(superRewardC)) StopCoroutine(superRewardC);
    superRewardC = StartCoroutine(WaitSomeTime([this] { LoadSuperRewardAd(); }));
}

// The action is taken by value so that it lives in the coroutine across the wait; a reference to
// the caller's temporary would dangle. An empty action is skipped.
eng::Routine Example::WaitSomeTime(std::function<void()> FinishAction) {
    co_await eng::WaitForSeconds(static_cast<float>(waitSecond));
    if (FinishAction) FinishAction();
}

eng::Routine Example::DelayCheckVideo() {
    // Waiting for the end of the frame lets a close that arrives with the return to the app empty
    // its slot first.
    co_await eng::EndOfFrame();
    // A video interrupted by leaving the app is shown again; one that closed meanwhile
    // has no video any more and is never handed back to the SDK.
    if (isPlayVideo) {
        eng::Log::Info("后台返回显示广告");
        if (rewardAd) rewardAd->ShowRewardVideoAd();
    }
    // The pointer is tested too, because OnClose empties the slot before it clears the playing
    // flag.
    if (isPlaySuperVideo && superRewardAD) superRewardAD->ShowRewardVideoAd();
}

}  // namespace fen
