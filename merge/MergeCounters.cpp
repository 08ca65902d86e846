/*
 * Fills the merge screen's counters once at start and again whenever the matching economy event
 * arrives. Start first finds the widgets by name, then subscribes, then calls the same refresh
 * methods the events call, so the first display and later updates share one path. Each refresh
 * reads the save record or the controller afresh and skips a widget that was not found.
 * FreshRevenue does more than display: it also stores the computed total for other code to read.
 */
#include "merge/MergeCounters.h"

#include <cmath>

#include "foundation/ComEventCenter.h"
#include "foundation/GameManager.h"
#include "foundation/LanguageManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeGameController.h"

namespace {
// Searches the tree with a stack, root included, and keeps the first object that has both the name
// and the component. A name match without a T does not end the search. A slot that is already set
// is left alone, and one with no match stays empty.
template <class T>
void Bind(eng::GameObject* root, const char* name, eng::Handle<T>& slot) {
    if (slot) return;
    std::vector<eng::GameObject*> open{root};
    while (!open.empty()) {
        eng::GameObject* g = open.back();
        open.pop_back();
        if (g->name() == name)
            if (T* c = g->GetComponent<T>()) {
                slot = c;
                return;
            }
        for (eng::GameObject* ch : g->children()) open.push_back(ch);
    }
}
}  // namespace

void MergeCounters::Start() {
    eng::GameObject* root = gameObject();
    Bind(root, "text_Gold", text_Gold);
    Bind(root, "text_Diamond", text_Diamond);
    Bind(root, "text_GoldSecond", text_GoldSecond);
    Bind(root, "text_Income", text_Income);
    Bind(root, "text_Speed", text_Speed);
    Bind(root, "text_Level", text_Level);
    Bind(root, "LevelSlider", LevelSlider);
    events_.Add(ComEventTypeEnum::FreshCoins, this, &MergeCounters::FreshCoins);
    events_.Add(ComEventTypeEnum::FreshDiamond, this, &MergeCounters::FreshDiamond);
    events_.Add(ComEventTypeEnum::FreshRevenue, this, &MergeCounters::FreshRevenue);
    events_.Add(ComEventTypeEnum::FreshIncome, this, &MergeCounters::FreshIncome);
    events_.Add(ComEventTypeEnum::FreshSpeed, this, &MergeCounters::FreshSpeed);
    events_.Add(ComEventTypeEnum::FreshExp, this, &MergeCounters::FreshExpSlider);
    if (GameManager* gm = GameManager::Instance()) gm->isLoaded = true;
    FreshCoins();
    FreshDiamond();
    FreshRevenue();
    FreshIncome();
    FreshSpeed();
    // Passing true makes this first call write the level text as well as the bar. The casts keep
    // the fraction, so 30 of 120 experience gives 0.25; a missing controller or a maximum of 0
    // gives an empty bar instead of a division by zero.
    const SaveDataCom& save = SaveDataCom::Instance();
    ComposeGameController* c = ComposeGameController::Instance();
    int maxExp = c ? c->NowMaxExp : 0;
    FreshExpSlider(maxExp > 0 ? static_cast<float>(save.PlayerExp) / static_cast<float>(maxExp) : 0.0f, true);
}

void MergeCounters::FreshCoins() {
    if (text_Gold) text_Gold->set_text(ComposeGameController::GetString(SaveDataCom::Instance().CoinsNum));
}

void MergeCounters::FreshDiamond() {
    if (text_Diamond) text_Diamond->set_text(std::to_string(SaveDataCom::Instance().DiamondNum));
}

// Without a controller nothing is written, so the record keeps its last income. With one, the
// total is stored even when the text widget is missing.
void MergeCounters::FreshRevenue() {
    ComposeGameController* c = ComposeGameController::Instance();
    if (!c) return;
    double total = c->ComputeTotalMoney();
    c->TotalMoney = total;
    SaveDataCom::Instance().IncomeForSecond = total;
    if (text_GoldSecond) text_GoldSecond->set_text(ComposeGameController::GetString(total) + "/s");
}

void MergeCounters::FreshIncome() {
    const SaveDataCom& save = SaveDataCom::Instance();
    ComposeGameController* c = ComposeGameController::Instance();
    double value = save.income * 100.0;
    if (save.Card1Level != 1 && c && !c->card1List.empty()) {
        // Level 1 adds nothing, level 2 uses row 0 and level 3 row 1; levels past the table use
        // its last row. The discount is added as percentage points: income 1.5 with a discount of
        // 20 shows 170%.
        size_t row = static_cast<size_t>(std::max(save.Card1Level - 2, 0));
        if (row >= c->card1List.size()) row = c->card1List.size() - 1;
        value += c->card1List[row].discount;
    }
    if (text_Income)
        text_Income->set_text(std::string(LanguageManager::isChineseVersion ? "收益×" : "income×") +
                              std::to_string(static_cast<long long>(std::llround(value))) + "%");
}

// Rounds rather than truncates, because 1.15 * 100 falls just under 115 in floating point and
// would otherwise show as 114%.
void MergeCounters::FreshSpeed() {
    const SaveDataCom& save = SaveDataCom::Instance();
    if (text_Speed)
        text_Speed->set_text(std::string(LanguageManager::isChineseVersion ? "速度×" : "speed×") +
                             std::to_string(static_cast<long long>(std::llround(save.speed * 100.0))) + "%");
}

void MergeCounters::FreshExpSlider(float value, bool levelUp) {
    if (LevelSlider) LevelSlider->set_fillAmount(value);
    if (levelUp && text_Level) text_Level->set_text(std::to_string(SaveDataCom::Instance().PlayerLevel));
}
