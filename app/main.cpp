/*
 * Hands the process arguments to RunApp and returns its result as the exit status.
 */
#include "app/lib/App.h"

int main(int argc, char** argv) { return fen::RunApp(argc, argv); }
