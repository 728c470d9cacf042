// The global ranking and the ranking events: "/ranking/overview", "/ranking/get", "/rankingEvent/get",
// "/rankingEvent/details" and "/rankingEvent/ranking". Every team of the game stands in one ranking across all
// leagues, ordered by a ranking value that each decided match of its own adds to (a scrim adds nothing); the
// players' teams stand there beside the world's ranked teams of every league level. The ranking events follow one
// another on the server's clock, each ranking the teams by what they gained in its window; each is told in the
// inbox as it begins, and its prize posted once, as the team next looks at its inbox or the rankings after the end,
// in a result message to collect.
#include <algorithm>
#include <mutex>
#include <random>

#include "model/record.h"
#include "server/call.h"
#include "server/db.h"
#include "server/economy.h"
#include "server/features/inbox.h"
#include "server/game/league.h"
#include "server/game/store.h"
#include "server/game/team_name_generator.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

constexpr int64_t kHourMs = 3'600'000;
/// The start of the first ranking event: noon of the last day of 2025, UTC.
constexpr int64_t kFirstEventMs = 1'767'182'400'000;
/// The world's ranked teams have ids below this, apart from the league's bots.
constexpr int32_t kWorldTeamIds = -1'000'000;

/// One row of a ranking as it is ordered.
struct Entry {
  int32_t teamId = 0;
  int level = 1;
  int64_t value = 0;
  int64_t wins = 0;
  std::string preview;                   // a player's team: its preview as stored, read only for the rows sent
  model::Ptr<model::TeamPreview> world;  // a world team's
};

/// Higher values first; at a tie more wins, then the lower team id.
bool Before(const Entry& a, const Entry& b) {
  if (a.value != b.value) return a.value > b.value;
  if (a.wins != b.wins) return a.wins > b.wins;
  return a.teamId < b.teamId;
}

/// The world's ranked teams: at each level a band of teams with values in the level's band, the same in every run.
struct World {
  std::vector<Entry> teams;
  /// The share (0 to 1000) of an event's full value that a world team reaches, by its place in `teams`.
  std::vector<int> eventShare;
};

std::shared_ptr<const World> WorldOf(const Call& call, const Economy& e) {
  static std::mutex mutex;
  static const MakerData* lastData = nullptr;
  static int lastLevels = 0, lastPerLevel = 0, lastBand = 0;
  static std::shared_ptr<const World> last;
  const MakerData& data = game::Maker(call);
  const int levels = std::clamp(e.leagueLevels, 1, 20), perLevel = std::clamp(e.rankingWorldTeamsPerLevel, 0, 500);
  const int band = std::max(1, e.rankingWorldLevelBand);
  std::lock_guard lock(mutex);
  if (last && lastData == &data && lastLevels == levels && lastPerLevel == perLevel && lastBand == band) return last;
  auto world = std::make_shared<World>();
  TeamMaker maker(data, 0x72616e6bULL);
  TeamNameGenerator names(data.words.teamNames);
  std::mt19937_64 rng(0x776f726c64ULL);
  for (int level = 1; level <= levels; ++level)
    for (int n = 0; n < perLevel; ++n) {
      auto p = std::make_shared<model::TeamPreview>();
      p->teamId = kWorldTeamIds - level * 1000 - n;
      p->botId = "G" + std::to_string(level) + "-" + std::to_string(n);
      auto name = names.Generate(rng, 24);
      p->name = name.name;
      p->tag = name.tag;
      p->branding = maker.MakeBranding();
      const int64_t value = int64_t{level - 1} * band + static_cast<int64_t>(rng() % static_cast<uint64_t>(band));
      world->teams.push_back({.teamId = p->teamId,
                              .level = level,
                              .value = value,
                              .wins = value / std::max(1, e.rankingWinPoints),
                              .preview = {},
                              .world = p});
      world->eventShare.push_back(static_cast<int>(rng() % 1001));
    }
  last = world;
  lastData = &data;
  lastLevels = levels, lastPerLevel = perLevel, lastBand = band;
  return last;
}

/// The own team as the rankings show it.
std::string OwnPreview(const model::Team& own) {
  model::TeamPreview p;
  p.teamId = own.teamId;
  p.name = own.name;
  p.tag = own.tag;
  p.branding = own.branding;
  p.nationality = own.nationalityId;
  return ToJson(p, {.compact = true});
}

/// The account's row with its team as it is now, made at 0 when it has none.
void TouchOwnRow(Call& call, const model::Team& own, int level) {
  call.Database()
      .Prepare(R"sql(INSERT INTO ranking_teams (account_id, team_id, league_level, value, wins, losses, preview)
                     VALUES (?1, ?2, ?3, 0, 0, 0, ?4)
                     ON CONFLICT (account_id) DO UPDATE SET team_id = ?2, league_level = ?3, preview = ?4)sql")
      .Bind(call.session.accountId, own.teamId, level, OwnPreview(own))
      .Run();
}

// --- The ranking events' windows ---

enum class EventKind { Wins, Points };

struct EventWindow {
  int64_t id = 0, startMs = 0, endMs = 0;
  EventKind kind = EventKind::Wins;
};

int64_t EveryMs(const Economy& e) { return int64_t{std::max(1, e.rankingEventEveryHours)} * kHourMs; }
int64_t LengthMs(const Economy& e) {
  return int64_t{std::clamp(e.rankingEventHours, 1, std::max(1, e.rankingEventEveryHours))} * kHourMs;
}

/// Event `id` (from 1): its window and what it counts, wins and ranking value in turn.
EventWindow EventOf(const Economy& e, int64_t id) {
  const int64_t start = kFirstEventMs + (id - 1) * EveryMs(e);
  return {id, start, start + LengthMs(e), id % 2 == 1 ? EventKind::Wins : EventKind::Points};
}

/// The latest event started by `ms`; 0 before the first.
int64_t LatestStarted(const Economy& e, int64_t ms) {
  return ms < kFirstEventMs ? 0 : (ms - kFirstEventMs) / EveryMs(e) + 1;
}

/// The events a request may name: every one started so far and the next.
bool Known(const Economy& e, int64_t id, int64_t nowMs) { return id >= 1 && id <= LatestStarted(e, nowMs) + 1; }

const char* KindName(EventKind k) { return k == EventKind::Wins ? "Wins" : "Points"; }

/// The full value a world team gains over a whole event: a share of what a team that won every league match of the
/// window would gain.
int64_t WorldEventFull(const Economy& e, const World& w, size_t i, EventKind kind) {
  const int64_t matches = LengthMs(e) / std::max<int64_t>(1, e.MatchEveryMs());
  const Entry& t = w.teams[i];
  const int64_t most = kind == EventKind::Wins
                           ? matches
                           : matches * (e.rankingWinPoints + int64_t{e.rankingLevelWinPoints} * (t.level - 1));
  return most * w.eventShare[i] / 1000;
}

/// The event's ranking at `nowMs`: the teams that gained anything, the world's as far as the window has run.
std::vector<Entry> EventRanking(Call& call, const Economy& e, const EventWindow& ev, int64_t nowMs) {
  std::vector<Entry> rows;
  auto& q = call.Database().Prepare(R"sql(SELECT t.team_id, t.league_level, v.value, v.wins, t.preview
                                          FROM ranking_event_values v JOIN ranking_teams t USING (account_id)
                                          WHERE v.event_id = ?1 AND v.value > 0)sql");
  q.Bind(ev.id);
  while (q.Step())
    rows.push_back({.teamId = static_cast<int32_t>(q.Int(0)),
                    .level = static_cast<int>(q.Int(1)),
                    .value = q.Int(2),
                    .wins = q.Int(3),
                    .preview = q.Text(4),
                    .world = nullptr});
  const int64_t run = std::clamp<int64_t>(nowMs - ev.startMs, 0, ev.endMs - ev.startMs);
  auto world = WorldOf(call, e);
  for (size_t i = 0; i < world->teams.size(); ++i) {
    const int64_t value = WorldEventFull(e, *world, i, ev.kind) * run / (ev.endMs - ev.startMs);
    if (value <= 0) continue;
    Entry t = world->teams[i];
    t.value = value;
    t.wins = 0;
    rows.push_back(std::move(t));
  }
  std::ranges::sort(rows, Before);
  return rows;
}

// --- Answers ---

model::Ptr<model::GlobalRankingItem> ItemOf(const Entry& t, int rank) {
  auto item = std::make_shared<model::GlobalRankingItem>();
  item->team = t.world ? t.world : model::ReadRecord<model::TeamPreview>(t.preview);
  item->team->teamId = t.teamId;
  item->rank = rank;
  item->rankingValue = static_cast<int32_t>(std::clamp<int64_t>(t.value, 0, INT32_MAX));
  item->league = t.level;
  return item;
}

struct RankingAnswer {
  model::RefArray<model::GlobalRankingItem> top = std::make_shared<std::vector<model::Ptr<model::GlobalRankingItem>>>();
  model::RefArray<model::GlobalRankingItem> other =
      std::make_shared<std::vector<model::Ptr<model::GlobalRankingItem>>>();
  void Describe(Fields& f) { f("top", top)("other", other); }
};

/// The top rows of an ordered ranking, then the further rows up to the list's length and those about the own
/// team. Ranks count from 1 in the order given.
RankingAnswer Split(const Economy& e, const std::vector<Entry>& rows, int32_t ownTeamId) {
  RankingAnswer a;
  const size_t top = static_cast<size_t>(std::max(0, e.rankingTopRows));
  const size_t list = std::max(top, static_cast<size_t>(std::max(0, e.rankingListRows)));
  const size_t around = static_cast<size_t>(std::max(0, e.rankingAroundOwnRows));
  size_t own = rows.size();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].teamId == ownTeamId) own = i;
  for (size_t i = 0; i < rows.size(); ++i) {
    const bool nearOwn = own < rows.size() && i + around >= own && i <= own + around;
    if (i < top)
      a.top->push_back(ItemOf(rows[i], static_cast<int>(i + 1)));
    else if (i < list || nearOwn)
      a.other->push_back(ItemOf(rows[i], static_cast<int>(i + 1)));
  }
  return a;
}

/// Every team of the global ranking, ordered.
std::vector<Entry> GlobalRanking(Call& call, const Economy& e) {
  auto world = WorldOf(call, e);
  std::vector<Entry> rows = world->teams;
  auto& q = call.Database().Prepare("SELECT team_id, league_level, value, wins, preview FROM ranking_teams");
  while (q.Step())
    rows.push_back({.teamId = static_cast<int32_t>(q.Int(0)),
                    .level = static_cast<int>(q.Int(1)),
                    .value = q.Int(2),
                    .wins = q.Int(3),
                    .preview = q.Text(4),
                    .world = nullptr});
  std::ranges::sort(rows, Before);
  return rows;
}

/// What a request of the rankings starts with: the matches that fell due settled, the own row up to date and the
/// prizes of ended events paid. Returns the own team's id.
int32_t Prepare(Call& call, const Economy& e);

Reply Overview(Call& call) {
  const Economy& e = EconomyOf(call);
  const int32_t ownId = Prepare(call, e);
  auto rows = GlobalRanking(call, e);
  struct Answer {
    model::RefArray<model::GlobalRankingItem> top;
    model::Ptr<model::GlobalRankingItem> own;
    void Describe(Fields& f) { f("top", top)("own", own); }
  } answer{std::make_shared<std::vector<model::Ptr<model::GlobalRankingItem>>>(), nullptr};
  const size_t list = static_cast<size_t>(std::max(0, e.rankingListRows));
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i < list) answer.top->push_back(ItemOf(rows[i], static_cast<int>(i + 1)));
    if (rows[i].teamId == ownId) answer.own = ItemOf(rows[i], static_cast<int>(i + 1));
  }
  return Reply::Json(ToJson(answer, {.compact = true}));
}

struct LevelBody {
  int32_t leagueLevel = 0;
  void Describe(Fields& f) { f("leagueLevel", leagueLevel); }
};

Reply LevelRanking(Call& call) {
  const auto body = call.Body<LevelBody>();
  const Economy& e = EconomyOf(call);
  if (body.leagueLevel < 1 || body.leagueLevel > e.leagueLevels) throw Refusal(400, "no such league level");
  const int32_t ownId = Prepare(call, e);
  auto rows = GlobalRanking(call, e);
  std::erase_if(rows, [&](const Entry& t) { return t.level != body.leagueLevel; });
  return Reply::Json(ToJson(Split(e, rows, ownId), {.compact = true}));
}

struct EventBody {
  int64_t eventId = 0;
  void Describe(Fields& f) { f("eventId", eventId); }
};

/// The own team's value and place in an event; none when it gained nothing there.
struct OwnStanding {
  int64_t value = 0;
  std::optional<int32_t> rank;
};
OwnStanding StandingIn(const std::vector<Entry>& rows, int32_t ownId) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].teamId == ownId) return {rows[i].value, static_cast<int32_t>(i + 1)};
  return {};
}

void FillEvent(model::RankingEvent& r, const EventWindow& ev, const OwnStanding& own) {
  r.eventId = ev.id;
  r.rank = own.rank;
  r.startDate = ev.startMs;
  r.endDate = ev.endMs;
  r.name = model::MessageText::FromLocaKey(std::string("RankingEvents/Name/") + KindName(ev.kind));
  r.imageUrl = std::string("RankingEvent_") + KindName(ev.kind);
}

/// The event just over, the one running (or the gap before the next) and the next, oldest first.
Reply EventList(Call& call) {
  const Economy& e = EconomyOf(call);
  const int32_t ownId = Prepare(call, e);
  const int64_t now = call.NowMs(), latest = LatestStarted(e, now);
  struct Answer {
    std::vector<model::Ptr<model::RankingEvent>> events;
    void Describe(Fields& f) { f("events", events); }
  } answer;
  for (int64_t id = std::max<int64_t>(1, latest - 1); id <= latest + 1; ++id) {
    const EventWindow ev = EventOf(e, id);
    auto r = std::make_shared<model::RankingEvent>();
    FillEvent(*r, ev, ev.startMs <= now ? StandingIn(EventRanking(call, e, ev, now), ownId) : OwnStanding{});
    answer.events.push_back(r);
  }
  return Reply::Json(ToJson(answer, {.compact = true}));
}

EventWindow NamedEvent(Call& call, const Economy& e) {
  const auto body = call.Body<EventBody>();
  if (!Known(e, body.eventId, call.NowMs())) throw Refusal(400, "no such ranking event");
  return EventOf(e, body.eventId);
}

Reply EventDetails(Call& call) {
  const Economy& e = EconomyOf(call);
  const EventWindow ev = NamedEvent(call, e);
  const int32_t ownId = Prepare(call, e);
  const int64_t now = call.NowMs();
  const OwnStanding own = ev.startMs <= now ? StandingIn(EventRanking(call, e, ev, now), ownId) : OwnStanding{};
  model::RankingEventDetails d;
  FillEvent(d, ev, own);
  d.rankingValue = static_cast<int32_t>(std::clamp<int64_t>(own.value, 0, INT32_MAX));
  const std::string kind = KindName(ev.kind);
  d.headerImageUrl = "RankingEventHeader_" + kind;
  d.rewardsImageUrl = std::string("RankingEventRewards");
  // The bundled backend has no web page of the prizes: the picture shows them, and no link is sent.
  d.description = model::MessageText::FromLocaKey("RankingEvents/Description/" + kind);
  d.criteria = "RankingEvents/Criteria/" + kind;
  return Reply::Json(ToJson(d, {.compact = true}));
}

Reply EventRankingRoute(Call& call) {
  const Economy& e = EconomyOf(call);
  const EventWindow ev = NamedEvent(call, e);
  const int32_t ownId = Prepare(call, e);
  const int64_t now = call.NowMs();
  auto rows = ev.startMs <= now ? EventRanking(call, e, ev, now) : std::vector<Entry>{};
  return Reply::Json(ToJson(Split(e, rows, ownId), {.compact = true}));
}

// --- Results and prizes ---

/// Counts a decided match of the own team in the global ranking and in the event whose window it started in.
void CountResult(Call& call, const Economy& e, model::Team& own, const game::RewardMoment& m) {
  if (m.season || !m.ranked) return;
  const int64_t points = e.RankingPointsOf(m.won, m.level);
  TouchOwnRow(call, own, m.level);
  call.Database()
      .Prepare(
          "UPDATE ranking_teams SET value = value + ?2, wins = wins + ?3, losses = losses + ?4 "
          "WHERE account_id = ?1")
      .Bind(call.session.accountId, points, int64_t{m.won}, int64_t{!m.won})
      .Run();
  const EventWindow ev = EventOf(e, LatestStarted(e, m.atMs));
  if (ev.id < 1 || m.atMs >= ev.endMs) return;
  const int64_t gained = ev.kind == EventKind::Wins ? int64_t{m.won} : points;
  if (gained <= 0) return;
  call.Database()
      .Prepare(R"sql(INSERT INTO ranking_event_values (event_id, account_id, value, wins) VALUES (?1, ?2, ?3, ?4)
                     ON CONFLICT (event_id, account_id) DO UPDATE SET value = value + ?3, wins = wins + ?4)sql")
      .Bind(ev.id, call.session.accountId, gained, int64_t{m.won})
      .Run();
}

/// The prize of a final place.
struct Prize {
  int hc = 0, vc = 0;
};
Prize PrizeOf(const Economy& e, int place) {
  if (place == 1) return {std::max(0, e.rankingEventFirstHc), 0};
  if (place <= 3) return {std::max(0, e.rankingEventPodiumHc), 0};
  if (place <= e.rankingEventTopPlaces) return {0, std::max(0, e.rankingEventTopVc)};
  return {0, std::max(0, e.rankingEventTakingPartVc)};
}

/// The event's result for the team, settled once: its final place and prize written, the prize posted in the
/// inbox's result message, to collect.
void RankingEventSettled(Call& call, const EventWindow& ev, int place, const Prize& prize) {
  inbox::Message result;
  result.templateId = "RankingEventEnded";
  result.data =
      R"({"imageUrl":"RankingEvent_)" + std::string(KindName(ev.kind)) + R"(","rank":)" + std::to_string(place) + "}";
  if (prize.hc > 0) result.rewards.push_back(inbox::Currency("HC", prize.hc));
  if (prize.vc > 0) result.rewards.push_back(inbox::Currency("VC", prize.vc));
  result.inboxTextKey = "RankingEvents/Result/Row";
  result.locaParams["RANK"] = std::to_string(place);
  result.locaParams["EVENT"] = std::string("RankingEvents/Name/") + KindName(ev.kind);
  result.icon = "league";
  result.autopopup = true;
  result.atMs = ev.endMs;  // dated when the event ended, though settled as the club next looks
  inbox::Post(call, call.session.accountId, result);
  call.Database()
      .Prepare(
          "INSERT INTO ranking_event_payouts (event_id, account_id, place, hc, vc, at_ms) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .Bind(ev.id, call.session.accountId, place, prize.hc, prize.vc, call.NowMs())
      .Run();
}

/// Settles every ended event the team gained something in and was not paid for yet.
void PayEndedEvents(Call& call, const Economy& e, int32_t ownId) {
  std::vector<int64_t> due;
  auto& q = call.Database().Prepare(R"sql(SELECT event_id FROM ranking_event_values v WHERE account_id = ?1
                                          AND value > 0 AND NOT EXISTS (SELECT 1 FROM ranking_event_payouts p
                                          WHERE p.event_id = v.event_id AND p.account_id = v.account_id)
                                          ORDER BY event_id)sql");
  q.Bind(call.session.accountId);
  while (q.Step())
    if (EventOf(e, q.Int(0)).endMs <= call.NowMs()) due.push_back(q.Int(0));
  if (due.empty()) return;
  for (int64_t id : due) {
    const EventWindow ev = EventOf(e, id);
    const OwnStanding standing = StandingIn(EventRanking(call, e, ev, ev.endMs), ownId);
    const int place = standing.rank.value_or(INT32_MAX);
    RankingEventSettled(call, ev, place, PrizeOf(e, place));
  }
  call.Changed();
}

/// Tells the club once of the event that runs, as it looks: what it counts, in a message that waits in the inbox,
/// unread. Only an event that began since the club was made is news to it; of those that began while it was away,
/// only the one that still runs.
void TellStartedEvent(Call& call, const Economy& e) {
  const EventWindow ev = EventOf(e, LatestStarted(e, call.NowMs()));
  if (ev.id < 1 || call.NowMs() >= ev.endMs) return;
  // Looked up first, so that a look at a club already told writes nothing.
  auto& told = call.Database().Prepare("SELECT 1 FROM ranking_event_notices WHERE event_id = ?1 AND account_id = ?2");
  if (told.Bind(ev.id, call.session.accountId).Step()) return;
  auto& made = call.Database().Prepare("SELECT created_ms FROM accounts WHERE id = ?1");
  if (!made.Bind(call.session.accountId).Step() || made.Int(0) > ev.startMs) return;
  call.Database()
      .Prepare("INSERT OR IGNORE INTO ranking_event_notices (event_id, account_id, at_ms) VALUES (?1, ?2, ?3)")
      .Bind(ev.id, call.session.accountId, call.NowMs())
      .Run();
  if (call.Database().Changes() == 0) return;
  inbox::Message m;
  m.templateId = "RankingEventStarted";
  m.data = R"({"imageUrl":"RankingEvent_)" + std::string(KindName(ev.kind)) + R"(","description":)" +
           inbox::LocaText(std::string("RankingEvents/Description/") + KindName(ev.kind)) + "}";
  m.inboxTextKey = "RankingEvents/Started/Row";
  m.locaParams["EVENT"] = std::string("RankingEvents/Name/") + KindName(ev.kind);
  m.icon = "league";
  m.atMs = ev.startMs;
  inbox::Post(call, call.session.accountId, m);
}

/// As the club looks at its inbox, with or without a look at the rankings: the events that ended are settled into
/// their result messages, and the one that runs is told.
void TellEvents(Call& call) {
  const Economy& e = EconomyOf(call);
  PayEndedEvents(call, e, game::ViewOwnTeam(call)->teamId);
  TellStartedEvent(call, e);
}

/// A team of the global ranking, to scout it: another player's team as it is stored, or a world team made from its
/// bot id at its level's strength, the same on every look.
model::Ptr<model::Team> RankedTeam(Call& call, int32_t teamId, const std::string& botId) {
  if (teamId > 0) {
    if (!botId.empty()) return nullptr;
    auto& q = call.Database().Prepare("SELECT account_id FROM ranking_teams WHERE team_id = ?1");
    std::optional<int64_t> account;
    q.Bind(teamId);
    while (q.Step()) account = q.Int(0);
    return account ? store::LoadTeam(call.Database(), *account, teamId) : nullptr;
  }
  const Economy& e = EconomyOf(call);
  auto world = WorldOf(call, e);
  for (const Entry& t : world->teams) {
    if (t.teamId != teamId || t.world->botId != botId) continue;
    TeamMaker maker(game::Maker(call), 0x73636f7574ULL ^ static_cast<uint64_t>(-int64_t{teamId}));
    auto team = maker.Make({.teamId = teamId, .botId = botId, .attributeMean = game::LevelMean(e, t.level)});
    team->name = t.world->name;
    team->tag = t.world->tag;
    team->branding = t.world->branding;
    return team;
  }
  return nullptr;
}

int32_t Prepare(Call& call, const Economy& e) {
  game::Sync(call, false);
  auto own = game::ViewOwnTeam(call);
  TouchOwnRow(call, *own, game::Account(call).leagueLevel);
  PayEndedEvents(call, e, own->teamId);
  return own->teamId;
}

// Each player's team in the global ranking, what it gained in each ranking event, and each event's prize paid.
constexpr Sql kRankingTables = R"sql(
CREATE TABLE ranking_teams (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  team_id INTEGER NOT NULL,
  league_level INTEGER NOT NULL,
  value INTEGER NOT NULL,
  wins INTEGER NOT NULL,
  losses INTEGER NOT NULL,
  preview TEXT NOT NULL
);
CREATE TABLE ranking_event_values (
  event_id INTEGER NOT NULL,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  value INTEGER NOT NULL,
  wins INTEGER NOT NULL,
  PRIMARY KEY (event_id, account_id)
);
CREATE TABLE ranking_event_payouts (
  event_id INTEGER NOT NULL,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  place INTEGER NOT NULL,
  hc INTEGER NOT NULL,
  vc INTEGER NOT NULL,
  at_ms INTEGER NOT NULL,
  PRIMARY KEY (event_id, account_id)
);
)sql";

// The ranking events each team was told of as they began.
constexpr Sql kRankingNoticeTable = R"sql(
CREATE TABLE IF NOT EXISTS ranking_event_notices (
  event_id INTEGER NOT NULL,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  at_ms INTEGER NOT NULL,
  PRIMARY KEY (event_id, account_id)
);
)sql";

void RegisterRankings(Routes& routes) {
  routes.Post("ranking/overview", Overview);
  routes.Post("ranking/get", LevelRanking);
  routes.Post("rankingEvent/get", EventList);
  routes.Post("rankingEvent/details", EventDetails);
  routes.Post("rankingEvent/ranking", EventRankingRoute);
  routes.Migration(14, kRankingTables);
  routes.Migration(21, kRankingNoticeTable);
  inbox::OnLook(TellEvents);
  game::OnReward(CountResult);
  game::FindTeamsWith(RankedTeam);
}

const Feature kFeature{"rankings", {.after = {"league"}}, RegisterRankings};

}  // namespace

}  // namespace tolva::server::features
