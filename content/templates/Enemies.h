#pragma once
// The enemies' templates and animation controllers: the ground models "Prefabs/ZombieA"
// to "ZombieC" (each carries every prop a kind switches on), the creatures
// "Prefabs/Spider", "Bat" and "Wolf", the spider's pooled ball "Prefabs/SpiderPrison",
// the pooled ground-shatter effect "Prefabs/震碎", and the controllers
// "AniController/..." the kinds install.
namespace eng {
class GameObject;
}

namespace fen::content {

void RegisterEnemyTemplates();
// What a battlefield needs for its enemies: a floor to land and fall on (layer "floor")
// and the defence line's barrier with its HitCollider, at the line's depth `lineZ`.
void AddEnemyBattlefield(eng::GameObject* world, float lineZ);

}  // namespace fen::content
