/*
 * Maps the code of a rewarded video to the event that grants its reward and to the log-server
 * method that reports it. When a video closes, the code and the endless flag are read from
 * GameManager, the event is broadcast, and then the report is sent from the same code. Both steps
 * look the code up in one constant table.
 */
#include "services/PlacementTable.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "foundation/ComEventCenter.h"
#include "foundation/GameManager.h"
#include "foundation/SaveDataCom.h"
#include "services/LogServerManager.h"

namespace fen {
namespace {
using E = ComEventTypeEnum;
using L = LogServerManager;

// Codes must stay unique, since the lookup returns the first match. A row with a null endless
// label has a null endless sender too; rows 8, 9, 12 and 13 fill both.
const Placement kPlacements[] = {
    {1, E::SignInAdCallBack, "签到双倍", nullptr, &L::LogQianDaoDouble, nullptr},
    {2, E::RotateAdCallBack, "免费转盘", nullptr, &L::LogZhuanPanFree, nullptr},
    {3, E::OffLineCallBack, "离线双倍", nullptr, &L::LogLiXianDouble, nullptr},
    {4, E::AirDropAdGet, "空投", nullptr, &L::LogKongTouFree, nullptr},
    {5, E::PlayerLevelUpAdDouble, "升级双倍", nullptr, &L::LogLevelUpDouble, nullptr},
    {6, E::SpeedAdCallBack, "加速", nullptr, &L::LogJiaSuFree, nullptr},
    {7, E::VideoStoreSend, "买枪", nullptr, &L::LogStoreFree, nullptr},
    {8, E::ReSpawnAdCallBack, "复活关卡", "复活无尽", &L::LogReSpawn, &L::LogEndlessReSpawn},
    {9, E::BattleDoubleAdCallBack, "关卡三倍", "无尽双倍", &L::LogBattleDouble, &L::LogEndlessBattleDouble},
    {10, E::UnlockPanelAdCallBack, "新枪奖励", nullptr, &L::LogGunUnlockFree, nullptr},
    {11, E::BuyFreeLevelUpAdCallBack, "买后升级枪", nullptr, &L::LogGunLevelUpFree, nullptr},
    {12, E::DefenseAdCallBack, "盾关卡", "盾无尽", &L::LogUseDefense, &L::LogEndlessUseDefense},
    {13, E::JiLiGunAdCallBack, "枪关卡", "枪无尽", &L::LogUseJiLiGun, &L::LogEndlessUseJiLiGun},
    {14, E::AddTiLiAdCallBack, "获得体力", nullptr, &L::LogAddTiLi, nullptr},
    {15, E::CunQianAdCallBack, "金猪奖励", nullptr, &L::LogGetCunQianReward, nullptr},
    {16, E::DailyAdGift, "每日广告", nullptr, &L::LogDailyAdGift, nullptr},
};
}  // namespace

// The pointer leads into the static table, so it stays valid for the whole run and must not be
// freed.
const Placement* FindPlacement(int code) {
    for (const auto& p : kPlacements)
        if (p.code == code) return &p;
    return nullptr;
}

void SendPlacementAttribution(int code, bool endless) {
    const Placement* p = FindPlacement(code);
    if (!p) return;
    // In an endless run code 8 picks LogEndlessReSpawn, while code 1 has no endless sender and
    // falls back to LogQianDaoDouble.
    auto sender = endless && p->endlessSender ? p->endlessSender : p->sender;
    (LogServerManager::Instance().*sender)();
}

void GrantRewardedClose(const ComEventTypeEnum* eventOverride) {
    SaveDataCom& save = SaveDataCom::Instance();
    // Counts 0, 1, 2, 3 and then stays at 3.
    save.WatchAdTimes = std::min(save.WatchAdTimes + 1, 3);
    GameManager* gm = GameManager::Instance();
    // Code and flag are copied before the broadcast, so a handler that changes them cannot alter
    // which report is sent. Without a GameManager the code is 0, which has no row.
    const int code = gm ? gm->WhitchAd : 0;
    const bool endless = gm && gm->isWuJin;
    const Placement* p = FindPlacement(code);
    if (!gm) eng::Log::Warning("rewarded video closed without a GameManager; no placement to reward");
    if (eventOverride || p) {
        // The reward is granted inside the broadcast by the asker's handler.
        try {
            ComEventCenter::Broadcast(eventOverride ? *eventOverride : p->event);
        } catch (const std::exception& ex) {
            eng::Log::Error(std::string("rewarded video: a reward handler failed: ") + ex.what());
        }
    } else {
        eng::Log::Info("rewarded video closed with placement code " + std::to_string(code) +
                       ", which rewards nothing");
    }
    // Runs after a failed handler too. It goes by the placement code even when `eventOverride`
    // chose the event, and sends nothing for an unknown code.
    SendPlacementAttribution(code, endless);
}

}  // namespace fen
