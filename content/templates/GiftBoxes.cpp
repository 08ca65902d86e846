// The gift-box templates "ComResources/2DPrefabs/Box1".."Box5": a root with its own
// canvas (its drawing order rises once the box has landed) and the BoxScript, a child
// "Image" with the button and the box picture, and under it the super box's wings.
#include <string>

#include "content/templates/Templates.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widgets.h"
#include "merge/BoxScript.h"

namespace fen::content {
namespace {

using eng::GameObject;

GameObject* BuildBox(GameObject* parent, int kind) {
    GameObject* root = eng::ui::CreateUIObject("Box" + std::to_string(kind), parent);
    eng::ui::RectOf(root)->Place({0.5f, 0.5f}, {0, 0}, {130, 130});
    auto* canvas = root->AddComponent<eng::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 1;
    GameObject* image = eng::ui::CreateUIObject("Image", root);
    eng::ui::RectOf(image)->Place({0.5f, 0.5f}, {0, 0}, {120, 120});
    auto* picture = image->AddComponent<eng::Image>();
    picture->sprite = eng::Resources::Load<eng::Sprite>("ComResources/2DPrefabs/Box" + std::to_string(kind));
    auto* button = image->AddComponent<eng::Button>();
    button->targetGraphic = eng::Handle<eng::Graphic>(picture);
    GameObject* wings = eng::ui::CreateUIObject("Wings", image);
    eng::ui::RectOf(wings)->Place({0.5f, 0.5f}, {0, 10}, {200, 70});
    auto* wingsImage = wings->AddComponent<eng::Image>();
    wingsImage->sprite = eng::Resources::Load<eng::Sprite>("Art/Wings");
    wingsImage->set_color(kind == 4 ? eng::Color::White() : eng::Color(1, 1, 1, 0));
    wingsImage->raycastTarget = kind == 4;
    wings->SetAsFirstSibling();
    root->AddComponent<BoxScript>();
    return root;
}

}  // namespace

void RegisterGiftBoxes() {
    for (int kind = 1; kind <= 5; ++kind)
        eng::Resources::RegisterTemplate("ComResources/2DPrefabs/Box" + std::to_string(kind),
                                         [kind](GameObject* parent) { return BuildBox(parent, kind); });
}

}  // namespace fen::content
