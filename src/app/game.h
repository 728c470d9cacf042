#pragma once
// The game without its window: runtime, content, the start scene, and when the loop may sleep.
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"

namespace tolva {

class Runtime;
class ContentLibrary;
class Platform;

/// The scene the game opens with when the content has one by this name; otherwise the first scene.
inline constexpr const char* kStartScene = "Boot";
/// The scene to open first, or "" when the content has no scenes.
std::string StartScene(const ContentLibrary& lib);

/// How long the loop may wait for input, in seconds: 0 while something needs frames, until the next due
/// timer otherwise, and `idleCap` when nothing is scheduled at all.
double IdleTimeout(bool busy, bool dirty, double nextDue, double idleCap = 60);

/// A script's text from a file, or from standard input for "-"; nothing (and a reason) when unreadable.
std::optional<std::string> ReadScriptText(const std::string& source, std::string& error);

class Game {
 public:
  explicit Game(const Options& options);
  ~Game();

  /// Loads the content and opens the start scene; false, with the errors logged, when that fails.
  bool Start();
  /// One frame of `dt` seconds.
  void Frame(float dt);
  /// IdleTimeout for the current state.
  double Timeout() const;
  /// 0 only when `scriptOk` and nothing logged an error.
  static int ExitStatus(bool scriptOk);

  Runtime& runtime() { return *runtime_; }
  ContentLibrary& content() { return *content_; }
  const Options& options() const { return options_; }

 private:
  Options options_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<ContentLibrary> content_;
  std::unique_ptr<Platform> platform_;
};

}  // namespace tolva
