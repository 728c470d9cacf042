/*
 * Plays league matches between seeded teams through a MatchRunner and compares the winner and the
 * stats text of the results. The fixture loads the shipped content and opens a database in a
 * temporary folder, and each test makes its own teams. Most checks run one match along two paths,
 * such as a made and a stored roster, or with and without foresight, and expect equal results.
 */
#include "server/match/league_runner.h"
#include "engine/core/build_paths.h"

#include <gtest/gtest.h>

#include "../../engine/services/temp_dir.h"
#include "model/record.h"
#include "server/config.h"
#include "server/db.h"
#include "server/game/team_maker.h"

namespace tolva::server::match {
namespace {

// Members are initialised in the order declared, and that order matters: config needs content,
// data needs config, and db needs dir. Destruction runs in reverse, so db goes before its folder.
struct LeagueRunnerTest : ::testing::Test {
  std::filesystem::path content = tolva::build_paths::SourceDir() / "content";
  ServerConfig config = ServerConfig::Load(content / "server/config.json");
  const MakerData& data = MakerData::For(config.folder, config.clientDocument);
  std::shared_ptr<MatchRunner> runner = CalculatedMatches(content);
  tolva::test::TempDir dir;
  Db db{dir.path / "game.db"};

  // Player ids start at ten times the team id, so team 1 counts from 10 and team 2 from 20.
  model::Ptr<model::Team> Team(int32_t id, uint64_t seed, int mean = 40) {
    return TeamMaker(data, seed).Make({.teamId = id, .botId = "", .firstPlayerId = id * 10, .attributeMean = mean});
  }
};

TEST_F(LeagueRunnerTest, PlaysTheMatchOutFromTheRostersDeterministically) {
  auto blue = Team(1, 11), red = Team(2, 22);
  MatchResult a = runner->Run(db, 7, *blue, *red, 99), b = runner->Run(db, 7, *blue, *red, 99);
  EXPECT_TRUE(a.winnerTeamId == 1 || a.winnerTeamId == 2);
  EXPECT_EQ(a.winnerTeamId, b.winnerTeamId);
  EXPECT_EQ(a.stats, b.stats);
  EXPECT_NE(a.stats.find("\"killsBlue\""), std::string::npos) << a.stats;

  // Team 1 averages 70 against 25, with new rosters, match id and seed each time. Chance may still
  // cost it up to 4 of the 20 matches.
  int strongWins = 0;
  for (uint64_t seed = 1; seed <= 20; ++seed)
    strongWins +=
        runner->Run(db, static_cast<int64_t>(seed), *Team(1, seed, 70), *Team(2, seed + 100, 25), seed).winnerTeamId ==
        1;
  EXPECT_GE(strongWins, 16) << "a far stronger roster wins nearly always";
}

TEST_F(LeagueRunnerTest, ATeamWithoutFiveFieldedPlayersForfeits) {
  auto blue = Team(1, 11), red = Team(2, 22);
  // Taking the role from blue's MID leaves that position unfilled, so red, team 2, must win by
  // forfeit.
  for (auto& p : *blue->players)
    if (p->currentRole && *p->currentRole == "MID") p->currentRole = "";
  MatchResult r = runner->Run(db, 7, *blue, *red, 99);
  EXPECT_EQ(r.winnerTeamId, 2);
  EXPECT_NE(r.stats.find("forfeit"), std::string::npos);
}

TEST_F(LeagueRunnerTest, ABotTeamAsMadePlaysAsItsStoredCopy) {
  // A catch-up plays a new season's bots as they were made, not read back from the stored copy.
  auto rival = Team(2, 22);
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    // The attribute mean rises with the seed, from 35 at seed 1 to 60 at seed 6.
    auto made = TeamMaker(data, seed)
                    .Make({.teamId = -17,
                           .botId = "L1-1-1",
                           .firstPlayerId = 1,
                           .attributeMean = 30 + 5 * static_cast<int>(seed)});
    auto stored = model::ReadRecord<model::Team>(ToJson(*made, {.compact = true}));
    SCOPED_TRACE(seed);
    EXPECT_EQ(TeamStrength(*made), TeamStrength(*stored));
    const auto id = static_cast<int64_t>(seed);
    // The bot team plays both as blue and as red, since each side could read the roster
    // differently.
    for (bool blue : {true, false}) {
      MatchResult asMade = blue ? runner->Run(db, id, *made, *rival, 0) : runner->Run(db, id, *rival, *made, 0);
      MatchResult asStored = blue ? runner->Run(db, id, *stored, *rival, 0) : runner->Run(db, id, *rival, *stored, 0);
      EXPECT_EQ(asMade.winnerTeamId, asStored.winnerTeamId);
      EXPECT_EQ(asMade.stats, asStored.stats);
    }
  }
}

TEST_F(LeagueRunnerTest, AForeseenMatchPlaysAsItWouldUnforeseen) {
  // Foreseen as played, and foreseen with another roster than played: each result is the one a runner without
  // foresight gives.
  auto alone = CalculatedMatches(content, 0);
  // Foresee and AwaitForesight are called on the concrete runner type, hence the cast; the
  // assertion stops the test if it yields null.
  auto ahead = std::dynamic_pointer_cast<CalculatorMatchRunner>(CalculatedMatches(content, 2));
  ASSERT_TRUE(ahead);
  auto rival = Team(2, 22);
  std::vector<std::shared_ptr<model::Team>> foreseen, played;
  for (int i = 0; i < 8; ++i) {
    foreseen.push_back(Team(1, 100 + static_cast<uint64_t>(i), 30 + 5 * i));
    // Even matches play the very roster foreseen. Odd ones play another: match 1 is foreseen with
    // mean 35 and seed 101 but played with mean 65 and seed 201.
    played.push_back(i % 2 == 0 ? foreseen.back() : Team(1, 200 + static_cast<uint64_t>(i), 70 - 5 * i));
  }
  for (int i = 0; i < 8; ++i) ahead->Foresee(db, 100 + i, 0, foreseen[static_cast<size_t>(i)], rival);
  // Waits for the foreseen work before the first Run below.
  ahead->AwaitForesight();
  // Runs in the reverse of the order foreseen, so a result must be found by its match and not by
  // its turn.
  for (int i = 7; i >= 0; --i) {
    SCOPED_TRACE(i);
    const auto& team = *played[static_cast<size_t>(i)];
    MatchResult expected = alone->Run(db, 100 + i, team, *rival, 0);
    // Proves that the foreseen roster would give other stats; without that, a wrongly reused
    // result could pass unnoticed.
    if (i % 2 == 1)
      ASSERT_NE(expected.stats, alone->Run(db, 100 + i, *foreseen[static_cast<size_t>(i)], *rival, 0).stats)
          << "the roster foreseen would not tell";
    MatchResult got = ahead->Run(db, 100 + i, team, *rival, 0);
    EXPECT_EQ(got.winnerTeamId, expected.winnerTeamId);
    EXPECT_EQ(got.stats, expected.stats);
  }
}

}  // namespace
}  // namespace tolva::server::match
