/*
 * Runs the merge scene's economy, daily resets and player level, and repairs the saved record.
 * Start loads the tables, mends the record against them, then works out offline income and starts
 * the countdowns; later steps rely on earlier ones. Update adds up frame time to pay income, hand
 * out free units and poll for the sign-in day. Lasting state sits in SaveDataCom, and most changes
 * are announced through ComEventCenter so that displays can follow without being called directly.
 */
#include "merge/ComposeGameController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Automation.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/scene3d/ParticleSystem.h"
#include "foundation/ComAudio.h"
#include "foundation/ComEventCenter.h"
#include "foundation/CompoundInterfaceObjectPool.h"
#include "foundation/LanguageManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "foundation/TableLookup.h"
#include "merge/AmountFormat.h"
#include "merge/BowsManager.h"
#include "merge/ComposeUIManager.h"
#include "merge/DailyRule.h"
#include "merge/DisplayManager.h"
#include "merge/SpacesManager.h"
#include "services/AnalyticsRecords.h"
#include "services/AppLogManager.h"
#include "services/IAPManager.h"
#include "services/IronSourceManager.h"
#include "services/LogServerManager.h"

namespace {

// Units have ids 0 to 49 and levels 1 to 50. Check which of the two a value is before comparing it
// with this bound.
constexpr int kUnitKinds = 50;
constexpr int kMaxSpaces = 12;
constexpr int kMinAchievementCounters = 46;
constexpr int kMaxPlayerLevel = 40;
// A zero-based row: Card1Level 9 gives min(9 - 1, 8) = 8, and higher levels stay there.
constexpr int kIncomeCardCap = 8;  // the payout never looks past row 8

template <class T>
void Broadcast(ComEventTypeEnum e, T arg) {
    ComEventCenter::Broadcast(e, arg);
}

// Level 1 has 4 spaces, and level 9 reaches the limit of 12. AddExp's test for levels below 10
// depends on this formula.
int SpacesForLevel(int playerLevel) { return std::min(playerLevel + 3, kMaxSpaces); }

#if FEN_DEBUG_FEATURES
// The test controls the scene binds to the controller's test operations, for scripts:
// `merge-test testBtn | testguanggao | ChangeLevel N`.
bool RunTestControl(const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
    ComposeGameController* c = ComposeGameController::Instance();
    const std::string what = args.empty() ? "" : args[0];
    // The name and the number of arguments are checked together, so ChangeLevel without its number
    // gets the usage text instead of reading past the list.
    if (!((what == "testBtn" || what == "testguanggao") && args.size() == 1) &&
        !(what == "ChangeLevel" && args.size() == 2)) {
        error = "usage: merge-test testBtn | testguanggao | ChangeLevel N";
        return false;
    }
    if (!c || eng::SceneManager::ActiveSceneName() != "demo") {
        error = "merge-test: the merge screen is not shown";
        return false;
    }
    if (what == "testBtn")
        c->testBtn();
    else if (what == "testguanggao")
        c->testguanggao();
    else
        c->ChangeLevel(args[1]);
    answer["control"] = what;
    return true;
}
#endif

}  // namespace

// ---------------------------------------------------------------- amounts

std::string ComposeGameController::GetString(double money) { return merge::GetString(money); }
double ComposeGameController::GetDouble(const std::string& money) { return merge::GetDouble(money); }
int ComposeGameController::GetImageId(int index, bool isModel) { return merge::GetImageId(index, isModel); }

// The path for level 1 comes first, so the list built from it is indexed by unit id: entry 11 is
// level 12, for example "ComResources/Gun2/12" in variant A.
std::vector<std::string> ComposeGameController::UnitPicturePaths() {
    const bool variantA = fen::AppLogManager::Instance().GunAbcVersion == "A";
    std::vector<std::string> paths;
    for (int level = 1; level <= kUnitKinds; ++level)
        paths.push_back(std::string(variantA ? "ComResources/Gun2/" : "ComResources/Gun/") +
                        std::to_string(GetImageId(level, false)));
    return paths;
}

// Start loads the tables once with this suffix, so the variant and the language must be settled by
// then.
std::string ComposeGameController::TableSuffix() {
    return TableAssets::MergeSuffix(fen::AppLogManager::Instance().GunAbcVersion,
                                    LanguageManager::isChineseVersion);
}

// ---------------------------------------------------------------- lifecycle

void ComposeGameController::Awake() {
    MonoSingleton<ComposeGameController>::Awake();
    eng::Single<ComposeGameController>::Set(this);
    // This callback and the next look up the instance when called instead of capturing this,
    // because both are stored outside the controller and may be called after it is gone.
    PanelManager::MergePanelList = []() -> const PanelManager::TemplateList* {
        ComposeGameController* c = ComposeGameController::Instance();
        return c ? &c->PanelList : nullptr;
    };
    fen::IAPManager::Merge().refreshAdState = [] {
        if (ComposeGameController* c = ComposeGameController::Instance()) c->RefreshADstate();
    };
#if FEN_DEBUG_FEATURES
    eng::Automation::AddCommand("merge-test", RunTestControl);
#endif
}

void ComposeGameController::OnDestroy() { MonoSingleton<ComposeGameController>::OnDestroy(); }

void ComposeGameController::Start() {
    SaveDataCom& save = SaveDataCom::Instance();
    // 1. The HUD and the light sweep.
    UIInstance = eng::GameObject::FindByPath("Canvas/Compose");
    if (liuguang) liuguang->SetFloat("_OpenLine", 1);
    // 2. What the last scene left behind.
    if (auto* pool = CompoundInterface::ObjectPool::Instance()) pool->ClearAll();
    if (ComAudio* audio = ComAudio::instance()) audio->effects.clear();
    if (PanelManager* pm = PanelManager::Instance()) pm->ClearAll();
    // 3. Unit pictures, level 1 to 50.
    Sprite_Gun.clear();
    for (const std::string& path : UnitPicturePaths())
        Sprite_Gun.push_back(eng::Resources::Load<eng::Sprite>(path));
    // 4. Tables, income cards, the record's single values, the experience bar.
    InitPool();
    // Needs BuffCardPool from InitPool. RepairSaveValues then uses the number of cards as the
    // limit for Card1Level, so this list has to be filled before the repair.
    card1List.clear();
    if (BuffCardPool)
        for (const auto& card : BuffCardPool->allCards)
            if (card.card1 == 1) card1List.push_back(card);
    // Must precede GetMaxExp, which looks up the table row by PlayerLevel; a level outside 1 to 40
    // would have no row to find.
    RepairSaveValues(save);
    GetMaxExp();
    // 5. The record's lists.
    RepairSaveLists(save);
    // 6. Prices, offline payout, daily offers and resets.
    GetFreshDiscount();
    // Comes before CheckShowPetPanel, which gives way while is_show_offline is set.
    ComputeOfflineTime();
    CheckShowPetPanel();
    ResetMission();
    ResetDailyAD();
    RefreshADstate();
    // 7. Countdowns.
    StartSpeedTime();
    StartIncomeTime();
    OutWaitToAirDrop();
    // 8. The merge music, on a fresh source.
    if (ComAudio* audio = ComAudio::instance()) {
        audio->ForgetBgm();
        audio->ChangeBgm(AudioType::BGM, true);
    }
}

void ComposeGameController::Update() {
    SaveDataCom& save = SaveDataCom::Instance();
    const float dt = eng::Time::deltaTime();
    if (eng::Input::GetKeyDown("H")) ComEventCenter::Broadcast(ComEventTypeEnum::OpenAirDrop);
    AddMoneytime += dt;
    // The free-unit timer stands still until MaxGunLevel reaches 4.
    if (save.MaxGunLevel > 3) FreeGiftTime += dt;
    // Speed shortens the interval: 1 pays once a second, 2 every half second. The first test keeps
    // a zero speed out of the division.
    if (save.speed > 0 && AddMoneytime >= 1.0f / save.speed) {
        AddCoins(TickAmount());
        ComEventCenter::Broadcast(ComEventTypeEnum::FreshCoins);
        // Set to zero instead of being reduced by the interval, so one long frame pays a single
        // tick and not several.
        AddMoneytime = 0;
        Broadcast(ComEventTypeEnum::ChangeBuyButtonSprite, save.CoinsNum >= nowBuyMoney);
    }
    if (FreeGiftTime >= 20) {
        if (spacesManager && !spacesManager->GetUnoccupied().empty() && save.HaveComputeEnterGame)
            AddFreeGuns();
        // Reset even when no space was free, so the next attempt comes after another full 20 s.
        FreeGiftTime = 0;
    }
    // Looks for a new sign-in day every 30 s, and stops once ComputeTime has raised the red dot.
    if (!isOpenRed) {
        redPointTime += dt;
        if (redPointTime >= 30) {
            ComputeTime();
            redPointTime = 0;
        }
    }
}

// ---------------------------------------------------------------- economy

void ComposeGameController::AddCoins(double coin) {
    SaveDataCom::Instance().CoinsNum += coin;
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshCoins);
}

void ComposeGameController::AddDiamond(int diamond) {
    // Spending takes effect at once, without a panel. The sum is made in 64 bits so it cannot
    // overflow. It is limited at the lowest int32 and not at zero, so the caller has to check the
    // balance first.
    if (diamond <= 0) {
        SaveDataCom& save = SaveDataCom::Instance();
        int64_t sum = static_cast<int64_t>(save.DiamondNum) + diamond;
        save.DiamondNum = static_cast<int32_t>(std::max<int64_t>(sum, std::numeric_limits<int32_t>::min()));
        ComEventCenter::Broadcast(ComEventTypeEnum::FreshDiamond);
        return;
    }
    // Grants are credited by the reward panel as its icons arrive.
    DiamondRealCount = diamond;
    // The amounts must be in place before the panel is pushed. For 250 diamonds, DiamondRealCount
    // is 250 while AddDiamondCount stops at 10.
    AddDiamondCount = std::min(diamond, 10);
    isCoins = 0;
    PanelManager* pm = PanelManager::Instance();
    if (pm) pm->PushPanel(ComPanelType::RewardPanel);
    if (pm && pm->GetUI(ComPanelType::RewardPanel)) return;
    // Without that panel nobody would ever credit them.
    eng::Log::Warning("reward panel unavailable: " + std::to_string(diamond) + " diamonds credited at once");
    SaveDataCom& save = SaveDataCom::Instance();
    save.DiamondNum = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(save.DiamondNum) + diamond,
                                                             std::numeric_limits<int32_t>::max()));
    // Cleared because the amount has been credited here and nothing may remain pending.
    DiamondRealCount = AddDiamondCount = 0;
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshDiamond);
}

void ComposeGameController::ChangeSpeed(float num) {
    SaveDataCom::Instance().speed = num;
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshSpeed);
}

void ComposeGameController::StartSpeedTime() {
    // Without this stop, a second call would leave two countdowns running and time would pass
    // twice as fast.
    StopCoroutine("ShowTime");
    StartCoroutine(ShowTime(), "ShowTime");
}

void ComposeGameController::StopSpeedTime() { StopCoroutine("ShowTime"); }

eng::Routine ComposeGameController::ShowTime() {
    while (true) {
        SaveDataCom& save = SaveDataCom::Instance();
        // Taken off before the first wait, so each start costs one second at once. From 3, the
        // value becomes 2 at the start, 1 after a second and 0 after two, when speed returns to 1.
        // Starting with no time left also puts speed back to 1.
        save.LastSpeedTime -= 1;
        if (save.LastSpeedTime <= 0) {
            ChangeSpeed(1);
            save.LastSpeedTime = 0;
            co_return;
        }
        // Sets the speed only when it differs, so FreshSpeed is not broadcast every second.
        if (save.speed != 2) ChangeSpeed(2);
        co_await eng::WaitForSeconds(1);
    }
}

void ComposeGameController::StartIncomeTime() {
    StopCoroutine("IncomeUpdate");
    StartCoroutine(IncomeUpdate(), "IncomeUpdate");
    if (SaveDataCom::Instance().LastIncomeTime > 0) {
        if (ComAudio* audio = ComAudio::instance()) audio->PlaySound(AudioType::Drop);
        PlayDropJinbi(true);
    }
}

void ComposeGameController::StopIncomeTime() {
    PlayDropJinbi(false);
    StopCoroutine("IncomeUpdate");
}

eng::Routine ComposeGameController::IncomeUpdate() {
    while (true) {
        SaveDataCom& save = SaveDataCom::Instance();
        save.LastIncomeTime -= 1;
        if (save.LastIncomeTime <= 0) {
            // Takes away a bonus of 4, so 5 becomes 1. The test matters because Start runs this
            // routine even with no time left: an income of 1 must then stay 1.
            if (save.income >= 5) save.income -= 4;
            save.LastIncomeTime = 0;
            ComEventCenter::Broadcast(ComEventTypeEnum::FreshIncome);
            ComEventCenter::Broadcast(ComEventTypeEnum::FreshRevenue);
            // This also stops the routine it is called from, so all other work has to be done
            // before it.
            StopIncomeTime();
            co_return;
        }
        co_await eng::WaitForSeconds(1);
    }
}

void ComposeGameController::GetFreshDiscount() {
    const SaveDataCom& save = SaveDataCom::Instance();
    if (save.Card2Level == 1) return;
    // Level 1 means no discount card, so level 3 looks for digit 2, and levels from 8 up share
    // digit 7. A card with discount 30 then gives a price factor of 0.7.
    int digit = std::min(save.Card2Level - 1, 7);
    if (const auto* card = tables::FindDiscountCard(BuffCardPool.get(), digit))
        Discount = 1.0f - card->discount * 0.01f;
    // No card for the level: the discount stays as it was.
}

// The card holds a percentage: a discount value of 15 comes back as 0.15, and no card gives 0.
float ComposeGameController::IncomeCardBonus() const {
    const SaveDataCom& save = SaveDataCom::Instance();
    const auto* card =
        tables::RowClamped(card1List, std::min(save.Card1Level - 1, kIncomeCardCap), "income cards");
    return card ? card->discount * 0.01f : 0.0f;
}

namespace {
// Empty spaces are -1 and are skipped silently. An id without a table row adds nothing, so one bad
// entry does not spoil the sum.
double BoardSum(const CompoundInterface::BowsPool* pool, const std::vector<int32_t>* spaces) {
    double sum = 0;
    if (!pool || !spaces) return 0;
    for (int32_t id : *spaces) {
        if (id == -1) continue;
        if (const auto* bow = tables::RowAt(pool->allBows, id, "BowsPool")) sum += bow->profitPerSecond;
    }
    return sum;
}
}  // namespace

// Leaves out the income multiplier, which ComputeTotalMoney includes. With a board sum of 200, a
// card bonus of 0.1 and income 5, this gives 200 * 1.1 = 220 and the other 200 * 5.1 = 1020.
double ComposeGameController::FreshRevenue() const {
    const SaveDataCom& save = SaveDataCom::Instance();
    double s = BoardSum(bowsPool.get(), save.SpaceUseList ? &*save.SpaceUseList : nullptr);
    if (save.Card1Level == 1) return s;
    float factor = 1.0f + IncomeCardBonus();
    return s * factor;
}

double ComposeGameController::ComputeTotalMoney() const {
    const SaveDataCom& save = SaveDataCom::Instance();
    double s = BoardSum(bowsPool.get(), save.SpaceUseList ? &*save.SpaceUseList : nullptr);
    float factor = save.income;
    if (save.Card1Level != 1) factor += IncomeCardBonus();
    return s * factor;
}

// The income factor counts twice here (TotalMoney already holds it): the economy the
// game has always paid, kept in this one place.
double ComposeGameController::TickAmount() const {
    const SaveDataCom& save = SaveDataCom::Instance();
    const auto* card =
        tables::RowClamped(card1List, std::min(save.Card1Level - 1, kIncomeCardCap), "income cards");
    double bonus = card ? static_cast<double>(card->discount) * 0.01 : 0.0;
    // With TotalMoney 100, a card worth 10 percent and income 2, one tick pays 100 * (0.1 + 2) =
    // 210.
    return TotalMoney * (bonus + save.income);
}

// Maps the unit id to one of five masks: 5 is in the first band, 6 in the second, 20 in the third.
// Negative ids and those above 44 take the last one. The result is null when fewer masks are set.
std::shared_ptr<eng::Sprite> ComposeGameController::GetGunLevelMask(int ID) const {
    size_t band = ID >= 0 && ID <= 5     ? 0
                  : ID >= 6 && ID <= 19  ? 1
                  : ID >= 20 && ID <= 35 ? 2
                  : ID >= 36 && ID <= 44 ? 3
                                         : 4;
    return band < GunLevelMask.size() ? GunLevelMask[band] : nullptr;
}

// Gives null for an empty path, a missing pool or a copy that could not be made, so callers have
// to check. The copy is parented and placed before it is switched on.
eng::ParticleSystem* ComposeGameController::CloneParToPlay(const std::string& name, const std::string& origin,
                                                           float time, const eng::Vec3& pos) {
    auto* pool = CompoundInterface::ObjectPool::Instance();
    if (!pool || origin.empty()) return nullptr;
    eng::GameObject* copy =
        pool->CreateObject(name, origin, ParticlePool ? ParticlePool->transform() : nullptr, time);
    if (!copy) return nullptr;
    if (ParticlePool) copy->SetParent(ParticlePool.get());
    copy->transform()->set_position(pos);
    copy->SetActive(true);
    return copy->GetComponentInChildren<eng::ParticleSystem>(true);
}

void ComposeGameController::PlayDropJinbi(bool IsOpen) {
    if (DropCoinsParticle) DropCoinsParticle->SetActive(IsOpen);
}

void ComposeGameController::InitPool() {
    auto t = CompoundInterface::MergeTables::Load(TableSuffix());
    bowsPool = t.bowsPool;
    SignInPool = t.signInPool;
    AirDropPool = t.airDropPool;
    FreeGiftPool = t.freeGiftPool;
    BuffCardPool = t.buffCardPool;
    QuickBuyPool = t.quickBuyPool;
    TimeItemPool = t.timeItemPool;
    LuckyWheelPool = t.luckyWheelPool;
    AchievementPool = t.achievementPool;
    FreeLevelUpPool = t.freeLevelUpPool;
    PlayerLevelData = t.playerLevelData;
    DailyMissionPool = t.dailyMissionPool;
    OfflineIncomePool = t.offlineIncomePool;
    DailyADPool = t.dailyADPool;
    // The count of gaps is not used here. A faulty table is only logged and the scene goes on,
    // which is why later code still tests each pool for null.
    ValidateTables();
}

int ComposeGameController::ValidateTables() const {
    int gaps = 0;
    auto gap = [&gaps](const std::string& what) {
        ++gaps;
        eng::Log::Error("merge tables " + TableSuffix() + ": " + what);
    };
    if (!bowsPool) {
        gap("BowsPool is missing");
    } else {
        if (bowsPool->allBows.size() < static_cast<size_t>(kUnitKinds))
            gap("BowsPool has " + std::to_string(bowsPool->allBows.size()) + " rows, not 50");
        // The negated comparison counts zero, negative and NaN cycles alike as gaps.
        for (size_t i = 0; i < bowsPool->allBows.size(); ++i)
            if (!(bowsPool->allBows[i].revenuecycle > 0))
                gap("BowsPool row " + std::to_string(i) + " has no income cycle");
    }
    if (!PlayerLevelData) {
        gap("PlayerLevelData is missing");
    } else {
        // Rows are looked up by their playerLevel value and not by index, so each level needs its
        // own row but the order is free.
        for (int level = 1; level <= kMaxPlayerLevel; ++level) {
            const auto& rows = PlayerLevelData->playerLevelDatas;
            bool found = std::any_of(rows.begin(), rows.end(),
                                     [level](const auto& r) { return r.playerLevel == level; });
            if (!found) gap("PlayerLevelData has no row for level " + std::to_string(level));
        }
    }
    if (!BuffCardPool) {
        gap("BuffCardPool is missing");
    } else {
        const auto& cards = BuffCardPool->allCards;
        if (std::none_of(cards.begin(), cards.end(), [](const auto& c) { return c.card1 == 1; }))
            gap("BuffCardPool has no income cards");
        // Digits 1 to 7 serve Card2Level 2 to 8, which is why the message names digit + 1. Cards
        // are matched by a digit in their name, so renaming one can break the link.
        for (int digit = 1; digit <= 7; ++digit)
            if (std::none_of(cards.begin(), cards.end(), [digit](const auto& c) {
                    return c.card1 == 2 && c.name.find(std::to_string(digit)) != std::string::npos;
                }))
                gap("BuffCardPool has no discount card for level " + std::to_string(digit + 1));
    }
    if (!QuickBuyPool) {
        gap("QuickBuyPool is missing");
    } else {
        const auto& rows = QuickBuyPool->quickBuyPools;
        // TryLevelUpOffer reads row MaxGunLevel - 1, so a table for levels 1 to 50 needs 50 rows,
        // each with a first entry in coinsBuy.
        if (rows.size() < static_cast<size_t>(kUnitKinds)) gap("QuickBuyPool has fewer than 50 rows");
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].coinsBuy.empty()) gap("QuickBuyPool row " + std::to_string(i) + " offers no unit");
    }
    // Four rows, because TryLevelUpOffer computes row numbers 0 to 3.
    if (!FreeLevelUpPool || FreeLevelUpPool->freeLevelUpDatas.size() < 4)
        gap("FreeLevelUpPool needs four rows");
    if (!AchievementPool) gap("AchievementPool is missing");
    return gaps;
}

// ---------------------------------------------------------------- the record's repair

void ComposeGameController::RepairSaveValues(SaveDataCom& save) const {
    // Leaves a value inside the range untouched and logs nothing. The replacement is passed
    // separately because it is not always the nearest bound: a negative DiamondNum becomes 0, but
    // a bad SelectGun becomes MaxGunLevel.
    auto fixInt = [](int32_t& v, int32_t lo, int32_t hi, int32_t to, const char* name) {
        if (v >= lo && v <= hi) return;
        eng::Log::Warning(std::string("save record: ") + name + " " + std::to_string(v) + " repaired to " +
                          std::to_string(to));
        v = to;
    };
    fixInt(save.PlayerLevel, 1, kMaxPlayerLevel, save.PlayerLevel < 1 ? 1 : kMaxPlayerLevel, "PlayerLevel");
    fixInt(save.MaxGunLevel, 1, kUnitKinds, save.MaxGunLevel < 1 ? 1 : kUnitKinds, "MaxGunLevel");
    // The level may be one above the number of cards, since level 1 means none: 9 cards allow
    // level 10. With no cards loaded there is no upper limit, so a failed table does not cost the
    // player levels.
    int maxCard1 =
        card1List.empty() ? std::numeric_limits<int32_t>::max() : static_cast<int>(card1List.size()) + 1;
    fixInt(save.Card1Level, 1, maxCard1, save.Card1Level < 1 ? 1 : maxCard1, "Card1Level");
    fixInt(save.Card2Level, 1, std::numeric_limits<int32_t>::max(), 1, "Card2Level");
    // Falls back on MaxGunLevel, so that value has to be repaired first.
    fixInt(save.SelectGun, 1, kUnitKinds, save.MaxGunLevel, "SelectGun");
    fixInt(save.NowRandomGun, 0, kUnitKinds - 1, 0, "NowRandomGun");
    fixInt(save.DragonID, 0, 4, save.DragonID < 0 ? 0 : 4, "DragonID");
    fixInt(save.DiamondNum, 0, std::numeric_limits<int32_t>::max(), 0, "DiamondNum");
    // The negated comparison catches NaN as well as negative amounts; infinity passes it and needs
    // its own test.
    if (!(save.CoinsNum >= 0) || std::isinf(save.CoinsNum)) {
        eng::Log::Warning("save record: CoinsNum " + std::to_string(save.CoinsNum) + " repaired to 0");
        save.CoinsNum = 0;
    }
    // A zero or broken multiplier would stop the income tick for good.
    if (!(save.speed > 0) || std::isinf(save.speed)) {
        eng::Log::Warning("save record: speed " + std::to_string(save.speed) + " repaired to 1");
        save.speed = 1;
    }
    if (!(save.income > 0) || std::isinf(save.income)) {
        eng::Log::Warning("save record: income " + std::to_string(save.income) + " repaired to 1");
        save.income = 1;
    }
}

void ComposeGameController::RepairSaveLists(SaveDataCom& save) const {
    if (!save.AchievementNumList) {
        eng::Log::Error("save record: AchievementNumList is missing");
        save.AchievementNumList.emplace();
    }
    // At least 46 counters exist even without an achievement table. A longer table extends both
    // achievement lists further below.
    while (static_cast<int>(save.AchievementNumList->size()) < kMinAchievementCounters)
        save.AchievementNumList->push_back(0);
    if (!save.AchievementGetList) save.AchievementGetList.emplace();
    if (!save.SpaceUseList) save.SpaceUseList.emplace();
    if (!save.BeiList) save.BeiList.emplace();
    size_t rows = AchievementPool ? AchievementPool->achievementDatas.size() : 0;
    while (save.AchievementNumList->size() < rows) save.AchievementNumList->push_back(0);
    while (save.AchievementGetList->size() < rows) save.AchievementGetList->push_back(0);
    auto& spaces = *save.SpaceUseList;
    if (spaces.size() < static_cast<size_t>(kMaxSpaces)) {
        // A new record starts with one unit: an empty list becomes 0 followed by eleven times -1.
        // A short list that already has entries is only filled up with -1, so no unit is given
        // away.
        bool wasEmpty = spaces.empty();
        while (spaces.size() < static_cast<size_t>(kMaxSpaces))
            spaces.push_back(wasEmpty && spaces.empty() ? 0 : -1);
    }
    // Ids the board cannot show, and units on spaces the player does not have yet.
    const int spaceCount = SpacesForLevel(std::max(save.PlayerLevel, 1));
    // Relies on PlayerLevel having been repaired. At level 2 there are 5 spaces, so a unit at
    // index 5 or above is removed, as is an id outside 0 to 49.
    for (size_t i = 0; i < spaces.size(); ++i) {
        int32_t id = spaces[i];
        if (id == -1) continue;
        bool badId = id < 0 || id >= kUnitKinds;
        if (badId || static_cast<int>(i) >= spaceCount) {
            eng::Log::Warning("save record: SpaceUseList[" + std::to_string(i) + "] = " + std::to_string(id) +
                              (badId ? " is no unit" : " lies beyond the board") + "; emptied");
            spaces[i] = -1;
        }
    }
    auto& bei = *save.BeiList;
    while (bei.size() < static_cast<size_t>(kUnitKinds)) bei.push_back(1.0);
}

// ---------------------------------------------------------------- player level

void ComposeGameController::GetMaxExp() {
    const SaveDataCom& save = SaveDataCom::Instance();
    bool found = false;
    NowMaxExp = tables::FindPlayerLevel(PlayerLevelData.get(), save.PlayerLevel, &found).levelUpEXP;
    // A level without a positive requirement gives an empty bar instead of a division by zero.
    // AddExp tests the same NowMaxExp, so this method has to run after each change of level.
    float fill = NowMaxExp > 0 ? static_cast<float>(save.PlayerExp) / static_cast<float>(NowMaxExp) : 0.0f;
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshExp, fill, true);
}

void ComposeGameController::AddExp(int exp) {
    SaveDataCom& save = SaveDataCom::Instance();
    eng::Log::Info(std::to_string(exp));
    // Added in 64 bits and then limited, so a huge grant cannot wrap round to a negative value.
    int64_t sum = static_cast<int64_t>(save.PlayerExp) + exp;
    save.PlayerExp = static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    if (NowMaxExp <= 0) {
        // No row for this level: no level-up, an empty bar.
        ComEventCenter::Broadcast(ComEventTypeEnum::FreshExp, 0.0f, false);
        return;
    }
    // Reaching the requirement exactly is enough for a level-up.
    if (save.PlayerExp < NowMaxExp) {
        ComEventCenter::Broadcast(ComEventTypeEnum::FreshExp,
                                  static_cast<float>(save.PlayerExp) / static_cast<float>(NowMaxExp), false);
        return;
    }
    // At level 40 the experience keeps adding up in the record, but nothing is announced and no
    // level follows.
    if (save.PlayerLevel >= kMaxPlayerLevel) return;
    fen::gt_levelup record;
    record.get_exp = exp;
    record.method = std::string("人物升级");
    record.aflev = save.PlayerLevel + 1;
    fen::AppLogManager::Instance().CallAppLog(record);
    // Only the cost of the level is taken: with a requirement of 100, going from 90 by 30 leaves
    // 20 for the next level. One call gives at most one level, and any larger surplus waits for
    // the next call.
    save.PlayerExp -= NowMaxExp;
    save.PlayerLevel += 1;
    if (PanelManager* pm = PanelManager::Instance()) {
        pm->PushPanel(ComPanelType::PlayerLevelPanel);
        // The level panel grants the board's space; a scene without that panel still
        // gets the space, so a level-up is never worth less than it should be.
        PanelBase* top = pm->GetPopPeek();
        // The panel is recognised by its object name, so renaming its prefab would make this grant
        // the space in addition to the panel.
        bool shown = top && top->gameObject()->name().find("PlayerLevelPanel") != std::string::npos;
        // PlayerLevel is already raised here, so levels 2 to 9 each bring one space, from 4 up to
        // 12.
        if (!shown && save.PlayerLevel < 10) ComEventCenter::Broadcast(ComEventTypeEnum::AddSpace);
    }
    fen::LogServerManager::Instance().LogLevelUp(std::to_string(save.PlayerLevel));
    // Comes last, so that NowMaxExp and the bar belong to the new level.
    GetMaxExp();
}

// ---------------------------------------------------------------- daily

void ComposeGameController::ResetMission() {
    SaveDataCom& save = SaveDataCom::Instance();
    eng::DateTime now = eng::WallClock::Now();
    // Both conditions are needed: the counter restarts only when its reward was claimed on an
    // earlier day. Unclaimed progress carries over, so 3 merges from yesterday still count today.
    if (merge::IsEarlierDay(save.LastGetMergeRewardDay, now) && save.HaveGetMergeReward) {
        save.HaveGetMergeReward = false;
        save.MergeTimes = 0;
    }
    if (merge::IsEarlierDay(save.LastGetVideoRewardDay, now) && save.HaveGetWatchAdReward) {
        save.HaveGetWatchAdReward = false;
        save.WatchAdTimes = 0;
    }
}

void ComposeGameController::ResetDailyAD() {
    SaveDataCom& save = SaveDataCom::Instance();
    if (merge::IsEarlierDay(save.LastGetDailyRewardDay, eng::WallClock::Now())) save.AdGiftIndex = 1;
}

void ComposeGameController::ComputeTime() {
    if (merge::IsEarlierDay(SaveDataCom::Instance().LastSignInDay, eng::WallClock::Now())) {
        // Ends the polling in Update, so the event is not sent again every 30 s.
        isOpenRed = true;
        ComEventCenter::Broadcast(ComEventTypeEnum::setRedPoint, true);
    }
}

void ComposeGameController::CheckShowPetPanel() {
    const SaveDataCom& save = SaveDataCom::Instance();
    // The offline offer goes first, and the pet offer ends once SignPetWolfDay is above 2.
    if (is_show_offline || save.SignPetWolfDay > 2) return;
    // Days of the year only: the same date a year later offers nothing.
    if (eng::WallClock::Now().DayOfYear() != save.LastSignWolfDay.DayOfYear() && save.NowLevel > 0 &&
        save.HaveComputeEnterGame)
        if (PanelManager* pm = PanelManager::Instance()) pm->PushPanel(ComPanelType::PetRewardPanel);
}

void ComposeGameController::RefreshADstate() {
    if (!UIInstance) return;
    eng::GameObject* button = nullptr;
    std::vector<eng::GameObject*> open{UIInstance.get()};
    // Searches the whole HUD tree with a stack and stops at the first match. Siblings are visited
    // from the last to the first, so the button's name should be unique.
    while (!open.empty() && !button) {
        eng::GameObject* g = open.back();
        open.pop_back();
        if (g->name() == "btn_NoAds") button = g;
        for (eng::GameObject* c : g->children()) open.push_back(c);
    }
    if (button) button->SetActive(SaveDataCom::Instance().RemoveAds != 1);
}

void ComposeGameController::OnApplicationFocus(bool focus) {
    if (!focus) {
        eng::Log::Info("离开游戏 激活推送");
        // Notes the time of leaving, not of opening, whatever the field's name suggests.
        SaveDataCom::Instance().LastOpenGameTime = eng::WallClock::Now();
        return;
    }
    ComEventCenter::Broadcast(ComEventTypeEnum::ResetDrag);
    eng::Log::Info("返回到游戏 刷新用户数据");
    if (eng::SceneManager::ActiveSceneName() != "demo") return;
    // False until focus has been gained once in this scene. That first gain only sets the flag,
    // because Start has already computed the offline income; later returns compute it again.
    if (isFirst) {
        // An offer still open, even under another panel, keeps its amount: computing
        // again would overwrite what it has not paid yet.
        if (is_show_offline) return;
        PanelManager* pm = PanelManager::Instance();
        PanelBase* top = pm ? pm->GetPopPeek() : nullptr;
        if (top && top->gameObject()->name().find("OfflinePanel") != std::string::npos) return;
        ComputeOfflineTime();
    }
    isFirst = true;
}

// ---------------------------------------------------------------- test operations

void ComposeGameController::testBtn() {
    // Writes the record directly and sends no events itself; afterwards only the HUD's own
    // ClickTest is called, if the HUD has that component.
    SaveDataCom& save = SaveDataCom::Instance();
    save.MaxGunLevel = 50;
    save.DiamondNum = 10000;
    save.RotateTimes = 3;
    save.PlayerExp += 1000;
    save.KillZombieNum = 300;
    if (eng::GameObject* hud = UIInstance.get())
        if (auto* ui = hud->GetComponent<ComposeUIManager>()) ui->ClickTest();
}

void ComposeGameController::testguanggao() {
    if (auto* ads = fen::IronSourceManager::Instance()) ads->ShowVideo(1);
}

void ComposeGameController::ChangeLevel(const std::string& str) {
    try {
        // stoi throws for text without a leading number and for values too large for int, and
        // NowLevel then keeps its value. Trailing text is ignored, so "12abc" sets level 12.
        SaveDataCom::Instance().NowLevel = std::stoi(str);
    } catch (const std::exception&) {
        eng::Log::Error("ChangeLevel: \"" + str + "\" is no level");
    }
}
