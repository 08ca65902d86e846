// A minimal merge scene "demo" until the merge game builds the real one: it has the
// "PopUpWindows" parent, clears the panel stack and marks the merge screen as shown,
// as the merge controller and HUD do.
#include "content/scenes/Scenes.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/GameManager.h"
#include "foundation/PanelManager.h"

namespace fen::content {
namespace {

class DemoPlaceholder : public eng::Component {
public:
    void Awake() override {
        if (PanelManager* pm = PanelManager::Instance()) pm->ClearAll();
        if (GameManager* gm = GameManager::Instance()) gm->isLoaded = true;
    }
};

void BuildDemo() {
    using eng::GameObject;
    GameObject* canvas = eng::ui::CreateUIObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    eng::ui::CreateUIObject("Compose", canvas)->AddComponent<DemoPlaceholder>();
    eng::ui::CreateUIObject("PopUpWindows", canvas);
}

}  // namespace

void RegisterDemoPlaceholder() {
    if (!eng::SceneManager::Has("demo")) eng::SceneManager::Register("demo", BuildDemo);
}

}  // namespace fen::content
