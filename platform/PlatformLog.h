#pragma once
// What the phone SDK stand-ins were asked to send (attribution events, analytics
// records): kept in memory for the automation driver's `events` command and appended,
// one JSON object a line, to the platform log file under the data folder.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace plat {

class PlatformLog {
public:
    // Adds one entry ({"kind": ..., ...}); a log file that cannot be written costs one
    // log line and the entry stays in memory.
    static void Record(nlohmann::ordered_json entry);
    // One SDK call of a stand-in: {"kind": kind, "call": call, ...extra}.
    static void RecordCall(const std::string& kind, const std::string& call,
                           const nlohmann::ordered_json& extra = nlohmann::ordered_json::object());
    static const std::vector<nlohmann::ordered_json>& Entries();
    // "<persistent data folder>/Platform/events.log".
    static std::string FilePath();
    // Answers the driver's `events` command from these entries (done on first use too).
    static void Install();
    static void Clear();
};

}  // namespace plat
