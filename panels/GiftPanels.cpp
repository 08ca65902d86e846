/*
 * Pays out two gifts, each through a reward method that a video event can start. The air drop is
 * drawn on entry and kept in ran until it is taken, with diamonds or a video, and its Reward
 * closes the panel itself. The piggy bank pays after its video, then resets the saved kill count,
 * uses up one payout and has the merge screen check the bank again.
 */
#include "panels/GiftPanels.h"

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "foundation/ComEventCenter.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeGameController.h"
#include "merge/ComposeUIManager.h"
#include "panels/PanelKit.h"

namespace panels {

// ---------------------------------------------------------------- air drop

void AirDropPanel::Start() {
    OnDown(btn_Close.get(), this, [this] { Close(); });
    OnDown(btn_Get.get(), this, [this] { ClickGet(); });
    OnDown(btn_Ad.get(), this, [this] { ClickAd(); });
    events_.Add(ComEventTypeEnum::AirDropAdGet, this, &AirDropPanel::Reward);
}

void AirDropPanel::OnEnter() {
    PanelBase::OnEnter();
    effects.Play(this, 0.3f, 0.6f);
    RandomGift();
    AdButtonShown("空投领取免费", "解锁物品");
}

void AirDropPanel::RandomGift() {
    ran = eng::Random::Range(0, 2);
    SetText(text_Content.get(), ran == 1 ? Lang("5 Times The Income", "5倍收益") : Lang("4 Guns", "4把枪"));
    // The banner's row is chosen with the draw, so it is ready when Close pushes the banner.
    if (ComposeGameController* c = ComposeGameController::Instance())
        c->lastReward = ran == 1 ? kIncomeRow : kUnitsRow;
}

void AirDropPanel::Reward() {
    ComposeGameController* c = ComposeGameController::Instance();
    if (!c) return;
    SaveDataCom& save = SaveDataCom::Instance();
    // Set before Close below, which shows the banner when this flag is true.
    c->isReward = true;
    if (ran == 1) {
        save.LastIncomeTime += kBoostSeconds;
        // Repeated boosts add time but do not stack the factor: an income of 1 becomes 5, and a
        // second gift leaves it at 5 while adding another 60 s.
        if (save.income < 5) save.income += 4;
        ComEventCenter::Broadcast(ComEventTypeEnum::FreshIncome);
        ComEventCenter::Broadcast(ComEventTypeEnum::FreshRevenue);
        c->StartIncomeTime();
    } else {
        save.NeedSendGunNum += kUnits;
        c->Add4Guns();
    }
    Close();
}

void AirDropPanel::Close() {
    ComposeGameController* c = ComposeGameController::Instance();
    if (c) {
        c->FreshAirDropTime = 60;
        c->OutWaitToAirDrop();
    }
    Sound(AudioType::Click);
    PanelManager* pm = PanelManager::Instance();
    if (!pm) return;
    pm->PopPanel(false);
    // Pushed after the pop above; the other way round, the pop would hit the banner and not this
    // panel.
    if (c && c->isReward) pm->PushPanel(ComPanelType::RewardTipsPanel);
}

void AirDropPanel::ClickGet() {
    SaveDataCom& save = SaveDataCom::Instance();
    ComposeGameController* c = ComposeGameController::Instance();
    // Exactly 3 diamonds are enough; with 2 the click does nothing and the panel stays open.
    if (save.DiamondNum < kPrice || !c) return;
    // Reward also closes the panel, so the charge and its record run after the panel has been
    // popped.
    Reward();
    c->AddDiamond(-kPrice);
    CoinsRecord(false, "宝石", "空投使用", kPrice, save.DiamondNum);
    Sound(AudioType::Click);
    if (fen::LogServerManager* logs = Logs()) logs->LogKongTouClick();
}

void AirDropPanel::ClickAd() { AskVideo(kVideoCode); }

void AirDropPanel::OnExit() {
    PanelBase::OnExit();
    effects.Stop();
}

// ---------------------------------------------------------------- piggy bank

void PigPanel::Start() {
    Shown(btn_Diamond.get(), false);
    Shown(btn_Ad2.get(), false);
    Shown(btn_Ad.get(), true);
    OnDown(btn_Close.get(), this, [this] { Close(); });
    OnDown(btn_Ad.get(), this, [this] { Ad(); });
    OnDown(btn_Ad2.get(), this, [this] { Ad(); });
    events_.Add(ComEventTypeEnum::CunQianAdCallBack, this, &PigPanel::CunQianRewardCallBack);
}

void PigPanel::OnEnter() {
    PanelBase::OnEnter();
    SetText(KillRewardNumText.get(), std::to_string(SaveDataCom::Instance().CunQianRewardTimes) + "/3");
    ComposeGameController* c = ComposeGameController::Instance();
    // TotalMoney is income per second, so 12 a second shows 43200 for the hour.
    SetText(Money.get(), ComposeGameController::GetString(c ? c->TotalMoney * 3600 : 0));
    AdButtonShown("金猪奖励获得", "多倍奖励");
}

void PigPanel::Ad() { AskVideo(kVideoCode); }

void PigPanel::CunQianRewardCallBack() {
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel(false);
    ComposeGameController* c = ComposeGameController::Instance();
    if (!c) return;
    SaveDataCom& save = SaveDataCom::Instance();
    // Computed once, so the coins, the record and the label agree even if the income changes
    // during the payout.
    const double amount = c->TotalMoney * 3600;
    c->AddCoins(amount);
    CoinsRecord(true, "金币", "金猪奖励", Whole(amount), Whole(save.CoinsNum));
    ComEventCenter::Broadcast(ComEventTypeEnum::addRewardParPanel, 1);
    save.KillZombieNum = 0;
    save.CunQianRewardTimes -= 1;
    save.LastGetCunQianRewardDay = eng::WallClock::Now();
    if (eng::Text* label = c->GoldAddText.get()) {
        label->set_text("+" + ComposeGameController::GetString(amount));
        label->gameObject()->SetActive(true);
    }
    // Comes last because the check should see the emptied kill count and the reduced payouts.
    if (eng::GameObject* hudObject = eng::GameObject::FindByPath("Canvas/Compose"))
        if (auto* hud = hudObject->GetComponent<ComposeUIManager>()) hud->CheckCunQianGuan();
}

void PigPanel::Close() {
    Sound(AudioType::Medal);
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel(false);
}

}  // namespace panels
