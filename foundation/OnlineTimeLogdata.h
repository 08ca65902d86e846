#pragma once
// The online-time state that the log-server facade keeps in the save record.
// The facade copies the record's value and shares its list: both name the same
// list, so a period opened through one is seen through the other.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/TextIntMap.h"

struct OnlineTimeLogdata {
    using TimeLogList = std::vector<TextIntMap>;  // one {"start", "end"} map per period of play

    int32_t OnlineTimeLogSendTime = 0;  // Unix seconds (UTC) of the last batch sent
    int32_t online_time_log_index = 0;  // the entry of the period now open
    std::shared_ptr<TimeLogList> time_log_list;  // null: no list

    bool operator==(const OnlineTimeLogdata& o) const {
        if (OnlineTimeLogSendTime != o.OnlineTimeLogSendTime || online_time_log_index != o.online_time_log_index)
            return false;
        if (!time_log_list || !o.time_log_list) return !time_log_list && !o.time_log_list;
        return *time_log_list == *o.time_log_list;
    }
};
