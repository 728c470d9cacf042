#pragma once
// Mirrors a match so that the own team plays Blue: every side, team-bound entity, map location and Blue/Red pair
// of values is exchanged in place. Mirroring twice gives the message back unchanged.
#include <utility>

#include "model/match.h"
#include "proto/match.h"

namespace tolva::match {

namespace pm = ::tolva::proto::matchcalc;

struct SwapSideUtils {
  /// Blue and Red exchanged; Unspecified and Npc unchanged.
  static proto::Side SwapSide(proto::Side side);
  /// Towers, cores, players and minion waves go to the other side with the same digits or role; monsters and
  /// values outside the table are unchanged.
  static pm::EntityId SwapSide(pm::EntityId id);
  /// B locations to the R location with the same digits and back; the neutral spots are unchanged.
  static pm::Location SwapSide(pm::Location location);
  /// VeryBlue .. VeryRed (1 .. 5) become 6 - v; any other value is unchanged.
  static pm::TeamScalingAdvantage SwapSide(pm::TeamScalingAdvantage advantage);

  /// Exchanges the contents of two repeated fields of one element type.
  template <class Field>
  static void SwapRepeatedFields(Field& a, Field& b) {
    Field copy = a;
    a = b;
    b = std::move(copy);
  }

  static void SwapSidesIn(pm::MatchOutput& match);
  /// Exchanges the teams of a preview whose red team is the own team; any other preview is left alone.
  static void SwapSidesIn(model::MatchPreview& matchPreview, int ownTeamId);

  static void SwapSidesIn(pm::MatchLog& log);
  static void SwapSidesIn(pm::PhaseLog& phase);
  static void SwapSidesIn(pm::PhaseLog::TacticPerTeam& tactics);
  static void SwapSidesIn(pm::PlayLog& play);
  static void SwapSidesIn(pm::SuccessfulPlayLog& success);
  static void SwapSidesIn(pm::CanceledPlayLog& canceled);
  static void SwapSidesIn(pm::DiceRoll& roll);
  static void SwapSidesIn(pm::CombatLog& combat);
  static void SwapSidesIn(pm::CombatEvent& event);
  static void SwapSidesIn(pm::CombatStats& stats);
  static void SwapSidesIn(pm::PlayerState& state);
  static void SwapSidesIn(pm::PlayerStateDelta& delta);
  static void SwapSidesIn(pm::Interstitial& interstitial);
  static void SwapSidesIn(pm::PowerPlayOption& option);
  static void SwapSidesIn(pm::PowerPlayUnavailabilityInfo& info);
  static void SwapSidesIn(pm::PlayerScaling& scaling);
  static void SwapSidesIn(pm::TeamMatchTips& tips);
  static void SwapSidesIn(pm::PlayerMatchTips& tips);
  static void SwapSidesIn(pm::TeamCompositionData& composition);
  static void SwapSidesIn(pm::TeamState& state);
  static void SwapSidesIn(pm::TeamStateDelta& delta);
  static void SwapSidesIn(pm::TacticPhaseTeamInfo& info);
  static void SwapSidesIn(pm::TeamPriorityLaneData& lane);
};

}  // namespace tolva::match
