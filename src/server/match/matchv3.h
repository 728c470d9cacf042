#pragma once
// Serving a match phase by phase: its metadata, the cumulative output revealed on the server's clock, and the
// play selection between phases. Matches live in a table of their own until the league hands them over.
#include <cstdint>
#include <optional>

#include "proto/match.h"

namespace tolva::server {
class Call;
class Db;
}  // namespace tolva::server

namespace tolva::server::match {

/// Stores a match of the call's account, playing `ownSide`, starting at `startMs`; returns its id.
int64_t CreateMatch(Call& call, const proto::matchcalc::MatchInput& input, proto::Side ownSide, int64_t startMs);

/// A match frozen for its viewer: the input with the plays chosen, and the seed it is calculated with.
struct WatchedMatch {
  proto::matchcalc::MatchInput input;
  uint64_t seed = 0;
};
/// The match that the player has watched, frozen at its start; none when the match was never shown. Its seed is
/// the one it was frozen with: the schedule's seed of the match, or the id for a match frozen before matches had
/// seeds of their own.
std::optional<WatchedMatch> Watched(Db& db, int64_t matchId);
/// Its input alone.
std::optional<proto::matchcalc::MatchInput> WatchedInput(Db& db, int64_t matchId);
/// Freezes the input and seed that a league or scrim match was played with when the player never watched it, so
/// that its report shows the match the table counted, whatever the rosters become. Does nothing for a match
/// already frozen, one without a schedule row, or on a reading connection.
void KeepPlayedInput(Db& db, int64_t matchId, uint64_t seed, const proto::matchcalc::MatchInput& input);
/// Appends the plays chosen for the match so far.
void AddChoices(Db& db, int64_t matchId, proto::matchcalc::MatchInput& input);

/// How many phases are revealed `elapsedMs` after the match's start: phase n once its choices closed.
int RevealedPhases(int64_t elapsedMs);

}  // namespace tolva::server::match
