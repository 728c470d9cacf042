#include "server/match/league_runner.h"

#include <fmt/format.h>

#include <set>

#include "engine/core/clock.h"
#include "rules/catalogue.h"
#include "rules/match_input_builder.h"
#include "server/match/calculator.h"

namespace tolva::server::match {

namespace pm = proto::matchcalc;

namespace {

/// Five active players in five different roles.
bool CanPlay(const rules::TeamRecord& team) {
  std::set<proto::Role> roles;
  for (const auto& p : team.players)
    if (p.Active()) roles.insert(rules::RoleFromGameText(p.currentRole));
  return roles.size() == 5;
}

std::string Stats(const pm::MatchOutput& out) {
  const auto& b = out.backend_data().task_completions_blue();
  const auto& r = out.backend_data().task_completions_red();
  return fmt::format(R"({{"killsBlue":{},"killsRed":{},"towersBlue":{},"towersRed":{},"phases":{}}})",
                     b.champions_killed(), r.champions_killed(), b.towers_destroyed(), r.towers_destroyed(),
                     out.backend_data().phase_timings_size());
}

}  // namespace

MatchResult CalculatorMatchRunner::Run(int64_t matchId, const model::Team& blue, const model::Team& red,
                                       uint64_t seed) {
  rules::TeamRecord blueRecord(blue), redRecord(red);
  bool blueCan = CanPlay(blueRecord), redCan = CanPlay(redRecord);
  if (!blueCan || !redCan) return {redCan && !blueCan ? red.teamId : blue.teamId, R"({"forfeit":true})"};
  Random random(seed);
  rules::MatchInputBuilder builder(catalogue_, &random);
  builder.WithMatchId(static_cast<uint64_t>(matchId));
  builder.WithTeam(blueRecord, proto::SIDE_BLUE).WithTeam(redRecord, proto::SIDE_RED);
  pm::MatchOutput out = CalculateMatch(*catalogue_, builder.Input(), seed);
  return {out.winner() == proto::SIDE_RED ? red.teamId : blue.teamId, Stats(out)};
}

std::shared_ptr<MatchRunner> CalculatedMatches(const std::filesystem::path& contentDir) {
  auto catalogue = rules::StringSettingsLoader::FromFolder(contentDir / "rules", nullptr).Load();
  return std::make_shared<CalculatorMatchRunner>(std::move(catalogue));
}

}  // namespace tolva::server::match
