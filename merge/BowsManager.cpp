/*
 * Puts units and gift boxes on the merge board. Start subscribes to the board events and rebuilds
 * the saved units; afterwards the AddBow overloads handle a boxed delivery, a purchase, a direct
 * placement and a merge result. Each path that yields a unit ends in
 * CreatAndInitializeDraggableBow, which marks the space occupied. A purchase or a kind-1 box may
 * first become a free level-up offer, whose unit ids and space wait in ComposeGameController until
 * it is resolved.
 */
#include "merge/BowsManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "foundation/ComEventCenter.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "foundation/TableLookup.h"
#include "merge/BoxScript.h"
#include "merge/ComposeGameController.h"
#include "merge/Draggable.h"
#include "merge/Droppable.h"
#include "merge/SpacesManager.h"
#include "services/AnalyticsRecords.h"
#include "services/AppLogManager.h"
#include "services/LogServerManager.h"

namespace CompoundInterface {

namespace {
// Does nothing for a null space or one without a DroppableSpace, so callers need no check of their
// own.
void SetOccupied(eng::GameObject* space, bool on) {
    if (auto* s = space ? space->GetComponent<DroppableSpace>() : nullptr) s->isOccupied = on;
}
}  // namespace

void BowsManager::Awake() {
    if (ComposeGameController* c = ComposeGameController::Instance())
        c->bowsManager = eng::Handle<BowsManager>(this);
}

void BowsManager::Start() {
    maxLevelLimit = 50;
    events_.Add(ComEventTypeEnum::AddItem, this, &BowsManager::OnAddItem);
    events_.Add(ComEventTypeEnum::AddItemNeedObj, this, &BowsManager::OnAddItemNeedObj);
    events_.Add(ComEventTypeEnum::AddItemWithBox, this, &BowsManager::OnAddItemWithBox);
    events_.Add(ComEventTypeEnum::ResetSpacePos, this, &BowsManager::LetReset);
    ComposeGameController* c = ComposeGameController::Instance();
    if (c) {
        // These are copies of the controller's shared pointers as they stand now. The controller's
        // InitPool has to run before this method, and a later reload there would not reach this
        // object.
        bowsPool = c->bowsPool;
        freeLevelUpPool = c->FreeLevelUpPool;
        quickBuyPool = c->QuickBuyPool;
    }
    if (unitTemplate.empty() && bowsPool && !bowsPool->allBows.empty())
        unitTemplate = bowsPool->allBows[0].icon.path;
    eng::Log::Info("初始化弓");
    SpacesManager* spaces = c ? c->spacesManager.get() : nullptr;
    const auto& list = SaveDataCom::Instance().SpaceUseList;
    if (!spaces || !list) return;
    // Taken once, before any unit is placed, so that index i means the same space throughout. With
    // all spaces free and a saved list {4, -1, 7}, unit 4 goes to free[0] and unit 7 to free[2].
    // Asking again inside the loop would shift the indices, as each new unit occupies a space.
    std::vector<eng::GameObject*> free = spaces->GetUnoccupied();
    for (size_t i = 0; i < list->size(); ++i) {
        int id = (*list)[i];
        if (id == -1) continue;
        if (i >= free.size()) {
            eng::Log::Error("board: no space " + std::to_string(i) + " for unit " + std::to_string(id));
            continue;
        }
        CreatAndInitializeDraggableBow(id, free[i]);
    }
}

Draggable* BowsManager::CreatAndInitializeDraggableBow(int id, eng::GameObject* targetSpace) {
    if (!targetSpace) return nullptr;
    eng::GameObject* unit = eng::Instantiate(unitTemplate, gameObject());
    if (!unit) {
        eng::Log::Error("board: no unit template \"" + unitTemplate + "\"");
        return nullptr;
    }
    unit->set_tag("Draggable");
    unit->set_name(std::to_string(id));
    unit->transform()->set_position(targetSpace->transform()->position());
    StartCoroutine(PlaceNextFrame(unit, targetSpace));
    auto* d = unit->GetComponent<Draggable>();
    // The components are added only when the template lacks them, so both a prepared prefab and a
    // bare picture can serve as the template.
    if (!d) d = unit->AddComponent<Draggable>();
    if (!unit->GetComponent<Droppable>()) unit->AddComponent<Droppable>();
    d->set_enabled(true);
    d->bowsManager = eng::Handle<BowsManager>(this);
    d->Initialization(id, targetSpace);
    d->SetEffect(true);
    if (d->levelText && d->levelText->gameObject()->parent())
        d->levelText->gameObject()->parent()->SetActive(true);
    // Marked only once the unit exists; the early returns above leave the flag as the caller set
    // it.
    SetOccupied(targetSpace, true);
    return d;
}

// Takes handles instead of raw pointers because the unit may be merged away, or the space
// destroyed, during the frame of waiting.
eng::Routine BowsManager::PlaceNextFrame(eng::Handle<eng::GameObject> unit,
                                         eng::Handle<eng::GameObject> space) {
    co_await eng::NextFrame();
    // The layout may have moved the space since.
    if (unit && space) unit->transform()->set_position(space->transform()->position());
}

void BowsManager::AddBow(int index, eng::GameObject* space, bool /*ad*/) {
    CreatAndInitializeDraggableBow(index, space);
}

bool BowsManager::TryLevelUpOffer(int index, eng::GameObject* space, bool storeBuy) {
    const SaveDataCom& save = SaveDataCom::Instance();
    if (save.MaxGunLevel < 6 || !quickBuyPool || !freeLevelUpPool) return false;
    const QuickBuyData* row =
        tables::RowAt(quickBuyPool->quickBuyPools, save.MaxGunLevel - 1, "QuickBuyPool");
    if (!row || row->coinsBuy.empty()) return false;
    // Turns the distance below the quick-buy unit into an offer row. If the row's first unit is 7,
    // buying unit 5 gives k = 7 - 5 - 1 = 1, the second row. Only units one to four below it
    // qualify.
    int k = row->coinsBuy[0] - index - 1;
    if (k < 0 || k > 3) return false;
    float r = eng::Random::Range(0.0f, 1.0f);
    ComposeGameController* c = ComposeGameController::Instance();
    if (!c) return false;
    // Written before the chance is tested, so LeftId changes even when no offer is won.
    c->LeftId = index;
    const FreeLevelUpData* offer = tables::RowAt(freeLevelUpPool->freeLevelUpDatas, k, "FreeLevelUpPool");
    // The chance is a fraction from 0 to 1: at 0.2, a draw of 0.15 wins and 0.6 loses. The negated
    // comparison also rejects a NaN chance.
    if (!offer || !(r < offer->levelupchance) || index + offer->pluslevel == 0) return false;
    c->RightId = index + offer->pluslevel;
    c->occuedSpace = space;
    c->isStoreBuy = storeBuy;
    PanelManager* pm = PanelManager::Instance();
    // A store purchase comes from AddBow(int, int), which has already reserved the space, so only
    // the current panel has to go. A direct purchase reserves it here, keeping other deliveries
    // off while the player decides.
    if (storeBuy) {
        if (pm) pm->PopPanel();
    } else {
        SetOccupied(space, true);
    }
    if (pm) pm->PushPanel(ComPanelType::LevelUpPanel);
    // Only the level-up panel resolves the offer. When it cannot open, the unit is paid
    // for and its space reserved with nothing to end that: resolve it at once as the
    // panel's close does, with the unit first drawn.
    PanelBase* open = pm ? pm->GetUI(ComPanelType::LevelUpPanel) : nullptr;
    if (!open || pm->GetPopPeek() != open) {
        eng::Log::Warning("free level-up offer: no level-up panel; unit " + std::to_string(c->LeftId) +
                          " placed as declined");
        DeclineLevelUpOffer();
    }
    // True also when the offer was declined at once: the unit has then been dealt with, and the
    // caller must not place a second one.
    return true;
}

void BowsManager::DeclineLevelUpOffer() {
    ComposeGameController* c = ComposeGameController::Instance();
    if (!c) return;
    eng::GameObject* space = c->occuedSpace.get();
    if (!space) {
        eng::Log::Error("free level-up offer: its space is gone; unit " + std::to_string(c->LeftId) +
                        " not placed");
        return;
    }
    // Neither branch goes through TryLevelUpOffer again, so declining cannot win another offer.
    if (c->isStoreBuy)
        ComEventCenter::Broadcast(ComEventTypeEnum::AddItemWithBox, c->LeftId, space, 1);
    else
        AddBow(c->LeftId, space, false);
}

// The second argument's type selects the overload: AddBow(3, 1) delivers a kind-1 box, while
// AddBow(3, true) buys the unit directly.
void BowsManager::AddBow(int index, int box) {
    ComposeGameController* c = ComposeGameController::Instance();
    std::vector<eng::GameObject*> free =
        c && c->spacesManager ? c->spacesManager->GetUnoccupied() : std::vector<eng::GameObject*>{};
    if (free.empty()) {
        eng::Log::Info("没有空闲的位置了");
        return;
    }
    eng::GameObject* space = free[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(free.size())))];
    // Reserved before the box exists, because the unit appears only when the box opens and another
    // delivery could choose the same space meanwhile.
    SetOccupied(space, true);
    if (box == 1 && TryLevelUpOffer(index, space, true)) return;
    CreatBox(index, space, box);
}

void BowsManager::AddBow(int index, bool buy) {
    ComposeGameController* c = ComposeGameController::Instance();
    std::vector<eng::GameObject*> free =
        c && c->spacesManager ? c->spacesManager->GetUnoccupied() : std::vector<eng::GameObject*>{};
    if (free.empty()) {
        eng::Log::Info("没有空闲的位置了");
        return;
    }
    eng::GameObject* space = free[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(free.size())))];
    if (buy && TryLevelUpOffer(index, space, false)) return;
    CreatAndInitializeDraggableBow(index, space);
}

// Experience comes from the row of the merged unit, not the result. It is granted first, so a
// player level-up pushes its panel before the unlock panel.
void BowsManager::AddBow(int combinedID, eng::GameObject* targetSpace) {
    SaveDataCom& save = SaveDataCom::Instance();
    ComposeGameController* c = ComposeGameController::Instance();
    if (c && bowsPool)
        if (const Bow* row = tables::RowAt(bowsPool->allBows, combinedID, "BowsPool"))
            c->AddExp(row->mergeExp);
    int next = combinedID + 1;
    // Ids run from 0 to 49: merging two units 48 gives 49, while merging two units 49 creates
    // nothing.
    if (next < 50) {
        save.MergeTimes = std::min(save.MergeTimes + 1, 5);
        fen::gt_get_item record;
        record.item_type = std::string("枪械");
        record.item_name = std::to_string(next) + "级枪";
        record.item_num = 1;
        record.method = std::string("合成枪械");
        fen::AppLogManager::Instance().CallAppLog(record);
        GetGunNum(next);
        CreatAndInitializeDraggableBow(next, targetSpace);
    } else {
        eng::Log::Info("已达上限，不能再合成");
    }
    // MaxGunLevel counts from 1 and ids from 0. With MaxGunLevel 5, merging two units 4 gives id
    // 5, which is new, so it rises to 6; merging two units 2 gives id 3 and changes nothing.
    if (next >= save.MaxGunLevel) {
        save.MaxGunLevel += 1;
        PopupBowLevelUpWindow(next);
        fen::LogServerManager::Instance().LogGunUnlock(save.MaxGunLevel);
    }
}

// Adds one to the counter at the unit's id and returns nothing, despite the name.
void BowsManager::GetGunNum(int index) {
    auto& list = SaveDataCom::Instance().AchievementNumList;
    if (!list || index < 0 || index >= static_cast<int>(list->size())) {
        eng::Log::Warning("merge count: no achievement counter for unit " + std::to_string(index) +
                          "; not counted");
        return;
    }
    (*list)[static_cast<size_t>(index)] += 1;
}

void BowsManager::PopupBowLevelUpWindow(int /*bowID*/) {
    if (PanelManager* pm = PanelManager::Instance()) pm->PushPanel(ComPanelType::UnlockPanel);
}

void BowsManager::CreatBox(int id, eng::GameObject* targetSpace, int box) {
    eng::GameObject* go = eng::Instantiate("ComResources/2DPrefabs/Box" + std::to_string(box), gameObject());
    if (!go) {
        // Without its box the unit would be lost; it stands on the space instead.
        eng::Log::Error("board: no gift box template of kind " + std::to_string(box) +
                        "; unit placed directly");
        CreatAndInitializeDraggableBow(id, targetSpace);
        return;
    }
    // Kind 2 starts enlarged; GetInfo then moves it to its space and shrinks it to normal size.
    if (box == 2) {
        go->transform()->set_localPosition({0, 0, 0});
        go->transform()->set_localScale({1.5f, 1.5f, 1.5f});
    } else if (targetSpace) {
        go->transform()->set_position(targetSpace->transform()->position());
    }
    // The box takes its unit, space and kind in its own set-up.
    if (auto* script = go->GetComponent<BoxScript>()) script->GetInfo(id, targetSpace, box);
}

// Stopping the pending pass first folds several requests within 0.04 s into one.
void BowsManager::LetReset() {
    StopCoroutine("ResetSpacePos");
    StartCoroutine(ResetSpacePos(), "ResetSpacePos");
}

eng::Routine BowsManager::ResetSpacePos() {
    co_await eng::WaitForSeconds(0.04f);
    for (eng::GameObject* child : gameObject()->children())
        if (auto* d = child->GetComponent<Draggable>())
            StartCoroutine(PlaceNextFrame(eng::Handle<eng::GameObject>(child), d->currentOccupiedSpace));
        else if (auto* box = child->GetComponent<BoxScript>())
            box->OutToReset();
}

}  // namespace CompoundInterface
