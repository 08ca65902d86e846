// The save record's JSON: first-start values, member names, number and date forms,
// and files written the way the released game wrote them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "SaveTestSupport.h"
#include "foundation/IOHelper.h"
#include "foundation/SaveDataJson.h"

namespace {

using eng::DateTime;
using eng::DateTimeKind;

// Builds records, sends them through save_json::Write and save_json::Read, and compares both the
// text and the values that come back. Local and FullRecord supply the input. Local adds its last
// argument as ticks of 100 ns, so 5000000 means half a second. The dates it makes are written with
// +08:00, because the base fixture sets that zone before each test. Refused input shows up in two
// ways: Read throws SaveFormatError, while ParseDate and SetMembers return false.
DateTime Local(int y, int mo, int d, int h, int mi, int s, int64_t frac = 0) {
    return DateTime(y, mo, d, h, mi, s, DateTimeKind::Local).AddTicks(frac);
}

// Every member away from its first-start value.
SaveDataCom FullRecord() {
    // Starting from the first-start record means a member left out below keeps its first-start
    // value, and EveryMemberRoundTrips then names it. A new member of the record therefore needs a
    // line here too.
    SaveDataCom r = SaveDataCom::GetDefaultSaveData();
    // Minute 5 and second 6 are fixed; only the day, the hour and the fraction vary. A fraction of
    // 9999999 is the largest below a full second, so rounding it would move the date to the next
    // second.
    auto local = [](int y, int mo, int d, int h, int64_t frac) { return Local(y, mo, d, h, 5, 6, frac); };
    r.MuteVibrate = true;
    r.MuteBgm = true;
    r.MuteEffect = true;
    r.BgmVolume = 0.3f;
    r.EffectVolume = 0.7f;
    r.isAutoFire = true;
    r.CoinsNum = 1.2345678901234567e30;
    r.DiamondNum = -12;
    // The sum is 0.30000000000000004, not 0.3, so a writer that keeps too few digits changes the
    // value.
    r.IncomeForSecond = 0.1 + 0.2;
    r.speed = 2;
    r.income = 5;
    r.LastSpeedTime = 33.25f;
    r.LastIncomeTime = 1e-7f;
    r.Card1Level = 8;
    r.Card2Level = 7;
    r.BeiList = std::vector<double>{1.0, 1.15, 2.5e-300, 1e300};
    r.PlayerLevel = 40;
    // The largest 32-bit signed value; one more would no longer fit the member.
    r.PlayerExp = 2147483647;
    r.MaxGunLevel = 50;
    r.SelectGun = 49;
    r.NowRandomGun = 47;
    r.MergeTimes = 5;
    r.NeedSendGunNum = 3;
    r.NeedSendGoldenGunNum = 2;
    r.SuperRewardGunLevel = 40;
    r.SpaceUseList = std::vector<int32_t>{49, -1, 0, 12};
    r.AchievementNumList = std::vector<int32_t>{1, 2, 3};
    // An empty list, not an absent one. The first-start value is null, so [] counts as a
    // difference and has to come back as a present, empty list.
    r.AchievementGetList = std::vector<int32_t>{};
    r.LastSignInDay = local(2024, 1, 2, 3, 1);
    r.SignInTimes = 6;
    r.LastGetVideoRewardDay = local(2024, 2, 29, 23, 9999999);
    r.HaveGetWatchAdReward = true;
    r.WatchAdTimes = 3;
    r.LastGetMergeRewardDay = local(2023, 12, 31, 0, 0);
    r.HaveGetMergeReward = true;
    r.LastGetDailyRewardDay = local(2024, 3, 4, 5, 1200000);
    r.AdGiftIndex = 8;
    // Zero differs from the first start here, because that record begins with 3. The same holds
    // for CunQianRewardTimes, TiLiCount and TiLiFreeTime.
    r.RotateTimes = 0;
    r.RotateAddTime = local(2024, 3, 5, 6, 5);
    r.LastGetCunQianRewardDay = local(2024, 3, 6, 7, 0);
    r.CunQianRewardTimes = 0;
    r.KillZombieNum = 300;
    r.LastOpenGameTime = local(2024, 3, 7, 8, 7654321);
    r.TiLiCount = 0;
    r.TiLiAddTime = local(2024, 3, 8, 9, 0);
    r.TiLiFreeTime = 0;
    r.LastGetTiLiRewardDay = local(2024, 3, 9, 10, 0);
    r.AddTiLiCount = 10;
    r.HaveComputeEnterGame = true;
    r.XinShouLevel = 1;
    r.NowLevel = 81;
    r.StartLevelTime = local(2024, 3, 10, 11, 0);
    r.IsFromLevel = true;
    r.EndlessStage = 9;
    r.EndlessHighKill = 1000;
    // The one date here built with an unspecified kind, which takes neither an offset nor a Z in
    // the text.
    r.EndlessAddTime = DateTime(2030, 6, 7, 8, 9, 10, DateTimeKind::Unspecified);
    r.BossID = 5;
    r.BossLevel = 90;
    r.DragonHP = -1;
    r.DragonID = 4;
    r.HaveGetDragonReward = true;
    r.HaveDragonAppear = true;
    r.SignPetWolfDay = 3;
    r.LastSignWolfDay = local(2024, 3, 11, 12, 0);
    // Above 2^53, where a double can no longer hold each whole number. Passing this value through
    // a double would change its last digits.
    r.PetUseCdTicks = 638506532961234567;
    r.SpPetUseState = 1;
    r.SpPetLavaNound = 1;
    r.RemoveAds = 1;
    // Quotes, a backslash, a line break, a control character and multi-byte characters each put
    // the text escaping to work.
    r.DeepLinkUri = "fenrally://open?a=\"b\"&c=\\d\n僵尸\x01";
    // An empty name is a valid key, and a count of 0 is an entry of its own, not the same as
    // having no entry.
    r.BookZombieKillCount = TextIntMap{{"Zombie_03", 4}, {"", 1}, {"Dragon", 0}};
    r.OnlineTimeLog.OnlineTimeLogSendTime = 1714970000;
    r.OnlineTimeLog.online_time_log_index = 2;
    r.OnlineTimeLog.time_log_list =
        std::make_shared<std::vector<fen::TimeLogEntry>>(std::vector<fen::TimeLogEntry>{{10, 20}, {30, 0}});
    return r;
}

// The derived class gives these tests their own suite name, which the base class builds into the
// folder name.
class SaveRecordTest : public SaveFolderTest {};

// Looks for fragments instead of the whole text. Neighbouring members inside one fragment are also
// held to their order, while members outside the fragments are not checked here.
TEST_F(SaveRecordTest, FirstStartRecordIsWrittenInTheReleasedForm) {
    const std::string text = save_json::Write(SaveDataCom::GetDefaultSaveData());
    for (const char* part : {
             "{\"MuteVibrate\":false,\"MuteBgm\":false,\"MuteEffect\":false,\"BgmVolume\":1.0,",
             "\"CoinsNum\":20000.0,\"DiamondNum\":0,\"IncomeForSecond\":0.0,\"speed\":1.0,\"income\":1.0,",
             "\"Card1Level\":1,\"Card2Level\":1,\"BeiList\":null,\"PlayerLevel\":1,",
             "\"SpaceUseList\":null,\"AchievementNumList\":null,\"AchievementGetList\":null,",
             "\"LastSignInDay\":\"2019-01-01T00:00:00\",\"SignInTimes\":0,",
             "\"AdGiftIndex\":1,\"RotateTimes\":3,", "\"CunQianRewardTimes\":3,", "\"TiLiCount\":15,",
             "\"TiLiFreeTime\":4,", "\"EndlessStage\":1,", "\"BossID\":1,\"BossLevel\":10,\"DragonHP\":30000,",
             "\"PetUseCdTicks\":0,\"SpPetUseState\":0,\"SpPetLavaNound\":0,\"RemoveAds\":0,\"DeepLinkUri\":\"\",",
             "\"BookZombieKillCount\":{},\"OnlineTimeLog\":{\"OnlineTimeLogSendTime\":0,\"online_time_log_index\":0,"
             "\"time_log_list\":[]}}"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n in " << text;
    // One space anywhere fails the test, which holds the writer to compact output. This works only
    // while no first-start text contains a space.
    EXPECT_EQ(text.find(' '), std::string::npos);

    SaveDataCom back = save_json::Read(text);
    EXPECT_EQ(back, SaveDataCom::GetDefaultSaveData());
    // Null and empty must stay apart after reading: BeiList was written as null and comes back
    // absent, while the book was written as {} and comes back present with no entries.
    EXPECT_FALSE(back.BeiList.has_value());
    ASSERT_TRUE(back.BookZombieKillCount.has_value());
    EXPECT_TRUE(back.BookZombieKillCount->empty());
}

TEST_F(SaveRecordTest, EveryMemberRoundTrips) {
    const SaveDataCom full = FullRecord();
    // Each member of the test record differs from the first start, so a member that
    // the file forgets shows up as a difference.
    nlohmann::json a = nlohmann::json::parse(save_json::Write(full));
    // The comparison is made on parsed JSON, so it goes by written member names and needs no list
    // of members in the test. A nested object counts as one member: OnlineTimeLog differs as soon
    // as one of its parts does.
    nlohmann::json d = nlohmann::json::parse(save_json::Write(SaveDataCom::GetDefaultSaveData()));
    // Counts the top-level members. Adding one to the record or removing one means changing this
    // number along with FullRecord.
    ASSERT_EQ(a.size(), 71u);
    for (auto it = a.begin(); it != a.end(); ++it) EXPECT_NE(it.value(), d[it.key()]) << it.key();

    const std::string text = save_json::Write(full);
    SaveDataCom back = save_json::Read(text);
    EXPECT_EQ(back, full);
    // Writing the read record again must give identical text, which also catches differences in
    // form that comparing the records might not show.
    EXPECT_EQ(save_json::Write(back), text);
}

// Removes one member at a time from a valid first-start text. Reading must start from a zeroed
// record: without TiLiCount the result is 0, not the 15 of a new game.
TEST_F(SaveRecordTest, MissingMembersKeepZeroValuesNotFirstStartValues) {
    struct Case {
        const char* member;
        std::function<bool(const SaveDataCom&)> isZero;
    };
    const Case cases[] = {
        {"RemoveAds", [](const SaveDataCom& r) { return r.RemoveAds == 0; }},
        {"BgmVolume", [](const SaveDataCom& r) { return r.BgmVolume == 0; }},
        {"CoinsNum", [](const SaveDataCom& r) { return r.CoinsNum == 0; }},
        {"TiLiCount", [](const SaveDataCom& r) { return r.TiLiCount == 0; }},
        {"LastSignInDay", [](const SaveDataCom& r) { return r.LastSignInDay == DateTime{}; }},
        {"BookZombieKillCount", [](const SaveDataCom& r) { return !r.BookZombieKillCount; }},
        {"OnlineTimeLog",
         [](const SaveDataCom& r) {
             // The log is held by value and cannot itself be absent, so its parts are checked. Its
             // list must be null here, whereas the first start has an empty list.
             return r.OnlineTimeLog.OnlineTimeLogSendTime == 0 && r.OnlineTimeLog.online_time_log_index == 0 &&
                    !r.OnlineTimeLog.time_log_list;
         }},
    };
    for (const Case& c : cases) {
        nlohmann::json j = nlohmann::json::parse(save_json::Write(SaveDataCom::GetDefaultSaveData()));
        j.erase(c.member);
        j["SomethingNew"] = 5;  // names the record does not have are ignored
        SaveDataCom r = save_json::Read(j.dump());
        EXPECT_TRUE(c.isZero(r)) << c.member;
        // A member that was not removed still has its written value, so the gap and the unknown
        // name did not stop the rest from being read.
        EXPECT_EQ(r.DragonHP, 30000) << c.member;
    }
}

TEST_F(SaveRecordTest, DoublesUseTheReleasedNumberForms) {
    // The switch to exponent form depends on the digits as well as the size: 1e15 becomes 1E+15,
    // yet 1234567890123456 with its 16 digits stays plain. On the small side 0.0001 is plain and
    // 1e-5 is 1E-05, with at least two exponent digits. Plain whole numbers get a trailing .0, and
    // negative zero keeps its sign. NaN and the infinities are quoted because JSON has no number
    // for them.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {20000, "20000.0"},
        {-1.5, "-1.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456789012345.0, "123456789012345.0"},
        {1234567890123456.0, "1234567890123456.0"},
        {1e15, "1E+15"},
        {1.2345678901234567e30, "1.2345678901234567E+30"},
        {1e100, "1E+100"},
        {0.0001, "0.0001"},
        {1e-5, "1E-05"},
        {3.5e-5, "3.5E-05"},
        {5e-324, "5E-324"},
        {std::nan(""), "\"NaN\""},
        {-INFINITY, "\"-Infinity\""},
    };
    for (auto& [v, text] : cases) EXPECT_EQ(save_json::FormatDouble(v), text) << v;

    // Floats need their own digit rules. 0.35f must give 0.35, not the longer digits it shows when
    // widened to a double. Again the digits matter: 1e7f turns into 1E+07, while the larger
    // 16777216 stays plain.
    const std::pair<float, const char*> floats[] = {
        {1.0f, "1.0"}, {0.35f, "0.35"}, {1234567.0f, "1234567.0"}, {16777216.0f, "16777216.0"},
        {1e7f, "1E+07"}, {1e-7f, "1E-07"}, {0.3f, "0.3"},
    };
    for (auto& [v, text] : floats) EXPECT_EQ(save_json::FormatFloat(v), text) << v;
}

TEST_F(SaveRecordTest, DoublesAndFloatsRoundTripBitForBit) {
    // A fixed seed gives the same sequence in every run, so a failure can be repeated.
    std::mt19937_64 rng(7);
    SaveDataCom r = SaveDataCom::GetDefaultSaveData();
    // The limits of the type come first, then values around the change of form:
    // 9.999999999999999e14 lies just below 1e15, and 1e-5 is written with an exponent.
    std::vector<double> values = {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(), 1e15, 9.999999999999999e14, 1e-5};
    for (int i = 0; i < 2000; ++i) {
        // Random bit patterns cover the whole exponent range, including tiny and negative values.
        // Patterns that are NaN or infinite are skipped, since the text "NaN" cannot carry the
        // exact bits.
        double v = std::bit_cast<double>(rng());
        if (std::isfinite(v)) values.push_back(v);
    }
    r.BeiList = values;
    SaveDataCom back = save_json::Read(save_json::Write(r));
    // The sizes must match before the loop indexes both lists. Comparing bits instead of values
    // also tells -0.0 from 0.0, which == treats as equal.
    ASSERT_EQ(back.BeiList->size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(std::bit_cast<uint64_t>((*back.BeiList)[i]), std::bit_cast<uint64_t>(values[i])) << values[i];

    for (int i = 0; i < 2000; ++i) {
        float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        if (!std::isfinite(f)) continue;
        // A record text with a single member is enough, because absent members are allowed. Each
        // float makes its own trip through FormatFloat and Read.
        SaveDataCom b = save_json::Read("{\"BgmVolume\":" + save_json::FormatFloat(f) + "}");
        ASSERT_EQ(std::bit_cast<uint32_t>(b.BgmVolume), std::bit_cast<uint32_t>(f)) << save_json::FormatFloat(f);
    }
}

// Reading accepts more than the writer produces: whole numbers without .0, either case of e, and
// an exponent without padding. 1E-400 is too small for a double and becomes 0 instead of an error.
TEST_F(SaveRecordTest, NumbersAreReadInEveryValidForm) {
    const std::pair<const char*, double> cases[] = {
        {"20000", 20000}, {"20000.0", 20000}, {"2E+4", 20000}, {"2e4", 20000}, {"1.5E-05", 1.5e-5},
        {"\"NaN\"", NAN}, {"\"Infinity\"", INFINITY}, {"1E-400", 0},
    };
    for (auto& [text, v] : cases) {
        SaveDataCom r = save_json::Read(std::string("{\"CoinsNum\":") + text + "}");
        // NaN is not equal to itself, so it needs a check of its own.
        if (std::isnan(v))
            EXPECT_TRUE(std::isnan(r.CoinsNum)) << text;
        else
            EXPECT_EQ(r.CoinsNum, v) << text;
    }
    // A whole value written with a fraction part fits an integer member; 1.5 does not, as
    // MembersOfTheWrongTypeAreRejected shows.
    EXPECT_EQ(save_json::Read("{\"DiamondNum\":7.0}").DiamondNum, 7);
    EXPECT_EQ(save_json::Read("{\"PetUseCdTicks\":638506532961234567}").PetUseCdTicks, 638506532961234567);
    EXPECT_EQ(save_json::Read("{\"diamondnum\":9}").DiamondNum, 9);  // names match regardless of case
}

TEST_F(SaveRecordTest, NullMembersReadAsTheirZeroValues) {
    // The released writer wrote an unset text as null; every kind of member reads it
    // as its zero value, and the rest of the record is kept.
    struct Case {
        const char* member;
        std::function<bool(const SaveDataCom&)> isZero;
    };
    const Case cases[] = {
        {"DeepLinkUri", [](const SaveDataCom& r) { return r.DeepLinkUri.empty(); }},
        {"BeiList", [](const SaveDataCom& r) { return !r.BeiList; }},
        {"BookZombieKillCount", [](const SaveDataCom& r) { return !r.BookZombieKillCount; }},
        {"OnlineTimeLog", [](const SaveDataCom& r) { return !r.OnlineTimeLog.time_log_list; }},
        {"TiLiCount", [](const SaveDataCom& r) { return r.TiLiCount == 0; }},
    };
    for (const Case& c : cases) {
        SaveDataCom given = SaveDataCom::GetDefaultSaveData();
        given.DeepLinkUri = "app://open";
        nlohmann::json j = nlohmann::json::parse(save_json::Write(given));
        // The name stays in the text with null as its value, which is a different path from a
        // member that is missing altogether.
        j[c.member] = nullptr;
        SaveDataCom r = save_json::Read(j.dump());
        EXPECT_TRUE(c.isZero(r)) << c.member;
        EXPECT_EQ(r.CoinsNum, 20000) << c.member;
    }
    // Inside the online-time log too.
    SaveDataCom r = save_json::Read(
        R"({"CoinsNum":5,"OnlineTimeLog":{"OnlineTimeLogSendTime":null,"online_time_log_index":null,"time_log_list":[]}})");
    EXPECT_EQ(r.CoinsNum, 5);
    EXPECT_EQ(r.OnlineTimeLog.OnlineTimeLogSendTime, 0);
    // The empty list next to the two nulls stays present; only a null or missing list reads as
    // absent.
    ASSERT_TRUE(r.OnlineTimeLog.time_log_list);
}

TEST_F(SaveRecordTest, DeeplyNestedOrHugeTextIsRefusedWithAClearError) {
    const size_t deep = 100'000;
    // The first text has 100,000 brackets inside each other and must be refused before a recursive
    // parser can use up the stack. The second is flat but holds 5 << 20, or 5,242,880, characters
    // in one text, so it meets the size limit instead.
    const std::pair<std::string, const char*> cases[] = {
        {"{\"BeiList\":" + std::string(deep, '[') + std::string(deep, ']') + "}", "deeper than 256"},
        {"{\"DeepLinkUri\":\"" + std::string(5 << 20, 'x') + "\"}", "more than the limit"},
    };
    for (const auto& [text, why] : cases) {
        try {
            save_json::Read(text);
            // Reached only when Read returns normally. It records the failure without throwing, so
            // the loop goes on to the next case.
            ADD_FAILURE() << why << ": accepted";
        } catch (const SaveFormatError& e) {
            // Checking the reason as well as the exception type makes sure each text is refused by
            // its own limit and not by some other error.
            EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
        }
    }
    // Brackets inside texts are not nesting; a record nested within the limit reads.
    SaveDataCom r = save_json::Read(R"({"DeepLinkUri":"[[[[{{{{\"]]","CoinsNum":3})");
    EXPECT_EQ(r.DeepLinkUri, "[[[[{{{{\"]]");
    EXPECT_EQ(r.CoinsNum, 3);

    // The driver's set-save gets an already-built value: it is refused before any
    // recursive walk over it.
    nlohmann::json nested = nlohmann::json::array();
    // Each round wraps the array so far in a new one. Moving matters: a copy would walk the whole
    // chain again at every level, and recursively.
    for (size_t i = 0; i < deep; ++i) {
        nlohmann::json outer = nlohmann::json::array();
        outer.push_back(std::move(nested));
        nested = std::move(outer);
    }
    SaveDataCom record = SaveDataCom::GetDefaultSaveData();
    std::string error;
    // The braces around a name and a value make a JSON object with one member. SetMembers reports
    // the refusal through its result and the error text, where Read would throw.
    EXPECT_FALSE(save_json::SetMembers(record, nlohmann::json{{"BeiList", std::move(nested)}}, error));
    EXPECT_NE(error.find("deeper than 256"), std::string::npos) << error;
}

// Nothing is converted to fit: "12" is not a number, 1 is not a bool, and 3000000000 is above the
// 32-bit limit of 2147483647. A well-formed date can still fail, as February 30 does. Broken JSON
// and a root that is not an object raise the same exception type as a wrong member, so callers
// need one handler.
TEST_F(SaveRecordTest, MembersOfTheWrongTypeAreRejected) {
    const char* cases[] = {
        "{\"DiamondNum\":\"12\"}",  "{\"DiamondNum\":1.5}",    "{\"DiamondNum\":3000000000}",
        "{\"MuteBgm\":1}",          "{\"BeiList\":{}}",        "{\"SpaceUseList\":[1,\"x\"]}",
        "{\"LastSignInDay\":5}",    "{\"LastSignInDay\":\"2019-02-30T00:00:00\"}",
        "{\"BookZombieKillCount\":[]}", "[1,2]",               "{\"CoinsNum\":",
        "not json",
    };
    for (const char* text : cases) EXPECT_THROW(save_json::Read(text), SaveFormatError) << text;
}

TEST_F(SaveRecordTest, DatesKeepTheirKindAndOffset) {
    struct Case {
        DateTime date;
        const char* text;
    };
    // The suffix carries the kind: none for unspecified, the offset for local and Z for UTC.
    // Fractions lose their trailing zeros, so 5000000 ticks become .5, and a zero fraction is left
    // out with its dot.
    const Case cases[] = {
        {SaveDataCom::NeverDate(), "2019-01-01T00:00:00"},
        {DateTime{}, "0001-01-01T00:00:00"},
        {Local(2024, 5, 6, 12, 34, 56, 1234567), "2024-05-06T12:34:56.1234567+08:00"},
        {Local(2024, 5, 6, 13, 0, 0, 5000000), "2024-05-06T13:00:00.5+08:00"},
        {Local(2024, 2, 29, 0, 0, 0), "2024-02-29T00:00:00+08:00"},
        {DateTime(2024, 2, 29, 1, 2, 3, DateTimeKind::Utc), "2024-02-29T01:02:03Z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(save_json::FormatDate(c.date), c.text);
        DateTime back;
        ASSERT_TRUE(save_json::ParseDate(c.text, back)) << c.text;
        EXPECT_EQ(back, c.date) << c.text;
        // The kind is checked on its own, since it decides which suffix the next write adds.
        EXPECT_EQ(back.Kind(), c.date.Kind()) << c.text;
    }
    // Another zone's offset, or UTC, lands on this device's local clock.
    for (const char* text : {"2024-05-06T06:34:56+02:00", "2024-05-05T23:34:56-05:00", "2024-05-06T12:34:56+0800"}) {
        DateTime d;
        // All three texts name the same moment. 06:34:56+02:00 is 04:34:56 UTC, and eight hours
        // later is 12:34:56. The second one starts on the day before, so the conversion must also
        // carry the date. The third shows that an offset without a colon is read, though it is
        // written back with one.
        ASSERT_TRUE(save_json::ParseDate(text, d)) << text;
        EXPECT_EQ(d, Local(2024, 5, 6, 12, 34, 56)) << text;
        EXPECT_EQ(save_json::FormatDate(d), "2024-05-06T12:34:56+08:00") << text;
    }
    for (const char* bad : {"2019-01-01", "2019-13-01T00:00:00", "2019-01-01T24:00:00", "2019-01-01T00:00:00.",
                            "2019-01-01T00:00:00.12345678", "2019-01-01T00:00:00+8", "2019-01-01 00:00:00"}) {
        DateTime d;
        // Refused are a missing time, month 13, hour 24, a dot without digits, an eighth fraction
        // digit, a one-digit offset and a space in place of the T.
        EXPECT_FALSE(save_json::ParseDate(bad, d)) << bad;
    }
}

TEST_F(SaveRecordTest, AFileMadeByTheToolsLoadsAndIsWrittenBackTheSameWay) {
    const std::string path = GetConst::SAVEDATA_FILENAME();
    // The stored form goes to the real save path, so loading runs through IOHelper::GetData as a
    // whole. The .json fixture is used further down as the text to compare with.
    WriteText(path, Fixture("released_save.ComSave"));
    std::optional<SaveDataCom> r = IOHelper::GetData(path);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->CoinsNum, 1.2345678901234567e30);
    EXPECT_EQ((*r->BeiList)[2], 1.2100000000000002);
    EXPECT_EQ((*r->BeiList)[3], 3.5e-05);
    EXPECT_EQ(r->BgmVolume, 0.35f);
    // Matches only under the fixture's +08:00 zone, because a local date is compared by its clock
    // reading.
    EXPECT_EQ(r->LastSignInDay, Local(2024, 5, 6, 12, 34, 56, 1234567));
    EXPECT_EQ(r->LastGetVideoRewardDay, SaveDataCom::NeverDate());
    EXPECT_EQ(r->PetUseCdTicks, 638506532961234567);
    EXPECT_EQ(r->RemoveAds, 0);  // absent from the file
    EXPECT_EQ(r->DeepLinkUri, "fenrally://open?src=\x01mail&name=\"僵尸\"");
    EXPECT_EQ(r->GetBookKillCount(""), 3);
    // Zero shows that the book has an entry for this name; a name it lacks would give -1.
    EXPECT_EQ(r->GetBookKillCount("Boss_Spider"), 0);
    ASSERT_TRUE(r->OnlineTimeLog.time_log_list);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((*r->OnlineTimeLog.time_log_list)[1], (fen::TimeLogEntry{1714969600, 0}));

    // Written again, the text is the released one but for the unknown member dropped
    // and the missing member written.
    std::string expected = Fixture("released_save.json");
    while (!expected.empty() && expected.back() == '\n') expected.pop_back();
    // If the fixture no longer holds this member, find gives npos and replace throws, so a changed
    // fixture cannot slip through unnoticed. The insert below behaves the same way.
    expected.replace(expected.find(",\"Unknown\":{\"x\":1}"), std::string(",\"Unknown\":{\"x\":1}").size(), "");
    // Members are written in a fixed order, with RemoveAds directly before DeepLinkUri, so the
    // added text has to go exactly here.
    expected.insert(expected.find("\"DeepLinkUri\""), "\"RemoveAds\":0,");
    EXPECT_EQ(save_json::Write(*r), expected);
}

TEST_F(SaveRecordTest, DamagedTextIsWrittenSoTheFileStaysReadable) {
    SaveDataCom r = SaveDataCom::GetDefaultSaveData();
    // \xC3 opens a two-byte character, but \x28 is a plain "(" and cannot complete it; \xFF is not
    // valid UTF-8 anywhere. The last three bytes are a valid line separator, U+2028. The literal
    // is split after \x28 because the letters c and d would otherwise be taken as more hex digits.
    r.DeepLinkUri = std::string("ab\xC3\x28" "cd\xFF") + "\xE2\x80\xA8";
    const std::string text = save_json::Write(r);
    // Each damaged byte becomes the replacement character EF BF BD, and the "(" after the first
    // one survives. U+2028 is written as an escape.
    EXPECT_NE(text.find("\"ab\xEF\xBF\xBD(cd\xEF\xBF\xBD\\u2028\""), std::string::npos) << text;
    // The repair is one-way: the replacement characters come back, not the original bytes. The
    // escaped separator does return as its three bytes.
    EXPECT_EQ(save_json::Read(text).DeepLinkUri, "ab\xEF\xBF\xBD(cd\xEF\xBF\xBD\xE2\x80\xA8");
}

TEST_F(SaveRecordTest, ZombieBookCounts) {
    SaveDataCom r = SaveDataCom::GetDefaultSaveData();
    // -1 means the name is not in the book, which keeps it apart from a known zombie with no
    // kills.
    EXPECT_EQ(r.GetBookKillCount("Zombie_01"), -1);
    r.SetBookKillCount("Zombie_01", 0);
    EXPECT_EQ(r.GetBookKillCount("Zombie_01"), 0);
    r.SetBookKillCount("Zombie_01", 1);
    // The number is added to the count, not stored over it: 0, then 1, then 2. The earlier call
    // with 0 only creates the entry.
    r.SetBookKillCount("Zombie_01", 1);
    EXPECT_EQ(r.GetBookKillCount("Zombie_01"), 2);

    // A loaded record without a book counts a kill instead of failing.
    SaveDataCom loaded = save_json::Read("{}");
    EXPECT_EQ(loaded.GetBookKillCount("Bat"), -1);
    loaded.SetBookKillCount("Bat", 1);
    // The first kill gives 1. Adding to the -1 that stands for "not in the book" would have given
    // 0.
    EXPECT_EQ(loaded.GetBookKillCount("Bat"), 1);

    r.SignPetWolfDay = 3;
    // Today's date differs from the never date, so the checks below show that the reset changes
    // both members.
    r.LastSignWolfDay = DateTime::Now();
    r.ResetSignPet();
    EXPECT_EQ(r.SignPetWolfDay, 0);
    EXPECT_EQ(r.LastSignWolfDay, SaveDataCom::NeverDate());
}

}  // namespace
