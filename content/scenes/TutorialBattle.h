#pragma once
// The tutorial battle "Leve1" (docs/battle.md): built as a campaign battlefield, then
// given its lessons and lesson zombies in place of the level driver.
namespace eng {
class GameObject;
}

namespace fen::content {

// "Prefabs/XinShouGuai", the lesson and practice zombie.
void RegisterTutorialBattleTemplates();
// Switches the level driver off and adds the lesson driver, its three zombies and the
// hand and swipe lessons to a battlefield built for "Leve1".
void BuildTutorialBattle(eng::GameObject* rig, eng::GameObject* player, eng::GameObject* driverObject);

}  // namespace fen::content
