#pragma once
// What the panels layer registers with the engine: the order in which panels that must
// act before the save driver run.
void RegisterPanels();
