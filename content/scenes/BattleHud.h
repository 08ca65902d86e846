#pragma once
// The battle HUD under the rig "GameManager" (docs/battle.md).
class SpawnManager;
namespace eng {
class GameObject;
}

namespace fen::content {

// Builds "GameManager/Canvas" with "MainUI" and "PopUpWindows"; the level driver gets
// its counter, banner and warning from it.
void BuildBattleHud(eng::GameObject* rig, eng::GameObject* player, SpawnManager* driver);

}  // namespace fen::content
