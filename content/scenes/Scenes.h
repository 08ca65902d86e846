#pragma once
// Scene registrations of the loading scene and the merge-scene stand-in.
namespace fen::content {

// "start": the run-long objects and the loader.
void RegisterStartScene();
// "demo": a minimal merge scene until the merge game provides the real one.
void RegisterDemoPlaceholder();
// Every battle scene name: a stand-in that returns to "demo" with a result
// (see docs/merge-hud.md).
void RegisterBattlePlaceholders();

}  // namespace fen::content
