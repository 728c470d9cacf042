// The judgement of a champion for a player: the aspect shares against their thresholds, the facing team's
// strength in the champion's defence aspects, the reasons a play is out of reach and the alert that names them,
// and the comfort picks of a team by role.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "framework/loca.h"
#include "match/prep/champions/champion_rules.h"
#include "tests/match/prep/champions/champion_fixture.h"

using namespace tolva;
using namespace tolva::champions_test;
using Indicator = ChampionDetailsIndicator;
using Reason = ChampionDetailsUtils::PlayUnavailableReason;

namespace {

// The threshold cases use this one aspect for the raised attributes, the tactic boost and the
// champion lookup. The three have to agree, because a share measured in one aspect says nothing
// about a champion picked for another.
constexpr proto::Aspect kPerKnw = proto::ASPECT_PER_KNW;

struct AspectCase {
  const char* name;
  int high, low;        // the judged player's PerKnw and other attributes
  int mateHigh;         // the team-mates' PerKnw attributes (others 17); 0: like the player
  bool opponentPlayer;  // the player belongs to the opponent
  bool boosted;         // an own tactic boosts PerKnw
  Indicator expected;
};

class AspectsIndicatorTest : public ::testing::TestWithParam<AspectCase> {};

// The own player is judged together with the team and needs a boosting tactic to reach Positive,
// while an opponent's player is judged by their own attributes. The borders work out when one
// value in five is the high one: 20 and four times 15 average 16, and 20 / 16 is exactly 1.25; 12
// and four times 17 average 16 too, and 12 / 16 is exactly 0.75. Both borders belong to Neutral.
TEST_P(AspectsIndicatorTest, SharesAgainstTheThresholds) {
  const AspectCase& c = GetParam();
  auto own = MakeTeam(1, {kPerKnw}, c.high, c.low);
  // The boost sits in the middle one of three tactics, so a check that looks at just the first or
  // the last would miss it.
  SetTactics(*own,
             {TacticBoosting(kPerKnw, false), TacticBoosting(kPerKnw, c.boosted), TacticBoosting(kPerKnw, false)});
  auto theirs = MakeTeam(2, {kPerKnw}, c.high, c.low);
  auto team = c.opponentPlayer ? theirs : own;
  // Starts at 1 because the judged player is the first one and keeps the case's attributes. With 6
  // against 17 the mates pull the own team's share down to Negative, while the same mates leave an
  // opponent's player Positive.
  if (c.mateHigh)
    for (size_t i = 1; i < team->players->size(); ++i)
      (*team->players)[i] = MakePlayer(90 + i, "MID", {kPerKnw}, c.mateHigh, 17);
  model::PlayerWithTeam context{team->players->front(), team, false};
  // The own team is passed in every case, so the context's team is what marks the player as an
  // opponent's.
  EXPECT_EQ(ChampionDetailsUtils::GetAspectsIndicator(context, FirstOfAspect(kPerKnw), own.get(), *ShippedCatalogue()),
            c.expected)
      << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shares, AspectsIndicatorTest,
    ::testing::Values(AspectCase{"strong own player, no boost", 21, 15, 0, false, false, Indicator::Neutral},
                      AspectCase{"strong own player, boosted", 21, 15, 0, false, true, Indicator::Positive},
                      AspectCase{"strong opponent player", 21, 15, 0, true, false, Indicator::Positive},
                      AspectCase{"exactly 1.25 is not above", 20, 15, 0, true, false, Indicator::Neutral},
                      AspectCase{"exactly 0.75 is not below", 12, 17, 0, false, false, Indicator::Neutral},
                      AspectCase{"below 0.75", 11, 17, 0, true, true, Indicator::Negative},
                      AspectCase{"strong own player in a weak team", 21, 15, 6, false, false, Indicator::Negative},
                      AspectCase{"strong opponent player in a weak team", 21, 15, 6, true, false,
                                 Indicator::Positive}));

/// The defence aspects of the champion's early and late standard plays for the role.
std::vector<proto::Aspect> DefenceAspects(const rules::Champion& champion, proto::Role role) {
  // The result has two entries, early before late. Duplicates are kept, so both may name the same
  // aspect.
  std::vector<proto::Aspect> out;
  for (proto::MetaPhase phase : {proto::META_PHASE_EARLY, proto::META_PHASE_LATE})
    out.push_back(ShippedCatalogue()
                      ->GetStandardPlayData(champion.standardPlays.At(role).At(phase), proto::SIDE_BLUE, role, phase,
                                            proto::PLAY_MUTATION_UNSPECIFIED, false)
                      .defenseAspect);
  return out;
}

TEST(CountersIndicatorTest, FollowsTheFacingTeamsStrengthInTheChampionsDefenceAspects) {
  // The champion is taken from the catalogue rather than named, so its role and defence aspects
  // are looked up from it too. The catalogue must not be empty, as front needs an element to
  // return.
  const rules::Champion& champion = ShippedCatalogue()->AllChampions().front();
  proto::Role role = champion.preferredRoles[0];
  auto defence = DefenceAspects(champion, role);
  auto own = MakeTeam(1, {}, 15, 15);
  // The role proficiency selects the standard plays whose defence aspects are compared. Without it
  // the answer is Neutral, as for the roleless player at the end.
  AddProficiency(*own->players->front(), "ROLE", WireRole(role));
  model::PlayerWithTeam ownPlayer{own->players->front(), own, false};
  auto& settings = *ShippedCatalogue();
  auto counters = [&](const model::PlayerWithTeam& who, const model::Team* opponent) {
    return ChampionDetailsUtils::GetCountersIndicator(who, champion, own.get(), opponent, settings);
  };

  // The strong team has 30 in the defence aspects and 5 elsewhere, the weak one the reverse. The
  // even team has the same value everywhere, so no aspect stands out.
  auto strong = MakeTeam(2, defence, 30, 5);
  auto weak = MakeTeam(2, defence, 5, 30);
  auto even = MakeTeam(2, {}, 15, 15);
  EXPECT_EQ(counters(ownPlayer, strong.get()), Indicator::Positive);  // the own player faces the opponent
  EXPECT_EQ(counters(ownPlayer, weak.get()), Indicator::Negative);
  EXPECT_EQ(counters(ownPlayer, even.get()), Indicator::Neutral);

  // An opponent's player faces the own team (even), whatever the opponent is; without an opponent it is Neutral.
  AddProficiency(*strong->players->front(), "ROLE", WireRole(role));
  model::PlayerWithTeam theirPlayer{strong->players->front(), strong, false};
  // The strong team would give Positive if the opponent argument were the one judged here; Neutral
  // comes from the own team's flat 15s.
  EXPECT_EQ(counters(theirPlayer, strong.get()), Indicator::Neutral);
  EXPECT_EQ(counters(theirPlayer, nullptr), Indicator::Neutral);
  // A player without a role proficiency has no standard plays to judge.
  model::PlayerWithTeam roleless{own->players->back(), own, false};
  // The first player gets Positive against this same strong team, so the missing proficiency is
  // what makes this Neutral.
  EXPECT_EQ(counters(roleless, strong.get()), Indicator::Neutral);
}

TEST(PlayAvailabilityTest, ReasonsComeInTheOrderClassChampionRole) {
  const rules::Champion& champion = ShippedCatalogue()->AllChampions().front();
  // Two names require preferredRoles to have exactly two elements; with another number this line
  // does not compile.
  auto [roleA, roleB] = champion.preferredRoles;
  auto player = MakePlayer(1, "", {}, 10, 10);
  // A leftover entry goes in first, so the exact comparison below also shows that the call clears
  // the list before adding its reasons.
  std::vector<Reason> reasons{Reason::Unspecified};
  EXPECT_FALSE(ChampionDetailsUtils::IsPlayAvailability(champion, 2, *player, reasons));
  EXPECT_EQ(reasons, (std::vector<Reason>{Reason::NoClass, Reason::NoChampionProficiency, Reason::NoRole}));

  // Proficiencies are stored as text: the class by its upper-case name, the champion by its id as
  // a decimal number. The assertion after them stops the test if the spelling does not match,
  // which would otherwise look like a wrong reason.
  AddProficiency(*player, "CLASS", StringExtensions::ToUpperInvariant(proto::TextName(champion.championClass)));
  AddProficiency(*player, "CHAMPION", std::to_string(static_cast<int>(champion.id)));
  ASSERT_TRUE(player->IsProficientWithClass(champion.championClass));
  // Plays 0 and 1 belong to the first preferred role, 3 and 4 to the second, and play 2 in the
  // middle is open to both. A player without a current role is refused even play 2.
  struct {
    proto::Role current;
    int index;
    bool available;
  } cases[] = {{roleA, 0, true}, {roleA, 1, true}, {roleA, 2, true},  {roleA, 3, false},
               {roleB, 2, true}, {roleB, 4, true}, {roleB, 0, false}, {proto::ROLE_UNSPECIFIED, 2, false}};
  for (auto& c : cases) {
    // Class and champion stay satisfied from here on, so the current role alone decides and NoRole
    // is the one reason left.
    player->currentRole = std::string(WireRole(c.current));
    EXPECT_EQ(ChampionDetailsUtils::IsPlayAvailability(champion, c.index, *player, reasons), c.available)
        << "play " << c.index << " from role " << c.current;
    // The list is reused from case to case, so a success that follows a refusal has to empty it.
    EXPECT_EQ(reasons.empty(), c.available);
    if (!c.available) EXPECT_EQ(reasons, std::vector<Reason>{Reason::NoRole});
  }
}

TEST(PlayAvailabilityTest, TheAlertNamesEachReasonFollowedByAFullStop) {
  Runtime rt(std::make_unique<ManualClock>());
  auto& terms = Loca::BuiltIn();
  // The reason's name completes the key of its term. The three texts below use five different
  // placeholders between them, so a value that is not supplied shows up as a brace in the result.
  const std::string stem = "Popup/ChampionDetails/Plays/Unavailable/";
  terms.SetTerm("en", stem + "NoClass", "{PLAYER_NAME} lacks {CLASS}");
  terms.SetTerm("en", stem + "NoChampionProficiency", "{CHAMPION} is new to {PLAYER_NAME}");
  terms.SetTerm("en", stem + "NoRole", "{PLAY_NAME} needs the {ROLE}");
  const rules::Champion& champion = ShippedCatalogue()->AllChampions().front();
  proto::Role role = champion.preferredRoles[0];
  const rules::PlayData& play = ShippedCatalogue()->GetStandardPlayData(
      champion.standardPlays.At(role).At(proto::META_PHASE_EARLY), proto::SIDE_BLUE, role, proto::META_PHASE_EARLY,
      proto::PLAY_MUTATION_UNSPECIFIED, false);
  auto player = MakePlayer(1, "", {}, 10, 10);
  player->name = std::string("Mira");
  // Reasons are numbered by their place in the list, not by their kind, so the same reason can
  // appear under another key when fewer are given.
  auto params = ChampionDetailsSystem::UnavailableParams(
      play, *player, champion, {Reason::NoClass, Reason::NoChampionProficiency, Reason::NoRole});
  for (const char* key : {"REASON_1", "REASON_2", "REASON_3"}) {
    const std::string& text = params.at(key);
    // The length is checked first because below two characters size() - 2 wraps around and substr
    // throws. Asking for three also demands some text before the full stop and the space.
    ASSERT_GE(text.size(), 3u) << key;
    EXPECT_EQ(text.substr(text.size() - 2), ". ") << key;
    EXPECT_EQ(text.find('{'), std::string::npos) << key << ": " << text;  // filled in, not raw placeholders
  }
  EXPECT_EQ(params.at("REASON_2"), *champion.name + " is new to Mira. ");
  // With position 0, rfind can match at the start and nowhere else, so this is a starts-with check
  // that leaves the class name open.
  EXPECT_EQ(params.at("REASON_1").rfind("Mira lacks ", 0), 0u) << params.at("REASON_1");

  auto one = ChampionDetailsSystem::UnavailableParams(play, *player, champion, {Reason::NoRole});
  // Unused reasons are still present as empty texts; a missing key would make at throw.
  EXPECT_EQ(one.at("REASON_2"), "");
  EXPECT_EQ(one.at("REASON_3"), "");
}

TEST(IndicatorsTest, ALayPlayerIsNegativeInClassProficiencyAndRoleAndThePowerSpikeAlwaysCounts) {
  auto own = MakeTeam(1, {}, 15, 15);
  model::PlayerWithTeam context{own->players->front(), own, false};
  // Flat attributes let no aspect stand out, and without an opponent the counters are Neutral, so
  // neither adds to the counts. Class, proficiency and role make up the three negatives.
  auto result = ChampionDetailsUtils::GetIndicators(context, ShippedCatalogue()->AllChampions().front(), own.get(),
                                                    nullptr, *ShippedCatalogue());
  EXPECT_EQ(result.championClass, Indicator::Negative);
  EXPECT_EQ(result.proficiency, Indicator::Negative);
  EXPECT_EQ(result.role, Indicator::Negative);
  EXPECT_EQ(result.counters, Indicator::Neutral);
  EXPECT_EQ(result.positive, 1);  // the power spike
  EXPECT_EQ(result.negative, 3);
  // A context without a player and a team is refused by an exception instead of being counted as
  // negatives.
  EXPECT_THROW(ChampionDetailsUtils::GetIndicators({}, ShippedCatalogue()->AllChampions().front(), own.get(), nullptr,
                                                   *ShippedCatalogue()),
               std::invalid_argument);
}

TEST(ChampionExtensionsTest, ComfortRolesFollowTheLineupOncePerMatchingProficiency) {
  const rules::Champion& champion = ShippedCatalogue()->AllChampions().front();
  std::string id = std::to_string(static_cast<int>(champion.id));
  auto team = MakeTeam(1, {}, 15, 15);
  auto& players = *team->players;
  // Bot is given the proficiency before Top, so the expected order can come from the lineup and
  // not from the order of these calls.
  AddProficiency(*players[3], "CHAMPION", id);  // Bot
  AddProficiency(*players[0], "CHAMPION", id);  // Top, twice
  AddProficiency(*players[0], "CHAMPION", id);
  AddProficiency(*players[2], "CHAMPION", "999");
  // The reserve knows the champion but is made with an empty role, so there is no role to report
  // for them.
  auto reserve = MakePlayer(99, "", {}, 15, 15);
  AddProficiency(*reserve, "CHAMPION", id);
  players.push_back(reserve);

  EXPECT_EQ(ChampionExtensions::GetProficiencyRoles(&champion, team.get()),
            (std::vector<proto::Role>{proto::ROLE_TOP, proto::ROLE_TOP, proto::ROLE_BOT}));
  auto other = MakeTeam(2, {}, 15, 15);
  // The second team is the red side. Red appears once although several of its players match, so
  // sides are not repeated the way roles are.
  EXPECT_EQ(ChampionExtensions::GetProficiencySides(&champion, other.get(), team.get()),
            std::vector<proto::Side>{proto::SIDE_RED});
  EXPECT_TRUE(ChampionExtensions::GetProficiencyRoles(nullptr, team.get()).empty());
  EXPECT_TRUE(ChampionExtensions::GetProficiencyRoles(&champion, nullptr).empty());
}

TEST(ChampionExtensionsTest, FindAnswersNoneForAnEmptySlotAndAGapInTheIds) {
  auto settings = ShippedCatalogue();
  // All three misses answer null instead of throwing, so a caller has to test the result before
  // using it.
  EXPECT_EQ(ChampionExtensions::Find(settings.get(), 0), nullptr);
  EXPECT_EQ(ChampionExtensions::Find(settings.get(), 100000), nullptr);
  EXPECT_EQ(ChampionExtensions::Find(nullptr, 1), nullptr);
  auto found = ChampionExtensions::Find(settings.get(), 1);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->id, static_cast<proto::ChampionId>(1));
}

}  // namespace
