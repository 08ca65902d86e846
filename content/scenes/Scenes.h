#pragma once
// Scene registrations of the loading scene and the merge scene.
namespace eng {
class GameObject;
}

namespace fen::content {

// "start": the run-long objects and the loader.
void RegisterStartScene();
// "demo": the merge screen, with the templates it loads.
void RegisterDemoPlaceholder();
// Sorting orders of the merge screen's canvases that draw above the scene's own: the
// side menu's blocker, the side menu over it, and the pop-up panels over everything.
constexpr int kMenuBlockerSortingOrder = 5;
constexpr int kMenuSortingOrder = 6;
constexpr int kPopUpSortingOrder = 10;

// Gives every text under `root` its Chinese version (font, and the Chinese words of a
// caption written in the scene).
void AddChineseVersions(eng::GameObject* root);

// The campaign battle scenes, with the enemy and battle-panel templates (docs/battle.md).
void RegisterBattleScenes();
// The driver command `battle-result` (docs/driver.md).
void RegisterBattleResultCommand();

}  // namespace fen::content
