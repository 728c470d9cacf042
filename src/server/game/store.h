#pragma once
// The game logic's rows: the account's progress, its teams and its matches.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/match.h"
#include "server/game_account.h"
#include "server/league_matches.h"

namespace tolva::server {

class Db;

namespace store {

std::optional<GameAccount> LoadAccount(Db& db, int64_t accountId);
/// Whether the account has its game yet, without reading it.
bool HasAccount(Db& db, int64_t accountId);
void SaveAccount(Db& db, const GameAccount& a);
/// How many stored offers' documents this thread unpacked: an account's document is unpacked once for each stored
/// text, whichever connection reads it, and packed once for each text written.
uint64_t OffersDocumentsUnpackedOnThisThread();

/// Kinds of stored teams.
inline constexpr const char* kOwn = "OWN";
inline constexpr const char* kLeague = "LEAGUE";
inline constexpr const char* kScrimOffer = "SCRIM_OFFER";
inline constexpr const char* kScrim = "SCRIM";

model::Ptr<model::Team> LoadTeam(Db& db, int64_t accountId, int32_t teamId);
/// The team as stored, for reading only. Requests that read the same stored document share one reading of
/// it, which is most of what a listing of teams would otherwise cost.
std::shared_ptr<const model::Team> ViewTeam(Db& db, int64_t accountId, int32_t teamId);
/// The team's stored text, as it was written (unpacked when its row keeps it packed).
std::optional<std::string> TeamText(Db& db, int64_t accountId, int32_t teamId);
/// A team's text as a row keeps it packed: a JSON string of the text deflated, in Base64. A team of some 21 KB
/// takes about 3.6 KB, a row within one page instead of six overflowing ones. The rows of scrim offers, three new
/// ones for every reroll, are kept so. A row that holds its text as written reads as it is.
std::string PackTeamText(std::string_view text);
/// The text of a team as a row keeps it: unpacked when packed, else as it is.
std::string TeamTextOf(std::string stored);
/// The id of the account's team of that bot id, found without reading the account's other teams.
std::optional<int32_t> BotTeamId(Db& db, int64_t accountId, const std::string& botId);
/// What the shared readings of ViewTeam hold, stored text and parsed team, as an estimate in bytes; the least
/// lately viewed are dropped beyond the limit (1 GB unless changed: a player in the league views about a dozen teams
/// of some 60 KB each, and a thousand players at once some 700 MB).
size_t ViewedTeamBytes();
void LimitViewedTeams(size_t bytes);
/// Whether a thread holds the lock of those readings now (asked from another thread).
bool ViewedTeamsBusy();
void SaveTeam(Db& db, int64_t accountId, const model::Team& team, const char* kind, int season);
/// SaveTeam with the team's compact text written already, for a caller that needs the text too. `text` may be
/// packed (PackTeamText).
void SaveTeamText(Db& db, int64_t accountId, const model::Team& team, const std::string& text, const char* kind,
                  int season);
/// Saves several teams at once, their texts written beside one another (a team is tens of kilobytes of text).
void SaveTeams(Db& db, int64_t accountId, const std::vector<std::shared_ptr<const model::Team>>& teams,
               const char* kind, int season);
void SetTeamKind(Db& db, int64_t accountId, int32_t teamId, const char* kind);
void DeleteTeams(Db& db, int64_t accountId, const char* kind);
/// Replaces the account's teams of `kind` with `teams`, their texts as stored in `texts` (packed or not): the rows it
/// holds are written over, one team each, and only those beyond are inserted or deleted. A row written over keeps
/// its place in the table and its entry in the index of kinds, where deleting it and inserting another wrote its
/// page, a new page at the end of the table and the freed page's place in the list of free pages.
void ReplaceTeams(Db& db, int64_t accountId, const char* kind, int season,
                  const std::vector<std::shared_ptr<const model::Team>>& teams, const std::vector<std::string>& texts);
/// The teams of one kind (and season, for league teams), by id descending.
std::vector<model::Ptr<model::Team>> TeamsOf(Db& db, int64_t accountId, const char* kind, int season);
/// Their ids only, in the same order, without reading the teams.
std::vector<int32_t> TeamIdsOf(Db& db, int64_t accountId, const char* kind, int season);

int64_t InsertMatch(Db& db, const MatchRow& m);
void UpdateMatch(Db& db, const MatchRow& m);
/// The account's matches of a season (league), or every match of the account when `season` is 0, by start.
std::vector<MatchRow> Matches(Db& db, int64_t accountId, int season, std::optional<MatchKind> kind);
/// Whether a league season still has an unsettled match (of its group stage only, with `groupOnly`), found
/// without reading the season's matches.
bool SeasonOpen(Db& db, int64_t accountId, int season, bool groupOnly);
/// The earliest unsettled match whose end has passed.
std::optional<MatchRow> NextDue(Db& db, int64_t accountId, int64_t endBeforeMs);
/// The earliest unsettled match of the team that has begun by `nowMs`.
std::optional<MatchRow> StartedMatchOf(Db& db, int64_t accountId, int32_t teamId, int64_t nowMs);

}  // namespace store
}  // namespace tolva::server
