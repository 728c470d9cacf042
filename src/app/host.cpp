#include "app/host.h"

#include "engine/services/files.h"
#include "engine/services/instance_lock.h"

#include "app/game.h"
#include "app/script.h"
#include "engine/core/log.h"

#if __has_include("engine/platform/window.h")
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "engine/content/library.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/platform/window.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"

namespace fs = std::filesystem;

namespace tolva {

namespace {

constexpr float kFixedStep = 1.f / 60;
constexpr float kLongestStep = 0.1f;

class Host {
 public:
  /// A window, or (headless) none: then drawing goes to memory at `size`.
  Host(Game& game, Window* window, Renderer& renderer)
      : game_(game), window_(window), renderer_(renderer), ui_(UiSystem::Get()) {
    Renderer::SetCurrent(&renderer);
    ui_.SetViewport(renderer.PixelSize());
    clear_ = game.content().ThemeColor("ground").value_or(Color::Hex(0x0b1020));
  }
  ~Host() { Renderer::SetCurrent(nullptr); }

  /// Until the window closes: sleeps while idle, steps by real time, draws when something changed.
  void Loop() {
    double last = game_.runtime().clock().RealTime();
    while (Pump(game_.Timeout()) && !game_.QuitRequested()) {
      double now = game_.runtime().clock().RealTime();
      game_.Frame(static_cast<float>(std::min<double>(now - last, kLongestStep)));
      last = now;
      Draw(false);
    }
  }

  /// A script frame: input that arrived, a fixed step, and a draw when the window shows it.
  void ScriptFrame() {
    if (!game_.options().headless && !Pump(0)) quit_ = true;
    game_.Frame(kFixedStep);
    if (!game_.options().headless) Draw(false);
  }

  bool Shot(const std::string& file, std::string& error) {
    Draw(true);
    std::error_code ec;
    if (fs::path(file).has_parent_path()) fs::create_directories(fs::path(file).parent_path(), ec);
    if (WritePng(renderer_.ReadPixels(), file)) return true;
    error = "writing " + file + " failed";
    return false;
  }

  bool Quit() const { return quit_; }
  void Jump(double seconds) { game_.Jump(seconds); }

 private:
  /// Hands waiting input to the UI; false once the window was closed.
  bool Pump(double timeout) {
    if (!window_) return !quit_;
    for (auto& e : timeout > 0 ? window_->Wait(timeout) : window_->Poll()) {
      if (e.type == InputEvent::Type::Quit) {
        quit_ = true;
        game_.ReportQuit();
      }
      if (e.type == InputEvent::Type::FocusGained || e.type == InputEvent::Type::FocusLost) {
        game_.ReportFocus(e.type == InputEvent::Type::FocusGained);
        continue;
      }
      if (e.type == InputEvent::Type::LowMemory) {
        game_.ReportLowMemory();
        continue;
      }
      if (e.type == InputEvent::Type::Resize) {
        ui_.SetViewport(window_->PixelSize());
        continue;
      }
      ui_.Post(e);
    }
    return !quit_;
  }

  void Draw(bool force) {
    if (ui_.BuildDrawList(list_, force)) renderer_.Draw(list_, clear_);
  }

  Game& game_;
  Window* window_;
  Renderer& renderer_;
  UiSystem& ui_;
  Color clear_;
  DrawList list_;
  bool quit_ = false;
};

/// Runs the script's commands to their end, their first failure or a restart; true when every command run
/// succeeded. `restartFrom` is where the script goes on after a restart.
bool RunScript(Host& host, const std::vector<ScriptCommand>& commands, std::optional<size_t>& restartFrom) {
  UiScriptWorld world(
      UiSystem::Get(), [&] { host.ScriptFrame(); },
      [&](const std::string& file, std::string& error) { return host.Shot(file, error); },
      [&](double seconds) { host.Jump(seconds); });
  ScriptRunner runner(world, std::cout);
  bool ok = runner.Run(commands);
  restartFrom = runner.RestartFrom();
  return ok;
}

}  // namespace

int RunGame(const Options& options, bool* restart) {
  std::string error;
  files::SetDataDirOverride(options.dataDir);
  InstanceLock lock;
  switch (lock.Acquire(options.dataDir)) {
    case InstanceLock::Result::Acquired: break;
    case InstanceLock::Result::AlreadyRunning:
      log::Error("another copy of the game is using " + options.dataDir);
      return 2;
    case InstanceLock::Result::Failed: log::Error(lock.Error()); return 2;
  }
  std::optional<std::vector<ScriptCommand>> script;
  if (!options.script.empty()) {
    auto text = ReadScriptText(options.script, error);
    if (text) script = ParseScript(*text, error);
    if (!script) {
      log::Error(text ? "script " + error : error);
      return 1;
    }
  }
  std::unique_ptr<Window> window;
  std::unique_ptr<SdlRenderer> memory;
  int w = static_cast<int>(options.size.x), h = static_cast<int>(options.size.y);
  if (options.headless) {
    memory = SdlRenderer::Headless(w, h, &error);
  } else {
    WindowOptions wo;
    wo.width = w;
    wo.height = h;
    window = Window::Open(wo, &error);
  }
  if (!window && !memory) {
    log::Error("cannot open a window (" + error + "); try --headless");
    return 1;
  }
  // A script's restart ends this game and starts another on the same folder, window and clock.
  std::optional<Ticks> clockStart;
  for (;;) {
    Game game(options, clockStart);
    Host host(game, window.get(), window ? window->GetRenderer() : *memory);
    if (!game.Start()) return 1;
    bool ok = true;
    std::optional<size_t> restartFrom;
    if (script)
      ok = RunScript(host, *script, restartFrom);
    else if (options.headless)
      for (int i = 0; i < 60; ++i) host.ScriptFrame();
    else
      host.Loop();
    if (ok && restartFrom) {
      script->erase(script->begin(), script->begin() + static_cast<std::ptrdiff_t>(*restartFrom));
      clockStart = game.runtime().clock().UtcNow();
      continue;
    }
    if (restart) *restart = game.RestartRequested();
    return Game::ExitStatus(ok);
  }
}

}  // namespace tolva

#else

namespace tolva {

int RunGame(const Options& options, bool*) {
  log::Error("this build has no window yet; only --check-content works");
  return 1;
}

}  // namespace tolva

#endif
