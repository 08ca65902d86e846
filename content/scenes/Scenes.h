#pragma once
// Scene registrations of the loading scene and the merge scene.
namespace fen::content {

// "start": the run-long objects and the loader.
void RegisterStartScene();
// "demo": the merge screen, with the templates it loads.
void RegisterDemoPlaceholder();
// Every battle scene name: a stand-in that returns to "demo" with a result
// (see docs/merge-hud.md).
void RegisterBattlePlaceholders();

}  // namespace fen::content
