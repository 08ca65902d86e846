#pragma once
// Registers the enemy behaviour classes that level strings and templates name, each
// creatable by its class name. Safe to call more than once.
void RegisterEnemies();
