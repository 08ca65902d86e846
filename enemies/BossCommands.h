#pragma once
// The driver's command for the dragon (docs/bosses.md): `hit-dragon [SHOTS]`, shots on
// the dragon's collider as the weapon resolves them.
void InstallBossCommands();
