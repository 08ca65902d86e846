/*
 * Keeps tracked events in one process-wide list and writes each to the platform log; the first use
 * of the list also hooks its clearing to the engine reset.
 */
#include "platform/Attribution.h"

#include "engine/core/Engine.h"
#include "platform/PlatformLog.h"

namespace plat {
namespace {
std::vector<AttributionEvent>& Events() {
    static std::vector<AttributionEvent> e;
    static bool hooked = [] {
        eng::Engine::OnReset([] { Attribution::Clear(); });
        return true;
    }();
    (void)hooked;
    return e;
}
}  // namespace

void Attribution::Track(const AttributionEvent& event) {
    Events().push_back(event);
    nlohmann::ordered_json entry;
    entry["kind"] = "attribution";
    entry["token"] = event.token();
    auto params = nlohmann::ordered_json::array();
    // Pairs in an array keep the order and any repeated key: a=1 then a=2 becomes
    // [["a","1"],["a","2"]].
    for (const auto& [k, v] : event.parameters()) params.push_back(nlohmann::ordered_json::array({k, v}));
    entry["params"] = std::move(params);
    PlatformLog::Record(std::move(entry));
}

const std::vector<AttributionEvent>& Attribution::Tracked() { return Events(); }

void Attribution::Clear() { Events().clear(); }

}  // namespace plat
