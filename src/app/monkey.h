#pragma once
// A seeded monkey: random taps, drags and waits on whatever the screen offers, with jumps of the clock, to find
// what no hand-written script thinks of. The same seed on the same build plays the same game.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolva {

class ScriptWorld;

struct MonkeyOptions {
  uint64_t seed = 1;
  int actions = 1000;
  /// Seconds a screen may offer nothing to tap (a loading screen, a transition) before it counts as a dead end.
  double patience = 45;
  /// Frames that make a second of the world's clock, for the pauses between actions.
  int framesPerSecond = 60;
  /// Moves the clock ahead without frames; none leaves time jumps out.
  std::function<void(double seconds)> jump;
  /// Called every few hundred actions with the count so far.
  std::function<void(int done)> progress;
  /// Places the run must reach: a place is the screen or layer a tapped object belongs to (see `MonkeyPlace`).
  std::vector<std::string> mustReach;
  /// Told once at the end, with every place reached in the order first reached.
  std::function<void(const std::vector<std::string>& places)> reached;
};

/// The place of an object's path: the screen root under "Screens/SafeArea" ("MatchSetupRoot"), else the top-level
/// object (a modal, "BansModal", or a layer such as "Alerts").
std::string MonkeyPlace(const std::string& path);

/// Plays `actions` random actions. "" when it ended well; otherwise what went wrong and the action that led
/// there: a logged error, a screen without a way out, a failure of the game's frame, or a place of `mustReach`
/// never reached.
std::string RunMonkey(ScriptWorld& world, const MonkeyOptions& options);

}  // namespace tolva
