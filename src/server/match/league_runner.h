#pragma once
// The match calculator as the league's match runner: a due match of the player is played out in full from the
// two teams' rosters, so the league table follows the same rules as the matches the player watches.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

#include "rules/catalogue.h"
#include "server/league_matches.h"
#include "server/match/preparation.h"

namespace tolva::server::match {

class CalculatorMatchRunner final : public MatchRunner {
 public:
  explicit CalculatorMatchRunner(std::shared_ptr<const rules::IAlgorithmSettings> catalogue, PickOrders orders = {})
      : catalogue_(std::move(catalogue)), orders_(std::move(orders)) {}
  /// The calculated winner, with kills, towers and phases as stats: the match the player watched, with the
  /// plays chosen, or else one played from the rosters now. Seeded by the match id, as the watched match is. A
  /// side without five players in a role forfeits; when both do, Blue wins.
  MatchResult Run(Db& db, int64_t matchId, const model::Team& blue, const model::Team& red, uint64_t seed) override;
  /// The moment the core falls, once the phases revealed by `elapsedMs` hold it; a forfeit is decided at the
  /// start. Each revealed state of a match is calculated once.
  std::optional<int64_t> DecidedAfterMs(Db& db, int64_t matchId, const model::Team& blue, const model::Team& red,
                                        int64_t elapsedMs) override;

 private:
  proto::matchcalc::MatchInput InputOf(Db& db, int64_t matchId, const model::Team& blue, const model::Team& red);
  /// The input the match is played with: the `watched` one, else one from the rosters now, frozen for its
  /// report.
  proto::matchcalc::MatchInput PlayedInput(Db& db, int64_t matchId, const model::Team& blue, const model::Team& red,
                                           std::optional<proto::matchcalc::MatchInput> watched);
  std::shared_ptr<const rules::IAlgorithmSettings> catalogue_;
  PickOrders orders_;
  /// Decisions by match id, revealed phases and input: the phases out so far are fixed, so their answer is.
  std::mutex decidedMutex_;
  std::map<std::tuple<int64_t, int, size_t>, std::optional<int64_t>> decided_;
};

/// The input of a league or scrim match between two stored teams: both fielded lineups with their tactics, bans
/// and picks (`AddPreparation`), no plays chosen yet.
proto::matchcalc::MatchInput LeagueMatchInput(std::shared_ptr<const rules::IAlgorithmSettings> catalogue,
                                              int64_t matchId, const model::Team& blue, const model::Team& red,
                                              const PickOrders& orders);
/// Adds the coach's saved priority lane for the side its own team plays in the match; the bot keeps the default.
void AddPriorityLane(Db& db, int64_t matchId, const model::Team& blue, const model::Team& red,
                     proto::matchcalc::MatchInput& input);
/// A side of the two can field five players in five roles.
bool CanPlay(const model::Team& team);

/// The calculator on the rule tables of a content folder ("rules/*.tsv"), with the pick orders of its game
/// configuration ("server/config.json"). Throws when the tables cannot be read.
std::shared_ptr<MatchRunner> CalculatedMatches(const std::filesystem::path& contentDir);

}  // namespace tolva::server::match
