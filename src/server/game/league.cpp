#include "server/game/league.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <utility>

#include "model/difficulty.h"
#include "server/call.h"
#include "server/config.h"
#include "server/db.h"
#include "server/hooks.h"
#include "server/ledger.h"

namespace tolva::server {

namespace {

std::mutex runnerMutex;
std::shared_ptr<MatchRunner> runner;

constexpr int kLeagueTeams = 8;
constexpr int kGroupDays = kLeagueTeams - 1;
constexpr int kPlayoffDays = 3;
constexpr int64_t kDayMs = 86'400'000;
constexpr int32_t kScrimTeamBase = 1'000'000'000;
constexpr uint64_t kScrimSeeds = uint64_t{1} << 40;
constexpr const char* kBracket = "SEASON_WINNERS";

int32_t OwnId(const Call& call) { return static_cast<int32_t>(call.session.accountId); }

uint64_t Mix(uint64_t a, uint64_t b) {
  uint64_t x = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
  x ^= x >> 31;
  return x * 0xBF58476D1CE4E5B9ull;
}

int32_t BotId(int season, int n) { return -(season * 16 + n); }

}  // namespace

void InstallMatchRunner(std::shared_ptr<MatchRunner> r) {
  std::lock_guard lock(runnerMutex);
  runner = std::move(r);
}

MatchRunner* InstalledMatchRunner() {
  std::lock_guard lock(runnerMutex);
  return runner.get();
}

const Economy& EconomyOf(const Call& call) {
  const Economy* numbers = call.Config().economy.get();
  if (!numbers) throw std::logic_error("the configuration's game numbers were not read");
  return *numbers;
}

namespace game {

namespace {

HookList<SeasonStartHook> seasonStartHooks;
HookList<SettledHook> settledHooks;
HookList<RewardHook> rewardHooks;
HookList<TeamFinder> teamFinders;
HookList<MatchVcTeller> matchVcTellers;
HookList<FixtureTeller> fixtureTellers;

/// How far ahead a club's first season is put while the club is in the tutorial: beyond any tutorial's length.
constexpr int64_t kSeasonWaitsForTheTutorialMs = 7LL * 24 * 3'600'000;

int64_t SlotMs(const Economy& e, int64_t seasonStart, int slot) {
  return seasonStart + e.FirstMatchMs() + int64_t{slot} * e.MatchEveryMs();
}
int64_t SeasonEndMs(const Economy& e, int64_t seasonStart) {
  return SlotMs(e, seasonStart, kGroupDays + kPlayoffDays - 1) + e.MatchDurationMs();
}
int64_t NextSeasonMs(const Economy& e, int64_t seasonStart) {
  return SeasonEndMs(e, seasonStart) + int64_t{e.seasonBreakHours} * 3'600'000;
}

MatchRow Row(const GameAccount& a, int day, int encounter) {
  MatchRow m;
  m.accountId = a.accountId;
  m.season = a.season;
  m.matchDay = day;
  m.encounterId = encounter;
  return m;
}

/// The round-robin of the circle method: round r pairs position i with position 7 - i of the rotated order.
void ScheduleGroup(Call& call, const Economy& e, const GameAccount& a, const std::vector<int32_t>& ids) {
  std::vector<int32_t> order = ids;
  for (int round = 0; round < kGroupDays; ++round) {
    for (int i = 0; i < kLeagueTeams / 2; ++i) {
      MatchRow m = Row(a, round + 1, i + 1);
      bool swap = (round + i) % 2 == 1;
      m.blueTeamId = order[static_cast<size_t>(swap ? kLeagueTeams - 1 - i : i)];
      m.redTeamId = order[static_cast<size_t>(swap ? i : kLeagueTeams - 1 - i)];
      m.startMs = SlotMs(e, a.seasonStartMs, round);
      m.seed = Mix(static_cast<uint64_t>(a.accountId), static_cast<uint64_t>(a.season * 100 + round * 10 + i));
      store::InsertMatch(call.Database(), m);
    }
    std::rotate(order.begin() + 1, order.end() - 1, order.end());
  }
}

void SchedulePlayoffs(Call& call, const Economy& e, const GameAccount& a) {
  const int encounters[kPlayoffDays] = {2, 1, 1};
  for (int day = 0; day < kPlayoffDays; ++day)
    for (int enc = 1; enc <= encounters[day]; ++enc) {
      MatchRow m = Row(a, day + 1, enc);
      m.tournamentType = kBracket;
      m.startMs = SlotMs(e, a.seasonStartMs, kGroupDays + day);
      m.seed = Mix(static_cast<uint64_t>(a.accountId), static_cast<uint64_t>(a.season * 100 + 90 + day * 3 + enc));
      store::InsertMatch(call.Database(), m);
    }
}

/// Makes and stores the season's bot teams and its schedule; returns the bots as made, which play as their stored
/// copies do. `own` is the own team as the caller holds it, which the caller stores.
std::vector<std::shared_ptr<const model::Team>> StartSeason(Call& call, const Economy& e, GameAccount& a,
                                                            model::Team& own) {
  TeamMaker maker(Maker(call), Mix(static_cast<uint64_t>(a.accountId), static_cast<uint64_t>(a.season)));
  // Every player of the league is named apart from the others, the coach's own ones included.
  maker.Avoid(own);
  std::vector<int32_t> ids = {OwnId(call)};
  std::vector<std::shared_ptr<const model::Team>> bots;
  for (int n = 1; n < kLeagueTeams; ++n) {
    TeamSpec spec{.teamId = BotId(a.season, n),
                  .botId = "L" + std::to_string(a.accountId) + "-" + std::to_string(a.season) + "-" + std::to_string(n),
                  .firstPlayerId = 1,
                  .attributeMean = LeagueBotMean(e, a.leagueLevel, kGroupDays - n),
                  .spread = e.attributeSpread,
                  .reserves = 1,
                  .power = PowerOfMean(LeagueBotMean(e, a.leagueLevel, kGroupDays - n))};
    auto team = maker.Make(spec);
    team->primaryLeagueLevel = a.leagueLevel;
    ids.push_back(team->teamId);
    bots.push_back(std::move(team));
  }
  store::SaveTeams(call.Database(), a.accountId, bots, store::kLeague, a.season);
  ScheduleGroup(call, e, a, ids);
  SchedulePlayoffs(call, e, a);
  a.rewarded = false;
  for (SeasonStartHook hook : seasonStartHooks.All()) hook(call, e, a, own, bots);
  return bots;
}

struct Standing {
  int32_t teamId = 0;
  int wins = 0, losses = 0, points = 0, seed = 0, playoffWins = 0;
  int Score(int groupPlace) const {
    int bonus = groupPlace <= 2 ? 2 : groupPlace <= 4 ? 1 : 0;
    return (playoffWins + bonus) * 100 + points;
  }
};

/// The group table of a season, in table order (points, then the team's seed number). The seeds follow the team
/// ids, which order level scores in the final order (`FinalOrder`, and the client's rank of the own team): a team
/// level on points with another stands in the table where the season's end places it.
std::vector<Standing> Table(Call& call, int season, const std::vector<MatchRow>& matches) {
  std::map<int32_t, Standing> by;
  by[OwnId(call)] = {OwnId(call)};
  for (int32_t id : store::TeamIdsOf(call.Database(), call.session.accountId, store::kLeague, season)) by[id] = {id};
  int seed = 0;
  for (auto& [id, s] : by) s.seed = ++seed;
  for (auto& m : matches) {
    if (m.state != "RANKED" || m.winnerTeamId == 0) continue;
    int32_t loser = m.winnerTeamId == m.blueTeamId ? m.redTeamId : m.blueTeamId;
    if (m.tournamentType != "NONE") {
      by[m.winnerTeamId].playoffWins++;
      continue;
    }
    by[m.winnerTeamId].wins++;
    by[m.winnerTeamId].points += 3;
    by[loser].losses++;
  }
  std::vector<Standing> out;
  for (auto& [id, s] : by) out.push_back(s);
  std::sort(out.begin(), out.end(),
            [](auto& x, auto& y) { return x.points != y.points ? x.points > y.points : x.seed < y.seed; });
  return out;
}

/// The final order: playoff wins plus the group-place bonus, then season points, then team id.
std::vector<Standing> FinalOrder(std::vector<Standing> table) {
  std::vector<std::pair<int, Standing>> scored;
  for (size_t i = 0; i < table.size(); ++i) scored.emplace_back(table[i].Score(static_cast<int>(i) + 1), table[i]);
  std::sort(scored.begin(), scored.end(), [](auto& x, auto& y) {
    return x.first != y.first ? x.first > y.first : x.second.teamId < y.second.teamId;
  });
  std::vector<Standing> out;
  for (auto& [score, s] : scored) out.push_back(s);
  return out;
}

MatchRow* Find(std::vector<MatchRow>& ms, int day, int enc) {
  for (auto& m : ms)
    if (m.tournamentType != "NONE" && m.matchDay == day && m.encounterId == enc) return &m;
  return nullptr;
}

int32_t Loser(const MatchRow& m) { return m.winnerTeamId == m.blueTeamId ? m.redTeamId : m.blueTeamId; }

void Fill(Call& call, MatchRow* m, int32_t blue, int32_t red) {
  if (!m || m->blueTeamId != 0) return;
  m->blueTeamId = blue;
  m->redTeamId = red;
  store::UpdateMatch(call.Database(), *m);
}

/// Fills the bracket as its inputs are decided: day 1 places 1 v 2 (winner to the final) and 3 v 4 (loser
/// out); day 2 the loser of the first against the winner of the second; day 3 the final.
void ResolveBracket(Call& call, int season) {
  if (store::SeasonOpen(call.Database(), call.session.accountId, season, true)) return;
  auto ms = store::Matches(call.Database(), call.session.accountId, season, MatchKind::League);
  auto table = Table(call, season, ms);
  Fill(call, Find(ms, 1, 1), table[0].teamId, table[1].teamId);
  Fill(call, Find(ms, 1, 2), table[2].teamId, table[3].teamId);
  MatchRow *a = Find(ms, 1, 1), *b = Find(ms, 1, 2), *c = Find(ms, 2, 1);
  if (a->state == "RANKED" && b->state == "RANKED") Fill(call, c, Loser(*a), b->winnerTeamId);
  if (c->state == "RANKED") Fill(call, Find(ms, 3, 1), a->winnerTeamId, c->winnerTeamId);
}

void Regain(const Economy& e, model::Team& team, GameAccount& a, int64_t untilMs) {
  int64_t hours = (untilMs - a.conditionMs) / 3'600'000;
  if (hours <= 0) return;
  a.conditionMs += hours * 3'600'000;
  int64_t gain = hours * e.conditionRegainPerHour;
  for (auto& p : *team.players) p->condition = static_cast<int32_t>(std::min<int64_t>(100, p->condition + gain));
}

void AddFame(model::Team& team, int amount) {
  team.fame->fame += amount;
  team.fame->level = 1 + team.fame->fame / 100;
  team.fame->nextLevelAt = team.fame->level * 100;
  team.fame->progress = static_cast<float>(team.fame->fame % 100) / 100.f;
}

int32_t SimpleWinner(const MatchRow& m, const model::Team& blue, const model::Team& red) {
  double b = std::max(1, TeamStrength(blue)), r = std::max(1, TeamStrength(red));
  double pBlue = std::pow(b, 4) / (std::pow(b, 4) + std::pow(r, 4));
  std::mt19937_64 rng(m.seed);
  return std::uniform_real_distribution<double>(0, 1)(rng) < pBlue ? m.blueTeamId : m.redTeamId;
}

/// The other teams of a catch-up's matches, each read once. A league's bot teams are stored when their season
/// starts and never written again, so they are kept for the whole catch-up, which plays each of them seven to
/// ten times; other teams (scrim opponents) are read for each match, through the store's cache.
class OtherTeams {
 public:
  std::shared_ptr<const model::Team> Get(Db& db, int64_t accountId, int32_t teamId) {
    if (teamId >= 0) return store::ViewTeam(db, accountId, teamId);
    auto& slot = bots_[teamId];
    if (!slot) slot = store::ViewTeam(db, accountId, teamId);
    return slot;
  }
  /// Forgets the bots of the seasons before `season`, which play no more, and keeps the new season's as they were
  /// made, so that none is read back from the copy just stored.
  void SeasonStarted(int season, std::vector<std::shared_ptr<const model::Team>> made) {
    bots_.erase(bots_.upper_bound(BotId(season, 0)), bots_.end());
    for (auto& team : made) bots_[team->teamId] = std::move(team);
  }
  /// The last season whose matches were foreseen.
  int foreseenSeason = 0;

 private:
  std::map<int32_t, std::shared_ptr<const model::Team>> bots_;  // by id: the newest season's bots come first
};

}  // namespace

void GainFame(model::Team& team, int amount) { AddFame(team, amount); }

namespace {

/// What the ledger says a match's pay was for.
const char* PayReason(MatchKind kind) {
  switch (kind) {
    case MatchKind::League: return "leagueMatch";
    case MatchKind::Scrim: return "scrimMatch";
    case MatchKind::LiveOps: return "liveOpsMatch";
    case MatchKind::Tournament: return "tournamentMatch";
  }
  return "match";
}

}  // namespace

MatchPay PayOf(const Economy& e, MatchKind kind, int encounterId, bool won) {
  // A tournament's matches pay what its own table says, which the tournament pays as each is decided.
  if (kind == MatchKind::Tournament) return {.condition = e.conditionPerMatch};
  if (kind != MatchKind::Scrim)
    return {.vc = won ? e.leagueWinVc : e.leagueLossVc,
            .fame = won ? e.leagueWinFame : 0,
            .condition = e.conditionPerMatch};
  // A scrim pays its offer's coins for a win and a share of them for a loss: practice always earns a little.
  size_t level = static_cast<size_t>(std::clamp(encounterId, 1, 3)) - 1;
  int vc = level < e.scrimWinVc.size() ? e.scrimWinVc[level] : 0;
  return {.vc = won ? vc : vc * e.scrimLossVcPercent / 100,
          .condition = level < e.scrimConditionCost.size() ? e.scrimConditionCost[level] : 10};
}

namespace {

void Rewarded(Call& call, const Economy& e, model::Team& own, const RewardMoment& moment) {
  for (RewardHook hook : rewardHooks.All()) hook(call, e, own, moment);
}

/// Decides one due match; the own team pays condition for a league match and collects its rewards.
void Settle(Call& call, const Economy& e, GameAccount& a, model::Team& own, OtherTeams& others, MatchRow m) {
  Db& db = call.Database();
  const bool mine = m.blueTeamId == own.teamId || m.redTeamId == own.teamId;
  if (mine) Regain(e, own, a, m.startMs);
  std::shared_ptr<const model::Team> views[2];
  auto team = [&](int32_t id, std::shared_ptr<const model::Team>& view) -> const model::Team& {
    if (id == own.teamId) return own;
    view = others.Get(db, m.accountId, id);
    if (!view) throw std::logic_error("a match names a team that is not stored");
    return *view;
  };
  const model::Team& blue = team(m.blueTeamId, views[0]);
  const model::Team& red = team(m.redTeamId, views[1]);
  MatchRunner* r = mine ? call.Runner() : nullptr;
  MatchResult result = r ? r->Run(db, m.matchId, blue, red, m.seed) : MatchResult{SimpleWinner(m, blue, red), ""};
  if (result.winnerTeamId != m.blueTeamId && result.winnerTeamId != m.redTeamId)
    throw std::logic_error("the match runner named no team of the match as winner");
  m.winnerTeamId = result.winnerTeamId;
  m.stats = result.stats;
  m.state = "RANKED";
  store::UpdateMatch(db, m);
  for (SettledHook hook : settledHooks.All()) hook(call, e, own, m);
  if (!mine) return;
  const MatchPay pay = PayOf(e, m.kind, m.encounterId, m.winnerTeamId == own.teamId);
  // A scrim's condition was spent when it was challenged.
  if (m.kind != MatchKind::Scrim)
    for (auto& p : *own.players)
      if (p->currentRole && !p->currentRole->empty()) p->condition = std::max(0, p->condition - pay.condition);
  ledger::Grant(call, own, ledger::Money::Soft, pay.vc, PayReason(m.kind));
  if (pay.fame) AddFame(own, pay.fame);
  features::ShowcaseAfterMatch(call, m.kind == MatchKind::League, m.winnerTeamId == own.teamId, m.seed,
                               m.startMs + e.MatchDurationMs());
  features::DropGearAfterMatch(call, e, a.accountId, m.seed, m.winnerTeamId == own.teamId);
  Rewarded(call, e, own,
           {.won = m.winnerTeamId == own.teamId,
            .scrim = m.kind == MatchKind::Scrim,
            .seed = m.seed,
            .ranked = m.kind != MatchKind::Scrim,
            .atMs = m.startMs,
            .level = a.leagueLevel,
            .league = m.kind == MatchKind::League,
            .opponent = m.blueTeamId == own.teamId ? &red : &blue});
}

/// A copy of the team whose players' conditions are its own; the rest is shared and only read.
std::shared_ptr<model::Team> WithOwnConditions(const model::Team& team) {
  auto copy = std::make_shared<model::Team>(team);
  if (team.players) {
    copy->players = std::make_shared<std::vector<model::Ptr<model::Player>>>();
    for (const auto& p : *team.players) copy->players->push_back(p ? std::make_shared<model::Player>(*p) : p);
  }
  return copy;
}

/// Tells the runner of the own team's group matches of the season still to come, each with the team as it will
/// be then if nothing else changes it: regained until the start, less each match's condition. A long absence
/// plays them one after another; the runner may calculate them meanwhile, and plays each as it comes whatever
/// was foreseen.
void ForeseeSeason(Call& call, const Economy& e, GameAccount a, const model::Team& own, OtherTeams& others,
                   int64_t now) {
  MatchRunner* runner = call.Runner();
  if (!runner) return;
  Db& db = call.Database();
  std::shared_ptr<model::Team> team = WithOwnConditions(own);
  const int cost = PayOf(e, MatchKind::League, 0, false).condition;
  for (const MatchRow& m : store::Matches(db, a.accountId, a.season, MatchKind::League)) {
    // Only those due already: the catch-up plays them now.
    if (m.startMs > now - e.MatchDurationMs()) break;
    if (m.state == "RANKED" || m.tournamentType != "NONE") continue;
    if (m.blueTeamId != own.teamId && m.redTeamId != own.teamId) continue;
    Regain(e, *team, a, m.startMs);
    auto other = others.Get(db, a.accountId, m.blueTeamId == own.teamId ? m.redTeamId : m.blueTeamId);
    if (!other) return;
    std::shared_ptr<const model::Team> then = WithOwnConditions(*team);
    runner->Foresee(db, m.matchId, m.seed, m.blueTeamId == own.teamId ? then : other,
                    m.blueTeamId == own.teamId ? other : then);
    for (auto& p : *team->players)
      if (p->currentRole && !p->currentRole->empty()) p->condition = std::max(0, p->condition - cost);
  }
}

/// The account's own team, read only when a step needs it: most requests find nothing due, and reading the
/// team is most of what a request costs.
class OwnTeamOnce {
 public:
  explicit OwnTeamOnce(Call& call) : call_(call) {}
  model::Team& Get();
  bool Loaded() const { return team_ != nullptr; }

 private:
  Call& call_;
  model::Ptr<model::Team> team_;
};

/// What a final place at a level comes to: up a level with the promotion's pay (not from the top level), down a
/// level with nothing (not from the lowest), else the level kept with half the promotion's pay.
struct SeasonEnd {
  int levels = 0;
  int vc = 0;
  const char* promotion = "NOMOTE";
};
SeasonEnd SeasonEndAt(const Economy& e, int level, int place) {
  if (place <= e.promotedPlaces && level < e.leagueLevels) return {1, e.seasonPromotionVc, "PROMOTE"};
  if (place > kLeagueTeams - e.relegatedPlaces && level > 1) return {-1, 0, "DEMOTE"};
  return {0, e.seasonPromotionVc / 2, "NOMOTE"};
}

/// Pays the season's place and fixes the next season's level, once the final is decided.
bool RewardSeason(Call& call, const Economy& e, GameAccount& a, OwnTeamOnce& ownOnce) {
  if (a.rewarded || store::SeasonOpen(call.Database(), a.accountId, a.season, false)) return false;
  auto ms = store::Matches(call.Database(), a.accountId, a.season, MatchKind::League);
  model::Team& own = ownOnce.Get();
  auto order = FinalOrder(Table(call, a.season, ms));
  int place = 1;
  while (place <= kLeagueTeams && order[static_cast<size_t>(place - 1)].teamId != own.teamId) ++place;
  const SeasonEnd end = SeasonEndAt(e, a.leagueLevel, place);
  a.leagueLevel += end.levels;
  ledger::Grant(call, own, ledger::Money::Soft, end.vc, "seasonEnd");
  features::ShowcaseAfterSeason(call, a.season, place, end.levels > 0, SeasonEndMs(e, a.seasonStartMs));
  features::DropGearAtSeasonEnd(call, e, a.accountId, Mix(static_cast<uint64_t>(a.accountId), uint64_t(a.season)));
  Rewarded(call, e, own,
           {.season = true,
            .seed = Mix(static_cast<uint64_t>(a.accountId), 0x5ea50000ULL + static_cast<uint64_t>(a.season)),
            .atMs = SeasonEndMs(e, a.seasonStartMs),
            .place = place,
            .leagueLevel = a.leagueLevel,
            .promotion = end.promotion});
  a.rewarded = true;
  return true;
}

}  // namespace

model::Ptr<model::Team> MakeNewTeam(const MakerData& data, const Economy& e, int64_t accountId) {
  TeamMaker maker(data, Mix(static_cast<uint64_t>(accountId), 0x5eed));
  const auto id = static_cast<int32_t>(accountId);
  auto own = maker.Make({.teamId = id,
                         .botId = "",
                         .firstPlayerId = id * 1000 + 1,
                         .attributeMean = LevelMean(e, 1),
                         .spread = e.attributeSpread,
                         .reserves = e.reservePlayers,
                         .power = PowerOfMean(LevelMean(e, 1))});
  own->tacticMaxLevel = TacticLevelCap(e, 0);  // the analysts' room opens closed
  for (auto& p : *own->players) p->sellingPrice = MarketSellingPrice(e, *p);
  return own;
}

int LevelMean(const Economy& e, int level) { return e.attributeBase + e.attributePerLeagueLevel * (level - 1); }

int LeagueBotMean(const Economy& e, int level, int round) {
  // Attribute points from the level's mean, by the round in which the own team meets the bot; they add up to
  // none, so the league is as strong as its level.
  static constexpr int kOffsets[kGroupDays] = {-1, 1, -2, 2, -4, 4, 0};
  return LevelMean(e, level) + kOffsets[std::clamp(round, 0, kGroupDays - 1)];
}

namespace {
int ScrimPercent(const Economy& e, size_t difficulty) {
  return difficulty < e.scrimPowerPercent.size() ? e.scrimPowerPercent[difficulty] : 100;
}
}  // namespace

int64_t ScrimOpponentPower(const Economy& e, const model::Team& own, size_t difficulty) {
  return int64_t{own.TeamPower()} * ScrimPercent(e, difficulty) / 100;
}

int ScrimOpponentMean(const Economy& e, const model::Team* own, int level, size_t difficulty) {
  if (own) return std::max(10, static_cast<int>(ScrimOpponentPower(e, *own, difficulty) / PowerOfMean(1)));
  return LevelMean(e, level) * ScrimPercent(e, difficulty) / 100;
}

void OnSeasonStart(SeasonStartHook hook) { seasonStartHooks.Add(hook); }
void OnSettled(SettledHook hook) { settledHooks.Add(hook); }
void OnReward(RewardHook hook) { rewardHooks.Add(hook); }
void TellMatchVcWith(MatchVcTeller teller) { matchVcTellers.Add(teller); }

void TellFixturesWith(FixtureTeller teller) { fixtureTellers.Add(teller); }

std::optional<int> CompetitionMatchVc(const Economy& e, const model::Team& own, const MatchRow& m, bool won) {
  for (MatchVcTeller teller : matchVcTellers.All())
    if (auto vc = teller(e, own, m, won)) return vc;
  return std::nullopt;
}

void FindTeamsWith(TeamFinder finder) { teamFinders.Add(finder); }

model::Ptr<model::Team> FoundTeam(Call& call, int32_t teamId, const std::string& botId) {
  for (TeamFinder finder : teamFinders.All())
    if (auto team = finder(call, teamId, botId)) return team;
  return nullptr;
}

const MakerData& Maker(const Call& call) { return MakerData::For(call.Config().folder, call.Config().clientDocument); }

GameAccount Account(Call& call) {
  auto a = store::LoadAccount(call.Database(), call.session.accountId);
  if (!a) throw std::logic_error("the account has no game");
  return *a;
}

model::Ptr<model::Team> OwnTeam(Call& call) {
  auto t = store::LoadTeam(call.Database(), call.session.accountId, OwnId(call));
  if (!t) throw std::logic_error("the account has no team");
  return t;
}

std::shared_ptr<const model::Team> ViewOwnTeam(Call& call) {
  auto t = store::ViewTeam(call.Database(), call.session.accountId, OwnId(call));
  if (!t) throw std::logic_error("the account has no team");
  return t;
}

model::Team& OwnTeamOnce::Get() {
  if (!team_) team_ = OwnTeam(call_);
  return *team_;
}

std::string SaveOwnTeam(Call& call, const model::Team& team) {
  std::string text = ToJson(team, {.compact = true});
  store::SaveTeamText(call.Database(), call.session.accountId, team, text, store::kOwn, 0);
  return text;
}

bool Ensure(Call& call) {
  Db& db = call.Database();
  if (store::HasAccount(db, call.session.accountId)) return false;
  const Economy& e = EconomyOf(call);
  GameAccount a;
  a.accountId = call.session.accountId;
  a.seasonStartMs = a.conditionMs = call.NowMs();
  const bool tutorial = call.NewTeamsInTutorial();
  // The season of a club in the tutorial waits for its end, which begins it (`BeginWaitingSeason`).
  if (tutorial) a.seasonStartMs += kSeasonWaitsForTheTutorialMs;
  a.freeRerollsLeft = e.scrimFreeRerollsPerDay;
  a.rerollDay = call.NowMs() / kDayMs;
  auto own = MakeNewTeam(Maker(call), e, a.accountId);
  if (tutorial) own->state = "TUTORIAL";
  ledger::Grant(call, *own, ledger::Money::Soft, e.startSoftCurrency, "start");
  ledger::Grant(call, *own, ledger::Money::Hard, e.startHardCurrency, "start");
  ledger::Grant(call, *own, ledger::Money::Tickets, e.startTickets, "start");
  SaveOwnTeam(call, *own);
  // A team in the tutorial has passed only its start; any other has passed it all.
  for (int cp : tutorial ? std::vector<int>{0} : e.tutorialCheckpoints)
    db.Prepare("INSERT OR IGNORE INTO tutorial_checkpoints (account_id, checkpoint) VALUES (?1, ?2)")
        .Bind(a.accountId, cp)
        .Run();
  for (auto& f : e.features)
    db.Prepare("INSERT OR IGNORE INTO game_unlocks (account_id, feature, state) VALUES (?1, ?2, 1)")
        .Bind(a.accountId, f.feature)
        .Run();
  StartSeason(call, e, a, *own);
  SaveOwnTeam(call, *own);
  NewScrimOffers(call, a);
  store::SaveAccount(db, a);
  return true;
}

namespace {

/// The own team's running match once what has been played of it decides it: a match is over when its last
/// phase has been played, however long the schedule leaves it. None without a runner that can tell.
std::optional<MatchRow> DecidedMatch(Call& call, OwnTeamOnce& own, int64_t accountId, int64_t now) {
  MatchRunner* runner = call.Runner();
  if (!runner) return std::nullopt;
  Db& db = call.Database();
  auto m = store::StartedMatchOf(db, accountId, OwnId(call), now);
  if (!m || m->blueTeamId == 0 || m->redTeamId == 0) return std::nullopt;
  const model::Team& team = own.Get();
  auto load = [&](int32_t id) {
    return id == team.teamId ? std::make_shared<model::Team>(team) : MatchTeam(db, *m, id);
  };
  auto blue = load(m->blueTeamId), red = load(m->redTeamId);
  if (!blue || !red) return std::nullopt;
  auto after = runner->DecidedAfterMs(db, m->matchId, m->seed, *blue, *red, now - m->startMs);
  if (!after || m->startMs + *after > now) return std::nullopt;
  return m;
}

/// Settles the next thing due: a match, a season's reward or the start of the next season. False when
/// nothing is due.
bool Advance(Call& call, const Economy& e, GameAccount& a, OwnTeamOnce& own, OtherTeams& others, int64_t now) {
  auto due = store::NextDue(call.Database(), a.accountId, now - e.MatchDurationMs());
  const bool early = !due;
  if (early) due = DecidedMatch(call, own, a.accountId, now);
  if (auto m = due) {
    // Settling writes: a reading connection hands over before it plays a match for nothing.
    if (call.Database().ReadOnly()) throw WriteWanted{};
    Settle(call, e, a, own.Get(), others, *m);
    ResolveBracket(call, m->season);
    // A matchday's results arrive together: the own match decided before its slot's end brings the slot's other
    // matches with it, which depend on nothing the own match changes.
    while (early) {
      auto mate = store::NextDue(call.Database(), a.accountId, m->startMs);
      if (!mate || mate->startMs != m->startMs) break;
      Settle(call, e, a, own.Get(), others, *mate);
      ResolveBracket(call, mate->season);
    }
  } else if (RewardSeason(call, e, a, own)) {
  } else if (a.rewarded && now >= NextSeasonMs(e, a.seasonStartMs)) {
    a.seasonStartMs = NextSeasonMs(e, a.seasonStartMs);
    ++a.season;
    own.Get().primaryLeagueLevel = a.leagueLevel;
    others.SeasonStarted(a.season, StartSeason(call, e, a, own.Get()));
  } else {
    return false;
  }
  return true;
}

/// What a request settles by itself; more is left to turns of its own. Half a day away holds some sixteen: three
/// league slots of four matches and a tournament round.
constexpr int kStepsInRequest = 16;
/// What one turn of the server's lock settles of a long absence: a turn reads and writes the own team and
/// commits once, so fewer, longer turns cost less in all, while a turn still holds the lock for tens of milliseconds
/// at most.
constexpr int kStepsPerTurn = 64;

/// One turn of a long catch-up, run by the server in a transaction of its own; true while more is due.
bool CatchUpTurn(Call& call, OtherTeams& others) {
  const Economy& e = EconomyOf(call);
  GameAccount a = Account(call);
  OwnTeamOnce own(call);
  int steps = 0;
  for (; steps < kStepsPerTurn; ++steps) {
    if (others.foreseenSeason != a.season) {
      others.foreseenSeason = a.season;
      ForeseeSeason(call, e, a, own.Get(), others, call.NowMs());
    }
    if (!Advance(call, e, a, own, others, call.NowMs())) break;
  }
  if (steps == 0) return false;
  if (own.Loaded()) SaveOwnTeam(call, own.Get());
  store::SaveAccount(call.Database(), a);
  call.Changed();
  return steps == kStepsPerTurn;
}

}  // namespace

bool CatchUp(Call& call) {
  if (!call.CatchUpOnce()) return false;
  bool changed = Ensure(call);
  const Economy& e = EconomyOf(call);
  GameAccount a = Account(call);
  OwnTeamOnce own(call);
  OtherTeams others;
  const int64_t now = call.NowMs();
  for (int steps = 0; Advance(call, e, a, own, others, now); ++steps) {
    // A long absence is settled in turns of its own, so that other players are not kept waiting; the request
    // then runs again with little left to do.
    if (steps == kStepsInRequest && call.MaySettleFirst())
      throw SettleFirst{call.session.accountId,
                        [others = std::make_shared<OtherTeams>()](Call& c) { return CatchUpTurn(c, *others); }};
    changed = true;
  }
  const int64_t regainedUntil = a.conditionMs;
  int before = 0;
  if (now - a.conditionMs >= 3'600'000) {
    auto& players = *own.Get().players;
    for (auto& p : players) before += p->condition;
    Regain(e, own.Get(), a, now);
    for (auto& p : players) before -= p->condition;
  }
  changed = RefreshRerolls(call, a) || changed || before != 0;
  if (!changed) {
    // The hours of a rested team count as regained, so that the next request need not read the team again.
    if (a.conditionMs != regainedUntil) store::SaveAccount(call.Database(), a);
    return false;
  }
  if (own.Loaded()) SaveOwnTeam(call, own.Get());
  store::SaveAccount(call.Database(), a);
  return true;
}

void BeginWaitingSeason(Call& call, model::Team& own) {
  GameAccount a = Account(call);
  const int64_t delta = call.NowMs() - a.seasonStartMs;
  // A season that began while the club was still in the tutorial (a week away from it) keeps its times.
  if (delta == 0 || SlotMs(EconomyOf(call), a.seasonStartMs, 0) <= call.NowMs()) return;
  // Scrims, played at once, keep their times.
  call.Database()
      .Prepare(
          "UPDATE game_matches SET start_ms = start_ms + ?3 WHERE account_id = ?1 AND season = ?2 AND kind IN "
          "('LEAGUE', 'TOURNAMENT') AND state <> 'RANKED'")
      .Bind(a.accountId, a.season, delta)
      .Run();
  if (own.seasonTournaments)
    for (auto& t : *own.seasonTournaments)
      if (t && t->season == a.season) t->startMs += delta;
  a.seasonStartMs += delta;
  store::SaveAccount(call.Database(), a);
}

namespace {

/// The teams a listing names, each read from the database once, and what the listing shows of each made once: a
/// season's schedule names each team a dozen times, and reading a team is most of the cost of answering.
class Teams {
 public:
  explicit Teams(Call& call) : call_(call) {}
  const model::Team* Get(int32_t id) {
    auto [it, fresh] = teams_.try_emplace(id);
    if (fresh) it->second = store::ViewTeam(call_.Database(), call_.session.accountId, id);
    return it->second.get();
  }
  /// The team's power, figured once for the listing.
  auto Power(int32_t id, const model::Team& team) {
    auto [it, fresh] = powers_.try_emplace(id);
    if (fresh) it->second = team.TeamPower();
    return it->second;
  }
  /// The preview made of the team for these standings, which every line naming it shares.
  model::Ptr<model::TeamPreview>* Made(int32_t id, const std::map<int32_t, Standing>& standings) {
    if (standings_ != &standings) {
      previews_.clear();
      standings_ = &standings;
    }
    return &previews_[id];
  }

 private:
  Call& call_;
  std::map<int32_t, std::shared_ptr<const model::Team>> teams_;
  std::map<int32_t, decltype(std::declval<const model::Team&>().TeamPower())> powers_;
  const std::map<int32_t, Standing>* standings_ = nullptr;
  std::map<int32_t, model::Ptr<model::TeamPreview>> previews_;
};

model::Ptr<model::TeamPreview> Preview(Teams& teams, int32_t teamId, const std::map<int32_t, Standing>& standings) {
  model::Ptr<model::TeamPreview>* made = teams.Made(teamId, standings);
  if (*made) return *made;
  auto p = std::make_shared<model::TeamPreview>();
  *made = p;
  p->teamId = teamId;
  if (teamId == 0) return p;
  const model::Team* team = teams.Get(teamId);
  if (!team) return p;
  p->botId = team->botId;
  p->name = team->name;
  p->tag = team->tag;
  p->branding = team->branding;
  p->nationality = team->nationalityId;
  if (auto it = standings.find(teamId); it != standings.end()) {
    p->seasonPoints = it->second.points;
    p->wins = it->second.wins;
    p->losses = it->second.losses;
    p->matchTeamId = it->second.seed;
  }
  return p;
}

model::Ptr<model::MatchPreview> Line(Teams& teams, const MatchRow& m, const std::map<int32_t, Standing>& standings) {
  auto p = std::make_shared<model::MatchPreview>();
  p->matchId = m.matchId;
  p->startTime = m.startMs;
  p->state = m.state;
  p->type = m.WireType();
  p->tournamentType = m.tournamentType;
  p->teamIdBlue = m.blueTeamId;
  p->teamIdRed = m.redTeamId;
  p->teamBlue = Preview(teams, m.blueTeamId, standings);
  p->teamRed = Preview(teams, m.redTeamId, standings);
  p->teamIdWinner = m.winnerTeamId;
  p->matchDay = m.matchDay;
  p->encounterId = m.encounterId;
  return p;
}

model::Ptr<model::EffectResult> Currency(const char* sub, int value) {
  auto r = std::make_shared<model::EffectResult>();
  r->effectType = std::string("CURRENCY");
  r->subType = std::string(sub);
  r->value = value;
  return r;
}

/// The bands of places that end the season alike, from the first place down, each with what it pays (a band
/// that pays nothing lists no reward).
model::RefArray<model::LeagueRankRange> Bands(const Economy& e, int level) {
  auto bands = std::make_shared<std::vector<model::Ptr<model::LeagueRankRange>>>();
  SeasonEnd last;
  for (int place = 1; place <= kLeagueTeams; ++place) {
    const SeasonEnd end = SeasonEndAt(e, level, place);
    if (!bands->empty() && end.levels == last.levels && end.vc == last.vc) {
      bands->back()->max = place;
      continue;
    }
    auto r = std::make_shared<model::LeagueRankRange>();
    r->min = r->max = place;
    r->promotion = std::string(end.promotion);
    r->rewards = std::make_shared<std::vector<model::Ptr<model::EffectResult>>>();
    if (end.vc > 0) r->rewards->push_back(Currency("VC", end.vc));
    bands->push_back(r);
    last = end;
  }
  return bands;
}

}  // namespace

model::Ptr<model::League> League(Call& call) {
  const Economy& e = EconomyOf(call);
  GameAccount a = Account(call);
  Teams teams(call);
  const model::Team* own = teams.Get(OwnId(call));
  if (!own) throw std::logic_error("the account has no team");
  auto ms = store::Matches(call.Database(), a.accountId, a.season, MatchKind::League);
  auto table = Table(call, a.season, ms);
  std::map<int32_t, Standing> by;
  for (auto& s : table) by[s.teamId] = s;
  auto l = std::make_shared<model::League>();
  l->schedule = std::make_shared<std::vector<model::Ptr<model::MatchPreview>>>();
  for (auto& m : ms) l->schedule->push_back(Line(teams, m, by));
  // The playoffs' bracket also stands apart, by match day and encounter as the schedule holds them.
  l->playOffs = std::make_shared<std::vector<model::Ptr<model::MatchPreview>>>();
  bool qualified = false;
  for (size_t i = 0; i < ms.size(); ++i) {
    const MatchRow& m = ms[i];
    if (m.tournamentType == "NONE") continue;
    l->playOffs->push_back((*l->schedule)[i]);
    qualified |= m.blueTeamId == own->teamId || m.redTeamId == own->teamId;
  }
  l->tournamentType = std::string(qualified ? kBracket : "NONE");
  l->endAt = SeasonEndMs(e, a.seasonStartMs);
  l->nextLeagueAt = NextSeasonMs(e, a.seasonStartMs);
  l->rewarded = a.rewarded;
  l->rankings = std::make_shared<std::vector<model::Ptr<model::TeamPreview>>>();
  for (auto& s : table) l->rankings->push_back(Preview(teams, s.teamId, by));
  l->rankRanges = Bands(e, own->primaryLeagueLevel);
  l->matchWinRewards = std::make_shared<std::vector<model::Ptr<model::EffectResult>>>();
  l->matchWinRewards->push_back(Currency("VC", e.leagueWinVc));
  l->matchLossRewards = std::make_shared<std::vector<model::Ptr<model::EffectResult>>>();
  l->matchLossRewards->push_back(Currency("VC", e.leagueLossVc));
  return l;
}

std::vector<model::Ptr<model::MatchPreview>> Fixtures(Call& call) {
  Teams teams(call);
  const model::Team* own = teams.Get(OwnId(call));
  if (!own) throw std::logic_error("the account has no team");
  std::vector<model::Ptr<model::MatchPreview>> out;
  const auto tellers = fixtureTellers.All();
  for (auto& m : store::Matches(call.Database(), call.session.accountId, 0, std::nullopt)) {
    if (m.blueTeamId != own->teamId && m.redTeamId != own->teamId) continue;
    auto line = Line(teams, m, {});
    int32_t other = m.blueTeamId == own->teamId ? m.redTeamId : m.blueTeamId;
    if (const model::Team* t = other ? teams.Get(other) : nullptr) line->opponentPower = teams.Power(other, *t);
    for (FixtureTeller teller : tellers) teller(call, *own, m, *line);
    out.push_back(line);
  }
  // Latest first: a screen that stacks the list downwards then reads as a timeline, from the furthest match to
  // come down to the oldest result.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a->startTime != b->startTime ? a->startTime > b->startTime : a->matchId > b->matchId;
  });
  return out;
}

namespace {

/// Scrim opponents get ids above every account's team id, unique over all accounts.
int32_t NextScrimTeamId(Db& db) {
  auto& q = db.Prepare("SELECT MAX(team_id) FROM game_teams WHERE team_id > ?1");
  q.Bind(kScrimTeamBase).Step();
  return q.IsNull(0) ? kScrimTeamBase + 1 : static_cast<int32_t>(q.Int(0)) + 1;
}

}  // namespace

namespace {

/// Offer lists read lately, by account, with the document each was read from (as the store keeps teams), and the
/// list's text with no cost and no rerolls left once written: the document itself when it is that text.
struct ReadOffers {
  std::string document;
  model::Ptr<model::ScrimOpponentList> list;
  bool documentIsText = false;
  std::string text;
};
std::mutex readOffersMutex;
std::map<int64_t, ReadOffers> readOffers;
constexpr size_t kMaxReadOffers = 4096;

/// The stat modifiers an offer lists for its team: the team's own (its gear), which the client builds the
/// team's stat map from, so that the offer shows the power the team plays with.
model::RefArray<model::StatMod> OfferedStats(const model::Team& team) {
  auto stats = std::make_shared<std::vector<model::Ptr<model::StatMod>>>();
  if (team.statMods)
    for (const auto& m : *team.statMods)
      if (m) stats->push_back(std::make_shared<model::StatMod>(*m));
  return stats;
}

/// An offer's difficulty by the numbers its card and the set-up's odds show: its team's power against the own
/// team's. Within a thirtieth of each other the two are even. A match is won far more often than its odds say once
/// the powers part by more than a few hundredths, so the offers stay near the own team's power, and the band with
/// them.
model::ScrimEncounter DifficultyByPower(int64_t power, int64_t ownPower) {
  if (power * 30 < ownPower * 29) return model::ScrimEncounter::EASY;
  if (power * 30 > ownPower * 31) return model::ScrimEncounter::HARD;
  return model::ScrimEncounter::MEDIUM;
}

/// The list's compact text with each opponent's team written as `texts` holds it, as its row was: the list is
/// written without the teams, and their texts go where the writer left a null. The teams are most of the text.
std::string WithTeamTexts(const model::ScrimOpponentList& list, const std::vector<std::string>& texts) {
  model::ScrimOpponentList bare = list;
  bare.opponents = std::make_shared<std::vector<model::Ptr<model::Opponent>>>();
  for (const auto& o : *list.opponents) {
    auto copy = std::make_shared<model::Opponent>(*o);
    copy->scrimTeam = nullptr;
    bare.opponents->push_back(copy);
  }
  const std::string text = ToJson(bare, {.compact = true});
  constexpr std::string_view kHole = R"("scrimTeam":null)";
  std::string out;
  out.reserve(text.size() + [&] {
    size_t n = 0;
    for (const auto& t : texts) n += t.size();
    return n;
  }());
  size_t from = 0;
  for (const auto& team : texts) {
    const size_t at = text.find(kHole, from);
    if (at == std::string::npos) return ToJson(list, {.compact = true});
    out.append(text, from, at - from).append(R"("scrimTeam":)").append(team);
    from = at + kHole.size();
  }
  return out.append(text, from);
}

const model::ScrimEncounter kScrimDifficulties[] = {model::ScrimEncounter::EASY, model::ScrimEncounter::MEDIUM,
                                                    model::ScrimEncounter::HARD};

/// An offer's team as the offers' document names it: by the id of its row, which holds the team.
std::string TeamReference(int32_t teamId) { return R"({"teamId":)" + std::to_string(teamId) + "}"; }

/// A team the document only names (no roster), as written since the offers' teams are kept in their rows alone.
/// Documents written before hold each team whole, and still read as they are.
bool NamesItsTeam(const model::Opponent& o) { return o.scrimTeam && !o.scrimTeam->players; }

/// The texts of the teams that every opponent of the document names, as their rows hold them, or none when the
/// document holds its teams whole or lacks their stat modifiers (which its parse takes from the teams).
std::optional<std::vector<std::string>> NamedTeamTexts(Db& db, int64_t accountId,
                                                       const model::ScrimOpponentList& list) {
  if (!list.opponents || list.opponents->empty()) return std::nullopt;
  std::vector<std::string> texts;
  for (const auto& o : *list.opponents) {
    if (!o || !NamesItsTeam(*o) || !o->scrimTeamStats || o->scrimTeamStats->empty()) return std::nullopt;
    auto text = store::TeamText(db, accountId, o->scrimTeam->teamId);
    if (!text) throw std::runtime_error("a scrim offer names a team that is not stored");
    texts.push_back(std::move(*text));
  }
  return texts;
}

}  // namespace

model::Ptr<model::Opponent> MakeScrimOffer(TeamMaker& maker, const Economy& e, TeamSpec spec, const model::Team* own,
                                           int level, size_t difficulty) {
  spec.attributeMean = ScrimOpponentMean(e, own, level, difficulty);
  spec.power = own ? ScrimOpponentPower(e, *own, difficulty) : 0;
  auto team = maker.Make(spec);
  // The label, and with it the cost and the pay, follow the power that the card and the odds show; the team is
  // made at its tier's share of the own team's power exactly, so its spread and gear do not move it across.
  const model::ScrimEncounter label = own ? DifficultyByPower(team->TeamPower(), own->TeamPower())
                                          : kScrimDifficulties[std::min<size_t>(difficulty, 2)];
  auto o = std::make_shared<model::Opponent>();
  o->difficulty = std::string(EnumName(label));
  o->conditionCost = PayOf(e, MatchKind::Scrim, static_cast<int>(label), false).condition;
  // A scrim's sides play equally tired: the odds shown compare the teams' power alone, so the condition the
  // own players will have once they have paid for the scrim is the opponent's too, each player's by its role.
  if (own)
    for (auto& p : team->ActivePlayers())
      for (auto& mine : own->ActivePlayers())
        if (mine->currentRole == p->currentRole) p->condition = std::max(0, mine->condition - o->conditionCost);
  o->scrimTeam = team;
  o->scrimTeamStats = OfferedStats(*team);
  o->rewards = std::make_shared<std::vector<model::Ptr<model::EffectResult>>>();
  o->rewards->push_back(Currency("VC", PayOf(e, MatchKind::Scrim, static_cast<int>(label), true).vc));
  return o;
}

namespace {

/// Three new offers to the account against `own`, their teams' ids from `firstId` on: the teams, their texts (also
/// packed), the document naming their rows, and the list's text with the teams' texts spliced in. Moves the account's
/// count of offers on; stores nothing.
MadeOffers MakeOffers(const Call& call, GameAccount& a, const model::Team* own, int32_t firstId) {
  const Economy& e = EconomyOf(call);
  MadeOffers made;
  model::ScrimOpponentList list;
  list.opponents = std::make_shared<std::vector<model::Ptr<model::Opponent>>>();
  std::vector<const model::Team*> named;
  if (own) named.push_back(own);
  for (size_t i = 0; i < 3; ++i) {
    // Ids above every team made so far, the offers being replaced too. The team is drawn from the account's own
    // count of offers instead, which a reroll moves on too: it brings new teams, and other accounts' offers
    // change none of them.
    int32_t id = firstId + static_cast<int32_t>(i);
    ++a.nextScrimTeam;
    TeamMaker maker(Maker(call), Mix(static_cast<uint64_t>(a.accountId),
                                     static_cast<uint64_t>(kScrimTeamBase) + static_cast<uint64_t>(a.nextScrimTeam)));
    for (auto* t : named) maker.Avoid(*t);
    auto o = MakeScrimOffer(maker, e,
                            {.teamId = id,
                             .botId = "S" + std::to_string(a.accountId) + "-" + std::to_string(a.nextScrimTeam),
                             .firstPlayerId = 1,
                             .spread = e.attributeSpread,
                             .reserves = 1},
                            own, a.leagueLevel, i);
    made.texts.push_back(ToJson(*o->scrimTeam, {.compact = true}));
    made.packed.push_back(store::PackTeamText(made.texts.back()));
    made.teams.push_back(o->scrimTeam);
    named.push_back(o->scrimTeam.get());
    list.opponents->push_back(o);
  }
  // The document names the teams' rows, which hold them; the list just made and its text with the teams' texts
  // spliced in are what it reads as, so the answer that shows it need not read it again.
  std::vector<std::string> references;
  for (const auto& o : *list.opponents) references.push_back(TeamReference(o->scrimTeam->teamId));
  made.document = WithTeamTexts(list, references);
  made.text = WithTeamTexts(list, made.texts);
  made.list = std::make_shared<model::ScrimOpponentList>(std::move(list));
  made.nextScrimTeam = a.nextScrimTeam;
  return made;
}

/// The first of `count` new scrim team ids, unique over all accounts.
int32_t TakeScrimTeamIds(Call& call, int count) {
  return static_cast<int32_t>(call.TakeIds("scrim teams", count, [&] { return NextScrimTeamId(call.Database()); }));
}

}  // namespace

void StoreScrimOffers(Call& call, GameAccount& a, const MadeOffers& made) {
  Db& db = call.Database();
  store::ReplaceTeams(db, a.accountId, store::kScrimOffer, a.season, made.teams, made.packed);
  a.scrims = made.document;
  a.nextScrimTeam = made.nextScrimTeam;
  std::lock_guard lock(readOffersMutex);
  if (readOffers.size() >= kMaxReadOffers) readOffers.clear();
  auto& entry = readOffers[a.accountId];
  // The offers replaced hold three parsed teams: they are freed after the turn.
  call.FreeAfterTurn(std::move(entry.list));
  entry = {a.scrims, made.list, false, made.text};
}

std::shared_ptr<const MadeOffers> MakeScrimOffersAhead(Call& call, const GameAccount& a, const model::Team& own) {
  GameAccount moved = a;
  return std::make_shared<const MadeOffers>(MakeOffers(call, moved, &own, TakeScrimTeamIds(call, 3)));
}

void NewScrimOffers(Call& call, GameAccount& a, std::shared_ptr<const model::Team> own) {
  const int32_t firstId = TakeScrimTeamIds(call, 3);
  if (!own) own = store::ViewTeam(call.Database(), a.accountId, OwnId(call));
  GameAccount moved = a;
  MadeOffers made = MakeOffers(call, moved, own.get(), firstId);
  StoreScrimOffers(call, a, made);
}

uint64_t ScrimSeed(const GameAccount& a) {
  // Past the league's seeds, which count seasons, rounds and encounters.
  return Mix(static_cast<uint64_t>(a.accountId), kScrimSeeds + static_cast<uint64_t>(a.nextScrimTeam));
}

bool ScrimOwnSideRed(uint64_t seed) { return ((seed >> 32) & 1) != 0; }

model::Ptr<model::ScrimOpponentList> ScrimOffers(Db& db, const GameAccount& a) {
  model::Ptr<model::ScrimOpponentList> list;
  {
    std::lock_guard lock(readOffersMutex);
    if (auto it = readOffers.find(a.accountId); it != readOffers.end() && it->second.document == a.scrims)
      list = it->second.list;
  }
  if (!list) {
    list = model::ReadRecord<model::ScrimOpponentList>(a.scrims);
    if (list && list->opponents)
      for (auto& o : *list->opponents) {
        if (!o) continue;
        if (NamesItsTeam(*o)) {
          auto team = store::ViewTeam(db, a.accountId, o->scrimTeam->teamId);
          if (!team) throw std::runtime_error("a scrim offer names a team that is not stored");
          o->scrimTeam = std::make_shared<model::Team>(*team);
        }
        // Offers stored before they listed their team's stat modifiers take them from the team.
        if (o->scrimTeam && (!o->scrimTeamStats || o->scrimTeamStats->empty()))
          o->scrimTeamStats = OfferedStats(*o->scrimTeam);
      }
    std::lock_guard lock(readOffersMutex);
    if (readOffers.size() >= kMaxReadOffers) readOffers.clear();
    auto& entry = readOffers[a.accountId];
    if (entry.document != a.scrims) entry = {a.scrims, nullptr, false, {}};
    entry.list = list;
  }
  return std::make_shared<model::ScrimOpponentList>(*list);
}

namespace {

/// The two members the list's text ends with; the document is written with both at 0.
constexpr std::string_view kOffersTail = R"(,"hcCost":0,"freeRerollsLeft":0})";

/// The list's text, written with no cost and no rerolls left, with these two put in.
std::string WithCostAndRerolls(std::string text, int hcCost, int freeRerollsLeft) {
  text.resize(text.size() - kOffersTail.size());
  return text + R"(,"hcCost":)" + std::to_string(hcCost) + R"(,"freeRerollsLeft":)" + std::to_string(freeRerollsLeft) +
         "}";
}

}  // namespace

std::string ScrimOffersText(const MadeOffers& made, int hcCost, int freeRerollsLeft) {
  if (made.text.ends_with(kOffersTail)) return WithCostAndRerolls(made.text, hcCost, freeRerollsLeft);
  auto list = std::make_shared<model::ScrimOpponentList>(*made.list);
  list->hcCost = hcCost;
  list->freeRerollsLeft = freeRerollsLeft;
  return ToJson(*list, {.compact = true});
}

std::string ScrimOffersText(Db& db, const GameAccount& a, int hcCost, int freeRerollsLeft) {
  std::string text;
  {
    std::lock_guard lock(readOffersMutex);
    if (auto it = readOffers.find(a.accountId); it != readOffers.end() && it->second.document == a.scrims)
      text = it->second.documentIsText ? it->second.document : it->second.text;
  }
  if (text.empty()) {
    // The teams' texts as their rows hold them, spliced into the document: the same bytes as the answer that made
    // the offers. A document that holds its teams is written again from its parse.
    auto bare = model::ReadRecord<model::ScrimOpponentList>(a.scrims);
    auto texts = bare ? NamedTeamTexts(db, a.accountId, *bare) : std::nullopt;
    if (texts) {
      text = WithTeamTexts(*bare, *texts);
    } else {
      auto list = ScrimOffers(db, a);
      list->hcCost = 0;
      list->freeRerollsLeft = 0;
      text = ToJson(*list, {.compact = true});
    }
    std::lock_guard lock(readOffersMutex);
    if (readOffers.size() >= kMaxReadOffers) readOffers.clear();
    auto& entry = readOffers[a.accountId];
    if (entry.document != a.scrims) entry = {a.scrims, nullptr, false, {}};
    entry.documentIsText = text == a.scrims;
    if (!entry.documentIsText) entry.text = text;
  }
  if (!text.ends_with(kOffersTail)) {
    auto list = ScrimOffers(db, a);
    list->hcCost = hcCost;
    list->freeRerollsLeft = freeRerollsLeft;
    return ToJson(*list, {.compact = true});
  }
  return WithCostAndRerolls(std::move(text), hcCost, freeRerollsLeft);
}

bool RefreshRerolls(Call& call, GameAccount& a) {
  int64_t day = call.NowMs() / kDayMs;
  if (day == a.rerollDay) return false;
  a.rerollDay = day;
  a.freeRerollsLeft = EconomyOf(call).scrimFreeRerollsPerDay;
  return true;
}

void Sync(Call& call, bool stateAnswer) {
  if (!CatchUp(call)) return;
  if (stateAnswer) {
    call.fullState = true;
    call.Changed();
    return;
  }
  call.Database()
      .Prepare("UPDATE accounts SET state_version = state_version + 1 WHERE id = ?1")
      .Bind(call.session.accountId)
      .Run();
}

}  // namespace game
}  // namespace tolva::server
