#pragma once
// The match calculator as the league's match runner: a due match of the player is played out in full from the
// two teams' rosters, so the league table follows the same rules as the matches the player watches.
#include <filesystem>
#include <memory>

#include "rules/catalogue.h"
#include "server/league_matches.h"

namespace tolva::server::match {

class CalculatorMatchRunner final : public MatchRunner {
 public:
  explicit CalculatorMatchRunner(std::shared_ptr<const rules::IAlgorithmSettings> catalogue)
      : catalogue_(std::move(catalogue)) {}
  /// The calculated winner, with kills, towers and phases as stats: the match the player watched, with the
  /// plays chosen, or else one played from the rosters now. Seeded by the match id, as the watched match is. A
  /// side without five players in a role forfeits; when both do, Blue wins.
  MatchResult Run(Db& db, int64_t matchId, const model::Team& blue, const model::Team& red, uint64_t seed) override;

 private:
  std::shared_ptr<const rules::IAlgorithmSettings> catalogue_;
};

/// The input of a league or scrim match between two stored teams: both rosters, no plays chosen yet.
proto::matchcalc::MatchInput LeagueMatchInput(std::shared_ptr<const rules::IAlgorithmSettings> catalogue,
                                              int64_t matchId, const model::Team& blue, const model::Team& red);
/// A side of the two can field five players in five roles.
bool CanPlay(const model::Team& team);

/// The calculator on the rule tables of a content folder ("rules/*.tsv"). Throws when they cannot be read.
std::shared_ptr<MatchRunner> CalculatedMatches(const std::filesystem::path& contentDir);

}  // namespace tolva::server::match
