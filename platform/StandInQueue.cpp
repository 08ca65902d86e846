#include "platform/StandInQueue.h"

#include <memory>

#include "engine/core/App.h"
#include "engine/core/Automation.h"
#include "engine/core/Backend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace plat {
namespace {
// Counts down by posting itself again: 3 is posted, then 2, then 1, and the third post runs fn. If
// a hop finds no engine, the chain ends and fn is dropped. The shared_ptr lets the hops pass on
// one function without copying it.
void Chain(int left, std::shared_ptr<std::function<void()>> fn) {
    auto* e = eng::Engine::TryGet();
    if (!e) return;
    e->Post([left, fn] {
        if (left <= 1) {
            (*fn)();
            return;
        }
        Chain(left - 1, fn);
    });
}

bool SetPrefixed(const std::string& prefix, const std::vector<std::string>& args, nlohmann::json& answer,
                 std::string& error) {
    if (args.size() != 2) {
        error = prefix + " needs KEY VALUE (see docs/ads-and-store.md)";
        return false;
    }
    // For the ads command, "first.order skipped" sets ads.first.order to skipped.
    const std::string key = prefix + "." + args[0];
    eng::Settings::Set(key, args[1]);
    answer["setting"] = key;
    answer["value"] = args[1];
    return true;
}
}  // namespace

void PostAfterFrames(int frames, std::function<void()> fn) {
    // Zero and negative counts become 1, so fn still goes through the queue.
    Chain(frames < 1 ? 1 : frames, std::make_shared<std::function<void()>>(std::move(fn)));
}

int AutoResolveFrames(const std::string& key) {
    // A set key wins on the desktop too. Without one, a headless run gets 6 frames and a desktop
    // run -1, which leaves the advert to its close button.
    if (eng::Settings::Has(key)) return static_cast<int>(eng::Settings::GetNumber(key, -1));
    auto* e = eng::Engine::TryGet();
    const bool headless = !e || e->backend().headless();
    return headless ? 6 : -1;
}

void ApplyNetworkSetting() {
    // An unset key leaves the engine's reachability as it is.
    if (!eng::Settings::Has("network.reachable")) return;
    eng::Application::SetInternetReachability(eng::Settings::GetBool("network.reachable", true)
                                                  ? eng::NetworkReachability::ViaLocalArea
                                                  : eng::NetworkReachability::NotReachable);
}

void InstallStandInCommands() {
    // Both ad networks come through here, so each name is looked up first and added once.
    if (!eng::Automation::FindCommand("ads"))
        eng::Automation::AddCommand(
            "ads", [](const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
                return SetPrefixed("ads", args, answer, error);
            });
    if (!eng::Automation::FindCommand("store"))
        eng::Automation::AddCommand(
            "store", [](const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
                return SetPrefixed("store", args, answer, error);
            });
    if (!eng::Automation::FindCommand("network"))
        eng::Automation::AddCommand(
            "network", [](const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
                if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
                    error = "network needs on or off";
                    return false;
                }
                const bool on = args[0] == "on";
                eng::Settings::Set("network.reachable", on ? "true" : "false");
                ApplyNetworkSetting();
                answer["reachable"] = on;
                return true;
            });
}

}  // namespace plat
