// The entries of the phase details built from the game's templates: a play that took place (its breakdowns,
// its dice roll, its participants and its consequences) and a play that was called off.
#include <gtest/gtest.h>

#include "match/viewer/plays/initiated_play.h"
#include "tests/match/viewer/plays/plays_fixture.h"

using namespace tolva;
namespace pm = proto::matchcalc;

namespace {

// Takes the first match in catalogue order. Output and the tests both ask here, so the aspect a
// test expects to be boosted belongs to the tactic the match holds.
const rules::TacticConfig& FirstTactic(proto::MetaPhase meta) {
  for (const auto& t : tolva::testing::ShippedCatalogue()->AllTacticConfigs())
    if (t.metaPhase == meta) return t;
  throw std::runtime_error("no tactic of that meta phase");
}

/// Picks for the ten players, and both sides playing the first tactic of each meta phase at level 10.
std::shared_ptr<pm::MatchOutput> Output() {
  auto o = std::make_shared<pm::MatchOutput>();
  for (int i = 0; i < 10; ++i) {
    auto* e = o->add_picks_and_bans();
    // Relies on the ten player ids being consecutive from Blue Top. Champions are numbered 1 to 10
    // alongside, so Blue Top has champion 1, the one Gank names as active.
    e->set_entity(static_cast<pm::EntityId>(pm::ENTITY_ID_BLUE_TOP + i));
    e->set_picked_champion(static_cast<proto::ChampionId>(i + 1));
  }
  // Both sides hold the same three tactics, so which side a play belongs to makes no difference to
  // the aspect that is boosted.
  for (proto::Side side : {proto::SIDE_BLUE, proto::SIDE_RED})
    for (proto::MetaPhase meta : {proto::META_PHASE_EARLY, proto::META_PHASE_MID, proto::META_PHASE_LATE}) {
      auto* t = o->mutable_match()->add_tactics();
      t->set_side(side);
      t->set_meta_phase(meta);
      t->set_id(FirstTactic(meta).id);
      t->set_tactic_id(static_cast<proto::TacticId>(1));
      t->set_level(10);
    }
  return o;
}

/// A Gank by the side, rolled on the aspect given, with Blue Top and Red Mid taking part.
pm::PlayLog Gank(proto::Side side, proto::Aspect aspect) {
  pm::PlayLog play;
  play.set_side(side);
  play.set_name(proto::PLAY_NAME_GANK);
  play.set_location(pm::LOCATION_B11);
  play.set_active_champion_id(static_cast<proto::ChampionId>(1));
  play.set_initiative(30);
  play.set_team_initiative(4);
  play.set_player_initiative(5);
  play.set_postpone_initiative(2);
  play.set_offense_group_initiative(1);
  // The total is written, not computed, and has to be kept in step with the parts: 30 + 4 + 5 + 2
  // + 1 = 42.
  play.set_total_initiative(42);
  auto* roll = play.mutable_success_data()->mutable_dice_roll();
  roll->set_outcome(pm::DICE_ROLL_OUTCOME_GOOD);
  roll->set_roll(0.25f);
  // The two areas are separate figures and need not add up to 1. Different values show which of
  // them a bar was drawn from.
  roll->set_blue_area(0.6f);
  roll->set_red_area(0.7f);
  roll->set_blue_aspect(aspect);
  roll->set_red_aspect(aspect);
  // One participant a side, so each side's sum is value plus power of a single player: 12 + 30 =
  // 42 for Blue and 9 + 25 = 34 for Red.
  for (auto [player, value, power] : {std::tuple{pm::ENTITY_ID_BLUE_TOP, 12, 30}, {pm::ENTITY_ID_RED_MID, 9, 25}}) {
    auto* p = roll->add_participants();
    p->set_player(player);
    p->mutable_aspect()->set_value(value);
    p->mutable_aspect()->set_player_power(power);
  }
  return play;
}

/// The first phase, where Blue held the dragons given.
pm::PhaseLog Phase(int phaseNr, int blueDragons) {
  // The phase number is the caller's choice. Red's dragons stay at 0, so a buff shown for a Blue
  // play can only stem from Blue's count.
  pm::PhaseLog phase;
  phase.set_phase_nr(phaseNr);
  for (proto::Side side : {proto::SIDE_BLUE, proto::SIDE_RED}) {
    auto* t = phase.add_teams_at_start();
    t->set_side(side);
    t->set_dragons(side == proto::SIDE_BLUE ? blueDragons : 0);
  }
  return phase;
}

// Keeps one entry per test, set several times over in some of them, so those tests also prove that
// a later play replaces what an earlier one left behind.
class InitiatedPlayTest : public test::PlaysScene {
 protected:
  void SetUp() override {
    PlaysScene::SetUp();
    // The picks and tactics must be in place before the entry is made and set, as the boost is
    // worked out from the match's tactics.
    SetOutput(Output());
    entry = &Make("InitiatedPlay");
    Frame();
  }
  InitiatedPlayWI& Entry() { return *entry->Get<InitiatedPlayWI>(); }
  std::string Boosts() {
    // Joins the total, tactic, priority and buff figures in that order, each closed by a
    // semicolon, so one comparison covers the whole breakdown.
    std::string shown;
    for (const char* figure : {"Total/AspectBoostTotal", "A/TacticBoost", "B/PriorityBoost", "C/BuffBoost"})
      shown += Text(*entry, std::string("Breakdowns/AspectBoost/Figures/") + figure) + ";";
    return shown;
  }
  std::string Outcome() { return Term(*entry, "Diceroll/Outcome/DicerollOutcome"); }
  GradientStyles OutcomeStyle() {
    return At(*entry, "Diceroll/Outcome/DicerollOutcomeBGLeft").Get<TolvaGradient>()->gradient();
  }

  Object* entry = nullptr;
};

TEST_F(InitiatedPlayTest, TheAspectBoostIsTwiceTheBoostsOnTopOfAHundred) {
  const proto::Aspect boosted = FirstTactic(proto::META_PHASE_EARLY).boostAspect;
  // Picks an aspect sure to differ from the boosted one, whatever the first early tactic in the
  // catalogue boosts.
  const proto::Aspect other = boosted == proto::ASPECT_PER_KNW ? proto::ASPECT_SRV_AGR : proto::ASPECT_PER_KNW;

  Entry().Set(Gank(proto::SIDE_BLUE, other), Phase(0, 0), proto::META_PHASE_EARLY);
  EXPECT_EQ(Boosts(), "100 %;0 %;0 %;0 %;") << "no boost: the tactic boosts another aspect";

  pm::PlayLog boostedPlay = Gank(proto::SIDE_BLUE, boosted);
  boostedPlay.set_is_boosted_play(true);
  Entry().Set(boostedPlay, Phase(0, 2), proto::META_PHASE_EARLY);
  // The boosted aspect gives 10, the boosted play 25 and the two dragons 10. That makes 45,
  // counted twice on top of 100: 100 + 2 * 45 = 190.
  EXPECT_EQ(Boosts(), "190 %;10 %;25 %;10 %;");

  // The last phase reads the late tactic, whose aspect may differ from the early one's.
  const proto::Aspect late = FirstTactic(proto::META_PHASE_LATE).boostAspect;
  // The meta phase is passed on its own, beside the phase number, and it has to be the late one
  // here for the late tactic to be read.
  Entry().Set(Gank(proto::SIDE_BLUE, late), Phase(5, 0), proto::META_PHASE_LATE);
  EXPECT_EQ(Text(*entry, "Breakdowns/AspectBoost/Figures/A/TacticBoost"), "10 %");

  EXPECT_EQ(Text(*entry, "Breakdowns/Initiative/Figures/Total/InitiativeTotal"), "42");
  EXPECT_EQ(Text(*entry, "Breakdowns/Initiative/Figures/A/BaseInitiative"), "30");
  EXPECT_EQ(Text(*entry, "Breakdowns/Initiative/Figures/B/TeamInitiative"), "4");
  // 5 + 2 + 1 = 8: three fields of the record share this figure, so that the parts shown, 30, 4
  // and 8, still add up to the total of 42.
  EXPECT_EQ(Text(*entry, "Breakdowns/Initiative/Figures/C/PlayerInitiative"), "8")
      << "player, postponed and group initiative";
}

TEST_F(InitiatedPlayTest, TheDiceRollShowsItsSumsParticipantsAndWinnerOrTheCheckThatBypassedIt) {
  pm::PlayLog play = Gank(proto::SIDE_BLUE, proto::ASPECT_PER_KNW);
  Entry().Set(play, Phase(0, 0), proto::META_PHASE_EARLY);
  EXPECT_TRUE(Shown(*entry, "Diceroll/Bar"));
  EXPECT_TRUE(Shown(*entry, "DiceRolls"));
  EXPECT_EQ(Text(*entry, "DiceRolls/Blue/Number"), "42");
  EXPECT_EQ(Text(*entry, "DiceRolls/Red/Number"), "34");
  // The roll is used directly as a fraction of the bar's width, as an anchor, so the pointer keeps
  // its place at any size.
  EXPECT_FLOAT_EQ(At(*entry, "Diceroll/Bar/Pointer").transform().anchorMin.x, 0.25f);
  // Red's bar is filled with what its area leaves over: 1 - 0.7 = 0.3.
  EXPECT_FLOAT_EQ(At(*entry, "Diceroll/Bar/RedBar").Get<Image>()->fillAmount, 0.3f);
  // Lanes with a participant show; in the top lane only the own player's slot.
  EXPECT_TRUE(Shown(*entry, "Participants/TopPlayers/BlueTop"));
  EXPECT_FALSE(Shown(*entry, "Participants/TopPlayers/RedTop"));
  EXPECT_TRUE(Shown(*entry, "Participants/MidPlayers/RedMid"));
  EXPECT_FALSE(Shown(*entry, "Participants/JngPlayers"));
  EXPECT_TRUE(Shown(*entry, "Participants/BottomLines"));
  EXPECT_FALSE(Shown(*entry, "PlayerCombat")) << "no fight";

  // A condition check decides: no bar and no sums, yet the outcome and a participant's failed check.
  auto* roll = play.mutable_success_data()->mutable_dice_roll();
  // The same play goes to the same entry again, so the bar and the sums that showed a moment ago
  // have to be hidden actively.
  roll->set_bypass(pm::DICE_ROLL_BYPASS_CONDITION);
  roll->mutable_participants(0)->set_condition_fail(true);
  // Both checks fail for Blue Top, which forces the entry to choose, as the panel is expected to
  // name the teamplay check.
  roll->mutable_participants(0)->set_teamplay_fail(true);
  Entry().Set(play, Phase(0, 0), proto::META_PHASE_EARLY);
  EXPECT_EQ(Term(*entry, "Diceroll/DicerollHeader"), "Match/Report/Phases/Details/Subtitle/ConditionCheck");
  EXPECT_FALSE(Shown(*entry, "Diceroll/Bar"));
  EXPECT_FALSE(Shown(*entry, "DiceRolls"));
  EXPECT_EQ(Outcome(), "Match/FightUI/Outcome/Condition/Good/Blue");
  EXPECT_TRUE(Shown(*entry, "Participants/TopPlayers/BlueTop/OutcomePanel"));
  EXPECT_NE(Text(*entry, "Participants/TopPlayers/BlueTop/OutcomePanel/OutcomeValue").find("Teamplay_White"),
            std::string::npos)
      << "a failed teamplay check outweighs a failed condition check";
}

TEST_F(InitiatedPlayTest, TheOutcomeTakesTheColourOfTheSideThatWonTheRoll) {
  struct Case {
    proto::Side side;
    pm::DiceRollOutcome outcome;
    GradientStyles style;
  };
  // The outcome is told from the acting side's view: a good roll colours it for that side, a bad
  // one for the other. So Red's bad roll takes the Player style, as Blue won it. Neutral has a
  // style of its own.
  for (const Case& c : {Case{proto::SIDE_BLUE, pm::DICE_ROLL_OUTCOME_GOOD, GradientStyles::Player},
                        Case{proto::SIDE_RED, pm::DICE_ROLL_OUTCOME_GOOD, GradientStyles::Opponent},
                        Case{proto::SIDE_RED, pm::DICE_ROLL_OUTCOME_BAD, GradientStyles::Player},
                        Case{proto::SIDE_BLUE, pm::DICE_ROLL_OUTCOME_NEUTRAL, GradientStyles::DiceRollNeutral}}) {
    pm::PlayLog play = Gank(c.side, proto::ASPECT_PER_KNW);
    // Replaces the good outcome that Gank sets by default.
    play.mutable_success_data()->mutable_dice_roll()->set_outcome(c.outcome);
    Entry().Set(play, Phase(1, 0), proto::META_PHASE_EARLY);
    EXPECT_EQ(OutcomeStyle(), c.style) << proto::TextName(c.side) << " " << proto::TextName(c.outcome);
  }
}

TEST_F(InitiatedPlayTest, AHandWrittenConsequenceTakesTheFirstLine) {
  pm::PlayLog play = Gank(proto::SIDE_BLUE, proto::ASPECT_PER_KNW);
  // The order counts: the first consequence is the one the hand-written line stands in for, while
  // the gold bonus must stay in the second slot.
  for (auto c : {pm::PLAY_CONSEQUENCE_TEAM_INI_BONUS, pm::PLAY_CONSEQUENCE_GOLD_BONUS}) {
    auto* consequence = play.mutable_success_data()->add_consequences();
    consequence->set_consequence(c);
    consequence->set_int_value(120);
  }
  // An early Gank that went well has its own line.
  ASSERT_TRUE(Loca::Current().HasTerm("Match/PlayConsequence/Manual/Early/Gank/Good/Blue"));
  // The hand-written term is picked by meta phase, play, outcome and side together, which is why
  // the same record gives another result further down.
  Entry().Set(play, Phase(0, 0), proto::META_PHASE_EARLY);
  EXPECT_EQ(Term(*entry, "Diceroll/Consequences/C0"), "Match/PlayConsequence/Manual/Early/Gank/Good/Blue");
  EXPECT_EQ(Term(*entry, "Diceroll/Consequences/C1"), "Match/PlayConsequence/Blue/GoldBonus");
  EXPECT_EQ(*At(*entry, "Diceroll/Consequences/C1").Get<LocalizationParams>()->GetParameterValue("INT_VALUE"), "120");
  // Two consequences still make two lines: the hand-written text replaces the first and is not put
  // in front of both.
  EXPECT_FALSE(Shown(*entry, "Diceroll/Consequences/C2"));

  // The same play in the mid game has none: both consequences show on their own lines.
  Entry().Set(play, Phase(2, 0), proto::META_PHASE_MID);
  // The entry is reused, so the hand-written term from the early game must give way in the first
  // slot.
  EXPECT_EQ(Term(*entry, "Diceroll/Consequences/C0"), "Match/PlayConsequence/Blue/TeamIniBonus");
  EXPECT_EQ(Term(*entry, "Diceroll/Consequences/C1"), "Match/PlayConsequence/Blue/GoldBonus");
}

TEST_F(InitiatedPlayTest, ACalledOffPlaySaysWhyOnItsSidesTerm) {
  Object& failed = Make("FailedPlay");
  Frame();
  pm::PlayLog play;
  play.set_side(proto::SIDE_RED);
  play.set_name(proto::PLAY_NAME_INVADE);
  play.set_initiative(17);
  play.set_is_active_play(true);
  // A play called off carries its reason in the cancelled data, and no success data is filled in
  // here.
  play.mutable_canceled_data()->set_reason(pm::PLAY_CANCEL_REASON_PLAYMAKER_UNAVAILABLE);
  play.mutable_canceled_data()->set_unavailable_entity(pm::ENTITY_ID_RED_JNG);
  failed.Get<FailedPlayWI>()->Set(play);
  EXPECT_EQ(Term(failed, "CancelReason"), "Match/Report/Phases/Details/PlayCancelReason/PlaymakerUnavailable/Red");
  // The term for Red words the play as the opponent's, and the player who was missing is put in by
  // translated name.
  EXPECT_EQ(Text(failed, "CancelReason"),
            "Their play: The playmaker " + *Loca::Current().Translate("Match/Entity/RedJng") + " could not take part");
  EXPECT_EQ(Text(failed, "Initiative"), "Initiative 17");
  EXPECT_EQ(At(failed, "Header/PlayBorder").Get<ImageFromAddressableWI>()->LastUsedAddress(),
            "Match/MatchUI/Atlas[Img_FX_Border_PickandBan_Silver]");
  // The header follows the side of the play, not its result: Red's play takes the Opponent
  // gradient.
  EXPECT_EQ(At(failed, "Header/GradientBG").Get<TolvaGradient>()->gradient(), GradientStyles::Opponent);
}

}  // namespace
