// The merge HUD's quick-buy button: the offer, its price and look, the purchase and the
// two tutorial steps it drives.
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/ComAudio.h"
#include "foundation/ComEventCenter.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/SaveDataCom.h"
#include "foundation/TableLookup.h"
#include "merge/BowsManager.h"
#include "merge/ComposeGameController.h"
#include "merge/ComposeRules.h"
#include "merge/ComposeUIManager.h"
#include "merge/SetFlowTexMaterial.h"
#include "merge/SpacesManager.h"
#include "services/AnalyticsRecords.h"
#include "services/AppLogManager.h"
#include "services/LogServerManager.h"

using eng::GameObject;

namespace {

void Sound(AudioType t) {
    if (ComAudio* a = ComAudio::instance()) a->PlaySound(t);
}

// A missing controller or spaces manager gives an empty list, which ClickBuy treats like a full
// board.
std::vector<GameObject*> FreeSpacesOf(ComposeGameController* c) {
    if (!c || !c->spacesManager) return {};
    return c->spacesManager->GetUnoccupied();
}

}  // namespace

// Multiplies the table price by the unit's own BeiList factor and the controller's Discount. With
// a planePrice of 100, a factor of 1.5 and a discount of 0.5 the result is 75. Ids count from 0,
// so id 0 is level 1; an id without a table row is priced at 0.
double ComposeUIManager::UnitPrice(int id) const {
    SaveDataCom& save = SaveDataCom::Instance();
    const CompoundInterface::Bow* row = bowsPool ? tables::RowAt(bowsPool->allBows, id, "BowsPool") : nullptr;
    if (!row) return 0;
    double bei = 1.0;
    if (save.BeiList && id >= 0 && id < static_cast<int>(save.BeiList->size()))
        bei = (*save.BeiList)[static_cast<size_t>(id)];
    ComposeGameController* c = ComposeGameController::Instance();
    double discount = c ? static_cast<double>(c->Discount) : 1.0;
    return ComposeGameController::GetDouble(row->planePrice) * bei * discount;
}

// A child that is not found leaves a null handle, which FreshBuyItem tests before using it.
void ComposeUIManager::GetItem() {
    if (!btn_Buy) return;
    auto text = [&](const char* path) -> eng::Text* {
        GameObject* go = btn_Buy->Find(path);
        return go ? go->GetComponent<eng::Text>() : nullptr;
    };
    text_Name = eng::Handle<eng::Text>(text("Name"));
    text_Lv = eng::Handle<eng::Text>(text("LevelBg/Text"));
    text_Coins = eng::Handle<eng::Text>(text("Text"));
    GameObject* icon = btn_Buy->Find("Image_Buy");
    Icon = eng::Handle<eng::Image>(icon ? icon->GetComponent<eng::Image>() : nullptr);
}

// Reads the quick-buy row at MaxGunLevel - 1, kept within the table, so level 12 uses row 11. The
// choice goes into the save, where FreshBuyItem and ClickBuy pick it up.
void ComposeUIManager::GetFreshItem() {
    SaveDataCom& save = SaveDataCom::Instance();
    const CompoundInterface::QuickBuyData* row =
        quickPool ? tables::RowClamped(quickPool->quickBuyPools, save.MaxGunLevel - 1, "QuickBuyPool")
                  : nullptr;
    if (!row) return;
    int pick = compose::PickQuickBuy(row->coinsBuy, [this](int id) { return UnitPrice(id); });
    // A pick outside 0 to 49 keeps the previous NowRandomGun.
    if (pick < 0 || pick > 49) {
        eng::Log::Warning("quick-buy row of level " + std::to_string(row->level) +
                          " offers no unit level 1..50");
        return;
    }
    save.NowRandomGun = pick;
}

// Picks first and draws afterwards from the saved id, so name, level, picture and price describe
// the same unit. The price is worked out once for the label, nowBuyMoney and the affordable look.
void ComposeUIManager::FreshBuyItem() {
    GetFreshItem();
    SaveDataCom& save = SaveDataCom::Instance();
    int id = save.NowRandomGun;
    double price = UnitPrice(id);
    if (text_BuyMoney) text_BuyMoney->set_text(ComposeGameController::GetString(price));
    ComposeGameController* c = ComposeGameController::Instance();
    if (const CompoundInterface::Bow* row =
            bowsPool ? tables::RowAt(bowsPool->allBows, id, "BowsPool") : nullptr) {
        if (text_Name) text_Name->set_text(row->name);
        if (text_Lv) text_Lv->set_text("Lv." + std::to_string(row->level));
    }
    if (Icon && c && id >= 0 && id < static_cast<int>(c->Sprite_Gun.size()))
        Icon->sprite = c->Sprite_Gun[static_cast<size_t>(id)];
    if (c) c->nowBuyMoney = price;
    ChangeBuySprite(save.CoinsNum >= price);
}

void ComposeUIManager::ClickBuy() {
    SaveDataCom& save = SaveDataCom::Instance();
    ComposeGameController* c = ComposeGameController::Instance();
    int step = c ? c->NowStep : 0;
    // Until HaveComputeEnterGame is set, a click during tutorial step 4 is ignored, without tip or
    // sound.
    if (!save.HaveComputeEnterGame && step == 4) return;
    std::vector<GameObject*> free = FreeSpacesOf(c);
    // Tested before the price, so a full board gives the no-space tip even when coins are short as
    // well. Returning here also leaves the tutorial step as it was.
    if (free.empty()) {
        ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips, LoadSceneManager::GetNoSpace());
        Sound(AudioType::BuyFail);
        return;
    }
    int id = save.NowRandomGun;
    double price = UnitPrice(id);
    if (save.CoinsNum >= price && c) {
        if (c->bowsManager) {
            // In tutorial step 2 the unit goes to the first free space of the list; at other times
            // the call names no space.
            if (!save.HaveComputeEnterGame && step == 2)
                c->bowsManager->AddBow(id, free.front(), false);
            else
                c->bowsManager->AddBow(id, true);
        }
        c->AddCoins(-price);
        // Filled after AddCoins, so coin_left is read with the charge already made.
        fen::gt_cost_coins cost;
        cost.coin_type = std::string("金币");
        cost.method = std::string("快速购买枪械");
        cost.coin_num = static_cast<int32_t>(price);
        cost.coin_left = static_cast<int32_t>(save.CoinsNum);
        fen::gt_get_item item;
        item.item_type = std::string("枪械");
        item.item_name = std::to_string(id) + "级枪";
        item.method = std::string("快捷购买枪械");
        item.item_num = 1;
        if (fen::AppLogManager::HasInstance()) {
            fen::AppLogManager::Instance().CallAppLog(cost);
            fen::AppLogManager::Instance().CallAppLog(item);
        }
        // A purchase multiplies the unit's factor by its planePriceCoefficient, and the changes
        // compound: from 1, a coefficient of 1.1 gives 1.1 and then 1.21. This has to come before
        // FreshBuyItem, which would otherwise choose and show the next offer at the old price.
        if (save.BeiList && id >= 0 && id < static_cast<int>(save.BeiList->size()) && bowsPool)
            if (const auto* row = tables::RowAt(bowsPool->allBows, id, "BowsPool"))
                (*save.BeiList)[static_cast<size_t>(id)] *= row->planePriceCoefficient;
        Sound(AudioType::StoreBuy);
        FreshBuyItem();
        if (fen::LogServerManager::HasInstance()) fen::LogServerManager::Instance().LogKuaiSuBuy();
    }
    // NowStep is read afresh here, not from the copy taken on entry. One click moves the tutorial
    // by at most one step, from 2 to 3 or from 5 to 6.
    if (!save.HaveComputeEnterGame && c) {
        if (c->NowStep == 2) {
            c->NowStep = 3;
            if (fen::LogServerManager::HasInstance()) fen::LogServerManager::Instance().LogJiaoChengBuy1();
        }
        if (c->NowStep == 5) c->NowStep = 6;
    }
}

void ComposeUIManager::ChangeBuySprite(bool Big) {
    if (!btn_Buy) return;
    GameObject* sweepObj = btn_Buy->Find("Image (2)");
    if (sweepObj)
        if (auto* sweep = sweepObj->GetComponent<SetFlowTexMaterial>()) sweep->canBuy = Big;
    std::vector<eng::Image*> images;
    if (auto* img = btn_Buy->GetComponent<eng::Image>()) images.push_back(img);
    for (const char* name : {"Image (1)", "Image (2)"})
        if (GameObject* go = btn_Buy->Find(name))
            if (auto* img = go->GetComponent<eng::Image>()) images.push_back(img);
    if (Big) {
        for (auto* img : images) img->sprite = Blue_sprite;
        // The look is refreshed repeatedly while the button is already pulsing; without this test
        // each call would start another timer chain.
        if (!tw1.IsActive()) Buy_btnAnim();
    } else {
        // Stops the timer, so no further pulse begins. A pulse already running is a separate
        // tween, not held by tw1.
        if (tw1.IsActive()) {
            tw1.Rewind();
            tw1.Kill();
        }
        tw1 = eng::TweenHandle();
        for (auto* img : images) img->sprite = Grey_sprite;
    }
}

// Uses a 4.5 second tween of f_temp as a timer that restarts itself. On completion the button
// swells to 1.1 and back twice: four yoyo loops of 0.5 seconds take 2 seconds, so the pulse is
// over before the next one is due.
void ComposeUIManager::Buy_btnAnim() {
    eng::Handle<ComposeUIManager> self(this);
    tw1 = eng::tween::To([self] { return self ? self->f_temp : 0.0f; },
                         [self](float v) {
                             if (self) self->f_temp = v;
                         },
                         3.0f, 4.5f)
              .SetLink(this)
              .OnComplete([self] {
                  if (!self || !self->btn_Buy) return;
                  eng::tween::Scale(self->btn_Buy->transform(), 1.1f, 0.5f)
                      .SetEase(eng::Ease::InSine)
                      .SetLoops(4, eng::LoopType::Yoyo);
                  self->Buy_btnAnim();
                  self->f_temp = 0;
              });
}
