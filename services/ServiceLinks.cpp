/*
 * Fills the table of functions through which the services reach the save record, clocks, device
 * and network. Two header checks at build time choose between the engine's own HTTP and
 * application services and simple replacements. The table is built on first use, lives in one
 * static object, and is filled again with the defaults at each engine reset, which discards any
 * entry replaced in between.
 */
#include "services/ServiceLinks.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "foundation/LanguageManager.h"
#include "foundation/SaveDataCom.h"
#include "foundation/SaveManagerCom.h"

// The engine's HTTP client and application services, once this build has them.
#if __has_include("engine/io/Http.h")
#include "engine/io/Http.h"
#define FEN_SERVICES_HAVE_HTTP 1
#endif
#if __has_include("engine/core/App.h")
#include "engine/core/App.h"
#define FEN_SERVICES_HAVE_APP 1
#endif

namespace fen {
namespace {

// The cast comes before the division so that the fraction of a second is kept.
double LocalSeconds() {
    return static_cast<double>(eng::WallClock::Now().Ticks()) / eng::TimeSpan::TicksPerSecond;
}

ServiceLinks Defaults() {
    ServiceLinks s;
    // The explicit reference return types are needed here and for the link below: a plain lambda
    // would return a copy, and writes would not reach the saved record.
    s.onlineTimeLog = []() -> OnlineTimeLogdata& { return SaveDataCom::Instance().OnlineTimeLog; };
    s.deepLinkUri = []() -> std::string& { return SaveDataCom::Instance().DeepLinkUri; };
    s.maxGunLevel = [] { return SaveDataCom::Instance().MaxGunLevel; };
    s.nowLevel = [] { return SaveDataCom::Instance().NowLevel; };
    s.save = [] { SaveManagerCom::Save(); };
    s.isChineseVersion = [] { return LanguageManager::isChineseVersion; };
    s.levelStartLocal = []() -> std::optional<double> { return std::nullopt; };
    s.unixNow = [] { return eng::WallClock::UtcNow().ToUnixSeconds(); };
    s.localNow = [] { return LocalSeconds(); };
#ifdef FEN_SERVICES_HAVE_APP
    s.deviceId = [] { return eng::Application::deviceUniqueIdentifier(); };
    s.appVersion = [] { return eng::Application::version(); };
#else
    s.deviceId = [] { return eng::Settings::Get("device.id", "desktop-device"); };
    s.appVersion = [] { return eng::Settings::Get("app.version", "1.0.0"); };
#endif
#ifdef FEN_SERVICES_HAVE_HTTP
    s.post = [](const std::string& url, const std::string& body, const Headers& headers,
                std::function<void(const PostResult&)> done) {
        // The client takes headers as single lines, so the pair {"A", "b"} becomes "A: b".
        std::vector<std::string> lines;
        for (const auto& [name, value] : headers) lines.push_back(name + ": " + value);
        eng::HttpOptions options;
        options.timeoutSeconds = 30;
        // `done` is captured by value because this function returns before the reply arrives.
        eng::Http::Post(
            url, body, lines,
            [done](const eng::HttpResponse& r) {
                PostResult out;
                out.status = static_cast<int>(r.status);
                out.error = r.error;
                done(out);
            },
            options);
    };
#else
    s.post = [](const std::string& url, const std::string&, const Headers&,
                std::function<void(const PostResult&)> done) {
        eng::Log::Error("no HTTP client in this build; post to " + url + " dropped");
        PostResult r;
        r.error = "no HTTP client";
        // The failure is handed to the engine's queue, so `done` does not run inside the caller's
        // own post call. Status 0 with an error text makes ok() false. With no engine running,
        // `done` is not called at all.
        if (auto* e = eng::Engine::TryGet()) e->Post([done, r] { done(r); });
    };
#endif
    return s;
}

// The initialiser runs once, so the reset hook is registered once, however often the table is
// fetched.
ServiceLinks& Current() {
    static ServiceLinks s = [] {
        eng::Engine::OnReset([] { ServiceLinks::Reset(); });
        return Defaults();
    }();
    return s;
}
}  // namespace

ServiceLinks& ServiceLinks::Get() { return Current(); }

// Assigns into the same object, so references from Get() stay valid and see the default entries.
void ServiceLinks::Reset() { Current() = Defaults(); }

}  // namespace fen
