// Scrims: the offer of three opponents ("scrimOpponents"), "/match/scrim/create", which makes a SCRIM match the
// current one, and "/match/scrim/reroll", free a few times a day and otherwise paid in hard currency.
#include "server/call.h"
#include "server/db.h"
#include "server/features/videos.h"
#include "server/game/league.h"
#include "server/ledger.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

struct CreateBody {
  int32_t teamId = 0;
  int32_t slotIndex = 0;
  void Describe(Fields& f) { f("teamId", teamId)("slotIndex", slotIndex); }
};
/// A free reroll is paid by a video; its transaction id, when the client sends one, is granted once.
struct RerollBody {
  bool free = false;
  std::string transactionId;
  void Describe(Fields& f) { f("free", free)("transactionId", transactionId); }
};

/// The offered opponent to play: the one in the slot, which must be the named team, or with a negative slot
/// (the client's way) the offer of the named team.
model::Ptr<model::Opponent> OfferOf(const model::ScrimOpponentList& offers, int32_t teamId, int32_t slotIndex) {
  const size_t count = offers.opponents ? offers.opponents->size() : 0;
  if (slotIndex >= static_cast<int32_t>(count)) throw Refusal(400, "no such scrim slot");
  for (size_t i = 0; i < count; ++i) {
    if (slotIndex >= 0 && i != static_cast<size_t>(slotIndex)) continue;
    auto& o = (*offers.opponents)[i];
    if (o && o->scrimTeam && o->scrimTeam->teamId == teamId) return o;
  }
  throw Refusal(400, "not that opponent");
}

/// The offers' part, given its text, and the rerolls' limit.
void SetScrimParts(Call& call, const GameAccount& a, GameState& s, std::string offersText) {
  s.SetJson("scrimOpponents", std::move(offersText));
  SetVideoLimits(call, a, s);
}

void SetScrimParts(Call& call, const GameAccount& a, GameState& s) {
  SetScrimParts(call, a, s,
                game::ScrimOffersText(call.Database(), a, EconomyOf(call).scrimRerollHc, a.freeRerollsLeft));
}

void PartScrims(Call& call, GameState& s) {
  game::CatchUp(call);
  SetScrimParts(call, game::Account(call), s);
}

/// A match in progress refuses a scrim: a scrim, or a league match that starts within a match's length.
void RefuseWhileAMatchRuns(Call& call, const GameAccount& a, const Economy& e) {
  const int64_t id = CurrentMatchId(call.Database(), a.accountId, call.NowMs(), e.MatchDurationMs());
  if (id == 0) return;
  auto current = FindMatch(call.Database(), id);
  if (current->kind == MatchKind::Scrim || current->startMs <= call.NowMs() + e.MatchDurationMs())
    throw Refusal(409, "a match is in progress");
}

/// Every fielded player pays the opponent's condition cost, and needs it.
void SpendCondition(model::Team& own, const model::Opponent& opponent) {
  for (auto& p : own.ActivePlayers())
    if (p->condition < opponent.conditionCost) throw Refusal(400, "a fielded player lacks the condition");
  for (auto& p : own.ActivePlayers()) p->condition -= opponent.conditionCost;
}

int64_t InsertScrim(Call& call, const GameAccount& a, const Economy& e, const model::Team& own,
                    const model::Opponent& opponent) {
  MatchRow m;
  m.accountId = a.accountId;
  m.kind = MatchKind::Scrim;
  m.season = a.season;
  m.encounterId = opponent.DifficultyLevel();  // a scrim's encounter number is its difficulty level
  m.seed = game::ScrimSeed(a);
  const bool red = game::ScrimOwnSideRed(m.seed);
  m.blueTeamId = red ? opponent.scrimTeam->teamId : own.teamId;
  m.redTeamId = red ? own.teamId : opponent.scrimTeam->teamId;
  m.startMs = call.NowMs() + int64_t{e.scrimStartAfterSeconds} * 1000;
  return store::InsertMatch(call.Database(), m);
}

Reply Create(Call& call) {
  auto body = call.Body<CreateBody>();
  game::Sync(call, true);
  const Economy& e = EconomyOf(call);
  GameAccount a = game::Account(call);
  // A match in progress first: a repeated start names an opponent that the first one has replaced already.
  RefuseWhileAMatchRuns(call, a, e);
  auto opponent = OfferOf(*game::ScrimOffers(call.Database(), a), body.teamId, body.slotIndex);
  auto own = game::OwnTeam(call);
  SpendCondition(*own, *opponent);
  game::SaveOwnTeam(call, *own);
  store::SetTeamKind(call.Database(), a.accountId, body.teamId, store::kScrim);
  int64_t id = InsertScrim(call, a, e, *own, *opponent);
  // The team as just saved: the offers are made against it without reading it again.
  game::NewScrimOffers(call, a, own);
  store::SaveAccount(call.Database(), a);
  call.state.Set("currentMatchId", id);
  call.state.Set("team", *own);
  SetScrimParts(call, a, call.state);
  call.Changed();
  return Reply::State();
}

/// A reroll made on a reading connection ahead of its turn: the account and the own team's stored text it was made
/// from, the own team once paid for (when paid) with its text, and the new offers.
struct RerollAhead {
  GameAccount from;
  std::string ownText;
  model::Ptr<model::Team> paidOwn;
  std::string paidOwnText;
  /// The price taken from `paidOwn`, for the ledger in the turn.
  ledger::Move paid;
  std::shared_ptr<const game::MadeOffers> offers;
};
constexpr const char* kRerollAhead = "scrim reroll";

/// Stores the reroll made ahead when the account and the own team are still what it was made from; false, with
/// nothing done, when either changed meanwhile.
bool StoreAhead(Call& call, GameAccount& a, const RerollAhead& ahead) {
  if (!(a == ahead.from)) return false;
  const int32_t ownId = static_cast<int32_t>(call.session.accountId);
  if (store::TeamText(call.Database(), a.accountId, ownId) != ahead.ownText) return false;
  if (ahead.paidOwn) {
    store::SaveTeamText(call.Database(), a.accountId, *ahead.paidOwn, ahead.paidOwnText, store::kOwn, 0);
    ledger::Record(call, ahead.paid);
    call.state.SetJson("team", ahead.paidOwnText);
  } else {
    --a.freeRerollsLeft;
  }
  game::StoreScrimOffers(call, a, *ahead.offers);
  return true;
}

/// A reroll that cannot be paid changes nothing: it is refused on a reading connection (the route reads first), so
/// that only rerolls that are made take a turn of the writer. One that can be paid is made there too, from the last
/// commit, and its turn only stores it, unless what it was made from changed meanwhile: then the turn makes it.
Reply Reroll(Call& call) {
  auto body = call.Body<RerollBody>();
  if (body.free) CheckVideoGrant(call, body.transactionId);
  game::Sync(call, true);
  const Economy& e = EconomyOf(call);
  GameAccount a = game::Account(call);
  auto ahead = call.TakeAhead<std::shared_ptr<const RerollAhead>>(kRerollAhead);
  // The own team paid for and the teams made are freed once answered, not in the turn that stores them.
  if (ahead) call.FreeAfterTurn(*ahead);
  if (!ahead || !StoreAhead(call, a, **ahead)) {
    const GameAccount from = a;
    auto own = game::OwnTeam(call);
    ledger::Move paid;
    if (body.free) {
      if (a.freeRerollsLeft <= 0) throw Refusal(400, "no free reroll left");
      --a.freeRerollsLeft;
    } else {
      // Taken here and recorded with the team: in the turn, or by the turn that stores what was made ahead.
      paid = ledger::ChargeAhead(*own, ledger::Money::Hard, e.scrimRerollHc, "scrimReroll");
    }
    if (call.Reading()) {
      // Everything but the writes, which wait for the turn.
      auto made = std::make_shared<RerollAhead>();
      made->from = from;
      made->ownText = store::TeamText(call.Database(), a.accountId, own->teamId).value_or("");
      if (!body.free) {
        made->paidOwnText = ToJson(*own, {.compact = true});
        made->paidOwn = own;
        made->paid = paid;
      }
      made->offers = game::MakeScrimOffersAhead(call, a, *own);
      // The answer as the turn will give it once it stores the reroll, so that it is kept for resends here too.
      GameState answer;
      if (made->paidOwn) answer.SetJson("team", made->paidOwnText);
      SetScrimParts(call, a, answer, game::ScrimOffersText(*made->offers, e.scrimRerollHc, a.freeRerollsLeft));
      call.AnswerAhead(answer);
      call.LeaveAhead(kRerollAhead, std::shared_ptr<const RerollAhead>(std::move(made)));
      throw WriteWanted{};
    }
    if (!body.free) {
      ledger::Record(call, paid);
      call.state.SetJson("team", game::SaveOwnTeam(call, *own));
    }
    // The team as stored: saved just now when paid for, unchanged otherwise.
    game::NewScrimOffers(call, a, own);
  }
  if (body.free) RecordVideoGrant(call, "SCRIMREROLL", body.transactionId);
  store::SaveAccount(call.Database(), a);
  SetScrimParts(call, a, call.state);
  call.Changed();
  return Reply::State();
}

void RegisterScrims(Routes& routes) {
  routes.Post("match/scrim/create", Create, {.once = true});
  routes.Post("match/scrim/reroll", Reroll, {.once = true, .reads = true});
  routes.Part("scrimOpponents", PartScrims);
}

const Feature kFeature{"scrims", {.after = {"league"}}, RegisterScrims};

}  // namespace

}  // namespace tolva::server::features
