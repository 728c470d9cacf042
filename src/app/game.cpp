#include "app/game.h"

#include "app/platform.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/content/library.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/scene/runtime.h"

namespace fs = std::filesystem;

namespace tolva {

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

Game::Game(const Options& options) : options_(options) {
  std::unique_ptr<Clock> clock;
  if (options.headless)
    clock = std::make_unique<ManualClock>();
  else
    clock = std::make_unique<SystemClock>();
  runtime_ = std::make_unique<Runtime>(std::move(clock), options.seed);
  content_ = std::make_unique<ContentLibrary>(options.contentDir);
}

Game::~Game() {
  // The content refers to the runtime's assets and scenes; it goes first, after what the platform installed.
  platform_.reset();
  content_.reset();
  runtime_.reset();
}

bool Game::Start() {
  return Guarded("loading content", [&] {
    content_->LoadAll();
    platform_ = std::make_unique<Platform>(options_.dataDir, *content_);
    std::string first = StartScene(*content_);
    if (first.empty()) {
      log::Warn("the content in " + options_.contentDir + " has no scenes");
      return;
    }
    runtime_->Service<SceneManager>().Load(first, LoadSceneMode::Single);
  });
}

void Game::Frame(float dt) {
  runtime_->Frame(dt);
  if (platform_) platform_->Tick(runtime_->clock().RealTime());
}

double Game::Timeout() const {
  Runtime& rt = *runtime_;
  return IdleTimeout(rt.Busy(), rt.layoutDirty || rt.drawDirty, rt.tasks().NextDue());
}

int Game::ExitStatus(bool scriptOk) { return scriptOk && log::ErrorCount() == 0 ? 0 : 1; }

}  // namespace tolva
