/*
 * Turns each typed record into an ordered JSON object. Every overload starts from Head, which
 * writes the shared level, and then appends the record's own fields through Put. The key order is
 * the order of the Put calls, so moving a line here changes the written text. A field added to a
 * struct also needs a line in its overload, since nothing collects fields automatically.
 */
#include "services/AnalyticsRecords.h"

#include "services/ServiceLinks.h"

namespace fen {
namespace {
using J = nlohmann::ordered_json;

void Put(J& j, const char* key, int32_t v) { j[key] = v; }
// Absent text keeps its key and gets null, so a record type has the same keys whatever the builder
// filled in. An empty string counts as present and is written as "".
void Put(J& j, const char* key, const Text& v) {
    if (v)
        j[key] = *v;
    else
        j[key] = nullptr;
}
// The ordered JSON type keeps insertion order, so lev comes first only because this runs before
// any Put.
J Head(const header& r) {
    J j;
    j["lev"] = r.lev;
    return j;
}
}  // namespace

// The level is sampled when the record is constructed, not when it is written; a record held
// across a level change keeps the earlier value. This initializer takes precedence over the
// member's default of 0.
header::header() : lev(ServiceLinks::Get().maxGunLevel()) {}

// There are no fields of its own, so the result holds lev alone, for example {"lev":7}.
J RecordToJson(const gt_log_in& r) { return Head(r); }

J RecordToJson(const gt_ad_request& r) {
    J j = Head(r);
    Put(j, "ad_type", r.ad_type);
    Put(j, "code_id", r.code_id);
    return j;
}

J RecordToJson(const gt_ad_send& r) {
    J j = Head(r);
    Put(j, "ad_type", r.ad_type);
    Put(j, "code_id", r.code_id);
    Put(j, "ad_code", r.ad_code);
    return j;
}

J RecordToJson(const gt_ad_button_show& r) {
    J j = Head(r);
    Put(j, "ad_type", r.ad_type);
    Put(j, "ad_position", r.ad_position);
    Put(j, "ad_position_type", r.ad_position_type);
    Put(j, "code_id", r.code_id);
    return j;
}

J RecordToJson(const gt_ad_button_click& r) {
    J j = Head(r);
    Put(j, "ad_type", r.ad_type);
    Put(j, "ad_position", r.ad_position);
    Put(j, "ad_position_type", r.ad_position_type);
    Put(j, "code_id", r.code_id);
    return j;
}

J RecordToJson(const gt_ad_show& r) {
    J j = Head(r);
    Put(j, "ad_type", r.ad_type);
    Put(j, "ad_position", r.ad_position);
    Put(j, "ad_position_type", r.ad_position_type);
    Put(j, "code_id", r.code_id);
    Put(j, "ad_code", r.ad_code);
    return j;
}

// The two position fields come out as null when a video ends without a remembered show, because
// Example::OnVideoEnd then leaves them absent.
J RecordToJson(const gt_ad_show_end& r) {
    J j = Head(r);
    Put(j, "ad_type", r.ad_type);
    Put(j, "ad_position", r.ad_position);
    Put(j, "ad_position_type", r.ad_position_type);
    Put(j, "code_id", r.code_id);
    Put(j, "result", r.result);
    return j;
}

J RecordToJson(const gt_levelup& r) {
    J j = Head(r);
    Put(j, "get_exp", r.get_exp);
    Put(j, "method", r.method);
    Put(j, "aflev", r.aflev);
    return j;
}

J RecordToJson(const gt_guide& r) {
    J j = Head(r);
    Put(j, "guide_id", r.guide_id);
    Put(j, "guide_name", r.guide_name);
    return j;
}

J RecordToJson(const gt_start_play& r) {
    J j = Head(r);
    Put(j, "ectype_type", r.ectype_type);
    Put(j, "ectype_id", r.ectype_id);
    return j;
}

// Unlike the other text fields, passed starts as "no", so a builder that leaves it alone writes
// "no" and not null.
J RecordToJson(const gt_end_play& r) {
    J j = Head(r);
    Put(j, "ectype_type", r.ectype_type);
    Put(j, "ectype_id", r.ectype_id);
    Put(j, "result", r.result);
    Put(j, "duration", r.duration);
    Put(j, "kill_num", r.kill_num);
    Put(j, "passed", r.passed);
    return j;
}

J RecordToJson(const gt_revive& r) {
    J j = Head(r);
    Put(j, "ectype_type", r.ectype_type);
    Put(j, "ectype_id", r.ectype_id);
    Put(j, "method", r.method);
    return j;
}

J RecordToJson(const gt_get_coins& r) {
    J j = Head(r);
    Put(j, "coin_type", r.coin_type);
    Put(j, "method", r.method);
    Put(j, "coin_num", r.coin_num);
    Put(j, "coin_left", r.coin_left);
    return j;
}

J RecordToJson(const gt_cost_coins& r) {
    J j = Head(r);
    Put(j, "coin_type", r.coin_type);
    Put(j, "method", r.method);
    Put(j, "coin_num", r.coin_num);
    Put(j, "coin_left", r.coin_left);
    return j;
}

J RecordToJson(const gt_get_item& r) {
    J j = Head(r);
    Put(j, "item_type", r.item_type);
    Put(j, "item_name", r.item_name);
    Put(j, "method", r.method);
    Put(j, "item_num", r.item_num);
    return j;
}

J RecordToJson(const gt_shoptrade& r) {
    J j = Head(r);
    Put(j, "shop_type", r.shop_type);
    Put(j, "item_type", r.item_type);
    Put(j, "item_name", r.item_name);
    Put(j, "item_num", r.item_num);
    Put(j, "coin_type", r.coin_type);
    Put(j, "coin_num", r.coin_num);
    return j;
}

J RecordToJson(const gt_button_click& r) {
    J j = Head(r);
    Put(j, "method", r.method);
    Put(j, "position", r.position);
    return j;
}

}  // namespace fen
