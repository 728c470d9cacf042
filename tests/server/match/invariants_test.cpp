// The checker on many seeded matches at every phase, and on outputs broken on purpose.
#include "server/match/invariants.h"

#include <gtest/gtest.h>

#include <functional>

#include "server/match/calculator.h"
#include "tests/server/match/match_fixture.h"

namespace tolva::server::match {
namespace {

using testing::Input;
using testing::ShippedCatalogue;
using testing::TeamSpec;
namespace pm = proto::matchcalc;

// Shows each seeded match with one more phase at a time and checks every stage against the one
// before it, at a clock time that suits it. ASSERT_TRUE ends the whole test at the first broken
// output and prints the seed and phase count that reproduce it.
TEST(MatchInvariants, HoldOnAThousandMatchesAtEveryPhase) {
  const auto& cat = *ShippedCatalogue();
  int ended = 0;
  for (uint64_t seed = 1; seed <= 1000; ++seed) {
    // Team seeds run from 1 to 1000 on one side and from 5001 to 6000 on the other, so no two
    // teams share one.
    auto in = Input(seed, {.seed = seed}, {.seed = seed + 5000});
    // Every other match chooses a power play for its side each phase.
    if (seed % 2)
      for (int phase = 0; phase < kMaxPhases; ++phase) {
        auto* c = in.add_power_plays();
        c->set_phase(phase);
        c->set_side(phase % 2 ? proto::SIDE_RED : proto::SIDE_BLUE);
        // Role moves on with the phase while variant stays fixed for the match: seed 7 gives blue
        // RoleOf(2) in phase 0 and red RoleOf(3) in phase 1, both with variant 2.
        c->set_role(RoleOf(static_cast<int>(seed + phase) % 5));
        c->set_variant(static_cast<int>(seed % 5));
      }
    pm::MatchOutput previous;
    // Here phases is a count, not an index: 0 is the output before any phase, which has no
    // previous stage to compare with.
    for (int phases = 0; phases <= kMaxPhases; ++phases) {
      auto out = CalculateMatch(cat, in, seed, phases);
      // The index is one less than the count, so with 3 phases shown the clock stands just after
      // Deadline(2). A time that does not fit the phases shown would itself be reported, under
      // rule 7.
      float now = phases == 0 ? Schedule::Load(0) - 1 : Schedule::Deadline(phases - 1) + 0.5f;
      auto broken = CheckMatchOutput(out, {.catalogue = &cat, .previous = phases ? &previous : nullptr, .now = now});
      ASSERT_TRUE(broken.empty()) << "seed " << seed << ", " << phases << " phases:\n" << Describe(broken);
      previous = out;
      // A match can be decided before kMaxPhases. Leaving here also counts each seed at most once,
      // so ended reaches 1000 only if every match finds a winner.
      if (out.winner() != proto::SIDE_UNSPECIFIED) {
        ++ended;
        break;
      }
    }
  }
  EXPECT_EQ(ended, 1000);
}

// One corruption per rule; the checker must name that rule.
struct Corruption {
  int rule;
  std::function<void(pm::MatchOutput&)> apply;
};

// Returns a reference into out, so callers edit the message itself. The search goes in phase and
// play order, and repeated calls find the same play as long as the edits keep its success_data and
// combat. Throws if no play qualifies.
pm::PlayLog& FirstSuccess(pm::MatchOutput& out) {
  for (auto& phase : *out.mutable_match()->mutable_phases())
    for (auto& play : *phase.mutable_plays())
      if (play.has_success_data() && play.success_data().has_combat()) return play;
  throw std::logic_error("no successful play with a fight");
}

TEST(MatchInvariants, CatchBrokenOutputs) {
  const auto& cat = *ShippedCatalogue();
  const auto good = CalculateMatch(cat, Input(42, {.seed = 1}, {.seed = 2}), 42);
  // The unbroken output must pass first; otherwise a rule it already broke would make the matching
  // corruption look caught.
  ASSERT_TRUE(CheckMatchOutput(good, {.catalogue = &cat}).empty());
  // Covers rules 1 to 19 except 7, which depends on the clock time and is tested separately below.
  const std::vector<Corruption> corruptions = {
      {1, [](auto& o) { o.mutable_match()->mutable_phases(0)->mutable_tips()->RemoveLast(); }},
      {2, [](auto& o) { o.mutable_picks_and_bans(1)->set_picked_champion(o.picks_and_bans(0).picked_champion()); }},
      {2, [](auto& o) { o.set_win_chance_blue(1.5f); }},
      {3, [](auto& o) { o.mutable_match()->mutable_tactics(0)->set_tactic_id(proto::TACTIC_ID_OBJECTIVES); }},
      {4, [](auto& o) { o.mutable_match()->mutable_phases(1)->set_phase_nr(3); }},
      {5, [](auto& o) { o.mutable_timing_data()->set_bans_duration(9); }},
      {6, [](auto& o) { o.mutable_match()->mutable_phases(0)->set_phase_load_time(500); }},
      {8, [](auto& o) { o.mutable_match()->mutable_phases(0)->mutable_players_at_start(3)->set_hp(0.5f); }},
      {9, [](auto& o) { o.mutable_match()->mutable_active_play_options_for_first_phase()->Clear(); }},
      {10, [](auto& o) { o.mutable_match()->mutable_phases(0)->mutable_plays(2)->set_play_nr(7); }},
      {10, [](auto& o) { FirstSuccess(o).set_team_initiative(FirstSuccess(o).team_initiative() + 1); }},
      {11,
       [](auto& o) {
         o.mutable_match()->mutable_phases(0)->mutable_plays(1)->mutable_remaining_playlist_at_start()->RemoveLast();
       }},
      {12, [](auto& o) { FirstSuccess(o).set_name(proto::PLAY_NAME_BACKDOOR); }},
      {13, [](auto& o) { FirstSuccess(o).set_duration(3); }},
      {14,
       [](auto& o) { FirstSuccess(o).mutable_success_data()->mutable_team_outcome(0)->set_has_hydra_value(false); }},
      {15,
       [](auto& o) {
         // A roll of half the blue area, such as 0.3 for an area of 0.6, is paired with BAD when
         // blue makes the play and GOOD when red does, so roll and outcome contradict each other.
         auto* d = FirstSuccess(o).mutable_success_data()->mutable_dice_roll();
         d->set_roll(d->blue_area() / 2);
         d->set_outcome(FirstSuccess(o).side() == proto::SIDE_BLUE ? pm::DICE_ROLL_OUTCOME_BAD
                                                                   : pm::DICE_ROLL_OUTCOME_GOOD);
       }},
      {16,
       [](auto& o) {
         FirstSuccess(o).mutable_success_data()->mutable_combat()->mutable_participants(0)->clear_side();
       }},
      {17,
       [](auto& o) {
         // Clears every killer in the match, not just one play's. The mutable accessors also
         // create success_data and combat where a play had none, so other rules may be reported
         // along with 17.
         for (auto& phase : *o.mutable_match()->mutable_phases())
           for (auto& play : *phase.mutable_plays())
             for (auto& s : *play.mutable_success_data()->mutable_combat()->mutable_combat_stats())
               if (s.killed_by()) s.set_killed_by(pm::ENTITY_ID_UNSPECIFIED);
       }},
      {18,
       [](auto& o) {
         FirstSuccess(o).mutable_success_data()->set_show_highlight(true),
             FirstSuccess(o).mutable_success_data()->clear_interstitial();
       }},
      {19, [](auto& o) { o.mutable_match()->clear_mvp(); }},
  };
  for (const auto& c : corruptions) {
    // Each corruption gets a fresh copy, so edits never add up across entries.
    auto bad = good;
    c.apply(bad);
    auto broken = CheckMatchOutput(bad, {.catalogue = &cat});
    // One edit may break several rules at once, so it is enough that the expected one is among
    // those found.
    EXPECT_TRUE(std::any_of(broken.begin(), broken.end(), [&](const Violation& v) { return v.rule == c.rule; }))
        << "rule " << c.rule << " not caught; found:\n"
        << Describe(broken);
  }
}

TEST(MatchInvariants, CatchARevealAheadOfTheClockAndAChangedPhase) {
  const auto& cat = *ShippedCatalogue();
  auto in = Input(7, {.seed = 3}, {.seed = 4});
  auto two = CalculateMatch(cat, in, 7, 2);
  // Two phases are shown, but the clock stands before the second one's transmission, index 1.
  auto early = CheckMatchOutput(two, {.catalogue = &cat, .now = Schedule::Transmission(1) - 1});
  EXPECT_TRUE(std::any_of(early.begin(), early.end(), [](const Violation& v) { return v.rule == 7; }));
  // The opposite case: the third phase's load time has passed and the output still stops at two.
  auto late = CheckMatchOutput(two, {.catalogue = &cat, .now = Schedule::Load(2) + 1});
  EXPECT_TRUE(std::any_of(late.begin(), late.end(), [](const Violation& v) { return v.rule == 7; }));
  // The same input and seed with one more phase would repeat phase 0 as it was in two; the changed
  // duration is what rule 4 must notice through previous.
  auto three = CalculateMatch(cat, in, 7, 3);
  three.mutable_match()->mutable_phases(0)->set_duration(99);
  auto changed = CheckMatchOutput(three, {.catalogue = &cat, .previous = &two});
  EXPECT_TRUE(std::any_of(changed.begin(), changed.end(), [](const Violation& v) { return v.rule == 4; }));
}

}  // namespace
}  // namespace tolva::server::match
