#pragma once
// The game's window and main loop.
#include "app/options.h"

namespace tolva {

/// Runs the game: a window (or an offscreen surface when headless), the start scene, the loop, and the script
/// when one is given. Returns the process exit status; `restart`, when given, tells whether the player asked for
/// the game to start again.
int RunGame(const Options& options, bool* restart = nullptr);

}  // namespace tolva
