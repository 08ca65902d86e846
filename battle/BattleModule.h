#pragma once
// Registers the battle with the engine: the battle scene's set-up order. Safe to call
// more than once.
void RegisterBattle();
