#pragma once
// The analytics facade: one method per analytics point of the game, each sending
// its attribution event (or recording nothing), plus the client of the makers' log
// server and the online-time log: periods of play stamped every minute of game time,
// kept in the player record and posted in batches at most every ten minutes.
//
// Reach it through LogServerManager::Instance(). The manager must exist before the
// save driver is created (the driver initialises the online-time log from the record)
// and live for the whole run.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "foundation/OnlineTimeLogdata.h"
#include "services/AdjustEventID.h"
#include "services/ServiceLinks.h"

namespace fen {

class LogServerManager : public eng::Component {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;
    using OnlineTimeLogdata = fen::OnlineTimeLogdata;

    static constexpr float ONLINE_TIME_LOG_PER_LOG_TIME = 60;  // game seconds between stamps
    static constexpr int32_t ONLINE_TIME_LOG_PER_LOG = 600;    // clock seconds between batches
    static constexpr const char* ONLINE_TIME_LOG_START_KEY = "start";
    static constexpr const char* ONLINE_TIME_LOG_END_KEY = "end";

    LogServerManager();
    ~LogServerManager() override;

    // The live manager. Without one (a scene built without it, a test) calls go to a
    // detached stand-in that still sends attribution events but keeps no online-time
    // log; its first use writes one warning.
    static LogServerManager& Instance();
    static bool HasInstance();

    // ---- attribution (tokens: AdjustEventID::eventdic()) ----
    void AdjustEvent(const std::string& id);
    void AdjustEvent(const std::string& id, const Params& list);

    // "open"
    void LogEnterFirst();
    // "pay_fail"
    void PurchaseFailed();
    // "payment": the price text, the delivered product id, the goods' name, the asked id.
    void TX_IAP(const std::string& money, const std::string& iap_name, const std::string& name,
                const std::string& order_id);
    // "stage_start" with the campaign level.
    void LogStartBattle();
    // "stage_end": the level just played and 3 (cleared) or 0 (dead).
    void LogMissionPassEvent(const std::string& stage, int value);
    // "quest_complete"
    void LogTaskGet1();
    void LogTaskGet2();
    // "guide_step", steps 1 to 10.
    void LogBeginXinShou();
    void LogXinShouGuai1();
    void LogXinShouGuai2();
    void LogXinShouGuai3();
    void LogJiaoChengBattle();
    void LogBeginXinShouCompose();
    void LogJiaoChengBuy1();
    void LogXinShouCompose();
    void LogXinShouGet2Gun();
    void LogJiaoChengCompose();
    // "ad": one sender per rewarded placement (the endless ones during endless runs).
    void LogQianDaoDouble();
    void LogZhuanPanFree();
    void LogLiXianDouble();
    void LogKongTouFree();
    void LogLevelUpDouble();
    void LogJiaSuFree();
    void LogStoreFree();
    void LogReSpawn();
    void LogEndlessReSpawn();
    void LogBattleDouble();
    void LogEndlessBattleDouble();
    void LogGunUnlockFree();
    void LogGunLevelUpFree();
    void LogUseDefense();
    void LogEndlessUseDefense();
    void LogUseJiLiGun();
    void LogEndlessUseJiLiGun();
    void LogAddTiLi();
    void LogGetCunQianReward();
    void LogDailyAdGift();

    // ---- hooks that record nothing ----
    // Merge HUD
    void LogQianDao() {}
    void LogZhuanPan() {}
    void LogKongTouOpen() {}
    void LogTimeOpen() {}
    void LogTaskOpen() {}
    void LogSettingOpen() {}
    void LogChangeGunOpen() {}
    void LogJiaSuOpen() {}
    void LogStoreOpen() {}
    void LogKuaiSuBuy() {}
    void LogOpenTiLi() {}
    void LogClickCunQian() {}
    void LogDragonInfo() {}
    void LogSpPetInfo() {}
    void LogGetDragonReward() {}
    void LogEndlessMode() {}
    void LogBookMode() {}
    // Merge game
    void LogLevelUp(const std::string& /*level*/) {}
    void LogGunUnlock(int /*level*/) {}
    void LogUseSell() {}
    // Panels
    void LogQianDaoClick() {}
    void LogZhuanPanClick() {}
    void LogKongTouClick() {}
    void LogTime4Hour() {}
    void LogTime24Hour() {}
    void LogTime48Hour() {}
    void LogJiaSuUse() {}
    void LogLevelUpGet() {}
    void LogBGM(bool /*on*/) {}
    void LogEffect(bool /*on*/) {}
    void LogZhenDong(bool /*on*/) {}
    void LogStoreBuyCoins() {}
    void LogStoreBuyDiamond() {}
    void LogCardOpen() {}
    void LogCardBuyBuff() {}
    void LogCardBuySell() {}
    void LogLike() {}
    void LogNotInterested() {}
    void LogOK() {}
    void LogBuyTiLi() {}
    void LogBookBackToMain() {}
    // Battle
    void LogReload() {}
    void LogEndlessReload() {}
    void LogPause() {}
    void LogEndlessPause() {}
    void LogResume() {}
    void LogEndlessResume() {}
    void LogBackToMain() {}
    void LogEndlessBackToMain() {}
    void LogGetBattle() {}
    void LogGetEndlessBattle() {}
    void LogOpenGameVibrate() {}
    void LogCloseGameVibrate() {}
    void LogSummonPet() {}
    void LogSummonSpPet() {}
    // Loader and unused points
    void LogLoadSuccess() {}
    void LogGunLevelUpClose() {}
    void LogLiXianClose() {}
    void LogLiXianTrible() {}
    void LogChengjiuOpen() {}
    void LogChengjiuGet() {}
    void LogMinLevelHome() {}
    void LogMinLevelContinue() {}
    void AB(const std::string& /*AdName*/) {}

    // ---- log-server client ----
    void SentMessage(const std::string& message);  // sets EventName, then the event post
    void SendUrlMessage();                         // the event post
    void SendUrlLevelMessage();                    // the stage post
    void SendUrlPostOnlineTimeLog(const std::vector<TimeLogEntry>& data);  // the batch post

    // ---- online-time log ----
    // Called once by the save driver after the save file exists.
    void OnlineTimeLogInit();
    void UpdataOnlineTime();
    void OnlineTimeLogEnd();    // stamp the open entry
    void CheckSendLog();        // batch when ten minutes have passed
    void OnlineTimeLogStart();  // open an entry
    void SaveData();            // copy the state into the record and save it now

    // The body of a batch post, as posted and as written (uid masked) to the log.
    std::string OnlineTimeBody(const std::vector<TimeLogEntry>& data, int64_t created) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focus) override;

    // Fields.
    int32_t levelTime = 0;
    std::string url;  // the base address ("…/event/"); empty when none is configured
    nlohmann::ordered_json ma = nlohmann::ordered_json::object();
    nlohmann::ordered_json StageDic = nlohmann::ordered_json::object();
    nlohmann::ordered_json OnlineTimeLogDic = nlohmann::ordered_json::object();
    std::optional<std::string> EventName;
    int32_t EventValue = 0;
    int32_t EventIncome = 0;
    std::string PhoneUid = "null";
    std::string PhoneUid_Field = "adid";
    std::string App_name = "Brasswick:Fenrally";
    std::string Phone_Platform = "android";
    std::optional<std::string> Version;
    std::optional<std::string> StageLevel;
    OnlineTimeLogdata _online_data{0, 0, nullptr};
    bool is_init_online_time_log = false;
    float _log_time = 0;
    bool isPause = false;
    bool isFocus = false;

    // Posts started and not yet answered.
    int postsInFlight() const { return inFlight_; }

private:
    enum class PostKind { Event, Stage, Batch };
    static constexpr size_t kMaxKeptEntries = 1000;
    nlohmann::ordered_json OnlineTimeRecord(const std::vector<TimeLogEntry>& data, int64_t created) const;
    void SendAd(const char* label);
    void SendGuideStep(int step);
    void PostBatch(const std::vector<TimeLogEntry>& data, uint32_t batch);
    void StartPost(PostKind kind, const std::string& target, const std::string& body, uint32_t batch);
    // The answer to batch `batch`: delivered periods leave the record, the others go again.
    void BatchAnswered(uint32_t batch, bool delivered);
    void DropOldestUnposted();
    // Removes the entries `remove` picks (told whether each is the open one), keeping the
    // open entry's index on it; the number removed.
    size_t RemoveEntries(const std::function<bool(const TimeLogEntry&, bool open)>& remove);
    static std::string BaseAddress(std::string& problem);
    int inFlight_ = 0;
    uint32_t lastBatch_ = 0;
    bool toldNoAddress_ = false;
};

}  // namespace fen
