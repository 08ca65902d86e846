#pragma once
// Registers the analytics and store services with the engine and the foundation: the
// store's statics forgotten at each engine reset, and the launch hooks through which
// the loader and the save driver report to the log-server and analytics managers.
// Called at start-up and by test fixtures; calling it again only fills the hooks again
// (after a test emptied them). See docs/engine.md, "Game modules".
namespace fen {
void RegisterServices();
}  // namespace fen
