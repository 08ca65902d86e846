#pragma once
// Registers the battle with the engine and the layers below it: the enemy behaviour
// classes that level strings name (stand-ins until the enemy kinds register their own)
// and the battle scene's set-up order. Safe to call more than once.
void RegisterBattle();
