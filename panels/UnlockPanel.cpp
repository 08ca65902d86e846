/*
 * Shows the highest level reached and lets the player take it with or without the diamond reward.
 * OnEnter copies the level and reward into gunLevel and diamondNum, and the later handlers work
 * from those copies. The plain path is ClickGet; the video path is ClickAd, then CallBack when the
 * event arrives, which also pays the diamonds. Both paths equip the unit and close through
 * ClickClose.
 */
#include "panels/UnlockPanel.h"

#include "engine/core/Log.h"
#include "foundation/ComEventCenter.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeGameController.h"
#include "merge/ComposeUIManager.h"
#include "merge/DisplayManager.h"
#include "panels/PanelKit.h"

namespace panels {

void UnlockPanel::Start() {
    // Closing counts as accepting: this button equips the unit just as btn_Get does.
    OnDown(btn_Close.get(), this, [this] { ClickGet(); });
    OnDown(btn_Get.get(), this, [this] { ClickGet(); });
    OnDown(btn_Ad.get(), this, [this] { ClickAd(); });
    events_.Add(ComEventTypeEnum::UnlockPanelAdCallBack, this, &UnlockPanel::CallBack);
}

// Levels count from 1 and rows from 0, so level 7 reads index 6. A missing table or a level
// outside it is logged and gives null, which callers turn into a zero reward and an empty name.
const CompoundInterface::Bow* UnlockPanel::Row(int level) const {
    if (!bowsPool || level < 1 || level > static_cast<int>(bowsPool->allBows.size())) {
        eng::Log::Error("unlock panel: no unit row for level " + std::to_string(level));
        return nullptr;
    }
    return &bowsPool->allBows[static_cast<size_t>(level - 1)];
}

void UnlockPanel::OnEnter() {
    PanelBase::OnEnter();
    ComposeGameController* c = ComposeGameController::Instance();
    if (!bowsPool && c) bowsPool = c->bowsPool;
    const SaveDataCom& save = SaveDataCom::Instance();
    const bool afterTutorial = save.HaveComputeEnterGame;
    Shown(btn_Get.get(), !afterTutorial);
    Shown(btn_Ad.get(), afterTutorial);
    if (text_Diamond) Shown(text_Diamond->gameObject()->parent(), afterTutorial);
    if (text_Diamond2) Shown(text_Diamond2->gameObject()->parent(), false);
    gunLevel = save.MaxGunLevel;
    const CompoundInterface::Bow* row = Row(gunLevel);
    // Must be set before ShowContent, which prints it.
    diamondNum = row ? row->diamondReward : 0;
    ShowContent();
    effects.Play(this, 0.5f, 1.0f);
    Sound(AudioType::UnlockGun);
    AdButtonShown("解锁新枪奖励", "多倍奖励");
}

void UnlockPanel::ShowContent() {
    SetText(text_Diamond.get(), "×  " + std::to_string(diamondNum));
    SetText(text_Diamond2.get(), "×  " + std::to_string(diamondNum));
    if (DisplayManager* display = DisplayManager::Instance()) display->ShowItem(gunLevel);
    SetText(text_Level.get(), std::to_string(gunLevel));
    const CompoundInterface::Bow* row = Row(gunLevel);
    SetText(text_Name.get(), row ? row->name : "");
    ComposeGameController* c = ComposeGameController::Instance();
    if (LevelMask && c) LevelMask->sprite = c->GetGunLevelMask(gunLevel - 1);
    // The same shift from level to index, checked against the sprite list; outside it the icon
    // keeps its previous picture.
    if (Icon && c && gunLevel >= 1 && gunLevel <= static_cast<int>(c->Sprite_Gun.size()))
        Icon->sprite = c->Sprite_Gun[static_cast<size_t>(gunLevel - 1)];
}

void UnlockPanel::ClickClose() {
    Sound(AudioType::Click);
    PanelManager* pm = PanelManager::Instance();
    // Popped before the rating panel is pushed below, so that this panel is the one removed.
    if (pm) pm->PopPanel();
    if (gunLevel == kWheelLevel)
        if (ComposeGameController* c = ComposeGameController::Instance())
            if (eng::GameObject* hud = c->UIInstance.get())
                if (auto* ui = hud->GetComponent<ComposeUIManager>()) ui->UnlockRotate();
    if (AsksRating(gunLevel) && pm) pm->PushPanel(ComPanelType::RatePanel);
}

void UnlockPanel::Equip() {
    SaveDataCom& save = SaveDataCom::Instance();
    // Reads the save again instead of gunLevel, so a level gained since OnEnter would be the one
    // equipped.
    save.SelectGun = save.MaxGunLevel;
    ComEventCenter::Broadcast(ComEventTypeEnum::Set3DItem, static_cast<int>(save.SelectGun));
}

void UnlockPanel::ClickGet() {
    ClickClose();
    Equip();
}

void UnlockPanel::ClickAd() { AskVideo(kVideoCode); }

void UnlockPanel::CallBack() {
    Equip();
    ClickClose();
    if (ComposeGameController* c = ComposeGameController::Instance()) c->AddDiamond(diamondNum);
    // The balance is read after AddDiamond, so the record is made with the total that follows the
    // payment.
    CoinsRecord(true, "宝石", "解锁新枪奖励", diamondNum, SaveDataCom::Instance().DiamondNum);
}

void UnlockPanel::OnExit() {
    PanelBase::OnExit();
    effects.Stop();
    // The tutorial sets this flag when it ends. Until then each exit moves the counter on by one,
    // which is what TutorialPanel's waiting coroutine polls.
    if (SaveDataCom::Instance().HaveComputeEnterGame) return;
    if (ComposeGameController* c = ComposeGameController::Instance()) c->NowStep += 1;
    if (fen::LogServerManager* logs = Logs()) logs->LogXinShouGet2Gun();
}

}  // namespace panels
