// String-valued enumerations and the attribute and enumeration helpers.
#include <gtest/gtest.h>

#include "model/attributes.h"
#include "model/difficulty.h"
#include "model/house.h"
#include "model/match.h"
#include "model/string_enums.h"

using namespace tolva;
using namespace tolva::model;

namespace {
// Pins down how wire strings become vocabulary members and back, and how attributes, currencies,
// difficulties and room states are converted. Many lookups return a pointer to a shared member, so
// the expectations compare addresses and not text. Closed vocabularies throw on an unknown string,
// which CastError turns into its message; open ones fall back to a member or take the new string
// in. RoleStanceType's table is therefore state that a lookup changes for the rest of the process.
template <class D>
std::string CastError(const char* text) {
  try {
    D::FromString(std::string(text));
  } catch (const InvalidCast& e) {
    return e.what();
  }
  // Reached only when the lookup did not throw; the comparison then fails with a readable text. An
  // exception of another type is not caught and fails the test by itself.
  return "(no error)";
}
}  // namespace

TEST(StringEnums, ClosedVocabulariesAcceptOnlyTheirTable) {
  EXPECT_EQ(EffectType::FromString("TUTORIAL_PROMOTION"), &EffectType::TUTORIAL_PROMOTION);
  // An empty or absent string means no value and gives null; only a non-empty unknown one is an
  // error.
  EXPECT_EQ(EffectType::FromString(""), nullptr);
  EXPECT_EQ(EffectType::FromString(std::nullopt), nullptr);
  EXPECT_EQ(CastError<EffectType>("attribute"), "cant cast to attribute");
  EXPECT_EQ(CastError<LeaguePromotionType>("PROMOTED"), "cant cast to PROMOTED") << "the wire string is PROMOTE";
  EXPECT_EQ(LeaguePromotionType::FromString("PROMOTE"), &LeaguePromotionType::PROMOTED);
  EXPECT_EQ(LeaguePromotionType::PROMOTED.ToString(), "PROMOTE");
  EXPECT_EQ(CastError<VideoType>("SCRIM_REROLL"), "cant cast to SCRIM_REROLL");
  EXPECT_EQ(VideoType::FromString("SCRIMREROLL"), &VideoType::SCRIM_REROLL);
  // RoomType and TournamentType put their own name in front of the message, unlike the types
  // above.
  EXPECT_EQ(CastError<RoomType>("GARAGE"), "RoomType cant cast to GARAGE");
  EXPECT_EQ(CastError<TournamentType>("CUP"), "TournamentType cant cast to CUP");
  EXPECT_EQ(MatchType::ToWire(nullptr), std::nullopt) << "null-safe";
  // PlayerState does not share MatchType's tolerance: a null member throws here.
  EXPECT_THROW(PlayerState::ToWire(nullptr), std::invalid_argument);
}

TEST(StringEnums, TablesKeepTheirOrder) {
  // The table holds wire strings in order, so its last entry is written without the member's
  // underscore.
  EXPECT_EQ(VideoType::All(), (std::vector<std::string>{"TRAINING_BOOST", "RECREATION_COST", "MATCH_REWARD", "HC_GAIN",
                                                        "TRANSFER_REROLL", "SCRIMREROLL"}));
  auto sessions = TrainingSessionType::All();
  // Must hold before the entries are indexed, as 20 is the last valid position of 21.
  ASSERT_EQ(sessions.size(), 21u);
  EXPECT_EQ(sessions[4], "RAMP");
  EXPECT_EQ(sessions[20], "LEADERSHIP");
  // Two wire strings can lead to one member: GANK is accepted but reads back as TACTICS, so the
  // round trip does not keep the input.
  EXPECT_EQ(TrainingSessionType::FromString("GANK")->ToString(), "TACTICS");
  EXPECT_TRUE(TrainingSessionType::FromString("KNOWLEDGE")->IsSoloTraining());
  EXPECT_FALSE(TrainingSessionType::RECREATION.IsSoloTraining());
}

TEST(StringEnums, OpenVocabularies) {
  EXPECT_EQ(TournamentTicketType::FromString("BASIC_TICKET"), &TournamentTicketType::BASIC);
  EXPECT_EQ(TournamentTicketType::FromString("OTHER"), &TournamentTicketType::OTHER);
  // An unknown ticket falls back to OTHER instead of throwing, while an empty string still gives
  // null.
  EXPECT_EQ(TournamentTicketType::FromString("GOLD"), &TournamentTicketType::OTHER);
  EXPECT_EQ(TournamentTicketType::FromString(""), nullptr);
  EXPECT_EQ(TournamentTicketType::BASIC.ToString(), "BASIC_TICKET");

  // Taken before the first lookup of ROAM_DEEP, which adds one entry; the second finds it again.
  // The string must not have been looked up earlier in the process, or the table would not grow.
  size_t before = RoleStanceType::All().size();
  const RoleStanceType* a = RoleStanceType::FromString("ROAM_DEEP");
  EXPECT_EQ(RoleStanceType::FromString("ROAM_DEEP"), a) << "equal strings give the same instance";
  EXPECT_EQ(RoleStanceType::All().size(), before + 1);
  EXPECT_EQ(RoleStanceType::FromString(""), nullptr);

  EXPECT_EQ(DailyTaskType::FromString("WIN"), DailyTaskType::FromString("WIN"));
  // This vocabulary has no null result: an absent string still gives a value, different from WIN,
  // and an empty one gives a value with an empty name.
  EXPECT_NE(DailyTaskType::FromString("WIN"), DailyTaskType::FromString(std::nullopt));
  EXPECT_EQ(DailyTaskType::FromString("").name, "");
}

TEST(StringEnums, Extras) {
  // Index 6 has a phase of its own, LATE3, but no meta phase. 7 and -1 lie outside the order and
  // fall back to EARLY1, which then counts as early.
  struct Phase {
    int index;
    const MatchPhase* phase;
    proto::MetaPhase meta;
  } phases[] = {
      {0, &MatchPhase::EARLY1, proto::META_PHASE_EARLY}, {3, &MatchPhase::MID2, proto::META_PHASE_MID},
      {5, &MatchPhase::LATE2, proto::META_PHASE_LATE},   {6, &MatchPhase::LATE3, proto::META_PHASE_UNSPECIFIED},
      {7, &MatchPhase::EARLY1, proto::META_PHASE_EARLY}, {-1, &MatchPhase::EARLY1, proto::META_PHASE_EARLY}};
  for (auto& p : phases) {
    EXPECT_EQ(MatchPhase::FromOrderIndex(p.index), p.phase) << p.index;
    EXPECT_EQ(MatchPhase::ToMetaPhase(MatchPhase::FromOrderIndex(p.index)), p.meta) << p.index;
  }
  EXPECT_EQ(MatchPhase::LATE1.OrderIndex(), 4);
  EXPECT_EQ(MatchType::LIVEOPS_PVP.ToProto(), proto::match::MATCH_TYPE_LIVEOPS_PVP);
  // These three have no counterpart in the protocol and go out as unspecified.
  for (auto* t : {&MatchType::DEBUG, &MatchType::SHOW, &MatchType::TUTORIAL})
    EXPECT_EQ(t->ToProto(), proto::match::MATCH_TYPE_UNSPECIFIED) << t->ToString();
  EXPECT_EQ(TaskSlot::WEEKLY_B.GetTaskSection(), "WEEKLY");
  EXPECT_TRUE(TaskSlot::WEEKLY_B.IsWeekly());
  EXPECT_FALSE(TaskSlot::WEEKLY_B.IsDaily());
  // Only the first letter stays a capital and the underscore is kept, so COLOR_AB does not become
  // ColorAb.
  EXPECT_EQ(BrandingType::COLOR_AB.ToCamelCase(), "Color_ab");
  EXPECT_EQ(BrandingType::ToId(&BrandingType::JERSEY_COLOR), BrandingTypeId::JerseyBaseColor);
  EXPECT_EQ(BrandingType::ToId(nullptr), BrandingTypeId::None);
}

TEST(AttributeHelpers, ProtocolOrderAndShortNames) {
  using A = PlayerAttributeType;
  // An aspect covers a pair of attributes: AGGRESSION and SURVIVAL share one, POSITIONING and
  // LEADERSHIP another. Only the attribute, not the aspect, can therefore be turned back into the
  // type.
  struct Row {
    A type;
    proto::Attribute attribute;
    proto::Aspect aspect;
    const char* shortName;
  } rows[] = {{A::AGGRESSION, proto::ATTRIBUTE_AGR, proto::ASPECT_SRV_AGR, "Agr"},
              {A::KNOWLEDGE, proto::ATTRIBUTE_KNW, proto::ASPECT_PER_KNW, "Knw"},
              {A::SURVIVAL, proto::ATTRIBUTE_SRV, proto::ASPECT_SRV_AGR, "Srv"},
              {A::POSITIONING, proto::ATTRIBUTE_POS, proto::ASPECT_POS_LDS, "Pos"},
              {A::LEADERSHIP, proto::ATTRIBUTE_LDS, proto::ASPECT_POS_LDS, "Lds"}};
  for (auto& r : rows) {
    EXPECT_EQ(PlayerAttributeExtensions::ToProto(r.type), r.attribute) << r.shortName;
    EXPECT_EQ(PlayerAttributeExtensions::ToAspect(r.type), r.aspect) << r.shortName;
    EXPECT_EQ(PlayerAttributeExtensions::ToPlayerAttributeType(r.attribute), r.type) << r.shortName;
    EXPECT_EQ(PlayerAttributeExtensions::ToCapitalizedShortString(r.type), r.shortName);
  }
  // Values cast from outside the enumeration give unspecified instead of throwing.
  EXPECT_EQ(PlayerAttributeExtensions::ToProto(static_cast<A>(10)), proto::ATTRIBUTE_UNSPECIFIED);
  EXPECT_EQ(PlayerAttributeExtensions::ToAspect(static_cast<A>(-1)), proto::ASPECT_UNSPECIFIED);
  // The way back has no unspecified member, so the result cannot be told from a real PERCEPTION.
  EXPECT_EQ(PlayerAttributeExtensions::ToPlayerAttributeType(proto::ATTRIBUTE_UNSPECIFIED), A::PERCEPTION);
  EXPECT_EQ(PlayerAttributeExtensions::FromShortString("PER"), A::PERCEPTION);
  EXPECT_THROW(PlayerAttributeExtensions::FromShortString("per"), std::out_of_range);
  EXPECT_EQ(PlayerAttributeExtensions::ToCapitalizedLongString(A::PERCEPTION), "Perception");

  using C = CurrencyEffectSubtype;
  // The match is exact, including case and underscore. None stands for both an unknown text and
  // the word NONE, so a caller cannot tell the two apart.
  const std::pair<const char*, C> wire[] = {{"VC", C::VC},
                                            {"HC", C::HC},
                                            {"FANS", C::Fans},
                                            {"FAME", C::FAME},
                                            {"BASIC_TICKET", C::BasicTicket},
                                            {"fans", C::None},
                                            {"Fans", C::None},
                                            {"BASICTICKET", C::None},
                                            {"NONE", C::None}};
  for (auto [text, member] : wire)
    EXPECT_EQ(CurrencyEffectSubtypeExtensions::ToCurrencyEffectSubtype(text), member) << text;
  EXPECT_EQ(CurrencyEffectSubtypeExtensions::ToCurrencyEffectSubtype(std::nullopt), CurrencyEffectSubtype::None);
  // The name has no underscore, and the table above shows that this spelling does not convert
  // back.
  EXPECT_EQ(CurrencyEffectSubtypeExtensions::GetName(CurrencyEffectSubtype::BasicTicket), "BASICTICKET");
  EXPECT_EQ(EnumStringConvertUtil::RoleFromString("JUNGLER"), proto::ROLE_JNG);
  // Roles are read by their long name; the short one gives unspecified and does not throw.
  EXPECT_EQ(EnumStringConvertUtil::RoleFromString("JNG"), proto::ROLE_UNSPECIFIED);
  EXPECT_EQ(EnumStringConvertUtil::ChampionClassFromString("MAGE"), proto::CHAMPION_CLASS_MAGE);
}

TEST(StringEnums, MatchVocabulariesShowAsTheirWireStringThroughTheInterface) {
  // Checked while compiling, so a vocabulary that loses or gains the interface breaks the build
  // and not a test run.
  static_assert(
      std::is_base_of_v<IStringConvertible, MatchPhase> && std::is_base_of_v<IStringConvertible, MatchState> &&
      std::is_base_of_v<IStringConvertible, MatchOutcome> && std::is_base_of_v<IStringConvertible, MatchType>);
  static_assert(!std::is_base_of_v<IStringConvertible, EffectType>, "only the match vocabularies implement it");
  const std::pair<const IStringConvertible*, const char*> cases[] = {{&MatchPhase::LATE3, "LATE3"},
                                                                     {&MatchState::CALCULATING, "CALCULATING"},
                                                                     {&MatchOutcome::LOSS, "LOSS"},
                                                                     {&MatchType::LIVEOPS_PVP, "LIVEOPS_PVP"}};
  // The call goes through the base pointer and must reach each type's own ToString.
  for (auto [value, wire] : cases) EXPECT_EQ(value->ToString(), wire);
}

TEST(Difficulty, TheWireNameGivesTheDifficultyIdAndTheScrimEncounterNumber) {
  // The id counts from 0 and the level from 1, so MEDIUM is id 1 and level 2. Without a known
  // difficulty the level is 0, but the id is absent, because 0 already means EASY.
  struct Case {
    std::optional<std::string> wire;
    std::optional<int32_t> id;
    int32_t level;
  } cases[] = {{"EASY", 0, 1},       {"MEDIUM", 1, 2}, {"HARD", 2, 3},       {"easy", std::nullopt, 0},
               {"LEGENDARY", {}, 0}, {"", {}, 0},      {std::nullopt, {}, 0}};
  for (auto& c : cases) {
    Opponent o;
    o.difficulty = c.wire;
    EXPECT_EQ(o.DifficultyLevel(), c.level) << c.wire.value_or("(none)");
    auto id = DifficultyIdOf(c.wire);
    EXPECT_EQ(id ? std::optional(static_cast<int32_t>(*id)) : std::nullopt, c.id) << c.wire.value_or("(none)");
  }
  EXPECT_EQ(EnumName(DifficultyId::MEDIUM), "MEDIUM");
  EXPECT_EQ(EnumName(ScrimEncounter::HARD), "HARD");
}

// A room's upgrade state is the member's wire name, compared exactly: a name in another case, an empty state or
// none is no member at all.
TEST(UpgradeStates, ARoomIsInTheMemberItsStateNamesExactly) {
  const std::pair<const char*, std::optional<UpgradeState>> cases[] = {
      {"READY_TO_UPGRADE", UpgradeState::READY_TO_UPGRADE},
      {"UPGRADING", UpgradeState::UPGRADING},
      {"UPGRADE_FINISHED", UpgradeState::UPGRADE_FINISHED},
      {"MAX_LEVEL", UpgradeState::MAX_LEVEL},
      {"upgrading", std::nullopt},
      {"", std::nullopt},
  };
  // A state added to the enumeration has to be listed here too, or no room is checked against it.
  const UpgradeState all[] = {UpgradeState::READY_TO_UPGRADE, UpgradeState::UPGRADING, UpgradeState::UPGRADE_FINISHED,
                              UpgradeState::MAX_LEVEL};
  for (auto& [name, member] : cases) {
    GamingHouseRooms room;
    room.upgradeState = std::string(name);
    // Each room is asked about all four states and must agree with its own alone. An absent member
    // equals none of them, so "upgrading" has to answer false four times.
    for (UpgradeState s : all) EXPECT_EQ(room.IsIn(s), member == s) << name << " against " << EnumName(s);
  }
  // The state is never assigned here, which is a different case from the empty string above.
  GamingHouseRooms unset;
  for (UpgradeState s : all) EXPECT_FALSE(unset.IsIn(s)) << "a room without a state";
}
