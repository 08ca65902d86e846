#pragma once
// The attribution event keys and their event tokens. The tokens come from the
// settings ("attribution.token.<key>"), defaulting to the values the game shipped
// with; the table is built on first use and does not change during a run.
#include <string>
#include <utility>
#include <vector>

namespace fen {

class AdjustEventID {
public:
    using Table = std::vector<std::pair<std::string, std::string>>;  // key → token, in key order

    // The twelve keys: "ad", "deeplink", "guide_step", "item_change", "money_change",
    // "open", "pay_fail", "payment", "quest_complete", "set_player_id", "stage_start",
    // "stage_end".
    static const Table& eventdic();
    // The token of a key; empty (and one log line) for a key the table does not hold.
    static std::string Token(const std::string& key);
    // The shipped default token of a key (what the settings fall back to).
    static std::string DefaultToken(const std::string& key);
    // Drops the built table so the next use reads the settings again (engine reset).
    static void Reset();
};

}  // namespace fen
