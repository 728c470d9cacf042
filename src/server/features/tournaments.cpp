// The season tournaments on the server's clock: "/tournaments/get", "/tournaments/signup" and the state's
// "tickets" part. Each league season brings the tournaments of the table for the club's level, each a knock-out
// bracket of eight: the season's seven league bots and, until the club signs up, a stand-in bot in the last
// slot. Their matches are rows of the account's schedule, so the league's catch-up plays them in time order with
// everything else, the own ones through the match runner as league matches are, and a deadline that passed while
// the game was closed is settled at the next request. Each decided match moves its winner on; the final pays the
// club's place once (its soft currency in the inbox's result message, to collect). A sign-up costs tickets, which a new
// club starts with, the login calendar gives and every finished league season pays. The club's tournaments and tickets
// are kept with its team, so they need no table.
#include "server/features/tournaments.h"

#include <algorithm>
#include <array>
#include <functional>

#include "model/competition.h"
#include "model/message_text.h"
#include "server/call.h"
#include "server/db.h"
#include "server/economy.h"
#include "server/features/inbox.h"
#include "server/features/live_ops.h"
#include "server/game/league.h"
#include "server/game/store.h"
#include "server/game/team_maker.h"
#include "server/ledger.h"
#include "server/routes.h"

namespace tolva::server {

std::vector<TournamentPlan> TournamentsEconomy::DefaultPlans() {
  const auto plan = [](const char* key, int minLevel, int maxLevel, int start, int cost, int win, int loss,
                       std::vector<int> vc, std::vector<int> tickets) {
    TournamentPlan p;
    p.name = std::string("Tournament/Name/") + key;
    p.info = std::string("Tournament/Info/") + key;
    p.icon = std::string("Tournament_Icon_") + key;
    p.header = std::string("Tournament_Header_") + key;
    p.minLevel = minLevel;
    p.maxLevel = maxLevel;
    p.startAfterMinutes = start;
    p.entryTickets = cost;
    p.winVc = win;
    p.lossVc = loss;
    p.placementVc = std::move(vc);
    p.placementTickets = std::move(tickets);
    p.winnerGear = 1;
    return p;
  };
  // Two a season at every level: a cup a couple of hours in, and a dearer challenge half a day later, so that a
  // club that comes back twice a day finds one open.
  std::vector<TournamentPlan> plans = {
      plan("RookieCup", 1, 2, 150, 1, 150, 50, {1500, 800, 400, 150}, {2, 1}),
      plan("RookieChallenge", 1, 2, 870, 2, 200, 60, {2500, 1200, 600, 200}, {3, 1}),
      plan("ProCup", 3, 99, 150, 1, 300, 100, {3000, 1500, 800, 300}, {2, 1}),
      plan("ProChallenge", 3, 99, 870, 2, 400, 120, {5000, 2500, 1200, 400}, {3, 1, 1})};
  for (auto& p : plans)
    if (p.minLevel >= 3) p.winnerGearBox = "GEAR_PRO";
  return plans;
}

namespace features {

namespace {

constexpr int kEntrants = 8, kRounds = 3, kMatches = kEntrants - 1;
/// The slot the club takes when it signs up; a stand-in bot holds it until then.
constexpr int kOwnSlot = kEntrants - 1;
/// The final places of an eight-team knock-out, best first.
constexpr std::array<int, 4> kPlacements = {1, 2, 3, 5};
constexpr int64_t kMinuteMs = 60'000;
constexpr const char* kTeamKind = "TOURNAMENT";

/// The league's bots of a season take the ids -(season * 16 + 1..7); the stand-in takes the last of the sixteen.
int32_t StandInId(int season) { return -(season * 16 + 15); }

uint64_t Mix(uint64_t a, uint64_t b) {
  uint64_t x = (a + 0x7A3C1E55D1ull) * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6));
  x ^= x >> 29;
  return x * 0xBF58476D1CE4E5B9ull;
}

/// The first match of a round in the bracket's order: round 0's four, round 1's two, the final.
int FirstOf(int round) { return round == 0 ? 0 : round == 1 ? 4 : 6; }
int RoundOf(int match) { return match < 4 ? 0 : match < 6 ? 1 : 2; }
/// The final place of a team that loses in the round.
int32_t LoserPlace(int round) { return (kEntrants >> (round + 1)) + 1; }

using Kept = model::KeptTournament;

std::string IdOf(const Kept& t) { return "T" + std::to_string(t.season) + "-" + std::to_string(t.number); }
int64_t RoundStartMs(const Kept& t, int round) { return t.startMs + int64_t{round} * t.roundEveryMs; }

/// The plan a tournament was scheduled from, found by its name in the table as it stands now; a name the table
/// no longer has keeps the tournament going on the defaults' pay.
TournamentPlan PlanOf(const Economy& e, const Kept& t) {
  for (const TournamentPlan& p : e.tournaments)
    if (p.name == t.plan.value_or("")) return p;
  TournamentPlan fallback;
  fallback.name = t.plan.value_or("");
  return fallback;
}

std::vector<model::Ptr<Kept>> SeasonOf(const model::Team& own, int season) {
  std::vector<model::Ptr<Kept>> out;
  if (own.seasonTournaments)
    for (auto& t : *own.seasonTournaments)
      if (t && t->season == season) out.push_back(t);
  return out;
}

/// Schedules the season's tournaments against its league bots, once per season, and forgets those of the
/// seasons before the last.
void StartTournaments(Call& call, const Economy& e, const GameAccount& a, model::Team& own,
                      const std::vector<int32_t>& bots) {
  Db& db = call.Database();
  if (bots.size() < static_cast<size_t>(kEntrants - 1) || !SeasonOf(own, a.season).empty()) return;
  auto kept = std::make_shared<std::vector<model::Ptr<Kept>>>();
  if (own.seasonTournaments)
    for (auto& t : *own.seasonTournaments)
      if (t && t->season >= a.season - 1) kept->push_back(t);
  bool standIn = false;
  int number = 0;
  for (const TournamentPlan& plan : e.tournaments) {
    if (a.leagueLevel < plan.minLevel || a.leagueLevel > plan.maxLevel) continue;
    if (!standIn) {
      TeamMaker maker(game::Maker(call), Mix(static_cast<uint64_t>(a.accountId), static_cast<uint64_t>(a.season)));
      maker.Avoid(own);
      const int mean = game::LevelMean(e, a.leagueLevel);
      auto team = maker.Make({.teamId = StandInId(a.season),
                              .botId = "T" + std::to_string(a.accountId) + "-" + std::to_string(a.season),
                              .firstPlayerId = 1,
                              .attributeMean = mean,
                              .spread = e.attributeSpread,
                              .reserves = 1,
                              .power = PowerOfMean(mean)});
      team->primaryLeagueLevel = a.leagueLevel;
      store::SaveTeam(db, a.accountId, *team, kTeamKind, a.season);
      standIn = true;
    }
    auto t = std::make_shared<Kept>();
    t->season = a.season;
    t->number = ++number;
    t->plan = plan.name;
    t->startMs = a.seasonStartMs + int64_t{std::max(0, plan.startAfterMinutes)} * kMinuteMs;
    t->roundEveryMs = int64_t{std::max(1, e.tournamentRoundEveryMinutes)} * kMinuteMs;
    t->entrants.assign(bots.begin(), bots.begin() + (kEntrants - 1));
    t->entrants.push_back(StandInId(a.season));
    for (int k = 0; k < kMatches; ++k) {
      const int round = RoundOf(k), index = k - FirstOf(round);
      MatchRow m;
      m.accountId = a.accountId;
      m.kind = MatchKind::Tournament;
      m.season = a.season;
      m.matchDay = round + 1;
      m.encounterId = index + 1;
      if (round == 0) {
        m.blueTeamId = t->entrants[static_cast<size_t>(2 * index)];
        m.redTeamId = t->entrants[static_cast<size_t>(2 * index + 1)];
      }
      m.startMs = RoundStartMs(*t, round);
      m.seed = Mix(static_cast<uint64_t>(a.accountId), static_cast<uint64_t>(a.season * 1000 + t->number * 10 + k));
      t->matchIds.push_back(store::InsertMatch(db, m));
    }
    kept->push_back(t);
  }
  own.seasonTournaments = kept;
}

void OnSeasonStart(Call& call, const Economy& e, const GameAccount& a, model::Team& own,
                   const std::vector<std::shared_ptr<const model::Team>>& bots) {
  std::vector<int32_t> ids;
  for (auto& b : bots) ids.push_back(b->teamId);
  StartTournaments(call, e, a, own, ids);
}

/// The club's tournaments of its season. A season that began before the club's game had tournaments gets them
/// now, against its stored league bots; the own team is then stored with them.
std::vector<model::Ptr<Kept>> EnsureSeason(Call& call, const Economy& e, const GameAccount& a) {
  auto view = game::ViewOwnTeam(call);
  auto rows = SeasonOf(*view, a.season);
  if (!rows.empty()) return rows;
  auto bots = store::TeamIdsOf(call.Database(), a.accountId, store::kLeague, a.season);
  if (bots.size() < static_cast<size_t>(kEntrants - 1)) return rows;
  std::sort(bots.begin(), bots.end(), std::greater<>());
  auto own = game::OwnTeam(call);
  StartTournaments(call, e, a, *own, bots);
  game::SaveOwnTeam(call, *own);
  return SeasonOf(*own, a.season);
}

int PlaceIndex(int32_t placement) {
  auto it = std::ranges::find(kPlacements, placement);
  return it == kPlacements.end() ? -1 : static_cast<int>(it - kPlacements.begin());
}
int At(const std::vector<int>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? std::max(0, list[static_cast<size_t>(index)]) : 0;
}

/// The tournament's final is decided: the club's place is paid, once. Its tickets (and the winner's gear) go to
/// the club at once; the place's soft currency waits in the result message, to collect. The message's placement
/// counts from 0, the winner's.
void TournamentFinished(Call& call, const Economy& e, model::Team& own, Kept& t) {
  if (!t.signedUp || t.rewarded || t.placement == 0) return;
  t.rewarded = true;
  const TournamentPlan plan = PlanOf(e, t);
  const int i = PlaceIndex(t.placement);
  ledger::Grant(call, own, ledger::Money::Tickets, At(plan.placementTickets, i), "tournamentPlace");
  inbox::Message result;
  result.templateId = "TournamentRewards";
  result.data =
      R"({"placement":)" + std::to_string(t.placement - 1) + R"(,"tournamentName":)" + inbox::LocaText(plan.name) + "}";
  if (const int vc = At(plan.placementVc, i); vc > 0) result.rewards.push_back(inbox::Currency("VC", vc));
  result.inboxTextKey = t.placement == 1 ? "Tournament/Result/RowWon" : "Tournament/Result/Row";
  result.locaParams["PLACE"] = std::to_string(t.placement);
  result.locaParams["TOURNAMENT"] = plan.name;
  result.icon = "trophy";
  result.autopopup = true;
  inbox::Post(call, call.session.accountId, result);
  if (t.placement == 1 && plan.winnerGear > 0)
    DropGearAtSeasonEnd(call, e, call.session.accountId,
                        Mix(static_cast<uint64_t>(call.session.accountId),
                            0x70000ull + static_cast<uint64_t>(t.season * 10 + t.number)));
}

/// A decided match of a bracket: the club is paid for its own, the winner moves on, and the final ends it.
void OnSettled(Call& call, const Economy& e, model::Team& own, const MatchRow& m) {
  if (m.kind != MatchKind::Tournament) return;
  Db& db = call.Database();
  for (auto& kept : SeasonOf(own, m.season)) {
    Kept& t = *kept;
    auto at = std::ranges::find(t.matchIds, m.matchId);
    if (at == t.matchIds.end()) continue;
    const int k = static_cast<int>(at - t.matchIds.begin()), round = RoundOf(k);
    if (m.blueTeamId == own.teamId || m.redTeamId == own.teamId) {
      const bool won = m.winnerTeamId == own.teamId;
      const TournamentPlan plan = PlanOf(e, t);
      ledger::Grant(call, own, ledger::Money::Soft, won ? plan.winVc : plan.lossVc, "tournamentMatch");
      if (!won) t.placement = LoserPlace(round);
      if (won && round == kRounds - 1) t.placement = 1;
    }
    if (round + 1 < kRounds) {
      const int index = k - FirstOf(round);
      if (auto next = FindMatch(db, t.matchIds[static_cast<size_t>(FirstOf(round + 1) + index / 2)])) {
        (index % 2 == 0 ? next->blueTeamId : next->redTeamId) = m.winnerTeamId;
        store::UpdateMatch(db, *next);
      }
    } else {
      TournamentFinished(call, e, own, t);
    }
    return;
  }
}

/// The coins a decided bracket match of the club paid it: its tournament's win or loss pay.
std::optional<int> MatchVc(const Economy& e, const model::Team& own, const MatchRow& m, bool won) {
  if (m.kind != MatchKind::Tournament) return std::nullopt;
  for (auto& kept : SeasonOf(own, m.season))
    if (std::ranges::find(kept->matchIds, m.matchId) != kept->matchIds.end()) {
      const TournamentPlan plan = PlanOf(e, *kept);
      return won ? plan.winVc : plan.lossVc;
    }
  return std::nullopt;
}

void OnReward(Call& call, const Economy& e, model::Team& own, const game::RewardMoment& moment) {
  if (moment.season) ledger::Grant(call, own, ledger::Money::Tickets, e.seasonEndTickets, "seasonEnd");
}

// ---- The wire ----

model::Ptr<model::EffectResult> Effect(const char* type, const char* sub, int value) {
  auto r = std::make_shared<model::EffectResult>();
  r->effectType = std::string(type);
  if (sub) r->subType = std::string(sub);
  r->value = value;
  return r;
}

model::Duration Span(int64_t ms) { return {ms * 10'000}; }

model::Ptr<model::TeamPreview> Preview(Db& db, int64_t accountId, int32_t teamId) {
  auto p = std::make_shared<model::TeamPreview>();
  p->teamId = teamId;
  if (teamId == 0) return p;
  if (auto team = store::ViewTeam(db, accountId, teamId)) {
    p->botId = team->botId;
    p->name = team->name;
    p->tag = team->tag;
    p->branding = team->branding;
    p->nationality = team->nationalityId;
  }
  return p;
}

struct Built {
  model::Ptr<model::Tournament> tournament;
  bool finished = false;
};

Built Build(Call& call, const Economy& e, const Kept& t, int32_t ownId) {
  const TournamentPlan plan = PlanOf(e, t);
  Db& db = call.Database();
  const int64_t now = call.NowMs();
  auto out = std::make_shared<model::Tournament>();
  out->id = IdOf(t);
  out->name = model::MessageText::FromLocaKey(plan.name);
  out->info = model::MessageText::FromLocaKey(plan.info);
  out->iconImageId = plan.icon;
  out->headerImageId = plan.header;
  out->startAt = t.startMs;
  out->startIn = Span(t.startMs - now);
  out->signedUp = t.signedUp;
  out->rewards = std::make_shared<std::vector<model::Ptr<model::TournamentReward>>>();
  for (size_t i = 0; i < kPlacements.size(); ++i) {
    auto r = std::make_shared<model::TournamentReward>();
    r->placement = kPlacements[i];
    r->rewards = std::make_shared<std::vector<model::Ptr<model::EffectResult>>>();
    if (int vc = At(plan.placementVc, static_cast<int>(i))) r->rewards->push_back(Effect("CURRENCY", "VC", vc));
    if (int n = At(plan.placementTickets, static_cast<int>(i)))
      r->rewards->push_back(Effect("TICKET", kBasicTicket, n));
    if (kPlacements[i] == 1 && plan.winnerGear > 0)
      r->rewards->push_back(Effect("RANDOM_GEAR", plan.winnerGearBox.c_str(), std::clamp(e.gearSeasonDrops, 0, 10)));
    out->rewards->push_back(r);
  }
  out->entryCost = std::make_shared<model::TournamentTickets>();
  out->entryCost->ticketType = std::string(kBasicTicket);
  out->entryCost->amount = plan.entryTickets;
  out->matchWinRewards = std::make_shared<std::vector<model::Ptr<model::EffectResult>>>();
  out->matchWinRewards->push_back(Effect("CURRENCY", "VC", plan.winVc));
  out->matchLossRewards = std::make_shared<std::vector<model::Ptr<model::EffectResult>>>();
  out->matchLossRewards->push_back(Effect("CURRENCY", "VC", plan.lossVc));
  out->rounds = std::make_shared<std::vector<model::Ptr<model::Round>>>();
  for (int r = 0; r < kRounds; ++r) {
    auto round = std::make_shared<model::Round>();
    round->number = r;
    round->startIn = Span(RoundStartMs(t, r) - now);
    out->rounds->push_back(round);
  }
  out->schedule = std::make_shared<std::vector<model::Ptr<model::MatchPreview>>>();
  bool finished = false;
  int wins = 0;
  for (size_t k = 0; k < t.matchIds.size(); ++k) {
    auto m = FindMatch(db, t.matchIds[k]);
    if (!m) continue;
    auto p = std::make_shared<model::MatchPreview>();
    p->matchId = m->matchId;
    p->startTime = m->startMs;
    p->state = m->state;
    p->type = m->WireType();
    p->teamIdBlue = m->blueTeamId;
    p->teamIdRed = m->redTeamId;
    p->teamBlue = Preview(db, m->accountId, m->blueTeamId);
    p->teamRed = Preview(db, m->accountId, m->redTeamId);
    p->teamIdWinner = m->winnerTeamId;
    p->matchDay = m->matchDay;
    p->encounterId = m->encounterId;
    p->currentRound = m->matchDay;
    p->totalRounds = kRounds;
    p->tournamentName = out->name;
    out->schedule->push_back(p);
    if (m->state == "RANKED" && m->winnerTeamId == ownId) ++wins;
    if (static_cast<int>(k) == kMatches - 1) finished = m->state == "RANKED";
  }
  // The place the club holds: its final one once out, else the one it keeps if it loses its next match.
  if (t.placement != 0)
    out->currentPlacement = t.placement;
  else if (t.signedUp && now >= t.startMs)
    out->currentPlacement = LoserPlace(std::min(wins, kRounds - 1));
  out->currentSlot = t.signedUp ? kOwnSlot + 1 : 0;
  out->isFinished = finished;
  return {out, finished};
}

struct TournamentsAnswer {
  model::RefArray<model::Tournament> upcoming = std::make_shared<std::vector<model::Ptr<model::Tournament>>>();
  model::RefArray<model::Tournament> past = std::make_shared<std::vector<model::Ptr<model::Tournament>>>();
  void Describe(Fields& f) { f("upcoming", upcoming)("past", past); }
};

struct SignupBody {
  std::string id;
  void Describe(Fields& f) { f("id", id); }
};

void NewStateVersion(Call& call) {
  call.Database()
      .Prepare("UPDATE accounts SET state_version = state_version + 1 WHERE id = ?1")
      .Bind(call.session.accountId)
      .Run();
}

Reply TournamentsGet(Call& call) {
  game::Sync(call, false);
  const Economy& e = EconomyOf(call);
  const GameAccount a = game::Account(call);
  const auto ownId = static_cast<int32_t>(call.session.accountId);
  auto current = EnsureSeason(call, e, a);
  auto own = game::ViewOwnTeam(call);
  TournamentsAnswer answer;
  // The finished tournaments of this season and the last, the latest first; then the running and coming ones.
  for (int season : {a.season, a.season - 1}) {
    auto rows = SeasonOf(*own, season);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      Built b = Build(call, e, **it, ownId);
      if (b.finished) answer.past->push_back(b.tournament);
    }
  }
  for (auto& t : current) {
    Built b = Build(call, e, *t, ownId);
    if (!b.finished) answer.upcoming->push_back(b.tournament);
  }
  return Reply::Json(ToJson(answer, {.compact = true}));
}

Reply Signup(Call& call) {
  const auto body = call.Body<SignupBody>();
  game::Sync(call, false);
  const Economy& e = EconomyOf(call);
  const GameAccount a = game::Account(call);
  EnsureSeason(call, e, a);
  auto own = game::OwnTeam(call);
  auto rows = SeasonOf(*own, a.season);
  auto it = std::ranges::find_if(rows, [&](const model::Ptr<Kept>& r) { return IdOf(*r) == body.id; });
  if (it == rows.end()) throw Refusal(404, "no such tournament");
  Kept& t = **it;
  if (t.signedUp) throw Refusal(409, "signed up already");
  if (call.NowMs() >= t.startMs) throw Refusal(410, "the sign-up has ended");
  const TournamentPlan plan = PlanOf(e, t);
  if (own->tournamentTickets < plan.entryTickets) throw Refusal(400, "not enough tickets");
  if (t.entrants.size() != static_cast<size_t>(kEntrants) || t.matchIds.size() != static_cast<size_t>(kMatches))
    throw std::logic_error("a tournament's bracket is not whole");
  auto first = FindMatch(call.Database(), t.matchIds[static_cast<size_t>(kOwnSlot / 2)]);
  if (!first) throw std::logic_error("a tournament's first round is not stored");
  ledger::Charge(call, *own, ledger::Money::Tickets, std::max(0, plan.entryTickets), "tournamentSignup");
  (kOwnSlot % 2 == 0 ? first->blueTeamId : first->redTeamId) = own->teamId;
  store::UpdateMatch(call.Database(), *first);
  t.entrants[static_cast<size_t>(kOwnSlot)] = own->teamId;
  t.signedUp = true;
  // An event's round announced at the tournament's times gives way to it.
  LiveOpsGiveWay(call, e, *own);
  game::SaveOwnTeam(call, *own);
  NewStateVersion(call);
  return Reply::Json("{}");
}

void PartTickets(Call& call, GameState& s) {
  game::CatchUp(call);
  s.Set("tickets", TicketsRecord(game::ViewOwnTeam(call)->tournamentTickets));
}

/// A tournament's match in the fixtures is named by its tournament and round, as its bracket names it.
void TellFixture(Call& call, const model::Team& own, const MatchRow& m, model::MatchPreview& line) {
  if (m.kind != MatchKind::Tournament) return;
  for (auto& kept : SeasonOf(own, m.season))
    if (std::ranges::find(kept->matchIds, m.matchId) != kept->matchIds.end()) {
      line.tournamentName = model::MessageText::FromLocaKey(PlanOf(EconomyOf(call), *kept).name);
      line.currentRound = m.matchDay;
      line.totalRounds = kRounds;
      return;
    }
}

void RegisterTournaments(Routes& routes) {
  routes.Post("tournaments/get", TournamentsGet, {.reads = true});
  routes.Post("tournaments/signup", Signup, {.once = true});
  routes.Part("tickets", PartTickets);
  game::OnSeasonStart(OnSeasonStart);
  game::OnSettled(OnSettled);
  game::OnReward(OnReward);
  game::TellMatchVcWith(MatchVc);
  game::TellFixturesWith(TellFixture);
}

const Feature kFeature{"tournaments", {.after = {"league"}}, RegisterTournaments};

}  // namespace

model::RefArray<model::TournamentTickets> TicketsRecord(int32_t basic) {
  auto list = std::make_shared<std::vector<model::Ptr<model::TournamentTickets>>>();
  auto t = std::make_shared<model::TournamentTickets>();
  t->ticketType = std::string(kBasicTicket);
  t->amount = basic;
  list->push_back(t);
  return list;
}

std::vector<int64_t> TournamentRoundsAhead(const model::Team& own, int64_t afterMs) {
  std::vector<int64_t> out;
  if (own.seasonTournaments)
    for (auto& t : *own.seasonTournaments)
      if (t && t->signedUp && t->placement == 0)
        for (int r = 0; r < kRounds; ++r)
          if (RoundStartMs(*t, r) > afterMs) out.push_back(RoundStartMs(*t, r));
  return out;
}

}  // namespace features

}  // namespace tolva::server
