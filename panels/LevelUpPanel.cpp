/*
 * Settles an offer to put a higher unit on a reserved board space. The controller holds the two
 * units as LeftId and RightId and the space as occuedSpace; open_ is true from OnEnter until an
 * outcome is taken. Paying and the video callback go to PlaceHigher, while the other ways out
 * decline the offer through the board's manager. Each path clears open_ before it pops the panel,
 * so an OnExit that follows does not decline an offer already settled.
 */
#include "panels/LevelUpPanel.h"

#include "engine/core/Log.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/BowsManager.h"
#include "merge/ComposeGameController.h"
#include "panels/PanelKit.h"

namespace panels {

void LevelUpPanel::Start() {
    OnDown(btn_Close.get(), this, [this] { Close(); });
    OnDown(btn_Get.get(), this, [this] { ClickGet(); });
    OnDown(btn_Free.get(), this, [this] { ClickAd(); });
    events_.Add(ComEventTypeEnum::BuyFreeLevelUpAdCallBack, this, &LevelUpPanel::CallBack);
}

void LevelUpPanel::OnEnter() {
    PanelBase::OnEnter();
    open_ = true;
    ComposeGameController* c = ComposeGameController::Instance();
    if (!bowsPool && c) bowsPool = c->bowsPool;
    SetText(text_Diamond.get(), std::to_string(kPrice));
    SetData();
    effects.Play(this, 0.3f, 0.6f);
    AdButtonShown("升级枪械免费", "解锁物品");
}

void LevelUpPanel::SetData() {
    ComposeGameController* c = ComposeGameController::Instance();
    if (!c) return;
    // Ids are row indexes from 0; the level printed comes from the row. Texts and image are
    // checked separately, so an id missing from one list can still fill the other.
    auto side = [&](int id, eng::Text* lv, eng::Text* name, eng::Image* image) {
        if (bowsPool && id >= 0 && id < static_cast<int>(bowsPool->allBows.size())) {
            const CompoundInterface::Bow& row = bowsPool->allBows[static_cast<size_t>(id)];
            SetText(lv, "Lv." + std::to_string(row.level));
            SetText(name, row.name);
        } else {
            eng::Log::Error("level-up offer: no unit row for id " + std::to_string(id));
        }
        if (image && id >= 0 && id < static_cast<int>(c->Sprite_Gun.size()))
            image->sprite = c->Sprite_Gun[static_cast<size_t>(id)];
    };
    side(c->LeftId, text_LeftLv.get(), text_LeftName.get(), LeftImage.get());
    side(c->RightId, text_RightLv.get(), text_RightName.get(), RightImage.get());
}

void LevelUpPanel::Close() {
    // A quit after a focus loss, or a second press, finds the offer settled and declines nothing
    // twice.
    if (!open_) return;
    open_ = false;
    if (ComposeGameController* c = ComposeGameController::Instance())
        if (auto* bows = c->bowsManager.get()) bows->DeclineLevelUpOffer();
    fen::gt_button_click record;
    record.method = std::string("关闭");
    record.position = std::string("升级枪械界面");
    AppLog(record);
    Sound(AudioType::Click);
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel();
}

void LevelUpPanel::PlaceHigher() {
    ComposeGameController* c = ComposeGameController::Instance();
    if (!c) return;
    auto* bows = c->bowsManager.get();
    eng::GameObject* space = c->occuedSpace.get();
    if (bows && space)
        bows->AddBow(c->RightId, space, true);
    else
        eng::Log::Error("level-up offer: no board or no reserved space; unit " + std::to_string(c->RightId) +
                        " not placed");
}

void LevelUpPanel::ClickGet() {
    if (!open_) return;
    SaveDataCom& save = SaveDataCom::Instance();
    // With 2 diamonds the press is ignored and the offer stays open for another choice; exactly 3
    // is enough.
    if (save.DiamondNum < kPrice) return;
    open_ = false;
    ComposeGameController* c = ComposeGameController::Instance();
    if (c) c->AddDiamond(-kPrice);
    // Recorded after the charge, because the last argument is the balance left.
    CoinsRecord(false, "宝石", "枪械升级", kPrice, save.DiamondNum);
    PlaceHigher();
    Sound(AudioType::Click);
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel();
}

// Asking settles nothing: the unit is placed when the event reaches CallBack, and only if the
// offer is still open then.
void LevelUpPanel::ClickAd() { AskVideo(kVideoCode); }

void LevelUpPanel::CallBack() {
    if (!open_) return;
    open_ = false;
    PlaceHigher();
    if (ComposeGameController* c = ComposeGameController::Instance()) c->occuedSpace = nullptr;
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel();
}

void LevelUpPanel::OnExit() {
    // Ahead of the early return, so the sparkles stop however the offer ended.
    effects.Stop();
    PanelBase::OnExit();
    // Closed from outside (every panel closed at once, the scene ending): the offer is
    // declined so the bought unit is not lost.
    if (!open_) return;
    open_ = false;
    if (ComposeGameController* c = ComposeGameController::Instance())
        if (auto* bows = c->bowsManager.get()) bows->DeclineLevelUpOffer();
}

void LevelUpPanel::OnApplicationFocus(bool focus) {
    if (focus || !open_) return;
    eng::Log::Info("level-up offer open at focus loss: declined, the bought unit placed");
    Close();
}

void LevelUpPanel::OnApplicationQuit() {
    if (!open_) return;
    eng::Log::Info("level-up offer open at quit: declined, the bought unit placed");
    Close();
}

}  // namespace panels
