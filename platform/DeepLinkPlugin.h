#pragma once
// Stand-in for the deep-link plugin. The game starts it with the name of its
// receiving object; from then on every link that opens the app is handed to that
// receiver on the main thread, during the frame loop. On the desktop a link comes
// from the command line (--link URI), the setting "deeplink.launch" (read when the
// plugin starts) or the automation driver ("link URI");
// a link that arrives before the plugin was started waits for it.
#include <functional>
#include <string>

namespace plat {

class DeepLinkPlugin {
public:
    using Receiver = std::function<void(const std::string& uri)>;

    // The plugin's "start": links now go to `receiver` (the object named `objectName`).
    static void Start(const std::string& objectName, Receiver receiver);
    // A link that opened the app; safe from any thread.
    static void Open(const std::string& uri);
    // Takes "--link URI" or "--link=URI" from the program's arguments. True when found.
    static bool ParseCommandLine(int argc, char** argv);
    // Offers the driver command "link URI" (done by Start too).
    static void InstallCommand();
    static bool Started();
    static void Reset();
};

}  // namespace plat
