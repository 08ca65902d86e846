#pragma once
// The big enemies' templates: the twelve bosses and the worm ("Prefabs/" + name, the names
// of the level driver's boss list), the dragon with its fire balls and flare, the worm's
// ball, their animator controllers; the battle scene's dragon object and the worm's emerge
// points; and the zombie book "Prefabs/BookManager" (docs/bosses.md).
#include <string>
#include <vector>

namespace eng {
class GameObject;
}
class SpawnManager;

namespace fen::content {

// The boss list of the battle scenes: the twelve boss kinds, then the worm "地龙".
const std::vector<std::string>& BossTemplateNames();
void RegisterBossTemplates();

// The battle scene's dragon (switched off, at the start of its fly-in) under `world`, and
// the dragon's way points and the worm's four emerge points, set on the level driver.
eng::GameObject* BuildDragonObject(eng::GameObject* world, SpawnManager& driver);

}  // namespace fen::content
