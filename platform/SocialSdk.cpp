/*
 * Answers the game's social calls a frame later and lets the driver hide or show the game. Init
 * stores the hide callback at once but sets the initialized flag only in the queued step, just
 * before onInit runs; until then SetGameShown is logged and goes no further.
 */
#include "platform/SocialSdk.h"

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "platform/PlatformLog.h"
#include "platform/StandInQueue.h"

namespace plat {
namespace {

struct State {
    bool initialized = false;
    SocialSdk::HideCallback onHide;
};

State& S() {
    static State s;
    static bool hooked = [] {
        eng::Engine::OnReset([] { SocialSdk::Reset(); });
        return true;
    }();
    (void)hooked;
    return s;
}

void Log(const char* call, const nlohmann::ordered_json& extra = nlohmann::ordered_json::object()) {
    PlatformLog::RecordCall("social", call, extra);
}

}  // namespace

void SocialSdk::Init(InitCallback onInit, HideCallback onHide) {
    InstallCommand();
    // The outcome is fixed here and applied a frame later, so IsInitialized is still false when a
    // first Init returns.
    const bool ok = eng::Settings::GetBool("social.initOk", true);
    Log("Init", {{"ok", ok}});
    S().onHide = std::move(onHide);
    PostAfterFrames(1, [ok, onInit = std::move(onInit)] {
        S().initialized = ok;
        if (onInit) onInit(ok);
    });
}

bool SocialSdk::IsInitialized() { return S().initialized; }

void SocialSdk::ActivateApp() { Log("ActivateApp"); }

void SocialSdk::SetGameShown(bool shown) {
    Log(shown ? "ShowGame" : "HideGame");
    if (!S().initialized) return;
    // The callback is looked up when the post runs, so a Reset in between leaves nothing to call.
    PostAfterFrames(1, [shown] {
        if (S().onHide) S().onHide(shown);
    });
}

void SocialSdk::InstallCommand() {
    if (eng::Automation::FindCommand("social")) return;
    eng::Automation::AddCommand(
        "social", [](const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
            if (args.size() != 1 || (args[0] != "hide" && args[0] != "show")) {
                error = "social needs hide or show";
                return false;
            }
            SetGameShown(args[0] == "show");
            answer["shown"] = args[0] == "show";
            // The command succeeds before initialisation too; this field tells the driver whether
            // the game gets to hear of it.
            answer["initialized"] = S().initialized;
            return true;
        });
}

void SocialSdk::Reset() { S() = State{}; }

}  // namespace plat
