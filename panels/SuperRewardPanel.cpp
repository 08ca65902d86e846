/*
 * Offers one bundle of diamonds, coins and golden units for an advert of the second ad network.
 * TotalInit draws a unit and derives the amounts from its table row; they wait in the panel until
 * the SuperRewardCallBack event. CallBack then books the units and starts a routine that gives the
 * coins first and the diamonds once the panel stack is empty. The flag owed_ covers that gap, so
 * that the diamonds are paid once even if the routine is cut short.
 */
#include "panels/SuperRewardPanel.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "foundation/ComEventCenter.h"
#include "foundation/GameManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "foundation/TableLookup.h"
#include "merge/ComposeGameController.h"
#include "panels/GuideRules.h"
#include "panels/PanelKit.h"
#include "services/Example.h"

namespace panels {

void SuperRewardPanel::Start() {
    // Without a log manager the variant counts as not A. Exactly one of the two buttons is shown,
    // and both lead to GetReward.
    const bool variantA =
        fen::AppLogManager::HasInstance() && fen::AppLogManager::Instance().GunAbcVersion == "A";
    Shown(btn_Get2.get(), variantA);
    Shown(btn_Get.get(), !variantA);
    OnDown(btn_Close.get(), this, [this] { Close(); });
    OnDown(btn_Get.get(), this, [this] { GetReward(); });
    OnDown(btn_Get2.get(), this, [this] { GetReward(); });
    events_.Add(ComEventTypeEnum::SuperRewardCallBack, this, &SuperRewardPanel::CallBack);
    TotalInit();
}

// Rows are indexed from 0 and levels from 1, so level 1 reads row 0. A missing air-drop or unit
// row ends the setup with an error before any label is written.
void SuperRewardPanel::TotalInit() {
    SaveDataCom& save = SaveDataCom::Instance();
    ComposeGameController* c = ComposeGameController::Instance();
    const CompoundInterface::AirDropData* row =
        c && c->AirDropPool ? tables::RowAt(c->AirDropPool->airDropDatas, save.MaxGunLevel - 1, "AirDropPool")
                            : nullptr;
    if (!row) {
        eng::Log::Error("super reward: no air-drop row for level " + std::to_string(save.MaxGunLevel));
        return;
    }
    Gun = SuperRewardGun(*row, eng::Random::Range(0.0f, 1.0f));
    const CompoundInterface::Bow* bow =
        c->bowsPool ? tables::RowAt(c->bowsPool->allBows, Gun, "BowsPool") : nullptr;
    if (!bow) {
        eng::Log::Error("super reward: no unit row for id " + std::to_string(Gun));
        Gun = 0;
        return;
    }
    save.SuperRewardGunLevel = Gun;
    double bei = 1.0;
    if (save.BeiList && Gun < static_cast<int>(save.BeiList->size()))
        bei = (*save.BeiList)[static_cast<size_t>(Gun)];
    // Worth one store purchase of the drawn unit: a table price of 1000, a multiplier of 1.21 and
    // a discount of 0.9 give about 1089 coins.
    Coins = ComposeGameController::GetDouble(bow->planePrice) * bei * static_cast<double>(c->Discount);
    Diamonds = bow->diamondPrice;
    for (auto& image : GunImage)
        if (image && Gun < static_cast<int>(c->Sprite_Gun.size()))
            image->sprite = c->Sprite_Gun[static_cast<size_t>(Gun)];
    // Gun is an index from 0, while the label shows the level, so index 4 reads "5".
    SetText(GunLevelText.get(), std::to_string(Gun + 1));
    if (GunLevelImage) GunLevelImage->sprite = c->GetGunLevelMask(Gun);
    SetText(CoinNum.get(), ComposeGameController::GetString(Coins));
    SetText(DiamondNum.get(), std::to_string(Diamonds));
}

void SuperRewardPanel::OnEnter() {
    PanelBase::OnEnter();
    AdButtonShown("超级奖励", "解锁物品");
}

// Leaves without a reward. The SuperReward flag is cleared first, and SetSuperReward is called
// again only if the ad network has superRewardAD set.
void SuperRewardPanel::Close() {
    GameManager* gm = GameManager::Instance();
    if (gm) {
        gm->SuperReward = false;
        gm->SetCheckTime();
        fen::Example* second = fen::Example::Instance();
        if (second && second->superRewardAD) gm->SetSuperReward();
    }
    if (ComposeGameController* c = ComposeGameController::Instance()) c->SuperReward();
    Sound(AudioType::Click);
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel(false);
}

void SuperRewardPanel::GetReward() {
    // Set before the advert is requested, so the code is already in place if the result arrives
    // during the call.
    if (GameManager* gm = GameManager::Instance()) gm->WhitchAd = kVideoCode;
    if (fen::Example* second = fen::Example::Instance())
        second->ShowSuperRewardAd();
    else
        eng::Log::Warning("super reward: the second ad network is not running");
}

void SuperRewardPanel::CallBack() {
    if (GameManager* gm = GameManager::Instance()) {
        gm->SuperReward = false;
        gm->SetCheckTime();
    }
    SaveDataCom& save = SaveDataCom::Instance();
    CoinsRecord(true, "宝石", "超级奖励", Diamonds, save.DiamondNum);
    CoinsRecord(true, "金币", "超级奖励", Whole(Coins), Whole(save.CoinsNum));
    fen::gt_get_item item;
    item.item_type = std::string("枪械");
    item.item_name = std::to_string(Gun) + "级枪";
    item.item_num = kGoldenUnits;
    item.method = std::string("超级奖励");
    AppLog(item);
    // Counted in the save record before the controller is asked to act, so the units stay noted
    // even when there is no controller.
    save.NeedSendGoldenGunNum += kGoldenUnits;
    if (ComposeGameController* c = ComposeGameController::Instance()) c->Add5Guns();
    Sound(AudioType::Medal);
    // Set before the routine starts, so that CreditOwed can pay from the first interruption on.
    owed_ = true;
    StartCoroutine(DelayGetReward(), "DelayGetReward");
}

eng::Routine SuperRewardPanel::DelayGetReward() {
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel(false);
    if (ComposeGameController* c = ComposeGameController::Instance()) c->AddCoins(Coins);
    ComEventCenter::Broadcast(ComEventTypeEnum::addRewardParPanel, 1);
    // Holds the diamonds back until no panel is left on the stack; a missing manager also ends the
    // wait.
    co_await eng::WaitUntil([] {
        PanelManager* pm = PanelManager::Instance();
        return !pm || pm->GetPopPeek() == nullptr;
    });
    co_await eng::WaitForSeconds(0.5f);
    ComposeGameController* c = ComposeGameController::Instance();
    // CreditOwed may have paid during the wait, and then nothing is added here. Without a
    // controller the flag stays set, which leaves the payment to CreditOwed.
    if (owed_ && c) {
        owed_ = false;
        c->AddDiamond(Diamonds);
    }
    if (c) c->SuperReward();
}

// Diamonds still owed when the wait is cut short (the scene ends, the app is left) are
// credited at once: the coins and golden units were already given.
void SuperRewardPanel::CreditOwed() {
    // Losing focus, quitting and destruction can follow one another. With 30 diamonds owed, the
    // first call adds 30 and the later ones return here. The amount goes straight into the save
    // record, so no controller is needed.
    if (!owed_) return;
    owed_ = false;
    SaveDataCom::Instance().DiamondNum += Diamonds;
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshDiamond);
    eng::Log::Info("super reward: " + std::to_string(Diamonds) + " owed diamonds credited at once");
}

void SuperRewardPanel::OnDestroy() { CreditOwed(); }

void SuperRewardPanel::OnApplicationFocus(bool focus) {
    if (!focus) CreditOwed();
}

void SuperRewardPanel::OnApplicationQuit() { CreditOwed(); }

}  // namespace panels
