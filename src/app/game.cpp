#include "app/game.h"
#include "engine/core/build_paths.h"

#include "app/platform.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVA_ASAN_HEAP 1
#include <sanitizer/allocator_interface.h>
#endif
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/boot/boot.h"
#include "backend/api.h"
#include "engine/content/library.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/scene/runtime.h"
#include "engine/services/files.h"
#include "engine/services/settings.h"
#include "framework/app_focus.h"
#include "match/replay/scene/match_scene.h"
#include "server/bundled.h"
#include "services/app/app_systems.h"
#include "services/app/app_utilities.h"

namespace fs = std::filesystem;

namespace tolva {

namespace {
// Seconds after a change of scene: the new one has drawn and the loading screen has gone.
constexpr double kReturnFreedDelay = 3;
// How often the allocator's free bytes are read between changes of scene, in seconds.
constexpr double kFreedCheckInterval = 1;
// The game program may run on an allocator of its own (see the build); its control entry is then present, and
// absent in the programs that keep the system's.
extern "C" int mallctl(const char* name, void* oldp, size_t* oldlenp, void* newp, size_t newlen) __attribute__((weak));
bool OwnAllocator() { return mallctl != nullptr; }
/// One of the own allocator's figures in bytes, zero when it does not tell.
size_t AllocatorFigure(const char* name) {
  size_t value = 0, length = sizeof value;
  return mallctl(name, &value, &length, nullptr, 0) == 0 ? value : 0;
}
void ReturnFreedMemory() {
  if (OwnAllocator()) {
    // This thread's cache of freed blocks goes back to the arenas first, so that pages emptied by the scene's
    // objects are empty there; then every arena gives its emptied pages back now rather than over the seconds
    // it would otherwise wait.
    mallctl("thread.tcache.flush", nullptr, nullptr, nullptr, 0);
    mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0);
    return;
  }
#ifdef __GLIBC__
  // The allocator keeps freed pages inside its heaps; after a screen's worth of objects, textures and text
  // went, give them back, or the resident memory stays where the last scene left it.
  malloc_trim(0);
#endif
}
/// The bytes the allocator holds unused, in all its heaps.
size_t FreeHeapBytes() { return ReadHeapFigures().free; }
}  // namespace

HeapFigures ReadHeapFigures() {
  if (OwnAllocator()) {
    // The figures are a snapshot taken when the epoch moves on.
    uint64_t epoch = 1;
    mallctl("epoch", nullptr, nullptr, &epoch, sizeof epoch);
    size_t resident = AllocatorFigure("stats.resident"), inUse = AllocatorFigure("stats.allocated");
    size_t held = resident - std::min(resident, AllocatorFigure("stats.metadata"));
    // Everything is in the arenas' own pages; nothing lies mapped apart.
    return {resident, inUse, held - std::min(held, inUse), 0};
  }
#if defined(TOLVA_ASAN_HEAP)
  // Under the address sanitizer its allocator serves every block, large ones too, and the C library's figures
  // stay at zero.
  return {__sanitizer_get_heap_size(), __sanitizer_get_current_allocated_bytes(), __sanitizer_get_free_bytes(), 0};
#elif defined(__GLIBC__)
  auto info = mallinfo2();
  return {info.arena, info.uordblks, info.fordblks, info.hblkhd};
#else
  return {};
#endif
}

std::string StartScene(const ContentLibrary& lib) {
  auto names = lib.SceneNames();
  if (std::find(names.begin(), names.end(), kStartScene) != names.end()) return kStartScene;
  // A debug scene is reached only from the developer panel, never as the first scene.
  for (auto& n : names)
    if (!n.ends_with("DebugScene")) return n;
  return "";
}

double IdleTimeout(bool busy, bool dirty, double nextDue, double idleCap) {
  if (busy || dirty) return 0;
  if (nextDue < 0) return idleCap;
  return std::min(nextDue, idleCap);
}

std::optional<std::string> ReadScriptText(const std::string& source, std::string& error) {
  std::ostringstream text;
  if (source == "-") {
    text << std::cin.rdbuf();
    return text.str();
  }
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    error = "cannot read the script " + source;
    return std::nullopt;
  }
  text << in.rdbuf();
  return text.str();
}

bool AcceptableBackendUrl(const std::string& url, std::string& error) {
  if (url.starts_with("https://") && url.size() > 8) return true;
  if (url.starts_with("http://")) {
    std::string rest = url.substr(7);
    std::string host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.starts_with("["))
      host = host.substr(0, host.find(']') + 1);
    else
      host = host.substr(0, host.find(':'));
    if (host == "localhost" || host == "[::1]" || host.starts_with("127.")) return true;
    error = "plain http is only for a backend on this machine; use https for " + host;
    return false;
  }
  error = "the backend address must start with https:// (or http:// for this machine)";
  return false;
}

Game::Game(const Options& options, std::optional<Ticks> clockStart) : options_(options) {
  std::unique_ptr<Clock> clock;
  if (options.ManualClock())
    clock = clockStart ? std::make_unique<ManualClock>(*clockStart) : std::make_unique<ManualClock>();
  else
    clock = std::make_unique<SystemClock>();
  runtime_ = std::make_unique<Runtime>(std::move(clock), options.seed);
  // The runtime's log session is current from here on and starts at Info: it shows what the options allow.
  log::SetConsoleLevel(options.ConsoleLevel());
  files::SetDataDirOverride(options.dataDir);
  content_ = std::make_unique<ContentLibrary>(options.contentDir);
  match_resources::SetGeneratedFolder(tolva::build_paths::ResourceDir().string());
}

Game::~Game() {
  quitting_ = true;
  // Scene objects unsubscribe from what the platform installed (the localisation), so they go before it; the
  // content refers to the runtime's assets and scenes, so it goes before the runtime.
  const auto& scenes = runtime_->Scenes();
  for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) (*it)->Clear();
  platform_.reset();
  content_.reset();
  runtime_.reset();
  if (server_) server_->Stop();
}

bool Game::ConnectBackend() {
  auto* api = runtime_->assets().Find<backend::TolvaAPI>("TolvaAPI");
  if (!api) return true;  // content without a backend client (a showcase, a test)
  auto& env = api->Environment();
  if (auto* config = runtime_->assets().Find<AppConfig>("AppConfig")) {
    env.appVersion = config->version;
    if (!config->storeUrl.empty()) api->storeUrl = config->storeUrl;
  }
  auto& life = runtime_->Service<AppLifecycle>();
  api->restartApp = [&life] { life.RequestRestart(); };
  runtime_->Service<backend::BackendTransport>().requests.isQuitting = [this] { return quitting_; };
  if (platform_) api->receivers.settings = &platform_->settings();
  if (!options_.backend.empty()) {
    std::string error;
    if (!AcceptableBackendUrl(options_.backend, error)) {
      log::Error(error);
      return false;
    }
    env.hostUrl = options_.backend.ends_with("/") ? options_.backend : options_.backend + "/";
    return true;
  }
  server::BundledOptions bundled;
  bundled.developer = options_.developer;
  bundled.newTeamsInTutorial = options_.tutorial;
  bundled.contentDir = options_.contentDir;
  if (options_.ManualClock()) bundled.clock = serverClock_ = std::make_shared<server::ManualServerClock>();
  server_ = std::make_unique<server::BundledServer>();
  env.unixSocket = server_->Start(fs::path(options_.dataDir) / "server", bundled).string();
  env.hostUrl = "http://localhost/";
  return true;
}

bool Game::QuitRequested() { return runtime_->Service<AppLifecycle>().quitRequested; }
bool Game::RestartRequested() { return runtime_->Service<AppLifecycle>().restartRequested; }
void Game::ReportFocus(bool hasFocus) {
  runtime_->Service<AppLifecycle>().ReportFocus(hasFocus);
  AppFocus::Report(hasFocus);
}
void Game::ReportLowMemory() { runtime_->Service<AppLifecycle>().ReportLowMemory(); }
void Game::Jump(double seconds) {
  if (auto* clock = dynamic_cast<ManualClock*>(&runtime_->clock())) clock->Advance(seconds);
  FollowClock();  // the first request after the jump already finds what fell due meanwhile
}
void Game::FollowClock() {
  if (serverClock_) serverClock_->Set((runtime_->clock().UtcNow() - kUnixEpochTicks) / (kTicksPerSecond / 1000));
}
void Game::ReportQuit() {
  quitting_ = true;
  runtime_->Service<AppLifecycle>().ReportQuit();
}

bool Game::Start() {
  return Guarded("loading content", [&] {
    content_->LoadAll();
    platform_ = std::make_unique<Platform>(options_.dataDir, *content_);
    if (options_.headless)  // no desktop to open pages on; the request is only noted
      ExternalNavigationSystem::Opener() = [](const std::string&) { log::Info("a web page would open here"); };
    if (!ConnectBackend()) throw std::runtime_error("no backend to talk to");
    // The developer panel shows itself only in developer runs.
    if (auto* developer = runtime_->assets().Find<BoolGlobalVariable>("DeveloperMode"))
      developer->SetValue(options_.developer);
    std::string first = options_.scene.empty() ? StartScene(*content_) : options_.scene;
    if (first.empty()) {
      log::Warn("the content in " + options_.contentDir + " has no scenes");
      return;
    }
    // A change of scene frees the last one's objects, art, texts and fonts before it builds the next, and what
    // the new screens let go of over their first seconds.
    runtime_->Service<SceneManager>().OnScenesRemoved([] { ReturnFreedMemory(); });
    runtime_->Service<SceneManager>().OnSceneLoaded([this](const std::string&, LoadSceneMode) {
      returnFreedAt_ = runtime_->clock().RealTime() + kReturnFreedDelay;
    });
    runtime_->Service<SceneManager>().Load(first, LoadSceneMode::Single);
  });
}

void Game::Frame(float dt) {
  if (auto* clock = dynamic_cast<ManualClock*>(&runtime_->clock())) {
    // A manual clock stands still while a request is in flight, whichever the backend: the frames that pass while
    // an answer is on its way take a blink of real time, and would run out an attempt's limit long before any
    // server could answer. With the bundled server, which shares the clock, a run also repeats exactly.
    bool waiting = runtime_->Service<backend::BackendTransport>().http.InFlight() > 0;
    clock->Hold(waiting);
    heldLastFrame_ = waiting;
    if (waiting) std::this_thread::sleep_for(std::chrono::milliseconds(5));  // no spinning while the answer travels
  }
  runtime_->Frame(dt);
  FollowClock();
  if (returnFreedAt_ && runtime_->clock().RealTime() >= *returnFreedAt_) {
    returnFreedAt_.reset();
    ReturnFreedMemory();
    freedWatch_.Returned(FreeHeapBytes());
  }
  if (double now = runtime_->clock().RealTime(); now >= freedCheckAt_) {
    freedCheckAt_ = now + kFreedCheckInterval;
    if (freedWatch_.Read(FreeHeapBytes())) {
      ReturnFreedMemory();
      freedWatch_.Returned(FreeHeapBytes());
    }
  }
  if (platform_) platform_->Tick(runtime_->clock().RealTime());
}

double Game::Timeout() const {
  Runtime& rt = *runtime_;
  return IdleTimeout(rt.Busy(), rt.LayoutPending() || rt.drawDirty || rt.repaintDirty, rt.tasks().NextDue());
}

int Game::ExitStatus(bool scriptOk) { return scriptOk && log::ProgramErrorCount() == 0 ? 0 : 1; }

}  // namespace tolva
