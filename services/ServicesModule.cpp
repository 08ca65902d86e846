/*
 * Fills the launch hooks with calls into the log-server and analytics managers, and has the
 * store's static state cleared at each engine reset.
 */
#include "services/ServicesModule.h"

#include "engine/core/Engine.h"
#include "foundation/LaunchHooks.h"
#include "services/AnalyticsRecords.h"
#include "services/AppLogManager.h"
#include "services/IAPManager.h"
#include "services/LogServerManager.h"

namespace fen {

void RegisterServices() {
    static bool resetRegistered = false;
    // The flag lets repeated calls add the reset callback only once, while the hooks below are
    // assigned every time.
    if (!resetRegistered) {
        resetRegistered = true;
        eng::Engine::OnReset([] {
            IAPManager::m_StoreController = nullptr;
            IAPManager::m_StoreExtensionProvider = nullptr;
            IAPManager::Merge() = {};
        });
    }
    // The hooks look the manager up when they fire, not when they are registered, so registration
    // can come before the managers are created.
    LaunchHooks::LoaderEntered() = [] { LogServerManager::Instance().LogEnterFirst(); };
    LaunchHooks::LoaderFinished() = [] {
        LogServerManager::Instance().LogLoadSuccess();
        AppLogManager::Instance().CallAppLog(gt_log_in{});
    };
    LaunchHooks::SetAbVersion() = [](const std::string& v) { AppLogManager::Instance().AbVersion = v; };
    LaunchHooks::SetGunVersion() = [](const std::string& v) { AppLogManager::Instance().GunAbcVersion = v; };
    LaunchHooks::SaveDriverStarted() = [] { LogServerManager::Instance().OnlineTimeLogInit(); };
    LaunchHooks::TutorialFinished() = [] { LogServerManager::Instance().LogJiaoChengCompose(); };
}

}  // namespace fen
