#pragma once
// The game binary: option parsing, backend choice, the frame loop or the driver.
namespace fen {
int RunApp(int argc, char** argv);
}
