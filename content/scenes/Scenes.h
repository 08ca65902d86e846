#pragma once
// Scene registrations of the loading scene and the merge-scene stand-in.
namespace fen::content {

// "start": the run-long objects and the loader.
void RegisterStartScene();
// "demo": a minimal merge scene until the merge game provides the real one.
void RegisterDemoPlaceholder();

}  // namespace fen::content
