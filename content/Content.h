#pragma once
// Everything the game is made of, registered by name before the engine starts:
// scenes with SceneManager::Register, templates with Resources::RegisterTemplate,
// and the procedural art. The game starts in the scene "start".
namespace fen::content {

// Registers every scene and template; safe to call more than once.
void RegisterAll();

}  // namespace fen::content
