/*
 * Turns clicks into event payloads: each trigger reads its bound variables at the moment of the
 * call, builds the arguments and raises its event if one is set. The player trigger does the most
 * work, collecting the whole roster as pages in role order and finding the clicked player's
 * position among them. Missing required values end the player and tactics triggers with a log
 * entry and no event, while the scouting trigger passes its values on unchecked. A separate helper
 * builds transaction ids from the clock and a user id.
 */
#include "variables/events.h"

#include <chrono>
#include <stdexcept>

#include "engine/core/sort.h"
#include "framework/log_utils.h"
#include "model/model_vars.h"

namespace tolva {

namespace {
/// Top 0 ... Support 4; another set role -1; no role 5 plus the roster index, so reserves keep their order.
int32_t PageOrder(const model::Player& p, int32_t index) {
  // For a roster of a reserve, a Mid and a Top, the keys are 5, 2 and 0, which gives the order
  // Top, Mid, reserve. Adding the index keeps every reserve behind the five known roles.
  if (!p.currentRole || p.currentRole->empty()) return 5 + index;
  switch (p.GetCurrentRole()) {
    case proto::ROLE_TOP: return 0;
    case proto::ROLE_JNG: return 1;
    case proto::ROLE_MID: return 2;
    case proto::ROLE_BOT: return 3;
    case proto::ROLE_SUP: return 4;
    default: return -1;
  }
}
}  // namespace

// Despite the name, the clicked player is included, and `GetCurrentIndex` relies on that. A null
// team throws, so callers check it first; a team without a player list gives an empty result.
std::vector<OpenPlayerDetailsArgs::ArgsData> OpenPlayerDetailsUtils::GetOtherPlayersFromTeam(
    const model::Ptr<model::Team>& team, bool orderByRole, bool participatingPlayersOnly) {
  if (!team) throw std::invalid_argument("player pages without a team");
  std::vector<model::Ptr<model::Player>> players;
  if (participatingPlayersOnly)
    players = team->GetParticipatingPlayers();
  else if (team->players)
    players = *team->players;
  std::vector<std::pair<int32_t, model::Ptr<model::Player>>> keyed;
  // Null players are kept and keyed like reserves, so they still take up a page.
  for (size_t i = 0; i < players.size(); ++i)
    keyed.emplace_back(players[i] ? PageOrder(*players[i], static_cast<int32_t>(i)) : 5 + static_cast<int32_t>(i),
                       players[i]);
  // The sort is stable, so players sharing a role stay in roster order.
  if (orderByRole) StableSort(keyed, [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<OpenPlayerDetailsArgs::ArgsData> out;
  for (auto& [key, p] : keyed) out.push_back({team, nullptr, p});
  return out;
}

int32_t OpenPlayerDetailsUtils::GetCurrentIndex(const std::vector<OpenPlayerDetailsArgs::ArgsData>& data,
                                                const model::Player* player) {
  // Compares addresses, not player ids: a copy of the same player gives -1, and for duplicates the
  // first position wins.
  for (size_t i = 0; i < data.size(); ++i)
    if (data[i].player.get() == player) return static_cast<int32_t>(i);
  return -1;
}

void OpenPlayerDetailsEventTrigger::Describe(Fields& f) {
  f("_team", team)("_player", player)("_source", source)("_event", event);
  f.Op("Invoke", &OpenPlayerDetailsEventTrigger::Invoke);
}

void OpenPlayerDetailsEventTrigger::Invoke() {
  model::Ptr<model::Team> t = team.Value();
  // Checked before the pages are built, because `GetOtherPlayersFromTeam` throws on a null team.
  if (!t) return LogUtils::LogError("Player Team is null for clicked player");
  model::Ptr<model::Player> p = player.Value();
  if (!p) return LogUtils::LogError("Player is null for clicked player");
  OpenPlayerDetailsArgs args;
  args.data = OpenPlayerDetailsUtils::GetOtherPlayersFromTeam(t, true, false);
  // Must use `args.data` after sorting, as the index refers to that order. It is -1 when the
  // player object is not in the team's list.
  args.currentDataIndex = OpenPlayerDetailsUtils::GetCurrentIndex(args.data, p.get());
  args.source = source;
  if (auto* e = event.get()) e->Invoke(args);
}

void OpenTacticsModalEventTrigger::Describe(Fields& f) {
  f("_phase", phase)("_ownTactic", ownTactic)("_opponentTactic", opponentTactic)("_detailsOnly", detailsOnly);
  f("_event", event);
  f.Op("Invoke", &OpenTacticsModalEventTrigger::Invoke);
}

namespace {
// Carries over the tactic id alone; the other members of the setup keep their defaults.
model::Ptr<model::TacticPhaseSetup> SetupOf(const model::TacticConfig& tactic) {
  auto setup = std::make_shared<model::TacticPhaseSetup>();
  setup->tacticId = tactic.tacticId;
  return setup;
}
}  // namespace

void OpenTacticsModalEventTrigger::Invoke() {
  std::optional<int32_t> p = phase.Value();
  if (!p) return log::Warn("Can't open tactics modal because phase is not set");
  model::Ptr<model::TacticConfig> own = ownTactic.Value();
  if (!own) return log::Warn("Can't open tactics modal because own tactic is not set");
  auto args = std::make_shared<OpenTacticsModalArgs>();
  args->phase = *p;
  args->currentPhaseTactic = SetupOf(*own);
  // The opponent's tactic is optional: without it the modal still opens and `enemyPhaseTactic`
  // keeps its default.
  if (model::Ptr<model::TacticConfig> enemy = opponentTactic.Value()) args->enemyPhaseTactic = SetupOf(*enemy);
  args->detailsOnly = detailsOnly.Value().value_or(false);
  if (auto* e = event.get()) e->Invoke(args);
}

void OfferSourceEventTrigger::Describe(Fields& f) {
  f("_offer", reference)("_event", event)("_source", source);
  f.Op("Invoke", &OfferSourceEventTrigger::Invoke);
}

void OfferSourceEventTrigger::Invoke() {
  // Writes to the offer object itself, so others holding the same object see the new source too.
  // Without an offer the stamp is skipped, but the base trigger still runs.
  if (model::Ptr<model::Offer> offer = reference.Value()) offer->source = static_cast<int32_t>(source);
  OfferEventTrigger::Invoke();  // reads the offer again: the same object, now stamped
}

void ScoutGearEventTrigger::Describe(Fields& f) {
  f("_team", team)("_gear", gear)("_event", event);
  f.Op("Invoke", &ScoutGearEventTrigger::Invoke);
}

void ScoutGearEventTrigger::Invoke() {
  if (auto* e = event.get()) e->Invoke(ScoutGearArgs{team.Value(), gear.Value()});
}

// Counts 100-nanosecond ticks since 1601. One second after the start of 1970, user 7 gets
// "116444736010000000_7": 10000000 ticks plus the offset. Ids of one user differ only if the clock
// reading does.
std::string VideoRequestEvent::GenerateTransactionId(int32_t userId) {
  constexpr int64_t kTicksFrom1601To1970 = 116444736000000000;
  auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  int64_t ticks =
      std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(since1970).count();
  return std::to_string(ticks + kTicksFrom1601To1970) + "_" + std::to_string(userId);
}

TOLVA_ASSET(OpenPlayerDetailsEvent);
TOLVA_COMPONENT(OpenPlayerDetailsEventListener);
TOLVA_COMPONENT(OpenPlayerDetailsEventTrigger);
TOLVA_ASSET(OpenTacticsModalEvent);
TOLVA_COMPONENT(OpenTacticsModalEventListener);
TOLVA_COMPONENT(OpenTacticsModalEventTrigger);
TOLVA_COMPONENT(OfferSourceEventTrigger);
TOLVA_ASSET(ScoutGearEvent);
TOLVA_COMPONENT(ScoutGearEventListener);
TOLVA_COMPONENT(ScoutGearEventTrigger);
TOLVA_ASSET(VideoRequestEvent);
TOLVA_COMPONENT(VideoRequestEventListener);

}  // namespace tolva
