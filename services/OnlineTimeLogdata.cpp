/*
 * Converts the online-time record to and from JSON. Writing keeps the difference between no list
 * (null) and an empty one ([]). Reading builds a separate record, passes its whole numbers through
 * one range check and stops at the first bad field with an error that names it.
 */
#include "services/OnlineTimeLogdata.h"

#include <limits>

namespace fen {
namespace {
// Reads through 64 bits so that the range can be checked before narrowing: 3000000000 is refused
// instead of wrapping, and a float such as 5.0 is refused as well. On false, `out` keeps its
// value.
bool ReadInt32(const nlohmann::json& v, int32_t& out) {
    if (!v.is_number_integer()) return false;
    auto x = v.get<int64_t>();
    if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(x);
    return true;
}
}  // namespace

// The ordered type keeps keys in the order they are assigned here, where the plain json type would
// sort them.
nlohmann::ordered_json OnlineTimeLogToJson(const OnlineTimeLogdata& d) {
    nlohmann::ordered_json j;
    j["OnlineTimeLogSendTime"] = d.OnlineTimeLogSendTime;
    j["online_time_log_index"] = d.online_time_log_index;
    if (!d.time_log_list) {
        j["time_log_list"] = nullptr;
    } else {
        auto list = nlohmann::ordered_json::array();
        for (const auto& e : *d.time_log_list) {
            nlohmann::ordered_json m;
            m["start"] = e.start;
            m["end"] = e.end;
            list.push_back(std::move(m));
        }
        j["time_log_list"] = std::move(list);
    }
    return j;
}

bool OnlineTimeLogFromJson(const nlohmann::json& j, OnlineTimeLogdata& out, std::string& error) {
    OnlineTimeLogdata d;
    // A missing or null list has to come out as a null pointer, whatever a new record starts with.
    d.time_log_list.reset();
    if (j.is_null()) {
        out = d;
        return true;
    }
    if (!j.is_object()) {
        error = "OnlineTimeLog is not an object";
        return false;
    }
    // A missing key is accepted and leaves the field at its default; only a present value of the
    // wrong kind fails.
    if (auto it = j.find("OnlineTimeLogSendTime");
        it != j.end() && !ReadInt32(*it, d.OnlineTimeLogSendTime)) {
        error = "OnlineTimeLog.OnlineTimeLogSendTime is not a 32-bit integer";
        return false;
    }
    if (auto it = j.find("online_time_log_index");
        it != j.end() && !ReadInt32(*it, d.online_time_log_index)) {
        error = "OnlineTimeLog.online_time_log_index is not a 32-bit integer";
        return false;
    }
    if (auto it = j.find("time_log_list"); it != j.end() && !it->is_null()) {
        if (!it->is_array()) {
            error = "OnlineTimeLog.time_log_list is not a list";
            return false;
        }
        d.time_log_list = std::make_shared<std::vector<TimeLogEntry>>();
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& m = (*it)[i];
            TimeLogEntry e;
            bool ok = m.is_object();
            if (ok && m.contains("start")) ok = ReadInt32(m["start"], e.start);
            if (ok && m.contains("end")) ok = ReadInt32(m["end"], e.end);
            if (!ok) {
                error = "OnlineTimeLog.time_log_list[" + std::to_string(i) + "] is not a start/end pair";
                return false;
            }
            d.time_log_list->push_back(e);
        }
    }
    // The only write to `out` besides the null case, so a failed read leaves the caller's record
    // as it was.
    out = d;
    return true;
}

}  // namespace fen
