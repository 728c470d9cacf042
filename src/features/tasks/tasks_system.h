#pragma once
// Daily and weekly tasks: the system that splits the backend's tasks into the lists and completion tasks the task
// screen shows and keeps their badges, the collection, the values of a task, the list of task rows, the tier
// colour, the flip of a row whose task is replaced, and the redirect to the screen where a task can be done.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "backend/api.h"
#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/notify.h"
#include "framework/one_field_view.h"
#include "framework/request_sender.h"
#include "model/model_vars.h"
#include "model/vars/daily.h"
#include "variables/navigation_ids.h"
#include "variables/widget_lists.h"

namespace tolva {

class CTAItem;
class RuntimeCTA;
class Image;
class NavigationSystem;

/// Keeps the task lists, the completion tasks and their badges from the backend's tasks; collects a task.
class DailyTaskSystem : public Asset, public IValueChangedListener {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override { Initialize(); }
  /// Follows the backend's tasks.
  void Initialize();
  /// The lists and completion tasks from the backend's tasks in their order, then the badges.
  void OnValueChanged() override;
  /// Starts the collection of a collectable task and returns at once.
  void CollectDailyTask(model::Ptr<model::DailyTask> task);
  Task<void> CollectAsync(model::Ptr<model::DailyTask> task);

  DailyTasksConfigReference tasks;
  Handle<DailyTaskListGlobalVariable> dailyTasks;
  Handle<DailyTaskGlobalVariable> dailyCompletionTask;
  Handle<DailyTaskListGlobalVariable> weeklyTasks;
  Handle<DailyTaskGlobalVariable> weeklyCompletionTask;
  Handle<RuntimeCTA> dailyTasksCTA;
  Handle<CTAItem> dailyCompletionCTA;
  Handle<RuntimeCTA> weeklyTasksCTA;
  Handle<CTAItem> weeklyCompletionCTA;
  Handle<backend::TolvaAPI> api;
  /// Sends a request through `api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  std::vector<Task<void>> running_;
};

/// Complete: the progress has reached the target (a progress beyond it is complete too).
TOLVA_VIEW(IsCompleteFromDailyTask, SceneBoolViewBase, DailyTaskReference, "_dailyTask",
           r.currentValue >= r.targetValue);
TOLVA_VIEW(IsCollectableFromDailyTask, SceneBoolViewBase, DailyTaskReference, "_dailyTask", r.IsCollectable());
TOLVA_VIEW(IsCollectedFromDailyTask, SceneBoolViewBase, DailyTaskReference, "_dailyTask", r.collected);
TOLVA_VIEW(CurrentValueFromDailyTask, SceneIntViewBase, DailyTaskReference, "_dailyTask", r.currentValue);
TOLVA_VIEW(TargetValueFromDailyTask, SceneIntViewBase, DailyTaskReference, "_dailyTask", r.targetValue);
TOLVA_VIEW(TierFromDailyTask, SceneIntViewBase, DailyTaskReference, "_dailyTask", r.tier);

/// The share of the target reached, within [0, 1]; 1 for a task that asks for nothing.
TOLVA_VIEW(ProgressFromDailyTask, SceneFloatViewBase, DailyTaskReference, "_dailyTask",
           r.targetValue <= 0
               ? 1.f
               : std::clamp(static_cast<float>(r.currentValue) / static_cast<float>(r.targetValue), 0.f, 1.f));

/// The first reward's sub-type ("VC", "HC", ...), which names its icon; none without rewards or a sub-type.
TOLVA_VIEW(RewardSubTypeFromDailyTask, SceneStringViewBase, DailyTaskReference, "_dailyTask",
           r.rewards && !r.rewards->empty() && r.rewards->front() ? r.rewards->front()->subType : std::nullopt);

/// The type's text; none without one.
class TaskTypeFromDailyTask : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_dailyTask", source); }
  std::optional<std::string> Compute() override;
  DailyTaskReference source;
};

/// "DAILY" or "WEEKLY", the slot's section; none for a slot outside the eight, which is logged.
class TaskSectionFromDailyTask : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_dailyTask", source); }
  std::optional<std::string> Compute() override;
  DailyTaskReference source;
};

/// The redirect target's name; none without one, and none (logged) for a string outside the six.
class RedirectionPlaceFromDailyTask : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_dailyTask", source); }
  std::optional<std::string> Compute() override;
  DailyTaskReference source;
};

/// The first reward, the one shown; none without rewards.
class RewardEffectFromDailyTask : public SceneEffectViewBase {
 public:
  void Describe(Fields& f) override { f("_dailyTask", source); }
  model::Ptr<model::Effect> Compute() override;
  DailyTaskReference source;
};

/// The first reward's amount (its value, else the absolute minimum); none without rewards.
class RewardAmountFromDailyTask : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_dailyTask", source); }
  std::optional<int32_t> Compute() override;
  DailyTaskReference source;
};

/// Which screen each redirect target leads to; a target without an entry leads nowhere.
class TaskRedirectionConfig : public Asset {
 public:
  struct Entry {
    std::string redirectionType;
    Handle<NavigationScreen> screen;
    void Describe(Fields& f) { f("redirectionType", redirectionType)("screen", screen); }
  };
  void Describe(Fields& f) override { f("entries", entries); }
  Handle<NavigationScreen> GetNavigationScreen(std::string_view target) const;
  std::vector<Entry> entries;
};

/// The screen of a redirect target; none without a target or an entry for it.
class NavigationScreenFromRedirectionPlace : public SceneNavigationScreenViewBase {
 public:
  void Describe(Fields& f) override;
  Handle<NavigationScreen> Compute() override;
  StringReference redirectionPlace;
  Handle<TaskRedirectionConfig> config;
};

/// Whether a redirect target leads to a screen: the way there is offered only then.
class HasScreenFromRedirectionPlace : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override;
  std::optional<bool> Compute() override;
  StringReference redirectionPlace;
  Handle<TaskRedirectionConfig> config;
};

/// A list of tasks, one row each as children, while its feature is unlocked; each row gets its task, its position
/// (from 1) in the `IntSceneVariable` beside it, and the name "Task" with its position.
class WidgetsFromDailyTaskList : public UnlockableWidgetsFrom<model::Ptr<model::DailyTask>, DailyTaskSceneVariable> {
 public:
  void Describe(Fields& f) override;
  DailyTaskListReference list;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override { return list.Value(); }
  void SetWidget(DailyTaskSceneVariable& row, const model::Ptr<model::DailyTask>& task, int index) override;
};

/// An image in `enabledColor` while the task's tier is known and at least `tier`, else in `disabledColor`.
class ImageColorFromTaskTier : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  IntReference taskTier;
  int32_t tier = 1;
  Color enabledColor{1, 1, 1, 1};
  Color disabledColor{1, 1, 1, 0.3f};
  Handle<Image> image;
};

/// Turns a task row over when its task is replaced by one of another type: the row narrows to nothing still
/// showing the old task, then widens again showing the new one. A progress change of the same task shows at once.
class DailyTaskFlip : public Component, public IValueChangedListener {
 public:
  void Describe(Fields& f) override { f("flipTimeInSeconds", flipTimeInSeconds)("_task", taskVariable); }
  void OnEnable() override;
  void OnDisable() override;
  void OnValueChanged() override;
  bool Flipping() const { return flip_.IsPlaying(); }

  float flipTimeInSeconds = 0.15f;
  Handle<DailyTaskSceneVariable> taskVariable;

 private:
  void Flip();
  model::Ptr<model::DailyTask> previous_, next_;
  bool writing_ = false;
  Tween flip_;
};

/// A task row's actions: collect its task, or go where it can be done. The task is the row's own variable unless
/// `_task` names another.
class DailyTaskRow : public Component {
 public:
  void Describe(Fields& f) override;
  model::Ptr<model::DailyTask> Shown();
  void Collect();
  /// Shows the screen of the task's redirect target; nothing for a target without one.
  void GoTo();
  Handle<DailyTaskSceneVariable> task;
  Handle<DailyTaskSystem> system;
  Handle<NavigationSystem> navigation;
  Handle<TaskRedirectionConfig> redirects;
};

}  // namespace tolva
