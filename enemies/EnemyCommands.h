#pragma once
// The driver's enemy commands (docs/bosses.md): `enemies`, `hit-enemy PATH DAMAGE [head]`,
// `hit-dragon [SHOTS]`.
void RegisterEnemyCommands();
