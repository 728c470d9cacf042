// The inbox: the "inbox" part, the messages addressed to the team, and the routes that mark one read
// ("/inbox/read"), collect its rewards ("/inbox/collect") and delete it ("/inbox/delete"). Messages are posted by
// the server alone (`inbox::Post`): a new club's welcome gift, each fame level reached, the results of league
// matches, the end of a season, and, after a few days with a win, the request to rate the game (once more later
// for a club that neither opted out nor saw the store's review dialog); the tournaments, the live-operations
// tournaments and the ranking events post their results through it. A message's rewards are the server's own
// record of it; no request names an amount. Deleting a message that still holds rewards grants them first, so that
// nothing is lost. Ids are never used twice: the inbox keeps the next one.
// Each account's inbox is one document among the database's named ones, with what its messages granted in all.
#include "server/features/inbox.h"

#include "server/features/app_review.h"

#include <algorithm>
#include <boost/json.hpp>
#include <mutex>
#include <stdexcept>

#include "model/inbox.h"
#include "model/record.h"
#include "model/team.h"
#include "server/call.h"
#include "server/db.h"
#include "server/economy.h"
#include "server/game/league.h"
#include "server/hooks.h"
#include "server/ledger.h"
#include "server/routes.h"

namespace tolva::server {

namespace {

namespace bj = boost::json;

constexpr int64_t kDayMs = 86'400'000;

/// An account's inbox as stored: its messages, the next id, and what the server remembers of why it posted.
struct InboxRow {
  int64_t nextId = 1;
  /// The fame level last told; 0 before the first look at the team.
  int32_t levelTold = 0;
  /// Days with a won match, and the last such day (days since the epoch, on the server's clock).
  int32_t goodDays = 0;
  int64_t lastGoodDay = -1;
  bool ratingAsked = false;
  /// How often the club was asked to rate the game, and its count of good days at the last time.
  int32_t ratingAsks = 0;
  int32_t ratingAskedAtDays = 0;
  /// What the inbox's messages granted in all, by currency.
  model::Dict<int64_t> granted{};
  model::RefArray<model::MessageData> messages = std::make_shared<std::vector<model::Ptr<model::MessageData>>>();
  void Describe(Fields& f) {
    f("nextId", nextId)("levelTold", levelTold)("goodDays", goodDays)("lastGoodDay", lastGoodDay);
    f("ratingAsked", ratingAsked)("ratingAsks", ratingAsks)("ratingAskedAtDays", ratingAskedAtDays);
    f("granted", granted)("messages", messages);
  }
};

/// The inbox's key among the database's named documents.
std::string KeyOf(int64_t accountId) { return "inbox:" + std::to_string(accountId); }

void SaveInbox(Call& call, int64_t accountId, const InboxRow& row) {
  call.Database()
      .Prepare("INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)")
      .Bind(KeyOf(accountId), ToJson(row, {.compact = true}))
      .Run();
}

int64_t PostTo(InboxRow& row, const Economy& e, int64_t nowMs, const inbox::Message& m);

/// A message of the server's own: its template, payload, row text and icon.
inbox::Message Of(std::string templateId, std::string data, std::string rowKey, std::string icon,
                  bool autopopup = false) {
  inbox::Message m;
  m.templateId = std::move(templateId);
  m.data = std::move(data);
  m.inboxTextKey = std::move(rowKey);
  m.icon = std::move(icon);
  m.autopopup = autopopup;
  return m;
}

/// The account's inbox; a club that has none yet starts with its welcome gift.
InboxRow LoadInbox(Call& call, int64_t accountId) {
  auto& q = call.Database().Prepare("SELECT value FROM meta WHERE key = ?1");
  if (q.Bind(KeyOf(accountId)).Step()) {
    auto row = model::ReadRecord<InboxRow>(q.Text(0));
    if (!row->messages) row->messages = std::make_shared<std::vector<model::Ptr<model::MessageData>>>();
    return *row;
  }
  InboxRow row;
  const Economy& e = EconomyOf(call);
  if (e.inboxWelcomeHc > 0) {
    model::EffectResult gift{
        .effectType = std::string("CURRENCY"), .subType = std::string("HC"), .value = e.inboxWelcomeHc};
    inbox::Message m = Of("Reward",
                          R"({"title":{"text":"Inbox/Welcome/Title","textType":"Loca"},)"
                          R"("description":{"text":"Inbox/Welcome/Content","textType":"Loca"}})",
                          "Inbox/Welcome/Row", "gift");
    m.rewards.push_back(gift);
    PostTo(row, e, call.NowMs(), m);
  }
  SaveInbox(call, accountId, row);
  return row;
}

bool Grantable(const model::EffectResult& r) {
  if (r.effectType != std::string("CURRENCY") || r.value <= 0 || !r.subType) return false;
  return *r.subType == "VC" || *r.subType == "HC" || *r.subType == "FAME";
}

/// Makes room for one more message: the oldest results of league matches beyond those kept, then, past the
/// inbox's size, the oldest messages without rewards, read ones first. A message with rewards is never dropped, nor
/// a rating request not yet read: it would only be asked again.
void MakeRoom(InboxRow& row, const Economy& e, const std::string& templateId) {
  auto& list = *row.messages;
  if (templateId == "MatchReward") {
    const auto kept = static_cast<size_t>(std::max(0, e.inboxMatchResultsKept - 1));
    size_t results = 0;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (*it && (*it)->templateId == templateId && !(*it)->hasRewards && ++results > kept) (*it)->id = 0;
    std::erase_if(list, [](auto& m) { return !m || m->id == 0; });
  }
  const auto most = static_cast<size_t>(std::max(1, e.inboxMaxMessages));
  for (bool readOnes : {true, false})
    for (auto it = list.begin(); it != list.end() && list.size() >= most;)
      if (!(*it)->hasRewards && (*it)->read == readOnes && ((*it)->read || (*it)->templateId != "Rating"))
        it = list.erase(it);
      else
        ++it;
}

int64_t PostTo(InboxRow& row, const Economy& e, int64_t nowMs, const inbox::Message& m) {
  if (m.templateId.empty()) throw std::invalid_argument("an inbox message names its template");
  boost::system::error_code ec;
  bj::value data = bj::parse(m.data, ec);
  if (ec || !data.is_object()) throw std::invalid_argument("an inbox message's payload is a JSON object");
  bj::array rewards;
  for (auto& r : m.rewards) {
    if (!Grantable(r)) throw std::invalid_argument("the inbox grants currency only");
    rewards.push_back(bj::parse(ToJson(r, {.compact = true})));
  }
  data.as_object()["rewards"] = std::move(rewards);

  MakeRoom(row, e, m.templateId);
  auto msg = std::make_shared<model::MessageData>();
  msg->id = row.nextId++;
  msg->createdAt = nowMs;
  msg->templateId = m.templateId;
  msg->data = bj::serialize(data);
  msg->hasRewards = !m.rewards.empty();
  msg->autopopup = m.autopopup;
  msg->deletable = m.deletable && m.rewards.empty();  // a message with rewards is collected
  if (!m.inboxTextKey.empty()) msg->inboxText = model::MessageText::FromLocaKey(m.inboxTextKey);
  if (!m.icon.empty())
    msg->inboxIcon = std::make_shared<model::MessageIcon>(model::MessageIcon{model::IconType::STATIC, m.icon, nullptr});
  msg->locaParams = std::make_shared<std::map<std::string, model::AnyValue>>();
  for (auto& [k, v] : m.locaParams) (*msg->locaParams)[k] = model::AnyValue{v};
  row.messages->push_back(msg);
  return msg->id;
}

std::string Loca(std::string_view key) { return inbox::LocaText(key); }

model::EffectResult Hc(int amount) { return inbox::Currency("HC", amount); }

/// The club's new fame levels, each told once with its reward; the first look only notes the level.
void TellLevels(InboxRow& row, const Economy& e, int64_t nowMs, const model::Team& own) {
  const int level = own.fame ? own.fame->level : 0;
  if (row.levelTold == 0) {
    row.levelTold = std::max(1, level);
    return;
  }
  for (; row.levelTold < level; ++row.levelTold) {
    const int reached = row.levelTold + 1;
    inbox::Message m = Of("LevelUp",
                          R"({"title":)" + Loca("Inbox/LevelUp/Title") + R"(,"description":)" +
                              Loca("Inbox/LevelUp/Content") + R"(,"level":)" + std::to_string(reached) + "}",
                          "Inbox/LevelUp/Row", "level_up", true);
    m.locaParams["LEVEL"] = std::to_string(reached);
    if (e.inboxLevelUpHc > 0) m.rewards.push_back(Hc(e.inboxLevelUpHc));
    PostTo(row, e, nowMs, m);
  }
}

/// A league match's result: who the club played, and what the match added to its ranking value.
inbox::Message MatchResult(const Economy& e, const game::RewardMoment& moment) {
  bj::object data{{"title", bj::parse(Loca(moment.won ? "Inbox/Match/TitleWon" : "Inbox/Match/TitleLost"))},
                  {"description", bj::parse(Loca("Inbox/Match/Content"))},
                  {"matchOutcome", moment.won ? "WIN" : "LOSS"},
                  {"matchType", "SEASON_GROUP"}};
  if (moment.ranked) data["rankingPointsDelta"] = e.RankingPointsOf(moment.won, moment.level);
  const model::Team* opponent = moment.opponent;
  if (opponent && opponent->name) {
    // The opponent as its emblem and name show it, not its roster.
    bj::object shown{{"teamId", opponent->teamId}, {"name", *opponent->name}};
    if (opponent->botId) shown["botId"] = *opponent->botId;
    if (opponent->tag) shown["tag"] = *opponent->tag;
    if (opponent->branding) shown["branding"] = bj::parse(ToJson(*opponent->branding, {.compact = true}));
    data["opponentName"] = bj::object{{"text", *opponent->name}};
    data["opponent"] = std::move(shown);
  }
  inbox::Message m = Of("MatchReward", bj::serialize(data),
                        !data.contains("opponent") ? (moment.won ? "Inbox/Match/RowWon" : "Inbox/Match/RowLost")
                        : moment.won               ? "Inbox/Match/RowWonAgainst"
                                                   : "Inbox/Match/RowLostTo",
                        "match");
  if (opponent && opponent->name) m.locaParams["OPPONENT"] = *opponent->name;
  return m;
}

void OnRewarded(Call& call, const Economy& e, model::Team& own, const game::RewardMoment& moment) {
  const int64_t accountId = call.session.accountId;
  InboxRow row = LoadInbox(call, accountId);
  // What happened is dated when it happened, though the server settles it only as the club next looks: a match's
  // result when the match was decided, a season's end when the season ended.
  const int64_t happened = moment.season ? moment.atMs : moment.atMs + e.MatchDurationMs();
  const int64_t now = moment.atMs > 0 ? std::min(happened, call.NowMs()) : call.NowMs();
  if (moment.season) {
    const std::string promotion = moment.promotion ? moment.promotion : "";
    const int hc = promotion == "PROMOTE"  ? e.inboxSeasonPromotedHc
                   : promotion == "DEMOTE" ? e.inboxSeasonRelegatedHc
                                           : e.inboxSeasonKeptHc;
    inbox::Message m = Of(
        "SeasonReward",
        R"({"leagueLevel":)" + std::to_string(moment.leagueLevel) + R"(,"rank":)" + std::to_string(moment.place) + "}",
        "Inbox/Season/Row", "trophy", true);
    m.locaParams["RANK"] = std::to_string(moment.place);
    if (hc > 0) m.rewards.push_back(Hc(hc));
    PostTo(row, e, now, m);
    if (promotion != "NOMOTE") {
      inbox::Message level =
          Of("LeagueLevel",
             R"({"leagueLevel":)" + std::to_string(moment.leagueLevel) + R"(,"promotion":")" + promotion + "\"}",
             promotion == "PROMOTE" ? "Inbox/League/RowPromoted" : "Inbox/League/RowRelegated", "league");
      level.locaParams["LEAGUE_LEVEL"] = std::to_string(moment.leagueLevel);
      PostTo(row, e, now, level);
    }
  } else if (moment.league) {
    PostTo(row, e, now, MatchResult(e, moment));
  }
  TellLevels(row, e, now, own);
  const int64_t day = now / kDayMs;
  if (moment.won && !moment.season && day != row.lastGoodDay) {
    row.lastGoodDay = day;
    ++row.goodDays;
  }
  if (row.ratingAsked && row.ratingAsks == 0) row.ratingAsks = 1;  // stored before asks were counted
  const bool waiting = std::ranges::any_of(*row.messages, [](auto& m) { return m && m->templateId == "Rating"; });
  if (!waiting && row.ratingAsks < e.inboxRatingAsks && e.inboxRatingGoodDays > 0 &&
      row.goodDays - row.ratingAskedAtDays >= e.inboxRatingGoodDays && !features::RatingOptedOut(call) &&
      !features::RatingPopupSeen(call)) {
    row.ratingAsked = true;
    ++row.ratingAsks;
    row.ratingAskedAtDays = row.goodDays;
    PostTo(row, e, now,
           Of("Rating",
              R"({"headerText":)" + Loca("Inbox/Rating/Title") + R"(,"bodyText":)" + Loca("Inbox/Rating/Content") +
                  R"(,"showNeverButton":true})",
              "Inbox/Rating/Row", "star", true));
  }
  SaveInbox(call, accountId, row);
  // Where this call's answer holds the inbox already (a message posted earlier in the same settling), it holds
  // it as it is now; otherwise the inbox part reads it as it is written.
  if (call.state.Has("inbox")) call.state.Set("inbox", row.messages);
}

struct MessageBody {
  int64_t messageId = 0;
  void Describe(Fields& f) { f("messageId", messageId); }
};

/// The message of the body's id; a number the inbox never gave out is refused, one given out and gone is null.
model::Ptr<model::MessageData> Find(InboxRow& row, const MessageBody& body) {
  if (body.messageId <= 0 || body.messageId >= row.nextId) throw Refusal(400, "no such message");
  for (auto& m : *row.messages)
    if (m && m->id == body.messageId) return m;
  return nullptr;
}

/// Grants the message's rewards as the server stored them, into the answer's "lastRewards" and the ledger.
void Grant(Call& call, InboxRow& row, const model::MessageData& m) {
  auto data = model::ReadRecord<model::RewardMessageData>(m.data.value_or("{}"));
  std::vector<model::EffectResult> given;
  model::Ptr<model::Team> own;
  if (data->rewards)
    for (auto& r : *data->rewards) {
      if (!r || !Grantable(*r)) continue;
      if (!own) own = game::OwnTeam(call);
      if (ledger::Money money; ledger::MoneyOf(*r->subType, money))
        ledger::Grant(call, *own, money, r->value, "inbox");
      else
        game::GainFame(*own, r->value);
      if (!row.granted) row.granted = std::make_shared<std::map<std::string, int64_t>>();
      (*row.granted)[*r->subType] += r->value;
      given.push_back(*r);
    }
  if (own) {
    call.state.SetJson("team", game::SaveOwnTeam(call, *own));
    call.state.Set("lastRewards", given);
  }
}

void AnswerInbox(Call& call, const InboxRow& row) {
  call.state.Set("inbox", row.messages);
  call.Changed();
}

/// Removes the message, granting what it holds first: a collect, and a delete too, so that no reward is lost.
Reply Take(Call& call) {
  game::Sync(call, true);
  InboxRow row = LoadInbox(call, call.session.accountId);
  auto m = Find(row, call.Body<MessageBody>());
  if (!m) throw Refusal(400, "no such message");
  Grant(call, row, *m);
  std::erase(*row.messages, m);
  // Fame granted may reach a new level, told at once in the same answer.
  TellLevels(row, EconomyOf(call), call.NowMs(), *game::ViewOwnTeam(call));
  SaveInbox(call, call.session.accountId, row);
  AnswerInbox(call, row);
  return Reply::State();
}

Reply Read(Call& call) {
  InboxRow row = LoadInbox(call, call.session.accountId);
  auto m = Find(row, call.Body<MessageBody>());
  if (m && !m->read) {
    m->read = true;
    SaveInbox(call, call.session.accountId, row);
  }
  AnswerInbox(call, row);
  return Reply::State();
}

HookList<inbox::LookHook> lookHooks;

void PartInbox(Call& call, GameState& s) {
  game::CatchUp(call);
  for (inbox::LookHook hook : lookHooks.All()) hook(call);
  InboxRow row = LoadInbox(call, call.session.accountId);
  const int before = row.levelTold;
  const auto count = row.nextId;
  TellLevels(row, EconomyOf(call), call.NowMs(), *game::ViewOwnTeam(call));
  if (row.levelTold != before || row.nextId != count) SaveInbox(call, call.session.accountId, row);
  s.Set("inbox", row.messages);
}

struct CreateBody {
  model::RefArray<model::MessageData> messages;
  void Describe(Fields& f) { f("messages", messages); }
};

/// Posts the developer's sample messages as the server would post them: a payload that is not a JSON object, or
/// rewards the inbox cannot grant, refuse the whole request.
Reply DebugCreate(Call& call) {
  auto body = call.Body<CreateBody>();
  if (!body.messages) throw Refusal(400, "no messages");
  InboxRow row = LoadInbox(call, call.session.accountId);
  const Economy& e = EconomyOf(call);
  for (auto& given : *body.messages) {
    if (!given || !given->templateId || given->templateId->empty()) throw Refusal(400, "a message names its template");
    inbox::Message m = Of(*given->templateId, given->data.value_or("{}"), "", "", given->autopopup);
    m.deletable = given->deletable;
    boost::system::error_code ec;
    bj::value data = bj::parse(m.data, ec);
    if (ec || !data.is_object()) throw Refusal(400, "a message's data is a JSON object");
    try {
      auto rewards = model::ReadRecord<model::RewardMessageData>(m.data);
      if (rewards->rewards)
        for (auto& r : *rewards->rewards)
          if (r) m.rewards.push_back(*r);
    } catch (const JsonError&) {
      throw Refusal(400, "a message's rewards are effects");
    }
    if (given->inboxText && given->inboxText->text) m.inboxTextKey = *given->inboxText->text;
    if (given->inboxIcon && given->inboxIcon->icon) m.icon = *given->inboxIcon->icon;
    if (given->locaParams)
      for (auto& [k, v] : *given->locaParams) m.locaParams[k] = v.text;
    try {
      PostTo(row, e, call.NowMs(), m);
    } catch (const std::invalid_argument& fault) {
      throw Refusal(400, fault.what());
    }
  }
  SaveInbox(call, call.session.accountId, row);
  AnswerInbox(call, row);
  return Reply::State();
}

/// Empties the inbox; what it held is gone, its ids stay used.
Reply DebugClean(Call& call) {
  InboxRow row = LoadInbox(call, call.session.accountId);
  row.messages->clear();
  SaveInbox(call, call.session.accountId, row);
  AnswerInbox(call, row);
  return Reply::State();
}

void RegisterInbox(Routes& routes) {
  routes.Post("debug/inbox/create", DebugCreate, {.developer = true});
  routes.Post("debug/inbox/clean", DebugClean, {.developer = true});
  routes.Post("inbox/read", Read);
  routes.Post("inbox/collect", Take, {.once = true});
  routes.Post("inbox/delete", Take, {.once = true});
  routes.Part("inbox", PartInbox);
  game::OnReward(OnRewarded);
}

const Feature kFeature{"inbox", {.after = {"daily"}}, RegisterInbox};

}  // namespace

namespace inbox {

int64_t Post(Call& call, int64_t accountId, const Message& message) {
  InboxRow row = LoadInbox(call, accountId);
  const int64_t at = message.atMs > 0 ? std::min(message.atMs, call.NowMs()) : call.NowMs();
  const int64_t id = PostTo(row, EconomyOf(call), at, message);
  SaveInbox(call, accountId, row);
  if (accountId == call.session.accountId) AnswerInbox(call, row);
  return id;
}

void Withdraw(Call& call, std::string_view templateId, const std::function<bool(std::string_view data)>& stale) {
  InboxRow row = LoadInbox(call, call.session.accountId);
  const size_t before = row.messages->size();
  std::erase_if(*row.messages, [&](const model::Ptr<model::MessageData>& m) {
    return m && m->templateId == templateId && !m->hasRewards && stale(m->data.value_or(""));
  });
  if (row.messages->size() == before) return;
  SaveInbox(call, call.session.accountId, row);
  AnswerInbox(call, row);
}

void OnLook(LookHook hook) { lookHooks.Add(hook); }

void TellNewLevels(Call& call) {
  InboxRow row = LoadInbox(call, call.session.accountId);
  const auto count = row.nextId;
  const int told = row.levelTold;
  TellLevels(row, EconomyOf(call), call.NowMs(), *game::ViewOwnTeam(call));
  if (row.levelTold == told && row.nextId == count) return;
  SaveInbox(call, call.session.accountId, row);
  if (row.nextId != count) AnswerInbox(call, row);
}

std::string LocaText(std::string_view key) { return bj::serialize(bj::object{{"text", key}, {"textType", "Loca"}}); }

model::EffectResult Currency(const char* currency, int amount) {
  return {.effectType = std::string("CURRENCY"), .subType = std::string(currency), .value = amount};
}

}  // namespace inbox

}  // namespace tolva::server
