#pragma once
// The tasks' section of the game's numbers: how much of each kind of thing a daily and a weekly task asks for, and
// what collecting one pays. Which kinds a period offers, their slots and redirects are the feature's own table.
#include <cstdint>
#include <string_view>

#include "engine/core/describe.h"

namespace tolva::server {

class Call;

struct TasksEconomy {
  /// Scrims played, matches won (league and scrim), trainings started, room upgrades started and daily rewards
  /// collected that a daily task asks for: a player who plays a few scrims and collects the day's rewards finishes
  /// the day's tasks.
  int taskDailyScrims = 1, taskDailyWins = 2, taskDailyTrainings = 1, taskDailyCollections = 2;
  /// The same for a weekly task: about five good days of it.
  int taskWeeklyScrims = 8, taskWeeklyWins = 10, taskWeeklyTrainings = 5, taskWeeklyUpgrades = 2,
      taskWeeklyCollections = 10;
  /// Soft currency a task pays for each tier it has; hard currency its period's completion task pays.
  int taskDailyVcPerTier = 150, taskWeeklyVcPerTier = 600;
  int taskDailyCompletionHc = 5, taskWeeklyCompletionHc = 30;
  void Describe(Fields& f) {
    f("taskDailyScrims", taskDailyScrims)("taskDailyWins", taskDailyWins)("taskDailyTrainings", taskDailyTrainings);
    f("taskDailyCollections", taskDailyCollections)("taskWeeklyScrims", taskWeeklyScrims)("taskWeeklyWins",
                                                                                          taskWeeklyWins);
    f("taskWeeklyTrainings", taskWeeklyTrainings)("taskWeeklyUpgrades", taskWeeklyUpgrades)("taskWeeklyCollections",
                                                                                            taskWeeklyCollections);
    f("taskDailyVcPerTier", taskDailyVcPerTier)("taskWeeklyVcPerTier", taskWeeklyVcPerTier);
    f("taskDailyCompletionHc", taskDailyCompletionHc)("taskWeeklyCompletionHc", taskWeeklyCompletionHc);
  }
};

namespace features {

/// What the own team did that tasks count.
enum class TaskEvent { Scrim, Win, Training, Upgrade, Collection };

/// Counts one event (`times` of it) towards the account's open tasks of its kind in the current day and week, and
/// puts the "tasks" part in the call's answer when a task moved. An event settled later than it happened (`atMs`,
/// on the server's clock; 0: now) counts only towards the periods it happened in, so that a match decided
/// yesterday and settled as the club looks today finishes none of today's tasks.
void CountTask(Call& call, TaskEvent event, int times = 1, int64_t atMs = 0);

}  // namespace features

}  // namespace tolva::server
