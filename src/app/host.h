#pragma once
// The game's window and main loop.
#include "app/options.h"

namespace tolva {

/// Runs the game: a window (or an offscreen surface when headless), the start scene, the loop, and the script
/// when one is given. Returns the process exit status.
int RunGame(const Options& options);

}  // namespace tolva
