#include "engine/scene/runtime.h"

#include <algorithm>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/scene/asset.h"

namespace tolva {

namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime(std::unique_ptr<Clock> clock, uint64_t seed)
    : clock_(clock ? std::move(clock) : std::make_unique<SystemClock>()), random_(seed) {
  previous_ = g_current;
  g_current = this;
  tasks_ = std::make_unique<Scheduler>(*clock_);
  assets_ = std::make_unique<AssetStore>();
  scenes_.push_back(std::make_unique<Scene>("Persistent"));
  scenes_.front()->Activate();
}

Runtime::~Runtime() {
  // Scenes go last first, so that persistent objects outlive the scenes that use them.
  while (!scenes_.empty()) {
    scenes_.back()->Clear();
    scenes_.pop_back();
  }
  assets_->Clear();
  graveyard_.clear();
  while (!services_.empty()) services_.pop_back();
  g_current = previous_;
}

Runtime& Runtime::Current() {
  if (!g_current) throw NullAccess("no runtime is running");
  return *g_current;
}

bool Runtime::HasCurrent() { return g_current != nullptr; }

Scene& Runtime::AddScene(std::string name) {
  scenes_.push_back(std::make_unique<Scene>(std::move(name)));
  return *scenes_.back();
}

void Runtime::RemoveScene(Scene& scene) {
  if (&scene == scenes_.front().get()) throw std::logic_error("the persistent scene stays");
  scene.Clear();
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == &scene; });
  if (it != scenes_.end()) {
    graveyardScenes_.push_back(std::move(*it));
    scenes_.erase(it);
  }
  layoutDirty = drawDirty = true;
}

Scene* Runtime::FindScene(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->Name() == name) return s.get();
  return nullptr;
}

void Runtime::AddStage(FrameStage* s) {
  const StageEntry e{s->Order(), ++stageSeq_, s};
  stages_.insert(std::upper_bound(stages_.begin(), stages_.end(), e), e);
  if (!s->asleep_) AddAwake(s);
}

void Runtime::RemoveStage(FrameStage* s) {
  std::erase_if(stages_, [s](const StageEntry& e) { return e.stage == s; });
  // Out of the walk at once, which may be under way: the stage may go before it ends.
  auto it = std::find_if(awake_.begin(), awake_.end(), [s](const StageEntry& e) { return e.stage == s; });
  if (it == awake_.end()) return;
  if (static_cast<size_t>(it - awake_.begin()) < nextAwake_) --nextAwake_;
  awake_.erase(it);
}

void Runtime::SetAsleep(FrameStage* s, bool asleep) {
  s->asleep_ = asleep;
  auto it = std::find_if(awake_.begin(), awake_.end(), [s](const StageEntry& e) { return e.stage == s; });
  if (!asleep) {
    // Still among the awake stages (it slept in this frame): its place in the walk stands, passed or not.
    if (it == awake_.end()) AddAwake(s);
    return;
  }
  // One that sleeps while a frame goes on keeps its place until the walk next comes to it.
  if (it == awake_.end() || walkedTo_ != std::numeric_limits<int>::max()) return;
  awake_.erase(it);
}

void Runtime::AddAwake(FrameStage* s) {
  auto e = std::find_if(stages_.begin(), stages_.end(), [s](const StageEntry& x) { return x.stage == s; });
  if (e == stages_.end()) return;  // not one of this runtime's stages (yet)
  auto at = std::upper_bound(awake_.begin(), awake_.end(), *e);
  const size_t i = static_cast<size_t>(at - awake_.begin());
  awake_.insert(at, *e);
  // A stage whose order the walk has passed runs from the next frame.
  if (i < nextAwake_ || (i == nextAwake_ && e->order < walkedTo_)) ++nextAwake_;
}

void Runtime::RegisterUpdater(Component* c) {
  if (std::find(updaters_.begin(), updaters_.end(), c) == updaters_.end()) updaters_.push_back(c);
}

void Runtime::UnregisterUpdater(Component* c) {
  // Nulled, not erased: the update walk may be running.
  for (auto& u : updaters_)
    if (u == c) u = nullptr;
}

void Runtime::QueueStart(Component* c) { starts_.emplace_back(c); }

void Runtime::QueueDestroy(Object* o) { destroys_.emplace_back(o); }

void Runtime::RunStagesBefore(int to, float dt) {
  // By index, from where the walk stands: a stage may add, remove, wake or put to sleep stages while it runs; those
  // added or removed before its place move it with them, and one that sleeps stays in place until it is passed.
  while (nextAwake_ < awake_.size() && awake_[nextAwake_].order < to) {
    FrameStage* s = awake_[nextAwake_++].stage;
    if (s->asleep_) {  // it came to sleep while a frame went on: out of the walk now, as it is passed
      awake_.erase(awake_.begin() + static_cast<ptrdiff_t>(--nextAwake_));
      continue;
    }
    ++stageRuns_;
    Guarded("frame stage", [&] { s->Run(dt); });
  }
  walkedTo_ = to;
}

namespace {
template <class Fn>
void Call(Component* c, const char* hook, Fn&& fn) {
  try {
    fn();
  } catch (...) {
    log::Exception(std::current_exception(), c->ClassName() + "." + hook + " on " + c->object().Path());
  }
}
}  // namespace

void Runtime::Frame(float dt) {
  ++frame_;
  clock_->Step(dt);
  tasks_->RunFrameStart();
  nextAwake_ = 0;
  walkedTo_ = 0;
  RunStagesBefore(stage::AfterUpdate, dt);

  auto starts = std::move(starts_);
  starts_.clear();
  for (auto& h : starts) {
    Component* c = h.get();
    if (!c || !c->ActiveAndEnabled() || c->started_) continue;
    c->started_ = true;
    Call(c, "Start", [&] { c->Start(); });
  }
  for (size_t i = 0; i < updaters_.size(); ++i)
    if (Component* c = updaters_[i]) Call(c, "Update", [&] { c->Update(dt); });
  RunStagesBefore(stage::Layout, dt);
  for (size_t i = 0; i < updaters_.size(); ++i)
    if (Component* c = updaters_[i]) Call(c, "LateUpdate", [&] { c->LateUpdate(dt); });
  std::erase(updaters_, nullptr);

  RunStagesBefore(stage::Draw, dt);
  tasks_->RunEndOfFrame();

  auto destroys = std::move(destroys_);
  destroys_.clear();
  for (auto& h : destroys)
    if (Object* o = h.get()) o->DestroyImmediate();
  graveyard_.clear();
  graveyardScenes_.clear();
  RunStagesBefore(std::numeric_limits<int>::max(), dt);
}

bool Runtime::Busy() const {
  if (!starts_.empty() || !destroys_.empty() || tasks_->HasFrameWork()) return true;
  for (auto* u : updaters_)
    if (u) return true;
  for (auto& e : stages_)
    if (e.stage->Busy()) return true;
  return false;
}

std::string Runtime::BusyReason() const {
  if (!starts_.empty()) return "components waiting to start";
  if (!destroys_.empty()) return "objects waiting to be destroyed";
  if (tasks_->HasFrameWork()) return "tasks waiting for a frame";
  for (auto* u : updaters_)
    if (u) return "updating " + u->ClassName() + " on " + u->object().Path();
  for (auto& e : stages_)
    if (e.stage->Busy()) return std::string("a busy stage: ") + typeid(*e.stage).name();
  return "";
}

Scheduler& CurrentScheduler() { return Runtime::Current().tasks(); }
double CurrentGameTime() { return Runtime::Current().clock().GameTime(); }
double CurrentRealTime() { return Runtime::Current().clock().RealTime(); }

}  // namespace tolva
