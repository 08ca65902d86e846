#pragma once
// The battle HUD under the rig "GameManager" (docs/battle.md).
class SpawnManager;
namespace eng {
class GameObject;
}

namespace fen::content {

// Builds "GameManager/Canvas" with "MainUI" and "PopUpWindows"; the level driver gets
// its counter, banner and warning from it.
// A null driver (the tutorial battle) leaves the banner hidden.
void BuildBattleHud(eng::GameObject* rig, eng::GameObject* player, SpawnManager* driver);
// The HUD's templates ("Prefabs/8kill", the pet wolves, the lesson zombie) and the
// tutorial battle "Leve1", built by `buildBattle` with the campaign battlefield.
void RegisterBattleHudTemplates(void (*buildBattle)(const char* sceneName));

}  // namespace fen::content
