// The tournaments' values: the identifier resolved in the two lists, the next round and the rounds left, a round
// number that a shown number cannot hold, the tournament match counted active on the server's clock in any time
// zone, the tickets of the entry type, and the playoffs' values.
#include <gtest/gtest.h>

#include <limits>

#include "engine/scene/runtime.h"
#include "engine/services/zone.h"
#include "features/tournaments/tournament_values.h"

using namespace tolva;
using model::Ptr;

namespace {

const DateTime kNow = DateTime::Make(2026, 3, 2, 12, 0, 0, 0, DateKind::Utc);

Ptr<model::Round> Round(int64_t number, int secondsFromNow) {
  auto r = std::make_shared<model::Round>();
  r->number = number;
  r->startInDateTime = kNow.ticks + int64_t{secondsFromNow} * kTicksPerSecond;
  return r;
}

Ptr<model::Tournament> WithRounds(std::vector<Ptr<model::Round>> rounds) {
  auto t = std::make_shared<model::Tournament>();
  t->rounds = std::make_shared<std::vector<Ptr<model::Round>>>(std::move(rounds));
  return t;
}

Ptr<model::Tournament> Named(const char* id) {
  auto t = std::make_shared<model::Tournament>();
  t->id = std::string(id);
  return t;
}

class TournamentValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { rt = std::make_unique<Runtime>(std::make_unique<ManualClock>()); }
  template <class V>
  V& Make() {
    return rt->AddScene("S" + std::to_string(++made)).Root().AddChild("O").Add<V>();
  }
  std::unique_ptr<Runtime> rt;
  int made = 0;
};

TEST_F(TournamentValuesTest, TheIdentifierFindsTheUpcomingTournamentFirstAndNeedsBothLists) {
  auto upcoming = Named("t2"), past = Named("t2"), onlyPast = Named("t3");
  auto& v = Make<TournamentFromTournamentIdentifier>();
  v.identifier.UseConstant(std::make_shared<model::TournamentIdentifier>(model::TournamentIdentifier{"t2"}));
  v.upcoming.UseConstant(std::make_shared<std::vector<Ptr<model::Tournament>>>(1, upcoming));
  v.past.UseConstant(std::make_shared<std::vector<Ptr<model::Tournament>>>(std::vector{past, onlyPast}));
  EXPECT_EQ(v.Compute(), upcoming);
  v.identifier.UseConstant(std::make_shared<model::TournamentIdentifier>(model::TournamentIdentifier{"t3"}));
  EXPECT_EQ(v.Compute(), onlyPast);
  v.past.UseConstant(nullptr);
  v.identifier.UseConstant(std::make_shared<model::TournamentIdentifier>(model::TournamentIdentifier{"t2"}));
  EXPECT_EQ(v.Compute(), nullptr) << "no past list: no tournament, though the upcoming list holds it";
}

// Rounds listed as 3, 1, 2 with round 1 started: round 2 is next, shown as 3; with 0 to 4 and round 2 next, two
// are left, three while a match is played; once all have started, none is next and none is left.
TEST_F(TournamentValuesTest, TheNextRoundAndTheRoundsLeftFollowTheServerClock) {
  auto& next = Make<NextRoundFromTournament>();
  auto& left = Make<RoundsLeftFromTournament>();
  next.now.UseConstant(kNow);
  left.now.UseConstant(kNow);
  next.tournament.UseConstant(WithRounds({Round(3, 7200), Round(1, -60), Round(2, 3600)}));
  EXPECT_EQ(next.Compute(), 3);
  auto five = WithRounds({Round(0, -9000), Round(1, -5000), Round(2, 60), Round(3, 4000), Round(4, 8000)});
  left.tournament.UseConstant(five);
  EXPECT_EQ(left.Compute(), 2);
  left.isMatchActive.UseConstant(true);
  EXPECT_EQ(left.Compute(), 3);
  auto started = WithRounds({Round(0, -90), Round(1, -30)});
  next.tournament.UseConstant(started);
  left.tournament.UseConstant(started);
  EXPECT_EQ(next.Compute(), std::nullopt);
  EXPECT_EQ(left.Compute(), 0);
  left.tournament.UseConstant(nullptr);
  EXPECT_EQ(left.Compute(), std::nullopt);
}

// A round number arrives as 64 bits and is shown as 32: one the shown number cannot hold gives no value, where
// cutting it would show round 2 of 4294967297.
TEST_F(TournamentValuesTest, ARoundNumberBeyondThirtyTwoBitsGivesNoValue) {
  auto& next = Make<NextRoundFromTournament>();
  auto& left = Make<RoundsLeftFromTournament>();
  next.now.UseConstant(kNow);
  left.now.UseConstant(kNow);
  for (int64_t number : {int64_t{4'294'967'297}, int64_t{std::numeric_limits<int32_t>::max()}, int64_t{-1}}) {
    auto t = WithRounds({Round(number, 60)});
    next.tournament.UseConstant(t);
    EXPECT_EQ(next.Compute(), std::nullopt) << number;
  }
  left.tournament.UseConstant(WithRounds({Round(4'294'967'297, 60)}));
  EXPECT_EQ(left.Compute(), std::nullopt);
}

// A tournament match counts as active from five seconds before its start until it ended, on the server's clock:
// the same in a time zone three hours from UTC, where a start read as wall-clock time would be hours off.
TEST_F(TournamentValuesTest, ATournamentMatchIsActiveFromFiveSecondsBeforeItsStartInAnyZone) {
  const auto zone = LocalOffsetSource();
  auto tournament = std::make_shared<model::Tournament>();
  auto inTree = std::make_shared<model::MatchPreview>();
  inTree->matchId = 77;
  tournament->schedule = std::make_shared<std::vector<Ptr<model::MatchPreview>>>(1, inTree);
  auto& v = Make<IsMatchActiveFromTournament>();
  v.tournament.UseConstant(tournament);
  v.now.UseConstant(kNow);
  auto& current = rt->assets().Create<MatchMetadataGlobalVariable>("CurrentMatch");
  v.currentMatch.UseGlobal(&current);
  auto match = [](int64_t id, const char* type, int secondsFromNow, model::MatchPhaseId phase) {
    auto m = std::make_shared<model::MatchMetadata>();
    m->matchId = id;
    m->type = std::string(type);
    m->startTime = DateUtil::DateTimeToTimestamp(kNow) + int64_t{secondsFromNow} * 1000;
    m->currentPhase = phase;
    return m;
  };
  for (int hours : {0, 3}) {
    LocalOffsetSource() = [hours](Ticks) { return hours * kTicksPerHour; };
    struct Case {
      Ptr<model::MatchMetadata> m;
      bool active;
    };
    const Case cases[] = {{match(77, "TOURNAMENT", 4, model::MatchPhaseId::Announced), true},
                          {match(77, "TOURNAMENT", 6, model::MatchPhaseId::Announced), false},
                          {match(77, "TOURNAMENT", -600, model::MatchPhaseId::Ended), false},
                          {match(78, "TOURNAMENT", -10, model::MatchPhaseId::Announced), false},
                          {match(77, "SEASON_GROUP", -10, model::MatchPhaseId::Announced), false}};
    for (size_t i = 0; i < std::size(cases); ++i) {
      current.Set(cases[i].m);
      EXPECT_EQ(v.Compute(), cases[i].active) << "case " << i << ", zone +" << hours;
    }
  }
  LocalOffsetSource() = zone;
}

TEST_F(TournamentValuesTest, TicketsOfAnotherTypeCountAsNoneAndAPriceOfNoTicketsHasNone) {
  auto t = std::make_shared<model::Tournament>();
  t->entryCost = std::make_shared<model::TournamentTickets>(model::TournamentTickets{"BASIC_TICKET", 3});
  auto other = std::make_shared<model::TournamentTickets>(model::TournamentTickets{"GOLD_TICKET", 9});
  auto& amount = Make<TicketAmountFromTournament>();
  amount.tournament.UseConstant(t);
  EXPECT_EQ(amount.Compute(), std::nullopt) << "no balance list";
  amount.tickets.UseConstant(std::make_shared<std::vector<Ptr<model::TournamentTickets>>>(1, other));
  EXPECT_EQ(amount.Compute(), 0);
  auto basic = std::make_shared<model::TournamentTickets>(model::TournamentTickets{"BASIC_TICKET", 2});
  amount.tickets.UseConstant(std::make_shared<std::vector<Ptr<model::TournamentTickets>>>(std::vector{other, basic}));
  EXPECT_EQ(amount.Compute(), 2);
}

TEST_F(TournamentValuesTest, TheEntryCostIsTheTournamentsOwnRecordAndNoneWithoutIt) {
  auto t = std::make_shared<model::Tournament>();
  auto& cost = Make<EntryCostFromTournament>();
  EXPECT_EQ(cost.Compute(), nullptr) << "no tournament";
  cost.tournament.UseConstant(t);
  EXPECT_EQ(cost.Compute(), nullptr) << "a tournament that names no cost";
  t->entryCost = std::make_shared<model::TournamentTickets>(model::TournamentTickets{"BASIC_TICKET", 3});
  cost.tournament.UseConstant(t);
  EXPECT_EQ(cost.Compute(), t->entryCost) << "the record itself, so that its readers see the same ticket type";
}

TEST_F(TournamentValuesTest, APlayoffMatchIsPickedByItsDayAndEncounterBoth) {
  auto m = [](int day, int encounter) {
    auto p = std::make_shared<model::MatchPreview>();
    p->matchDay = day, p->encounterId = encounter;
    return p;
  };
  auto list = std::make_shared<std::vector<Ptr<model::MatchPreview>>>(std::vector{m(1, 1), m(2, 1), m(2, 1)});
  auto& v = Make<PlayoffMatchFromPlayoffMatches>();
  v.playoffMatches.UseConstant(list);
  v.matchDay.UseConstant(2);
  EXPECT_EQ(v.Compute(), nullptr) << "no encounter id set";
  v.encounterId.UseConstant(1);
  EXPECT_EQ(v.Compute(), (*list)[1]);
}

}  // namespace

// A place counts from 1: before the club holds one (the wire's 0) there is none to show, not a place 0.
TEST_F(TournamentValuesTest, APlaceNotHeldYetHasNoValue) {
  auto t = std::make_shared<model::Tournament>();
  auto& place = Make<CurrentPlacementFromTournament>();
  EXPECT_EQ(place.Compute(), std::nullopt) << "no tournament";
  place.source.UseConstant(t);
  EXPECT_EQ(place.Compute(), std::nullopt) << "signed up, nothing decided";
  t->currentPlacement = 3;
  place.source.UseConstant(t);
  EXPECT_EQ(place.Compute(), 3);
}
