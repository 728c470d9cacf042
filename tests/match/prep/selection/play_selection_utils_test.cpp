/*
 * Checks the stateless helpers that turn a match output and the rules catalogue into what the play
 * selection shows: options, advantage, plays, aspect power and play order. The tests build an
 * output with MakeOutput, change the few fields that matter and call the helpers directly, without
 * a runtime or a scene. A phase number names the phase last played, so -1 reads the fields for the
 * first phase and n reads those that phase n holds for its successor. Much of the checking is
 * about incomplete data, where a helper has to answer with nothing, zero or an unspecified value,
 * and about which of these cases are logged.
 */
#include "match/prep/selection/play_selection_utils.h"

#include <gtest/gtest.h>

#include "selection_fixture.h"

using namespace tolva;
using namespace tolva::selection_test;
using Utils = PlaySelectionAspectsUtils;

// The options are placed in two spots, Blue Top for the first phase and Blue Mid in phase 1, so
// the entity found tells which spot was read. Phase 0 exists but has no options, and 2 and 99 lie
// past the last phase; all three give an empty list.
TEST(PlaySelectionUtils, OptionsAndAdvantageComeFromThePhaseLastPlayed) {
  auto out = MakeOutput();
  out->mutable_match()->add_phases();
  Offer(out->mutable_match()->mutable_active_play_options_for_first_phase(), mc::ENTITY_ID_BLUE_TOP,
        mc::SELECTION_MODE_LANE, {true});
  Offer(out->mutable_match()->mutable_phases(1)->mutable_power_play_options(), mc::ENTITY_ID_BLUE_MID,
        mc::SELECTION_MODE_LANE, {true});
  out->mutable_match()->set_team_scaling_advantage_for_first_phase(mc::TEAM_SCALING_ADVANTAGE_VERY_RED);
  out->mutable_match()->mutable_phases(1)->set_team_scaling_advantage_for_next_phase(mc::TEAM_SCALING_ADVANTAGE_BLUE);

  auto first = Utils::GetPowerPlayOptions(out, -1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]->entity(), mc::ENTITY_ID_BLUE_TOP);
  ASSERT_EQ(Utils::GetPowerPlayOptions(out, 1).size(), 1u);
  EXPECT_EQ(Utils::GetPowerPlayOptions(out, 1)[0]->entity(), mc::ENTITY_ID_BLUE_MID);
  EXPECT_TRUE(Utils::GetPowerPlayOptions(out, 0).empty());
  for (int outside : {2, 99}) EXPECT_TRUE(Utils::GetPowerPlayOptions(out, outside).empty()) << outside;
  // Numbers below -1 are treated differently by the two lookups. For -2 the options still come
  // from the first-phase field, while the advantage further down is false for either side's claim
  // to it. Sharing one range check between them would break one of these expectations.
  EXPECT_EQ(Utils::GetPowerPlayOptions(out, -2).size(), 1u) << "any number before the first phase";
  EXPECT_TRUE(Utils::GetPowerPlayOptions(nullptr, -1).empty());

  EXPECT_TRUE(Utils::HasAdvantage(*out, -1, proto::SIDE_RED));
  EXPECT_FALSE(Utils::HasAdvantage(*out, -1, proto::SIDE_BLUE));
  EXPECT_TRUE(Utils::HasAdvantage(*out, 1, proto::SIDE_BLUE));
  EXPECT_FALSE(Utils::HasAdvantage(*out, -2, proto::SIDE_RED)) << "no phase before the first one";
  EXPECT_FALSE(Utils::HasAdvantage(*out, 2, proto::SIDE_BLUE)) << "a phase not yet in the output";

  // An option outlives the output it came from.
  std::weak_ptr<mc::MatchOutput> watch = out;
  // The test gives up its own reference here. The pointers in first share ownership of the whole
  // output and keep it alive, so a widget may hold an option after the output has been replaced.
  out.reset();
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(first[0]->entity(), mc::ENTITY_ID_BLUE_TOP);
}

// Each value is asked for Blue, Red and the NPC side. The strong and the plain form count alike,
// and the value 17, which the enum does not name, has to give nobody the advantage instead of
// falling to one side.
TEST(PlaySelectionUtils, AdvantageHoldsOnlyForTheNamedSide) {
  struct Case {
    mc::TeamScalingAdvantage value;
    bool blue, red;
  } cases[] = {{mc::TEAM_SCALING_ADVANTAGE_UNSPECIFIED, false, false},
               {mc::TEAM_SCALING_ADVANTAGE_VERY_BLUE, true, false},
               {mc::TEAM_SCALING_ADVANTAGE_BLUE, true, false},
               {mc::TEAM_SCALING_ADVANTAGE_NEUTRAL, false, false},
               {mc::TEAM_SCALING_ADVANTAGE_RED, false, true},
               {mc::TEAM_SCALING_ADVANTAGE_VERY_RED, false, true},
               {static_cast<mc::TeamScalingAdvantage>(17), false, false}};
  auto out = MakeOutput();
  for (const Case& c : cases) {
    // The advantage is stored in phase 0 as that of the next phase, which is why it is then read
    // with phase number 0.
    out->mutable_match()->mutable_phases(0)->set_team_scaling_advantage_for_next_phase(c.value);
    EXPECT_EQ(Utils::HasAdvantage(*out, 0, proto::SIDE_BLUE), c.blue) << c.value;
    EXPECT_EQ(Utils::HasAdvantage(*out, 0, proto::SIDE_RED), c.red) << c.value;
    EXPECT_FALSE(Utils::HasAdvantage(*out, 0, proto::SIDE_NPC)) << c.value;
  }
}

// The argument is the phase last played, so the lookup is for one more: -1 and 0 give phases 0 and
// 1, both Early; 1 gives phase 2, Mid; 4 gives phase 5, Late. 5 would be phase 6, past the last
// one.
TEST(PlaySelectionUtils, TheMetaPhaseIsThatOfTheNextPhase) {
  EXPECT_EQ(Utils::NextMetaPhase(-1), proto::META_PHASE_EARLY);
  EXPECT_EQ(Utils::NextMetaPhase(0), proto::META_PHASE_EARLY);
  EXPECT_EQ(Utils::NextMetaPhase(1), proto::META_PHASE_MID);
  EXPECT_EQ(Utils::NextMetaPhase(4), proto::META_PHASE_LATE);
  EXPECT_EQ(Utils::NextMetaPhase(5), proto::META_PHASE_UNSPECIFIED) << "the seventh phase has none";
}

// Follows the whole chain: the entity's pick gives the champion, the side's default lane gives a
// variant number through the option's lane mapping, and the champion's catalogue row turns that
// number into a play id. Side and meta phase of the result are those of the entity and of the
// coming phase.
TEST(PlaySelectionUtils, PowerPlayIsTheVariantOfTheDefaultLane) {
  auto out = MakeOutput();
  auto* options = out->mutable_match()->mutable_active_play_options_for_first_phase();
  auto champion = static_cast<proto::ChampionId>(3);  // picked for Blue Mid
  auto* option =
      Offer(options, mc::ENTITY_ID_BLUE_MID, mc::SELECTION_MODE_OWN_CHAMPION, {true, true, true, true, true});
  // All three lanes are mapped, so a result exists for each of them and the lookup has to select
  // the default one.
  for (mc::Lane lane : {mc::LANE_TOP, mc::LANE_MID, mc::LANE_BOT})
    MapLane(option, lane, CatalogueVariant(champion, proto::ROLE_MID, lane));
  auto rules = ShippedCatalogue();

  LogCapture logs;
  PlayDataRef play = Utils::GetPowerPlayData(rules, out, -1, mc::ENTITY_ID_BLUE_MID);
  ASSERT_NE(play, nullptr);
  // The expected id is read from the catalogue row directly, past the helper, so the test does not
  // depend on fixed play ids.
  const rules::PowerPlay* row = rules->GetPowerPlay(rules->GetChampion(champion).powerPlay, proto::ROLE_MID);
  EXPECT_EQ(play->id, *row->Variant(CatalogueVariant(champion, proto::ROLE_MID, mc::LANE_BOT)))
      << "Blue's default lane is Bot";
  EXPECT_EQ(play->side, proto::SIDE_BLUE);
  EXPECT_EQ(play->metaPhase, proto::META_PHASE_EARLY);
  EXPECT_TRUE(logs.errors.empty());

  // No option for the entity, or no mapping for the default lane: none, silently.
  EXPECT_EQ(Utils::GetPowerPlayData(rules, out, -1, mc::ENTITY_ID_BLUE_TOP), nullptr);
  option->clear_lane_variants();
  // Only Top is mapped now, while Blue's default lane is Bot. The lookup does not fall back to
  // another lane that happens to be mapped.
  MapLane(option, mc::LANE_TOP, 0);
  EXPECT_EQ(Utils::GetPowerPlayData(rules, out, -1, mc::ENTITY_ID_BLUE_MID), nullptr);
  // A variant number outside the catalogue row.
  option->clear_lane_variants();
  MapLane(option, mc::LANE_BOT, 7);
  EXPECT_EQ(Utils::GetPowerPlayData(rules, out, -1, mc::ENTITY_ID_BLUE_MID), nullptr);
  MapLane(option, mc::LANE_BOT, -1);
  EXPECT_EQ(Utils::GetPowerPlayData(rules, out, -1, mc::ENTITY_ID_BLUE_MID), nullptr);
  EXPECT_TRUE(logs.errors.empty());

  // No pick, no default lane: logged.
  out->mutable_picks_and_bans()->DeleteSubrange(2, 1);
  EXPECT_EQ(Utils::GetPowerPlayData(rules, out, -1, mc::ENTITY_ID_BLUE_MID), nullptr);
  out->mutable_default_priority_lane()->DeleteSubrange(0, 1);
  // Blue Top still has its pick, so the log gains only the lane message. Blue Top has no option
  // either, and an absent option is silent; the default lane must therefore be looked up before
  // the option for this message to appear.
  EXPECT_EQ(Utils::GetPowerPlayData(rules, out, -1, mc::ENTITY_ID_BLUE_TOP), nullptr);
  EXPECT_EQ(logs.errors,
            (std::vector<std::string>{"No Picks found for Entity BlueMid", "No Prioritylane found for Side Blue"}));
}

// The expected plays are compared by address, not by content: the helpers have to hand out the
// catalogue's own objects. The last argument of GetStandardPlayData selects the weak version.
TEST(PlaySelectionUtils, StandardPlaysFollowTheChampionRoleAndPhase) {
  auto rules = ShippedCatalogue();
  auto out = MakeOutput();
  const rules::Champion& c = rules->GetChampion(static_cast<proto::ChampionId>(4));  // Blue Bot
  const auto& id = c.standardPlays.At(proto::ROLE_BOT).At(proto::META_PHASE_MID);
  const rules::PlayData& standard =
      rules->GetStandardPlayData(id, proto::SIDE_BLUE, proto::ROLE_BOT, proto::META_PHASE_MID, {}, false);
  const rules::PlayData& weak =
      rules->GetStandardPlayData(id, proto::SIDE_BLUE, proto::ROLE_BOT, proto::META_PHASE_MID, {}, true);

  // The form that takes an entity finds champion and role through the picks. It returns the
  // standard play for both values of weakPlay and for an unspecified lane as well.
  for (bool weakPlay : {false, true})
    for (mc::Lane lane : {mc::LANE_TOP, mc::LANE_UNSPECIFIED})
      EXPECT_EQ(Utils::GetStandardPlay(rules, mc::ENTITY_ID_BLUE_BOT, proto::META_PHASE_MID, lane,
                                       out->picks_and_bans(), weakPlay)
                    .get(),
                &standard)
          << "the entity form is always the standard version";
  EXPECT_EQ(Utils::GetStandardPlay(rules, proto::ROLE_BOT, proto::META_PHASE_MID, proto::SIDE_BLUE, c.id, true).get(),
            &weak);
  // Here the name decides. The standard play's own name gives the standard version, and a name
  // that does not match it, such as the unspecified one, gives the weak version.
  EXPECT_EQ(
      Utils::GetStandardOrWeakPlay(rules, proto::ROLE_BOT, proto::META_PHASE_MID, proto::SIDE_BLUE, c.id, standard.name)
          .get(),
      &standard);
  EXPECT_EQ(Utils::GetStandardOrWeakPlay(rules, proto::ROLE_BOT, proto::META_PHASE_MID, proto::SIDE_BLUE, c.id,
                                         proto::PLAY_NAME_UNSPECIFIED)
                .get(),
            &weak);

  // Incomplete data answers none: no pick, no meta phase, no champion.
  LogCapture logs;
  EXPECT_EQ(Utils::GetStandardPlay(rules, mc::ENTITY_ID_BLUE_BOT, proto::META_PHASE_MID, mc::LANE_BOT,
                                   google::protobuf::RepeatedPtrField<mc::PickAndBanResult>(), false),
            nullptr);
  EXPECT_EQ(
      Utils::GetStandardPlay(rules, proto::ROLE_BOT, proto::META_PHASE_UNSPECIFIED, proto::SIDE_BLUE, c.id, false),
      nullptr);
  EXPECT_EQ(Utils::GetChampion(rules, static_cast<proto::ChampionId>(99)), nullptr);
}

// Power is summed over the roles marked true for the side. Top is in the map but marked false, so
// it adds nothing and the expected numbers rest on the Mid player alone.
TEST(PlaySelectionUtils, AspectPowerCountsTheDiceRollParticipants) {
  rules::PlayData play;
  play.defenseAspect = proto::ASPECT_SRV_AGR;
  rules::OrderedMap<proto::Role, bool> blue;
  blue.Insert(proto::ROLE_MID, true);
  blue.Insert(proto::ROLE_TOP, false);
  play.isDiceRollParticipant.Insert(proto::SIDE_BLUE, blue);

  // The Mid player: PerKnw 10, a power level of 100 over the five aspects.
  auto team = MakeTeam(1, "AAA", 1);
  (*team->players)[2] = MakePlayer(13, "MID", {5, 11, 11, 10, 12, 11, 5, 12, 11, 12});
  rules::Champion champion;
  champion.aspect = proto::ASPECT_PER_KNW;

  // A boost counts 1.25 and a training level of 40 counts 0.40, together 1.65. Applied to twice
  // the aspect value of 10 this gives 33, and the power level of 100 makes it 133.
  EXPECT_FLOAT_EQ(Utils::GetOffensiveAspectPower(play, proto::SIDE_BLUE, team.get(), champion, true, 40), 133.f);
  EXPECT_FLOAT_EQ(Utils::GetOffensiveAspectPower(play, proto::SIDE_BLUE, team.get(), champion, false, 0), 100.f)
      << "neither boosted nor trained: the power level alone";
  EXPECT_FLOAT_EQ(Utils::GetDefensiveAspectPower(play, proto::SIDE_BLUE, team.get(), 50), 0.5f * 44 + 100)
      << "the defence aspect, never boosted";
  EXPECT_EQ(Utils::GetAspectPower(play, proto::SIDE_RED, team.get(), proto::ASPECT_PER_KNW, true, 40), 0.f)
      << "nobody of Red rolls the dice";
  EXPECT_EQ(Utils::GetAspectPower(play, proto::SIDE_BLUE, nullptr, proto::ASPECT_PER_KNW, true, 40), 0.f);
  team->players = nullptr;
  EXPECT_EQ(Utils::GetAspectPower(play, proto::SIDE_BLUE, team.get(), proto::ASPECT_PER_KNW, true, 40), 0.f);
}

// A tactic id is a position counted from 1 among the configurations of its meta phase, so id 2
// means mid[1]. Blue's Early entry comes first in the output and must be passed over, because
// after phase 1 the coming meta phase is Mid.
TEST(PlaySelectionUtils, BoostedAspectIsTheSidesTacticOfTheNextMetaPhase) {
  auto rules = ShippedCatalogue();
  std::vector<const rules::TacticConfig*> mid;
  for (const auto& c : rules->AllTacticConfigs())
    if (c.metaPhase == proto::META_PHASE_MID) mid.push_back(&c);
  ASSERT_GE(mid.size(), 2u);

  auto out = MakeOutput();
  auto* early = out->mutable_match()->add_tactics();
  early->set_side(proto::SIDE_BLUE);
  early->set_meta_phase(proto::META_PHASE_EARLY);
  early->set_tactic_id(proto::TACTIC_ID_SCALING);
  auto* info = out->mutable_match()->add_tactics();
  info->set_side(proto::SIDE_BLUE);
  info->set_meta_phase(proto::META_PHASE_MID);
  info->set_tactic_id(static_cast<proto::TacticId>(2));

  EXPECT_EQ(Utils::GetBoostedAspect(rules, *out, 1, proto::SIDE_BLUE), mid[1]->boostAspect);
  EXPECT_EQ(Utils::GetBoostedAspect(rules, *out, 1, proto::SIDE_RED), proto::ASPECT_UNSPECIFIED) << "no Red entry";
  // The positions just outside the range 1 to mid.size(), and a negative one, have to give the
  // unspecified aspect instead of reading past the list.
  for (int id : {0, -3, static_cast<int>(mid.size()) + 1}) {
    info->set_tactic_id(static_cast<proto::TacticId>(id));
    EXPECT_EQ(Utils::GetBoostedAspect(rules, *out, 1, proto::SIDE_BLUE), proto::ASPECT_UNSPECIFIED) << id;
  }
}

TEST(PlaySelectionUtils, PlayOrderPutsTheAdvantagedSideFirstOnEqualInitiative) {
  struct Slot {
    mc::EntityId entity;
    int initiative;
  };
  // Takes the slots by value, so each call sorts its own copy and the shared input lists keep
  // their order for the next case.
  auto order = [](mc::TeamScalingAdvantage advantage, std::vector<Slot> slots) {
    auto out = MakeOutput();
    out->mutable_match()->mutable_phases(0)->set_team_scaling_advantage_for_next_phase(advantage);
    Utils::SortByPlayOrder(
        slots, *out, 0, [](const Slot& s) { return Utils::SideOf(s.entity); },
        [](const Slot& s) { return s.initiative; });
    std::vector<mc::EntityId> entities;
    for (auto& s : slots) entities.push_back(s.entity);
    return entities;
  };
  using V = std::vector<mc::EntityId>;
  const std::vector<Slot> tie = {{mc::ENTITY_ID_BLUE_TOP, 3}, {mc::ENTITY_ID_RED_TOP, 3}};
  // Both have 3. With Red ahead, Blue counts as 4 and Red goes first. Without an advantage the
  // values stay equal and the input order holds, so the sort has to be stable.
  EXPECT_EQ(order(mc::TEAM_SCALING_ADVANTAGE_RED, tie), (V{mc::ENTITY_ID_RED_TOP, mc::ENTITY_ID_BLUE_TOP}));
  EXPECT_EQ(order(mc::TEAM_SCALING_ADVANTAGE_NEUTRAL, tie), (V{mc::ENTITY_ID_BLUE_TOP, mc::ENTITY_ID_RED_TOP}))
      << "slot order";
  EXPECT_EQ(order(mc::TEAM_SCALING_ADVANTAGE_VERY_BLUE, tie), (V{mc::ENTITY_ID_BLUE_TOP, mc::ENTITY_ID_RED_TOP}));
  // The advantage adds one: it decides only between initiatives one apart or equal.
  const std::vector<Slot> apart = {
      {mc::ENTITY_ID_BLUE_MID, 2}, {mc::ENTITY_ID_BLUE_JNG, 3}, {mc::ENTITY_ID_RED_MID, 3}, {mc::ENTITY_ID_RED_SUP, 1}};
  EXPECT_EQ(order(mc::TEAM_SCALING_ADVANTAGE_RED, apart),
            (V{mc::ENTITY_ID_RED_SUP, mc::ENTITY_ID_BLUE_MID, mc::ENTITY_ID_RED_MID, mc::ENTITY_ID_BLUE_JNG}))
      << "Blue Mid 3 before Red Mid 3 (slot order), Blue Jng 4 last";
}

// Splitting and joining are inverse for champions. Entities that are no champion, such as the
// dragon or a tower, give unspecified values, and an unspecified role gives no entity even when
// the side is known.
TEST(PlaySelectionUtils, EntitiesSplitIntoSideAndRole) {
  EXPECT_EQ(Utils::SideOf(mc::ENTITY_ID_RED_JNG), proto::SIDE_RED);
  EXPECT_EQ(Utils::RoleOf(mc::ENTITY_ID_RED_JNG), proto::ROLE_JNG);
  EXPECT_EQ(Utils::RoleOf(mc::ENTITY_ID_BLUE_SUP), proto::ROLE_SUP);
  EXPECT_EQ(Utils::SideOf(mc::ENTITY_ID_DRAGON), proto::SIDE_UNSPECIFIED);
  EXPECT_EQ(Utils::RoleOf(mc::ENTITY_ID_TOWER_B11), proto::ROLE_UNSPECIFIED);
  EXPECT_EQ(Utils::EntityOf(proto::SIDE_BLUE, proto::ROLE_BOT), mc::ENTITY_ID_BLUE_BOT);
  EXPECT_EQ(Utils::EntityOf(proto::SIDE_BLUE, proto::ROLE_UNSPECIFIED), mc::ENTITY_ID_UNSPECIFIED);
}
