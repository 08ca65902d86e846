/*
 * Turns clicks on the two panels into changes of the save record. The refill panel takes payment
 * as a daily video or as diamonds; a video's reward comes back as an event, so it is granted in
 * TiLiCallback and not in the click. Both ways end with a FreshTiLi broadcast. Each settings
 * switch flips its saved mute flag first, and the icons and the log are then set from that flag.
 */
#include "panels/StaminaSettingPanels.h"

#include "engine/core/Clock.h"
#include "foundation/ComAudio.h"
#include "foundation/ComEventCenter.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeGameController.h"
#include "merge/DailyRule.h"
#include "panels/PanelKit.h"
#include "panels/PanelsTwoRules.h"
#include "services/IAPManager.h"

namespace panels {

// ---------------------------------------------------------------- stamina refill

void AddTiLiPanel::Start() {
    OnDown(AdBtn.get(), this, [this] { ClickAdBtn(); });
    OnDown(ZuanShiBtn.get(), this, [this] { ClickZuanShi(); });
    OnDown(CloseBtn.get(), this, [this] { Close(); });
    events_.Add(ComEventTypeEnum::AddTiLiAdCallBack, this, &AddTiLiPanel::TiLiCallback);
    ComputeTime();
}

void AddTiLiPanel::OnEnter() {
    PanelBase::OnEnter();
    AdButtonShown("体力获取免费", "解锁物品");
}

// Gives the day's videos back when the last reward fell on an earlier day. The reward day is not
// stamped here, so repeated calls before the first reward of a day just set 4 again.
void AddTiLiPanel::ComputeTime() {
    SaveDataCom& save = SaveDataCom::Instance();
    if (merge::IsEarlierDay(save.LastGetTiLiRewardDay, eng::WallClock::Now()))
        save.TiLiFreeTime = kDailyVideos;
    SetText(FreeTimeText.get(), Lang("Free Times:", "免费次数:") + std::to_string(save.TiLiFreeTime));
}

// Only checks the count; TiLiCallback takes one off, so a video that never reports back uses up no
// turn.
void AddTiLiPanel::ClickAdBtn() {
    if (SaveDataCom::Instance().TiLiFreeTime > 0) AskVideo(kVideoCode);
}

void AddTiLiPanel::TiLiCallback() {
    SaveDataCom& save = SaveDataCom::Instance();
    save.TiLiFreeTime -= 1;
    // Must come before ComputeTime. With yesterday's date still stored, the count just lowered
    // from 4 to 3 would be reset to 4.
    save.LastGetTiLiRewardDay = eng::WallClock::Now();
    ComputeTime();
    RefillStamina(save, kVideoPoints);
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshTiLi);
}

void AddTiLiPanel::ClickZuanShi() {
    SaveDataCom& save = SaveDataCom::Instance();
    ComposeGameController* c = ComposeGameController::Instance();
    // Exactly 20 diamonds are enough; 19 bring only the tip.
    if (save.DiamondNum < kPrice) {
        Tip(LoadSceneManager::GetNoDiamond());
        return;
    }
    // The controller takes the payment, so without one the method leaves before any stamina is
    // granted.
    if (!c) return;
    c->AddDiamond(-kPrice);
    CoinsRecord(false, "宝石", "购买体力", kPrice, save.DiamondNum);
    RefillStamina(save, kDiamondPoints);
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshTiLi);
    if (fen::LogServerManager* logs = Logs()) logs->LogBuyTiLi();
}

void AddTiLiPanel::Close() {
    Sound(AudioType::Click);
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel(false);
}

// ---------------------------------------------------------------- settings

void SettingPanel::Start() {
    OnDown(btn_Close.get(), this, [this] { Close(); });
    OnDown(btn_Sound.get(), this, [this] { ClickMusic(); });
    OnDown(btn_FX.get(), this, [this] { ClickFX(); });
    OnDown(btn_Vibrate.get(), this, [this] { ClickVibrate(); });
    OnDown(btn_Restore.get(), this, [this] { ClickRestore(); });
    SetInitPos();
    Shown(Group_Restore.get(), false);
}

// The record stores "muted" while ChangeSound expects "open", hence the negations here and in the
// click methods.
void SettingPanel::SetInitPos() {
    const SaveDataCom& save = SaveDataCom::Instance();
    ChangeSound(onObj.get(), offObj.get(), !save.MuteBgm);
    ChangeSound(onObj2.get(), offObj2.get(), !save.MuteEffect);
    ChangeSound(onObj3.get(), offObj3.get(), !save.MuteVibrate);
}

void SettingPanel::ChangeSound(eng::GameObject* on, eng::GameObject* off, bool open) {
    Shown(on, open);
    Shown(off, !open);
}

void SettingPanel::ClickMusic() {
    SaveDataCom& save = SaveDataCom::Instance();
    // Flipped before everything else, since the mute call, icons, log and music restart all read
    // the new value. From false, one click stores true, mutes, shows the off icon and logs false.
    save.MuteBgm = !save.MuteBgm;
    ComAudio* audio = ComAudio::instance();
    if (audio) audio->MuteBgm(save.MuteBgm);
    ChangeSound(onObj.get(), offObj.get(), !save.MuteBgm);
    Sound(AudioType::Click);
    if (fen::LogServerManager* logs = Logs()) logs->LogBGM(!save.MuteBgm);
    // Back on, the merge screen's music starts again from its beginning.
    if (!save.MuteBgm && audio) audio->ChangeBgm(AudioType::BGM, true);
}

void SettingPanel::ClickFX() {
    SaveDataCom& save = SaveDataCom::Instance();
    save.MuteEffect = !save.MuteEffect;
    if (ComAudio* audio = ComAudio::instance()) audio->MuteEffect(save.MuteEffect);
    ChangeSound(onObj2.get(), offObj2.get(), !save.MuteEffect);
    Sound(AudioType::Click);
    if (fen::LogServerManager* logs = Logs()) logs->LogEffect(!save.MuteEffect);
}

void SettingPanel::ClickVibrate() {
    SaveDataCom& save = SaveDataCom::Instance();
    save.MuteVibrate = !save.MuteVibrate;
    ChangeSound(onObj3.get(), offObj3.get(), !save.MuteVibrate);
    Sound(AudioType::Click);
    if (fen::LogServerManager* logs = Logs()) logs->LogZhenDong(!save.MuteVibrate);
}

void SettingPanel::ClickRestore() {
    if (fen::IAPManager* store = fen::IAPManager::Instance()) store->RestorePurchases();
}

void SettingPanel::Close() {
    Sound(AudioType::Click);
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel(false);
}

}  // namespace panels
