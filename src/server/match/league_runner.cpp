#include "server/match/league_runner.h"

#include <fmt/format.h>

#include <set>

#include "engine/core/clock.h"
#include "rules/catalogue.h"
#include "rules/match_input_builder.h"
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
                                const model::Team& blue, const model::Team& red) {
  Random random(static_cast<uint64_t>(matchId));
  rules::MatchInputBuilder builder(std::move(catalogue), &random);
  builder.WithMatchId(static_cast<uint64_t>(matchId));
  builder.WithTeam(rules::TeamRecord(blue), proto::SIDE_BLUE).WithTeam(rules::TeamRecord(red), proto::SIDE_RED);
  return builder.Input();
}

MatchResult CalculatorMatchRunner::Run(Db& db, int64_t matchId, const model::Team& blue, const model::Team& red,
                                       uint64_t) {
  std::optional<pm::MatchInput> input = WatchedInput(db, matchId);
  if (!input) {
    bool blueCan = CanPlay(blue), redCan = CanPlay(red);
    if (!blueCan || !redCan) return {redCan && !blueCan ? red.teamId : blue.teamId, R"({"forfeit":true})"};
    input = LeagueMatchInput(catalogue_, matchId, blue, red);
    AddChoices(db, matchId, *input);
  }
  pm::MatchOutput out = CalculateMatch(*catalogue_, *input, static_cast<uint64_t>(matchId));
  return {out.winner() == proto::SIDE_RED ? red.teamId : blue.teamId, Stats(out)};
}

std::shared_ptr<MatchRunner> CalculatedMatches(const std::filesystem::path& contentDir) {
  auto catalogue = rules::StringSettingsLoader::FromFolder(contentDir / "rules", nullptr).Load();
  return std::make_shared<CalculatorMatchRunner>(std::move(catalogue));
}

}  // namespace tolva::server::match
