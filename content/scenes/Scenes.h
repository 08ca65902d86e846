#pragma once
// Scene registrations of the loading scene and the merge scene.
namespace fen::content {

// "start": the run-long objects and the loader.
void RegisterStartScene();
// "demo": the merge screen, with the templates it loads.
void RegisterDemoPlaceholder();

}  // namespace fen::content
