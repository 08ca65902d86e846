#pragma once
// What the analytics services read of the rest of the game and of the device: the
// player record, the language, the running battle, the clocks, the HTTP client.
// Everything goes through this one table so the services test on their own: the
// defaults (ServiceLinks.cpp) are the real classes (SaveDataCom, SaveManagerCom,
// LanguageManager, eng::WallClock, eng::Application, eng::Http); tests replace single
// entries. The level driver fills levelStartLocal once it exists.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/OnlineTimeLogdata.h"

namespace fen {

struct PostResult {
    int status = 0;     // HTTP status, 0 when no reply came
    std::string error;  // transport error text, empty on a reply
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

using Headers = std::vector<std::pair<std::string, std::string>>;
// Starts a POST and returns at once; `done` runs on the main thread during a later frame.
using PostFn = std::function<void(const std::string& url, const std::string& body, const Headers& headers,
                                  std::function<void(const PostResult&)> done)>;

struct ServiceLinks {
    // Player record (SaveDataCom): the online-time member, the last app-opening link,
    // the highest unit level, the campaign level, and writing the whole record now.
    std::function<OnlineTimeLogdata&()> onlineTimeLog;
    std::function<std::string&()> deepLinkUri;
    std::function<int32_t()> maxGunLevel;
    std::function<int32_t()> nowLevel;
    std::function<void()> save;
    // LanguageManager.isChineseVersion
    std::function<bool()> isChineseVersion;
    // The level driver's start of the running battle, in local-clock seconds; none
    // when no level driver exists (the tutorial battle, the merge screen).
    std::function<std::optional<double>()> levelStartLocal;
    // Clocks: Unix seconds now (UTC, whole seconds toward the past) and the local clock
    // in seconds (only differences of it are used).
    std::function<int64_t()> unixNow;
    std::function<double()> localNow;
    // Device and application.
    std::function<std::string()> deviceId;
    std::function<std::string()> appVersion;
    PostFn post;

    static ServiceLinks& Get();
    // Back to the wiring of the build (each engine reset does this too).
    static void Reset();
};

}  // namespace fen
