/*
 * Turns a match seen from one side into the same match seen from the other, editing the messages
 * in place. SwapSidesIn walks down from a MatchOutput through log, phases, plays, dice rolls and
 * combat, while the SwapSide overloads map the single values at the leaves. EachIn links the
 * levels by picking the overload for the element type. Static initialization also hands the
 * MatchOutput entry to the backend hooks.
 */
#include "match/replay/core/swap_side_utils.h"

#include "backend/endpoints_match.h"

namespace tolva::match {

namespace {

// The SwapSidesIn overload is chosen at compile time, so a repeated field can go through here once
// its element type has one.
template <class List>
void EachIn(List& list) {
  for (auto& item : list) SwapSideUtils::SwapSidesIn(item);
}

template <class Message>
void SideOf(Message& m) {
  m.set_side(SwapSideUtils::SwapSide(m.side()));
}

// The match details request mirrors the output of a Red own team through this.
const bool installed = [] {
  // The bool exists so that this assignment runs during static initialization. The lambda selects
  // the MatchOutput overload among those sharing the name.
  backend::MatchHooks().swapSidesIn = [](pm::MatchOutput& output) { SwapSideUtils::SwapSidesIn(output); };
  return true;
}();

}  // namespace

proto::Side SwapSideUtils::SwapSide(proto::Side side) {
  if (side == proto::SIDE_BLUE) return proto::SIDE_RED;
  if (side == proto::SIDE_RED) return proto::SIDE_BLUE;
  return side;
}

// Maps by fixed offsets, so 3 becomes 13 and 13 becomes 3, while 23 becomes 28 and back. The
// ranges do not overlap and each returns at once, so no id moves twice. Renumbering the enum means
// changing them here.
pm::EntityId SwapSideUtils::SwapSide(pm::EntityId id) {
  int v = static_cast<int>(id);
  // Blue towers and core 1..10 face Red 11..20; Blue players 21..25 face Red 26..30.
  if (v >= 1 && v <= 10) return static_cast<pm::EntityId>(v + 10);
  if (v >= 11 && v <= 20) return static_cast<pm::EntityId>(v - 10);
  if (v >= 21 && v <= 25) return static_cast<pm::EntityId>(v + 5);
  if (v >= 26 && v <= 30) return static_cast<pm::EntityId>(v - 5);
  // No offset covers the waves, so they are matched by name. Their values must lie outside 1 to
  // 30, or a range above would catch them first.
  if (id == pm::ENTITY_ID_RED_MINIONWAVE) return pm::ENTITY_ID_BLUE_MINIONWAVE;
  if (id == pm::ENTITY_ID_BLUE_MINIONWAVE) return pm::ENTITY_ID_RED_MINIONWAVE;
  return id;
}

pm::Location SwapSideUtils::SwapSide(pm::Location location) {
  int v = static_cast<int>(location);
  // The numbering is symmetric around the neutral spots: B00 1 <-> R00 29, B31 2 <-> R31 26 ... B02 12 <-> R02 19.
  if (v == pm::LOCATION_B00) return pm::LOCATION_R00;
  if (v == pm::LOCATION_R00) return pm::LOCATION_B00;
  // Tiers run 3, 2, 1 in the Blue numbering but 1, 2, 3 in the Red one, so the tier counts
  // backwards while the digit counts forwards. B22 is 6: tier (6 - 2) / 3 = 1 and digit 1 give 26
  // - 3 + 1 = 24, which is R22.
  if (v >= pm::LOCATION_B31 && v <= pm::LOCATION_B13) {
    int tier = (v - pm::LOCATION_B31) / 3, digit = (v - pm::LOCATION_B31) % 3;  // tiers 3, 2, 1
    return static_cast<pm::Location>(pm::LOCATION_R31 - 3 * tier + digit);
  }
  // The inverse of the block above: for R22, 24 - 20 gives tier 1 and digit 1, and 8 - 3 + 1 = 6
  // is B22 again.
  if (v >= pm::LOCATION_R11 && v <= pm::LOCATION_R33) {
    int tier = (v - pm::LOCATION_R11) / 3, digit = (v - pm::LOCATION_R11) % 3;  // tiers 1, 2, 3
    return static_cast<pm::Location>(pm::LOCATION_B11 - 3 * tier + digit);
  }
  if (v == pm::LOCATION_B01) return pm::LOCATION_R01;
  if (v == pm::LOCATION_B02) return pm::LOCATION_R02;
  if (v == pm::LOCATION_R01) return pm::LOCATION_B01;
  if (v == pm::LOCATION_R02) return pm::LOCATION_B02;
  return location;
}

// Reflects around the middle value: 2 becomes 4 and 3 stays 3. The range check keeps a default 0
// from turning into 6.
pm::TeamScalingAdvantage SwapSideUtils::SwapSide(pm::TeamScalingAdvantage advantage) {
  int v = static_cast<int>(advantage);
  return v >= 1 && v <= 5 ? static_cast<pm::TeamScalingAdvantage>(6 - v) : advantage;
}

// The has_ checks here and in the overloads below matter because mutable_ creates a missing
// submessage, which would then count as present.
void SwapSideUtils::SwapSidesIn(pm::MatchOutput& match) {
  match.set_winner(SwapSide(match.winner()));
  if (match.has_match()) SwapSidesIn(*match.mutable_match());
  for (auto& pick : *match.mutable_picks_and_bans()) pick.set_entity(SwapSide(pick.entity()));
  if (match.has_online_status()) {
    auto& online = *match.mutable_online_status();
    bool blue = online.blue();
    online.set_blue(online.red());
    online.set_red(blue);
  }
  // The chance is stored for Blue alone, so mirroring takes the complement: 0.7 becomes 0.3.
  match.set_win_chance_blue(1 - match.win_chance_blue());
  EachIn(*match.mutable_default_priority_lane());
}

// Does nothing when the red team is missing or is another team. The blue team is not checked, so
// an empty blue slot simply ends up as the empty red slot. Teams and their ids must move together.
void SwapSideUtils::SwapSidesIn(model::MatchPreview& preview, int ownTeamId) {
  if (!preview.teamRed || preview.teamRed->teamId != ownTeamId) return;
  std::swap(preview.teamBlue, preview.teamRed);
  std::swap(preview.teamIdBlue, preview.teamIdRed);
}

void SwapSideUtils::SwapSidesIn(pm::MatchLog& log) {
  EachIn(*log.mutable_phases());
  log.set_mvp(SwapSide(log.mvp()));
  EachIn(*log.mutable_players_at_end());
  EachIn(*log.mutable_team_match_tips());
  EachIn(*log.mutable_player_match_tips());
  EachIn(*log.mutable_team_composition());
  EachIn(*log.mutable_teams_at_end());
  EachIn(*log.mutable_tactics());
  EachIn(*log.mutable_active_play_options_for_first_phase());
  log.set_team_scaling_advantage_for_first_phase(SwapSide(log.team_scaling_advantage_for_first_phase()));
  EachIn(*log.mutable_power_plays_unavailable_for_first_phase());
  EachIn(*log.mutable_player_scaling_at_start_of_first_phase());
}

void SwapSideUtils::SwapSidesIn(pm::PhaseLog& phase) {
  if (phase.has_tactics()) SwapSidesIn(*phase.mutable_tactics());
  for (auto& start : *phase.mutable_start_locations()) {
    start.set_id(SwapSide(start.id()));
    start.set_location(SwapSide(start.location()));
  }
  EachIn(*phase.mutable_plays());
  EachIn(*phase.mutable_power_play_options());
  EachIn(*phase.mutable_tips());
  for (auto& stats : *phase.mutable_stats()) SideOf(stats);
  EachIn(*phase.mutable_teams_at_start());
  EachIn(*phase.mutable_players_at_start());
  phase.set_team_scaling_advantage_for_next_phase(SwapSide(phase.team_scaling_advantage_for_next_phase()));
  EachIn(*phase.mutable_power_play_unavailability_infos());
  EachIn(*phase.mutable_player_scaling_at_start_of_next_phase());
}

void SwapSideUtils::SwapSidesIn(pm::PhaseLog::TacticPerTeam& tactics) {
  // Whole records change places: a merge would keep old values where the other side's are zero.
  pm::PhaseLog::PhaseTacticInfo* blue = tactics.release_blue();
  // Both sides are released before either is set, since set_allocated deletes what the field still
  // holds. Ownership passes out and back in; an unset side is released as null and leaves the
  // opposite side unset.
  pm::PhaseLog::PhaseTacticInfo* red = tactics.release_red();
  tactics.set_allocated_blue(red);
  tactics.set_allocated_red(blue);
}

void SwapSideUtils::SwapSidesIn(pm::PlayLog& play) {
  SideOf(play);
  play.set_location(SwapSide(play.location()));
  if (play.has_success_data()) SwapSidesIn(*play.mutable_success_data());
  if (play.has_canceled_data()) SwapSidesIn(*play.mutable_canceled_data());
  play.set_playmaker(SwapSide(play.playmaker()));
  for (auto& entry : *play.mutable_remaining_playlist_at_start()) entry.set_playmaker(SwapSide(entry.playmaker()));
}

void SwapSideUtils::SwapSidesIn(pm::SuccessfulPlayLog& success) {
  for (auto& previous : *success.mutable_previous_player_locations()) {
    previous.set_entity_id(SwapSide(previous.entity_id()));
    previous.set_location(SwapSide(previous.location()));
  }
  EachIn(*success.mutable_players_at_start());
  for (auto& tower : *success.mutable_towers_at_start()) tower.set_id(SwapSide(tower.id()));
  if (success.has_dice_roll()) SwapSidesIn(*success.mutable_dice_roll());
  if (success.has_combat()) SwapSidesIn(*success.mutable_combat());
  EachIn(*success.mutable_player_outcome());
  EachIn(*success.mutable_team_outcome());
  if (success.show_highlight() && success.has_interstitial()) SwapSidesIn(*success.mutable_interstitial());
}

void SwapSideUtils::SwapSidesIn(pm::CanceledPlayLog& canceled) {
  canceled.set_unavailable_entity(SwapSide(canceled.unavailable_entity()));
}

void SwapSideUtils::SwapSidesIn(pm::DiceRoll& roll) {
  SwapRepeatedFields(*roll.mutable_blue_attributes(), *roll.mutable_red_attributes());
  // The roll is a point on a scale from 0 to 1, so it is reflected: 0.25 becomes 0.75.
  roll.set_roll(1 - roll.roll());
  for (auto& p : *roll.mutable_participants()) p.set_player(SwapSide(p.player()));
  auto blueAggregate = roll.blue_aggregate();
  roll.set_blue_aggregate(roll.red_aggregate());
  roll.set_red_aggregate(blueAggregate);
  // Both areas are read before either is written. Each mark is reflected and also changes owner:
  // blue 0.3 and red 0.8 become blue 0.2 and red 0.7, the same distances from the reflected roll
  // as before.
  float blueArea = roll.blue_area(), redArea = roll.red_area();
  roll.set_blue_area(1 - redArea);
  roll.set_red_area(1 - blueArea);
  auto blueAspect = roll.blue_aspect();
  roll.set_blue_aspect(roll.red_aspect());
  roll.set_red_aspect(blueAspect);
}

void SwapSideUtils::SwapSidesIn(pm::CombatLog& combat) {
  for (auto& p : *combat.mutable_participants()) {
    p.set_id(SwapSide(p.id()));
    SideOf(p);
  }
  for (auto& round : *combat.mutable_rounds()) EachIn(*round.mutable_events());
  EachIn(*combat.mutable_combat_stats());
}

void SwapSideUtils::SwapSidesIn(pm::CombatEvent& event) {
  event.set_actor(SwapSide(event.actor()));
  event.set_target(SwapSide(event.target()));
  EachIn(*event.mutable_player_outcome());
  EachIn(*event.mutable_team_outcome());
}

void SwapSideUtils::SwapSidesIn(pm::CombatStats& stats) {
  stats.set_entity(SwapSide(stats.entity()));
  // The kills are enum values in a repeated field, not messages, so EachIn cannot change them and
  // they are rewritten by index.
  for (int i = 0; i < stats.kills_size(); ++i) stats.set_kills(i, SwapSide(stats.kills(i)));
  stats.set_killed_by(SwapSide(stats.killed_by()));
}

void SwapSideUtils::SwapSidesIn(pm::PlayerState& state) {
  state.set_entity_id(SwapSide(state.entity_id()));
  state.set_location(SwapSide(state.location()));
}

void SwapSideUtils::SwapSidesIn(pm::PlayerStateDelta& delta) {
  delta.set_entity_id(SwapSide(delta.entity_id()));
  // The location is a oneof: writing location_value while another case is set would switch the
  // case and discard what was there.
  if (delta.location_case() == pm::PlayerStateDelta::kLocationValue)
    delta.set_location_value(SwapSide(delta.location_value()));
}

void SwapSideUtils::SwapSidesIn(pm::Interstitial& interstitial) {
  interstitial.set_panel_color(SwapSide(interstitial.panel_color()));
  interstitial.set_player(SwapSide(interstitial.player()));
  for (auto& image : *interstitial.mutable_images()) SideOf(image);
}

void SwapSideUtils::SwapSidesIn(pm::PowerPlayOption& option) { option.set_entity(SwapSide(option.entity())); }

void SwapSideUtils::SwapSidesIn(pm::PowerPlayUnavailabilityInfo& info) { info.set_entity(SwapSide(info.entity())); }

void SwapSideUtils::SwapSidesIn(pm::PlayerScaling& scaling) { scaling.set_entityid(SwapSide(scaling.entityid())); }

// These messages are mirrored through their side field alone; the overloads exist so that EachIn
// can dispatch to them.
void SwapSideUtils::SwapSidesIn(pm::TeamMatchTips& tips) { SideOf(tips); }
void SwapSideUtils::SwapSidesIn(pm::PlayerMatchTips& tips) { SideOf(tips); }
void SwapSideUtils::SwapSidesIn(pm::TeamCompositionData& composition) { SideOf(composition); }
void SwapSideUtils::SwapSidesIn(pm::TeamState& state) { SideOf(state); }
void SwapSideUtils::SwapSidesIn(pm::TeamStateDelta& delta) { SideOf(delta); }
void SwapSideUtils::SwapSidesIn(pm::TacticPhaseTeamInfo& info) { SideOf(info); }
void SwapSideUtils::SwapSidesIn(pm::TeamPriorityLaneData& lane) { SideOf(lane); }

}  // namespace tolva::match
