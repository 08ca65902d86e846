#pragma once
// Device and application services: where the game keeps its files, the system
// language, the network, links, quitting, the device identifier and the version.
// Overrides are for tests and the driver; they are cleared when the engine goes.
#include <functional>
#include <string>

namespace eng {

enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };

class Application {
public:
    // SetPersistentDataPath, else $FEN_DATA_DIR, else $XDG_DATA_HOME/fenrally, else
    // ~/.local/share/fenrally. The folder is created on first use.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(const std::string& path);

    // "ChineseSimplified" for a Simplified Chinese locale (zh_CN, zh_SG, zh_Hans...),
    // "ChineseTraditional" for zh_TW, zh_HK, zh_MO, zh_Hant..., "English" otherwise.
    // Read from LANGUAGE, LC_ALL, LC_MESSAGES, LANG unless set.
    static std::string systemLanguage();
    static void SetSystemLanguage(const std::string& name);
    // The locale rule above, for one locale text ("zh_CN.UTF-8", "zh-Hant-TW", "en_US").
    static std::string LanguageOfLocale(const std::string& locale);

    static NetworkReachability internetReachability();  // ViaLocalArea unless set
    static void SetInternetReachability(NetworkReachability r);

    // Opens a link in the browser or store. Headless runs log it; the desktop starts
    // xdg-open directly (no shell). Only http, https and market links are opened.
    static void OpenURL(const std::string& url);
    // Replaces what OpenURL does (tests, a backend with its own browser); null restores it.
    static void SetOpenURLHandler(std::function<void(const std::string&)> handler);

    // Asks the engine to quit at the start of the next frame.
    static void Quit();

    // Made once per data folder and kept there, so it survives restarts.
    static std::string deviceUniqueIdentifier();
    static std::string version();     // setting "app.version", "1.0.0" by default
    static std::string identifier();  // the app's package name: setting "app.identifier"
    static std::string platform();    // "Desktop"

    static void Reset();  // engine teardown
};

}  // namespace eng
