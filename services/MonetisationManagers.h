#pragma once
// Creates the run-long managers of adverts and purchases under `root` (an object kept
// across scene loads): "AdManagers" (IronSourceManager, Example) and "IAPManager".
// The loading scene builds them; a second call finds the existing ones.
namespace eng {
class GameObject;
}

namespace fen {

class IronSourceManager;
class Example;
class IAPManager;

struct MonetisationManagers {
    IronSourceManager* firstNetwork = nullptr;
    Example* secondNetwork = nullptr;
    IAPManager* purchases = nullptr;
};

MonetisationManagers CreateMonetisationManagers(eng::GameObject* root);

}  // namespace fen
