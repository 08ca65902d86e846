/*
 * Checks how LogServerManager records periods of play and posts them in batches, using app
 * notices, stepped frames and a clock set by hand. A period opens when the player returns or the
 * app restarts, and OnlineTimeLogEnd moves its end forward. Once 600 seconds have passed since
 * OnlineTimeLogSendTime, that same stamp also posts the waiting periods and opens a new one. The
 * tests read the saved record, the list of posts and the count of saves, and reply to a post by
 * its index through Answer. Frames and unixNow are independent, so a test that needs both to
 * advance must move both.
 */
#include <string>
#include <vector>

#include "ServiceFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "services/LogServerManager.h"

using namespace fen;
using fen::testing::ServiceFixture;

namespace {

// The manager stays null until Make runs, which lets a test fill the record or the settings before
// the manager exists.
struct OnlineTimeLogTest : ServiceFixture {
    LogServerManager* m = nullptr;

    // The setting has to be in place before AddComponent, because the manager works out its
    // address when it is created. An empty argument leaves the settings as they are.
    void Make(const std::string& baseUrl = "https://logs.test/event/") {
        if (!baseUrl.empty()) eng::Settings::Set("logserver.baseUrl", baseUrl);
        m = eng::GameObject::Create("LogManagers")->AddComponent<LogServerManager>();
        engine.StepFrames(1);  // first frame: device id and version
    }
    // The app goes to the background and comes back, in the order the platform uses.
    void LeaveAndReturn(bool focusFirstOnLeave) {
        // Returning mirrors leaving: what went last comes back first. The frame in between makes
        // the manager handle the leave on its own. unixNow does not move, so a caller who wants
        // time to pass must add it beforehand.
        if (focusFirstOnLeave) {
            engine.PostFocus(false);
            engine.PostPause(true);
            engine.StepFrames(1);
            engine.PostPause(false);
            engine.PostFocus(true);
        } else {
            engine.PostPause(true);
            engine.PostFocus(false);
            engine.StepFrames(1);
            engine.PostFocus(true);
            engine.PostPause(false);
        }
        engine.StepFrames(1);
    }
    // Advances game frames only, at 60 to the second. The clock in unixNow stays where it is, and
    // at time scale 0 the frames bring no stamp closer.
    void Play(double seconds) {
        int frames = static_cast<int>(seconds * 60.0 + 0.5);
        engine.StepFrames(frames);
    }
    // Looks the list up on each call because tests replace the whole record; a reference kept
    // across such a change would point at the old list. The list must exist.
    std::vector<TimeLogEntry>& List() { return *record.time_log_list; }
    // A first start, a return that opens a period, and ten minutes on the stamp that posts
    // it as a batch and opens the next period. The posted period's start.
    int32_t FirstBatchOfOnePeriod() {
        Make();
        m->OnlineTimeLogInit();
        LeaveAndReturn(true);
        const int32_t first = int32_t(unixNow);
        // Opening the first period also set OnlineTimeLogSendTime to this second, so exactly 600
        // later the stamp is due as a batch. The list then holds first to first + 600, waiting,
        // and an open period that starts at first + 600.
        unixNow += 600;
        m->OnlineTimeLogEnd();
        return first;
    }
};

}  // namespace

// A first start has no period to stamp, so the stamp that falls due after a minute of play only
// logs a line. The first return from the background creates the period.
TEST_F(OnlineTimeLogTest, FirstStartStampsNothingUntilTheFirstReturnOpensAPeriod) {
    Make();
    m->OnlineTimeLogInit();
    eng::LogCapture log;
    Play(61);
    EXPECT_TRUE(log.Contains("OnlineTimeLogEnd _online_data is null"));
    EXPECT_TRUE(List().empty());

    unixNow += 100;
    LeaveAndReturn(true);
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(List()[0], (TimeLogEntry{int32_t(unixNow), int32_t(unixNow)}));
    EXPECT_EQ(record.online_time_log_index, 0);
    // The ten minutes to the first batch are counted from the first opening, not from zero, which
    // would make a batch due at once.
    EXPECT_EQ(record.OnlineTimeLogSendTime, int32_t(unixNow));
}

TEST_F(OnlineTimeLogTest, AStampFallsDueAfterSixtySecondsOfGameTimeOnly) {
    Make();
    m->OnlineTimeLogInit();
    LeaveAndReturn(true);
    const int32_t opened = int32_t(unixNow);
    int savesBefore = saves;

    // Clock and play advance together here, as in a real run. The clock alone would not bring the
    // stamp, and play alone would not change the value it writes.
    unixNow += 59;
    Play(59);
    EXPECT_EQ(List()[0].end, opened) << "59 s of play stamp nothing";
    EXPECT_EQ(saves, savesBefore);

    unixNow += 2;
    Play(2);
    EXPECT_EQ(List()[0].end, opened + 61) << "61 s of play stamp the end";
    EXPECT_EQ(saves, savesBefore + 1);

    // The clock runs on while game time stands still, which separates the two: stamps are timed by
    // the game, their values come from the clock.
    engine.timeScale = 0;
    unixNow += 700;
    Play(300);
    EXPECT_EQ(List()[0].end, opened + 61) << "paused game time stamps nothing";
    EXPECT_EQ(saves, savesBefore + 1);
    EXPECT_TRUE(posts.empty()) << "nor posts a batch, however long the clock ran";

    engine.timeScale = 1;
    // The clock stands 61 + 700 = 761 s after the opening, past the 600 of a batch. The post had
    // only been waiting for a stamp to carry it.
    Play(61);
    EXPECT_EQ(posts.size(), 1u) << "the first stamp after the pause is also the batch";
}

// Both orders must give the same periods: leaving closes the open one at that second, and
// returning starts another, so the time in the background belongs to neither.
TEST_F(OnlineTimeLogTest, LeavingStampsAndReturningOpensInEitherPlatformOrder) {
    for (bool focusFirst : {true, false}) {
        SCOPED_TRACE(focusFirst ? "focus then pause on leaving" : "pause then focus on leaving");
        record = OnlineTimeLogdata{};
        Make();
        m->OnlineTimeLogInit();
        LeaveAndReturn(focusFirst);  // opens the first period
        ASSERT_EQ(List().size(), 1u);
        // The leaves fall 30, 260 and 490 s after the first opening, all under 600. No batch comes
        // due there to open an extra period and upset the sizes.
        for (size_t cycle = 0; cycle < 3; ++cycle) {
            SCOPED_TRACE("cycle " + std::to_string(cycle));
            const int32_t opened = int32_t(unixNow);
            unixNow += 30;  // play, then leave for 200 s
            if (focusFirst) {
                engine.PostFocus(false);
                engine.PostPause(true);
            } else {
                engine.PostPause(true);
                engine.PostFocus(false);
            }
            engine.StepFrames(1);
            ASSERT_EQ(List().size(), cycle + 1);
            EXPECT_EQ(List()[cycle], (TimeLogEntry{opened, opened + 30})) << "leaving stamps the open period";
            unixNow += 200;
            if (focusFirst) {
                engine.PostPause(false);
                engine.PostFocus(true);
            } else {
                engine.PostFocus(true);
                engine.PostPause(false);
            }
            engine.StepFrames(1);
            ASSERT_EQ(List().size(), cycle + 2) << "returning opens a new period";
            EXPECT_EQ(List()[cycle], (TimeLogEntry{opened, opened + 30})) << "the time away is not play";
            EXPECT_EQ(List()[cycle + 1], (TimeLogEntry{opened + 230, opened + 230}));
            EXPECT_EQ(record.online_time_log_index, int32_t(cycle + 1));
        }
        // The manager of this round has to go before the next is made, or both would answer the
        // same notices.
        eng::Object::Destroy(m->gameObject());
        engine.StepFrames(1);
    }
}

// Calls the two handlers directly with the flags set by hand, so each rule is checked without the
// order of real notices.
TEST_F(OnlineTimeLogTest, PauseAndFocusFlagsFollowTheirTable) {
    Make();
    m->OnlineTimeLogInit();
    struct Step {
        const char* what;
        bool isPause, isFocus;  // flags before
        bool pauseNotice;       // else a focus notice
        bool direction;         // paused / focused
        bool stampOrOpen;       // the notice stamps (pause) or opens (focus)
        bool isPauseAfter, isFocusAfter;
    };
    // Leaving by pause then focus takes the first row and then "focus, only paused", which sets
    // isFocus. Focus on return opens the period and clears both flags, so the late resume finds
    // isPause clear and does nothing. For a pause notice the direction matters only when isPause
    // is clear.
    const Step steps[] = {
        {"pause, not paused: stamp", false, false, true, true, true, true, false},
        {"pause, paused: only isFocus", true, false, true, true, false, true, true},
        {"resume, paused: only isFocus", true, false, true, false, false, true, true},
        {"pause, paused and focus set: only isFocus", true, true, true, true, false, true, true},
        {"resume, not paused: the tail of a return, nothing", false, false, true, false, false, false, false},
        {"focus, isFocus: open", true, true, false, true, true, false, false},
        {"focus, only paused: isFocus", true, false, false, false, false, true, true},
        {"focus, both clear: nothing", false, false, false, true, false, false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        record = OnlineTimeLogdata{};
        // The 1 serves as a marker: an end other than 1 means a stamp, and a second entry means an
        // opened period.
        record.time_log_list->push_back({1, 1});
        record.OnlineTimeLogSendTime = int32_t(unixNow) + 10;  // no batch is due
        m->_online_data = record;
        m->isPause = s.isPause;
        m->isFocus = s.isFocus;
        unixNow += 10;
        if (s.pauseNotice)
            m->OnApplicationPause(s.direction);
        else
            m->OnApplicationFocus(s.direction);
        bool stamped = List()[0].end != 1;
        bool opened = List().size() == 2;
        EXPECT_EQ(s.pauseNotice ? stamped : opened, s.stampOrOpen);
        // The other effect must stay away too: a pause notice may not open a period, and a focus
        // notice may not stamp one.
        EXPECT_FALSE(s.pauseNotice ? opened : stamped);
        EXPECT_EQ(m->isPause, s.isPauseAfter);
        EXPECT_EQ(m->isFocus, s.isFocusAfter);
    }
}

// The second return adds a period but does not restart the ten minutes, which still count from the
// first opening.
TEST_F(OnlineTimeLogTest, TenMinutesAfterTheLastBatchAStampPostsTheWholeList) {
    Make();
    m->OnlineTimeLogInit();
    LeaveAndReturn(true);
    const int32_t sendTime = int32_t(unixNow);
    unixNow += 100;
    LeaveAndReturn(true);  // two periods now
    ASSERT_EQ(List().size(), 2u);

    // One second short of the limit, while 600 exactly is enough. This call still stamps the open
    // period; it just posts nothing.
    unixNow = sendTime + 599;
    m->OnlineTimeLogEnd();
    EXPECT_TRUE(posts.empty()) << "599 s after the last batch: no post";

    unixNow = sendTime + 600;
    m->OnlineTimeLogEnd();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].url, "https://logs.test/event/online_time/");
    EXPECT_EQ(posts[0].headers, (Headers{{"Content-Type", "application/json"}}));
    auto body = nlohmann::json::parse(posts[0].body);
    ASSERT_EQ(body["onlinedata"]["times"].size(), 2u);
    // The stamp comes before the post, so the batch carries the end written by this very call and
    // not the one from 599.
    EXPECT_EQ(body["onlinedata"]["times"][1]["end"], sendTime + 600);

    ASSERT_EQ(List().size(), 3u) << "the posted periods wait in the record for the answer";
    EXPECT_EQ(List()[2], (TimeLogEntry{sendTime + 600, sendTime + 600})) << "a new period opened";
    EXPECT_EQ(record.OnlineTimeLogSendTime, sendTime + 600);
    EXPECT_EQ(record.online_time_log_index, 2);

    // The index was 2, and the two delivered periods stood in front of the open one, so it drops
    // to 0. Left at 2, later stamps would fall outside the list.
    Answer(0, 200);
    ASSERT_EQ(List().size(), 1u) << "a delivered batch is gone for good";
    EXPECT_EQ(List()[0], (TimeLogEntry{sendTime + 600, sendTime + 600}));
    EXPECT_EQ(record.online_time_log_index, 0) << "still the open period";
}

TEST_F(OnlineTimeLogTest, APostedBatchStaysInTheSavedRecordUntilTheServerHasIt) {
    const int32_t first = FirstBatchOfOnePeriod();  // batch 1
    ASSERT_EQ(posts.size(), 1u);
    const int savesAfterFirst = saves;
    ASSERT_EQ(List().size(), 2u);
    EXPECT_EQ(List()[0], (TimeLogEntry{first, first + 600})) << "saved with the record while it waits";

    // Ten more minutes bring a second batch while the first has no answer. A period that is under
    // way must be skipped when the new batch is put together.
    unixNow += 600;
    m->OnlineTimeLogEnd();  // batch 2 while batch 1 still waits: only the period after it
    ASSERT_EQ(posts.size(), 2u);
    auto times = nlohmann::json::parse(posts[1].body)["onlinedata"]["times"];
    ASSERT_EQ(times.size(), 1u) << "a period waiting for its answer is not sent twice";
    EXPECT_EQ(times[0]["start"], first + 600);
    ASSERT_EQ(List().size(), 3u);
    EXPECT_EQ(record.online_time_log_index, 2);

    // Answers in either order: each removes its own periods only.
    Answer(1, 200);
    // Batch 2 is answered first. From three periods the middle one goes, and the index falls from
    // 2 to 1. The answer to batch 1 then takes the front one, and the index reaches 0. Removing by
    // position from the front would have dropped the wrong period.
    ASSERT_EQ(List().size(), 2u);
    EXPECT_EQ(List()[0], (TimeLogEntry{first, first + 600})) << "batch 1 still waits";
    EXPECT_EQ(record.online_time_log_index, 1);
    EXPECT_GT(saves, savesAfterFirst) << "the delivered periods leave the saved record";
    Answer(0, 200);
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(List()[0].start, first + 1200);
    EXPECT_EQ(record.online_time_log_index, 0);
}

// That a period is under way is known only to the running manager. After a restart nobody can
// receive the old answer, so the period counts as unsent and is posted again.
TEST_F(OnlineTimeLogTest, PeriodsWaitingForAnAnswerWhenTheAppEndsGoWithTheNextRunsBatch) {
    const int32_t first = FirstBatchOfOnePeriod();
    ASSERT_EQ(posts.size(), 1u);  // never answered: the app ends here
    eng::Object::Destroy(m->gameObject());
    engine.StepFrames(1);

    // The next run reads the record as it was saved: both ends of each period, no marks.
    OnlineTimeLogdata saved{record.OnlineTimeLogSendTime, record.online_time_log_index, nullptr};
    for (const auto& e : List()) saved.list().push_back(TimeLogEntry{e.start, e.end});
    record = saved;
    posts.clear();
    unixNow += 60;
    Make();
    m->OnlineTimeLogInit();
    // The saved send time is first + 600 and the clock now reads first + 1260, so 660 s have
    // passed and the stamp is a batch.
    unixNow += 600;
    m->OnlineTimeLogEnd();
    ASSERT_EQ(posts.size(), 1u);
    auto times = nlohmann::json::parse(posts[0].body)["onlinedata"]["times"];
    ASSERT_GE(times.size(), 1u);
    EXPECT_EQ(times[0]["start"], first) << "the unanswered period goes again";
    EXPECT_EQ(times[0]["end"], first + 600);
}

// Compares the raw text, since a parsed comparison would hide a change in member order or spacing.
TEST_F(OnlineTimeLogTest, BatchBodyIsByteExactInMemberOrder) {
    Make();
    // Later than the end of both periods, so the created field can only have come from the clock
    // at posting time.
    unixNow = 1'700'000'777;
    std::vector<TimeLogEntry> data = {{1'700'000'000, 1'700'000'060}, {1'700'000'100, 1'700'000'700}};
    m->SendUrlPostOnlineTimeLog(data);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(
        posts[0].body,
        R"({"onlinedata":{"times":[{"start":1700000000,"end":1700000060},{"start":1700000100,"end":1700000700}],)"
        R"("app_name":"Brasswick:Fenrally","phone_platform":"android","uid":"dev-42","uid_field":"adid",)"
        R"("version":"1.0.7","created":1700000777}})");
}

// Log line and request body must differ in this one field: the line hides the identifier, while
// the server still needs the real one.
TEST_F(OnlineTimeLogTest, TheBatchLogLineMasksTheDeviceIdentifier) {
    Make();
    eng::LogCapture log;
    m->SendUrlPostOnlineTimeLog({{1, 2}});
    ASSERT_TRUE(log.Contains("[PostOnlineTimeLog] : "));
    EXPECT_TRUE(log.Contains(R"("uid":"***")"));
    EXPECT_FALSE(log.Contains("dev-42"));
    EXPECT_NE(posts.at(0).body.find(R"("uid":"dev-42")"), std::string::npos) << "the body keeps it";
}

TEST_F(OnlineTimeLogTest, AFailedBatchKeepsItsEntriesForTheNextOne) {
    struct Case {
        const char* what;
        int status;
        const char* error;
    };
    // A status of 0 stands for a request that got no reply; it must keep the entries just as a 500
    // does.
    const Case cases[] = {
        {"server error", 500, ""},
        {"no reply (refused, time-out)", 0, "timed out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        posts.clear();
        record = OnlineTimeLogdata{};
        const int32_t first = FirstBatchOfOnePeriod();
        ASSERT_EQ(posts.size(), 1u);
        Answer(0, c.status, c.error);

        ASSERT_EQ(List().size(), 2u);
        EXPECT_EQ(List()[0], (TimeLogEntry{first, first + 600})) << "back in front";
        EXPECT_EQ(List()[1], (TimeLogEntry{first + 600, first + 600})) << "the open period";
        EXPECT_EQ(record.online_time_log_index, 1) << "still names the open period";

        // A failure does not bring the next batch forward. 60 s after the failed one a call only
        // stamps, and at 660 s the next batch goes out with both periods.
        unixNow += 60;
        m->OnlineTimeLogEnd();
        EXPECT_EQ(List()[1].end, first + 660) << "stamps keep going to the open period";
        unixNow += 600;
        m->OnlineTimeLogEnd();
        ASSERT_EQ(posts.size(), 2u);
        auto times = nlohmann::json::parse(posts[1].body)["onlinedata"]["times"];
        ASSERT_EQ(times.size(), 2u) << "the next batch carries the kept entries";
        EXPECT_EQ(times[0]["start"], first);
        eng::Object::Destroy(m->gameObject());
        engine.StepFrames(1);
    }
}

TEST_F(OnlineTimeLogTest, ARestartOpensANewPeriodInsteadOfStretchingTheOldOne) {
    record.OnlineTimeLogSendTime = int32_t(unixNow) - 300;
    record.online_time_log_index = 0;
    // The end works out to 200 s ago, so the old period is 100 s long and closed well before the
    // restart.
    record.time_log_list->push_back({int32_t(unixNow) - 300, int32_t(unixNow) - 3000 + 2800});
    const TimeLogEntry old = List()[0];
    Make();
    unixNow += 5000;  // the app was closed meanwhile
    m->OnlineTimeLogInit();
    // Stamping the old period instead would have counted more than 5000 s with the app closed as
    // play.
    ASSERT_EQ(List().size(), 2u);
    EXPECT_EQ(List()[0], old);
    EXPECT_EQ(List()[1], (TimeLogEntry{int32_t(unixNow), int32_t(unixNow)}));
    EXPECT_EQ(record.online_time_log_index, 1);
}

// With one entry only index 0 is valid, so 2 lies past the end and -1 before the start. The stamp
// must check both sides before it touches the list.
TEST_F(OnlineTimeLogTest, AnIndexOutsideTheListIsLoggedAndChangesNothing) {
    for (int32_t bad : {2, -1}) {
        record = OnlineTimeLogdata{};
        record.time_log_list->push_back({10, 20});
        record.online_time_log_index = bad;
        Make();
        m->_online_data = record;  // as loaded, without the restart period
        // OnlineTimeLogInit would have added a period and set the index right, so its flag is set
        // by hand to let the stamp get as far as the check.
        m->is_init_online_time_log = true;
        eng::LogCapture log;
        int before = saves;
        m->OnlineTimeLogEnd();
        EXPECT_TRUE(log.Contains("OnlineTimeLogEnd error time_log_list.Count : 1 online_time_log_index " +
                                 std::to_string(bad)));
        EXPECT_EQ(List()[0], (TimeLogEntry{10, 20}));
        EXPECT_EQ(saves, before);
        eng::Object::Destroy(m->gameObject());
        engine.StepFrames(1);
    }
}

// A host alone gets https and the event path around it, and a full address gets its closing slash
// if that is missing. Plain http is accepted for the loopback address but refused for another
// host.
TEST_F(OnlineTimeLogTest, BaseAddressComesFromTheSettings) {
    struct Case {
        const char* what;
        const char* key;
        const char* value;
        const char* url;  // "" = nothing is posted
    };
    const Case cases[] = {
        {"nothing set", "", "", ""},
        {"host", "logserver.host", "logs.example", "https://logs.example/event/"},
        {"full https address", "logserver.baseUrl", "https://h.example/event", "https://h.example/event/"},
        {"loopback http for tests", "logserver.baseUrl", "http://127.0.0.1:8080/event/",
         "http://127.0.0.1:8080/event/"},
        {"plain http elsewhere refused", "logserver.baseUrl", "http://logs.example/event/", ""},
        {"host with a path refused", "logserver.host", "evil.example/x?", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Settings::Clear();
        if (*c.key) eng::Settings::Set(c.key, c.value);
        auto* mm = eng::GameObject::Create("L")->AddComponent<LogServerManager>();
        // Read before a frame has been stepped, so the address must be settled when the component
        // is created.
        EXPECT_EQ(mm->url, c.url);
        posts.clear();
        eng::LogCapture log;
        mm->SendUrlPostOnlineTimeLog({{1, 2}});
        // Sent twice on purpose: with an address both must go out, and without one the warning
        // must appear once and not repeat per message.
        mm->SendUrlPostOnlineTimeLog({{1, 2}});
        if (*c.url) {
            EXPECT_EQ(posts.size(), 2u);
        } else {
            EXPECT_TRUE(posts.empty());
            EXPECT_EQ(log.Count("no base address set"), 1u) << "one line says so";
        }
        eng::Object::Destroy(mm->gameObject());
        engine.StepFrames(1);
    }
}

TEST_F(OnlineTimeLogTest, EventAndStagePostsCarryTheirRecords) {
    Make();
    m->EventValue = 7;
    m->EventIncome = 9;
    m->SentMessage("hello");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].url, "https://logs.test/event/");
    EXPECT_EQ(posts[0].body,
              R"({"event":{"name":"hello","uid":"dev-42","uid_field":"adid","app_name":"Brasswick:Fenrally",)"
              R"("phone_platform":"android","value":7,"income":9,"version":"1.0.7","created":1700000000}})");
    // Value and income belong to one message. They are cleared after sending, so the next event
    // does not carry them again.
    EXPECT_EQ(m->EventValue, 0);
    EXPECT_EQ(m->EventIncome, 0);
    eng::LogCapture log;
    Answer(0, 204);
    EXPECT_TRUE(log.Contains("Status Code: 204"));

    // The fraction is chosen to tell cutting from rounding: 42.7 s must be sent as 42, not 43.
    levelStart = localNow - 42.7;
    // The stage message takes its result from EventValue, so the 3 reappears there.
    m->EventValue = 3;
    m->SendUrlLevelMessage();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].body,
              R"({"stage":{"sid":null,"uid":"dev-42","app_name":"Brasswick:Fenrally","uid_field":"adid",)"
              R"("created":1700000000,"phone_platform":"android","stage_version":"1.0.7","time":42,)"
              R"("result":3,"custom":{}}})");
}

// Failed batches are kept, so without a limit the saved record would grow for as long as the
// server stays down. The limit is 1000 entries, and the oldest go first.
TEST_F(OnlineTimeLogTest, AServerThatStaysDownCannotGrowTheRecordWithoutEnd) {
    const int32_t t0 = int32_t(unixNow) - 5000;
    // Start and end are both t0 + i, so an entry's value tells its original position once others
    // have been dropped.
    for (int i = 0; i < 1000; ++i) List().push_back(TimeLogEntry{t0 + i, t0 + i});
    record.online_time_log_index = 999;
    record.OnlineTimeLogSendTime = t0;
    Make();
    m->OnlineTimeLogInit();  // the restart opens entry 1001
    m->OnlineTimeLogEnd();   // more than ten minutes since the last batch: all 1001 go out
    ASSERT_EQ(posts.size(), 1u);
    // The list holds 1002 periods by now: the 1000 from before, the restart's, and the one opened
    // by the batch. Cutting to 1000 removes t0 and t0 + 1, and the index moves with them from 1001
    // to 999.
    Answer(0, 503);
    ASSERT_EQ(List().size(), 1000u);
    EXPECT_EQ(List()[0], (TimeLogEntry{t0 + 2, t0 + 2})) << "the two oldest are dropped";
    EXPECT_EQ(record.online_time_log_index, 999) << "still the open entry";
    EXPECT_EQ(List()[999], (TimeLogEntry{int32_t(unixNow), int32_t(unixNow)}));
}
