#pragma once
// The game's window and main loop.
#include "app/options.h"

namespace tolva {

class Runtime;

/// Tells every live component that offers `OnApplicationPause(bool)` that the game went to the background
/// (`true`) or came back, in tree order of the scenes in load order.
void ReportApplicationPause(Runtime& runtime, bool paused);

/// Runs the game: a window (or an offscreen surface when headless), the start scene, the loop, and the script
/// when one is given. Returns the process exit status; `restart`, when given, tells whether the player asked for
/// the game to start again.
int RunGame(const Options& options, bool* restart = nullptr);

}  // namespace tolva
