#pragma once
// Registers the merge screen with the engine and the layers below it: the set-up order
// of its controllers, and the save driver's question for the tutorial step. Called at
// start-up and by test fixtures; calling it again only fills the hook again (after a
// test emptied it). See docs/engine.md, "Game modules".
void RegisterMerge();
