#pragma once
// The game binary: option parsing, backend choice, the frame loop or the driver.
namespace fen {

// Exit status: 0 on success, 1 when a driven command failed or the game could not
// start, 2 for bad options.
int RunApp(int argc, char** argv);

}  // namespace fen
