#pragma once
// Daily income, the daily login reward, daily and weekly tasks, feature unlocks and achievements.
#include "engine/core/enum_members.h"
#include "model/effects.h"

namespace tolva::model {

enum class DailyLoginRewardState : int32_t { DID_COLLECT, CAN_COLLECT, NOT_READY_TO_COLLECT };

struct DailyIncomeCurrency {
  Str currency{};
  int32_t limit = 0;
  void Describe(Fields& f) { f("currency", currency)("limit", limit); }
};

/// `lastCollected` is filled when the game state is applied.
struct DailyIncome {
  RefArray<DailyIncomeCurrency> items{};
  float progress = 0;
  float hourlyRate = 0;
  Ticks lastCollected = 0;
  /// `now` minus progress / hourlyRate hours, computed in single precision as seconds; `now` for a rate of 0.
  void FillLastCollected(Ticks now);
  void Describe(Fields& f) { f("items", items)("progress", progress)("hourlyRate", hourlyRate); }
};

struct DailyLoginReward {
  int32_t nextLoginRewardDay = 0;
  int64_t loginRewardAvailableAt = 0;
  /// A server time is known and the reward's time has come.
  bool IsCollectable(std::optional<Ticks> serverTime) const;
  void Describe(Fields& f) {
    f("nextLoginRewardDay", nextLoginRewardDay)("loginRewardAvailableAt", loginRewardAvailableAt);
  }
};

/// One day of the login calendar.
struct DailyLoginRewardConfig {
  int32_t day = 0;
  RefArray<EffectResult> effects{};
  DailyLoginRewardState GetState(const DailyLoginReward& current, std::optional<Ticks> serverTime) const;
  void Describe(Fields& f) { f("day", day)("effects", effects); }
};

struct DailyTask {
  int32_t currentValue = 0;
  int32_t targetValue = 0;
  RefArray<Effect> rewards{};
  bool collected = false;
  int32_t tier = 0;
  Str taskType{};
  Str slot{};
  Str redirectionPlace{};
  DailyTaskType GetTaskType() const { return DailyTaskType::FromString(taskType); }
  const TaskSlot* GetSlot() const { return TaskSlot::FromString(slot); }
  const TaskRedirectionType* GetRedirectionPlace() const { return TaskRedirectionType::FromString(redirectionPlace); }
  bool IsCollectable() const { return currentValue >= targetValue && !collected; }
  /// Same progress, target, collected flag and task type; tier and rewards do not count.
  bool IsEqual(const DailyTask& to) const;
  void Describe(Fields& f) {
    f("currentValue", currentValue)("targetValue", targetValue)("rewards", rewards)("collected", collected)(
        "tier", tier)("taskType", taskType)("slot", slot)("redirectionPlace", redirectionPlace);
  }
};

struct DailyTasksConfig {
  RefArray<DailyTask> dailyTasks{};
  RefArray<DailyTask> weeklyTasks{};
  void Describe(Fields& f) { f("dailyTasks", dailyTasks)("weeklyTasks", weeklyTasks); }
};

struct UnlockableFeatureConditions {
  int32_t fameLevel = 0;
  int32_t leagueLevel = 0;
  int32_t gamingHouseLevel = 0;
  void Describe(Fields& f) {
    f("fameLevel", fameLevel)("leagueLevel", leagueLevel)("gamingHouseLevel", gamingHouseLevel);
  }
};

struct UnlockableFeature {
  Str feature{};
  Ptr<UnlockableFeatureConditions> condition{};
  bool state = false;
  void Describe(Fields& f) { f("feature", feature)("condition", condition)("state", state); }
};

struct Achievement {
  Str achievementId{};
  Str taskType{};
  int32_t targetValue = 0;
  RefArray<Effect> rewards{};
  void Describe(Fields& f) {
    f("achievementId", achievementId)("taskType", taskType)("targetValue", targetValue)("rewards", rewards);
  }
};

struct AchievementProgress {
  Str taskType{};
  int32_t currentValue = 0;
  void Describe(Fields& f) { f("taskType", taskType)("currentValue", currentValue); }
};
}  // namespace tolva::model

TOLVA_ENUM_MEMBERS(tolva::model::DailyLoginRewardState, DID_COLLECT, CAN_COLLECT, NOT_READY_TO_COLLECT);
