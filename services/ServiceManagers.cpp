#include "services/ServiceManagers.h"

#include "services/AppLogManager.h"
#include "services/DeepLink.h"
#include "services/LogServerManager.h"

namespace fen {

ServiceManagers CreateServiceManagers() {
    ServiceManagers m;
    if (LogServerManager::HasInstance() && AppLogManager::HasInstance()) {
        m.logServer = &LogServerManager::Instance();
        m.appLog = &AppLogManager::Instance();
    } else {
        auto* go = eng::GameObject::Create("LogManagers");
        eng::GameObject::DontDestroyOnLoad(go);
        m.logServer = go->AddComponent<LogServerManager>();
        m.appLog = go->AddComponent<AppLogManager>();
    }
    if (auto* existing = eng::GameObject::FindObjectOfType<DeepLink>()) {
        m.deepLink = existing;
    } else {
        auto* go = eng::GameObject::Create("DeepLink");
        m.deepLink = go->AddComponent<DeepLink>();
    }
    return m;
}

}  // namespace fen
