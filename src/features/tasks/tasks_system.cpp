/*
 * Publishes the backend's daily and weekly tasks to the variables the task UI reads, and carries a
 * row's tap back as a collection request. A change of the task configuration reaches
 * DailyTaskSystem::OnValueChanged, which writes the lists and completion tasks first and then
 * derives the badges from those same variables. The Compute methods derive single values from a
 * task or a redirect target. DailyTaskRow hands its shown task to the system, which keeps the
 * pending coroutine. DailyTaskFlip writes to the very variable it listens to, so writing_ has to
 * surround those writes.
 */
#include "features/tasks/tasks_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/ui/image.h"
#include "features/daily/daily_requests.h"
#include "framework/converter_util.h"
#include "model/string_enums.h"
#include "shell/cta/cta.h"
#include "shell/navigation/navigation.h"

namespace tolva {

using model::DailyTask;
using model::Ptr;

namespace {

using TaskList = std::vector<Ptr<DailyTask>>;

// A task without a slot matches nothing, so Split keeps it among the ordinary ones.
bool InSlot(const DailyTask& t, std::string_view slot) { return t.slot && *t.slot == slot; }

/// The tasks of one period without its completion task, and its first completion task.
std::pair<model::RefArray<DailyTask>, Ptr<DailyTask>> Split(const model::RefArray<DailyTask>& all,
                                                            std::string_view completionSlot) {
  // Created even when `all` is null, so a period without tasks yields an empty list, not a null
  // one.
  auto ordinary = std::make_shared<TaskList>();
  Ptr<DailyTask> completion;
  if (all)
    for (auto& t : *all) {
      if (!t) continue;
      // A further task in the completion slot lands in neither result: from A, DAILY_M, B, DAILY_M
      // the list gets A and B, and the second entry is the completion task.
      if (!InSlot(*t, completionSlot))
        ordinary->push_back(t);
      else if (!completion)
        completion = t;
    }
  return {ordinary, completion};
}

/// One entry per collectable task, its position from 1; cleared without a list; one notification.
void FillBadge(RuntimeCTA& badge, const model::RefArray<DailyTask>& list) {
  if (!list) return badge.Clear();
  auto batch = badge.BatchEdit();
  badge.Clear();
  // Positions count the uncollectable tasks too: if only the first and third can be collected, the
  // entries are "1" and "3".
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i] && (*list)[i]->IsCollectable()) badge.Add(std::to_string(i + 1));
}

}  // namespace

void DailyTaskSystem::Describe(Fields& f) {
  // OnValueChanged dereferences the variable and badge handles unchecked, so they must be set
  // before it runs.
  f("tasks", tasks).Required("dailyTasks", dailyTasks).Required("dailyCompletionTask", dailyCompletionTask);
  f.Required("weeklyTasks", weeklyTasks).Required("weeklyCompletionTask", weeklyCompletionTask);
  f.Required("dailyTasksCTA", dailyTasksCTA).Required("dailyCompletionCTA", dailyCompletionCTA);
  f.Required("weeklyTasksCTA", weeklyTasksCTA).Required("weeklyCompletionCTA", weeklyCompletionCTA);
  f.Required("api", api);
  f.Op("Initialize", &DailyTaskSystem::Initialize).Op("OnValueChanged", &DailyTaskSystem::OnValueChanged);
}

void DailyTaskSystem::Initialize() {
  // Initialize runs from OnEnable and can also be called as an operation, so the earlier
  // subscription is dropped before a new one is made.
  tasks.Unsubscribe(this);
  tasks.Subscribe(this);
  OnValueChanged();
}

void DailyTaskSystem::OnValueChanged() {
  auto config = tasks.Value();
  if (!config) {
    // Null lists also make FillBadge clear the badges left from an earlier configuration.
    dailyTasks->Set(nullptr), weeklyTasks->Set(nullptr);
    dailyCompletionTask->Set(nullptr), weeklyCompletionTask->Set(nullptr);
  } else {
    auto [daily, dailyCompletion] = Split(config->dailyTasks, "DAILY_M");
    auto [weekly, weeklyCompletion] = Split(config->weeklyTasks, "WEEKLY_M");
    dailyTasks->Set(daily), dailyCompletionTask->Set(dailyCompletion);
    weeklyTasks->Set(weekly), weeklyCompletionTask->Set(weeklyCompletion);
  }
  // The badges read the variables back, so this has to follow both branches above.
  FillBadge(*dailyTasksCTA, dailyTasks->Value());
  FillBadge(*weeklyTasksCTA, weeklyTasks->Value());
  auto dc = dailyCompletionTask->Value();
  auto wc = weeklyCompletionTask->Value();
  dailyCompletionCTA->SetActive(dc && dc->IsCollectable());
  weeklyCompletionCTA->SetActive(wc && wc->IsCollectable());
}

void DailyTaskSystem::CollectDailyTask(Ptr<DailyTask> task) {
  // Finished collections are removed only here, at the next call; a pending one is moved into
  // running_ so that it outlives this function.
  std::erase_if(running_, [](const Task<void>& t) { return t.IsDone(); });
  auto running = CollectAsync(std::move(task));
  if (!running.IsDone()) running_.push_back(std::move(running));
}

Task<void> DailyTaskSystem::CollectAsync(Ptr<DailyTask> task) {
  // The task is held for the whole request: the state it answers replaces the lists meanwhile.
  if (!task || !task->IsCollectable()) co_return;
  task->collected = true;  // a second tap finds it collected
  bool failed = false;
  // Both handlers just set the flag, so a cancelled and a failed request share the reset below and
  // neither exception leaves the coroutine.
  try {
    co_await send(api, std::make_shared<backend::TaskCollectRequest>(task));
  } catch (const TaskCancelled&) {
    failed = true;
  } catch (const std::exception&) {
    failed = true;  // the API client has told the player
  }
  // Unpaid, the task can be collected again.
  if (failed) task->collected = false;
}

std::optional<std::string> TaskTypeFromDailyTask::Compute() {
  auto t = source.Value();
  return t ? t->taskType : std::nullopt;
}

std::optional<std::string> TaskSectionFromDailyTask::Compute() {
  auto t = source.Value();
  if (!t) return std::nullopt;
  // Reading the slot can throw InvalidCast; caught here, it leaves this view without a value
  // instead of reaching the caller.
  try {
    const model::TaskSlot* slot = t->GetSlot();
    return slot ? std::optional(slot->GetTaskSection()) : std::nullopt;
  } catch (const model::InvalidCast& e) {
    log::Error(e.what());
    return std::nullopt;
  }
}

std::optional<std::string> RedirectionPlaceFromDailyTask::Compute() {
  auto t = source.Value();
  if (!t || !t->redirectionPlace) return std::nullopt;
  try {
    const model::TaskRedirectionType* place = t->GetRedirectionPlace();
    return place ? std::optional(place->ToString()) : std::nullopt;
  } catch (const model::InvalidCast& e) {
    log::Error(e.what());
    return std::nullopt;
  }
}

Ptr<model::Effect> RewardEffectFromDailyTask::Compute() {
  auto t = source.Value();
  return t && t->rewards && !t->rewards->empty() ? t->rewards->front() : nullptr;
}

std::optional<int32_t> RewardAmountFromDailyTask::Compute() {
  auto t = source.Value();
  // The first entry itself can be null, which is checked before the call below dereferences it.
  if (!t || !t->rewards || t->rewards->empty() || !t->rewards->front()) return std::nullopt;
  return t->rewards->front()->GetValue();
}

Handle<NavigationScreen> TaskRedirectionConfig::GetNavigationScreen(std::string_view target) const {
  // The first entry with exactly this text decides, even if its screen is unset or a later entry
  // repeats the target.
  for (auto& e : entries)
    if (e.redirectionType == target) return e.screen;
  return nullptr;
}

void NavigationScreenFromRedirectionPlace::Describe(Fields& f) {
  f("_redirectionPlace", redirectionPlace).Required("_config", config);
}

Handle<NavigationScreen> NavigationScreenFromRedirectionPlace::Compute() {
  auto place = redirectionPlace.Value();
  if (!place) return nullptr;
  return config->GetNavigationScreen(*place);
}

void HasScreenFromRedirectionPlace::Describe(Fields& f) {
  f("_redirectionPlace", redirectionPlace).Required("_config", config);
}

std::optional<bool> HasScreenFromRedirectionPlace::Compute() {
  auto place = redirectionPlace.Value();
  // The expression is a bool, so a missing place gives false rather than an empty optional.
  return place && config->GetNavigationScreen(*place);
}

void WidgetsFromDailyTaskList::Describe(Fields& f) {
  UnlockableWidgetsFrom::Describe(f);
  f("_list", list);
}

void WidgetsFromDailyTaskList::SetWidget(DailyTaskSceneVariable& row, const Ptr<DailyTask>& task, int index) {
  row.Set(task);
  row.object().name = "Task" + std::to_string(index);
  // A row without an IntSceneVariable simply gets no position.
  if (auto* position = row.object().Get<IntSceneVariable>()) position->Set(index);
}

void ImageColorFromTaskTier::Describe(Fields& f) {
  f("_taskTier", taskTier)("tier", tier)("enabledColor", enabledColor)("disabledColor", disabledColor);
  f("_image", image);
}

void ImageColorFromTaskTier::OnValueChanged() {
  auto t = taskTier.Value();
  // With `tier` at 2, task tiers 2 and 3 get the enabled colour, while 1 or an unknown tier gets
  // the disabled one.
  TargetOf(*this, image).SetColor(t && *t >= tier ? enabledColor : disabledColor);
}

void DailyTaskFlip::OnEnable() {
  if (!taskVariable) taskVariable = object().Get<DailyTaskSceneVariable>();
  if (!taskVariable) return;
  // Both records start at the current task, so enabling a row does not turn it.
  previous_ = next_ = taskVariable->Value();
  taskVariable->Subscribe(this);
}

void DailyTaskFlip::OnDisable() {
  // A row put away mid-turn shows the newest task at once when it comes back.
  if (flip_.IsPlaying()) {
    flip_.Kill();
    object().EditTransform().scale.x = 1;
    // Before the midpoint the variable still holds the old task and needs this write; after it,
    // next_ is already there.
    if (taskVariable && next_ != taskVariable->Value()) {
      writing_ = true;
      taskVariable->Set(next_);
      writing_ = false;
    }
  }
  if (taskVariable) taskVariable->Unsubscribe(this);
}

void DailyTaskFlip::OnValueChanged() {
  if (writing_ || !taskVariable) return;  // its own write back
  auto task = taskVariable->Value();
  // A turn needs a task on both sides, so a row being filled or emptied changes at once. A flip
  // already under way is not stopped, and its midpoint writes the record stored here.
  if (!previous_ || !task || task->GetTaskType() == previous_->GetTaskType()) {
    // The same task's progress shows at once and is remembered, so that a flip never brings an older record back.
    previous_ = next_ = task;
    return;
  }
  // Another task: the row shows the one it showed until it has turned. A flip under way starts over from where
  // it stands, towards the newest task.
  next_ = task;
  flip_.Kill();
  // Without the flag, the notification of this write would compare the old task with itself and
  // reset next_ to it, losing the new task.
  writing_ = true;
  taskVariable->Set(previous_);
  writing_ = false;
  Flip();
}

// Each half lasts flipTimeInSeconds, so a whole turn at the default 0.15 takes 0.3 seconds, and
// the swap falls where the row has no width.
void DailyTaskFlip::Flip() {
  auto& tweens = TweenSystem::Get();
  Object* self = &object();
  auto scaleX = [self] { return self->transform().scale.x; };
  auto setScaleX = [self](float x) { self->EditTransform().scale.x = x; };
  // The sequence belongs to this component: it dies with it, so nothing runs on a destroyed row.
  flip_ = tweens.Sequence(this);
  flip_.Append(tweens.To<float>(this, scaleX, setScaleX, 0.f, flipTimeInSeconds));
  // next_ is read when the callback runs, so progress that arrived while narrowing is shown.
  // previous_ moves on too, so later changes are compared with the task now on display.
  flip_.AppendCallback([this] {
    previous_ = next_;
    writing_ = true;
    taskVariable->Set(next_);
    writing_ = false;
  });
  flip_.Append(tweens.To<float>(this, scaleX, setScaleX, 1.f, flipTimeInSeconds));
}

void DailyTaskRow::Describe(Fields& f) {
  f("_task", task).Required("_system", system).Required("_navigation", navigation);
  f.Required("_redirects", redirects);
  f.Op("Collect", &DailyTaskRow::Collect).Op("GoTo", &DailyTaskRow::GoTo);
}

Ptr<DailyTask> DailyTaskRow::Shown() {
  // The lookup result is kept in `task`, so a variable set through the field wins and the search
  // is not repeated once it succeeds.
  if (!task) task = object().Get<DailyTaskSceneVariable>();
  return task ? task->Value() : nullptr;
}

// An empty row passes null, which CollectAsync ignores.
void DailyTaskRow::Collect() { system->CollectDailyTask(Shown()); }

void DailyTaskRow::GoTo() {
  auto t = Shown();
  if (!t || !t->redirectionPlace) return;
  if (auto screen = redirects->GetNavigationScreen(*t->redirectionPlace)) navigation->ShowScreen(screen);
}

TOLVA_PAYLOAD_REGISTER_BINDING(DailyTaskVariableBinding);
TOLVA_ASSET(DailyTaskSystem);
TOLVA_COMPONENT(DailyTaskRow);
TOLVA_ASSET(TaskRedirectionConfig);
TOLVA_COMPONENT(TaskTypeFromDailyTask);
TOLVA_COMPONENT(TaskSectionFromDailyTask);
TOLVA_COMPONENT(RedirectionPlaceFromDailyTask);
TOLVA_COMPONENT(RewardEffectFromDailyTask);
TOLVA_COMPONENT(RewardAmountFromDailyTask);
TOLVA_COMPONENT(NavigationScreenFromRedirectionPlace);
TOLVA_COMPONENT(HasScreenFromRedirectionPlace);
TOLVA_COMPONENT(WidgetsFromDailyTaskList);
TOLVA_COMPONENT(ImageColorFromTaskTier);
TOLVA_COMPONENT(DailyTaskFlip);

}  // namespace tolva
