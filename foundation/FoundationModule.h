#pragma once
// Registers what the foundation needs of the engine: the run state its statics keep,
// forgotten at each engine reset. Called once at start-up (and by test fixtures that
// run several engines); further calls do nothing. See docs/engine.md, "Game modules".
void RegisterFoundation();
