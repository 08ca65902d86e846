#pragma once
// Object templates of the merge screen registered by resource path.
namespace eng {
class GameObject;
}

namespace fen::content {

// "ComResources/2DPrefabs/Box1".."Box5": the gift boxes.
void RegisterGiftBoxes();

// Builds the merge HUD "Compose" with its widgets under `canvas` and returns it.
eng::GameObject* BuildComposeHud(eng::GameObject* canvas);

}  // namespace fen::content
