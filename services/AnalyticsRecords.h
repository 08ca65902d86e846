#pragma once
// Typed analytics records: one class per kind of fact, all derived from `header`.
// A builder makes one at the moment of the fact, fills its fields and hands it to
// AppLogManager::CallAppLog. Text fields start absent (written as null), whole
// numbers at 0; fill whole numbers that come from doubles with SaturatingInt32.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "services/Saturate.h"

namespace fen {

using Text = std::optional<std::string>;

struct header {
    int32_t lev = 0;  // the highest unit level when the record was made
    header();
};

struct gt_log_in : header {};
struct gt_ad_request : header {
    Text ad_type;
    int32_t code_id = 0;
};
struct gt_ad_send : header {
    Text ad_type;
    int32_t code_id = 0;
    Text ad_code;
};
struct gt_ad_button_show : header {
    Text ad_type;
    Text ad_position;
    Text ad_position_type;
    int32_t code_id = 0;
};
struct gt_ad_button_click : header {
    Text ad_type;
    Text ad_position;
    Text ad_position_type;
    int32_t code_id = 0;
};
struct gt_ad_show : header {
    Text ad_type;
    Text ad_position;
    Text ad_position_type;
    int32_t code_id = 0;
    Text ad_code;
};
struct gt_ad_show_end : header {
    Text ad_type;
    Text ad_position;
    Text ad_position_type;
    int32_t code_id = 0;
    Text result;
};
struct gt_levelup : header {
    int32_t get_exp = 0;
    Text method;
    int32_t aflev = 0;
};
struct gt_guide : header {
    int32_t guide_id = 0;
    Text guide_name;
};
struct gt_start_play : header {
    Text ectype_type;
    int32_t ectype_id = 0;
};
struct gt_end_play : header {
    Text ectype_type;
    int32_t ectype_id = 0;
    Text result;
    int32_t duration = 0;
    int32_t kill_num = 0;
    Text passed = std::string("no");
};
struct gt_revive : header {
    Text ectype_type;
    int32_t ectype_id = 0;
    Text method;
};
struct gt_get_coins : header {
    Text coin_type;
    Text method;
    int32_t coin_num = 0;
    int32_t coin_left = 0;
};
struct gt_cost_coins : header {
    Text coin_type;
    Text method;
    int32_t coin_num = 0;
    int32_t coin_left = 0;
};
struct gt_get_item : header {
    Text item_type;
    Text item_name;
    Text method;
    int32_t item_num = 0;
};
struct gt_shoptrade : header {
    Text shop_type;
    Text item_type;
    Text item_name;
    int32_t item_num = 0;
    Text coin_type;
    int32_t coin_num = 0;
};
struct gt_button_click : header {
    Text method;
    Text position;
};

// The record's public fields as JSON, `lev` first, then its own fields in order.
nlohmann::ordered_json RecordToJson(const gt_log_in& r);
nlohmann::ordered_json RecordToJson(const gt_ad_request& r);
nlohmann::ordered_json RecordToJson(const gt_ad_send& r);
nlohmann::ordered_json RecordToJson(const gt_ad_button_show& r);
nlohmann::ordered_json RecordToJson(const gt_ad_button_click& r);
nlohmann::ordered_json RecordToJson(const gt_ad_show& r);
nlohmann::ordered_json RecordToJson(const gt_ad_show_end& r);
nlohmann::ordered_json RecordToJson(const gt_levelup& r);
nlohmann::ordered_json RecordToJson(const gt_guide& r);
nlohmann::ordered_json RecordToJson(const gt_start_play& r);
nlohmann::ordered_json RecordToJson(const gt_end_play& r);
nlohmann::ordered_json RecordToJson(const gt_revive& r);
nlohmann::ordered_json RecordToJson(const gt_get_coins& r);
nlohmann::ordered_json RecordToJson(const gt_cost_coins& r);
nlohmann::ordered_json RecordToJson(const gt_get_item& r);
nlohmann::ordered_json RecordToJson(const gt_shoptrade& r);
nlohmann::ordered_json RecordToJson(const gt_button_click& r);

// The JSON text as the engine's writer makes it: no whitespace, UTF-8 as is.
template <class R>
std::string RecordJsonText(const R& r) {
    return RecordToJson(r).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace fen
