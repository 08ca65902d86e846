/*
 * Each manager is looked up first and created only when its Instance() gives null, so repeated
 * calls hand back the objects already there.
 */
#include "services/MonetisationManagers.h"

#include "engine/core/Object.h"
#include "services/Example.h"
#include "services/IAPManager.h"
#include "services/IronSourceManager.h"

namespace fen {

MonetisationManagers CreateMonetisationManagers(eng::GameObject* root) {
    MonetisationManagers m;
    m.firstNetwork = IronSourceManager::Instance();
    m.secondNetwork = Example::Instance();
    m.purchases = IAPManager::Instance();
    // Both advert components share one object, which is made only if at least one is absent and
    // then carries just the missing one.
    if (!m.firstNetwork || !m.secondNetwork) {
        auto* ads = eng::GameObject::Create("AdManagers", root);
        if (!m.firstNetwork) m.firstNetwork = ads->AddComponent<IronSourceManager>();
        if (!m.secondNetwork) m.secondNetwork = ads->AddComponent<Example>();
    }
    if (!m.purchases) m.purchases = eng::GameObject::Create("IAPManager", root)->AddComponent<IAPManager>();
    return m;
}

}  // namespace fen
