/*
 * Runs the cross-scene state: Awake publishes the component through a handle, Start reads the
 * save, registers the toast handler and brings up the social SDK, and Update advances the
 * free-gift clock. The super-reward gate is a pair of coroutines that signal each other through
 * canSuperReward. Outside services are reached through launch hooks that may be unset, so each is
 * tested before it is called.
 */
#include "foundation/GameManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "foundation/ComEventCenter.h"
#include "foundation/GameTimeScale.h"
#include "foundation/LaunchHooks.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"

namespace {
eng::Handle<GameManager>& Current() {
    static eng::Handle<GameManager> h;
    return h;
}
constexpr float kFreeGiftSeconds = 20;
constexpr float kSuperRewardGateSeconds = 100;
const char* const kSocialPause = "social SDK";
}  // namespace

GameManager* GameManager::Instance() { return Current().get(); }

void GameManager::Awake() {
    Current() = eng::Handle<GameManager>(this);
    currentHp = 100;
    eng::Time::set_targetFrameRate(60);
}

int GameManager::DragonFullHp(int dragonId) {
    if (dragonId == 0) return 30000;
    // Each generation from 1 to 3 doubles the bonus over 30000: 1 gives 45000, 2 gives 60000 and 3
    // gives 90000. Ids outside 0..3 fall through to 10000.
    if (dragonId >= 1 && dragonId <= 3) return 30000 + 15000 * (1 << (dragonId - 1));
    return 10000;
}

void GameManager::Start() {
    MaxDragonHP = DragonFullHp(SaveDataCom::Instance().DragonID);
    events_.Add(ComEventTypeEnum::ShowTips, this, &GameManager::ShowTips);

    auto& isInit = LaunchHooks::SocialIsInitialized();
    auto& activate = LaunchHooks::SocialActivateApp();
    // An SDK that is already up only needs activating; otherwise activation waits for the success
    // callback. The callbacks capture nothing, so they do not depend on this component still being
    // alive.
    if (isInit && isInit()) {
        if (activate) activate();
    } else if (auto& init = LaunchHooks::SocialInit()) {
        init(
            [](bool ok) {
                if (ok) {
                    eng::Log::Info("social SDK initialised");
                    if (auto& act = LaunchHooks::SocialActivateApp()) act();
                } else {
                    eng::Log::Warning("social SDK failed to initialise");
                }
            },
            [](bool isGameShown) {
                if (isGameShown)
                    GameTimeScale::Resume(kSocialPause);
                else
                    GameTimeScale::Pause(kSocialPause);
            });
    }
}

void GameManager::Update() {
    SaveDataCom& save = SaveDataCom::Instance();
    // The clock stands still until MaxGunLevel reaches 4.
    if (save.MaxGunLevel > 3) FreeGiftTime += eng::Time::deltaTime();
    if (FreeGiftTime >= kFreeGiftSeconds) {
        // The clock restarts either way, so a gift falling due while HaveComputeEnterGame is false
        // is not counted later.
        if (save.HaveComputeEnterGame) freeNum += 1;
        FreeGiftTime = 0;
    }
#if FEN_DEBUG_FEATURES
    if (eng::Input::GetKeyDown("B")) SetSuperReward();
#endif
}

void GameManager::OnDestroy() {
    events_.RemoveAll();
    // Another instance may have taken the handle in its own Awake; this one clears it only if it
    // is still the current one.
    if (Current().get() == this) Current().reset();
}

void GameManager::set_PlayerHp(float value) {
    // For example, -5 is stored as 0 and 130 as 100. The broadcast comes after the store, so
    // handlers read the new value.
    currentHp = value < 0 ? 0 : std::min(value, 100.0f);
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshPlayerHP);
}

void GameManager::ShowTips(std::string str) {
    // The text is handed over before the panel is pushed, so it is already set when the panel
    // opens.
    if (auto& set = LaunchHooks::SetToastText()) set(str);
    if (PanelManager* pm = PanelManager::Instance()) pm->PushTips(ComPanelType::TipsPanel, false);
}

void GameManager::ShowAdVideo(int i) {
    if (auto& show = LaunchHooks::ShowVideo())
        show(i);
    else
        eng::Log::Warning("no rewarded-video manager in this build; placement " + std::to_string(WhitchAd) +
                          " asked for a video");
}

void GameManager::MyPauseGame() { eng::Time::set_timeScale(0); }
void GameManager::MyResumeGame() { eng::Time::set_timeScale(1); }

void GameManager::CheckInteratitial() {
    const int n = SaveDataCom::Instance().NowLevel;
    if (n < 7) return;
    // Level 7 raises the flag and becomes the mark; 8 and 9 do nothing, then 10 (10 - 7 = 3)
    // raises it again and moves the mark to 10.
    if (n == 7 || InteratitialLevel == 0 || n - InteratitialLevel == 3) {
        isInteratitial = true;
        InteratitialLevel = n;
    }
}

void GameManager::CheckInteratitialAD() {
    const int n = SaveDataCom::Instance().NowLevel;
    // Moves the mark by the same step of three, but leaves isInteratitial alone and has no lower
    // level limit.
    if (InteratitialLevel == 0 || n - InteratitialLevel == 3) InteratitialLevel = n;
}

void GameManager::SetCheckTime() {
    // Stops the earlier wait, so that repeated calls restart the 100 seconds instead of leaving an
    // older wait to open the gate early.
    StopCoroutine(WaitCheck);
    WaitCheck = StartCoroutine(CheckTime());
}

eng::Routine GameManager::CheckTime() {
    co_await eng::WaitForSeconds(kSuperRewardGateSeconds);
    canSuperReward = true;
}

void GameManager::SetSuperReward() { StartCoroutine(WaitSuperReward()); }

eng::Routine GameManager::WaitSuperReward() {
    // The gate starts open, so the first request passes. It then closes the gate, and a later
    // request waits until CheckTime opens it again.
    co_await eng::WaitUntil([this] { return canSuperReward; });
    SuperReward = true;
    canSuperReward = false;
}
