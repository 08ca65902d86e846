// The merge controller's deliveries (free gifts, air-drop units, golden units and the
// super box), its offline payout with the offline gift units, and the air-drop countdown.
// Units that are not bought arrive one at a time as gift boxes on free spaces: golden
// units first, then air-drop units, then free gifts, and none while a super reward waits.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "foundation/ComEventCenter.h"
#include "foundation/GameManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/BoxScript.h"
#include "merge/ComposeGameController.h"
#include "merge/ComposeLinks.h"
#include "merge/ComposeRules.h"
#include "merge/ComposeUIManager.h"

using eng::GameObject;

namespace {

// Runs the merge board's timed work as coroutines on the controller. Three delivery chains each
// send one unit by an AddItem broadcast, lower their count and start themselves again until it is
// used up. The flags gun1, gun4 and gun5 mark a chain as running, which blocks a second start and
// holds back the chains of lower rank. The super box bypasses AddItem and claims its space itself.
// Offline pay follows the rules in ComposeRules, and the air-drop countdown ends in a broadcast
// that the HUD answers.
bool SuperRewardPending() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->SuperReward;
}

bool AnySpaceFree() { return !compose::FreeSpaces().empty(); }

GameObject* PickFreeSpace() {
    std::vector<GameObject*> free = compose::FreeSpaces();
    if (free.empty()) return nullptr;
    return free[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(free.size())))];
}

// A unit id drawn from a gift table's row of the highest unit level; unit 0 when the
// table is missing.
int DrawGift(const std::vector<CompoundInterface::AirDropData>* rows, const char* table) {
    const CompoundInterface::AirDropData* row =
        rows ? compose::GiftRow(*rows, SaveDataCom::Instance().MaxGunLevel, table) : nullptr;
    if (!row) {
        eng::Log::Error(std::string(table) + " is missing; the gift is a level-1 unit");
        return 0;
    }
    return compose::GiftUnitId(*row, eng::Random::value());
}

}  // namespace

// ---------------------------------------------------------------- deliveries

void ComposeGameController::AddFreeGuns() {
    GameManager* gm = GameManager::Instance();
    // gun1 stays set for the whole chain, so a second call while it runs starts nothing. Units
    // added meanwhile are still delivered, because the chain reads freeNum afresh after each one:
    // with 2 waiting it delivers, sees 1, runs again, sees 0 and stops.
    if (!gm || gm->freeNum < 1 || gun1) return;
    StartCoroutine(waittogivefree(), "waittogivefree");
}

void ComposeGameController::Add4Guns() {
    if (SaveDataCom::Instance().NeedSendGunNum < 1 || gun4) return;
    StartCoroutine(waitToAdd4Guns(), "waitToAdd4Guns");
}

void ComposeGameController::Add5Guns() {
    if (SaveDataCom::Instance().NeedSendGoldenGunNum < 1 || gun5) return;
    StartCoroutine(waitToAdd5Guns(), "waitToAdd5Guns");
}

eng::Routine ComposeGameController::waitToAdd5Guns() {
    gun5 = true;
    co_await eng::WaitForSeconds(0.06f);
    co_await eng::WaitUntil([] { return !SuperRewardPending(); });
    co_await eng::WaitUntil([] { return AnySpaceFree(); });
    SaveDataCom& save = SaveDataCom::Instance();
    // The stored value is used directly as an id, and ids run from 0 to 49, so a stored 50 gives
    // unit 49 and a negative value gives unit 0.
    int id = std::clamp(save.SuperRewardGunLevel, 0, 49);
    ComEventCenter::Broadcast(ComEventTypeEnum::AddItem, id, 5);
    save.NeedSendGoldenGunNum -= 1;
    if (save.NeedSendGoldenGunNum <= 0) {
        gun5 = false;
        co_return;
    }
    // gun5 is left set across the restart, so the air-drop and free chains, which wait for it to
    // clear, cannot slip in between two golden units.
    StartCoroutine(waitToAdd5Guns(), "waitToAdd5Guns");
}

eng::Routine ComposeGameController::waitToAdd4Guns() {
    gun4 = true;
    co_await eng::WaitForSeconds(0.06f);
    co_await eng::WaitUntil([] { return !SuperRewardPending(); });
    // Both conditions sit in one predicate so that they hold at the same moment; waiting for them
    // in turn could let a golden chain start after its check had passed.
    co_await eng::WaitUntil([this] { return AnySpaceFree() && !gun5; });
    ComEventCenter::Broadcast(ComEventTypeEnum::AddItem,
                              DrawGift(AirDropPool ? &AirDropPool->airDropDatas : nullptr, "AirDropPool"), 3);
    SaveDataCom& save = SaveDataCom::Instance();
    save.NeedSendGunNum -= 1;
    if (save.NeedSendGunNum <= 0) {
        gun4 = false;
        co_return;
    }
    StartCoroutine(waitToAdd4Guns(), "waitToAdd4Guns");
}

eng::Routine ComposeGameController::waittogivefree() {
    gun1 = true;
    co_await eng::WaitForSeconds(0.06f);
    co_await eng::WaitUntil([] { return !SuperRewardPending(); });
    co_await eng::WaitUntil([this] { return AnySpaceFree() && !gun4 && !gun5; });
    ComEventCenter::Broadcast(ComEventTypeEnum::AddItem,
                              DrawGift(FreeGiftPool ? &FreeGiftPool->freeGiftDatas : nullptr, "FreeGiftPool"),
                              2);
    GameManager* gm = GameManager::Instance();
    // The unit has already been sent here. Without a manager there is no count to lower, so the
    // chain ends, and clearing gun1 lets a later AddFreeGuns start again.
    if (!gm) {
        gun1 = false;
        co_return;
    }
    gm->freeNum -= 1;
    if (gm->freeNum <= 0) {
        gun1 = false;
        co_return;
    }
    StartCoroutine(waittogivefree(), "waittogivefree");
}

// ---------------------------------------------------------------- super box

void ComposeGameController::SuperReward() {
    // Ending the earlier wait first keeps a single one alive; two would each create a box for the
    // same reward.
    StopCoroutine(SuperRewardC);
    SuperRewardC = StartCoroutine(waitSuperReward(), "waitSuperReward");
}

GameObject* ComposeGameController::CreateSuperBox() {
    GameObject* owner = compose::UnitOwner();
    GameObject* box = eng::Instantiate("ComResources/2DPrefabs/Box4", owner);
    if (!box) eng::Log::Error("merge controller: no super box template ComResources/2DPrefabs/Box4");
    return box;
}

eng::Routine ComposeGameController::waitSuperReward() {
    co_await eng::WaitForSeconds(0.06f);
    co_await eng::WaitUntil([] { return SuperRewardPending(); });
    // Closing also sets the air-drop countdown back to 60 seconds, and that countdown holds its
    // offer while the reward is pending.
    if (ComposeUIManager* hud = ComposeUIManager::Find()) hud->CloseAirDrop();
    GameObject* boxObj = CreateSuperBox();
    BoxScript* box = boxObj ? boxObj->GetComponent<BoxScript>() : nullptr;
    if (!box) {
        if (boxObj) eng::Log::Error("merge controller: the super box template has no BoxScript");
        co_return;
    }
    if (GameObject* space = PickFreeSpace()) {
        // The space is claimed before the box is told of it, so that no other delivery finds it
        // free.
        compose::SetOccupied(space, true);
        box->GetInfo(0, space, 4, false);
        co_return;
    }
    box->GetInfo(0, nullptr, 4, true);
    // On a full board the box flies without a space. A handle is kept because the box may be
    // opened and gone before a space frees up.
    eng::Handle<BoxScript> flying(box);
    co_await eng::WaitUntil([] { return AnySpaceFree(); });
    if (!flying) co_return;  // opened in flight
    GameObject* space = PickFreeSpace();
    compose::SetOccupied(space, true);
    flying->MoveToTarget(space);
}

// ---------------------------------------------------------------- offline income

void ComposeGameController::ComputeOfflineTime() {
    is_show_offline = false;
    SaveDataCom& save = SaveDataCom::Instance();
    GameManager* gm = GameManager::Instance();
    eng::DateTime now = eng::WallClock::Now();
    compose::OfflineDecision d = compose::DecideOffline(save.LastOpenGameTime, now, save.HaveComputeEnterGame,
                                                        gm && gm->isGetOfflineGun);
    if (!d.counted) return;
    if (d.giftUnits) {
        StartCoroutine(CheckOfflineGun(), "CheckOfflineGun");
        // Remembered for this run, so that a second call after the same absence gives no more
        // units.
        if (gm) gm->isGetOfflineGun = true;
    }
    if (!d.pays) return;
    isFirst = true;
    static const std::vector<CompoundInterface::OfflineIncomeData> kNoBands;
    const auto& bands = OfflineIncomePool ? OfflineIncomePool->offlineIncomeDatas : kNoBands;
    if (bands.empty()) eng::Log::Error("offline income: the band table is missing; the payout is 0");
    offlineMoney = compose::OfflinePayout(bands, d.paidSeconds, [this] { return FreshRevenue(); });
    PanelManager* pm = PanelManager::Instance();
    if (pm) pm->PushPanel(ComPanelType::OfflinePanel);
    // The stamp moves only on this paying path, so one absence is not paid twice, while an absence
    // under an hour leaves the stamp where it was.
    save.LastOpenGameTime = now;
    is_show_offline = true;
    if (!pm || !pm->GetUI(ComPanelType::OfflinePanel)) {
        // The offline panel pays the offer; without it the player would get nothing for
        // the absence, so the single payout goes to the coins at once.
        eng::Log::Warning("offline income: no offline panel; " + GetString(offlineMoney) +
                          " coins paid at once");
        AddCoins(offlineMoney);
        is_show_offline = false;  // nothing is left on offer
    }
}

eng::Routine ComposeGameController::CheckOfflineGun() {
    co_await eng::EndOfFrame();
    // Counted once, so that spaces filled by the broadcasts do not shorten the loop halfway.
    size_t free = compose::FreeSpaces().size();
    for (size_t i = 0; i < free; ++i)
        ComEventCenter::Broadcast(
            ComEventTypeEnum::AddItem,
            DrawGift(FreeGiftPool ? &FreeGiftPool->freeGiftDatas : nullptr, "FreeGiftPool"), 2);
}

// ---------------------------------------------------------------- air drop

void ComposeGameController::OutWaitToAirDrop() {
    // Stopping by name keeps one countdown alive. The new one goes on from FreshAirDropTime, so a
    // caller that wants a full wait sets that field first.
    StopCoroutine("waitToAirDrop");
    StartCoroutine(waitToAirDrop(), "waitToAirDrop");
}

eng::Routine ComposeGameController::waitToAirDrop() {
    SaveDataCom& save = SaveDataCom::Instance();
    if (save.PlayerLevel < 5) {
        // Once level 5 is reached, a fresh run under the same name passes the level test and goes
        // on to the countdown.
        co_await eng::WaitUntil([&save] { return save.PlayerLevel >= 5; });
        StartCoroutine(waitToAirDrop(), "waitToAirDrop");
        co_return;
    }
    while (FreshAirDropTime > 0) {
        FreshAirDropTime -= 1;
        co_await eng::WaitForSeconds(1.0f);
    }
    co_await eng::WaitUntil([] { return !SuperRewardPending(); });
    // The HUD answers by flying the air-drop button; closing that button sets 60 seconds and
    // starts this routine again, which makes the cycle.
    ComEventCenter::Broadcast(ComEventTypeEnum::OpenAirDrop);
    FreshAirDropTime = 0;
    // This is the only countdown of that name; ending here stops it.
}
