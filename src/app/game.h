#pragma once
// The game without its window: runtime, content, the start scene, and when the loop may sleep.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/core/clock.h"

namespace tolva {

class Runtime;
class ContentLibrary;
class Platform;
namespace server {
class BundledServer;
class ManualServerClock;
}  // namespace server

/// The scene the game opens with when the content has one by this name; otherwise the first scene.
inline constexpr const char* kStartScene = "Boot";
/// The scene to open first, or "" when the content has no scenes.
std::string StartScene(const ContentLibrary& lib);

/// How long the loop may wait for input, in seconds: 0 while something needs frames, until the next due
/// timer otherwise, and `idleCap` when nothing is scheduled at all.
double IdleTimeout(bool busy, bool dirty, double nextDue, double idleCap = 60);

/// Whether `url` may name a remote backend: https, or plain http to a loopback host. Leaves the reason in
/// `error` otherwise.
bool AcceptableBackendUrl(const std::string& url, std::string& error);

/// A script's text from a file, or from standard input for "-"; nothing (and a reason) when unreadable.
std::optional<std::string> ReadScriptText(const std::string& source, std::string& error);

/// What the allocator holds, in bytes: its heaps, the part of them in use and the part free (what no return of
/// freed memory gives back lies there, in pieces between live blocks), and the large blocks mapped apart.
struct HeapFigures {
  size_t heap = 0, inUse = 0, free = 0, mapped = 0;
};
/// Zero where the allocator does not tell.
HeapFigures ReadHeapFigures();

/// When to give freed memory back between changes of scene: a screen switched at home frees its objects, art and
/// texts too. The allocator's free bytes are read once a second, and memory goes back when they have grown by
/// `kGrowth` over their lowest since the last return; what stayed free through a return counts for nothing,
/// since much of it lies in pieces between live objects that no return hands back.
class FreedMemoryWatch {
 public:
  static constexpr size_t kGrowth = 1 << 20;
  /// A reading of the allocator's unused bytes; true when memory is to go back now.
  bool Read(size_t freeBytes) {
    low_ = std::min(low_, freeBytes);
    return freeBytes > low_ + kGrowth;
  }
  /// Memory went back, leaving `freeBytes` unused.
  void Returned(size_t freeBytes) { low_ = freeBytes; }

 private:
  size_t low_ = 0;
};

class Game {
 public:
  /// `clockStart`: where a manual clock starts (a script's restart continues the time).
  explicit Game(const Options& options, std::optional<Ticks> clockStart = std::nullopt);
  ~Game();

  /// Loads the content and opens the start scene; false, with the errors logged, when that fails.
  bool Start();
  /// One frame of `dt` seconds.
  void Frame(float dt);
  /// Whether the last frame stood still, its clock held while an answer of the backend was on its way.
  bool HeldLastFrame() const { return heldLastFrame_; }
  /// IdleTimeout for the current state.
  double Timeout() const;
  /// 0 only when `scriptOk` and nothing logged an error.
  static int ExitStatus(bool scriptOk);
  /// The player asked to quit, or to restart (then the host starts the game again).
  bool QuitRequested();
  bool RestartRequested();
  /// Tells the app that the window gained or lost focus, that memory runs low, or that the app quits.
  void ReportFocus(bool hasFocus);
  void ReportLowMemory();
  /// Moves a manual clock ahead without frames (scripts: the player comes back later); nothing on the real clock.
  void Jump(double seconds);
  void ReportQuit();

  Runtime& runtime() { return *runtime_; }
  ContentLibrary& content() { return *content_; }
  const Options& options() const { return options_; }

 private:
  /// The bundled server's clock takes the game's, so that a request of the next frame sees the same time.
  void FollowClock();
  /// Points `$TolvaAPI` at the backend: the bundled server on a socket in the data folder, or `--backend`.
  bool ConnectBackend();

  Options options_;
  std::unique_ptr<server::BundledServer> server_;
  std::shared_ptr<server::ManualServerClock> serverClock_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<ContentLibrary> content_;
  std::unique_ptr<Platform> platform_;
  /// When the memory the last change of scene freed goes back to the system (real time of the runtime's clock).
  std::optional<double> returnFreedAt_;
  bool heldLastFrame_ = false;
  bool quitting_ = false;  // the window was closed or the game is ending: requests on their way are let go
  FreedMemoryWatch freedWatch_;
  double freedCheckAt_ = 0;
};

}  // namespace tolva
