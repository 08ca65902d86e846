/*
 * Simulates rewarded videos that are loaded per slot, shown on a sheet and reported to listeners
 * in later frames. AdNative makes a RewardVideoAd and hands it to the load listener; the game
 * attaches its own listeners and shows it, and Finish or Fail ends it for good. The shared State
 * counts requests and remembers the shown video and its sheet, which limits the screen to one
 * video at a time. Listener calls go through Later, so a Reset cancels those still queued.
 */
#include "platform/SecondAdNetwork.h"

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
    int permissions = 0;
    int loads = 0;
    // Weak, so this record keeps no video alive; the queued calls and the sheet's callbacks hold
    // owning pointers.
    std::weak_ptr<RewardVideoAd> shown;
    eng::Handle<StandInSheet> sheet;
    uint64_t generation = 0;
};
State& S() {
    static State s;
    static const bool hooked = [] {
        eng::Engine::OnReset([] { SecondAdNetwork::Reset(); });
        return true;
    }();
    (void)hooked;
    return s;
}

void Record(const std::string& call, const nlohmann::ordered_json& extra = nlohmann::ordered_json::object()) {
    PlatformLog::RecordCall("ads.second", call, extra);
}

// Queues `fn` for the main thread unless the engine was reset meanwhile.
void Later(int frames, std::function<void()> fn) {
    const uint64_t gen = S().generation;
    PostAfterFrames(frames, [gen, fn = std::move(fn)] {
        if (S().generation == gen) fn();
    });
}

void CloseSheet() {
    State& s = S();
    if (auto* sheet = s.sheet.get()) sheet->Close();
    s.sheet.reset();
}
}  // namespace

void AdNative::LoadRewardVideoAd(const AdSlot& slot, std::shared_ptr<RewardVideoAdListener> listener) {
    State& s = S();
    ++s.loads;
    const std::string fill = eng::Settings::Get("ads.second.fill", "loaded");
    Record("loadRewardVideoAd", {{"codeId", slot.codeId}, {"fill", fill}});
    // Without a listener the request is counted and logged, but no video is made.
    if (!listener) return;
    if (fill == "load-error") {
        const int code = static_cast<int>(eng::Settings::GetNumber("ads.second.errorCode", 40001));
        Later(3, [listener, code] { listener->OnError(code, "no fill for this slot"); });
        return;
    }
    // The video is handed over in frame 3 and the cached notice follows in frame 4, so the game
    // can attach its listeners before OnRewardVideoCached arrives.
    auto ad = std::make_shared<RewardVideoAd>(slot);
    Later(3, [listener, ad] { listener->OnRewardVideoAdLoad(ad); });
    Later(4, [listener] { listener->OnRewardVideoCached(); });
}

void RewardVideoAd::ShowRewardVideoAd() {
    ++showCalls_;
    Record("showRewardVideoAd", {{"codeId", slot_.codeId}});
    if (onScreen_ || closed_) {
        eng::Log::Info("second ad network: show of a video that is " +
                       std::string(onScreen_ ? "already on the screen" : "closed") + " changes nothing");
        return;
    }
    State& s = S();
    // Only a video still on the screen blocks this one. The refused video keeps both flags false,
    // so it can be shown later.
    if (auto other = s.shown.lock(); other && other->onScreen_) {
        eng::Log::Warning("second ad network: another video is on the screen; this show fails");
        Later(1, [self = shared_from_this()] {
            if (self->play_) self->play_->OnVideoError();
        });
        return;
    }
    onScreen_ = true;
    s.shown = weak_from_this();
    // The callbacks below hold self, so the video outlives the game's own pointer until they are
    // done. This needs a video owned by a shared_ptr, as LoadRewardVideoAd makes it.
    auto self = shared_from_this();
    // Read once for this show and used by the automatic resolve; the close button goes by the
    // countdown alone.
    const std::string order = eng::Settings::Get("ads.second.order", "normal");
    StandInSheet* sheet = StandInSheet::Open("SecondAdOverlay", "Rewarded video", "",
                                             {{"Close", "Close", [self] {
                                                   auto* sh = S().sheet.get();
                                                   self->Finish(sh && sh->countdownDone());
                                               }}});
    s.sheet = eng::Handle<StandInSheet>(sheet);
    sheet->StartCountdown(static_cast<float>(eng::Settings::GetNumber("ads.second.countdown", 3)),
                          "Reward earned", nullptr);
    sheet->ResolveAfterFrames(AutoResolveFrames("ads.second.autoFrames"), [self, order] {
        if (order == "error")
            self->Fail();
        else
            self->Finish(order != "closed-early");
    });
    Later(1, [self] {
        if (self->play_) self->play_->OnAdShow();
    });
    if (eng::Settings::GetBool("ads.second.download", false)) {
        // The download runs beside the video and is not stopped by its end, so with a short
        // autoFrames these calls can still come after OnAdClose.
        Later(2, [self] {
            if (self->download_) self->download_->OnDownloadActive(1000, 250, "app.apk", "Advertised app");
        });
        Later(3, [self] {
            if (self->download_) self->download_->OnDownloadFinished(1000, "app.apk", "Advertised app");
        });
        Later(4, [self] {
            if (self->download_) self->download_->OnInstalled("app.apk", "Advertised app");
        });
    }
}

void RewardVideoAd::Finish(bool earned) {
    // The close button, the automatic resolve and a direct call can all lead here; the first
    // clears onScreen_ and later ones return, so the reward is queued once.
    if (!onScreen_) return;
    onScreen_ = false;
    closed_ = true;
    CloseSheet();
    Record("closed", {{"codeId", slot_.codeId}, {"earned", earned}});
    auto self = shared_from_this();
    // Complete, reward and close are queued in that order for the same frame; an unearned end
    // sends the close alone.
    if (earned) {
        Later(1, [self] {
            if (self->play_) self->play_->OnVideoComplete();
        });
        Later(1, [self] {
            if (self->play_)
                self->play_->OnRewardVerify(true, self->slot_.rewardAmount, self->slot_.rewardName);
        });
    }
    Later(1, [self] {
        if (self->play_) self->play_->OnAdClose();
    });
}

// Ends the video as Finish does, but reports an error and a close, with no completion or reward.
void RewardVideoAd::Fail() {
    if (!onScreen_) return;
    onScreen_ = false;
    closed_ = true;
    CloseSheet();
    Record("videoError", {{"codeId", slot_.codeId}});
    auto self = shared_from_this();
    Later(1, [self] {
        if (self->play_) self->play_->OnVideoError();
    });
    Later(1, [self] {
        if (self->play_) self->play_->OnAdClose();
    });
}

std::shared_ptr<AdNative> SecondAdNetwork::CreateAdNative() {
    InstallStandInCommands();
    ApplyNetworkSetting();
    Record("createAdNative");
    return std::make_shared<AdNative>();
}

void SecondAdNetwork::RequestPermissionIfNecessary() {
    ++S().permissions;
    Record("requestPermissionIfNecessary");
}

int SecondAdNetwork::permissionRequests() { return S().permissions; }
int SecondAdNetwork::loadsAsked() { return S().loads; }
std::shared_ptr<RewardVideoAd> SecondAdNetwork::shown() {
    // Ending a video does not clear the weak pointer, so one that has closed may still be found
    // here; onScreen rules it out.
    auto ad = S().shown.lock();
    return ad && ad->onScreen() ? ad : nullptr;
}

void SecondAdNetwork::Reset() {
    State& s = S();
    const uint64_t gen = s.generation + 1;
    s = State{};
    s.generation = gen;
}

}  // namespace plat
