/*
 * Keeps one static table from event to a row with a handler type and its slots in registration
 * order. Add and Remove check the type and prune slots whose owner is dead. A broadcast works on
 * the copy made by Snapshot and ends with DropDead. Remove and DropDead erase a row they leave
 * empty, which frees the event for another handler type.
 */
#include "foundation/ComEventCenter.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace {

// Indexed by enum value, so a new event needs its name at the same position; one missing at the
// end would be a null pointer.
const char* const kNames[kComEventTypeCount] = {
    "FreshDiamond", "FreshCoins", "FreshExp", "FreshIncome", "FreshSpeed", "FreshSpeedTime", "FreshRevenue",
    "FreshBuyGun", "FreshTiLi", "AddSpace", "DailyAdGift", "ResetSpacePos", "OpenAirDrop", "Set3DItem",
    "AddItemNeedObj", "AddItem", "AddItemWithBox", "ResetDrag", "ChangeBuyButtonSprite", "addRewardParPanel",
    "setRedPoint", "FreshPlayerHP", "FreshStoreCanBuy", "ShowTips", "SignInAdCallBack", "RotateAdCallBack",
    "OffLineCallBack", "AirDropAdGet", "PlayerLevelUpAdDouble", "SpeedAdCallBack", "VideoStoreSend",
    "ReSpawnAdCallBack", "BattleDoubleAdCallBack", "UnlockPanelAdCallBack", "BuyFreeLevelUpAdCallBack",
    "DefenseAdCallBack", "JiLiGunAdCallBack", "PetAdCallBack", "AddTiLiAdCallBack", "CunQianAdCallBack",
    "SuperRewardCallBack", "IAP_Reward_Lava_Hound",
};

// Fills the first {0}, {1} and {2} and skips marks the pattern lacks: "事件{0}没有对应的委托" with ShowTips
// becomes "事件ShowTips没有对应的委托".
std::string Format(std::string pattern, const std::string& a, const std::string& b = "", const std::string& c = "") {
    const std::string args[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        std::string mark = "{" + std::to_string(i) + "}";
        size_t at = pattern.find(mark);
        if (at != std::string::npos) pattern.replace(at, mark.size(), args[i]);
    }
    return pattern;
}

}  // namespace

const char* ToString(ComEventTypeEnum e) {
    int i = static_cast<int>(e);
    return i >= 0 && i < kComEventTypeCount ? kNames[i] : "?";
}

// The type and its name count just while the list has slots; the first handler added sets them.
struct ComEventCenter::Row {
    std::type_index type = typeid(void);
    std::string typeName;
    std::vector<std::shared_ptr<SlotBase>> list;
};

std::map<ComEventTypeEnum, ComEventCenter::Row>& ComEventCenter::Table() {
    static std::map<ComEventTypeEnum, Row> table;
    static const bool reset = [] {
        eng::Engine::OnReset([] { ComEventCenter::Clear(); });
        return true;
    }();
    (void)reset;
    return table;
}

void ComEventCenter::Add(ComEventTypeEnum e, std::type_index type, const std::string& typeName,
                         std::shared_ptr<SlotBase> slot) {
    auto& table = Table();
    auto it = table.find(e);
    if (it == table.end()) it = table.emplace(e, Row{}).first;
    Row& row = it->second;
    // Handlers of destroyed objects no longer hold the event to their type.
    std::erase_if(row.list, [](const auto& s) { return s->key.Dead(); });
    if (!row.list.empty() && row.type != type)
        throw ComEventError(Format("尝试为事件{0}添加不同类型的委托，当前事件所对应的委托是{1}，要添加的委托类型为{2}",
                                   ToString(e), row.typeName, typeName));
    // With no live handler left, the newcomer decides the type, even if the row had another one
    // before.
    if (row.list.empty()) {
        row.type = type;
        row.typeName = typeName;
    }
    row.list.push_back(std::move(slot));
}

void ComEventCenter::Remove(ComEventTypeEnum e, std::type_index type, const std::string& typeName,
                            const EventHandlerKey& key) {
    auto& table = Table();
    auto it = table.find(e);
    if (it == table.end()) throw ComEventError(Format("移除监听错误：没有事件码{0}", ToString(e)));
    Row& row = it->second;
    if (row.list.empty()) throw ComEventError(Format("移除监听错误：事件{0}没有对应的委托", ToString(e)));
    if (row.type != type)
        throw ComEventError(Format("移除监听错误：尝试为事件{0}移除不同类型的委托，当前委托类型为{1}，要移除的委托类型为{2}",
                                   ToString(e), row.typeName, typeName));
    // Searching from the back removes the latest of equal registrations: taking A from A, B, A
    // leaves A, B. An unknown key removes nothing and raises no error.
    for (auto i = row.list.rbegin(); i != row.list.rend(); ++i)
        if ((*i)->key == key) {
            // A reverse iterator's base is one element further on, so next(i).base() points at the
            // matched slot itself.
            row.list.erase(std::next(i).base());
            break;
        }
    std::erase_if(row.list, [](const auto& s) { return s->key.Dead(); });
    if (row.list.empty()) table.erase(it);
}

bool ComEventCenter::Snapshot(ComEventTypeEnum e, std::type_index type, std::vector<std::shared_ptr<SlotBase>>& out) {
    auto& table = Table();
    auto it = table.find(e);
    if (it == table.end()) return false;
    if (it->second.list.empty() || it->second.type != type)
        throw ComEventError(Format("广播事件错误：事件{0}对应委托具有不同的类型", ToString(e)));
    // The copied shared pointers keep each slot alive during the broadcast, even if a handler
    // removes itself or clears the table.
    out = it->second.list;
    return true;
}

// Runs from the guard's destructor, so also when a handler throws. The row is looked up afresh
// because handlers may have erased it.
void ComEventCenter::DropDead(ComEventTypeEnum e) {
    auto& table = Table();
    auto it = table.find(e);
    if (it == table.end()) return;
    std::erase_if(it->second.list, [](const auto& s) { return s->key.Dead(); });
    if (it->second.list.empty()) table.erase(it);
}

bool ComEventCenter::HasEvent(ComEventTypeEnum e) { return Table().count(e) != 0; }

// Slots of dead owners are counted until the next Add, Remove or broadcast of this event prunes
// them.
size_t ComEventCenter::HandlerCount(ComEventTypeEnum e) {
    auto it = Table().find(e);
    return it == Table().end() ? 0 : it->second.list.size();
}

void ComEventCenter::Clear() { Table().clear(); }
