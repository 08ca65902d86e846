// The loading scene "start": the analytics managers, the language, then the run-long
// objects under one root that survives scene loads (the global state, the save driver
// and the sound service; the panel manager keeps its own root alive), and the loader
// with its counter.
#include "content/scenes/Scenes.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/ComAudio.h"
#include "foundation/GameManager.h"
#include "foundation/LanguageManager.h"
#include "foundation/LoadManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveManagerCom.h"
#include "services/MonetisationManagers.h"
#include "services/ServiceManagers.h"

namespace fen::content {
namespace {

void BuildStart() {
    using eng::GameObject;
    // Creation order is the order of the creation calls: the language and the
    // log-server facade exist before the save driver starts the online-time log.
    GameObject::Create("LanguageManager")->AddComponent<LanguageManager>();
    fen::CreateServiceManagers();

    GameObject* root = GameObject::Create("GameRoot");
    GameObject::DontDestroyOnLoad(root);
    GameObject::Create("GameManager", root)->AddComponent<GameManager>();
    GameObject::Create("SaveManager", root)->AddComponent<SaveManagerCom>();
    // One sound service for the run: the music source it keeps carries the merge
    // screen's music over a battle's return.
    GameObject::Create("ComAudio", root)->AddComponent<ComAudio>();
    fen::CreateMonetisationManagers(root);

    GameObject::Create("PanelManager")->AddComponent<PanelManager>();

    GameObject* canvas = eng::ui::CreateUIObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    GameObject* loading = eng::ui::CreateUIObject("Loading", canvas);
    eng::ui::RectOf(loading)->Stretch();
    GameObject* progress = eng::ui::CreateUIObject("ProgressText", loading);
    eng::ui::RectOf(progress)->Place({0.5f, 0.5f}, {0, 0}, {600, 80});  // one line for "100.00 / %"
    auto* text = progress->AddComponent<eng::Text>();
    text->fontSize = 40;
    text->alignment = eng::TextAnchor::MiddleCenter;
    auto* loader = loading->AddComponent<LoadManager>();
    loader->ProgressSliderText = eng::Handle<eng::Text>(text);
}

}  // namespace

void RegisterStartScene() { eng::SceneManager::Register("start", BuildStart); }

}  // namespace fen::content
