#pragma once
// Scene registrations of the loading scene and the merge scene.
namespace fen::content {

// "start": the run-long objects and the loader.
void RegisterStartScene();
// "demo": the merge screen, with the templates it loads.
void RegisterDemoPlaceholder();
// The campaign battle scenes, with the enemy and battle-panel templates (docs/battle.md).
void RegisterBattleScenes();
// The battle names not built yet ("Leve1"): a stand-in that returns to "demo" with a
// result; and the driver command `battle-result` (docs/driver.md).
void RegisterBattlePlaceholders();
// The stand-in scene's one object (also a zombie-book visit to a battle scene).
void BuildBattleStandIn();

}  // namespace fen::content
