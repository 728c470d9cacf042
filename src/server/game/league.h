#pragma once
// The account's game on the server's clock: the team made at the first login, the league season with its
// schedule, table, playoffs, promotion and relegation, scrim offers, condition and rewards. Whatever fell due
// while the game was closed is settled by CatchUp, in time order.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/competition.h"
#include "server/economy.h"
#include "server/game/store.h"
#include "server/game/team_maker.h"

namespace tolva::server {

class Call;

namespace game {

const MakerData& Maker(const Call& call);
/// Makes the account's team, league, unlocks, checkpoints and scrim offers when it has none yet; true then.
bool Ensure(Call& call);
/// Ensures the game, then settles every match and season that fell due; true when anything changed.
bool CatchUp(Call& call);
/// The first season of a club made in the tutorial is put a week ahead; the tutorial's end begins it now: its
/// league and tournament schedule moves so that the first match comes as long after the tutorial's end as it would
/// after a sign-up. `own` is the own team as the caller holds it, which the caller stores.
void BeginWaitingSeason(Call& call, model::Team& own);

GameAccount Account(Call& call);
model::Ptr<model::Team> OwnTeam(Call& call);
/// The own team for reading only, shared with other requests while the stored team is the same (part writers).
std::shared_ptr<const model::Team> ViewOwnTeam(Call& call);
/// Stores the own team; its text, as the "team" part writes it too.
std::string SaveOwnTeam(Call& call, const model::Team& team);
/// Adds fame to the team, moving its fame level on as a won match does.
void GainFame(model::Team& team, int amount);

/// The league record of the account's current season, as "/league/get" answers it.
model::Ptr<model::League> League(Call& call);
/// The account's matches as fixture lines, by start time; `opponentPower` is the opponent's team power, the
/// figure the client shows for a team everywhere else.
std::vector<model::Ptr<model::MatchPreview>> Fixtures(Call& call);
/// What a feature that runs a competition of its own tells of one of its matches as a fixture line: the
/// competition's name and the match's round; it leaves a line of a match it does not hold as it is.
using FixtureTeller = void (*)(Call&, const model::Team& own, const MatchRow& m, model::MatchPreview& line);
/// Such features add their teller as they register; a teller added again is kept once.
void TellFixturesWith(FixtureTeller teller);

/// What a decided match gives the own team and takes from it: the soft currency it pays, the fame of a win, and
/// the condition each fielded player spends on it (a scrim's at its start, a league match's once decided).
struct MatchPay {
  int vc = 0, fame = 0, condition = 0;
};
MatchPay PayOf(const Economy& e, MatchKind kind, int encounterId, bool won);
/// The coins of a decided match of a competition that pays its matches by its own table (a season tournament),
/// as its feature tells them; none for a match that no such competition holds.
using MatchVcTeller = std::optional<int> (*)(const Economy&, const model::Team& own, const MatchRow&, bool won);
/// Such features add their teller as they register; a teller added again is kept once.
void TellMatchVcWith(MatchVcTeller teller);
std::optional<int> CompetitionMatchVc(const Economy& e, const model::Team& own, const MatchRow& m, bool won);

/// The team an account starts with (its id is the account's), with the starting currencies.
model::Ptr<model::Team> MakeNewTeam(const MakerData& data, const Economy& e, int64_t accountId);
/// The attribute mean of a team of the league level; a new team's is level 1's.
int LevelMean(const Economy& e, int level);
/// The attribute mean of the bot that the own team meets in the group's round `round` (0 first) at the level.
/// The season opens against the bots nearest the level's mean, the weaker of them first, and ends against the
/// farthest: a new team's first matches are about even, and the hub's odds say so.
int LeagueBotMean(const Economy& e, int level, int round);
/// The power of the scrim opponent of `difficulty` (0 EASY, 1 MEDIUM, 2 HARD) offered to `own`: the
/// configuration's share (`scrimPowerPercent`) of the own team's power.
int64_t ScrimOpponentPower(const Economy& e, const model::Team& own, size_t difficulty);
/// The attribute mean of the scrim opponent of `difficulty` offered to `own`, or at the league level when the
/// account has no team yet.
int ScrimOpponentMean(const Economy& e, const model::Team* own, int level, size_t difficulty);
/// The scrim offer of `difficulty` to `own`: a team of `spec` at exactly its power (`ScrimOpponentPower`), labelled
/// by that power against the own team's (within a thirtieth even, weaker EASY, stronger HARD), with its label's
/// condition cost and pay. Its fielded players have the condition that the own player of their role will have
/// once the scrim is paid, as the odds shown compare the teams' power alone. Without an own team it is made at
/// the league level, labelled by `difficulty`, at full condition.
model::Ptr<model::Opponent> MakeScrimOffer(TeamMaker& maker, const Economy& e, TeamSpec spec, const model::Team* own,
                                           int level, size_t difficulty);

/// A new list of three scrim opponents (easy, medium, hard) with fresh positive team ids. Each team is made from
/// the account and its count of offers, not from its id, which every account draws from one counter. `own` is the
/// own team as stored, when the turn has read it already; without it the stored team is viewed.
void NewScrimOffers(Call& call, GameAccount& account, std::shared_ptr<const model::Team> own = nullptr);
/// New scrim offers, made and not yet stored: their teams with their texts and the texts packed as their rows keep
/// them, the offers' document naming the teams' rows, the list's text with the teams' texts in it, and the account's
/// count of offers once they are made.
struct MadeOffers {
  std::vector<std::shared_ptr<const model::Team>> teams;
  std::vector<std::string> texts, packed;
  std::string document, text;
  model::Ptr<model::ScrimOpponentList> list;  // shared with the offers read lately, which only read it
  int64_t nextScrimTeam = 0;
};
/// The offers NewScrimOffers would make for the account against `own`, made on a reading connection ahead of the
/// turn that stores them (StoreScrimOffers), with team ids of their own.
std::shared_ptr<const MadeOffers> MakeScrimOffersAhead(Call& call, const GameAccount& account, const model::Team& own);
/// Replaces the account's offers with those made: their rows written, the document and the count put in
/// `account`.
void StoreScrimOffers(Call& call, GameAccount& account, const MadeOffers& made);
/// The seed of the scrim the account starts now, against one of its offers: drawn from the account and its
/// count of offers, so that a scrim comes out the same whenever it starts and whatever other accounts do.
uint64_t ScrimSeed(const GameAccount& account);
/// Whether the own team plays the scrim of that seed as Red: every other scrim, as its seed draws it, so that the
/// sides' small difference in the match leans on no coach's scrims.
bool ScrimOwnSideRed(uint64_t seed);
/// The account's offers, their teams read from the rows that the document names (a document written before holds
/// them whole). The list is the caller's; the opponents in it are shared with other requests and are only read.
model::Ptr<model::ScrimOpponentList> ScrimOffers(Db& db, const GameAccount& account);
/// The offers as the "scrimOpponents" part writes them, with the reroll's cost and the free rerolls left: the
/// text of the list with its teams' stored texts, kept with it while the document is the same, with these two put
/// in.
std::string ScrimOffersText(Db& db, const GameAccount& account, int hcCost, int freeRerollsLeft);
/// The same for offers made and not yet stored.
std::string ScrimOffersText(const MadeOffers& made, int hcCost, int freeRerollsLeft);
/// Refills the daily free rerolls on a new day.
bool RefreshRerolls(Call& call, GameAccount& account);

/// Catches up before a handler: an answer with state then carries every part when anything changed; an
/// answer without state leaves a new state version for the next request to fetch.
void Sync(Call& call, bool stateAnswer);

/// A moment at which the own team is rewarded beyond its currency: a decided match of its own (`won`; `scrim` for a
/// scrim's) or the end of a league season. `seed` comes from the account's data alone, so what a hook draws from it
/// settles alike however the catch-up runs.
struct RewardMoment {
  bool season = false;
  bool won = false;
  bool scrim = false;
  uint64_t seed = 0;
  /// For a match: whether it counts for the rankings (every kind but a scrim), its start and the league level the
  /// team played it at. For a season: when it ended.
  bool ranked = false;
  int64_t atMs = 0;
  int level = 0;
  /// A decided match: whether it was of the league (else a scrim). A season's end: the final place, the level
  /// the next season plays at, and what the place came to ("PROMOTE", "NOMOTE", "DEMOTE").
  bool league = false;
  /// A decided match: the team the own team played, as it stood when the match was decided.
  const model::Team* opponent = nullptr;
  int place = 0;
  int leagueLevel = 0;
  const char* promotion = "";
};
using RewardHook = void (*)(Call&, const Economy&, model::Team& own, const RewardMoment&);
/// Features that give items at those moments add their hook as they register; a hook added again is kept once.
void OnReward(RewardHook hook);

/// A team that the account may scout beyond those it meets (another player's, or a ranked team of the world), by
/// its id and bot id; none for a team the finder does not know.
using TeamFinder = model::Ptr<model::Team> (*)(Call&, int32_t teamId, const std::string& botId);
/// Features that show such teams add their finder as they register; a finder added again is kept once.
void FindTeamsWith(TeamFinder finder);
/// The team the first finder knows; none when none does.
model::Ptr<model::Team> FoundTeam(Call& call, int32_t teamId, const std::string& botId);
/// A league season has just been scheduled: `bots` are its bot teams as made and stored, `own` the own team as the
/// caller holds it, which the caller stores afterwards. A feature that runs
/// competitions of its own beside the season (the season tournaments) adds its matches here, so that they are
/// settled by the same catch-up, in time order, however long the absence.
using SeasonStartHook = void (*)(Call&, const Economy&, const GameAccount&, model::Team& own,
                                 const std::vector<std::shared_ptr<const model::Team>>& bots);
void OnSeasonStart(SeasonStartHook hook);
/// A match of the account has just been decided (`m` as stored now), whoever played it; `own` is the own team
/// as the catch-up holds it, which the hook may pay.
using SettledHook = void (*)(Call&, const Economy&, model::Team& own, const MatchRow& m);
void OnSettled(SettledHook hook);

}  // namespace game
}  // namespace tolva::server
