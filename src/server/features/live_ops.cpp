// Live-operations tournaments on the server's clock: "/liveOpsTournaments/get" lists the events of the table in
// the economy numbers (`liveOpsEvents`) with the own team's status in each, "/liveOpsTournaments/signup" pays the
// sign-up in basic tickets and draws the bracket, paid from the team's tickets, which the season tournaments keep.
//
// An event's bracket is the own team and bots of its league level, made at the sign-up. The own team's round is a
// match of its own (kind LIVEOPS), settled by the league's catch-up like a league match; the bots' matches among
// themselves are decided by a seeded rule from their power, the same on every look. Once the own match of a round
// is decided, the next round's is scheduled, or the team's final place is fixed, paid and told in the inbox, once.
// Whatever fell due while the game was closed is settled at the next request, in time order.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "model/competition.h"
#include "model/effects.h"
#include "model/message_text.h"
#include "model/record.h"
#include "server/call.h"
#include "server/db.h"
#include "server/economy.h"
#include "server/features/inbox.h"
#include "server/features/tournaments.h"
#include "server/game/league.h"
#include "server/game/store.h"
#include "server/ledger.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

constexpr int64_t kHourMs = 3'600'000, kMinuteMs = 60'000;
/// An event id is the rule's id times this, plus the occurrence.
constexpr int64_t kOccurrences = 1'000'000;
constexpr int kMaxRounds = 5;
/// The kind of the bracket's stored bots.
constexpr const char* kLiveOpsTeams = "LIVEOPS";
/// Bracket bots take their ids from the counter the scrim opponents draw from: above every account's team.
constexpr int32_t kOfferedTeamBase = 1'000'000'000;

uint64_t Mix(uint64_t a, uint64_t b) {
  uint64_t x = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
  x ^= x >> 31;
  return x * 0xBF58476D1CE4E5B9ull;
}

bool Valid(const LiveOpsEventRule& r) {
  return r.id > 0 && r.id < 9'000 && r.rounds >= 1 && r.rounds <= kMaxRounds && r.tickets >= 0 && r.everyHours >= 1;
}

/// One occurrence of an event of the table, its times in Unix milliseconds (UTC).
struct Occurrence {
  const LiveOpsEventRule* rule = nullptr;
  int64_t k = 0, eventId = 0, signupMs = 0, startMs = 0, endMs = 0, roundMs = 0;
  int64_t RoundStart(int round) const { return startMs + round * roundMs; }
};

Occurrence OccurrenceOf(const Economy& e, const LiveOpsEventRule& r, int64_t k) {
  Occurrence o;
  o.rule = &r;
  o.k = k;
  o.eventId = int64_t{r.id} * kOccurrences + k;
  const int64_t every = int64_t{r.everyHours} * kHourMs;
  o.startMs = int64_t{r.offsetHours} * kHourMs + k * every;
  o.signupMs = o.startMs - int64_t{std::clamp(r.signupHours, 1, r.everyHours)} * kHourMs;
  // A round leaves room for its match to be moved off a league match of the own team (see FreeStart).
  o.roundMs = std::max(int64_t{r.roundMinutes} * kMinuteMs, 4 * e.MatchDurationMs());
  o.endMs = o.RoundStart(r.rounds - 1) + 3 * e.MatchDurationMs();
  return o;
}

/// The first occurrence of the rule that starts after `nowMs`.
int64_t NextOccurrence(const LiveOpsEventRule& r, int64_t nowMs) {
  const int64_t every = int64_t{r.everyHours} * kHourMs;
  const int64_t since = nowMs - int64_t{r.offsetHours} * kHourMs;
  if (since < 0) return 0;
  return since / every + 1;
}

/// The occurrence of an event id, when the table has its rule and it has been announced by `nowMs`.
std::optional<Occurrence> Find(const Economy& e, int64_t eventId, int64_t nowMs) {
  if (eventId <= 0) return std::nullopt;
  const int64_t id = eventId / kOccurrences, k = eventId % kOccurrences;
  for (const auto& r : e.liveOpsEvents)
    if (Valid(r) && r.id == id) {
      if (k > NextOccurrence(r, nowMs)) return std::nullopt;
      return OccurrenceOf(e, r, k);
    }
  return std::nullopt;
}

/// The own team's place in one event, as stored.
struct Entry {
  int64_t eventId = 0;
  int32_t round = 0;      // the own team's current round, from 0
  int64_t matchId = 0;    // its match of that round
  int32_t placement = 0;  // its final place once out or the winner; 0 while it plays on
  bool rewarded = false;
  int64_t seed = 0;
  std::vector<int32_t> teams;  // the bracket's slots; slot 0 is the own team
  std::vector<int64_t> powers;
  void Describe(Fields& f) {
    f("eventId", eventId)("round", round)("matchId", matchId)("placement", placement)("rewarded", rewarded)(
        "seed", seed)("teams", teams)("powers", powers);
  }
};

std::map<int64_t, Entry> LoadEntries(Call& call, bool openOnly) {
  auto& q = call.Database().Prepare(
      "SELECT body FROM live_ops_entries WHERE account_id = ?1 AND (?2 = 0 OR open = 1) ORDER BY event_id");
  std::map<int64_t, Entry> out;
  for (q.Bind(call.session.accountId, openOnly ? 1 : 0); q.Step();) {
    auto e = model::ReadRecord<Entry>(q.Text(0));
    out[e->eventId] = *e;
  }
  return out;
}

void SaveEntry(Call& call, const Entry& en) {
  call.Database()
      .Prepare("INSERT OR REPLACE INTO live_ops_entries (account_id, event_id, open, body) VALUES (?1, ?2, ?3, ?4)")
      .Bind(call.session.accountId, en.eventId, en.rewarded ? 0 : 1, ToJson(en, {.compact = true}))
      .Run();
}

// ---- The bracket ----

/// The slot that wins the block of `size` slots from `first`, which the own team (slot 0) is not in.
int BlockWinner(const Entry& en, int first, int size) {
  if (size == 1) return first;
  const int a = BlockWinner(en, first, size / 2), b = BlockWinner(en, first + size / 2, size / 2);
  const double pa = std::pow(static_cast<double>(std::max<int64_t>(1, en.powers[static_cast<size_t>(a)])), 4);
  const double pb = std::pow(static_cast<double>(std::max<int64_t>(1, en.powers[static_cast<size_t>(b)])), 4);
  std::mt19937_64 rng(Mix(static_cast<uint64_t>(en.seed), static_cast<uint64_t>(first * 64 + size)));
  return std::uniform_real_distribution<double>(0, 1)(rng) < pa / (pa + pb) ? a : b;
}

/// The own team's opponent in a round: the winner of the block beside the own one.
int32_t OpponentIn(const Entry& en, int round) {
  return en.teams[static_cast<size_t>(BlockWinner(en, 1 << round, 1 << round))];
}

/// The final place of a team out in `round` of `rounds`: 2nd for the final, 3rd for the semi-final, 5th before.
int32_t PlaceOutIn(int round, int rounds) { return (1 << (rounds - round - 1)) + 1; }

/// `planned`, moved on past the own team's other matches still to play, one match at a time: those of the schedule
/// (`except` aside) and the rounds of the season tournaments it is still in, whose later matches are not yet drawn.
int64_t FreeStart(Call& call, const Economy& e, const model::Team& own, int64_t planned, int64_t except = 0) {
  const int64_t gap = e.MatchDurationMs() + kMinuteMs;
  std::vector<int64_t> taken = TournamentRoundsAhead(own, call.NowMs() - e.MatchDurationMs());
  auto& q = call.Database().Prepare(
      "SELECT start_ms FROM game_matches WHERE account_id = ?1 AND state <> 'RANKED' AND (blue = ?2 OR red = ?2) "
      "AND id <> ?3");
  for (q.Bind(call.session.accountId, own.teamId, except); q.Step();) taken.push_back(q.Int(0));
  for (bool moved = true; moved;) {
    moved = false;
    for (int64_t start : taken)
      if (std::llabs(start - planned) < gap) {
        planned = start + gap;
        moved = true;
      }
  }
  return planned;
}

int64_t ScheduleRound(Call& call, const Economy& e, const model::Team& own, const Occurrence& o, const Entry& en) {
  MatchRow m;
  m.accountId = call.session.accountId;
  m.kind = MatchKind::LiveOps;
  m.season = game::Account(call).season;
  m.matchDay = en.round;
  m.encounterId = en.round;
  m.seed = Mix(static_cast<uint64_t>(en.seed), 0x70000ULL + static_cast<uint64_t>(en.round));
  const bool red = ((m.seed >> 32) & 1) != 0;
  const int32_t other = OpponentIn(en, en.round);
  m.blueTeamId = red ? other : own.teamId;
  m.redTeamId = red ? own.teamId : other;
  m.startMs = FreeStart(call, e, own, o.RoundStart(en.round));
  return store::InsertMatch(call.Database(), m);
}

/// Draws the bracket: bots of the own league level about its mean, stored for the matches and the views.
Entry MakeBracket(Call& call, const Economy& e, const Occurrence& o) {
  Entry en;
  en.eventId = o.eventId;
  en.seed = static_cast<int64_t>(Mix(static_cast<uint64_t>(call.session.accountId), static_cast<uint64_t>(o.eventId)));
  const int slots = 1 << o.rule->rounds;
  const GameAccount a = game::Account(call);
  auto own = game::ViewOwnTeam(call);
  const int32_t firstId = static_cast<int32_t>(call.TakeIds("scrim teams", slots - 1, [&] {
    auto& q = call.Database().Prepare("SELECT MAX(team_id) FROM game_teams WHERE team_id > ?1");
    q.Bind(kOfferedTeamBase).Step();
    return q.IsNull(0) ? int64_t{kOfferedTeamBase} + 1 : q.Int(0) + 1;
  }));
  en.teams.push_back(own->teamId);
  en.powers.push_back(own->TeamPower());
  std::vector<std::shared_ptr<const model::Team>> bots;
  for (int slot = 1; slot < slots; ++slot) {
    TeamMaker maker(game::Maker(call), Mix(static_cast<uint64_t>(en.seed), static_cast<uint64_t>(slot)));
    maker.Avoid(*own);
    for (auto& b : bots) maker.Avoid(*b);
    // Within a few points of the level's mean, the stronger ones more often met late.
    const int offset = static_cast<int>(Mix(static_cast<uint64_t>(en.seed), 0xb0ULL + slot) % 7) - 3;
    auto team = maker.Make({.teamId = firstId + slot - 1,
                            .botId = "O" + std::to_string(o.eventId) + "-" + std::to_string(slot),
                            .firstPlayerId = 1,
                            .attributeMean = game::LevelMean(e, a.leagueLevel) + offset,
                            .spread = e.attributeSpread,
                            .reserves = 1});
    en.teams.push_back(team->teamId);
    en.powers.push_back(team->TeamPower());
    bots.push_back(team);
  }
  store::SaveTeams(call.Database(), call.session.accountId, bots, kLiveOpsTeams, 0);
  return en;
}

// ---- Settling ----

int PlaceIndex(int32_t placement) {
  int index = 0;
  for (int bound = 1; bound < placement; bound *= 2) ++index;
  return index;
}

int At(const std::vector<int>& v, size_t i) { return i < v.size() ? std::max(0, v[i]) : 0; }

struct Prize {
  int vc = 0, hc = 0, tickets = 0;
};

Prize PrizeOf(const Economy& e, int32_t placement) {
  const auto i = static_cast<size_t>(PlaceIndex(placement));
  return {At(e.liveOpsPlaceVc, i), At(e.liveOpsPlaceHc, i), At(e.liveOpsPlaceTickets, i)};
}

/// The event's rule of an event id, whether or not the event is still listed.
const LiveOpsEventRule* RuleOf(const Economy& e, int64_t eventId) {
  for (const auto& r : e.liveOpsEvents)
    if (Valid(r) && r.id == eventId / kOccurrences) return &r;
  return nullptr;
}

/// The team's result in an event is settled and paid here, once per event, and told in the inbox: a news message
/// with the event's name and the place, which holds nothing to collect (the place is paid at once) and waits in the
/// inbox without popping up.
void LiveOpsResultSettled(Call& call, const Economy& e, model::Team& own, Entry& en) {
  const Prize prize = PrizeOf(e, en.placement);
  ledger::Grant(call, own, ledger::Money::Soft, prize.vc, "liveOpsPlace");
  ledger::Grant(call, own, ledger::Money::Hard, prize.hc, "liveOpsPlace");
  ledger::Grant(call, own, ledger::Money::Tickets, prize.tickets, "liveOpsPlace");
  en.rewarded = true;
  const LiveOpsEventRule* rule = RuleOf(e, en.eventId);
  inbox::Message result;
  result.templateId = "LiveOps";
  result.data = R"({"title":)" + inbox::LocaText(rule ? rule->name : "LiveOps/Result/Title") + R"(,"content":)" +
                inbox::LocaText(en.placement == 1 ? "LiveOps/Result/ContentWon" : "LiveOps/Result/Content") + "}";
  result.inboxTextKey = en.placement == 1 ? "LiveOps/Result/RowWon" : "LiveOps/Result/Row";
  result.locaParams["PLACE"] = std::to_string(en.placement);
  result.locaParams["EVENT"] = rule ? rule->name : "LiveOps/Result/Title";
  result.icon = "trophy";
  inbox::Post(call, call.session.accountId, result);
}

/// Moves each open entry on past its decided own matches: the next round is scheduled, or the final place is
/// fixed and paid. `own` is the team that the caller stores. True when anything changed.
bool SettleEntries(Call& call, const Economy& e, model::Team& own) {
  bool changed = false;
  for (auto& [id, en] : LoadEntries(call, true)) {
    auto o = Find(e, id, call.NowMs());
    bool moved = false;
    while (o && en.placement == 0 && en.matchId != 0) {
      auto m = FindMatch(call.Database(), en.matchId);
      if (!m || m->state != "RANKED") break;
      moved = true;
      if (m->winnerTeamId != own.teamId) {
        en.placement = PlaceOutIn(en.round, o->rule->rounds);
      } else if (en.round + 1 >= o->rule->rounds) {
        en.placement = 1;
      } else {
        ++en.round;
        en.matchId = ScheduleRound(call, e, own, *o, en);
      }
    }
    if (en.placement != 0 && !en.rewarded) {
      LiveOpsResultSettled(call, e, own, en);
      moved = true;
    }
    if (moved) {
      SaveEntry(call, en);
      changed = true;
    }
  }
  return changed;
}

/// Moves the own team's rounds still to come off its other matches: a league season that begins, or a season
/// tournament signed up for, fixes its matches' times after a round was announced, and the round gives way to them,
/// its new time announced with the list. True when a round moved.
bool GiveWay(Call& call, const Economy& e, const model::Team& own) {
  bool moved = false;
  for (auto& [id, en] : LoadEntries(call, true)) {
    if (en.placement != 0 || en.matchId == 0) continue;
    auto m = FindMatch(call.Database(), en.matchId);
    if (!m || m->state == "RANKED" || m->startMs <= call.NowMs()) continue;
    const int64_t start = FreeStart(call, e, own, m->startMs, m->matchId);
    if (start == m->startMs) continue;
    if (call.Database().ReadOnly()) throw WriteWanted{};
    call.Database().Prepare("UPDATE game_matches SET start_ms = ?2 WHERE id = ?1").Bind(m->matchId, start).Run();
    moved = true;
  }
  return moved;
}

void OnSeasonStart(Call& call, const Economy& e, const GameAccount&, model::Team& own,
                   const std::vector<std::shared_ptr<const model::Team>>&) {
  GiveWay(call, e, own);
}

/// Called by the catch-up after each decided match of the own team, with the team it stores.
void AfterOwnMatch(Call& call, const Economy& e, model::Team& own, const game::RewardMoment& moment) {
  if (!moment.season) SettleEntries(call, e, own);
}

/// Settles what the catch-up left: an entry whose match was decided before this feature heard of it.
void Settle(Call& call, const Economy& e) {
  if (LoadEntries(call, true).empty()) return;
  auto own = game::OwnTeam(call);
  if (GiveWay(call, e, *own)) call.Changed();
  if (SettleEntries(call, e, *own)) {
    if (call.Database().ReadOnly()) throw WriteWanted{};
    game::SaveOwnTeam(call, *own);
    call.Changed();
  }
}

// ---- The list ----

model::Ptr<model::TeamPreview> PreviewOf(Call& call, int32_t teamId) {
  auto p = std::make_shared<model::TeamPreview>();
  p->teamId = teamId;
  if (teamId == 0) return p;
  if (auto t = store::ViewTeam(call.Database(), call.session.accountId, teamId)) {
    p->botId = t->botId;
    p->name = t->name;
    p->tag = t->tag;
    p->branding = t->branding;
    p->nationality = t->nationalityId;
  }
  return p;
}

model::Ptr<model::MatchPreview> MatchOf(Call& call, const MatchRow& m, const Occurrence& o) {
  auto p = std::make_shared<model::MatchPreview>();
  p->matchId = m.matchId;
  p->startTime = m.startMs;
  p->state = m.state;
  p->type = m.WireType();
  p->tournamentType = m.tournamentType;
  p->teamIdBlue = m.blueTeamId;
  p->teamIdRed = m.redTeamId;
  p->teamBlue = PreviewOf(call, m.blueTeamId);
  p->teamRed = PreviewOf(call, m.redTeamId);
  p->teamIdWinner = m.winnerTeamId;
  p->currentRound = m.matchDay;
  p->totalRounds = o.rule->rounds;
  p->tournamentName = model::MessageText::FromLocaKey(o.rule->name);
  return p;
}

/// The bots' match of the round that decides who the own team meets next: a preview of its two teams, with the
/// winner once the round's time has passed.
model::Ptr<model::MatchPreview> OtherMatchOf(Call& call, const Entry& en, const Occurrence& o) {
  const int next = en.round + 1;
  if (next >= o.rule->rounds) return nullptr;
  const int size = 1 << en.round, first = 1 << next;
  auto p = std::make_shared<model::MatchPreview>();
  p->teamIdBlue = en.teams[static_cast<size_t>(BlockWinner(en, first, size))];
  p->teamIdRed = en.teams[static_cast<size_t>(BlockWinner(en, first + size, size))];
  p->teamBlue = PreviewOf(call, p->teamIdBlue);
  p->teamRed = PreviewOf(call, p->teamIdRed);
  p->startTime = o.RoundStart(en.round);
  p->type = std::string("LIVEOPS_TOURNAMENT");
  p->currentRound = en.round;
  p->totalRounds = o.rule->rounds;
  p->tournamentName = model::MessageText::FromLocaKey(o.rule->name);
  const bool decided = call.NowMs() >= o.RoundStart(en.round) + EconomyOf(call).MatchDurationMs();
  p->state = std::string(decided ? "RANKED" : "SCHEDULED");
  if (decided) p->teamIdWinner = OpponentIn(en, next);
  return p;
}

model::Ptr<model::LiveOpsTournament> Describe(Call& call, const Occurrence& o, const Entry* en, bool blocked) {
  using S = model::LiveOpsTournamentStatus;
  const int64_t now = call.NowMs();
  const LiveOpsEventRule& r = *o.rule;
  auto t = std::make_shared<model::LiveOpsTournament>();
  t->eventId = o.eventId;
  t->name = model::MessageText::FromLocaKey(r.name);
  t->description = model::MessageText::FromLocaKey(r.description);
  t->imageURL = r.image;
  t->headerImageUrl = r.headerImage;
  t->rewardsImageUrl = r.rewardsImage;
  t->rewardsLinkUrl = r.rewardsLink;
  t->signupCost = std::make_shared<model::Price>();
  t->signupCost->tickets = r.tickets;
  t->totalRounds = r.rounds;
  t->startTime = o.startMs;
  t->endTime = o.endMs;
  if (!en) {
    t->state = now >= o.endMs ? S::ENDED : blocked ? S::SIGNUP_NOT_ALLOWED : S::OPEN;
    return t;
  }
  t->currentRound = std::min(en->round + 1, r.rounds);
  if (en->placement == 1 || now >= o.endMs)
    t->state = S::ENDED;
  else if (en->placement != 0)
    t->state = S::DROPPED_OUT;
  else
    t->state = now < o.startMs ? S::SIGNED_UP : S::ACTIVE;
  t->matches = std::make_shared<model::LiveOpsMatches>();
  if (auto m = FindMatch(call.Database(), en->matchId)) {
    t->matches->currentBlue = MatchOf(call, *m, o);
    if (en->placement == 0 && m->state != "RANKED") {
      t->nextMatchIn = m->startMs;
      if (m->startMs > now) t->matches->next = t->matches->currentBlue;
    }
  }
  t->matches->currentRed = OtherMatchOf(call, *en, o);
  return t;
}

struct ListAnswer {
  std::vector<model::Ptr<model::LiveOpsTournament>> tournaments;
  void Describe(Fields& f) { f("tournaments", tournaments); }
};

/// Whether an entry holds the team: signed up or playing, not yet out.
bool Holds(const Economy& e, const Entry& en, int64_t now) {
  auto o = Find(e, en.eventId, now);
  return o && en.placement == 0 && now < o->endMs;
}

Reply Get(Call& call) {
  game::Sync(call, false);
  const Economy& e = EconomyOf(call);
  Settle(call, e);
  const int64_t now = call.NowMs();
  const auto entries = LoadEntries(call, false);
  bool holding = false;
  for (const auto& [id, en] : entries) holding = holding || Holds(e, en, now);
  ListAnswer a;
  const int64_t listedAfter = int64_t{std::max(0, e.liveOpsListedAfterEndHours)} * kHourMs;
  for (const auto& r : e.liveOpsEvents) {
    if (!Valid(r)) continue;
    const int64_t next = NextOccurrence(r, now);
    // The one open for sign-up, and the one that started before it while it is running or lately over.
    for (int64_t k = std::max<int64_t>(0, next - 1); k <= next; ++k) {
      const Occurrence o = OccurrenceOf(e, r, k);
      auto it = entries.find(o.eventId);
      const Entry* en = it == entries.end() ? nullptr : &it->second;
      if (now < o.signupMs) continue;
      if (!en && now >= o.startMs && now < o.endMs) continue;  // running without the team
      if (now >= o.endMs + listedAfter) continue;
      a.tournaments.push_back(Describe(call, o, en, holding && !en));
    }
  }
  return Reply::Json(ToJson(a, {.compact = true}));
}

struct SignupBody {
  int64_t liveOpsTournamentId = 0;
  void Describe(Fields& f) { f("liveOpsTournamentId", liveOpsTournamentId); }
};

Reply Signup(Call& call) {
  const auto body = call.Body<SignupBody>();
  game::Sync(call, true);
  const Economy& e = EconomyOf(call);
  Settle(call, e);
  const int64_t now = call.NowMs();
  auto o = Find(e, body.liveOpsTournamentId, now);
  if (!o) throw Refusal(400, "no such tournament");
  const auto entries = LoadEntries(call, false);
  if (entries.contains(o->eventId)) throw Refusal(409, "signed up already");
  if (now >= o->startMs) throw Refusal(410, "the sign-up has ended");
  if (now < o->signupMs) throw Refusal(409, "the sign-up has not opened");
  for (const auto& [id, en] : entries)
    if (Holds(e, en, now)) throw Refusal(409, "signed up for another tournament");
  // The tickets are the team's own, beside those of the season tournaments.
  auto own = game::OwnTeam(call);
  ledger::Charge(call, *own, ledger::Money::Tickets, std::max(0, o->rule->tickets), "liveOpsSignup");
  Entry en = MakeBracket(call, e, *o);
  en.matchId = ScheduleRound(call, e, *own, *o, en);
  SaveEntry(call, en);
  game::SaveOwnTeam(call, *own);
  call.state.Set("tickets", TicketsRecord(own->tournamentTickets));
  call.Changed();
  return Reply::State();
}

// Each account's place in each live-operations tournament.
constexpr Sql kLiveOpsTables = R"sql(
CREATE TABLE live_ops_entries (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  event_id INTEGER NOT NULL,
  open INTEGER NOT NULL,
  body TEXT NOT NULL,
  PRIMARY KEY (account_id, event_id)
);
CREATE INDEX live_ops_entries_open ON live_ops_entries(account_id) WHERE open = 1;
)sql";

/// An event's match in the fixtures is named by its event and round (counted from 1 there, as the event counts
/// its rounds). Its entry is found by the match's seed, which the entry's seed and the round make.
void TellFixture(Call& call, const model::Team&, const MatchRow& m, model::MatchPreview& line) {
  if (m.kind != MatchKind::LiveOps) return;
  const Economy& e = EconomyOf(call);
  for (const auto& [id, en] : LoadEntries(call, false)) {
    if (m.seed != Mix(static_cast<uint64_t>(en.seed), 0x70000ULL + static_cast<uint64_t>(m.matchDay))) continue;
    auto o = Find(e, id, call.NowMs());
    if (!o) return;
    line.tournamentName = model::MessageText::FromLocaKey(o->rule->name);
    line.currentRound = m.matchDay + 1;
    line.totalRounds = o->rule->rounds;
    return;
  }
}

void RegisterLiveOps(Routes& routes) {
  // The list reads first, beside the writer: only settling that fell due asks for a turn of its own.
  routes.Post("liveOpsTournaments/get", Get, {.reads = true});
  routes.Post("liveOpsTournaments/signup", Signup, {.once = true});
  routes.Migration(17, kLiveOpsTables);
  game::OnReward(AfterOwnMatch);
  game::OnSeasonStart(OnSeasonStart);
  game::TellFixturesWith(TellFixture);
}

}  // namespace

void LiveOpsGiveWay(Call& call, const Economy& e, const model::Team& own) {
  if (GiveWay(call, e, own)) call.Changed();
}

namespace {

const Feature kFeature{"liveOps", {.after = {"league"}}, RegisterLiveOps};

}  // namespace

}  // namespace tolva::server::features
