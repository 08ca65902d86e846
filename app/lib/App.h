#pragma once
// The game binary: option parsing, backend choice, the frame loop or the driver.
namespace fen {

// Exit status: 0 on success, 1 when a driven command failed or the game could not
// start, 2 for bad options.
int RunApp(int argc, char** argv);

// Registers every game layer (foundation, services, merge) and then the content, as the
// game does before its engine starts. Test fixtures that build the game's own scenes
// call it too. Safe to call more than once.
void RegisterGame();

}  // namespace fen
