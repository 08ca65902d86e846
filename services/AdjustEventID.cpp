/*
 * Resolves event keys to attribution tokens by laying settings over a shipped list. Lookups by key
 * walk a table that is built on first request and kept until an engine reset drops it, so a
 * setting changed in between is not seen.
 */
#include "services/AdjustEventID.h"

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace fen {
namespace {
const AdjustEventID::Table kShipped = {
    {"ad", "p7rk2d"},
    {"deeplink", "w4jmx9"},
    {"guide_step", "t5cq7e"},
    {"item_change", "r9fu2b"},
    {"money_change", "j3vw8q"},
    {"open", "y6dk4m"},
    {"pay_fail", "e2xp7w"},
    {"payment", "u8gz3c"},
    {"quest_complete", "b5ry9k"},
    {"set_player_id", "f7mc2u"},
    {"stage_start", "q4hw6t"},
    {"stage_end", "d9jv5r"},
};

std::optional<AdjustEventID::Table>& Built() {
    static std::optional<AdjustEventID::Table> t;
    // A function-local static is initialized once, so the reset hook is registered a single time
    // however often the table is used.
    static bool hooked = [] {
        eng::Engine::OnReset([] { AdjustEventID::Reset(); });
        return true;
    }();
    (void)hooked;
    return t;
}
}  // namespace

const AdjustEventID::Table& AdjustEventID::eventdic() {
    auto& t = Built();
    if (!t) {
        Table table;
        // Walking the shipped list fixes the order and the set of keys: a setting can replace a
        // token but cannot add a key.
        for (const auto& [key, token] : kShipped)
            table.emplace_back(key, eng::Settings::Get("attribution.token." + key, token));
        t = std::move(table);
    }
    return *t;
}

std::string AdjustEventID::Token(const std::string& key) {
    for (const auto& [k, token] : eventdic())
        if (k == key) return token;
    eng::Log::Error("attribution: no event token for key \"" + key + "\"");
    return "";
}

std::string AdjustEventID::DefaultToken(const std::string& key) {
    for (const auto& [k, token] : kShipped)
        if (k == key) return token;
    return "";
}

void AdjustEventID::Reset() { Built().reset(); }

}  // namespace fen
