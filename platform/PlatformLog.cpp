/*
 * Keeps entries in a vector that the automation driver reads and appends them as lines to a file.
 * RecordCall shapes an SDK call into an entry for Record, which installs the events source, stores
 * the entry and then tries the file. After a failed write the file gets nothing more until Clear.
 */
#include "platform/PlatformLog.h"

#include <filesystem>
#include <fstream>

#include "engine/core/App.h"
#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace plat {
namespace {
constexpr size_t kMemoryEntries = 20000;
struct State {
    std::vector<nlohmann::ordered_json> entries;
    bool fileFailed = false;
};
State& S() {
    static State s;
    static bool hooked = [] {
        eng::Engine::OnReset([] { PlatformLog::Clear(); });
        return true;
    }();
    (void)hooked;
    return s;
}
}  // namespace

std::string PlatformLog::FilePath() {
    return eng::Application::persistentDataPath() + "/Platform/events.log";
}

void PlatformLog::Install() {
    if (eng::Automation::HasEventsSource()) return;
    // The entries are read when the driver asks, so one installation stays current, even after a
    // Clear.
    eng::Automation::SetEventsSource([] {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : S().entries) out.push_back(nlohmann::json::parse(e.dump()));
        return out;
    });
}

void PlatformLog::Record(nlohmann::ordered_json entry) {
    Install();
    auto& s = S();
    // Serialised before the entry is moved away below. Bytes that are not valid UTF-8 are
    // replaced; with the default handler dump would throw.
    std::string line = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A long run keeps only the latest entries in memory; the file keeps them all.
    if (s.entries.size() >= kMemoryEntries)
        s.entries.erase(s.entries.begin(), s.entries.begin() + kMemoryEntries / 2);
    // At 20000 entries the oldest 10000 have just gone, so this push leaves 10001.
    s.entries.push_back(std::move(entry));
    if (s.fileFailed) return;
    std::error_code ec;
    std::filesystem::path path(FilePath());
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) out << line << '\n';
    if (!out) {
        s.fileFailed = true;
        eng::Log::Warning("platform log \"" + path.string() +
                          "\" cannot be written; events kept in memory only");
    }
}

const std::vector<nlohmann::ordered_json>& PlatformLog::Entries() { return S().entries; }

void PlatformLog::Clear() {
    auto& s = S();
    s.entries.clear();
    s.fileFailed = false;
}

void PlatformLog::RecordCall(const std::string& kind, const std::string& call,
                             const nlohmann::ordered_json& extra) {
    nlohmann::ordered_json e;
    e["kind"] = kind;
    e["call"] = call;
    // A key "kind" or "call" in extra replaces the value set above.
    for (auto& [k, v] : extra.items()) e[k] = v;
    Record(std::move(e));
}

}  // namespace plat
