#pragma once
// The online-time state that the player record keeps (SaveDataCom.OnlineTimeLog) and
// LogServerManager works on. A copy shares the list: the manager and the record see
// the same periods, while the two ints are copied back when the manager saves.
#include <cstdint>
#include <memory>
#include <vector>

namespace fen {

// One period of play, both ends in Unix seconds (UTC). Written as {"start":…,"end":…}.
struct TimeLogEntry {
    int32_t start = 0;
    int32_t end = 0;
    // The batch post carrying this period and not yet answered (0: none). Never written:
    // a period still waiting for its answer when the app ends goes with the next batch.
    uint32_t postedIn = 0;
    // The same period, whatever post it waits for.
    bool operator==(const TimeLogEntry& o) const { return start == o.start && end == o.end; }
};

struct OnlineTimeLogdata {
    int32_t OnlineTimeLogSendTime = 0;  // Unix seconds of the last batch, or of the first entry
    int32_t online_time_log_index = 0;  // the open entry
    std::shared_ptr<std::vector<TimeLogEntry>> time_log_list = std::make_shared<std::vector<TimeLogEntry>>();

    // The list, made empty first when a damaged record left it absent.
    std::vector<TimeLogEntry>& list() {
        if (!time_log_list) time_log_list = std::make_shared<std::vector<TimeLogEntry>>();
        return *time_log_list;
    }
};

}  // namespace fen
