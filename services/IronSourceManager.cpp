/*
 * Runs the rewarded videos and interstitials of the first ad network. A video request arrives
 * through the LaunchHooks hook, pauses the game and music and hands over to the SDK; its events
 * come back through handlers bound in Start. The reward event only sets a flag, and the close
 * event gives the game back and then grants. videoShowing_ marks a pause made here, so each way
 * out of a video goes through Restore. Interstitials follow their own loop: a delayed load, a show
 * on request, and another delayed load after a close or failed show.
 */
#include "services/IronSourceManager.h"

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
#include "foundation/LaunchHooks.h"
#include "foundation/SaveDataCom.h"
#include "services/PlacementTable.h"

namespace fen {
namespace {
// Exceptions from a tip handler end here, so a failed message cannot break off an SDK callback or
// a video request.
void Tip(const std::string& text) {
    try {
        ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips, text);
    } catch (const std::exception& ex) {
        eng::Log::Error(std::string("ShowTips handler failed: ") + ex.what());
    }
}

bool Reachable() {
    return eng::Application::internetReachability() != eng::NetworkReachability::NotReachable;
}

// Driver commands for scripts: ask for a video as a panel does, or an interstitial.
void InstallCommands() {
    // Both commands are added together, so finding the first one is enough to skip them both. They
    // look up their managers at each call and keep no pointer.
    if (eng::Automation::FindCommand("video")) return;
    eng::Automation::AddCommand(
        "video", [](const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
            GameManager* gm = GameManager::Instance();
            if (args.size() != 1 || !gm) {
                error = args.size() != 1 ? "video needs a placement code" : "no GameManager in this run";
                return false;
            }
            try {
                // If stoi throws, the assignment never happens and WhitchAd keeps its previous
                // value. It is set before ShowAdVideo, as the placement code belongs to the video
                // being asked for.
                gm->WhitchAd = std::stoi(args[0]);
            } catch (const std::exception&) {
                error = "video needs a whole-number placement code";
                return false;
            }
            gm->ShowAdVideo(gm->WhitchAd);
            answer["WhitchAd"] = gm->WhitchAd;
            return true;
        });
    eng::Automation::AddCommand(
        "interstitial", [](const std::vector<std::string>&, nlohmann::json& answer, std::string& error) {
            IronSourceManager* m = IronSourceManager::Instance();
            if (!m) {
                error = "no first ad network manager in this run";
                return false;
            }
            // The answer confirms the request only: ShowInterstitial returns silently when ads are
            // removed or none is ready.
            m->ShowInterstitial();
            answer["asked"] = true;
            return true;
        });
}
}  // namespace

IronSourceManager::IronSourceManager() = default;
IronSourceManager::~IronSourceManager() { eng::Single<IronSourceManager>::Release(this); }

IronSourceManager* IronSourceManager::Instance() { return eng::Single<IronSourceManager>::Get(); }

void IronSourceManager::Awake() {
    eng::Single<IronSourceManager>::Set(this);
    // The hook captures no manager and looks it up at each call, so a late request ends in a
    // warning and not in a call on a destroyed object.
    LaunchHooks::ShowVideo() = [](int i) {
        if (IronSourceManager* m = IronSourceManager::Instance())
            m->ShowVideo(i);
        else
            eng::Log::Warning("rewarded video asked for after the first ad network's manager was destroyed");
    };
    InstallCommands();
}

void IronSourceManager::Start() {
    // The present value of isID is the fallback when the setting is absent.
    isID = eng::Settings::Get("ads.first.appKey", isID);
    plat::FirstAdNetwork::Init(
        isID, {plat::FirstAdNetwork::AdUnit::RewardedVideo, plat::FirstAdNetwork::AdUnit::Interstitial});

    // The SDK outlives any one manager: each handler checks that this one still lives.
    eng::Handle<IronSourceManager> self(this);
    auto& ev = plat::FirstAdNetwork::events();
    // Turns a member function into an event handler. The inner lambda takes any arguments, so one
    // helper serves events with none, such as a close, and those that carry an error or a
    // placement.
    auto bind = [self](auto method) {
        return [self, method](auto&&... args) {
            if (IronSourceManager* m = self.get()) (m->*method)(std::forward<decltype(args)>(args)...);
        };
    };
    ev.onRewardedVideoAdOpened = bind(&IronSourceManager::RewardedVideoAdOpenedEvent);
    ev.onRewardedVideoAdClosed = bind(&IronSourceManager::RewardedVideoAdClosedEvent);
    ev.onRewardedVideoAvailabilityChanged = bind(&IronSourceManager::RewardedVideoAvailabilityChangedEvent);
    ev.onRewardedVideoAdStarted = bind(&IronSourceManager::RewardedVideoAdStartedEvent);
    ev.onRewardedVideoAdEnded = bind(&IronSourceManager::RewardedVideoAdEndedEvent);
    ev.onRewardedVideoAdRewarded = bind(&IronSourceManager::RewardedVideoAdRewardedEvent);
    ev.onRewardedVideoAdShowFailed = bind(&IronSourceManager::RewardedVideoAdShowFailedEvent);
    ev.onInterstitialAdReady = bind(&IronSourceManager::InterstitialAdReadyEvent);
    ev.onInterstitialAdLoadFailed = bind(&IronSourceManager::InterstitialAdLoadFailedEvent);
    ev.onInterstitialAdShowSucceeded = bind(&IronSourceManager::InterstitialAdShowSucceededEvent);
    ev.onInterstitialAdShowFailed = bind(&IronSourceManager::InterstitialAdShowFailedEvent);
    ev.onInterstitialAdClicked = bind(&IronSourceManager::InterstitialAdClickedEvent);
    ev.onInterstitialAdOpened = bind(&IronSourceManager::InterstitialAdOpenedEvent);
    ev.onInterstitialAdClosed = bind(&IronSourceManager::InterstitialAdClosedEvent);

    plat::FirstAdNetwork::ValidateIntegration();
    // The first interstitial load waits waitSecond seconds; myReloadInterstitial uses the same
    // wait for the later ones.
    InterstitialC = StartCoroutine(WaitSomeTime([this] { myLoadInterstitial(); }));
}

void IronSourceManager::OnDestroy() {
    if (videoShowing_) Restore();  // never leave the game frozen behind a manager that is gone
    // Only the current manager clears the slot and the hook. If another has already taken over in
    // its Awake, clearing here would cut off its video requests.
    if (eng::Single<IronSourceManager>::Get() == this) {
        eng::Single<IronSourceManager>::Clear();
        LaunchHooks::ShowVideo() = nullptr;
    }
}

void IronSourceManager::OnApplicationPause(bool isPaused) {
    plat::FirstAdNetwork::OnApplicationPause(isPaused);
}

// The argument is unused: the SDK is asked for whichever rewarded video it has ready.
void IronSourceManager::ShowVideo(int /*i*/) {
    const bool reachable = Reachable();
    if (plat::FirstAdNetwork::IsRewardedVideoAvailable() && reachable) {
        // Pause, music and flag are all set before the SDK call, so an event raised during that
        // call finds the state Restore needs to undo.
        GameTimeScale::Pause(kPauseReason);
        if (ComAudio* audio = ComAudio::instance()) audio->PauseBGM();
        videoShowing_ = true;
        plat::FirstAdNetwork::ShowRewardedVideo();
        return;
    }
    // Passes on the reachability already measured, so the tip gives the reason this request was
    // refused even if the network has changed since.
    ShowNotReadyTip(reachable);
}

// A missing network is reported first, since it can also be why no video is ready.
void IronSourceManager::ShowNotReadyTip(bool reachable) {
    const bool zh = LanguageManager::isChineseVersion;
    if (!reachable)
        Tip(zh ? "请检查网络连接..." : "Please Check Your Network Connection");
    else
        Tip(zh ? "广告未就绪..." : "Advertising is Not Ready");
}

void IronSourceManager::RewardedVideoAdClosedEvent() {
    // The game is given back before the reward: a handler that resumes on its own
    // (the revive) must not be paused again by the restore of the scale found.
    Restore();
    // A video closed without a reward event grants nothing. The flag is cleared after the grant,
    // so one reward event pays for one close.
    if (isGetReward) {
        GrantRewardedClose();
        isGetReward = false;
    }
}

void IronSourceManager::Restore() {
    // Only what this manager paused comes back: the scale it found, and the music.
    GameTimeScale::Resume(kPauseReason);
    // The flag limits the music to a pause made by ShowVideo and is cleared first, so a second
    // Restore does not start the music again.
    if (videoShowing_) {
        videoShowing_ = false;
        if (ComAudio* audio = ComAudio::instance()) audio->ResumeBGM();
    }
}

// Only notes the reward; the grant waits for the close event, when the game is running again.
void IronSourceManager::RewardedVideoAdRewardedEvent(const std::string& /*placement*/) { isGetReward = true; }

void IronSourceManager::RewardedVideoAdShowFailedEvent(const plat::AdError& error) {
    eng::Log::Warning("rewarded video failed to show (" + std::to_string(error.code) + " " +
                      error.description + ")");
    // The SDK sends no close after a failed show: give the game back at once.
    const bool wasShowing = videoShowing_;
    Restore();
    if (wasShowing) ShowNotReadyTip(Reachable());
}

void IronSourceManager::InterstitialAdLoadFailedEvent(const plat::AdError& error) {
    eng::Log::Info("interstitial failed to load (" + std::to_string(error.code) + " " + error.description +
                   ")");
}

void IronSourceManager::InterstitialAdShowFailedEvent(const plat::AdError& error) {
    eng::Log::Info("interstitial failed to show (" + std::to_string(error.code) + " " + error.description +
                   ")");
    // The next interstitial is requested through the same delayed load as after a close.
    myReloadInterstitial();
}

void IronSourceManager::InterstitialAdClosedEvent() { myReloadInterstitial(); }

void IronSourceManager::ShowInterstitial() {
    // Removed ads stop only the showing; loading goes on regardless. Rewarded videos do not check
    // this, as the player asks for them.
    if (SaveDataCom::Instance().RemoveAds == 1) return;
    if (plat::FirstAdNetwork::IsInterstitialReady()) plat::FirstAdNetwork::ShowInterstitial();
}

void IronSourceManager::myLoadInterstitial() { plat::FirstAdNetwork::LoadInterstitial(); }

void IronSourceManager::myReloadInterstitial() {
    // Stops a wait still in progress, so at most one delayed load is pending. A failed show
    // followed by a close within the delay leads to one load, counted from the later event.
    if (eng::IsRunning(InterstitialC)) StopCoroutine(InterstitialC);
    InterstitialC = StartCoroutine(WaitSomeTime([this] { myLoadInterstitial(); }));
}

// The action is taken by value because the coroutine outlives the call: a reference to the
// caller's temporary would dangle after the wait. An empty action is skipped.
eng::Routine IronSourceManager::WaitSomeTime(std::function<void()> FinishAction) {
    co_await eng::WaitForSeconds(waitSecond);
    if (FinishAction) FinishAction();
}

}  // namespace fen
