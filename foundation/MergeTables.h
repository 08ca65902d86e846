#pragma once
// The merge game's configuration tables. Fourteen are loaded by the merge controller in
// one of four variants (resource "ComResources/Data/" + asset name + suffix, see
// TableAssets.h); AirDropContentPool and SpeedTimePool are defined but never loaded.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/SheetImport.h"

namespace CompoundInterface {

// An object template named by resource path; empty when the path names no template.
struct TemplateRef {
    std::string path;
    bool empty() const { return path.empty(); }
    explicit operator bool() const { return !path.empty(); }
};

// One unit kind; allBows[id] is unit level id + 1.
struct Bow {
    int32_t level = 0;
    std::string name;
    std::string description;
    TemplateRef icon;           // "ComResources/2DPrefabs/" + cell
    TemplateRef displayPrefab;  // the cell as a whole path
    double revenuecycle = 0;
    double profitPerSecond = 0;
    double totalPercycle = 0;
    int32_t mergeExp = 0;  // experience for merging two units of this row's level
    std::string planePrice;  // amount text with K..Y suffixes
    float planePriceCoefficient = 0;
    int32_t diamondPrice = 0;
    int32_t diamondReward = 0;
    TemplateRef effectPrefab;  // not imported
};
struct BowsPool {
    std::vector<Bow> allBows;
    static constexpr const char* kSheet = "单位数据";
    static BowsPool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

struct SignInData {
    int32_t checkdays = 0;
    int32_t rewarddiamond = 0;
};
struct SignInPool {
    std::vector<SignInData> signInDatas;
    static constexpr const char* kSheet = "登录签到";
    static SignInPool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

// Row i belongs to highest unit level i + 1.
struct AirDropData {
    int32_t level = 0;
    int32_t randomLevel1 = 0;
    float randomWeight = 0;  // fraction 0..1 (the sheet holds percent)
    int32_t randomLevel2 = 0;
};
using FreeGiftData = AirDropData;
struct AirDropPool {
    std::vector<AirDropData> airDropDatas;
    static constexpr const char* kSheet = "空投赠送";
    static AirDropPool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};
struct FreeGiftPool {
    std::vector<FreeGiftData> freeGiftDatas;
    static constexpr const char* kSheet = "免费单位礼包";
    static FreeGiftPool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

// Income cards (card1 1) and discount cards (card1 2).
struct BuffCard {
    int32_t id = 0;
    std::string name;
    std::string description;
    std::string costType;
    std::string price;
    int32_t card1 = 0;
    float discount = 0;  // percent
};
struct BuffCardPool {
    std::vector<BuffCard> allCards;
    static constexpr const char* kSheet = "增益卡商店";
    // Also writes each row's card1 to the log as an error line, as the shipped import does.
    static BuffCardPool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

// Row i belongs to highest unit level i + 1; coinsBuy[0] is the quick-buy unit.
struct QuickBuyData {
    int32_t level = 0;
    std::vector<int32_t> diamondBuy;
    std::vector<int32_t> coinsBuy;
    int32_t AdGift = 0;
};
struct QuickBuyPool {
    std::vector<QuickBuyData> quickBuyPools;
    static constexpr const char* kSheet = "快捷买车";
    // The two list columns are strict: a bad element throws ImportError.
    static QuickBuyPool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

struct TimeItemData {
    int32_t id = 0;
    std::string item;
    int32_t diamond = 0;
};
struct TimeItemPool {
    std::vector<TimeItemData> timeItemDatas;
    static constexpr const char* kSheet = "时间道具";
    static TimeItemPool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

struct LuckyWheelData {
    int32_t id = 0;
    std::string prize;
    int32_t probability = 0;
};
struct LuckyWheelPool {
    std::vector<LuckyWheelData> luckyWheelDatas;
    static constexpr const char* kSheet = "幸运转盘";
    static LuckyWheelPool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

struct AchievementData {
    int32_t id = 0;
    std::string efforDesc;
    int32_t unlockLevel = 0;
    int32_t diamond = 0;
    std::string name;
    int32_t getNum = 0;
    int32_t starNum = 0;
};
struct AchievementPool {
    std::vector<AchievementData> achievementDatas;
    static constexpr const char* kSheet = "成就";
    static AchievementPool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

// Row i (0..3): a bought unit i levels below the quick-buy unit.
struct FreeLevelUpData {
    int32_t minuslevel = 0;
    float levelupchance = 0;  // fraction (the sheet holds percent)
    int32_t pluslevel = 0;
};
struct FreeLevelUpPool {
    std::vector<FreeLevelUpData> freeLevelUpDatas;
    static constexpr const char* kSheet = "购买单位免费升级";
    static FreeLevelUpPool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

// A value record: copy it out of the list.
struct PlayerLevelInfo {
    int32_t playerLevel = 0;
    int32_t levelUpEXP = 0;
    int32_t MaxSpace = 0;
    std::string levelUpReward;
    int32_t rewardDiamond = 0;
};
struct PlayerLevelData {
    std::vector<PlayerLevelInfo> playerLevelDatas;
    static constexpr const char* kSheet = "玩家等级";
    static PlayerLevelData Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

struct DailyMissionData {
    int32_t id = 0;
    std::string taskDesc;
    int32_t unlockLevel = 0;
    int32_t award = 0;
    int32_t diamond = 0;
};
struct DailyMissionPool {
    std::vector<DailyMissionData> dailyMissionDatas;
    static constexpr const char* kSheet = "每日任务";
    static DailyMissionPool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

// Offline pay band [minTime, maxTime) seconds, paying `multiple` percent of the income.
struct OfflineIncomeData {
    int32_t id = 0;
    float minTime = 0;
    float maxTime = 0;
    float multiple = 0;
};
struct OfflineIncomePool {
    std::vector<OfflineIncomeData> offlineIncomeDatas;
    static constexpr const char* kSheet = "离线收益";
    static OfflineIncomePool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

// A daily advert gift; `item` names "Gun", "Gold" or "Diamond".
struct DailyADData {
    int32_t id = 0;
    std::string item;
    int32_t number = 0;
};
struct DailyADPool {
    std::vector<DailyADData> DailyADDatas;
    static constexpr const char* kSheet = "时间道具";
    static DailyADPool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

struct AirDropContentData {
    int32_t playerlevel = 0;
    float randomweight = 0;  // fraction
    int32_t incomeTime = 0;
    int32_t cooldownTime = 0;
};
struct AirDropContentPool {
    std::vector<AirDropContentData> airDropContentDatas;
    static constexpr const char* kSheet = "降落伞礼包内容";
    static AirDropContentPool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

struct SpeedTimeData {
    float minTime = 0;
    float maxTime = 0;
    int32_t diamondPrice = 0;
    float freeTime = 0;
    float mulitiple = 0;
};
struct SpeedTimePool {
    std::vector<SpeedTimeData> speedTimeDatas;
    static constexpr const char* kSheet = "加速时间";
    static SpeedTimePool Import(const sheets::Sheet& sheet, const sheets::Report& report);
};

}  // namespace CompoundInterface
