/*
 * Plays the ad network in process: it logs what the game asks, picks the outcome from the settings
 * and answers later through the engine queue. One State, shared by the static methods, holds the
 * handlers, the ready flag and the advert on the screen; only one can be up, because a show is
 * refused while shown is not None. A show opens a sheet, and its close button, its automatic
 * resolve or CloseShown ends it through the matching Finish function, which frees the slot and
 * queues the closing notifications. Init must come before a load or a rewarded show can succeed.
 */
#include "platform/FirstAdNetwork.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "platform/PlatformLog.h"
#include "platform/StandInQueue.h"
#include "platform/StandInSheet.h"

namespace plat {
namespace {
struct State {
    FirstAdNetwork::Events events;
    bool initialised = false;
    bool interstitialReady = false;
    bool loading = false;
    int loadsAsked = 0;
    int showsAsked = 0;
    enum class Shown { None, Rewarded, Interstitial } shown = Shown::None;
    eng::Handle<StandInSheet> sheet;
    uint64_t generation = 0;  // bumped by Reset, so posts of an old engine do nothing
};
State& S() {
    static State s;
    // The hook is registered once, on first use, so an engine reset empties this state without the
    // game calling Reset.
    static const bool hooked = [] {
        eng::Engine::OnReset([] { FirstAdNetwork::Reset(); });
        return true;
    }();
    (void)hooked;
    return s;
}

void Record(const std::string& call, const nlohmann::ordered_json& extra = nlohmann::ordered_json::object()) {
    PlatformLog::RecordCall("ads.first", call, extra);
}

// Queues one notification; it reads the handler when it runs, so a handler assigned
// or cleared meanwhile is honoured.
template <class Member, class... A>
void Notify(int frames, Member member, A... args) {
    // Taken now and compared when the post runs: a post queued in generation 4 finds 5 after a
    // Reset and returns before it looks at the new handlers.
    const uint64_t gen = S().generation;
    PostAfterFrames(frames, [gen, member, args...] {
        State& s = S();
        if (s.generation != gen) return;
        auto& fn = s.events.*member;
        if (fn) fn(args...);
    });
}

std::string Order() { return eng::Settings::Get("ads.first.order", "normal"); }

// Runs before the closing notifications are delivered, so a handler that hears them can show the
// next advert at once.
void EndShown() {
    State& s = S();
    if (auto* sheet = s.sheet.get()) sheet->Close();
    s.sheet.reset();
    s.shown = State::Shown::None;
}

using E = FirstAdNetwork::Events;

// The notifications after the player (or the script) ends a rewarded video.
void FinishRewarded(bool earned) {
    State& s = S();
    // EndShown leaves the slot at None, so a second end that follows, say CloseShown after the
    // button, stops here and queues no second reward.
    if (s.shown != State::Shown::Rewarded) return;
    EndShown();
    // An unearned end counts as skipped whatever the setting says; an earned one still brings no
    // reward if the setting is "skipped" at this moment.
    const std::string order = earned ? Order() : "skipped";
    Record("rewardedClosed", {{"order", order}});
    if (order == "skipped") {
        Notify(1, &E::onRewardedVideoAdClosed);
    } else if (order == "late-reward") {
        // Close in frame 1, reward in frame 2: the close handler runs while the reward is still
        // outstanding.
        Notify(1, &E::onRewardedVideoAdEnded);
        Notify(1, &E::onRewardedVideoAdClosed);
        Notify(2, &E::onRewardedVideoAdRewarded, std::string("DefaultRewardedVideo"));
    } else {
        // All three are due in the same frame, with the reward queued ahead of the close, so a
        // game that settles at the close already has it.
        Notify(1, &E::onRewardedVideoAdEnded);
        Notify(1, &E::onRewardedVideoAdRewarded, std::string("DefaultRewardedVideo"));
        Notify(1, &E::onRewardedVideoAdClosed);
    }
}

void FinishInterstitial() {
    State& s = S();
    if (s.shown != State::Shown::Interstitial) return;
    EndShown();
    if (eng::Settings::Get("ads.first.interstitialShow", "normal") == "clicked")
        Notify(1, &E::onInterstitialAdClicked);
    Notify(1, &E::onInterstitialAdClosed);
    Record("interstitialClosed");
}
}  // namespace

FirstAdNetwork::Events& FirstAdNetwork::events() { return S().events; }

void FirstAdNetwork::Init(const std::string& appKey, const std::vector<AdUnit>& units) {
    InstallStandInCommands();
    ApplyNetworkSetting();
    State& s = S();
    nlohmann::ordered_json u = nlohmann::ordered_json::array();
    for (AdUnit unit : units) u.push_back(unit == AdUnit::RewardedVideo ? "rewardedVideo" : "interstitial");
    // The key itself stays out of every log.
    Record("init", {{"units", u}, {"appKeyLength", appKey.size()}});
    if (s.initialised) {
        eng::Log::Warning("first ad network: initialised twice; the second call changes nothing");
        return;
    }
    s.initialised = true;
    // The value is worked out now and delivered two frames later, so a settings change in between
    // does not show in it.
    Notify(2, &E::onRewardedVideoAvailabilityChanged, IsRewardedVideoAvailable());
}

void FirstAdNetwork::ValidateIntegration() {
    Record("validateIntegration");
    eng::Log::Info("first ad network: integration of the stand-in checked");
}

void FirstAdNetwork::OnApplicationPause(bool paused) { Record("onApplicationPause", {{"paused", paused}}); }

bool FirstAdNetwork::IsRewardedVideoAvailable() {
    // False while an interstitial is up too, which keeps ShowRewardedVideo from opening a second
    // sheet over it.
    return S().initialised && S().shown == State::Shown::None &&
           eng::Settings::GetBool("ads.first.videoAvailable", true);
}

void FirstAdNetwork::ShowRewardedVideo() {
    State& s = S();
    // Counted and logged ahead of the checks, so refused shows appear in both places as well.
    ++s.showsAsked;
    Record("showRewardedVideo", {{"order", Order()}});
    if (!IsRewardedVideoAvailable()) {
        Notify(1, &E::onRewardedVideoAdShowFailed, AdError{509, "Show Fail - No ads to show"});
        return;
    }
    if (Order() == "show-failed") {
        Notify(1, &E::onRewardedVideoAdShowFailed, AdError{520, "Show Fail - the video could not be played"});
        return;
    }
    s.shown = State::Shown::Rewarded;
    StandInSheet* sheet = StandInSheet::Open("FirstAdOverlay", "Rewarded video", "",
                                             {{"Close", "Close", [] {
                                                   // The countdown is read while the sheet is still
                                                   // open, since FinishRewarded closes it and drops the
                                                   // handle. A missing sheet counts as not earned.
                                                   auto* sh = S().sheet.get();
                                                   FinishRewarded(sh && sh->countdownDone());
                                               }}});
    s.sheet = eng::Handle<StandInSheet>(sheet);
    sheet->StartCountdown(static_cast<float>(eng::Settings::GetNumber("ads.first.countdown", 3)),
                          "Reward earned", nullptr);
    // Headless (or with ads.first.autoFrames) the settings decide, not the countdown.
    sheet->ResolveAfterFrames(AutoResolveFrames("ads.first.autoFrames"),
                              [] { FinishRewarded(Order() != "skipped"); });
    Notify(1, &E::onRewardedVideoAdOpened);
    Notify(1, &E::onRewardedVideoAdStarted);
    Notify(1, &E::onRewardedVideoAvailabilityChanged, false);
}

void FirstAdNetwork::LoadInterstitial() {
    State& s = S();
    ++s.loadsAsked;
    // Fixed at the request: a settings change during the three-frame wait affects only later
    // loads.
    const std::string answer = eng::Settings::Get("ads.first.interstitial", "ready");
    Record("loadInterstitial", {{"answer", answer}});
    if (!s.initialised) {
        Notify(1, &E::onInterstitialAdLoadFailed, AdError{508, "Load Fail - not initialised"});
        return;
    }
    const uint64_t gen = s.generation;
    // Not sent through Notify, because the ready flag has to change in the same step, ahead of the
    // handler: an onInterstitialAdReady handler that calls ShowInterstitial straight away finds it
    // set. The flag changes even when no handler is assigned.
    PostAfterFrames(3, [gen, answer] {
        State& st = S();
        if (st.generation != gen) return;
        if (answer == "load-failed") {
            st.interstitialReady = false;
            if (st.events.onInterstitialAdLoadFailed)
                st.events.onInterstitialAdLoadFailed(AdError{1158, "Load Fail - no fill"});
        } else {
            st.interstitialReady = true;
            if (st.events.onInterstitialAdReady) st.events.onInterstitialAdReady();
        }
    });
}

bool FirstAdNetwork::IsInterstitialReady() {
    return S().interstitialReady && S().shown == State::Shown::None;
}

void FirstAdNetwork::ShowInterstitial() {
    State& s = S();
    const std::string how = eng::Settings::Get("ads.first.interstitialShow", "normal");
    Record("showInterstitial", {{"how", how}});
    if (!IsInterstitialReady() || how == "show-failed") {
        s.interstitialReady = false;
        Notify(1, &E::onInterstitialAdShowFailed, AdError{509, "Show Fail - no interstitial to show"});
        return;
    }
    // A loaded interstitial is good for one show; LoadInterstitial must be called again before the
    // next.
    s.interstitialReady = false;
    s.shown = State::Shown::Interstitial;
    StandInSheet* sheet = StandInSheet::Open("FirstAdOverlay", "Advertisement", "",
                                             {{"Close", "Close", [] { FinishInterstitial(); }}});
    s.sheet = eng::Handle<StandInSheet>(sheet);
    sheet->ResolveAfterFrames(AutoResolveFrames("ads.first.autoFrames"), [] { FinishInterstitial(); });
    Notify(1, &E::onInterstitialAdOpened);
    Notify(1, &E::onInterstitialAdShowSucceeded);
}

bool FirstAdNetwork::initialised() { return S().initialised; }
bool FirstAdNetwork::showing() { return S().shown != State::Shown::None; }
int FirstAdNetwork::interstitialLoadsAsked() { return S().loadsAsked; }
int FirstAdNetwork::rewardedShowsAsked() { return S().showsAsked; }

// Takes the same path as the close button, so the game hears the same notifications. The argument
// has no effect on an interstitial.
bool FirstAdNetwork::CloseShown(bool earned) {
    State& s = S();
    if (s.shown == State::Shown::Rewarded) {
        FinishRewarded(earned);
        return true;
    }
    if (s.shown == State::Shown::Interstitial) {
        FinishInterstitial();
        return true;
    }
    return false;
}

void FirstAdNetwork::Reset() {
    State& s = S();
    // State{} alone would put the generation back to 0, where posts of an earlier engine could
    // match again, so the raised number is carried over. The game's handlers go with the rest and
    // have to be assigned again.
    const uint64_t gen = s.generation + 1;
    s = State{};
    s.generation = gen;
}

}  // namespace plat
