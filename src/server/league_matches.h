#pragma once
// The matches of the game logic as the match calculator sees them. A match is a row of the schedule (league
// or scrim) with its two teams, start time, state and result. When a match of the signed-in player falls due,
// the league asks the installed MatchRunner for its result; without one, or for bot-against-bot matches, a
// seeded rule from team strength decides.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/team.h"

namespace tolva::server {

class Db;

/// "LEAGUE", "SCRIM", "LIVEOPS" (a live-operations tournament's round, paid and tiring like a league match) or
/// "TOURNAMENT" (a season tournament's bracket).
enum class MatchKind { League, Scrim, LiveOps, Tournament };

/// One row of the schedule.
struct MatchRow {
  int64_t matchId = 0;
  int64_t accountId = 0;  // whose game the match belongs to
  MatchKind kind = MatchKind::League;
  int season = 0, matchDay = 0, encounterId = 0;
  std::string tournamentType = "NONE";    // "SEASON_WINNERS" for playoff matches
  int32_t blueTeamId = 0, redTeamId = 0;  // 0 while a playoff slot is undecided
  int64_t startMs = 0;
  std::string state = "SCHEDULED";  // "SCHEDULED" until settled, then "RANKED"
  int32_t winnerTeamId = 0;
  std::string stats;  // the runner's summary, JSON; empty when the simple rule decided
  uint64_t seed = 0;
  /// The wire's match type: "SEASON_GROUP", "SEASON_PLAYOFF", "SCRIM", "LIVEOPS_TOURNAMENT" or "TOURNAMENT".
  std::string WireType() const;
};

/// What a runner reports of a finished match.
struct MatchResult {
  int32_t winnerTeamId = 0;  // must be one of the two teams
  std::string stats;         // any JSON document the runner wants kept with the row
};

/// Implemented by the match calculator. Called inside the request's transaction, once per match, when the
/// match falls due (once it is decided, or at the latest when its start plus the match duration has passed);
/// the same seed must give the same result. The seed is the match's stored one, which depends only on its
/// account's data, never the match id, which every account draws from one counter.
/// `db` holds what the player chose while watching.
class MatchRunner {
 public:
  virtual ~MatchRunner() = default;
  virtual MatchResult Run(Db& db, int64_t matchId, const model::Team& blue, const model::Team& red, uint64_t seed) = 0;
  /// How long after its start the match is over, once the part of it played by `elapsedMs` has decided it;
  /// none while it is open. A runner that cannot tell leaves the match its scheduled duration.
  virtual std::optional<int64_t> DecidedAfterMs(Db& db, int64_t matchId, uint64_t seed, const model::Team& blue,
                                                const model::Team& red, int64_t elapsedMs) {
    (void)db, (void)matchId, (void)seed, (void)blue, (void)red, (void)elapsedMs;
    return std::nullopt;
  }
  /// A hint that the match will likely be played between these teams as they are now: a runner may start on it
  /// beside the caller. Whatever it starts, Run answers exactly as it would without the hint. The teams are not
  /// changed afterwards by anyone.
  virtual void Foresee(Db& db, int64_t matchId, uint64_t seed, std::shared_ptr<const model::Team> blue,
                       std::shared_ptr<const model::Team> red) {
    (void)db, (void)matchId, (void)seed, (void)blue, (void)red;
  }
};

/// Installs the runner for every server of the process; null restores the simple rule.
void InstallMatchRunner(std::shared_ptr<MatchRunner> runner);
MatchRunner* InstalledMatchRunner();

/// The row of a match; none when the id is unknown.
std::optional<MatchRow> FindMatch(Db& db, int64_t matchId);
/// A team of a match as stored for the match's account (own team, league bot or scrim opponent); none for 0
/// or an unknown id.
model::Ptr<model::Team> MatchTeam(Db& db, const MatchRow& match, int32_t teamId);
/// The signed-in player's current match: the earliest unsettled match of the account whose end has not
/// passed; 0 when there is none. A decided match is settled before this is asked, so it is never current.
int64_t CurrentMatchId(Db& db, int64_t accountId, int64_t nowMs, int64_t matchDurationMs);
/// The id under which the onboarding's tutorial match is current: it is played from the output calculated with the
/// game, not from a stored match.
constexpr int64_t kTutorialMatchId = -1;
/// Whether the account's team plays its tutorial match now: it has joined it (checkpoint 99) and not finished it
/// (checkpoint 299). That match is then its current one, before any scheduled match.
bool InTutorialMatch(Db& db, int64_t accountId);

}  // namespace tolva::server
