/*
 * Queues links from any thread and hands them to the receiver one at a time, oldest first, from a
 * step posted to the engine. Open and Start both end in QueueFlushLocked, which posts Deliver only
 * when there is a receiver, a link and an engine. Until then links stay in the pending queue. One
 * mutex guards the shared state.
 */
#include "platform/DeepLinkPlugin.h"

#include <deque>
#include <mutex>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "platform/PlatformLog.h"

namespace plat {
namespace {
struct State {
    std::mutex mutex;
    std::string objectName;
    DeepLinkPlugin::Receiver receiver;
    std::deque<std::string> pending;
    // True while a posted Deliver has not yet run, so a burst of links posts one step.
    bool flushQueued = false;
    bool launchTaken = false;
};
State& S() {
    static State s;
    static bool hooked = [] {
        eng::Engine::OnReset([] { DeepLinkPlugin::Reset(); });
        return true;
    }();
    (void)hooked;
    return s;
}

void Deliver() {
    auto& s = S();
    for (;;) {
        std::string uri;
        DeepLinkPlugin::Receiver receiver;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.flushQueued = false;
            if (!s.receiver || s.pending.empty()) return;
            uri = std::move(s.pending.front());
            s.pending.pop_front();
            receiver = s.receiver;
        }
        // Called with the mutex released, on a copy of the receiver, so the receiver may itself
        // call Open or Start without deadlock. A link it opens is picked up by this loop, and the
        // extra step posted for it then finds the queue empty.
        receiver(uri);
    }
}

// Queues delivery for the next frame's main-thread step. Caller holds the mutex.
void QueueFlushLocked(State& s) {
    if (s.flushQueued || !s.receiver || s.pending.empty()) return;
    // Without an engine the flag stays false, so the next Open or Start tries again.
    if (auto* e = eng::Engine::TryGet()) {
        s.flushQueued = true;
        e->Post([] { Deliver(); });
    }
}
}  // namespace

void DeepLinkPlugin::Start(const std::string& objectName, Receiver receiver) {
    InstallCommand();
    nlohmann::ordered_json call;
    call["kind"] = "deeplink";
    call["call"] = "start";
    call["object"] = objectName;
    PlatformLog::Record(std::move(call));
    auto& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.objectName = objectName;
    s.receiver = std::move(receiver);
    eng::Log::Info("deep-link plugin started for \"" + objectName + "\"");
    // A launch link can also come from the settings ("deeplink.launch", or the
    // environment's FEN_DEEPLINK_LAUNCH), once per run.
    if (!s.launchTaken) {
        s.launchTaken = true;
        std::string launch = eng::Settings::Get("deeplink.launch");
        if (!launch.empty()) s.pending.push_back(launch);
    }
    QueueFlushLocked(s);
}

void DeepLinkPlugin::Open(const std::string& uri) {
    auto& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pending.push_back(uri);
    QueueFlushLocked(s);
}

bool DeepLinkPlugin::ParseCommandLine(int argc, char** argv) {
    bool found = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument whatever it looks like; a final --link with nothing after it is
        // ignored.
        if (a == "--link" && i + 1 < argc) {
            Open(argv[++i]);
            found = true;
        } else if (a.rfind("--link=", 0) == 0) {
            // Seven is the length of "--link=", so --link=abc opens "abc".
            Open(a.substr(7));
            found = true;
        }
    }
    return found;
}

void DeepLinkPlugin::InstallCommand() {
    // Start calls this each time, so an existing command is left as it is.
    if (eng::Automation::FindCommand("link")) return;
    eng::Automation::AddCommand(
        "link", [](const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
            if (args.empty()) {
                error = "link needs the link text";
                return false;
            }
            Open(args[0]);
            answer["queued"] = true;
            return true;
        });
}

bool DeepLinkPlugin::Started() {
    auto& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return static_cast<bool>(s.receiver);
}

void DeepLinkPlugin::Reset() {
    auto& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.objectName.clear();
    // A Deliver still posted from before finds no receiver and returns.
    s.receiver = nullptr;
    s.pending.clear();
    s.flushQueued = false;
    s.launchTaken = false;
}

}  // namespace plat
