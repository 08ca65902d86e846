#pragma once
#include <string>
#include <vector>

// Object templates of the merge screen registered by resource path.
namespace eng {
class GameObject;
}

namespace fen::content {

// "ComResources/2DPrefabs/Box1".."Box5": the gift boxes.
void RegisterGiftBoxes();

// "Panels/<member of ComPanelType>" for the merge screen's panels that exist, with their
// row and icon templates; also installs the toast's text hook and the purchase fly-in.
void RegisterPanelTemplates();
// The template paths of those panels, for the merge scene's panel list.
std::vector<std::string> PanelTemplatePaths();

// The battle's fireballs "Prefabs/DragonFire0".."4", the worm's ball "Prefabs/CylinderPrison",
// the broken barrel and the blasts.
void RegisterProjectileTemplates();

// Builds the merge HUD "Compose" with its widgets under `canvas` and returns it.
eng::GameObject* BuildComposeHud(eng::GameObject* canvas);

}  // namespace fen::content
