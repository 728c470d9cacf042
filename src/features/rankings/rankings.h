#pragma once
// The global ranking and the ranking events: the systems that fetch them on demand into global variables and raise
// the events that open their modals, the ranking list that scrolls to the own team, and the events' list.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "backend/api.h"
#include "engine/core/task.h"
#include "features/rankings/ranking_requests.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "model/vars/rankings.h"
#include "services/analytics/analytics_system.h"
#include "variables/alert_modal.h"
#include "variables/widget_lists.h"

namespace tolva {

class ScrollToRect;

namespace rankings {
/// The rows of `other` whose team is the team of no row of `top`, in their order. Rows without a team are kept
/// only where no top row lacks one either.
model::RefArray<model::GlobalRankingItem> WithoutTopTeams(const model::RefArray<model::GlobalRankingItem>& top,
                                                          const model::RefArray<model::GlobalRankingItem>& other);
/// Fills an event's two local times from its backend times.
void FillLocalTimes(model::RankingEvent& event);
}  // namespace rankings

/// Starts an action without waiting for it and keeps it while it runs; a finished one is let go.
class RunningActions {
 public:
  void Keep(Task<void> task);

 private:
  std::vector<Task<void>> running_;
};

/// Fetches the global ranking's overview and a league level's ranking into their variables, and opens the level's
/// modal once both its lists are written.
class GlobalRankingSystem : public Asset {
 public:
  void Describe(Fields& f) override;
  void RefreshOverview();
  /// Nothing without a level.
  void OpenLeagueRankingModal(std::optional<int32_t> leagueLevel);
  /// The same for a level that content names as a constant.
  void OpenLeagueRankingModalOfLevel(int32_t leagueLevel) { OpenLeagueRankingModal(leagueLevel); }
  Task<void> RefreshOverviewAsync();
  Task<void> OpenLeagueRankingModalAsync(int32_t leagueLevel);
  /// Writes the level's top rows and the further rows that repeat none of them; false when the request failed.
  Task<bool> RefreshLeagueGlobalRanking(int32_t leagueLevel);

  Handle<backend::TolvaAPI> _api;
  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<IntEvent> _openLeagueGlobalRankingModal;
  Handle<GlobalRankingItemListGlobalVariable> _leagueTopList;
  Handle<GlobalRankingItemListGlobalVariable> _leagueOtherList;
  Handle<GlobalRankingItemGlobalVariable> _ownTeamRank;
  Handle<GlobalRankingItemListGlobalVariable> _topList;
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  RunningActions actions_;
};

/// Fetches the ranking events, an event's details and its ranking, and raises the events that open their modals.
class RankingEventSystem : public Asset {
 public:
  void Describe(Fields& f) override;
  void RefreshRankingEventList();
  /// Nothing without an id.
  void OpenRankingEventDetailsModal(std::optional<int64_t> eventId);
  /// Nothing without details.
  void OpenRankingEventRankingsModal(std::shared_ptr<model::RankingEventDetails> details);
  void AlertEventNotStartedYet();
  Task<void> RefreshRankingEventListAsync();
  Task<void> OpenRankingEventDetailsModalAsync(int64_t eventId);
  /// Holds the details themselves, whole, so that the modal gets the object the caller gave.
  Task<void> OpenRankingEventRankingsModalAsync(std::shared_ptr<model::RankingEventDetails> details);

  Handle<backend::TolvaAPI> _api;
  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<RankingEventListGlobalVariable> _rankingEventList;
  Handle<RankingEventDetailsEvent> _openRankingEventDetailsModal;
  Handle<RankingEventDetailsEvent> _openRankingEventRankingsModal;
  Handle<GlobalRankingItemListGlobalVariable> _rankingEventRankingTopList;
  Handle<GlobalRankingItemListGlobalVariable> _rankingEventRankingOtherList;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  RunningActions actions_;
};

/// The rows of a ranking, each handed its item and its position (from 1) in a second, integer variable of the row,
/// while the list's feature is unlocked; scrolls to the own team's row on request.
class WidgetsFromGlobalRankingList
    : public UnlockableWidgetsFrom<model::Ptr<model::GlobalRankingItem>, GlobalRankingItemSceneVariable> {
 public:
  void Describe(Fields& f) override;
  /// Five frames on, scrolls to the first row of the own team at once, else to the top; nothing without a scroll.
  void ScrollToOwnTeam();
  Task<void> ScrollToOwnTeamAsync();

  GlobalRankingItemListReference _list;
  IntReference _ownTeamId;
  /// Held weakly: the scroll may go while the list waits.
  Handle<ScrollToRect> _scrollToRectTransform;
  /// Rows as children of the list, else as its siblings right after it: two lists then share one scroll content,
  /// whose direct children the scroll can reach.
  bool _rowsAsChildren = true;

 protected:
  bool InstantiateAsChildren() const override { return _rowsAsChildren; }
  size_t MaxLoadedItemsAtOnce() const override { return 100; }
  Items GetItems() override { return _list.Value(); }
  void SetWidget(GlobalRankingItemSceneVariable& row, const model::Ptr<model::GlobalRankingItem>& item,
                 int index) override;

 private:
  Task<void> scrolling_;
};

/// One row per ranking event, as children, while the list's feature is unlocked.
class WidgetsFromRankingEventList
    : public UnlockableWidgetsFrom<model::Ptr<model::RankingEvent>, RankingEventSceneVariable> {
 public:
  void Describe(Fields& f) override;
  RankingEventListReference _list;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override { return _list.Value(); }
  void SetWidget(RankingEventSceneVariable& row, const model::Ptr<model::RankingEvent>& item, int) override {
    row.Set(item);
  }
};

}  // namespace tolva
