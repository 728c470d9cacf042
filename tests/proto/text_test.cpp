// Text names of enumeration values, equality with floats by bit pattern, the hash and the text form.
#include <gtest/gtest.h>

#include <bit>
#include <unordered_set>

#include "proto/enum_text_count.h"
#include "proto/match.h"

namespace {

using namespace tolva::proto;
using namespace tolva::proto::matchcalc;

// The prefix goes, then each word left between underscores keeps its first letter and has the rest
// lowered. Digits stay and join without a separator, so PLAY_MUTATION_SPLIT_131 gives "Split" +
// "131". The prefix need not follow the spelling of the type: StatId values drop STATID, written
// as one word.
TEST(TextName, IsTheValueNameWithoutPrefixInPascalCase) {
  EXPECT_EQ(TextName(RARITY_ROOKIE), "Rookie");
  EXPECT_EQ(TextName(tolva::proto::match::MATCH_TYPE_SEASON_GROUP), "SeasonGroup");
  EXPECT_EQ(TextName(tolva::proto::match::MATCH_TYPE_LIVEOPS_PVP), "LiveopsPvp");
  EXPECT_EQ(TextName(CHAMPION_ID_XER_VUASH), "XerVuash");
  EXPECT_EQ(TextName(PLAY_NAME_ONE_THREE_ONE), "OneThreeOne");
  EXPECT_EQ(TextName(PLAY_MUTATION_SPLIT_131), "Split131");
  EXPECT_EQ(TextName(ENTITY_ID_TOWER_B11), "TowerB11");
  EXPECT_EQ(TextName(ENTITY_ID_BLUE_MINIONWAVE), "BlueMinionwave");
  EXPECT_EQ(TextName(LOCATION_B00), "B00");
  EXPECT_EQ(TextName(LOCATION_REFERENCE_TOP_JNG), "TopJng");
  EXPECT_EQ(TextName(PLAY_CONSEQUENCE_YIELD_INI), "YieldIni");
  EXPECT_EQ(TextName(DICE_ROLL_OUTCOME_GOOD), "Good");
  EXPECT_EQ(TextName(SELECTION_MODE_ENEMY_CHAMPION), "EnemyChampion");
  EXPECT_EQ(TextName(tolva::proto::stats::STATID_PLAYER_TOP_ATTRIBUTE_SRV), "PlayerTopAttributeSrv");
  EXPECT_EQ(TextName(INTERSTITIAL_IMAGE_CROWD_1), "Crowd1");
  EXPECT_EQ(TextName(PHASE_NAME_PICKS_AND_BANS), "PicksAndBans");
  EXPECT_EQ(TextName(ROLE_JNG), "Jng");
}

// A number with no listed value still gets a text, its signed decimal digits, so a message holding
// one can be printed.
TEST(TextName, OfAnUnlistedNumberIsItsDigits) {
  EXPECT_EQ(TextName(static_cast<tolva::proto::Side>(7)), "7");
  EXPECT_EQ(TextName(static_cast<PlayConsequence>(6)), "6");
  EXPECT_EQ(TextName(static_cast<LocationReference>(40)), "40");
  EXPECT_EQ(TextName(static_cast<EntityId>(-3)), "-3");
}

// Names match by exact case and without the prefix. Digits are taken whether or not a value is
// listed for them, as with 20 and -3. Text with trailing characters, empty text and 99999999999,
// which is beyond a 32-bit int, give nullopt instead of a partial or wrapped number.
TEST(TextName, ParsesBackToTheValueOrTheNumber) {
  EXPECT_EQ(ParseTextName<tolva::proto::Side>("Blue"), tolva::proto::SIDE_BLUE);
  EXPECT_EQ(ParseTextName<EntityId>("RedMinionwave"), ENTITY_ID_RED_MINIONWAVE);
  EXPECT_EQ(ParseTextName<PlayConsequence>("20"), static_cast<PlayConsequence>(20));
  EXPECT_EQ(ParseTextName<EntityId>("-3"), static_cast<EntityId>(-3));
  EXPECT_EQ(ParseTextName<tolva::proto::Side>("BLUE"), std::nullopt);
  EXPECT_EQ(ParseTextName<tolva::proto::Side>("SIDE_BLUE"), std::nullopt);
  EXPECT_EQ(ParseTextName<tolva::proto::Side>(""), std::nullopt);
  EXPECT_EQ(ParseTextName<tolva::proto::Side>("1x"), std::nullopt);
  EXPECT_EQ(ParseTextName<tolva::proto::Side>("99999999999"), std::nullopt);
}

TEST(TextName, AParseLooksTheNameUpWithoutMakingEveryNameOfTheEnumeration) {
  using tolva::proto::stats::StatId;
  // The first parse of an enumeration makes its names once; the ones after make none, found or not.
  EXPECT_EQ(ParseTextName<StatId>("PlayerTopAttributeSrv"), tolva::proto::stats::STATID_PLAYER_TOP_ATTRIBUTE_SRV);
  // Read after the first parse, so the names made by that parse are already counted. Only the
  // difference matters, since other tests in the same process may have raised the counter.
  const uint64_t before = TextNamesMade();
  for (const char* text : {"PlayerTopAttributeSrv", "PlayerSupAttributeCre", "NoSuchStat", "17", ""})
    ParseTextName<StatId>(text);
  EXPECT_EQ(ParseTextName<StatId>("PlayerTopAttributeSrv"), tolva::proto::stats::STATID_PLAYER_TOP_ATTRIBUTE_SRV);
  EXPECT_EQ(TextNamesMade(), before);
}

// Works on descriptors instead of the generated C++ types, so one loop covers every top-level
// enumeration of the listed files.
TEST(TextName, IsUniqueWithinEveryEnumerationAndParsesBack) {
  const auto* pool = google::protobuf::DescriptorPool::generated_pool();
  int enumerations = 0;
  for (const char* file : {"enums.proto", "match/enums.proto", "stats/enums.proto", "matchcalc/enums.proto"}) {
    const auto& descriptor = *pool->FindFileByName(file);
    for (int i = 0; i < descriptor.enum_type_count(); ++i, ++enumerations) {
      const auto& type = *descriptor.enum_type(i);
      std::unordered_set<std::string> names;
      for (int k = 0; k < type.value_count(); ++k) {
        int number = type.value(k)->number();
        std::string name = TextName(type, number);
        // TextName gets only the number, so two values sharing a number would fail here just as
        // two names that fold to the same text would.
        EXPECT_TRUE(names.insert(name).second) << type.name() << " " << name;
        EXPECT_EQ(ParseTextName(type, name), number) << type.name() << " " << name;
      }
    }
  }
  // Pins the total so that the loops can't pass by visiting too little. Adding or removing a
  // top-level enumeration in these files means changing this number.
  EXPECT_EQ(enumerations, 38);
}

TEST(Values, ListEveryValueInDeclarationOrder) {
  EXPECT_EQ(Values<CombatEventType>(),
            (std::vector<CombatEventType>{COMBAT_EVENT_TYPE_ATTACK_HIT, COMBAT_EVENT_TYPE_ATTACK_MISS,
                                          COMBAT_EVENT_TYPE_FLEE_BEGIN, COMBAT_EVENT_TYPE_FLEE_SUCCESS,
                                          COMBAT_EVENT_TYPE_UNSPECIFIED, COMBAT_EVENT_TYPE_JOIN,
                                          COMBAT_EVENT_TYPE_SURPRISED, COMBAT_EVENT_TYPE_DEATH}));
  const auto& entities = Values<EntityId>();
  // Asserted, not expected, because the indexing below would read past the end of a shorter list.
  ASSERT_EQ(entities.size(), 35u);
  EXPECT_EQ(entities[33], ENTITY_ID_RED_MINIONWAVE);
  EXPECT_EQ(entities[34], ENTITY_ID_BLUE_MINIONWAVE);
  EXPECT_EQ(Values<PlayConsequence>().size(), 34u);
}

// Copies the bits unchanged, which lets a test pick the payload of a NaN.
float FloatBits(uint32_t bits) { return std::bit_cast<float>(bits); }

// The entity is fixed, so two results can differ only in hp.
PlayerState WithHp(float hp) {
  PlayerState state;
  state.set_entity_id(ENTITY_ID_BLUE_TOP);
  state.set_hp(hp);
  return state;
}

// Bit comparison departs from the == operator in two places: 0.0 and -0.0 differ, and a NaN equals
// itself if its payload is the same.
TEST(Equal, ComparesFloatsByBitPattern) {
  const float nan = FloatBits(0x7FC00001), otherNan = FloatBits(0x7FC00002);
  const std::tuple<float, float, bool> cases[] = {
      {0.0f, 0.0f, true},     {0.0f, -0.0f, false}, {nan, nan, true},
      {nan, otherNan, false}, {0.5f, 0.5f, true},   {0.5f, 0.25f, false},
  };
  for (const auto& [a, b, equal] : cases) {
    // Prints the bits as integers because both NaNs would print alike; -0.0f shows as 2147483648.
    SCOPED_TRACE(testing::Message() << std::bit_cast<uint32_t>(a) << " " << std::bit_cast<uint32_t>(b));
    EXPECT_EQ(Equal(WithHp(a), WithHp(b)), equal);
    // Equal messages must hash alike. Nothing is asserted for unequal ones, since they may
    // collide.
    if (equal) EXPECT_EQ(Hash(WithHp(a)), Hash(WithHp(b)));
  }
}

TEST(Equal, TellsPresenceListsOneofsAndUnknownFieldsApart) {
  PlayerStateDelta plain;
  plain.set_entity_id(ENTITY_ID_RED_MID);
  PlayerStateDelta zeroHp = plain;
  // Setting zero still marks the field as present, so this differs from never setting it.
  zeroHp.set_hp_value(0.0f);
  EXPECT_FALSE(Equal(plain, zeroHp));
  EXPECT_TRUE(Equal(zeroHp, PlayerStateDelta(zeroHp)));

  MatchOutput empty, withMatch;
  // Merely asking for the mutable submessage creates it, empty but present.
  withMatch.mutable_match();
  EXPECT_FALSE(Equal(empty, withMatch));

  PhaseLog::PhaseTacticInfo one, two;
  one.add_attributes(ATTRIBUTE_PER);
  one.add_attributes(ATTRIBUTE_POS);
  two.add_attributes(ATTRIBUTE_POS);
  two.add_attributes(ATTRIBUTE_PER);
  EXPECT_FALSE(Equal(one, two));

  MatchOutput unknown;
  // 0x28 is the tag of field 5 as a varint (5 * 8 + 0) and 0x07 is its value. The parse succeeds
  // and keeps the pair as an unknown field, which then counts in both Equal and Hash.
  ASSERT_TRUE(unknown.ParseFromString(std::string("\x28\x07", 2)));
  EXPECT_FALSE(Equal(empty, unknown));
  MatchOutput sameUnknown = unknown;
  EXPECT_TRUE(Equal(unknown, sameUnknown));
  EXPECT_EQ(Hash(unknown), Hash(sameUnknown));

  // Both are empty, so only the message type sets them apart.
  EXPECT_FALSE(Equal(MatchOutput(), MatchInput()));
}

TEST(Equal, HoldsForCopiesAndServesUnorderedSets) {
  MatchOutput output;
  output.set_winner(tolva::proto::SIDE_BLUE);
  auto* phase = output.mutable_match()->add_phases();
  phase->set_start_time(12.5f);
  phase->add_plays()->mutable_success_data()->mutable_dice_roll()->set_roll(0.75f);
  MatchOutput copy = output;
  EXPECT_TRUE(Equal(output, copy));
  EXPECT_EQ(Hash(output), Hash(copy));
  // Changes one leaf several levels down, which Equal finds only by descending through every
  // submessage and list on the way.
  copy.mutable_match()->mutable_phases(0)->mutable_plays(0)->mutable_success_data()->mutable_dice_roll()->set_roll(
      0.25f);
  EXPECT_FALSE(Equal(output, copy));

  std::unordered_set<PlayerState, MessageHash, MessageEqual> states{WithHp(1.0f), WithHp(1.0f), WithHp(-0.0f),
                                                                    WithHp(0.0f)};
  // Of the four states the second 1.0 is dropped as a duplicate, while -0.0 and 0.0 stay as
  // separate entries.
  EXPECT_EQ(states.size(), 3u);
}

TEST(ToText, IsTheJsonMappingOnOneLine) {
  MatchOutput output;
  output.set_winner(tolva::proto::SIDE_RED);
  // Has no entry in the expected text, unlike the zero hp_value below, which is printed because it
  // was explicitly set.
  output.set_win_chance_blue(-0.0f);
  output.add_default_priority_lane()->set_prioritylane(LANE_MID);
  auto* tactic = output.mutable_match()->add_tactics();
  tactic->set_meta_phase(tolva::proto::META_PHASE_EARLY);
  output.mutable_match()->add_player_scaling_at_start_of_first_phase()->set_entityid(ENTITY_ID_BLUE_JNG);
  output.mutable_match()->add_phases()->add_plays()->mutable_success_data()->add_player_outcome()->set_hp_value(0.0f);
  std::string unknown("\x28\x07", 2);
  // Merging keeps the fields set so far, where ParseFromString would clear them first. The unknown
  // field leaves no trace in the text.
  output.MergeFromString(unknown);
  // Enumerations appear under their full value names, not in the TextName form. The order is not
  // that of the setter calls: tactics was filled before phases but follows it.
  EXPECT_EQ(ToText(output),
            R"({"winner":"SIDE_RED","match":{"phases":[{"plays":[{"successData":{"playerOutcome":[{"hpValue":0}]}}]}],)"
            R"("tactics":[{"metaPhase":"META_PHASE_EARLY"}],"playerScalingAtStartOfFirstPhase":[{"entityId":)"
            R"("ENTITY_ID_BLUE_JNG"}]},"defaultPriorityLane":[{"priorityLane":"LANE_MID"}]})");

  MatchInput input;
  // A 64-bit integer is written as a quoted string in the JSON mapping, whatever its size.
  input.set_match_id(12345678901234ull);
  // No name is listed for 99, so it is printed as a bare number.
  input.add_picks()->set_champion_id(static_cast<tolva::proto::ChampionId>(99));
  EXPECT_EQ(ToText(input), R"({"matchId":"12345678901234","picks":[{"championId":99}]})");
}

}  // namespace
