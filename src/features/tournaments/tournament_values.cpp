/*
 * Derives the values and rows that the tournament screens show from the shared tournament, clock,
 * match and ticket references. A view reads its references in Compute and mostly gives no value
 * when one it needs is missing, which is kept apart from a real 0 or false. NextRoundOf is the
 * common rule behind the next round's number, the rounds left and the time to the next match, so a
 * change there moves these together. The widget classes supply a list through GetItems and fill
 * one row at a time through SetWidget. Starts are compared as UTC ticks with the server time.
 */
#include "features/tournaments/tournament_values.h"

#include <algorithm>
#include <limits>

#include "model/string_enums.h"

namespace tolva {

namespace {

/// A backend instant of Unix milliseconds as the UTC instant the server time is.
Ticks UtcOf(int64_t timestampMs) { return kUnixEpochTicks + timestampMs * kTicksPerMillisecond; }

// A missing list stays missing and an empty one stays empty; otherwise there is one reward per
// effect, in the same order.
model::RefArray<model::Reward> RewardsOf(const model::RefArray<model::EffectResult>& effects) {
  if (!effects) return nullptr;
  auto out = std::make_shared<std::vector<model::Ptr<model::Reward>>>();
  for (auto& e : *effects) out->push_back(model::Reward::FromEffectResult(e));
  return out;
}

// Tested before a 64-bit number is narrowed, since the cast alone would silently change a value
// out of range.
bool InInt32(int64_t v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

}  // namespace

model::Ptr<model::Round> NextRoundOf(const model::Tournament& tournament, DateTime now) {
  if (!tournament.rounds) return nullptr;
  // By number, rounds of equal number in their list order.
  std::vector<std::pair<size_t, model::Ptr<model::Round>>> rounds;
  // Null rounds are dropped here, as the sort reads each entry. The first member of a pair is the
  // round's position among those kept, counted from 0. The pairs are a separate list, so the
  // tournament's own order stays as it is.
  for (auto& r : *tournament.rounds)
    if (r) rounds.emplace_back(rounds.size(), r);
  // std::sort does not keep equal elements in order, so the position decides between rounds of the
  // same number.
  std::sort(rounds.begin(), rounds.end(), [](auto& a, auto& b) {
    return a.second->number != b.second->number ? a.second->number < b.second->number : a.first < b.first;
  });
  // The number decides, not the earliest start. With now at 100 and rounds 1, 2 and 3 starting at
  // 90, 150 and 120, the result is round 2, although round 3 starts sooner.
  for (auto& [at, r] : rounds)
    if (r->startInDateTime > now.ticks) return r;
  return nullptr;
}

// Follows the same lookup rule as TournamentSystem::GetTournamentFromIdentifier. The two should
// change together, or the details shown and the watch that closes them could disagree on the
// tournament.
model::Ptr<model::Tournament> TournamentFromTournamentIdentifier::Compute() {
  auto id = identifier.Value();
  auto up = upcoming.Value();
  auto done = past.Value();
  if (!id || !up || !done) return nullptr;
  for (auto* list : {&up, &done})
    for (auto& t : **list)
      if (t && t->id && id->id && *t->id == *id->id) return t;
  return nullptr;
}

std::optional<int32_t> NextRoundFromTournament::Compute() {
  auto t = tournament.Value();
  auto n = now.Value();
  if (!t || !t->rounds || !n) return std::nullopt;
  auto next = NextRoundOf(*t, *n);
  // Shown from 1: a number the shown one cannot hold has none.
  if (!next || next->number < 0 || next->number >= std::numeric_limits<int32_t>::max()) return std::nullopt;
  // Round number 0 is shown as 1. The largest 32-bit number was turned away above, so adding 1
  // cannot overflow.
  return static_cast<int32_t>(next->number + 1);
}

std::optional<int32_t> RoundsLeftFromTournament::Compute() {
  auto t = tournament.Value();
  auto n = now.Value();
  if (!t || !t->rounds || !n) return std::nullopt;
  auto next = NextRoundOf(*t, *n);
  // With no later round the result is 0, whether or not a match is active.
  if (!next) return 0;
  if (!InInt32(next->number)) return std::nullopt;
  // Round numbers count from 0 here. With 4 rounds and next round number 1, 4 - 1 - 1 leaves 2
  // after the next one, and 3 while a match is active. An unset active flag counts as no match.
  // The sum is made in 64 bits and checked before it is narrowed.
  const int64_t left = static_cast<int64_t>(t->rounds->size()) - static_cast<int32_t>(next->number) - 1 +
                       (isMatchActive.Value().value_or(false) ? 1 : 0);
  if (!InInt32(left)) return std::nullopt;
  return static_cast<int32_t>(left);
}

// Missing inputs give no value, while a match that is known but does not belong to this tournament
// gives false. The tests run from the match's type to its place in the schedule and last to its
// time and phase.
std::optional<bool> IsMatchActiveFromTournament::Compute() {
  auto match = currentMatch.Value();
  auto t = tournament.Value();
  auto n = now.Value();
  if (!match || !t || !n) return std::nullopt;
  // Match types are compared by address, so GetMatchType has to return the shared constants
  // themselves for a type to be recognised.
  const auto* type = match->GetMatchType();
  if (type != &model::MatchType::TOURNAMENT && type != &model::MatchType::LIVEOPS_TOURNAMENT) return false;
  if (!t->schedule) return false;
  // The current match and the schedule's entry are different records of one match, so they are
  // matched by match id.
  const bool inTree = std::ranges::any_of(*t->schedule, [&](auto& m) { return m && m->matchId == match->matchId; });
  if (!inTree) return false;
  // Both instants as they are, in UTC: the start is not turned into a wall-clock time first.
  return n->ticks >= UtcOf(match->startTime) - 5 * kTicksPerSecond && match->currentPhase != model::MatchPhaseId::Ended;
}

// Picks the balance as TournamentSystem::GetTicketsAmount does, by the first entry of the wanted
// type. It differs when the balance list is missing: here there is no value, there the amount is
// 0.
std::optional<int32_t> TicketAmountFromTournament::Compute() {
  auto t = tournament.Value();
  auto balances = tickets.Value();
  if (!t || !balances) return std::nullopt;
  const model::Str wanted = t->entryCost ? t->entryCost->ticketType : model::Str{};
  for (auto& b : *balances)
    if (b && b->ticketType == wanted) return b->amount;
  return 0;
}

model::Ptr<model::MatchPreview> PlayoffMatchFromPlayoffMatches::Compute() {
  auto list = playoffMatches.Value();
  if (!list) return nullptr;
  // Both numbers are read once before the loop. An entry is returned only when both are set and
  // equal to its own; the first such entry in list order wins.
  const std::optional<int32_t> day = matchDay.Value(), encounter = encounterId.Value();
  for (auto& m : *list) {
    if (!m) continue;
    if (day && encounter && m->matchDay == *day && m->encounterId == *encounter) return m;
  }
  return nullptr;
}

// The index is passed on as it comes from the list base. The integer variable is optional on a
// row, so one without it still gets its tournament.
void WidgetsFromTournametList::SetWidget(TournamentSceneVariable& row, const model::Ptr<model::Tournament>& item,
                                         int index) {
  row.Set(item);
  if (auto* position = row.object().Get<IntSceneVariable>()) position->Set(index);
}

// No tournament gives a null list, the same result as a tournament whose rewards are missing.
TournamentRewardWidgetsFromTournament::Items TournamentRewardWidgetsFromTournament::GetItems() {
  auto t = _tournament.Value();
  return t ? t->rewards : nullptr;
}

void TournamentRewardWidgetsFromTournament::SetWidget(TournamentRewardSceneVariable& row,
                                                      const model::Ptr<model::TournamentReward>& item, int index) {
  row.Set(item);
  if (auto* position = row.object().Get<IntSceneVariable>()) position->Set(index);
}

// Builds a new list, because filtering and sorting the schedule itself would change the tournament
// record that other views read.
WidgetsFromTournamentMatches::Items WidgetsFromTournamentMatches::GetItems() {
  auto t = _tournament.Value();
  if (!t || !t->schedule) return nullptr;
  auto out = std::make_shared<std::vector<model::Ptr<model::MatchPreview>>>();
  // An unset round keeps the matches of every round; a set one keeps those whose match day equals
  // it. Null entries are dropped in either case, which the comparison below relies on.
  const std::optional<int32_t> round = _round.Value();
  for (auto& m : *t->schedule)
    if (m && (!round || m->matchDay == *round)) out->push_back(m);
  // Match day comes first, then encounter id, as in day 1 encounter 1, day 1 encounter 2, day 2
  // encounter 1. The match id settles what is left, so that matches sharing both have a fixed
  // order from one rebuild to the next.
  std::sort(out->begin(), out->end(), [](auto& a, auto& b) {
    return a->matchDay != b->matchDay         ? a->matchDay < b->matchDay
           : a->encounterId != b->encounterId ? a->encounterId < b->encounterId
                                              : a->matchId < b->matchId;
  });
  return out;
}

// ---- identity and texts ----------------------------------------------------------------------------------------

TOLVA_VIEW(TournamentIdentifierFromTournament, SceneTournamentIdentifierViewBase, TournamentReference, "_tournament",
           std::make_shared<model::TournamentIdentifier>(model::TournamentIdentifier{r.id}));
// In this view and the next the text record may be missing, so it is tested before its text is
// asked for.
TOLVA_VIEW(NameFromTournament, SceneStringViewBase, TournamentReference, "_tournament",
           r.name ? r.name->GetText(true) : model::Str{});
TOLVA_VIEW(InfoFromTournament, SceneStringViewBase, TournamentReference, "_tournament",
           r.info ? r.info->GetText(true) : model::Str{});
TOLVA_VIEW(IconImageFromTournament, SceneStringViewBase, TournamentReference, "_tournament", r.iconImageId);
TOLVA_VIEW(HeaderImageFromTournament, SceneStringViewBase, TournamentReference, "_tournament", r.headerImageId);

// ---- times and sign-up -----------------------------------------------------------------------------------------

TOLVA_VIEW2(StartInFromTournament, SceneTimeSpanViewBase, TournamentReference, "_tournament", tournament,
            DateTimeReference, "_now", now, TimeSpan{tournament.startInDateTime - now.ticks});
// Sign-up is open strictly before the start; at the very instant of the start this is already
// false.
TOLVA_VIEW2(IsSignupAvailableFromTournament, SceneBoolViewBase, TournamentReference, "_tournament", tournament,
            DateTimeReference, "_now", now, !tournament.signedUp && tournament.startInDateTime > now.ticks);
TOLVA_VIEW(IsSignedUpFromTournament, SceneBoolViewBase, TournamentReference, "_tournament", r.signedUp);
TOLVA_VIEW(IsFinishedFromTournament, SceneBoolViewBase, TournamentReference, "_tournament", r.isFinished);

// ---- rounds and matches ----------------------------------------------------------------------------------------

TOLVA_VIEW2(NextMatchFromTournament, SceneTimeSpanViewBase, TournamentReference, "_tournament", tournament,
            DateTimeReference, "_now", now, [&]() -> std::optional<TimeSpan> {
              // The round is chosen by number, so this is the time to the next numbered round and
              // not necessarily to the earliest start.
              auto next = NextRoundOf(tournament, now);
              if (!next) return std::nullopt;
              // NextRoundOf returns only rounds starting after now, so the span is greater than
              // zero.
              return TimeSpan{next->startInDateTime - now.ticks};
            }());
TOLVA_VIEW(TournamentMatchesFromTournament, SceneMatchPreviewListViewBase, TournamentReference, "_tournament",
           r.schedule);
// Every match of the tournaments listed, in which home's next match finds the round of a tournament's match.
TOLVA_VIEW(MatchesFromTournamentList, SceneMatchPreviewListViewBase, TournamentListReference, "_tournaments", [&] {
  // The schedules are joined in the order of the tournaments. Entries are neither filtered nor
  // sorted, so a reader must expect null matches if a schedule holds them. Tournaments without a
  // schedule add nothing, and the result is then an empty list, not a null one.
  auto out = std::make_shared<std::vector<model::Ptr<model::MatchPreview>>>();
  for (auto& t : r)
    if (t && t->schedule) out->insert(out->end(), t->schedule->begin(), t->schedule->end());
  return model::RefArray<model::MatchPreview>(std::move(out));
}());

// ---- tickets and prices ----------------------------------------------------------------------------------------

TOLVA_VIEW(TicketCostFromTournament, SceneIntViewBase, TournamentReference, "_tournament",
           r.entryCost ? std::optional<int32_t>(r.entryCost->amount) : std::nullopt);
// Counts the BASIC ticket type whatever a tournament asks for; TicketAmountFromTournament is the
// one that follows the entry cost. The first BASIC record gives the amount, and a list without one
// gives 0.
TOLVA_VIEW(TicketAmountFromTournamentTickets, SceneIntViewBase, TournamentTicketsListReference, "_tickets", [&] {
  for (auto& t : r)
    if (t && t->GetTicketType() == &model::TournamentTicketType::BASIC) return t->amount;
  return int32_t{0};
}());
TOLVA_VIEW(TicketsFromPrice, SceneIntViewBase, PriceReference, "_price", r.tickets);

// ---- rewards ---------------------------------------------------------------------------------------------------

TOLVA_VIEW(RewardsFromTournamentReward, SceneRewardListViewBase, TournamentRewardReference, "_tournamentReward",
           RewardsOf(r.rewards));
TOLVA_VIEW(PlacementFromTournamentReward, SceneIntViewBase, TournamentRewardReference, "_tournamentReward",
           r.placement);

// ---- season playoffs -------------------------------------------------------------------------------------------

// Whether the league plays its playoffs and their list stand with the league's values, which its screen reads.

/// Whether a tournament's match tree has no entries; false without a tournament, so it always has a value.
class IsMatchTreeEmptyFromTournament : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_tournament", tournament); }
  std::optional<bool> Compute() override {
    auto t = tournament.Value();
    // A schedule that is missing counts as empty, just like one with no entries.
    return t && (!t->schedule || t->schedule->empty());
  }
  TournamentReference tournament;
};

/// True when a price is set and asks for tickets; false otherwise, so it always has a value.
class HasTicketsFromPrice : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_price", price); }
  std::optional<bool> Compute() override {
    auto p = price.Value();
    // The null test has to come first, as it guards the read of the tickets. A price of 0 tickets
    // gives false.
    return p && p->tickets > 0;
  }
  PriceReference price;
};

/// A price of the ticket record's amount and no currency, for the price displays.
class TicketPriceStringFromTournamentTickets : public ScenePriceViewBase {
 public:
  void Describe(Fields& f) override { f("_tournamentTickets", tickets); }
  model::Ptr<model::Price> Compute() override {
    auto t = tickets.Value();
    // Without a ticket record there is no price at all, which differs from a price of 0 tickets.
    if (!t) return nullptr;
    // A new price is made on each computation, so changing the result does not touch the ticket
    // record.
    auto p = std::make_shared<model::Price>();
    p->tickets = t->amount;
    return p;
  }
  TournamentTicketsReference tickets;
};

/// The win or the loss rewards of a tournament's matches, as the reward lists show them.
class MatchRewardsListFromTournament : public SceneRewardListViewBase {
 public:
  void Describe(Fields& f) override { f("_tournament", tournament)("_win", win); }
  model::RefArray<model::Reward> Compute() override {
    auto t = tournament.Value();
    if (!t) return nullptr;
    // The win field is a plain setting and not a followed reference. It starts as false, so a view
    // that does not set it shows the loss rewards.
    return RewardsOf(win ? t->matchWinRewards : t->matchLossRewards);
  }
  TournamentReference tournament;
  bool win = false;
};

// The classes written out in full are listed here, those declared in the header included. The
// views made with TOLVA_VIEW and TOLVA_VIEW2 do not appear in this list.
TOLVA_COMPONENT(TournamentFromTournamentIdentifier);
TOLVA_COMPONENT(NextRoundFromTournament);
TOLVA_COMPONENT(RoundsLeftFromTournament);
TOLVA_COMPONENT(IsMatchActiveFromTournament);
TOLVA_COMPONENT(TicketAmountFromTournament);
TOLVA_COMPONENT(EntryCostFromTournament);
TOLVA_COMPONENT(PlayoffMatchFromPlayoffMatches);
TOLVA_COMPONENT(IsMatchTreeEmptyFromTournament);
TOLVA_COMPONENT(HasTicketsFromPrice);
TOLVA_COMPONENT(TicketPriceStringFromTournamentTickets);
TOLVA_COMPONENT(MatchRewardsListFromTournament);
TOLVA_COMPONENT(WidgetsFromTournametList);
TOLVA_COMPONENT(TournamentRewardWidgetsFromTournament);
TOLVA_COMPONENT(WidgetsFromTournamentMatches);

}  // namespace tolva
