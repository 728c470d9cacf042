#pragma once
// The command line of the game.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"

namespace tolva {

struct Options {
  std::string dataDir;  // empty: the user's data folder
  std::string contentDir;
  std::string backend;
  Vec2 size{540, 1080};
  uint64_t seed = 1;
  bool seedGiven = false;
  bool developer = false;
  bool tutorial = true;  // the bundled server starts new clubs in the onboarding tutorial; off: with it done
  bool headless = false;
  int scriptRate = 60;  // frames a second of a script's manual clock
  std::string script;   // a file, "-" for standard input, empty for none
  std::string scene;    // opened in place of the start scene (developing a screen on its own); empty for none
  bool checkContent = false;
  bool verbose = false;  // the log also says what the game does (requests and their bodies, timings)
  /// Headless runs and scripts, also in a window, run on a manual clock: a script plays the same either way.
  bool ManualClock() const { return headless || !script.empty(); }
  /// Errors and real warnings by default; with `verbose`, every line.
  LogLevel ConsoleLevel() const { return verbose ? LogLevel::Info : LogLevel::Warning; }
  std::string report;  // with checkContent: "uniformity" adds the counts of its warnings, "unnamed" the full list
};

/// Parses the command line. On --help or a mistake, returns the exit status and leaves the text to show
/// (help on standard output, mistakes on standard error) in `message`; otherwise returns nothing.
std::optional<int> ParseOptions(int argc, const char* const* argv, Options& out, std::string& message);

/// "540x1080" as a size; false unless both sides are whole numbers from 1 to 16384.
bool ParseSize(const std::string& text, Vec2& out);

/// The content folder when none is given: the source tree's, else `<exe dir>/../content`.
std::string DefaultContentDir(const std::string& exePath);
/// The data folder when none is given: $XDG_DATA_HOME/tolva, else ~/.local/share/tolva.
std::string DefaultDataDir();

}  // namespace tolva
