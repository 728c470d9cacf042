#pragma once
// What the tournaments' screens show of the tournaments the tournament system keeps: which one is opened, when it
// starts and whether the own team can still sign up, its rounds and next match, whether the own team's current
// match is one of its matches, its tickets and rewards; and the league's playoff phase and matches.
#include <optional>

#include "features/tournaments/tournament_vars.h"
#include "framework/basic_payloads.h"
#include "framework/one_field_view.h"
#include "framework/time_payloads.h"
#include "framework/widget_list.h"
#include "model/model_vars.h"
#include "model/vars/league.h"
#include "variables/state_rows.h"

namespace tolva {

/// The tournament's next round: its rounds ordered by number (equal numbers keep their order), the first that
/// starts strictly after `now`; none without rounds or when every round has started.
model::Ptr<model::Round> NextRoundOf(const model::Tournament& tournament, DateTime now);

/// The upcoming tournament of the identifier's id, else the past one; none when the identifier or either list
/// holds no value.
class TournamentFromTournamentIdentifier : public SceneTournamentViewBase {
 public:
  void Describe(Fields& f) override {
    f("_tournamentIdentifier", identifier)("_upcomingTournaments", upcoming)("_pastTournaments", past);
  }
  model::Ptr<model::Tournament> Compute() override;
  TournamentIdentifierReference identifier;
  TournamentListReference upcoming, past;
};

// Places count from 1: the wire's 0 (a member left out) is a place not held yet.
TOLVA_VIEW(CurrentPlacementFromTournament, SceneIntViewBase, TournamentReference, "_tournament",
           r.currentPlacement > 0 ? std::optional<int32_t>(r.currentPlacement) : std::nullopt);

/// The next round shown from 1; no value without a tournament, rounds, a server time or a next round, or for a
/// round number beyond what a shown number holds.
class NextRoundFromTournament : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_tournament", tournament)("_now", now); }
  std::optional<int32_t> Compute() override;
  TournamentReference tournament;
  DateTimeReference now;
};

/// The rounds still to come after the next one's, plus the one being played while a match of the tournament is
/// active; 0 once every round has started. The round number enters as a 32-bit number, and one beyond that range
/// gives no value. `_isMatchActive` is read, not followed.
class RoundsLeftFromTournament : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_tournament", tournament)("_now", now)("_isMatchActive", isMatchActive); }
  Sources EventSources() override { return {tournament, now}; }
  std::optional<int32_t> Compute() override;
  TournamentReference tournament;
  DateTimeReference now;
  BoolReference isMatchActive;
};

/// Whether the own team's current match is a match of this tournament's tree being played: from five seconds
/// before its start, on the server's clock, until it has ended.
class IsMatchActiveFromTournament : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_tournament", tournament)("_currentMatch", currentMatch)("_now", now); }
  std::optional<bool> Compute() override;
  TournamentReference tournament;
  MatchMetadataReference currentMatch;
  DateTimeReference now;
};

/// The own team's tickets of the tournament's entry type, 0 without a balance of that type; no value without a
/// tournament or a balance list.
class TicketAmountFromTournament : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_tournament", tournament)("_tickets", tickets); }
  std::optional<int32_t> Compute() override;
  TournamentReference tournament;
  TournamentTicketsListReference tickets;
};

/// The tournament's entry cost, its own record; none without a tournament or a cost.
class EntryCostFromTournament : public SceneTournamentTicketsViewBase {
 public:
  void Describe(Fields& f) override { f("_tournament", tournament); }
  model::Ptr<model::TournamentTickets> Compute() override {
    auto t = tournament.Value();
    return t ? t->entryCost : nullptr;
  }
  TournamentReference tournament;
};

/// The first match of the list of that match day and encounter id, where a missing value equals only a missing
/// value; none without a list.
class PlayoffMatchFromPlayoffMatches : public SceneMatchPreviewViewBase {
 public:
  void Describe(Fields& f) override {
    f("_playoffMatches", playoffMatches)("_matchDay", matchDay)("_encounterId", encounterId);
  }
  model::Ptr<model::MatchPreview> Compute() override;
  MatchPreviewListReference playoffMatches;
  IntReference matchDay, encounterId;
};

/// The tournaments of a list, one row each: the row's tournament variable gets the tournament and the integer
/// variable on the same row its position from 1.
class WidgetsFromTournametList : public WidgetsFrom<model::Ptr<model::Tournament>, TournamentSceneVariable> {
 public:
  void Describe(Fields& f) override {
    WidgetsFrom::Describe(f);
    f("_list", _list);
  }
  TournamentListReference _list;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override { return _list.Value(); }
  void SetWidget(TournamentSceneVariable& row, const model::Ptr<model::Tournament>& item, int index) override;
};

/// The placements' rewards of a tournament, one row each, set up as the tournament list's rows are.
class TournamentRewardWidgetsFromTournament
    : public WidgetsFrom<model::Ptr<model::TournamentReward>, TournamentRewardSceneVariable> {
 public:
  void Describe(Fields& f) override {
    WidgetsFrom::Describe(f);
    f("_tournament", _tournament);
  }
  TournamentReference _tournament;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override;
  void SetWidget(TournamentRewardSceneVariable& row, const model::Ptr<model::TournamentReward>& item,
                 int index) override;
};

/// The matches of a tournament's tree, one row each, by round and then place in the round: the row's match
/// variable gets the match. The rows follow the object that holds the list as its siblings, so that the details'
/// scrolled column, the bracket's rows among its entries, is one list: a scroll step searches its entries for the
/// clip, keeps each one the clip's edge cuts, and looks at no object below it.
class WidgetsFromTournamentMatches : public WidgetsFrom<model::Ptr<model::MatchPreview>, MatchPreviewSceneVariable> {
 public:
  void Describe(Fields& f) override {
    WidgetsFrom::Describe(f);
    f("_tournament", _tournament)("_round", _round);
  }
  TournamentReference _tournament;
  /// The round shown, from 1; all rounds when unset.
  IntReference _round;

 protected:
  Items GetItems() override;
  void SetWidget(MatchPreviewSceneVariable& row, const model::Ptr<model::MatchPreview>& item, int) override {
    row.Set(item);
  }
};

}  // namespace tolva
