/*
 * Sends the game's analytics along two routes. Attribution calls become a token plus text
 * parameters and end in AdjustEvent, which needs no state of the manager. Log-server posts are
 * built as JSON records and pass through StartPost, which counts them and hands a batch's answer
 * to BatchAnswered. Periods of play live in _online_data: Update stamps the open one, CheckSendLog
 * posts what has gathered, and SaveData puts the state back into the player record. Awake has to
 * settle url before a post can go out, and OnlineTimeLogInit has to run before periods are stamped
 * or opened.
 */
#include "services/LogServerManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Single.h"
#include "platform/Attribution.h"
#include "platform/PlatformLog.h"
#include "services/Saturate.h"

namespace fen {
namespace {
using J = nlohmann::ordered_json;

struct GuideStep {
    // Kept as text because attribution parameters are string pairs.
    const char* id;
    const char* name;
};
// Steps 1 to 10 of the two tutorials.
constexpr GuideStep kGuideSteps[] = {
    {"1", "开始战斗"}, {"2", "僵尸1"},    {"3", "僵尸2"}, {"4", "僵尸3"},     {"5", "完成战斗"},
    {"6", "开始合成"}, {"7", "快捷购买"}, {"8", "合成"},  {"9", "领取2级枪"}, {"10", "全部完成"},
};

// Compact output with non-ASCII text left unescaped. The replace handler swaps invalid UTF-8 for
// the replacement character; the library's default would throw on a bad byte in, say, an event
// name.
std::string Dump(const J& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

bool IsLoopbackHttp(const std::string& u) {
    for (const char* p : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        std::string prefix = p;
        // The prefix must be the whole string or be followed by ':' or '/'. So localhost:8080
        // matches, while a longer name such as localhostile does not.
        if (u.compare(0, prefix.size(), prefix) == 0 &&
            (u.size() == prefix.size() || u[prefix.size()] == ':' || u[prefix.size()] == '/'))
            return true;
    }
    return false;
}

// Refuses the characters that would move the boundary between host and path once BaseAddress joins
// the pieces: a '/' or '?' would end the host early, and an '@' would turn its front into user
// information. A ':' passes, so the setting may carry a port.
bool PlainHost(const std::string& host) {
    if (host.empty()) return false;
    // Read as unsigned, so that bytes above 0x7F do not turn negative and fall under the
    // control-character test.
    for (unsigned char c : host)
        if (c <= 0x20 || c == 0x7F || c == '/' || c == '?' || c == '#' || c == '@' || c == '\\') return false;
    return true;
}
}  // namespace

LogServerManager::LogServerManager() { eng::Single<LogServerManager>::SetUnlessStandIn(this); }

LogServerManager::~LogServerManager() { eng::Single<LogServerManager>::Release(this); }

LogServerManager& LogServerManager::Instance() {
    return eng::Single<LogServerManager>::StandIn(
        "LogServerManager used before it exists; attribution events still go out, "
        "no online-time log is kept");
}

bool LogServerManager::HasInstance() { return eng::Single<LogServerManager>::Get() != nullptr; }

// ---------------------------------------------------------------- attribution

void LogServerManager::AdjustEvent(const std::string& id) { AdjustEvent(id, {}); }

void LogServerManager::AdjustEvent(const std::string& id, const Params& list) {
    if (id.empty()) return;  // unknown key, already logged by the lookup
    plat::AttributionEvent e(id);
    for (const auto& [k, v] : list) e.AddCallbackParameter(k, v);
    plat::Attribution::Track(e);
}

void LogServerManager::LogEnterFirst() { AdjustEvent(AdjustEventID::Token("open")); }
void LogServerManager::PurchaseFailed() { AdjustEvent(AdjustEventID::Token("pay_fail")); }

// The price goes out as the text it was given, without parsing or rounding, and iap_name travels
// under the key "id".
void LogServerManager::TX_IAP(const std::string& money, const std::string& iap_name, const std::string& name,
                              const std::string& order_id) {
    AdjustEvent(AdjustEventID::Token("payment"),
                {{"value", money}, {"id", iap_name}, {"name", name}, {"order_id", order_id}});
}

// Reads the level at the moment of the call, so call it once the level to be played is the current
// one. LogMissionPassEvent is handed its level by the caller instead.
void LogServerManager::LogStartBattle() {
    AdjustEvent(AdjustEventID::Token("stage_start"),
                {{"id", std::to_string(ServiceLinks::Get().nowLevel())}});
}

// levelTime is scratch space here: filled from the level's start, sent as text and set back to
// zero, so no duration carries over to the next stage.
void LogServerManager::LogMissionPassEvent(const std::string& stage, int value) {
    auto& links = ServiceLinks::Get();
    // Without a level driver (the tutorial battle) there is no start to measure from.
    if (auto start = links.levelStartLocal())
        levelTime = SaturatingInt32(links.localNow() - *start);
    else
        levelTime = 0;
    std::string next = value != 0 ? stage : stage + "1";
    AdjustEvent(AdjustEventID::Token("stage_end"), {{"id", stage},
                                                    {"next_stage_id", next},
                                                    {"time", std::to_string(levelTime)},
                                                    {"result", std::to_string(value)}});
    levelTime = 0;
}

void LogServerManager::LogTaskGet1() {
    AdjustEvent(AdjustEventID::Token("quest_complete"), {{"id", "1"}, {"name", "广告任务"}});
}
void LogServerManager::LogTaskGet2() {
    AdjustEvent(AdjustEventID::Token("quest_complete"), {{"id", "2"}, {"name", "合成任务"}});
}

// step must be 1 to 10, since it is used as step - 1 without a range check: step 3 reads
// kGuideSteps[2], whose id is "3". The callers below pass constants within that range.
void LogServerManager::SendGuideStep(int step) {
    const GuideStep& g = kGuideSteps[step - 1];
    AdjustEvent(AdjustEventID::Token("guide_step"), {{"id", g.id}, {"name", g.name}});
}
void LogServerManager::LogBeginXinShou() { SendGuideStep(1); }
void LogServerManager::LogXinShouGuai1() { SendGuideStep(2); }
void LogServerManager::LogXinShouGuai2() { SendGuideStep(3); }
void LogServerManager::LogXinShouGuai3() { SendGuideStep(4); }
void LogServerManager::LogJiaoChengBattle() { SendGuideStep(5); }
void LogServerManager::LogBeginXinShouCompose() { SendGuideStep(6); }
void LogServerManager::LogJiaoChengBuy1() { SendGuideStep(7); }
void LogServerManager::LogXinShouCompose() { SendGuideStep(8); }
void LogServerManager::LogXinShouGet2Gun() { SendGuideStep(9); }
void LogServerManager::LogJiaoChengCompose() { SendGuideStep(10); }

// The label itself is the reported id, so editing one of the strings below changes the reported
// data, and two placements sharing a label could not be told apart.
void LogServerManager::SendAd(const char* label) {
    AdjustEvent(AdjustEventID::Token("ad"), {{"id", label}, {"type", "1"}});
}
void LogServerManager::LogQianDaoDouble() { SendAd("签到双倍"); }
void LogServerManager::LogZhuanPanFree() { SendAd("免费转盘"); }
void LogServerManager::LogLiXianDouble() { SendAd("离线双倍"); }
void LogServerManager::LogKongTouFree() { SendAd("空投"); }
void LogServerManager::LogLevelUpDouble() { SendAd("升级双倍"); }
void LogServerManager::LogJiaSuFree() { SendAd("加速"); }
void LogServerManager::LogStoreFree() { SendAd("买枪"); }
void LogServerManager::LogReSpawn() { SendAd("复活关卡"); }
void LogServerManager::LogEndlessReSpawn() { SendAd("复活无尽"); }
void LogServerManager::LogBattleDouble() { SendAd("关卡三倍"); }
void LogServerManager::LogEndlessBattleDouble() { SendAd("无尽双倍"); }
void LogServerManager::LogGunUnlockFree() { SendAd("新枪奖励"); }
void LogServerManager::LogGunLevelUpFree() { SendAd("买后升级枪"); }
void LogServerManager::LogUseDefense() { SendAd("盾关卡"); }
void LogServerManager::LogEndlessUseDefense() { SendAd("盾无尽"); }
void LogServerManager::LogUseJiLiGun() { SendAd("枪关卡"); }
void LogServerManager::LogEndlessUseJiLiGun() { SendAd("枪无尽"); }
void LogServerManager::LogAddTiLi() { SendAd("获得体力"); }
void LogServerManager::LogGetCunQianReward() { SendAd("金猪奖励"); }
void LogServerManager::LogDailyAdGift() { SendAd("每日广告"); }

// ---------------------------------------------------------------- lifecycle

void LogServerManager::Awake() {
    isPause = false;
    isFocus = false;
    std::string problem;
    // Resolved here and kept in url, which the posts read from then on, so a setting changed later
    // is not picked up by them. A refused setting fills problem; one that is simply absent leaves
    // it empty and gives no warning.
    url = BaseAddress(problem);
    if (!problem.empty()) eng::Log::Warning(problem);
    plat::PlatformLog::Install();
}

// Before this runs, a record carries the field defaults: the text "null" as uid and a JSON null as
// version.
void LogServerManager::Start() {
    PhoneUid = ServiceLinks::Get().deviceId();
    PhoneUid_Field = "adid";
    Version = ServiceLinks::Get().appVersion();
}

void LogServerManager::Update() { UpdataOnlineTime(); }

// logserver.baseUrl wins, and logserver.host is consulted when it is empty. The host form gets the
// scheme and the event/ segment added; a full base address must already contain its whole path.
std::string LogServerManager::BaseAddress(std::string& problem) {
    std::string base = eng::Settings::Get("logserver.baseUrl");
    if (base.empty()) {
        std::string host = eng::Settings::Get("logserver.host");
        if (host.empty()) return "";
        if (!PlainHost(host)) {
            problem =
                "log server: the setting logserver.host is not a plain host name; nothing will be posted";
            return "";
        }
        return "https://" + host + "/event/";
    }
    // Plain http is accepted for the loopback prefixes alone. The comparison is case-sensitive, so
    // a scheme written in capitals is refused as well.
    if (base.rfind("https://", 0) != 0 && !IsLoopbackHttp(base)) {
        problem = "log server: logserver.baseUrl must be an https address; nothing will be posted";
        return "";
    }
    // PostBatch appends "online_time/" directly, so without the closing slash ".../event" would
    // become ".../eventonline_time/". The string is not empty at this point, which back()
    // requires.
    if (base.back() != '/') base += '/';
    return base;
}

// ---------------------------------------------------------------- log-server posts

void LogServerManager::SentMessage(const std::string& message) {
    // The name stays set after the post, so a later direct SendUrlMessage sends it again.
    EventName = message;
    SendUrlMessage();
}

void LogServerManager::SendUrlMessage() {
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // keys in the body.
    J rec;
    if (EventName)
        rec["name"] = *EventName;
    else
        rec["name"] = nullptr;
    rec["uid"] = PhoneUid;
    rec["uid_field"] = PhoneUid_Field;
    rec["app_name"] = App_name;
    rec["phone_platform"] = Phone_Platform;
    rec["value"] = EventValue;
    rec["income"] = EventIncome;
    if (Version)
        rec["version"] = *Version;
    else
        rec["version"] = nullptr;
    rec["created"] = ServiceLinks::Get().unixNow();
    // Value and income are one-shot inputs. The stage and batch posts clear them too, and a batch
    // can start from Update, so set them in the same step as the send.
    EventValue = 0;
    EventIncome = 0;
    // Replaces just the "event" key; other keys placed in ma stay and go out with each event post.
    ma["event"] = std::move(rec);
    StartPost(PostKind::Event, url, Dump(ma), {});
}

void LogServerManager::SendUrlLevelMessage() {
    auto& links = ServiceLinks::Get();
    J rec;
    if (StageLevel)
        rec["sid"] = *StageLevel;
    else
        rec["sid"] = nullptr;
    rec["uid"] = PhoneUid;
    rec["app_name"] = App_name;
    rec["uid_field"] = PhoneUid_Field;
    rec["created"] = links.unixNow();
    rec["phone_platform"] = Phone_Platform;
    if (Version)
        rec["stage_version"] = *Version;
    else
        rec["stage_version"] = nullptr;
    auto start = links.levelStartLocal();
    // Measured afresh from the level's start, not taken from levelTime. Without a level driver
    // there is no start and the time is 0.
    rec["time"] = start ? SaturatingInt32(links.localNow() - *start) : 0;
    // The stage result travels in EventValue, so the caller sets it before the call, and it has to
    // be read before the reset below.
    rec["result"] = EventValue;
    rec["custom"] = J::object();
    EventValue = 0;
    EventIncome = 0;
    levelTime = 0;
    StageDic["stage"] = std::move(rec);
    StartPost(PostKind::Stage, url, Dump(StageDic), {});
}

// Builds the record from its arguments and the identity fields without changing the manager. An
// entry's postedIn is local bookkeeping and is left out.
nlohmann::ordered_json LogServerManager::OnlineTimeRecord(const std::vector<TimeLogEntry>& data,
                                                          int64_t created) const {
    J rec;
    // Made an array from the start, so that an empty list is written as [] and not as null.
    J times = J::array();
    for (const auto& e : data) {
        J m;
        m[ONLINE_TIME_LOG_START_KEY] = e.start;
        m[ONLINE_TIME_LOG_END_KEY] = e.end;
        times.push_back(std::move(m));
    }
    rec["times"] = std::move(times);
    rec["app_name"] = App_name;
    rec["phone_platform"] = Phone_Platform;
    rec["uid"] = PhoneUid;
    rec["uid_field"] = PhoneUid_Field;
    if (Version)
        rec["version"] = *Version;
    else
        rec["version"] = nullptr;
    rec["created"] = created;
    return rec;
}

std::string LogServerManager::OnlineTimeBody(const std::vector<TimeLogEntry>& data, int64_t created) const {
    // Works on a copy of the wrapper, so building a body leaves the member as it was. With created
    // passed in, the result does not depend on the clock.
    J wrapper = OnlineTimeLogDic;
    wrapper["onlinedata"] = OnlineTimeRecord(data, created);
    return Dump(wrapper);
}

// Batch number 0 means a post without bookkeeping: its answer does not reach BatchAnswered, and no
// entry is marked or removed because of it.
void LogServerManager::SendUrlPostOnlineTimeLog(const std::vector<TimeLogEntry>& data) { PostBatch(data, 0); }

void LogServerManager::PostBatch(const std::vector<TimeLogEntry>& data, uint32_t batch) {
    OnlineTimeLogDic["onlinedata"] = OnlineTimeRecord(data, ServiceLinks::Get().unixNow());
    EventValue = 0;
    EventIncome = 0;
    std::string body = Dump(OnlineTimeLogDic);
    // The device identifier stays out of the log.
    J masked = OnlineTimeLogDic;
    // Masks a copy, after the body has been written from the member; masking the member first
    // would send the asterisks to the server.
    masked["onlinedata"]["uid"] = "***";
    eng::Log::Info("[PostOnlineTimeLog] : " + Dump(masked));
    // An empty url is passed on as it is. With the suffix added it would no longer be empty and
    // StartPost would take it for an address.
    StartPost(PostKind::Batch, url.empty() ? url : url + "online_time/", body, batch);
}

void LogServerManager::StartPost(PostKind kind, const std::string& target, const std::string& body,
                                 uint32_t batch) {
    if (target.empty()) {
        // Logged once per manager, as each later post without an address would repeat the same
        // line.
        if (!toldNoAddress_) {
            toldNoAddress_ = true;
            eng::Log::Info(
                "log server: no base address set (logserver.host or logserver.baseUrl); nothing is posted");
        }
        return;
    }
    // Paired with the decrement in done. The return above comes first, so a post without an
    // address is not counted.
    ++inFlight_;
    // A handle in place of a bare this, because the answer may arrive after the manager is gone.
    eng::Handle<LogServerManager> self(this);
    // True while post() is still running. It is shared because the callback may run long after
    // this function has returned and its locals are gone.
    auto starting = std::make_shared<bool>(true);
    auto done = [self, kind, batch](const PostResult& r) {
        LogServerManager* m = self.get();
        // Without the manager the periods are still in the saved record, unanswered:
        // the next run sends them again.
        if (!m) return;
        --m->inFlight_;
        if (kind == PostKind::Event) eng::Log::Info("Status Code: " + std::to_string(r.status));
        // Event and stage posts have no retry: once their answer is counted, nothing further
        // happens.
        if (kind != PostKind::Batch) return;
        if (!r.ok())
            eng::Log::Warning("online-time batch not delivered (" +
                              (r.error.empty() ? "status " + std::to_string(r.status) : r.error) +
                              "); its periods are kept for the next batch");
        if (batch != 0) m->BatchAnswered(batch, r.ok());
    };
    // The answer always comes in a later step of the frame loop, never inside this call,
    // so a batch's periods are marked as posted before its answer can arrive.
    ServiceLinks::Get().post(target, body, {{"Content-Type", "application/json"}},
                             [starting, done](const PostResult& r) {
                                 // An answer given inside post() itself, such as an immediate
                                 // failure, is queued on the engine. Run directly, it would enter
                                 // BatchAnswered and edit the list while CheckSendLog is still in
                                 // the middle of its own steps. The queued call takes a copy of r,
                                 // since the reference may not outlast this one.
                                 if (*starting) {
                                     if (auto* e = eng::Engine::TryGet()) e->Post([done, r] { done(r); });
                                 } else {
                                     done(r);
                                 }
                             });
    *starting = false;
}

// Matches entries by batch number, not by position, because the list may have grown since the
// post. If batch 4 fails, its entries return to 0 and go out with batch 5 beside the newer ones.
// The period open now was started after the batch was marked, so a delivery does not remove it.
void LogServerManager::BatchAnswered(uint32_t batch, bool delivered) {
    if (!delivered) {
        for (auto& e : _online_data.list())
            if (e.postedIn == batch) e.postedIn = 0;
        // Comes after the reset above, since entries still carrying a batch number are not
        // eligible for dropping.
        DropOldestUnposted();
        return;
    }
    // Delivered: the periods leave the record for good.
    if (RemoveEntries([batch](const TimeLogEntry& e, bool) { return e.postedIn == batch; }) > 0) SaveData();
}

void LogServerManager::DropOldestUnposted() {
    auto& list = _online_data.list();
    // A server that stays down must not grow the save record without end: the oldest go,
    // never the open period nor one still waiting for its answer.
    if (list.size() <= kMaxKeptEntries) return;
    // With 1003 entries drop is 3. The lambda counts it down by reference and so takes the first
    // three eligible entries, which are the oldest because new periods are appended. If fewer are
    // eligible, the list stays above the limit for now.
    size_t drop = list.size() - kMaxKeptEntries;
    const size_t dropped = RemoveEntries([&drop](const TimeLogEntry& e, bool open) {
        if (drop == 0 || open || e.postedIn != 0) return false;
        --drop;
        return true;
    });
    if (dropped == 0) return;
    eng::Log::Warning("online-time log: " + std::to_string(dropped) + " oldest undelivered entries dropped");
    SaveData();
}

// Asks remove once per entry, front to back; the countdown in DropOldestUnposted relies on that
// order. The open entry itself must not be picked, because the index is corrected only for
// removals in front of it.
size_t LogServerManager::RemoveEntries(const std::function<bool(const TimeLogEntry&, bool open)>& remove) {
    auto& list = _online_data.list();
    int32_t& index = _online_data.online_time_log_index;
    std::vector<TimeLogEntry> kept;
    kept.reserve(list.size());
    int32_t removedBefore = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        // Signed and wide, so that an index of -1 compares as -1 and not as a huge unsigned
        // number.
        const int64_t at = static_cast<int64_t>(i);
        if (!remove(list[i], at == index)) {
            kept.push_back(list[i]);
        } else if (at < index) {
            ++removedBefore;
        }
    }
    const size_t removed = list.size() - kept.size();
    list = std::move(kept);
    // For example, with the open entry at index 4 and entries 0 and 2 removed, removedBefore is 2
    // and the index becomes 2, where that same entry now stands.
    index -= removedBefore;  // the open period keeps its place
    return removed;
}

// ---------------------------------------------------------------- online-time log

void LogServerManager::OnlineTimeLogInit() {
    // A second run would load the record over the working state and open a further period.
    if (is_init_online_time_log) {
        eng::Log::Warning("OnlineTimeLogInit called again; the online-time log is already running");
        return;
    }
    auto& record = ServiceLinks::Get().onlineTimeLog();
    record.list();  // a record without a list gets an empty one, shared from here on
    _online_data = record;
    // Set before the call below, because OnlineTimeLogStart returns at once while it is false. An
    // empty record gets no period here; stamps then just log a line until OnlineTimeLogStart is
    // called from elsewhere.
    is_init_online_time_log = true;
    // After a restart the last open period ends at its last stamp; play resumes in a new one.
    if (!_online_data.list().empty()) OnlineTimeLogStart();
}

void LogServerManager::UpdataOnlineTime() {
    // Scaled time stands still while the game's time scale is zero, so no stamps fall due during
    // such a pause.
    _log_time += static_cast<float>(eng::Engine::Get().scaledDelta);
    // Fires in the first frame past 60 seconds. The excess is discarded, so stamps lie slightly
    // more than a minute apart.
    if (_log_time > ONLINE_TIME_LOG_PER_LOG_TIME) {
        _log_time = 0;
        OnlineTimeLogEnd();
    }
}

// Moves the end of the open period to now without closing it. A period started at 1000 and stamped
// at 1060 and 1120 is still one entry, from 1000 to 1120.
void LogServerManager::OnlineTimeLogEnd() {
    if (!is_init_online_time_log) return;
    auto& list = _online_data.list();
    if (list.empty()) {
        eng::Log::Info("OnlineTimeLogEnd _online_data is null ！");
        return;
    }
    int32_t index = _online_data.online_time_log_index;
    // The sign is tested before the cast, since -1 cast to size_t would be enormous. This also
    // catches an index that no longer fits the list.
    if (index >= 0 && static_cast<size_t>(index) < list.size()) {
        list[static_cast<size_t>(index)].end = static_cast<int32_t>(ServiceLinks::Get().unixNow());
        // Runs after the stamp, so that a batch carries the fresh end. The save that follows is
        // still needed, because CheckSendLog returns without saving when no batch is due.
        CheckSendLog();
        SaveData();
    } else {
        eng::Log::Error("OnlineTimeLogEnd error time_log_list.Count : " + std::to_string(list.size()) +
                        " online_time_log_index " + std::to_string(index));
    }
}

void LogServerManager::CheckSendLog() {
    int32_t now = static_cast<int32_t>(ServiceLinks::Get().unixNow());
    // With a last send at 1000, 1599 is too early and 1600 sends. The subtraction is done in 64
    // bits so that it cannot overflow. If the clock was set back, the difference is negative and
    // the batch waits.
    if (static_cast<int64_t>(now) - _online_data.OnlineTimeLogSendTime < ONLINE_TIME_LOG_PER_LOG) return;
    // Set before the outcome is known, so a failed batch also waits the full interval before its
    // periods go out again.
    _online_data.OnlineTimeLogSendTime = now;
    auto& list = _online_data.list();
    if (url.empty()) {
        // With no server the periods are not collected: the batch is simply dropped.
        SendUrlPostOnlineTimeLog(list);
        // Emptying the list makes OnlineTimeLogStart reset the index, so the next period becomes
        // entry 0.
        list.clear();
        OnlineTimeLogStart();
        return;
    }
    // The posted periods stay in the record until the server has them, so that a quit
    // or a kill before the answer loses none; they are only left out of later batches.
    if (++lastBatch_ == 0) ++lastBatch_;
    // Takes the entries with postedIn 0, which leaves out those still waiting for an earlier
    // answer. Because 0 means not posted, lastBatch_ skips that number when it wraps round.
    std::vector<TimeLogEntry> batch;
    for (auto& e : list)
        if (e.postedIn == 0) {
            batch.push_back(e);
            e.postedIn = lastBatch_;
        }
    PostBatch(batch, lastBatch_);
    // The open entry has just gone out with the batch, so play must continue in a new one. Later
    // stamps on the posted entry would be lost when it is removed.
    OnlineTimeLogStart();  // saves the record, posted periods and all
}

void LogServerManager::OnlineTimeLogStart() {
    if (!is_init_online_time_log) return;
    int32_t now = static_cast<int32_t>(ServiceLinks::Get().unixNow());
    auto& list = _online_data.list();
    // The first period starts the batch interval at now, and the index of -1 becomes 0 with the
    // increment below.
    if (list.empty()) {
        _online_data.OnlineTimeLogSendTime = now;
        _online_data.online_time_log_index = -1;
    }
    // Starts with zero length; the next stamp moves the end.
    list.push_back(TimeLogEntry{now, now});
    // Relies on the open entry having been the last: with three entries and index 2, the new one
    // is the fourth and the index becomes 3.
    _online_data.online_time_log_index += 1;
    _log_time = 0;
    SaveData();
}

void LogServerManager::SaveData() {
    auto& links = ServiceLinks::Get();
    // Has to come before save(), which is given no data of its own.
    links.onlineTimeLog() = _online_data;
    links.save();
}

void LogServerManager::OnApplicationPause(bool paused) {
    if (!paused && !isPause) {
        // The tail of a return whose focus notice came first and already opened the
        // period. Taking it for a leave would stamp now and shift every later pair by
        // one notice, so that periods would span the time spent in the background.
    } else if (!isPause) {
        // On leaving, the open period is stamped and the flag raised. A usual round trip is
        // pause(true), focus, pause(false), focus: the first stamps, the next two leave isFocus
        // set, and the last opens a new period and clears both flags.
        OnlineTimeLogEnd();
        isPause = true;
    } else {
        isFocus = true;
    }
    eng::Log::Info(std::string("OnApplicationPause isPause ") + (isPause ? "true" : "false") + " isFocus " +
                   (isFocus ? "true" : "false"));
}

void LogServerManager::OnApplicationFocus(bool /*focus*/) {
    // The flags decide, not the argument. A focus notice with no pause before it finds both flags
    // false and changes nothing, so the open period simply runs on.
    if (isFocus) {
        OnlineTimeLogStart();
        isFocus = false;
        isPause = false;
    } else if (isPause) {
        isFocus = true;
    }
    eng::Log::Info(std::string("OnApplicationFocus isPause ") + (isPause ? "true" : "false") + " isFocus " +
                   (isFocus ? "true" : "false"));
}

}  // namespace fen
