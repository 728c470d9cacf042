/*
 * Checks the exchange of the blue and red sides in match data, from single enum values up to a
 * whole match output. Sides, locations and entities map to their counterparts, neutral values stay
 * as they are, and chances or dice positions become one minus themselves. Sample fills an output
 * with deliberately uneven data, so that a value left on its old side shows up. Further tests
 * cover the presence of lone records, a preview that is exchanged only for the red team's own id,
 * and the hook through which the backend calls the mirror.
 */
#include "match/replay/core/swap_side_utils.h"

#include <gtest/gtest.h>

#include "backend/endpoints_match.h"

using namespace tolva;
using namespace tolva::match;
namespace pm = tolva::proto::matchcalc;

namespace {

/// An output that touches every mirrored message at least once.
pm::MatchOutput Sample() {
  pm::MatchOutput out;
  out.set_winner(proto::SIDE_RED);
  // The fractions in this sample are exact in binary, so taking one minus the value twice gives
  // back the same float. A value such as 0.1f would return as about 0.10000002 and spoil the final
  // comparison.
  out.set_win_chance_blue(0.75f);
  out.mutable_online_status()->set_blue(true);
  auto* pick = out.add_picks_and_bans();
  pick->set_entity(pm::ENTITY_ID_BLUE_JNG);
  out.add_default_priority_lane()->set_side(proto::SIDE_BLUE);
  pm::MatchLog& log = *out.mutable_match();
  log.set_mvp(pm::ENTITY_ID_RED_SUP);
  log.set_team_scaling_advantage_for_first_phase(pm::TEAM_SCALING_ADVANTAGE_VERY_BLUE);
  log.add_tactics()->set_side(proto::SIDE_RED);
  log.add_active_play_options_for_first_phase()->set_entity(pm::ENTITY_ID_BLUE_TOP);
  pm::PhaseLog& phase = *log.add_phases();
  phase.set_team_scaling_advantage_for_next_phase(pm::TEAM_SCALING_ADVANTAGE_NEUTRAL);
  // The two sides fill different fields, blue a level and an id, red an attribute. An exchange
  // that merged the records or missed a field would therefore be visible.
  phase.mutable_tactics()->mutable_blue()->set_level(3);
  phase.mutable_tactics()->mutable_blue()->set_tactic_id(2);
  phase.mutable_tactics()->mutable_red()->add_attributes(proto::ATTRIBUTE_PER);
  auto* start = phase.add_start_locations();
  // Neutral entity at a neutral location: neither may change when the sides do.
  start->set_id(pm::ENTITY_ID_DRAGON);
  start->set_location(pm::LOCATION_O2);

  pm::PlayLog& play = *phase.add_plays();
  play.set_side(proto::SIDE_BLUE);
  play.set_location(pm::LOCATION_B23);
  play.set_playmaker(pm::ENTITY_ID_BLUE_MID);
  play.add_remaining_playlist_at_start()->set_playmaker(pm::ENTITY_ID_RED_BOT);
  pm::SuccessfulPlayLog& success = *play.mutable_success_data();
  success.set_show_highlight(true);
  success.mutable_interstitial()->set_panel_color(proto::SIDE_BLUE);
  success.mutable_interstitial()->add_images()->set_side(proto::SIDE_RED);
  auto* previous = success.add_previous_player_locations();
  previous->set_entity_id(pm::ENTITY_ID_RED_JNG);
  previous->set_location(pm::LOCATION_R12);
  success.add_towers_at_start()->set_id(pm::ENTITY_ID_TOWER_B31);
  pm::DiceRoll& dice = *success.mutable_dice_roll();
  // Roll and areas are points on a line from 0 to 1. Mirroring reverses that line, so each area
  // becomes one minus the other one: blue 1 - 0.625 = 0.375 and red 1 - 0.125 = 0.875. The roll
  // moves to 0.75 and keeps its distance of 0.375 from the boundary it was compared with at 0.625,
  // now at 0.375.
  dice.set_roll(0.25f);
  dice.set_blue_area(0.125f);
  dice.set_red_area(0.625f);
  dice.add_blue_attributes(proto::ATTRIBUTE_PER);
  dice.set_blue_aspect(proto::ASPECT_PER_KNW);
  dice.set_outcome(pm::DICE_ROLL_OUTCOME_BAD);
  pm::CombatLog& combat = *success.mutable_combat();
  auto* participant = combat.add_participants();
  participant->set_id(pm::ENTITY_ID_BLUE_MINIONWAVE);
  participant->set_side(proto::SIDE_BLUE);
  pm::CombatEvent& hit = *combat.add_rounds()->add_events();
  hit.set_actor(pm::ENTITY_ID_BLUE_BOT);
  hit.set_target(pm::ENTITY_ID_HYDRA);
  auto* delta = hit.add_player_outcome();
  delta->set_entity_id(pm::ENTITY_ID_BLUE_BOT);
  // The entity changes sides while this location maps to itself, so the two fields of one record
  // are told apart.
  delta->set_location_value(pm::LOCATION_N2);
  auto* stats = combat.add_combat_stats();
  stats->set_entity(pm::ENTITY_ID_RED_TOP);
  // Kills are a repeated list of enum values, which the mirror has to rewrite element by element.
  stats->add_kills(pm::ENTITY_ID_BLUE_TOP);
  stats->set_killed_by(pm::ENTITY_ID_TOWER_B11);

  // The second play carries canceled data where the first carries success data, so both kinds of
  // play are walked through.
  pm::PlayLog& canceled = *phase.add_plays();
  canceled.set_side(proto::SIDE_RED);
  canceled.set_location(pm::LOCATION_R00);
  canceled.set_playmaker(pm::ENTITY_ID_RED_MID);
  canceled.mutable_canceled_data()->set_unavailable_entity(pm::ENTITY_ID_RED_TOP);
  return out;
}

}  // namespace

TEST(SwapSideUtils, ValueMirrorsFollowTheTables) {
  struct Loc {
    pm::Location from, to;
  };
  // B and R locations pair up by their digits, while N, O and the unspecified value map to
  // themselves. Checking both directions shows that neither half of the table is missing.
  for (Loc c : {Loc{pm::LOCATION_B00, pm::LOCATION_R00}, Loc{pm::LOCATION_B31, pm::LOCATION_R31},
                Loc{pm::LOCATION_B23, pm::LOCATION_R23}, Loc{pm::LOCATION_B13, pm::LOCATION_R13},
                Loc{pm::LOCATION_B02, pm::LOCATION_R02}, Loc{pm::LOCATION_N1, pm::LOCATION_N1},
                Loc{pm::LOCATION_O1, pm::LOCATION_O1}, Loc{pm::LOCATION_O2, pm::LOCATION_O2},
                Loc{pm::LOCATION_UNSPECIFIED, pm::LOCATION_UNSPECIFIED}}) {
    EXPECT_EQ(SwapSideUtils::SwapSide(c.from), c.to) << c.from;
    EXPECT_EQ(SwapSideUtils::SwapSide(c.to), c.from) << c.to;
  }
  // Applying the mirror twice must give back the id. This alone would also pass if nothing were
  // exchanged, so the named pairs below show that the values really change.
  for (int v = 0; v <= 36; ++v) {
    auto id = static_cast<pm::EntityId>(v);
    EXPECT_EQ(SwapSideUtils::SwapSide(SwapSideUtils::SwapSide(id)), id) << v;
  }
  EXPECT_EQ(SwapSideUtils::SwapSide(pm::ENTITY_ID_TOWER_B23), pm::ENTITY_ID_TOWER_R23);
  EXPECT_EQ(SwapSideUtils::SwapSide(pm::ENTITY_ID_BLUE_CORE), pm::ENTITY_ID_RED_CORE);
  EXPECT_EQ(SwapSideUtils::SwapSide(pm::ENTITY_ID_RED_SUP), pm::ENTITY_ID_BLUE_SUP);
  EXPECT_EQ(SwapSideUtils::SwapSide(pm::ENTITY_ID_HYDRA), pm::ENTITY_ID_HYDRA);
  EXPECT_EQ(SwapSideUtils::SwapSide(pm::ENTITY_ID_RED_MINIONWAVE), pm::ENTITY_ID_BLUE_MINIONWAVE);
  // A number beyond the range checked above passes through unchanged instead of being mapped to
  // some other entity.
  EXPECT_EQ(SwapSideUtils::SwapSide(static_cast<pm::EntityId>(40)), static_cast<pm::EntityId>(40));
  EXPECT_EQ(SwapSideUtils::SwapSide(proto::SIDE_NPC), proto::SIDE_NPC);
  pm::MatchOutput chance;
  chance.set_win_chance_blue(0.7f);
  SwapSideUtils::SwapSidesIn(chance);
  // The single stored chance is blue's, so a new blue side has 1 - 0.7 = 0.3. The comparison
  // allows for float rounding.
  EXPECT_FLOAT_EQ(chance.win_chance_blue(), 0.3f);
  EXPECT_EQ(SwapSideUtils::SwapSide(pm::TEAM_SCALING_ADVANTAGE_VERY_BLUE), pm::TEAM_SCALING_ADVANTAGE_VERY_RED);
  EXPECT_EQ(SwapSideUtils::SwapSide(pm::TEAM_SCALING_ADVANTAGE_RED), pm::TEAM_SCALING_ADVANTAGE_BLUE);
  EXPECT_EQ(SwapSideUtils::SwapSide(pm::TEAM_SCALING_ADVANTAGE_UNSPECIFIED), pm::TEAM_SCALING_ADVANTAGE_UNSPECIFIED);
}

TEST(SwapSideUtils, AWholeOutputIsMirroredAndMirroringTwiceGivesItBack) {
  const pm::MatchOutput original = Sample();
  // The mirror works in place, so it gets a copy and the original stays available for the
  // comparison at the end.
  pm::MatchOutput out = original;
  SwapSideUtils::SwapSidesIn(out);

  EXPECT_EQ(out.winner(), proto::SIDE_BLUE);
  EXPECT_FLOAT_EQ(out.win_chance_blue(), 0.25f);
  // Just blue was set to online in the sample, so both flags have to move, including the false
  // one.
  EXPECT_FALSE(out.online_status().blue());
  EXPECT_TRUE(out.online_status().red());
  EXPECT_EQ(out.picks_and_bans(0).entity(), pm::ENTITY_ID_RED_JNG);
  EXPECT_EQ(out.default_priority_lane(0).side(), proto::SIDE_RED);
  const pm::MatchLog& log = out.match();
  EXPECT_EQ(log.mvp(), pm::ENTITY_ID_BLUE_SUP);
  EXPECT_EQ(log.team_scaling_advantage_for_first_phase(), pm::TEAM_SCALING_ADVANTAGE_VERY_RED);
  EXPECT_EQ(log.tactics(0).side(), proto::SIDE_BLUE);
  EXPECT_EQ(log.active_play_options_for_first_phase(0).entity(), pm::ENTITY_ID_RED_TOP);
  const pm::PhaseLog& phase = log.phases(0);
  EXPECT_EQ(phase.team_scaling_advantage_for_next_phase(), pm::TEAM_SCALING_ADVANTAGE_NEUTRAL);
  // Blue now holds the old red record, which had an attribute but no level, and so reads the
  // default 0.
  EXPECT_EQ(phase.tactics().blue().level(), 0) << "whole records change places";
  EXPECT_EQ(phase.tactics().blue().attributes_size(), 1);
  EXPECT_EQ(phase.tactics().red().level(), 3);
  EXPECT_EQ(phase.tactics().red().tactic_id(), 2);
  EXPECT_EQ(phase.start_locations(0).id(), pm::ENTITY_ID_DRAGON);
  EXPECT_EQ(phase.start_locations(0).location(), pm::LOCATION_O2);

  const pm::PlayLog& play = phase.plays(0);
  EXPECT_EQ(play.side(), proto::SIDE_RED);
  EXPECT_EQ(play.location(), pm::LOCATION_R23);
  EXPECT_EQ(play.playmaker(), pm::ENTITY_ID_RED_MID);
  EXPECT_EQ(play.remaining_playlist_at_start(0).playmaker(), pm::ENTITY_ID_BLUE_BOT);
  const pm::SuccessfulPlayLog& s = play.success_data();
  EXPECT_EQ(s.interstitial().panel_color(), proto::SIDE_RED);
  EXPECT_EQ(s.interstitial().images(0).side(), proto::SIDE_BLUE);
  EXPECT_EQ(s.previous_player_locations(0).entity_id(), pm::ENTITY_ID_BLUE_JNG);
  EXPECT_EQ(s.previous_player_locations(0).location(), pm::LOCATION_B12);
  EXPECT_EQ(s.towers_at_start(0).id(), pm::ENTITY_ID_TOWER_R31);
  EXPECT_FLOAT_EQ(s.dice_roll().roll(), 0.75f);
  EXPECT_FLOAT_EQ(s.dice_roll().blue_area(), 0.375f) << "1 - the old red area";
  EXPECT_FLOAT_EQ(s.dice_roll().red_area(), 0.875f);
  EXPECT_EQ(s.dice_roll().red_attributes_size(), 1);
  EXPECT_EQ(s.dice_roll().blue_attributes_size(), 0);
  EXPECT_EQ(s.dice_roll().red_aspect(), proto::ASPECT_PER_KNW);
  EXPECT_EQ(s.dice_roll().outcome(), pm::DICE_ROLL_OUTCOME_BAD) << "seen from the play's side";
  EXPECT_EQ(s.combat().participants(0).id(), pm::ENTITY_ID_RED_MINIONWAVE);
  EXPECT_EQ(s.combat().participants(0).side(), proto::SIDE_RED);
  const pm::CombatEvent& hit = s.combat().rounds(0).events(0);
  EXPECT_EQ(hit.actor(), pm::ENTITY_ID_RED_BOT);
  EXPECT_EQ(hit.target(), pm::ENTITY_ID_HYDRA);
  EXPECT_EQ(hit.player_outcome(0).entity_id(), pm::ENTITY_ID_RED_BOT);
  EXPECT_EQ(hit.player_outcome(0).location_value(), pm::LOCATION_N2);
  EXPECT_EQ(s.combat().combat_stats(0).entity(), pm::ENTITY_ID_BLUE_TOP);
  EXPECT_EQ(s.combat().combat_stats(0).kills(0), pm::ENTITY_ID_RED_TOP);
  EXPECT_EQ(s.combat().combat_stats(0).killed_by(), pm::ENTITY_ID_TOWER_R11);

  const pm::PlayLog& canceled = phase.plays(1);
  EXPECT_EQ(canceled.side(), proto::SIDE_BLUE);
  EXPECT_EQ(canceled.location(), pm::LOCATION_B00);
  EXPECT_EQ(canceled.playmaker(), pm::ENTITY_ID_BLUE_MID);
  EXPECT_EQ(canceled.canceled_data().unavailable_entity(), pm::ENTITY_ID_BLUE_TOP);

  // The second pass must restore the fields not checked one by one as well, such as the highlight
  // flag. A field the mirror forgot would also survive two passes, which is why the single checks
  // above are needed.
  SwapSideUtils::SwapSidesIn(out);
  EXPECT_TRUE(proto::Equal(out, original)) << proto::ToText(out);
}

TEST(SwapSideUtils, ALoneTacticRecordKeepsItsPresenceOnTheOtherSide) {
  pm::PhaseLog phase;
  phase.mutable_tactics()->mutable_red()->set_level(2);
  SwapSideUtils::SwapSidesIn(phase);
  // Reading a missing record yields default values, so its fields cannot show whether it exists.
  // The presence flags are checked for that reason: the mirror must not leave an empty red record
  // behind.
  EXPECT_TRUE(phase.tactics().has_blue());
  EXPECT_FALSE(phase.tactics().has_red());
  EXPECT_EQ(phase.tactics().blue().level(), 2);
}

TEST(SwapSideUtils, APreviewChangesSidesOnlyWhenItsRedTeamIsTheOwnTeam) {
  model::MatchPreview preview;
  preview.teamIdBlue = 1;
  preview.teamIdRed = 2;
  preview.teamBlue = std::make_shared<model::TeamPreview>();
  preview.teamBlue->teamId = 1;
  preview.teamRed = std::make_shared<model::TeamPreview>();
  preview.teamRed->teamId = 2;
  // The second argument is the own team's id. Team 1 is already blue, so the first call changes
  // nothing; team 2 is red, so the next call exchanges the ids and the team records together.
  SwapSideUtils::SwapSidesIn(preview, 1);
  EXPECT_EQ(preview.teamIdBlue, 1);
  SwapSideUtils::SwapSidesIn(preview, 2);
  EXPECT_EQ(preview.teamIdBlue, 2);
  EXPECT_EQ(preview.teamBlue->teamId, 2);
  EXPECT_EQ(preview.teamRed->teamId, 1);
  // The ids stay as the previous exchange left them, with blue at 2, and the call has to cope with
  // the null pointer.
  preview.teamRed = nullptr;
  SwapSideUtils::SwapSidesIn(preview, 0);
  EXPECT_EQ(preview.teamIdBlue, 2) << "no red team: nothing to exchange";
}

TEST(SwapSideUtils, TheDetailsRequestHasTheMirrorInstalled) {
  auto& swap = backend::MatchHooks().swapSidesIn;
  // The test installs nothing itself, so the hook must already be set when it runs. The assertion
  // stops the test before an empty hook would be called.
  ASSERT_TRUE(swap);
  pm::MatchOutput out;
  out.set_winner(proto::SIDE_BLUE);
  swap(out);
  EXPECT_EQ(out.winner(), proto::SIDE_RED);
}
