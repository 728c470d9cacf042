#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace tolva {

class Scheduler;
class AssetStore;

/// A stage of the frame that an engine service runs (input, tweens, layout, audio). Lower order runs first.
/// A stage with nothing to do says so with `Runtime::SleepStage`; the frame then passes it by without a call
/// until `Runtime::WakeStage` (the work that arrives wakes it: a tween made, a transfer started).
class FrameStage {
 public:
  virtual ~FrameStage() = default;
  virtual int Order() const = 0;
  virtual void Run(float dt) = 0;
  /// True while the stage has work that needs another frame soon (a running tween, a held button).
  virtual bool Busy() const { return false; }
  bool Asleep() const { return asleep_; }

 private:
  friend class Runtime;
  bool asleep_ = false;
};

/// A per-runtime service (the UI, tweens, audio, HTTP): made on first use, destroyed with the runtime after
/// its scenes, in reverse order of creation.
class RuntimeService {
 public:
  virtual ~RuntimeService() = default;
};

/// Stage orders. Between them the runtime runs starts, updates, late updates, waits and destruction.
namespace stage {
inline constexpr int Input = 100;
inline constexpr int AfterUpdate = 300;  // tweens, timers
inline constexpr int Layout = 500;
inline constexpr int Draw = 900;
}  // namespace stage

/// The running game: clock, tasks, assets, scenes and the frame. Exactly one is current at a time.
class Runtime {
 public:
  explicit Runtime(std::unique_ptr<Clock> clock = nullptr, uint64_t seed = 1);
  ~Runtime();
  static Runtime& Current();
  static bool HasCurrent();

  Clock& clock() { return *clock_; }
  Random& random() { return random_; }
  Scheduler& tasks() { return *tasks_; }
  AssetStore& assets() { return *assets_; }

  /// Scenes in load order; the first is the one that survives every load (persistent objects).
  Scene& Persistent() { return *scenes_.front(); }
  Scene& AddScene(std::string name);
  void RemoveScene(Scene& scene);
  const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
  Scene* FindScene(std::string_view name) const;

  /// Runs one frame of `dt` seconds of game time.
  void Frame(float dt);
  uint64_t FrameCount() const { return frame_; }
  /// True while something needs frames: updating components, running tasks or busy stages.
  bool Busy() const;
  /// What keeps the runtime busy, for diagnostics: "" when idle.
  std::string BusyReason() const;

  /// An engine service of this runtime (tweens, audio), made on first use from `Runtime&` or by default.
  /// Services outlive every scene and asset, and go in the reverse order of their making.
  template <class T>
  T& Service() {
    for (auto& [type, ptr] : services_)
      if (type == typeid(T)) return *static_cast<T*>(ptr.get());
    std::shared_ptr<T> made;
    if constexpr (std::is_constructible_v<T, Runtime&>)
      made = std::make_shared<T>(*this);
    else
      made = std::make_shared<T>();
    services_.emplace_back(typeid(T), made);
    return *made;
  }

  /// Stages run in order every frame while awake; a stage is added once.
  void AddStage(FrameStage* s);
  void RemoveStage(FrameStage* s);
  /// The stage has nothing to do: frames skip it until it is woken, without a look at it.
  void SleepStage(FrameStage* s) {
    if (!s->asleep_) SetAsleep(s, true);
  }
  /// The stage has work again: it runs from the next stage walk that reaches its order (this frame's, if the
  /// walk has not passed it yet).
  void WakeStage(FrameStage* s) {
    if (s->asleep_) SetAsleep(s, false);
  }
  /// Stage runs since the runtime was made (a stage passed by asleep does not count).
  uint64_t StageRuns() const { return stageRuns_; }

  // Called by components and objects.
  void RegisterUpdater(Component* c);
  void UnregisterUpdater(Component* c);
  void QueueStart(Component* c);
  void QueueDestroy(Object* o);
  void Bury(std::unique_ptr<Object> o) { graveyard_.push_back(std::move(o)); }

  /// Every canvas is to be laid out again (a new viewport, a scene gone, a canvas switched on or off).
  bool layoutDirty = true;
  bool drawDirty = true;
  /// What the list last built points at changed in place, and nothing else was marked: a label's glyphs or its
  /// characters' opacities, a quad's live fill or palette rows. The list as it stands draws the change, so it is
  /// handed to the renderer again without being built (`UiSystem::BuildDrawList`).
  bool repaintDirty = false;
  /// Objects that changed since the last layout, each once (see `Object::MarkLayoutDirty`).
  std::vector<Handle<Object>> layoutChanged;
  /// Whether the next layout has anything to do.
  bool LayoutPending() const { return layoutDirty || !layoutChanged.empty(); }

 private:
  /// Runs the awake stages the frame's walk comes to before order `to`.
  void RunStagesBefore(int to, float dt);
  void SetAsleep(FrameStage* s, bool asleep);
  /// Puts a stage among the awake ones, in order.
  void AddAwake(FrameStage* s);

  log::Session log_;  // first made and last gone, so that the whole run logs into it
  std::unique_ptr<Clock> clock_;
  Random random_;
  std::unique_ptr<Scheduler> tasks_;
  std::unique_ptr<AssetStore> assets_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  struct StageEntry {
    int order;     // the stage's order, asked once when it is added
    uint64_t seq;  // when it was added: among stages of one order, the first added runs first
    FrameStage* stage;
    bool operator<(const StageEntry& o) const { return order != o.order ? order < o.order : seq < o.seq; }
  };
  std::vector<StageEntry> stages_;  // every stage, in order
  // The awake stages in order, and those that slept since the walk last passed them: a frame walks these, once, from
  // `nextAwake_`, up to `walkedTo_`, the order its walk has passed (the largest int once the frame has ended).
  std::vector<StageEntry> awake_;
  size_t nextAwake_ = 0;
  int walkedTo_ = 0;
  uint64_t stageSeq_ = 0;
  uint64_t stageRuns_ = 0;
  std::vector<Component*> updaters_;
  std::vector<Handle<Component>> starts_;
  std::vector<Handle<Object>> destroys_;
  std::vector<std::unique_ptr<Object>> graveyard_;
  std::vector<std::unique_ptr<Scene>> graveyardScenes_;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
  uint64_t frame_ = 0;
  Runtime* previous_ = nullptr;
};

}  // namespace tolva
