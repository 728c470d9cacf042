#pragma once
// The daily login reward: the calendar's days (the game configuration's `dailyLogin`) with their state against the
// next day of the streak, today's day, the badge, the time until the next reward, and the collection. The backend
// says which day comes next and from when; the client never decides that a day is due.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/api.h"
#include "backend/endpoints.h"
#include "engine/core/task.h"
#include "engine/ui/image.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/game_event.h"
#include "framework/notify.h"
#include "framework/one_field_view.h"
#include "framework/request_sender.h"
#include "framework/toggles.h"
#include "framework/widget_list.h"
#include "model/model_vars.h"
#include "model/vars/daily.h"

namespace tolva {

class CTAItem;
class UnlockableStates;

/// Today's day among `days`, in list order: the first that can be collected, else the smallest day not yet
/// ready (the first of equal ones), else (every day collected) the first; none for an empty list.
model::Ptr<model::DailyLoginRewardConfig> TodayOf(const std::vector<model::Ptr<model::DailyLoginRewardConfig>>& days,
                                                  const model::DailyLoginReward& current,
                                                  std::optional<Ticks> serverTime);

/// Keeps today's day in its variable and the feature's badge; sends the collection.
class DailyLoginRewardSystem : public Asset, public IValueChangedListener {
 public:
  void Describe(Fields& f) override;
  /// Once every asset is loaded: follows the configuration and the login reward.
  void OnEnable() override { Initialize(); }
  void Initialize();
  /// The badge and today's day; nothing without a calendar, a login reward or a server time.
  void OnValueChanged() override;
  void UpdateCTA();
  /// Starts the collection and returns at once (spelled as the screens call it).
  void CollecDailyLoginReward();
  Task<void> CollectAsync();

  Handle<backend::TolvaAPI> _api;
  Handle<GlobalGameEvent> _dailyRewardCollected;
  GameConfigDataReference _gameConfigData;
  Handle<CTAItem> _dailyLoginCTA;
  Handle<UnlockableStates> _unlockableStates;
  DateTimeReference _serverTime;
  DailyLoginRewardReference _currentDailyLoginReward;
  Handle<DailyLoginRewardConfigGlobalVariable> _currentDailyLoginRewardConfig;
  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  std::vector<Task<void>> running_;
};

/// The calendar's days, a row each as children, in the configuration's order; none without a configuration.
class WidgetsFromDailyLoginRewardConfigList
    : public WidgetsFrom<model::Ptr<model::DailyLoginRewardConfig>, DailyLoginRewardConfigSceneVariable> {
 public:
  void Describe(Fields& f) override;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  size_t MaxLoadedItemsAtOnce() const override { return 7; }
  Items GetItems() override;
  void SetWidget(DailyLoginRewardConfigSceneVariable& row, const model::Ptr<model::DailyLoginRewardConfig>& day,
                 int) override {
    row.Set(day);
  }
  GameConfigDataReference _gameConfigData;
};

/// A day's state (a `DailyLoginRewardState`) against the streak at the server's time.
TOLVA_VIEW3(DailyLoginRewardStateFromDailyLoginRewardConfig, SceneIntViewBase, DailyLoginRewardReference,
            "_currentDailyReward", currentDailyReward, DailyLoginRewardConfigReference, "_dailyLoginRewardConfig",
            dailyLoginRewardConfig, DateTimeReference, "_serverTime", serverTime,
            static_cast<int32_t>(dailyLoginRewardConfig.GetState(currentDailyReward, serverTime.ticks)));

/// Whether a day's state is one of `_trueStates`.
class HasStateFromDailyLoginReward : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override;
  std::optional<bool> Compute() override;
  DailyLoginRewardReference currentDailyReward;
  DailyLoginRewardConfigReference dailyLoginRewardConfig;
  DateTimeReference serverTime;
  std::vector<model::DailyLoginRewardState> trueStates;
};

/// The day's text, "Popup/DailyLogin/Day" with its number; none without effects.
class LocalizedDayStringFromDailyLoginRewardConfig : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_DailyLoginRewardConfig", config); }
  std::optional<std::string> Compute() override;
  DailyLoginRewardConfigReference config;
};

/// The first effect's value; none without effects.
class AmountIntFromDailyLoginRewardConfig : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_DailyLoginRewardConfig", config); }
  std::optional<int32_t> Compute() override;
  DailyLoginRewardConfigReference config;
};

/// The day's first effect, the one its cell shows; none without effects.
TOLVA_VIEW(EffectFromDailyLoginRewardConfig, SceneEffectResultViewBase, DailyLoginRewardConfigReference,
           "_dailyLoginRewardConfig", r.effects && !r.effects->empty() ? r.effects->front() : nullptr);

/// The calendar's days of the game configuration, in its order.
TOLVA_VIEW(DailyLoginRewardConfigListFromGameConfig, SceneDailyLoginRewardConfigListViewBase, GameConfigDataReference,
           "_gameConfigData", r.dailyLogin);

/// Today's day of the calendar by the choice rule (`TodayOf`) at the server's time, which it reads without
/// following; none without a server time, days or the streak.
class CurrentDailyLoginRewardFromDailyLoginRewardList : public SceneDailyLoginRewardConfigViewBase {
 public:
  void Describe(Fields& f) override;
  Sources EventSources() override { return {list, currentDailyReward}; }
  Val Compute() override;
  DailyLoginRewardConfigListReference list;
  DailyLoginRewardReference currentDailyReward;
  DateTimeReference serverTime;
};

/// The state (a `DailyLoginRewardState`) of a day given apart from the list it follows, such as today's; the list
/// and the streak are its sources, the day and the server's time are read as they are.
class CurrentDailyLoginRewardStateFromDailyLoginRewardList : public DailyLoginRewardStateFromDailyLoginRewardConfig {
 public:
  void Describe(Fields& f) override;
  Sources EventSources() override { return {list, currentDailyReward}; }
  DailyLoginRewardConfigListReference list;
};

/// A day's reward as the reward display shows it: its first effect; none without effects.
TOLVA_VIEW(RewardFromDailyLoginRewardConfig, SceneRewardViewBase, DailyLoginRewardConfigReference,
           "_dailyLoginRewardConfig",
           r.effects && !r.effects->empty() ? model::Reward::FromEffectResult(r.effects->front()) : nullptr);

/// What a day's picture shows in one state: its sprite and whether it shows at all.
struct DailyRewardImageStateMapping {
  model::DailyLoginRewardState state = model::DailyLoginRewardState::DID_COLLECT;
  bool enabled = true;
  std::string sprite;
  void Describe(Fields& f) { f("state", state)("enabled", enabled)("sprite", sprite); }
};

/// Sets an image (its own object's when not set) by a day's state: the mapping of that state, else the default;
/// without a state nothing changes.
class ImageFromDailyLoginRewardState : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  IntReference state;
  Handle<Image> image;
  std::vector<DailyRewardImageStateMapping> mappings;
  DailyRewardImageStateMapping defaultMapping;

 private:
  std::optional<std::map<model::DailyLoginRewardState, DailyRewardImageStateMapping>> byState_;
};

/// A day's button (its own object's when no target is given) takes taps only while its state is `CAN_COLLECT`.
class InteractableFromDailyReward : public InteractableBase {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  IntReference state;

 protected:
  bool GetValue() override;
};

/// When the next reward can be collected: `now` plus the whole seconds until then (the fraction dropped toward
/// zero), or none once it can.
std::optional<DateTime> NextRewardAt(const model::DailyLoginReward& current, const DateTime& now);
TOLVA_VIEW2(DateTimeFromDailyLoginReward, SceneDateTimeViewBase, DailyLoginRewardReference, "_currentDailyReward",
            currentDailyReward, DateTimeReference, "_now", now, NextRewardAt(currentDailyReward, now));

}  // namespace tolva
