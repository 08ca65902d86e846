/*
 * Answers questions about the running application (data folder, language, network, device
 * identifier) and opens links. Values set by the caller live in one shared state and win over the
 * environment; without them each answer is worked out from environment variables, settings or a
 * file. The device identifier depends on the data folder, so changing the folder can change the
 * identifier. Nothing here takes a lock.
 */
#include "engine/core/App.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace eng {
namespace {

// Empty strings mean "not set", so setting an empty path or language brings back the lookup in the
// environment.
struct AppState {
    std::string dataPath;
    std::string language;
    NetworkReachability reachability = NetworkReachability::ViaLocalArea;
    std::function<void(const std::string&)> openUrl;
    std::string deviceIdPath, deviceId;  // cache, per data folder
};
AppState g_app;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The scheme is matched in any letter case, and a control character anywhere in the link refuses
// it. The link itself is passed on unchanged.
bool SafeLink(const std::string& url) {
    std::string l = Lower(url);
    bool scheme = l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0 || l.rfind("market://", 0) == 0;
    if (!scheme) return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// Starts xdg-open without a shell; the grandchild is adopted by init, so nothing is
// left to reap and the frame does not wait for the browser.
void Spawn(const std::string& url) {
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t child = ::fork();
    if (child < 0) {
        Log::Error("could not open a link: fork failed");
        return;
    }
    // The middle process exits at once, so the wait below is short. The new session detaches the
    // browser from the game's terminal, and _exit keeps the copies from running the parent's exit
    // handlers or flushing its buffered output a second time.
    if (child == 0) {
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execvp(argv[0], const_cast<char* const*>(argv));
            ::_exit(127);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

// Four 32-bit draws give 32 lowercase hex digits, the length ValidIdentifier demands. Bytes go
// lowest first, the high digit of each before the low: 0x12345678 becomes "78563412".
std::string NewIdentifier() {
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        uint32_t v = rd();
        for (int k = 0; k < 4; ++k) {
            id += hex[(v >> (k * 8 + 4)) & 0xf];
            id += hex[(v >> (k * 8)) & 0xf];
        }
    }
    return id;
}

bool ValidIdentifier(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

// The first that is set wins: the path given by the caller, FEN_DATA_DIR, then a folder under
// XDG_DATA_HOME, which counts only when absolute, or under HOME, with /tmp standing in for a
// missing HOME. The folder is checked and created on every call, so one deleted during the run
// comes back.
std::string Application::persistentDataPath() {
    std::string p = g_app.dataPath;
    if (p.empty()) p = Env("FEN_DATA_DIR");
    if (p.empty()) {
        std::string xdg = Env("XDG_DATA_HOME");
        if (xdg.empty() || xdg[0] != '/') {
            std::string home = Env("HOME");
            xdg = (home.empty() ? std::string("/tmp") : home) + "/.local/share";
        }
        p = xdg + "/fenrally";
    }
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (!files::IsDirectory(p)) files::CreateDirectories(p);
    return p;
}

void Application::SetPersistentDataPath(const std::string& path) { g_app.dataPath = path; }

// "zh" must stand alone or be followed by a separator, so a longer code such as "zho" is taken as
// English.
std::string Application::LanguageOfLocale(const std::string& locale) {
    std::string l = Lower(locale);
    for (char& c : l)
        if (c == '-') c = '_';
    if (l.rfind("zh", 0) != 0 || (l.size() > 2 && l[2] != '_' && l[2] != '.' && l[2] != '@'))
        return "English";
    // Script first (zh_Hans_HK is Simplified), then the region.
    if (l.find("hans") != std::string::npos) return "ChineseSimplified";
    if (l.find("hant") != std::string::npos) return "ChineseTraditional";
    // The region is the two letters after "zh_": "zh_TW.UTF-8" gives "tw", hence Traditional. A
    // bare "zh" has none and ends as English.
    std::string region = l.size() > 3 ? l.substr(3, 2) : "";
    if (region == "cn" || region == "sg") return "ChineseSimplified";
    if (region == "tw" || region == "hk" || region == "mo") return "ChineseTraditional";
    return "English";
}

std::string Application::systemLanguage() {
    if (!g_app.language.empty()) return g_app.language;
    std::string locale = Env("LANGUAGE");
    // LANGUAGE may list several locales by preference; "zh_TW:en" is cut to "zh_TW", and a value
    // without a colon stays whole.
    locale = locale.substr(0, locale.find(':'));
    // Follows the usual precedence, LC_ALL over LC_MESSAGES over LANG, stopping at the first that
    // isn't empty.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!locale.empty()) break;
        locale = Env(name);
    }
    return LanguageOfLocale(locale);
}

void Application::SetSystemLanguage(const std::string& name) { g_app.language = name; }

NetworkReachability Application::internetReachability() { return g_app.reachability; }
void Application::SetInternetReachability(NetworkReachability r) { g_app.reachability = r; }

// A handler takes every link as given, before the scheme check. Without one, a link passing the
// check is only logged when there is no engine or it runs headless.
void Application::OpenURL(const std::string& url) {
    if (g_app.openUrl) {
        g_app.openUrl(url);
        return;
    }
    if (!SafeLink(url)) {
        Log::Warning("link not opened (only http, https and market links are): \"" + url + "\"");
        return;
    }
    Engine* e = Engine::TryGet();
    if (!e || e->options().headless) {
        Log::Info("OpenURL " + url);
        return;
    }
    Spawn(url);
}

void Application::SetOpenURLHandler(std::function<void(const std::string&)> handler) {
    g_app.openUrl = std::move(handler);
}

void Application::Quit() {
    if (Engine* e = Engine::TryGet()) e->Quit();
}

std::string Application::deviceUniqueIdentifier() {
    const std::string path = persistentDataPath() + "/device-id";
    // The path is compared too, so moving to another data folder reads that folder's identifier
    // instead of the cached one.
    if (g_app.deviceIdPath == path && !g_app.deviceId.empty()) return g_app.deviceId;
    std::string id;
    if (files::Exists(path) && files::ReadAll(path, id)) {
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    }
    // A missing file leaves the identifier empty, which fails here just as damaged contents do,
    // and a new one replaces it. If the write fails, the new one is still cached and stays the
    // same for this run.
    if (!ValidIdentifier(id)) {
        id = NewIdentifier();
        if (!files::WriteAtomic(path, id))
            Log::Warning("device identifier could not be stored; it changes next run");
    }
    g_app.deviceIdPath = path;
    g_app.deviceId = id;
    return id;
}

std::string Application::version() { return Settings::Get("app.version", "1.0.0"); }
std::string Application::identifier() { return Settings::Get("app.identifier", "com.brasswick.fenrally"); }

std::string Application::platform() { return "Desktop"; }

// Drops the link handler and the cached identifier along with the set values; the stored
// identifier file stays and is read again when next asked for.
void Application::Reset() { g_app = AppState{}; }

}  // namespace eng
