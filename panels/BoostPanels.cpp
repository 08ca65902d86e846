/*
 * Runs two panels that boost income: one extends the speed-up time for a video or diamonds, the
 * other sells a lump of coins for diamonds. In the first, both ways of paying end in AdCallback,
 * which adds the time, switches the speed and restarts the countdown display. In the second,
 * OnEnter works out the coin amounts from current income, SetInfo shows them and BuyItem pays them
 * out. Diamond purchases check the balance first, then deduct, then record the spending, and only
 * then grant the goods.
 */
#include "panels/BoostPanels.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "foundation/ComEventCenter.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeGameController.h"
#include "panels/PanelKit.h"
#include "panels/PanelsTwoRules.h"

namespace panels {

// ---------------------------------------------------------------- speed-up

void SpeedPanel::Start() {
    Shown(btn_Diamond.get(), false);
    Shown(btn_Ad.get(), true);
    OnDown(btn_Close.get(), this, [this] { Close(); });
    OnDown(btn_Diamond.get(), this, [this] { Diamond(); });
    OnDown(btn_Ad.get(), this, [this] { Ad(); });
    // The video's reward arrives as this event, not as a result of AskVideo.
    events_.Add(ComEventTypeEnum::SpeedAdCallBack, this, &SpeedPanel::AdCallback);
}

void SpeedPanel::OnEnter() {
    PanelBase::OnEnter();
    RestartDisplay();
    AdButtonShown("收益加速免费", "加速");
}

// Stopping the routine by name first keeps a single display loop running. A new start is also
// needed because the loop ends itself once the time reaches zero.
void SpeedPanel::RestartDisplay() {
    StopCoroutine("waitToShow");
    StartCoroutine(waitToShow(), "waitToShow");
}

// Runs every frame from each entry until the speed-up time is used up, also after the
// panel has closed (it stays alive, at scale 0, until the scene ends).
eng::Routine SpeedPanel::waitToShow() {
    while (true) {
        const SaveDataCom& save = SaveDataCom::Instance();
        SetText(text_ShowTime.get(), SpeedClock(save.LastSpeedTime));
        if (eng::Slider* bar = Slider_Time.get()) bar->set_value(save.LastSpeedTime / kFullBar);
        // The text and bar have already been written for this last value. Entering the panel with
        // no time left takes this branch at once and sets the speed back to 1.
        if (save.LastSpeedTime <= 0) {
            if (ComposeGameController* c = ComposeGameController::Instance()) c->ChangeSpeed(1);
            co_return;
        }
        co_await eng::NextFrame();
    }
}

void SpeedPanel::Ad() { AskVideo(kVideoCode); }

void SpeedPanel::AdCallback() {
    SaveDataCom& save = SaveDataCom::Instance();
    // The time is added to what remains, so rewards accumulate. It must be raised before
    // RestartDisplay: with the time still at zero, the new loop would set the speed back to 1 and
    // stop.
    save.LastSpeedTime += kVideoSeconds;
    if (eng::Slider* bar = Slider_Time.get()) bar->set_value(save.LastSpeedTime / kFullBar);
    if (ComposeGameController* c = ComposeGameController::Instance()) {
        c->ChangeSpeed(2);
        c->StartSpeedTime();
    }
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshSpeedTime);
    RestartDisplay();
}

void SpeedPanel::Diamond() {
    SaveDataCom& save = SaveDataCom::Instance();
    if (save.DiamondNum < kPrice) {
        Tip(LoadSceneManager::GetNoDiamond());
        return;
    }
    // The controller is checked before anything is taken, so a purchase that cannot be carried out
    // costs nothing.
    ComposeGameController* c = ComposeGameController::Instance();
    if (!c) return;
    c->AddDiamond(-kPrice);
    // save is a reference, so the balance passed to the record is read after the deduction.
    CoinsRecord(false, "宝石", "购买加速收益", kPrice, save.DiamondNum);
    if (fen::LogServerManager* logs = Logs()) logs->LogJiaSuUse();
    Sound(AudioType::Medal);
    AdCallback();
}

void SpeedPanel::Close() {
    Sound(AudioType::Medal);
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel(false);
}

// ---------------------------------------------------------------- time items

void TimePropPanel::Start() {
    if (ComposeGameController* c = ComposeGameController::Instance()) timeItemPool = c->TimeItemPool;
    OnDown(btn_Close.get(), this, [this] { Close(); });
    PoropList.clear();
    if (eng::GameObject* pool = PorpPool.get())
        for (eng::GameObject* row : pool->children()) {
            // The position in the pool serves as the index into PoropList, the item table and the
            // totals, so the order of the child rows must match the table. The click handler
            // captures it by value.
            const int i = static_cast<int>(PoropList.size());
            PoropList.emplace_back(row->transform());
            OnButtonClick(row->Find("BuyButton"), [this, i] { BuyItem(i); });
            SetInfo(i, false);
        }
}

// Recomputes the totals on each entry, with an income of 0 when there is no controller. On the
// first entry the rows are not listed yet, so only the flag is set and Start writes the texts from
// these totals.
void TimePropPanel::OnEnter() {
    PanelBase::OnEnter();
    ComposeGameController* c = ComposeGameController::Instance();
    total = TimeItemTotals(c ? c->TotalMoney : 0);
    if (first) {
        for (int i = 0; i < kRows; ++i) SetInfo(i, false);
    } else {
        first = 1;  // the first frame fills the rows, after this entry's totals
    }
}

// Returns null after an error line when the table is absent or the index is outside it; callers
// must check.
const CompoundInterface::TimeItemData* TimePropPanel::Row(int id) const {
    if (!timeItemPool || id < 0 || id >= static_cast<int>(timeItemPool->timeItemDatas.size())) {
        eng::Log::Error("time items: no table row " + std::to_string(id));
        return nullptr;
    }
    return &timeItemPool->timeItemDatas[id];
}

void TimePropPanel::SetInfo(int id, bool notFirst) {
    if (id < 0 || id >= static_cast<int>(PoropList.size()) || id >= kRows) return;
    eng::Transform* t = PoropList[id].get();
    const CompoundInterface::TimeItemData* row = Row(id);
    if (!t || !row) return;
    eng::GameObject* go = t->gameObject();
    // The names are written only when notFirst is false, while price and amount are refreshed on
    // each call. Going through unsigned char matters because toupper is undefined for negative
    // char values.
    if (!notFirst) {
        std::string upper = row->item;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        SetText(TextAt(go, "ItemName"), upper);
        SetText(TextAt(go, "ItemDesc"), upper);
    }
    SetText(TextAt(go, "BuyButton/Text"), std::to_string(row->diamond));
    SetText(TextAt(go, "MoneyIcon/Text"), ComposeGameController::GetString(total[id]));
}

void TimePropPanel::BuyItem(int id) {
    // The kRows test protects the phrase tables and totals indexed by id below; Row rejects
    // negative ids.
    const CompoundInterface::TimeItemData* row = id < kRows ? Row(id) : nullptr;
    ComposeGameController* c = ComposeGameController::Instance();
    if (!row || !c) return;
    SaveDataCom& save = SaveDataCom::Instance();
    if (save.DiamondNum < row->diamond) {
        Tip(LoadSceneManager::GetNoDiamond());
        return;
    }
    static const char* const kSpend[kRows] = {"购买4小时收益", "购买24小时收益", "购买48小时收益"};
    static const char* const kGet[kRows] = {"钻石购买4小时收益", "钻石购买24小时收益", "钻石购买48小时收益"};
    c->AddDiamond(-row->diamond);
    CoinsRecord(false, "宝石", kSpend[id], row->diamond, save.DiamondNum);
    // This is the amount computed at the last entry, the same one the row shows, even if income
    // has changed while the panel was open.
    const double amount = total[id];
    c->AddCoins(amount);
    CoinsRecord(true, "金币", kGet[id], Whole(amount), Whole(save.CoinsNum));
    if (eng::Text* label = c->GoldAddText.get()) {
        label->set_text("+" + ComposeGameController::GetString(amount));
        label->gameObject()->SetActive(true);
    }
    Sound(AudioType::StoreBuy);
    ComEventCenter::Broadcast(ComEventTypeEnum::addRewardParPanel, 1);
    if (fen::LogServerManager* logs = Logs()) {
        if (id == 0) logs->LogTime4Hour();
        if (id == 1) logs->LogTime24Hour();
        if (id == 2) logs->LogTime48Hour();
    }
}

void TimePropPanel::Close() {
    Sound(AudioType::Click);
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel(false);
}

}  // namespace panels
