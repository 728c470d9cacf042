// The binary form against hand-made byte strings: what is written, what parses, and what fails.
#include <gtest/gtest.h>

#include <limits>

#include "proto/match.h"

namespace {

using namespace tolva::proto;
using namespace tolva::proto::matchcalc;

// Taking ints lets a test write 0xFF without a cast, which a braced list of signed char would
// refuse as narrowing. Appending byte by byte also keeps the zero bytes that a C string would end
// at.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (int b : bytes) text += static_cast<char>(b);
  return text;
}

// EXPECT_TRUE does not stop the test, so after a failed parse the caller's checks still run on
// whatever the message holds.
template <class M>
M Parse(const std::string& bytes) {
  M message;
  EXPECT_TRUE(message.ParseFromString(bytes));
  return message;
}

TEST(Wire, DefaultsAreNotWrittenAndSetValuesAre) {
  MatchInput input;
  EXPECT_EQ(input.SerializeAsString(), "");
  // A tag is the field number shifted left by three, plus the wire type: 0x58 is 88, or 11 * 8 +
  // 0, so field 11 as a varint.
  input.set_has_teamplay_bonus_per_player(true);
  EXPECT_EQ(input.SerializeAsString(), Bytes({0x58, 0x01}));

  MatchInput::PowerPlayPhaseSetup setup;
  // Zero is the default of this plain field, so setting it leaves no trace and the bytes hold the
  // side alone.
  setup.set_phase(0);
  setup.set_side(tolva::proto::SIDE_RED);
  EXPECT_EQ(setup.SerializeAsString(), Bytes({0x10, 0x02}));

  MatchInput::TacticSelection tactic;
  // A negative number is sign-extended to 64 bits before it is written. That takes ten varint
  // bytes: nine of 0xFF carry 63 bits and the closing 0x01 carries the last.
  tactic.set_tactic_level(-1);
  std::string bytes = tactic.SerializeAsString();
  EXPECT_EQ(bytes, Bytes({0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));
  EXPECT_EQ(Parse<MatchInput::TacticSelection>(bytes).tactic_level(), -1);

  MatchOutput output;
  // Calling the mutable accessor is enough to make the submessage present. It is written as tag
  // 0x1A with length 0, and the reader can tell that from an absent one.
  output.mutable_match();
  EXPECT_EQ(output.SerializeAsString(), Bytes({0x1A, 0x00}));
  EXPECT_TRUE(Parse<MatchOutput>(Bytes({0x1A, 0x00})).has_match());
  EXPECT_FALSE(Parse<MatchOutput>("").has_match());
}

TEST(Wire, RepeatedEnumerationsAreWrittenPackedAndReadEitherWay) {
  MatchInput::ChampionBans bans;
  bans.set_side(tolva::proto::SIDE_BLUE);
  for (int id = 1; id <= 5; ++id) bans.add_bans(static_cast<tolva::proto::ChampionId>(id));
  // Tag 0x12 is field 2 as a length-delimited block, here five one-byte values behind a single
  // tag.
  std::string packed = Bytes({0x08, 0x01, 0x12, 0x05, 0x01, 0x02, 0x03, 0x04, 0x05});
  EXPECT_EQ(bans.SerializeAsString(), packed);

  // The unpacked form repeats tag 0x10, field 2 as a varint, before each value. Reading it gives
  // an equal message, which is written back packed.
  std::string single = Bytes({0x08, 0x01, 0x10, 0x01, 0x10, 0x02, 0x10, 0x03, 0x10, 0x04, 0x10, 0x05});
  EXPECT_TRUE(Equal(Parse<MatchInput::ChampionBans>(single), bans));
  EXPECT_EQ(Parse<MatchInput::ChampionBans>(single).SerializeAsString(), packed);

  // Both forms in one message append in input order.
  auto mixed = Parse<DiceRoll>(Bytes({0x18, 0x04, 0x1A, 0x02, 0x01, 0x02, 0x18, 0x07}));
  // Tag 0x18 brings the single value 4, 0x1A a packed block of 1 and 2, and the second 0x18 the
  // value 7. A packed block therefore adds to the list and does not replace it.
  EXPECT_EQ(std::vector<int>(mixed.blue_attributes().begin(), mixed.blue_attributes().end()),
            (std::vector<int>{4, 1, 2, 7}));
}

TEST(Wire, FieldsAreWrittenByNumberWhateverTheirDeclarationOrder) {
  PhaseLog phase;
  phase.set_start_time(1.0f);
  phase.set_duration(2.0f);
  phase.set_has_tactic_change(true);
  phase.set_team_scaling_advantage_for_next_phase(TEAM_SCALING_ADVANTAGE_RED);
  // Duration is field 6 (tag 0x35) and start time field 7 (0x3D), so 2.0f comes first although it
  // was set second. Floats are little-endian: 2.0f is 0x40000000 and 1.0f is 0x3F800000. From
  // field 16 on the tag needs two bytes, as in 0x80 0x01.
  std::string bytes =
      Bytes({0x35, 0x00, 0x00, 0x00, 0x40, 0x3D, 0x00, 0x00, 0x80, 0x3F, 0x80, 0x01, 0x01, 0x98, 0x01, 0x04});
  EXPECT_EQ(phase.SerializeAsString(), bytes);
  // The same four fields from the highest number down: a reader must not rely on the order in
  // which the writer puts them.
  std::string reversed =
      Bytes({0x98, 0x01, 0x04, 0x80, 0x01, 0x01, 0x3D, 0x00, 0x00, 0x80, 0x3F, 0x35, 0x00, 0x00, 0x00, 0x40});
  EXPECT_TRUE(Equal(Parse<PhaseLog>(reversed), phase));
}

TEST(Wire, NegativeZeroCountsAsTheDefaultOfAPlainFloatButNotOfAOneofMember) {
  tolva::proto::stats::StatMod mod;
  // The default test compares values, and -0.0f equals 0.0f, so neither the size nor the bytes
  // count the field.
  mod.set_flat(-0.0f);
  EXPECT_EQ(mod.SerializeAsString(), "");
  EXPECT_EQ(mod.ByteSizeLong(), 0u);

  tolva::proto::stats::StatMod target;
  target.set_flat(5.0f);
  // Merging follows the same test: a negative zero in the source does not overwrite the 5 in the
  // target.
  target.MergeFrom(mod);
  EXPECT_EQ(target.flat(), 5.0f);

  // NaN equals nothing, zero included, so it is written: one tag byte and four value bytes.
  mod.set_flat(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(mod.ByteSizeLong(), 5u);

  PlayerStateDelta delta;
  // A oneof member is written whenever it is the one set, whatever its value. The sign bit of the
  // negative zero survives as the last byte, 0x80.
  delta.set_hp_value(-0.0f);
  EXPECT_EQ(delta.SerializeAsString(), Bytes({0x25, 0x00, 0x00, 0x00, 0x80}));
  delta.set_hp_value(0.0f);
  delta.set_kills_value(0);
  EXPECT_EQ(delta.SerializeAsString(), Bytes({0x25, 0x00, 0x00, 0x00, 0x00, 0x38, 0x00}));
  // The zeros have to travel, because the reader learns which member was set only from the tags it
  // meets.
  auto read = Parse<PlayerStateDelta>(delta.SerializeAsString());
  EXPECT_EQ(read.hp_case(), PlayerStateDelta::kHpValue);
  EXPECT_EQ(read.kills_case(), PlayerStateDelta::kKillsValue);
  EXPECT_EQ(read.deaths_case(), PlayerStateDelta::DEATHS_NOT_SET);
}

TEST(Wire, LastScalarWinsMessagesMergeAndTheLastOneofMemberWins) {
  EXPECT_EQ(Parse<MatchOutput>(Bytes({0x08, 0x01, 0x08, 0x02})).winner(), tolva::proto::SIDE_RED);

  // success_data {show_highlight: true}, then success_data {dice_roll: {}}: one member holding both.
  auto merged = Parse<PlayLog>(Bytes({0x42, 0x02, 0x50, 0x01, 0x42, 0x02, 0x32, 0x00}));
  ASSERT_EQ(merged.details_case(), PlayLog::kSuccessData);
  EXPECT_TRUE(merged.success_data().show_highlight());
  EXPECT_TRUE(merged.success_data().has_dice_roll());

  // Tag 0x42 sets success_data and 0x4A then sets canceled_data. They share one oneof, so the
  // later member drops the earlier one instead of merging with it.
  auto canceled = Parse<PlayLog>(Bytes({0x42, 0x02, 0x50, 0x01, 0x4A, 0x02, 0x08, 0x04}));
  EXPECT_EQ(canceled.details_case(), PlayLog::kCanceledData);
  EXPECT_FALSE(canceled.has_success_data());
  EXPECT_EQ(canceled.canceled_data().reason(), PLAY_CANCEL_REASON_OUTNUMBERED);

  auto none = Parse<PlayLog>(Bytes({0x10, 0x01}));
  EXPECT_EQ(none.details_case(), PlayLog::DETAILS_NOT_SET);
}

TEST(Wire, UnknownFieldsAndUnlistedNumbersSurviveInOrderAfterTheKnownFields) {
  // Field 5 as a varint, winner, field 100 length-delimited, field 50 as a group, winner as a fixed32 (a known
  // number with another wire type), picks_and_bans with an entity of unlisted number 77.
  std::string unknown5 = Bytes({0x28, 0x07});
  std::string unknown100 = Bytes({0xA2, 0x06, 0x02, 0x61, 0x62});
  std::string group50 = Bytes({0x93, 0x03, 0x08, 0x01, 0x94, 0x03});
  std::string fixedWinner = Bytes({0x0D, 0x01, 0x00, 0x00, 0x00});
  std::string pick = Bytes({0x32, 0x02, 0x08, 0x4D});
  // The unknown pieces are scattered between the known fields on purpose, so that the output shows
  // both groups being sorted apart.
  std::string input = unknown5 + Bytes({0x08, 0x02}) + unknown100 + group50 + fixedWinner + pick;

  auto output = Parse<MatchOutput>(input);
  EXPECT_EQ(output.winner(), tolva::proto::SIDE_RED);
  EXPECT_EQ(output.picks_and_bans(0).entity(), 77);
  // Known fields come first by number, then the unknown bytes unchanged in order of arrival. The
  // fixed32 winner counts as unknown, so it neither replaces the varint value 2 nor gets lost.
  EXPECT_EQ(output.SerializeAsString(), Bytes({0x08, 0x02}) + pick + unknown5 + unknown100 + group50 + fixedWinner);
}

TEST(Wire, MalformedInputFailsToParse) {
  // Most cases break one rule of the format. In the nested one the outer length 2 fits the input,
  // but the inner tag 0x0A claims five bytes that its record does not have. In the wrongly closed
  // group, 0x93 0x03 opens field 50 and 0x9C 0x03 closes field 51.
  const std::pair<const char*, std::string> cases[] = {
      {"truncated varint", Bytes({0x08, 0x80})},
      {"varint longer than ten bytes", Bytes({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
      {"truncated fixed32", Bytes({0x45, 0x00, 0x00})},
      {"length past the end", Bytes({0x1A, 0x05, 0x00})},
      {"truncated nested record", Bytes({0x1A, 0x02, 0x0A, 0x05})},
      {"field number 0, varint", Bytes({0x00, 0x01})},
      {"field number 0, length-delimited", Bytes({0x02, 0x00})},
      {"wire type 6", Bytes({0x0E, 0x00})},
      {"wire type 7", Bytes({0x0F, 0x00})},
      {"end of group without a start", Bytes({0x0C})},
      {"group ended by another number", Bytes({0x93, 0x03, 0x9C, 0x03})},
      {"group never ended", Bytes({0x93, 0x03, 0x08, 0x01})},
  };
  for (const auto& [name, bytes] : cases) {
    // The loop shares one EXPECT, so the trace is what tells which case failed.
    SCOPED_TRACE(name);
    MatchOutput output;
    EXPECT_FALSE(output.ParseFromString(bytes));
  }
}

/// An unknown field 50 holding groups nested `depth` deep.
std::string NestedGroups(int depth) {
  // All start tags come before all end tags, which makes the groups nest; alternating them would
  // give a flat row.
  std::string bytes;
  for (int i = 0; i < depth; ++i) bytes += Bytes({0x93, 0x03});
  for (int i = 0; i < depth; ++i) bytes += Bytes({0x94, 0x03});
  return bytes;
}

TEST(Wire, NestingIsLimited) {
  MatchOutput output;
  // The two depths lie on either side of the limit without fixing its exact value: 50 must pass
  // and come back byte for byte, 200 must fail.
  EXPECT_TRUE(output.ParseFromString(NestedGroups(50)));
  EXPECT_EQ(output.SerializeAsString(), NestedGroups(50));
  EXPECT_FALSE(output.ParseFromString(NestedGroups(200)));
}

TEST(Wire, StringsThatAreNotUtf8ParseWithReplacementCharacters) {
  // Each byte that cannot be decoded becomes its own U+FFFD (EF BF BD), so the three-byte
  // surrogate gives three of them. The literal with 0xFF is split because a hex escape takes in
  // every hex digit that follows, and "b" is one.
  const std::pair<std::string, std::string> cases[] = {
      {"Z\xC3\xBCrich \xE2\x82\xAC", "Z\xC3\xBCrich \xE2\x82\xAC"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong NUL
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"x\xE2\x82", "x\xEF\xBF\xBD\xEF\xBF\xBD"},                // cut short at the end
  };
  for (const auto& [raw, text] : cases) {
    // The length is written as a single byte, which is a valid varint only below 128, so a new
    // case has to stay short.
    std::string bytes = Bytes({0x12, static_cast<int>(raw.size())}) + raw;
    MatchTip tip;
    ASSERT_TRUE(tip.ParseFromString(bytes));
    EXPECT_EQ(tip.loca_key(), text);
  }
}

}  // namespace
