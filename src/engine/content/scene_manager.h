#pragma once
// Loading scenes by name while the game runs: one at a time in place of the others, or beside them, with a
// progress value that a loading screen can poll, and objects that live through every load.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/task.h"
#include "engine/scene/runtime.h"

namespace tolva {

class Object;
class Scene;

/// Single replaces every loaded scene but the persistent one; Additive loads beside them.
enum class LoadSceneMode { Single, Additive };

/// A load in progress: `progress` runs from 0 to 1 and reaches 0.9 once the objects exist; `done` then follows
/// a frame later, when the scene has started. A failed load is done with `error` set and no scene.
struct SceneLoadOperation {
  std::string name;
  LoadSceneMode mode = LoadSceneMode::Single;
  float progress = 0;
  bool done = false;
  std::string error;
  Scene* scene = nullptr;
};

class SceneManager : public RuntimeService {
 public:
  explicit SceneManager(Runtime& runtime) : runtime_(runtime) {}

  using LoadedListener = std::function<void(const std::string& scene, LoadSceneMode mode)>;

  /// Starts loading the scene `name` from the content library; the work begins on the next frame.
  std::shared_ptr<SceneLoadOperation> LoadAsync(std::string name, LoadSceneMode mode);
  /// Loads at once; throws when the scene does not exist or fails to build.
  Scene& Load(const std::string& name, LoadSceneMode mode);
  /// Moves a top-level object into the persistent scene, so that no load removes it.
  static void KeepAcrossLoads(Object& object);

  /// The scene loaded last that is still there ("" before any).
  std::string ActiveSceneName() const;
  bool IsLoaded(std::string_view name) const;

  /// Called after every load, additive ones included; the number given back removes the listener.
  int OnSceneLoaded(LoadedListener listener);
  /// Called when a Single load has removed the scenes it replaces, before it builds the new one (what drew them
  /// has been released by then); the number given back removes the listener.
  int OnScenesRemoved(std::function<void()> listener);
  void RemoveListener(int id);

 private:
  Task<void> Run(std::shared_ptr<SceneLoadOperation> op);
  void Notify(const std::string& name, LoadSceneMode mode);

  Runtime& runtime_;
  std::vector<std::pair<int, LoadedListener>> listeners_;
  std::vector<std::pair<int, std::function<void()>>> removedListeners_;
  int nextId_ = 1;
};

}  // namespace tolva
