/*
 * Connects the social SDK to the launch hooks, then finds or creates the log managers and the link
 * receiver and returns pointers to them. The hooks are assigned on every call, while objects are
 * created only where the lookup fails.
 */
#include "services/ServiceManagers.h"

#include "foundation/LaunchHooks.h"
#include "platform/SocialSdk.h"
#include "services/AppLogManager.h"
#include "services/DeepLink.h"
#include "services/LogServerManager.h"

namespace fen {

ServiceManagers CreateServiceManagers() {
    // The social SDK that the global game state starts on its first frame.
    LaunchHooks::SocialIsInitialized() = [] { return plat::SocialSdk::IsInitialized(); };
    LaunchHooks::SocialActivateApp() = [] { plat::SocialSdk::ActivateApp(); };
    LaunchHooks::SocialInit() = [](std::function<void(bool)> onInit, std::function<void(bool)> onHide) {
        plat::SocialSdk::Init(std::move(onInit), std::move(onHide));
    };
    ServiceManagers m;
    // The two log managers are treated as a pair: they are reused only if both exist, and
    // otherwise both are added to one new object.
    if (LogServerManager::HasInstance() && AppLogManager::HasInstance()) {
        m.logServer = &LogServerManager::Instance();
        m.appLog = &AppLogManager::Instance();
    } else {
        auto* go = eng::GameObject::Create("LogManagers");
        eng::GameObject::DontDestroyOnLoad(go);
        m.logServer = go->AddComponent<LogServerManager>();
        m.appLog = go->AddComponent<AppLogManager>();
    }
    // The receiver is searched for by type, independently of the pair above.
    if (auto* existing = eng::GameObject::FindObjectOfType<DeepLink>()) {
        m.deepLink = existing;
    } else {
        auto* go = eng::GameObject::Create("DeepLink");
        m.deepLink = go->AddComponent<DeepLink>();
    }
    return m;
}

}  // namespace fen
