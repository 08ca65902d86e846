/*
 * Turns a SaveDataCom record into JSON text and back, with one table, kMembers, deciding which
 * members are saved, under which name and in what order. Write walks the table and lets Writer
 * print each value; Read parses the text into a tree that still holds the digits of its fractional
 * numbers, looks each table name up in it and lets Reader convert the value by the member's C++
 * type. SetMembers runs the same Reader over a partial object, on a copy that replaces the record
 * only if every member was accepted. Text or values that do not fit are thrown as SaveFormatError,
 * which SetMembers turns into a false result and a message.
 */
#include "foundation/SaveDataJson.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <variant>
#include <vector>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

using json = nlohmann::ordered_json;

namespace save_json {
namespace {

// The JSON of a well-played record is under 10 kB; the online-time log grows it by
// some 30 bytes per period of play. Far beyond that the text is damage, not a record.
constexpr size_t kMaxTextBytes = 4 << 20;

// ---- numbers ------------------------------------------------------------------

// Shortest round-trip digits in the released game's general format: fixed notation
// while the decimal exponent fits (up to max(digits, precision) integer digits and at
// most three leading zeros after the point), otherwise d.dddE+XX with a signed
// exponent of at least two digits. Whole numbers get ".0" so they stay non-integers.
std::string FormatGeneral(const char* sci, int precision) {
    // `sci` is std::to_chars scientific output: [-]d[.ddd]e(+|-)XX
    std::string s(sci);
    bool neg = false;
    size_t i = 0;
    if (s[0] == '-') {
        neg = true;
        i = 1;
    }
    // Splits the text into its bare digits and its exponent. 1234.5 arrives as "1.2345e+03" and
    // gives digits "12345" and exp10 3; stoi accepts the sign after the 'e'.
    size_t e = s.find('e');
    std::string digits;
    for (size_t k = i; k < e; ++k)
        if (s[k] != '.') digits += s[k];
    int exp10 = std::stoi(s.substr(e + 1));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());
    // For 1234.5 the scale is 4, so the point goes after the fourth digit. A scale of zero or less
    // counts the zeros between the point and the first digit: 0.0001 has exponent -4 and scale -3,
    // hence three zeros.
    const int scale = exp10 + 1;  // value = 0.digits x 10^scale
    // More digits than the precision widen the fixed range: the float 16777216 has 8 digits
    // against a precision of 7 and is still written "16777216.0", while 1e7 with its single digit
    // becomes "1E+07".
    const int maxDigits = std::max(n, precision);
    std::string out = neg ? "-" : "";
    if (scale > maxDigits || scale < -3) {
        out += digits[0];
        if (n > 1) out += "." + digits.substr(1);
        // Back to the exponent for one digit before the point: 0.00001 has scale -4, so x is -5
        // and the text is "1E-05".
        int x = scale - 1;
        out += x < 0 ? "E-" : "E+";
        std::string xs = std::to_string(std::abs(x));
        if (xs.size() < 2) xs = "0" + xs;
        out += xs;
        return out;
    }
    if (scale <= 0) {
        out += "0." + std::string(static_cast<size_t>(-scale), '0') + digits;
    } else if (scale >= n) {
        // All digits lie before the point, so the missing places are filled with zeros: digits
        // "12" with scale 4 give "1200.0".
        out += digits + std::string(static_cast<size_t>(scale - n), '0') + ".0";
    } else {
        out += digits.substr(0, static_cast<size_t>(scale)) + "." + digits.substr(static_cast<size_t>(scale));
    }
    return out;
}

// JSON has no number for NaN or the infinities, so they go out as quoted words, which
// ParseFloating turns back into the same values. Zero is settled early and keeps its sign. The
// precision only sets where exponent notation starts; it does not round, since to_chars gives as
// many digits as the value needs to read back exactly.
template <class F>
std::string FormatFloating(F v, int precision) {
    if (std::isnan(v)) return "\"NaN\"";
    if (std::isinf(v)) return v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    if (v == 0) return std::signbit(v) ? "-0.0" : "0.0";
    char buf[64];
    // to_chars writes no terminating zero, and FormatGeneral takes a C string, so the next line
    // adds it.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    *r.ptr = 0;
    return FormatGeneral(buf, precision);
}

// A number token's own text is kept (as a binary value) so that floats are parsed
// from the text itself and never rounded twice through a double.
struct TextKeepingSax {
    json root;
    // The containers still open, innermost last. The pointers stay valid because a container gets
    // no new element while one of its children is open; growth can only move siblings that are
    // already closed.
    std::vector<json*> stack;
    // One key is enough despite nesting: a container is placed in its parent under this key before
    // its own first key overwrites it.
    std::string pendingKey;
    std::string error;

    // Puts a finished value or a new container where the parser stands: at the root, at the end of
    // the open array, or under the pending key. A key that occurs twice reuses its slot, so the
    // last value wins. Returns the stored value's address, which the start handlers push on the
    // stack.
    json* Place(json v) {
        if (stack.empty()) {
            root = std::move(v);
            return &root;
        }
        json& top = *stack.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        json& slot = top[pendingKey];
        slot = std::move(v);
        return &slot;
    }
    bool null() { return Place(nullptr), true; }
    bool boolean(bool b) { return Place(b), true; }
    bool number_integer(json::number_integer_t v) { return Place(v), true; }
    bool number_unsigned(json::number_unsigned_t v) { return Place(v), true; }
    // Stores the token's characters instead of the parsed double. JSON text itself cannot hold
    // binary values, so in this tree a binary value means a number token. Whole numbers too large
    // for 64 bits come this way too.
    bool number_float(json::number_float_t, const json::string_t& text) {
        return Place(json::binary(std::vector<std::uint8_t>(text.begin(), text.end()))), true;
    }
    bool string(json::string_t& s) { return Place(s), true; }
    bool binary(json::binary_t&) { return true; }
    bool start_object(std::size_t) {
        stack.push_back(Place(json::object()));
        return true;
    }
    bool key(json::string_t& k) {
        pendingKey = k;
        return true;
    }
    bool end_object() {
        stack.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        stack.push_back(Place(json::array()));
        return true;
    }
    bool end_array() {
        stack.pop_back();
        return true;
    }
    // Returning false stops the parser; the message is kept for ParseKeepingText to throw.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        error = ex.what();
        return false;
    }
};

// Checks the text against the size and structure limits before parsing it. The parse is strict:
// text after the closing bracket is an error, and so are comments.
json ParseKeepingText(const std::string& text) {
    std::string why;
    if (!eng::json_limits::Check(text, kMaxTextBytes, why))
        throw SaveFormatError("save text refused: " + why);
    TextKeepingSax sax;
    bool ok = json::sax_parse(text, &sax, json::input_format_t::json, true, false);
    if (!ok) throw SaveFormatError("save text is not JSON: " + sax.error);
    return std::move(sax.root);
}

// Raises the error that names the member. Being noreturn, it lets the parse functions end with a
// call to it instead of a return value.
[[noreturn]] void Bad(const std::string& member, const std::string& why) {
    throw SaveFormatError("save member " + member + ": " + why);
}

// The characters of a number token stored by TextKeepingSax. The value must be binary, so callers
// test that first.
std::string NumberText(const json& v) {
    auto& b = v.get_binary();
    return std::string(b.begin(), b.end());
}

// Accepts whole numbers, fractional numbers in either stored form and the three words
// FormatFloating writes. A float member is converted straight from the text, because going through
// double first could round it twice.
template <class F>
F ParseFloating(const std::string& member, const json& v) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) return static_cast<F>(v.get<uint64_t>());
        return static_cast<F>(v.get<int64_t>());
    }
    if (v.is_number_float()) return static_cast<F>(v.get<double>());  // set-save from the driver
    if (v.is_binary()) {
        std::string t = NumberText(v);
        F out{};
        auto r = std::from_chars(t.data(), t.data() + t.size(), out);
        // from_chars leaves its output unchanged when the value does not fit, so the result is
        // built here: "-1e999" becomes minus infinity and "1e-999" becomes 0.
        if (r.ec == std::errc::result_out_of_range) {
            bool tiny = t.find("e-") != std::string::npos || t.find("E-") != std::string::npos;
            bool neg = !t.empty() && t[0] == '-';
            F mag = tiny ? F(0) : std::numeric_limits<F>::infinity();
            return neg ? -mag : mag;
        }
        // The whole token must be used up; a partly read number is refused.
        if (r.ec != std::errc() || r.ptr != t.data() + t.size()) Bad(member, "bad number " + t);
        return out;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<F>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<F>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<F>::infinity();
    }
    Bad(member, "not a number");
}

// Converts to a 32 or 64 bit integer and refuses what does not fit instead of cutting it off. A
// number with a point or exponent passes if it is whole: "12.0" reads as 12, "12.5" is refused.
template <class I>
I ParseInteger(const std::string& member, const json& v) {
    long double wide;
    // Must be tested before the integer case below, which is true for unsigned values as well;
    // above the int64 maximum they would turn negative there.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<I>::max())) Bad(member, "out of range");
        return static_cast<I>(u);
    }
    if (v.is_number_integer()) {
        int64_t x = v.get<int64_t>();
        if (x < std::numeric_limits<I>::min() || x > std::numeric_limits<I>::max())
            Bad(member, "out of range");
        return static_cast<I>(x);
    }
    if (v.is_binary() || v.is_number_float()) {
        wide = v.is_binary() ? static_cast<long double>(ParseFloating<double>(member, v)) : v.get<double>();
        // Refuses fractions, and NaN too, since it differs from itself. Infinity passes this test
        // and is stopped by the range check that follows.
        if (std::floor(wide) != wide) Bad(member, "not a whole number");
        if (wide < static_cast<long double>(std::numeric_limits<I>::min()) ||
            wide > static_cast<long double>(std::numeric_limits<I>::max()))
            Bad(member, "out of range");
        return static_cast<I>(wide);
    }
    Bad(member, "not an integer");
}

// ---- dates ---------------------------------------------------------------------

bool Digits(const std::string& s, size_t at, size_t n, int& out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Appends v padded with leading zeros: 7 at width 2 gives "07". A longer number is written whole.
void WriteDigits(std::string& out, int v, int width) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width) out += std::string(static_cast<size_t>(width) - s.size(), '0');
    out += s;
}

// ---- strings -------------------------------------------------------------------

// Valid UTF-8 as is; every invalid byte becomes U+FFFD, as the released game's
// text encoder did, so a damaged text can never make the file unreadable.
std::string EscapeString(const std::string& s) {
    std::string out = "\"";
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size();
    auto hex = [&](unsigned c) {
        static const char* d = "0123456789abcdef";
        out += "\\u";
        out += d[(c >> 12) & 15];
        out += d[(c >> 8) & 15];
        out += d[(c >> 4) & 15];
        out += d[c & 15];
    };
    for (size_t i = 0; i < n;) {
        unsigned c = p[i];
        if (c < 0x80) {
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    if (c < 0x20)
                        hex(c);
                    else
                        out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // The lead byte fixes the sequence length. Bytes 80 to BF cannot start a character and C0
        // and C1 could only start overlong forms, so these get 0. F5 and above fall into the
        // three-byte case here, and the next line resets them to 0.
        int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        if (c >= 0xF5) len = 0;
        // Keeps the payload bits of the lead byte; each following byte adds six. C3 A9 starts with
        // 3 and gives (3 << 6) | 0x29 = 0xE9.
        unsigned cp = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        bool ok = len > 0 && i + static_cast<size_t>(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            unsigned cc = p[i + static_cast<size_t>(k)];
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Well-formed bytes can still be invalid: overlong forms, the surrogates D800 to DFFF, and
        // codes above 10FFFF.
        if (ok && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                   (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
            ok = false;
        // Skips only the one byte, so those after it are examined afresh. E2 28 A1 gives a
        // replacement character, then "(", then another replacement character.
        if (!ok) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        // These three codes are line breaks in Unicode and are written as escapes; other
        // characters beyond ASCII keep their own bytes.
        if (cp == 0x85 || cp == 0x2028 || cp == 0x2029)
            hex(cp);
        else
            out.append(s, i, static_cast<size_t>(len));
        i += static_cast<size_t>(len);
    }
    out += '"';
    return out;
}

// ---- the member table ------------------------------------------------------------

using R = SaveDataCom;
using MemberPtr = std::variant<bool R::*, int32_t R::*, int64_t R::*, float R::*, double R::*,
                               eng::DateTime R::*, std::string R::*, std::optional<std::vector<double>> R::*,
                               std::optional<std::vector<int32_t>> R::*, std::optional<TextIntMap> R::*,
                               fen::OnlineTimeLogdata R::*>;
// A saved name with a typed pointer to the member. The type held in the variant selects the
// overload in Writer and Reader, so a member of a new type needs an alternative in MemberPtr and
// an overload in both.
struct Member {
    const char* name;
    MemberPtr ptr;
};

#define FEN_MEMBER(n) \
    Member { #n, &R::n }
// The row order is the order in the file. The name is made from the C++ identifier, so renaming a
// member also renames its key, and a value saved under the old key is no longer found.
const Member kMembers[] = {
    FEN_MEMBER(MuteVibrate),
    FEN_MEMBER(MuteBgm),
    FEN_MEMBER(MuteEffect),
    FEN_MEMBER(BgmVolume),
    FEN_MEMBER(EffectVolume),
    FEN_MEMBER(isAutoFire),
    FEN_MEMBER(CoinsNum),
    FEN_MEMBER(DiamondNum),
    FEN_MEMBER(IncomeForSecond),
    FEN_MEMBER(speed),
    FEN_MEMBER(income),
    FEN_MEMBER(LastSpeedTime),
    FEN_MEMBER(LastIncomeTime),
    FEN_MEMBER(Card1Level),
    FEN_MEMBER(Card2Level),
    FEN_MEMBER(BeiList),
    FEN_MEMBER(PlayerLevel),
    FEN_MEMBER(PlayerExp),
    FEN_MEMBER(MaxGunLevel),
    FEN_MEMBER(SelectGun),
    FEN_MEMBER(NowRandomGun),
    FEN_MEMBER(MergeTimes),
    FEN_MEMBER(NeedSendGunNum),
    FEN_MEMBER(NeedSendGoldenGunNum),
    FEN_MEMBER(SuperRewardGunLevel),
    FEN_MEMBER(SpaceUseList),
    FEN_MEMBER(AchievementNumList),
    FEN_MEMBER(AchievementGetList),
    FEN_MEMBER(LastSignInDay),
    FEN_MEMBER(SignInTimes),
    FEN_MEMBER(LastGetVideoRewardDay),
    FEN_MEMBER(HaveGetWatchAdReward),
    FEN_MEMBER(WatchAdTimes),
    FEN_MEMBER(LastGetMergeRewardDay),
    FEN_MEMBER(HaveGetMergeReward),
    FEN_MEMBER(LastGetDailyRewardDay),
    FEN_MEMBER(AdGiftIndex),
    FEN_MEMBER(RotateTimes),
    FEN_MEMBER(RotateAddTime),
    FEN_MEMBER(LastGetCunQianRewardDay),
    FEN_MEMBER(CunQianRewardTimes),
    FEN_MEMBER(KillZombieNum),
    FEN_MEMBER(LastOpenGameTime),
    FEN_MEMBER(TiLiCount),
    FEN_MEMBER(TiLiAddTime),
    FEN_MEMBER(TiLiFreeTime),
    FEN_MEMBER(LastGetTiLiRewardDay),
    FEN_MEMBER(AddTiLiCount),
    FEN_MEMBER(HaveComputeEnterGame),
    FEN_MEMBER(XinShouLevel),
    FEN_MEMBER(NowLevel),
    FEN_MEMBER(StartLevelTime),
    FEN_MEMBER(IsFromLevel),
    FEN_MEMBER(EndlessStage),
    FEN_MEMBER(EndlessHighKill),
    FEN_MEMBER(EndlessAddTime),
    FEN_MEMBER(BossID),
    FEN_MEMBER(BossLevel),
    FEN_MEMBER(DragonHP),
    FEN_MEMBER(DragonID),
    FEN_MEMBER(HaveGetDragonReward),
    FEN_MEMBER(HaveDragonAppear),
    FEN_MEMBER(SignPetWolfDay),
    FEN_MEMBER(LastSignWolfDay),
    FEN_MEMBER(PetUseCdTicks),
    FEN_MEMBER(SpPetUseState),
    FEN_MEMBER(SpPetLavaNound),
    FEN_MEMBER(RemoveAds),
    FEN_MEMBER(DeepLinkUri),
    FEN_MEMBER(BookZombieKillCount),
    FEN_MEMBER(OnlineTimeLog),
};
#undef FEN_MEMBER
// Counts the rows, not the members of SaveDataCom: a new member that should be saved needs both a
// row above and a higher number here.
static_assert(std::size(kMembers) == 71, "69 properties and 2 fields");

// Writes the map as an object in its own iteration order. The keys are free text, so they are
// escaped.
void WriteMap(std::string& out, const TextIntMap& m) {
    out += '{';
    bool first = true;
    for (auto& [k, v] : m) {
        if (!first) out += ',';
        first = false;
        out += EscapeString(k);
        out += ':';
        out += std::to_string(v);
    }
    out += '}';
}

// Appends one value to the text; Write has already put down the key and colon. A missing list or
// map is written as null and an empty one as [] or {}, so that Reader can tell them apart.
struct Writer {
    std::string& out;
    const R& r;
    void operator()(bool R::*p) const { out += r.*p ? "true" : "false"; }
    void operator()(int32_t R::*p) const { out += std::to_string(r.*p); }
    void operator()(int64_t R::*p) const { out += std::to_string(r.*p); }
    void operator()(float R::*p) const { out += FormatFloat(r.*p); }
    void operator()(double R::*p) const { out += FormatDouble(r.*p); }
    // No escaping is needed: FormatDate yields only digits, punctuation and the letters T and Z.
    void operator()(eng::DateTime R::*p) const { out += '"' + FormatDate(r.*p) + '"'; }
    void operator()(std::string R::*p) const { out += EscapeString(r.*p); }
    void operator()(std::optional<std::vector<double>> R::*p) const {
        if (!(r.*p)) {
            out += "null";
            return;
        }
        out += '[';
        for (size_t i = 0; i < (r.*p)->size(); ++i) {
            if (i) out += ',';
            out += FormatDouble((*(r.*p))[i]);
        }
        out += ']';
    }
    void operator()(std::optional<std::vector<int32_t>> R::*p) const {
        if (!(r.*p)) {
            out += "null";
            return;
        }
        out += '[';
        for (size_t i = 0; i < (r.*p)->size(); ++i) {
            if (i) out += ',';
            out += std::to_string((*(r.*p))[i]);
        }
        out += ']';
    }
    void operator()(std::optional<TextIntMap> R::*p) const {
        if (!(r.*p))
            out += "null";
        else
            WriteMap(out, *(r.*p));
    }
    // The nested record is not in kMembers. Its keys are spelled out here and again in Reader, and
    // the two must agree.
    void operator()(fen::OnlineTimeLogdata R::*p) const {
        const fen::OnlineTimeLogdata& d = r.*p;
        out += "{\"OnlineTimeLogSendTime\":" + std::to_string(d.OnlineTimeLogSendTime);
        out += ",\"online_time_log_index\":" + std::to_string(d.online_time_log_index);
        out += ",\"time_log_list\":";
        if (!d.time_log_list) {
            out += "null";
        } else {
            out += '[';
            for (size_t i = 0; i < d.time_log_list->size(); ++i) {
                const fen::TimeLogEntry& e = (*d.time_log_list)[i];
                if (i) out += ',';
                out += "{\"start\":" + std::to_string(e.start) + ",\"end\":" + std::to_string(e.end) + "}";
            }
            out += ']';
        }
        out += '}';
    }
};

// A value that is null, fractional or outside 32 bits refuses the whole member, not just its
// entry.
TextIntMap ReadMap(const std::string& member, const json& v) {
    if (!v.is_object()) Bad(member, "not an object");
    TextIntMap m;
    for (auto it = v.begin(); it != v.end(); ++it) m[it.key()] = ParseInteger<int32_t>(member, it.value());
    return m;
}

// Members of the nested online-time record, matched like the record's own.
const json* FindKey(const json& obj, const std::string& name);

// Converts one JSON value into one member of r, or throws through Bad. Values are parsed
// completely before the member is assigned, so a failed conversion leaves that member as it was.
struct Reader {
    const std::string& name;
    const json& v;
    R& r;
    void operator()(bool R::*p) const {
        if (!v.is_boolean()) Bad(name, "not true or false");
        r.*p = v.get<bool>();
    }
    void operator()(int32_t R::*p) const { r.*p = ParseInteger<int32_t>(name, v); }
    void operator()(int64_t R::*p) const { r.*p = ParseInteger<int64_t>(name, v); }
    void operator()(float R::*p) const { r.*p = ParseFloating<float>(name, v); }
    void operator()(double R::*p) const { r.*p = ParseFloating<double>(name, v); }
    void operator()(eng::DateTime R::*p) const {
        if (!v.is_string() || !ParseDate(v.get_ref<const std::string&>(), r.*p)) Bad(name, "not a date");
    }
    void operator()(std::string R::*p) const {
        // The released writer wrote an unset text as null: it reads as the empty text.
        if (v.is_null()) return (r.*p).clear();
        if (!v.is_string()) Bad(name, "not a text");
        r.*p = v.get<std::string>();
    }
    void operator()(std::optional<std::vector<double>> R::*p) const {
        // Null means no list at all, which is not the same as the empty list that [] gives.
        if (v.is_null()) return (r.*p).reset();
        if (!v.is_array()) Bad(name, "not a list");
        std::vector<double> out;
        for (auto& e : v) out.push_back(ParseFloating<double>(name, e));
        r.*p = std::move(out);
    }
    void operator()(std::optional<std::vector<int32_t>> R::*p) const {
        if (v.is_null()) return (r.*p).reset();
        if (!v.is_array()) Bad(name, "not a list");
        std::vector<int32_t> out;
        for (auto& e : v) out.push_back(ParseInteger<int32_t>(name, e));
        r.*p = std::move(out);
    }
    void operator()(std::optional<TextIntMap> R::*p) const {
        if (v.is_null()) return (r.*p).reset();
        r.*p = ReadMap(name, v);
    }
    void operator()(fen::OnlineTimeLogdata R::*p) const {
        // Starts from zeros and no list, so keys that are absent or null keep those values, and a
        // null record becomes exactly this.
        fen::OnlineTimeLogdata d{0, 0, nullptr};
        if (v.is_null()) {
            r.*p = d;
            return;
        }
        if (!v.is_object()) Bad(name, "not an object");
        auto number = [&](const char* key, int32_t& out) {
            if (auto* x = FindKey(v, key); x && !x->is_null()) out = ParseInteger<int32_t>(name, *x);
        };
        number("OnlineTimeLogSendTime", d.OnlineTimeLogSendTime);
        number("online_time_log_index", d.online_time_log_index);
        if (auto* x = FindKey(v, "time_log_list"); x && !x->is_null()) {
            if (!x->is_array()) Bad(name, "time_log_list is not a list");
            // A new list is made on every read, so a list that others already share is not touched
            // here. SetMembers relies on this when it copies the content over.
            d.time_log_list = std::make_shared<std::vector<fen::TimeLogEntry>>();
            for (auto& e : *x) {
                fen::TimeLogEntry entry;
                if (e.is_null()) {
                    eng::Log::Warning("save member OnlineTimeLog: an empty period entry was read as 0 to 0");
                } else {
                    // Each period is read as a map of names to integers. A missing start or end
                    // keeps the entry's default value, and a value in it that is not a 32 bit
                    // whole number refuses the record.
                    TextIntMap m = ReadMap(name, e);
                    if (const int* s = m.Find("start")) entry.start = *s;
                    if (const int* t = m.Find("end")) entry.end = *t;
                }
                d.time_log_list->push_back(entry);
            }
        }
        r.*p = d;
    }
};

// Compares byte by byte. The casts matter because tolower is undefined for negative char values.
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The exact name first, then the first name equal but for case (the released
// reader matched names that way too).
const json* FindKey(const json& obj, const std::string& name) {
    // With both "CoinsNum" and "coinsnum" present, the exact name wins wherever it stands. The
    // result points into obj and lives only as long as it; null means no such key.
    auto it = obj.find(name);
    if (it != obj.end()) return &*it;
    for (auto i = obj.begin(); i != obj.end(); ++i)
        if (EqualsIgnoreCase(i.key(), name)) return &i.value();
    return nullptr;
}

// True for the types that have no null state of their own. The texts, lists, map and online-time
// log give null a meaning in their Reader overloads.
bool IsValueMember(const MemberPtr& p) {
    return std::holds_alternative<bool R::*>(p) || std::holds_alternative<int32_t R::*>(p) ||
           std::holds_alternative<int64_t R::*>(p) || std::holds_alternative<float R::*>(p) ||
           std::holds_alternative<double R::*>(p) || std::holds_alternative<eng::DateTime R::*>(p);
}

// A null for a plain value is logged and skipped instead of refusing the record. The member then
// keeps what r already holds: the initial value in Read, the copied one in SetMembers.
void ReadMember(const Member& m, const json& v, R& r) {
    if (v.is_null() && IsValueMember(m.ptr)) {
        eng::Log::Warning(std::string("save member ") + m.name + " is null; it keeps its zero value");
        return;
    }
    std::visit(Reader{m.name, v, r}, m.ptr);
}

}  // namespace

// The precision sets where exponents begin: as a double 1e14 is "100000000000000.0" and 1e15 is
// "1E+15".
std::string FormatDouble(double v) { return FormatFloating(v, 15); }
std::string FormatFloat(float v) { return FormatFloating(v, 7); }

std::string FormatDate(const eng::DateTime& d) {
    std::string out;
    WriteDigits(out, d.Year(), 4);
    out += '-';
    WriteDigits(out, d.Month(), 2);
    out += '-';
    WriteDigits(out, d.Day(), 2);
    out += 'T';
    WriteDigits(out, d.Hour(), 2);
    out += ':';
    WriteDigits(out, d.Minute(), 2);
    out += ':';
    WriteDigits(out, d.Second(), 2);
    // Fraction digits as needed, trailing zeros dropped, none for whole seconds.
    int64_t frac = d.Ticks() % eng::TimeSpan::TicksPerSecond;
    // The fraction counts ticks of 100 ns, so it has seven places. 0.05 s is 500000 ticks, padded
    // to "0500000" and trimmed to ".05"; without the padding it would read as half a second.
    if (frac) {
        std::string f = std::to_string(frac);
        f = std::string(7 - f.size(), '0') + f;
        while (f.back() == '0') f.pop_back();
        out += '.' + f;
    }
    // The suffix records the kind: Z for UTC, an offset for local time, nothing for unspecified.
    // ParseDate restores the kind from it.
    if (d.Kind() == eng::DateTimeKind::Utc) {
        out += 'Z';
    } else if (d.Kind() == eng::DateTimeKind::Local) {
        int off = d.UtcOffsetMinutes();
        out += off < 0 ? '-' : '+';
        // The sign is written once and then dropped, so hours and minutes are both positive: -330
        // gives "-05:30".
        off = std::abs(off);
        WriteDigits(out, off / 60, 2);
        out += ':';
        WriteDigits(out, off % 60, 2);
    }
    return out;
}

// Reads what FormatDate writes, plus offsets without a colon or without minutes. Returns false for
// anything else, and assigns `out` only on success.
bool ParseDate(const std::string& s, eng::DateTime& out) {
    int y, mo, d, h, mi, se;
    // The length test comes before the first separator is looked at, so the fixed positions up to
    // 18 exist.
    if (!Digits(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
        !Digits(s, 8, 2, d) || s[10] != 'T' || !Digits(s, 11, 2, h) || s[13] != ':' ||
        !Digits(s, 14, 2, mi) || s[16] != ':' || !Digits(s, 17, 2, se))
        return false;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || se > 59) return false;
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February has 29 days in the table, and the leap rule then removes the 29th: 2000 is a leap
    // year, 1900 is not.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[mo - 1] || (mo == 2 && d == 29 && !leap)) return false;
    size_t i = 19;
    int64_t frac = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        int n = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            // Digits past the seventh are counted but not added, which keeps frac from overflowing
            // before the length is refused below.
            if (n < 7) frac = frac * 10 + (s[i] - '0');
            ++n;
            ++i;
        }
        if (n == 0 || n > 7) return false;
        // Scales to ticks: ".05" is 5 with two digits, and five more factors of ten make 500000.
        for (int k = n; k < 7; ++k) frac *= 10;
    }
    int64_t ticks = eng::DateTime(y, mo, d, h, mi, se, eng::DateTimeKind::Unspecified).Ticks() + frac;
    // Without a suffix the date is taken as written, with no shift between clocks.
    if (i == s.size()) {
        out = eng::DateTime(ticks, eng::DateTimeKind::Unspecified);
        return true;
    }
    bool utc = false;
    int offMinutes = 0;
    if (s[i] == 'Z') {
        utc = true;
        ++i;
    } else if (s[i] == '+' || s[i] == '-') {
        int sign = s[i] == '-' ? -1 : 1;
        int oh, om = 0;
        if (!Digits(s, i + 1, 2, oh)) return false;
        i += 3;
        if (i < s.size() && s[i] == ':') ++i;
        if (i < s.size()) {
            if (!Digits(s, i, 2, om)) return false;
            i += 2;
        }
        if (oh > 14 || om > 59) return false;
        offMinutes = sign * (oh * 60 + om);
    } else {
        return false;
    }
    if (i != s.size()) return false;
    // A moment with an offset is taken to the local clock, as the game reads it.
    int64_t utcTicks = ticks - offMinutes * eng::TimeSpan::TicksPerMinute;
    if (utcTicks < 0 || utcTicks > eng::DateTime::MaxTicks) return false;
    eng::DateTime moment(utcTicks, eng::DateTimeKind::Utc);
    // The moment is kept, but not the offset in the text: a date saved under another time zone
    // comes back in this device's local time.
    out = utc ? moment : moment.ToLocalTime();
    return true;
}

// Writes every member in table order without spaces, those holding null included.
std::string Write(const SaveDataCom& record) {
    std::string out;
    out.reserve(16384);  // a well-played record is some 7 kB: one allocation, no regrowth
    out += '{';
    bool first = true;
    for (const Member& m : kMembers) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += m.name;
        out += "\":";
        std::visit(Writer{out, record}, m.ptr);
    }
    out += '}';
    return out;
}

// Starts from a fresh record and fills in what the text has. Members missing from the text keep
// their initial values and unknown keys are ignored. Throws SaveFormatError if the text or a
// member is unusable, so no half-read record is returned.
SaveDataCom Read(const std::string& text, bool* unfinishedTutorial) {
    json doc = ParseKeepingText(text);
    if (!doc.is_object()) throw SaveFormatError("save text is not a JSON object");
    SaveDataCom r;
    r.OnlineTimeLog = fen::OnlineTimeLogdata{0, 0, nullptr};
    for (const Member& m : kMembers)
        if (const json* v = FindKey(doc, m.name)) ReadMember(m, *v, r);
    // Optional output. It is true only when the flag is present and false; a missing or null flag
    // does not count as an unfinished tutorial, though the record itself then holds false.
    if (unfinishedTutorial) {
        const json* v = FindKey(doc, "HaveComputeEnterGame");
        *unfinishedTutorial = v && v->is_boolean() && !v->get<bool>();
    }
    return r;
}

bool SetMembers(SaveDataCom& record, const nlohmann::json& given, std::string& error) {
    // Checked first because dumping and parsing below walk the nested levels.
    if (!eng::json_limits::DepthWithin(given)) {
        error = "set-save refused: the members nest deeper than " +
                std::to_string(eng::json_limits::kMaxDepth) + " levels";
        return false;
    }
    // The round trip through text converts to the ordered type Reader works on. This is a plain
    // parse, so fractions arrive here as doubles and not as kept text.
    const json members = json::parse(given.dump());
    if (!members.is_object()) {
        error = "set-save needs a JSON object of members";
        return false;
    }
    // All changes go to a copy, so one refused member leaves the record as it was.
    SaveDataCom copy = record;
    try {
        for (auto it = members.begin(); it != members.end(); ++it) {
            const Member* found = nullptr;
            // Names must match exactly here, case included, and an unknown one is an error,
            // whereas Read is lenient on both.
            for (const Member& m : kMembers)
                if (it.key() == m.name) found = &m;
            if (!found) {
                error = "the save record has no member " + it.key();
                return false;
            }
            ReadMember(*found, it.value(), copy);
        }
    } catch (const SaveFormatError& e) {
        error = e.what();
        return false;
    }
    // Lists shared with the log-server facade stay shared: only their content changes.
    if (record.OnlineTimeLog.time_log_list && copy.OnlineTimeLog.time_log_list &&
        members.contains("OnlineTimeLog")) {
        *record.OnlineTimeLog.time_log_list = *copy.OnlineTimeLog.time_log_list;
        // The new periods are now in the record's old list. Pointing the copy at it makes the move
        // below keep that list object, so other holders see the change. If either side has no
        // list, this step is skipped and the record takes over what was read.
        copy.OnlineTimeLog.time_log_list = record.OnlineTimeLog.time_log_list;
    }
    record = std::move(copy);
    return true;
}

}  // namespace save_json
