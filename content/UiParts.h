#pragma once
// Small builders shared by the content that lays out UI in code (the merge HUD, the
// panel templates): a picture of the game's flat art by name and a placed UI object.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace fen::content {

// "Art/<name>" from the art atlas.
inline std::shared_ptr<eng::Sprite> Art(const std::string& name) {
    return eng::Resources::Load<eng::Sprite>("Art/" + name);
}

// A UI object under `parent` whose anchors and pivot both sit at `anchor`, placed at
// `pos` with `size`.
inline eng::GameObject* UI(const std::string& name, eng::GameObject* parent, eng::Vec2 anchor, eng::Vec2 pos,
                           eng::Vec2 size) {
    eng::GameObject* go = eng::ui::CreateUIObject(name, parent);
    eng::ui::RectOf(go)->Place(anchor, pos, size);
    return go;
}

}  // namespace fen::content
