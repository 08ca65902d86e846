#include "services/ServiceLinks.h"

#include <chrono>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace fen {
namespace {

// Stands in for the player record while none is wired (services tested on their own).
struct MemoryRecord {
    OnlineTimeLogdata onlineTimeLog;
    std::string deepLinkUri;
};
MemoryRecord& Memory() {
    static MemoryRecord r;
    return r;
}

double SystemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

ServiceLinks Defaults() {
    ServiceLinks s;
    s.onlineTimeLog = []() -> OnlineTimeLogdata& { return Memory().onlineTimeLog; };
    s.deepLinkUri = []() -> std::string& { return Memory().deepLinkUri; };
    s.maxGunLevel = [] { return int32_t{1}; };
    s.nowLevel = [] { return int32_t{1}; };
    s.save = [] {};
    s.isChineseVersion = [] { return false; };
    s.levelStartLocal = []() -> std::optional<double> { return std::nullopt; };
    s.unixNow = [] { return static_cast<int64_t>(std::floor(SystemSeconds())); };
    s.localNow = [] { return SystemSeconds(); };
    s.deviceId = [] { return eng::Settings::Get("device.id", "desktop-device"); };
    s.appVersion = [] { return eng::Settings::Get("app.version", "1.0"); };
    s.post = [](const std::string& url, const std::string&, const Headers&,
                std::function<void(const PostResult&)> done) {
        eng::Log::Error("no HTTP client in this build; post to " + url + " dropped");
        PostResult r;
        r.error = "no HTTP client";
        if (auto* e = eng::Engine::TryGet()) e->Post([done, r] { done(r); });
    };
    return s;
}

ServiceLinks& Current() {
    static ServiceLinks s = [] {
        eng::Engine::OnReset([] { ServiceLinks::Reset(); });
        return Defaults();
    }();
    return s;
}
}  // namespace

ServiceLinks& ServiceLinks::Get() { return Current(); }

void ServiceLinks::Reset() {
    Memory() = MemoryRecord{};
    Current() = Defaults();
}

}  // namespace fen
