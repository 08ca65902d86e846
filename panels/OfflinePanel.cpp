/*
 * Pays the controller's offlineMoney at one of three rates and closes the panel. Close and btn_Get
 * use Get(1), any other value charges diamonds, and the video rate waits for its event to reach
 * CallBack. All of them end in Pay, which adds the coins, records them, shows the gain and pops
 * the panel.
 */
#include "panels/OfflinePanel.h"

#include "foundation/ComEventCenter.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeGameController.h"
#include "panels/PanelKit.h"

namespace panels {

void OfflinePanel::Start() {
    OnDown(btn_Close.get(), this, [this] { Close(); });
    OnDown(btn_Get.get(), this, [this] { Get(1); });
    OnDown(btn_Free.get(), this, [this] { Free(); });
    events_.Add(ComEventTypeEnum::OffLineCallBack, this, &OfflinePanel::CallBack);
}

void OfflinePanel::OnEnter() {
    PanelBase::OnEnter();
    ComposeGameController* c = ComposeGameController::Instance();
    SetText(text_TotalMoney.get(), ComposeGameController::GetString(c ? c->offlineMoney : 0));
    AdButtonShown("离线收益双倍", "多倍奖励");
}

void OfflinePanel::OnExit() {
    PanelBase::OnExit();
    if (ComposeGameController* c = ComposeGameController::Instance()) {
        // Cleared before CheckShowPetPanel runs, so that check finds the offer closed.
        c->is_show_offline = false;
        c->CheckShowPetPanel();
    }
}

void OfflinePanel::Close() { Get(1); }

void OfflinePanel::Get(int i) {
    ComposeGameController* c = ComposeGameController::Instance();
    if (!c) return;
    if (i == 1) {
        Pay(c->offlineMoney, "离线单倍收益", true);
        return;
    }
    SaveDataCom& save = SaveDataCom::Instance();
    // 9 diamonds bring the tip and leave the offer open; 10 is enough.
    if (save.DiamondNum < kTripleDiamonds) {
        Tip(LoadSceneManager::GetNoDiamond());
        return;
    }
    c->AddDiamond(-kTripleDiamonds);
    CoinsRecord(false, "宝石", "离线三倍", kTripleDiamonds, save.DiamondNum);
    Pay(3 * c->offlineMoney, "离线三倍收益", false);
    Sound(AudioType::Click);
}

void OfflinePanel::Free() { AskVideo(kVideoCode); }

void OfflinePanel::CallBack() {
    if (ComposeGameController* c = ComposeGameController::Instance())
        Pay(2 * c->offlineMoney, "离线二倍收益", false);
}

void OfflinePanel::Pay(double amount, const char* method, bool clickFirst) {
    ComposeGameController* c = ComposeGameController::Instance();
    if (!c) return;
    c->AddCoins(amount);
    CoinsRecord(true, "金币", method, Whole(amount), Whole(SaveDataCom::Instance().CoinsNum));
    if (eng::Text* label = c->GoldAddText.get()) {
        label->set_text("+" + ComposeGameController::GetString(amount));
        label->gameObject()->SetActive(true);
    }
    // The click sounds here for the single payout only: the threefold path plays its own after Pay
    // returns, and the video payout plays none.
    if (clickFirst) Sound(AudioType::Click);
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel();
    ComEventCenter::Broadcast(ComEventTypeEnum::addRewardParPanel, 1);
}

}  // namespace panels
