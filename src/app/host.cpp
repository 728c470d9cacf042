#include "app/host.h"

#include <optional>
#include <string_view>
#include <vector>

#include "app/game.h"
#include "app/script.h"
#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/services/instance_lock.h"

namespace tolva {

namespace {

/// Finds one scene-callable operation of a component by name.
class OperationFinder : public Fields {
 public:
  explicit OperationFinder(std::string_view name) : name_(name) {}
  void Field(const char*, Slot) override {}
  bool WantsOperations() const override { return true; }
  void Operation(const char* name, tolva::Operation op) override {
    if (!found && name_ == name) found = std::move(op);
  }
  std::optional<tolva::Operation> found;

 private:
  std::string_view name_;
};

}  // namespace

void ReportApplicationPause(Runtime& runtime, bool paused) {
  std::vector<Component*> components;
  for (auto& scene : runtime.Scenes()) scene->Root().GetAllInChildren(components);
  std::vector<std::pair<Handle<Component>, tolva::Operation>> hooks;
  for (Component* c : components) {
    if (!c->ActiveAndEnabled()) continue;
    OperationFinder finder("OnApplicationPause");
    c->Describe(finder);
    if (finder.found && finder.found->arity == 1) hooks.emplace_back(Handle<Component>(c), std::move(*finder.found));
  }
  // A hook may destroy or disable another; each is called only while its component still lives.
  for (auto& [component, op] : hooks)
    if (component && component->ActiveAndEnabled())
      Guarded("OnApplicationPause of " + component->object().Path(), [&] { op.call(component.get(), paused); });
}

}  // namespace tolva

#if __has_include("engine/platform/window.h")
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "backend/api.h"
#include "backend/scene_side.h"
#include "engine/content/library.h"
#include "engine/core/clock.h"
#include "engine/core/scheduler.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/platform/window.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"

namespace fs = std::filesystem;

namespace tolva {

namespace {

constexpr float kLongestStep = 0.1f;

/// Sends as `plain` would (or straight through `http`) and hands the answer on `seconds` of game time later. The
/// arguments live in the coroutine, so replacing the sender meanwhile leaves a request on its way intact.
Task<HttpResponse> DelayedAnswer(std::function<Task<HttpResponse>(HttpRequest)> plain, Http* http, double seconds,
                                 HttpRequest request) {
  HttpResponse answer = co_await (plain ? plain(std::move(request)) : http->Send(std::move(request)));
  co_await wait::Seconds{seconds};
  co_return answer;
}

/// The window's trips to the background and back (minimised and restored; on a phone, the app leaving the screen
/// and returning). The window's own event list does not carry them, so a watch notes them as they are queued,
/// possibly on another thread, and the loop takes them on the main thread.
class BackgroundWatch {
 public:
  BackgroundWatch() { SDL_AddEventWatch(&BackgroundWatch::Note, this); }
  ~BackgroundWatch() { SDL_DelEventWatch(&BackgroundWatch::Note, this); }
  BackgroundWatch(const BackgroundWatch&) = delete;
  BackgroundWatch& operator=(const BackgroundWatch&) = delete;

  /// True for each trip to the background, false for each return, in the order they happened.
  std::vector<bool> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(pending_, {});
  }

 private:
  static int Note(void* self, SDL_Event* e) {
    std::optional<bool> background;
    if (e->type == SDL_APP_WILLENTERBACKGROUND) background = true;
    if (e->type == SDL_APP_DIDENTERFOREGROUND) background = false;
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_MINIMIZED) background = true;
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_RESTORED) background = false;
    if (background) {
      auto* watch = static_cast<BackgroundWatch*>(self);
      std::lock_guard lock(watch->mutex_);
      watch->pending_.push_back(*background);
    }
    return 1;
  }
  std::mutex mutex_;
  std::vector<bool> pending_;
};

class Host {
 public:
  /// A window, or (headless) none: then drawing goes to memory at `size`.
  Host(Game& game, Window* window, Renderer& renderer)
      : game_(game), window_(window), renderer_(renderer), ui_(UiSystem::Get()) {
    Renderer::SetCurrent(&renderer);
    ui_.SetViewport(renderer.PixelSize());
    clear_ = game.content().ThemeColor("ground").value_or(Color::Hex(0x0b1020));
  }
  ~Host() {
    Renderer::SetCurrent(nullptr);
    SetLatency(0);
  }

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
    game_.Frame(1.f / static_cast<float>(game_.options().scriptRate));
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
  bool HeldLastFrame() const { return game_.HeldLastFrame(); }
  /// A request under way, or a load that the loading overlay covers (a blocking request still in the queue).
  bool AwaitsBackend() {
    if (game_.runtime().Service<backend::BackendTransport>().http.InFlight() > 0) return true;
    auto* overlay = game_.runtime().assets().FindUnique(
        [](const Entity* e) { return dynamic_cast<const backend::LoadingOverlaySystem*>(e) != nullptr; });
    return overlay && static_cast<backend::LoadingOverlaySystem*>(overlay)->IsLoading();
  }
  int ScriptRate() const { return game_.options().scriptRate; }
  /// Where the bundled server writes its mail; empty when the game plays against another backend.
  std::filesystem::path Outbox() const {
    const auto& o = game_.options();
    return o.backend.empty() ? std::filesystem::path(o.dataDir) / "server" / "outbox" : std::filesystem::path();
  }
  void Jump(double seconds) { game_.Jump(seconds); }

  /// The game goes to the background (`true`) or comes back. The same for a minimised window and for a script's
  /// `pause`: every live component's `OnApplicationPause` hears of it; a second report of the same state is none.
  void ReportBackground(bool background) {
    if (background == background_) return;
    background_ = background;
    ReportApplicationPause(game_.runtime(), background);
  }

  /// A script's `pause`: the window minimised for `seconds` and restored. Headless, the clock jumps over them.
  void Background(double seconds) {
    HandleBackground(true);
    if (auto* manual = dynamic_cast<ManualClock*>(&game_.runtime().clock()))
      manual->Advance(seconds);
    else
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // A frame of no length still in the background, as a minimised window has them: the bundled server's clock
    // takes up the time away before the return asks it anything.
    game_.Frame(0);
    HandleBackground(false);
  }

  /// Every answer of the backend reaches the game `seconds` of game time after it arrived; 0 ends the delay.
  void SetLatency(double seconds) {
    auto& requests = game_.runtime().Service<backend::BackendTransport>().requests;
    if (!latencyInstalled_ && seconds <= 0) return;
    if (!latencyInstalled_) {
      plainSender_ = requests.sender;
      latencyInstalled_ = true;
    }
    if (seconds <= 0) {
      requests.sender = std::exchange(plainSender_, nullptr);
      latencyInstalled_ = false;
      return;
    }
    Http* http = &game_.runtime().Service<backend::BackendTransport>().http;
    requests.sender = [plain = plainSender_, http, seconds](HttpRequest r) {
      return DelayedAnswer(plain, http, seconds, std::move(r));
    };
  }

 private:
  /// A trip to the background: focus goes first and the pause hooks follow; on return the other way round.
  void HandleBackground(bool background) {
    if (background == background_) return;
    if (background) game_.ReportFocus(false);
    ReportBackground(background);
    if (!background) game_.ReportFocus(true);
  }

  /// Hands waiting input to the UI; false once the window was closed.
  bool Pump(double timeout) {
    if (!window_) return !quit_;
    auto events = timeout > 0 ? window_->Wait(timeout) : window_->Poll();
    for (bool background : watch_.Take()) ReportBackground(background);
    for (auto& e : events) {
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
  bool background_ = false;
  BackgroundWatch watch_;
  bool latencyInstalled_ = false;
  std::function<Task<HttpResponse>(HttpRequest)> plainSender_;
};

/// Runs the script's commands to their end, their first failure or a restart; true when every command run
/// succeeded. `restartFrom` is where the script goes on after a restart.
/// `kept` holds the texts the script keeps by name, across its restarts.
bool RunScript(Host& host, const std::vector<ScriptCommand>& commands, std::optional<size_t>& restartFrom,
               std::map<std::string, std::string>& kept) {
  UiScriptWorld world(
      UiSystem::Get(), [&] { host.ScriptFrame(); },
      [&](const std::string& file, std::string& error) { return host.Shot(file, error); },
      [&](double seconds) { host.Jump(seconds); });
  world.background = [&](double seconds) { host.Background(seconds); };
  world.latency = [&](double seconds) { host.SetLatency(seconds); };
  world.outbox = host.Outbox();
  world.held = [&] { return host.HeldLastFrame(); };
  world.awaits = [&] { return host.AwaitsBackend(); };
  ScriptRunner runner(world, std::cout, host.ScriptRate());
  runner.SetKept(std::move(kept));
  bool ok = runner.Run(commands);
  restartFrom = runner.RestartFrom();
  kept = runner.Kept();
  return ok;
}

}  // namespace

int RunGame(const Options& options, bool* restart) {
  std::string error;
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
    // No one listens to a game on a manual clock: its sound goes to a silent device (one named in the
    // environment still wins), so that it plays as ever and nothing is heard.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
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
  std::map<std::string, std::string> kept;
  for (;;) {
    Game game(options, clockStart);
    Host host(game, window.get(), window ? window->GetRenderer() : *memory);
    if (!game.Start()) return 1;
    bool ok = true;
    std::optional<size_t> restartFrom;
    if (script)
      ok = RunScript(host, *script, restartFrom, kept);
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
