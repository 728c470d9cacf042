#include "server/match/league_runner.h"

#include <fmt/format.h>
#include <google/protobuf/arena.h>

#include <cmath>
#include <set>

#include "engine/core/clock.h"
#include "rules/catalogue.h"
#include "rules/match_input_builder.h"
#include "server/config.h"
#include "server/db.h"
#include "server/game/store.h"
#include "server/match/calculator.h"
#include "server/match/matchv3.h"

namespace tolva::server::match {

namespace pm = proto::matchcalc;

namespace {

std::string Stats(const pm::MatchOutput& out) {
  const auto& b = out.backend_data().task_completions_blue();
  const auto& r = out.backend_data().task_completions_red();
  return fmt::format(R"({{"killsBlue":{},"killsRed":{},"towersBlue":{},"towersRed":{},"phases":{}}})",
                     b.champions_killed(), r.champions_killed(), b.towers_destroyed(), r.towers_destroyed(),
                     out.match().phases_size());
}

}  // namespace

bool CanPlay(const model::Team& team) {
  std::set<proto::Role> roles;
  for (const auto& p : rules::TeamRecord(team).players)
    if (p.Active()) roles.insert(rules::RoleFromGameText(p.currentRole));
  return roles.size() == 5;
}

pm::MatchInput LeagueMatchInput(std::shared_ptr<const rules::IAlgorithmSettings> catalogue, int64_t matchId,
                                const model::Team& blue, const model::Team& red, const PickOrders& orders) {
  Random random(static_cast<uint64_t>(matchId));
  rules::MatchInputBuilder builder(catalogue, &random);
  builder.WithMatchId(static_cast<uint64_t>(matchId));
  builder.WithTeam(rules::TeamRecord(blue), proto::SIDE_BLUE).WithTeam(rules::TeamRecord(red), proto::SIDE_RED);
  pm::MatchInput input = builder.Input();
  AddPreparation(*catalogue, input, {&blue, &red}, orders, static_cast<uint64_t>(matchId));
  return input;
}

void AddPriorityLane(Db& db, int64_t matchId, const model::Team& blue, const model::Team& red, pm::MatchInput& input) {
  // A runner on a bare database (tests of the calculator alone) has no accounts to read a lane from.
  if (!db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'game_matches'").Step()) return;
  auto row = FindMatch(db, matchId);
  if (!row) return;
  const proto::Side side = blue.teamId == row->accountId  ? proto::SIDE_BLUE
                           : red.teamId == row->accountId ? proto::SIDE_RED
                                                          : proto::SIDE_UNSPECIFIED;
  auto account = store::LoadAccount(db, row->accountId);
  if (side == proto::SIDE_UNSPECIFIED || !account) return;
  const std::string& text = account->priorityLane;
  const pm::Lane lane = text == "TOP" ? pm::LANE_TOP : text == "BOT" ? pm::LANE_BOT : pm::LANE_MID;
  auto* entry = input.add_default_priority_lanes();
  entry->set_side(side);
  entry->set_lane(lane);
}

pm::MatchInput CalculatorMatchRunner::InputOf(Db& db, int64_t matchId, const model::Team& blue,
                                              const model::Team& red) {
  if (std::optional<pm::MatchInput> watched = WatchedInput(db, matchId)) return *watched;
  pm::MatchInput input = LeagueMatchInput(catalogue_, matchId, blue, red, orders_);
  AddPriorityLane(db, matchId, blue, red, input);
  AddChoices(db, matchId, input);
  return input;
}

pm::MatchInput CalculatorMatchRunner::PlayedInput(Db& db, int64_t matchId, const model::Team& blue,
                                                  const model::Team& red, std::optional<pm::MatchInput> watched) {
  if (watched) return std::move(*watched);
  pm::MatchInput input = LeagueMatchInput(catalogue_, matchId, blue, red, orders_);
  AddPriorityLane(db, matchId, blue, red, input);
  KeepPlayedInput(db, matchId, input);
  // As the kept copy reads back: the input with the plays chosen for the match so far.
  AddChoices(db, matchId, input);
  return input;
}

MatchResult CalculatorMatchRunner::Run(Db& db, int64_t matchId, const model::Team& blue, const model::Team& red,
                                       uint64_t) {
  std::optional<pm::MatchInput> watched = WatchedInput(db, matchId);
  if (!watched) {
    bool blueCan = CanPlay(blue), redCan = CanPlay(red);
    if (!blueCan || !redCan) return {redCan && !blueCan ? red.teamId : blue.teamId, R"({"forfeit":true})"};
  }
  // Made as an arena message, so that its thousands of parts live on the arena too and are freed with it at once.
  google::protobuf::Arena arena;
  auto& out = *google::protobuf::Arena::CreateMessage<pm::MatchOutput>(&arena);
  CalculateMatch(*catalogue_, PlayedInput(db, matchId, blue, red, std::move(watched)), static_cast<uint64_t>(matchId),
                 kMaxPhases, out);
  return {out.winner() == proto::SIDE_RED ? red.teamId : blue.teamId, Stats(out)};
}

std::optional<int64_t> CalculatorMatchRunner::DecidedAfterMs(Db& db, int64_t matchId, const model::Team& blue,
                                                             const model::Team& red, int64_t elapsedMs) {
  if (!WatchedInput(db, matchId) && (!CanPlay(blue) || !CanPlay(red))) return 0;
  const int phases = RevealedPhases(elapsedMs);
  if (phases == 0) return std::nullopt;
  const pm::MatchInput input = InputOf(db, matchId, blue, red);
  const auto key = std::tuple(matchId, phases, std::hash<std::string>{}(input.SerializeAsString()));
  {
    std::lock_guard lock(decidedMutex_);
    if (auto it = decided_.find(key); it != decided_.end()) return it->second;
  }
  std::optional<int64_t> at;
  if (auto seconds = DecidedAt(CalculateMatch(*catalogue_, input, static_cast<uint64_t>(matchId), phases)))
    at = static_cast<int64_t>(std::ceil(*seconds * 1000));
  std::lock_guard lock(decidedMutex_);
  if (decided_.size() >= 4096) decided_.clear();
  decided_[key] = at;
  return at;
}

std::shared_ptr<MatchRunner> CalculatedMatches(const std::filesystem::path& contentDir) {
  auto catalogue = rules::StringSettingsLoader::FromFolder(contentDir / "rules", nullptr).Load();
  PickOrders orders;
  if (const auto config = contentDir / "server/config.json"; std::filesystem::exists(config))
    orders = ReadPickOrders(ServerConfig::Load(config).clientDocument);
  return std::make_shared<CalculatorMatchRunner>(std::move(catalogue), std::move(orders));
}

}  // namespace tolva::server::match
