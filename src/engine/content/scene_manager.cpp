/*
 * Loads scenes by name, either on top of those present or in place of them, and tells registered
 * listeners about it. The asynchronous path runs the same blocking load one frame later and
 * reports through a shared operation object. Failures there end up as text in that object, while a
 * direct load throws to its caller.
 */
#include "engine/content/scene_manager.h"

#include <algorithm>

#include "engine/content/library.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/core/task.h"
#include "engine/gfx/draw_caches.h"
#include "engine/scene/object.h"

namespace tolva {

std::shared_ptr<SceneLoadOperation> SceneManager::LoadAsync(std::string name, LoadSceneMode mode) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->name = std::move(name);
  op->mode = mode;
  Run(op);
  return op;
}

// Taking the pointer by value keeps the operation alive in the coroutine even if the caller drops
// its own.
Task<void> SceneManager::Run(std::shared_ptr<SceneLoadOperation> op) {
  co_await wait::NextFrame{};
  try {
    op->scene = &Load(op->name, op->mode);
    op->progress = 0.9f;
  } catch (const std::exception& e) {
    op->error = e.what();
    log::Error("loading the scene " + op->name + " failed: " + op->error);
  }
  co_await wait::NextFrame{};
  // After a failure done is still set but progress does not reach 1, so callers must check error
  // too.
  if (op->error.empty()) op->progress = 1;
  op->done = true;
}

Scene& SceneManager::Load(const std::string& name, LoadSceneMode mode) {
  ContentLibrary& lib = ContentLibrary::Current();
  auto names = lib.SceneNames();
  // Checked before anything is removed, so an unknown name leaves the current scenes untouched.
  if (std::find(names.begin(), names.end(), name) == names.end()) throw std::runtime_error("no scene is named " + name);
  if (mode == LoadSceneMode::Single) {
    while (runtime_.Scenes().size() > 1) runtime_.RemoveScene(*runtime_.Scenes().back());
    // The art, text textures and fonts the old scenes drew go before the new scene is built, so that its objects
    // take the memory they held instead of growing past it.
    ReleaseDrawCaches();
    auto copy = removedListeners_;
    for (auto& [id, fn] : copy) Guarded("a scenes-removed listener", fn);
  }
  Scene& scene = runtime_.AddScene(name);
  try {
    lib.Populate(scene, name);
  } catch (...) {
    // Drops the half-filled scene before rethrowing; scenes already removed in Single mode do not
    // come back.
    runtime_.RemoveScene(scene);
    throw;
  }
  Notify(name, mode);
  return scene;
}

void SceneManager::KeepAcrossLoads(Object& object) {
  Runtime& rt = Runtime::Current();
  Object& root = rt.Persistent().Root();
  if (object.Parent() != &root) object.SetParent(&root);
}

std::string SceneManager::ActiveSceneName() const {
  const auto& scenes = runtime_.Scenes();
  // The first scene never counts: with one scene the name is empty, with three it is the third's.
  return scenes.size() > 1 ? scenes.back()->Name() : "";
}

bool SceneManager::IsLoaded(std::string_view name) const { return runtime_.FindScene(name) != nullptr; }

int SceneManager::OnSceneLoaded(LoadedListener listener) {
  // Both listener lists draw ids from one counter, so an id is unique across them and
  // RemoveListener needs no kind.
  listeners_.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

int SceneManager::OnScenesRemoved(std::function<void()> listener) {
  removedListeners_.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

void SceneManager::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  std::erase_if(removedListeners_, [id](const auto& l) { return l.first == id; });
}

void SceneManager::Notify(const std::string& name, LoadSceneMode mode) {
  // A listener may add or remove listeners: call a copy.
  auto copy = listeners_;
  for (auto& [id, fn] : copy) Guarded("a scene-loaded listener", [&] { fn(name, mode); });
}

}  // namespace tolva
