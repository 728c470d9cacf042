#pragma once
// The match calculator as the league's match runner: a due match of the player is played out in full from the
// two teams' rosters, so the league table follows the same rules as the matches the player watches.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "rules/catalogue.h"
#include "server/league_matches.h"
#include "server/match/matchv3.h"
#include "server/match/preparation.h"

namespace tolva::server::match {

class CalculatorMatchRunner final : public MatchRunner {
 public:
  /// `foresightThreads` calculate foreseen matches beside the caller; none ignores the hints.
  explicit CalculatorMatchRunner(std::shared_ptr<const rules::IAlgorithmSettings> catalogue, PickOrders orders = {},
                                 int foresightThreads = 0);
  ~CalculatorMatchRunner() override;
  /// The calculated winner, with kills, towers and phases as stats: the match the player watched, with the
  /// plays chosen, with the seed it was frozen with, or else one played from the rosters now with `seed`, the
  /// match's stored seed, which the viewer then finds frozen with it. A side without five players in a role
  /// forfeits; when both do, Blue wins.
  MatchResult Run(Db& db, int64_t matchId, const model::Team& blue, const model::Team& red, uint64_t seed) override;
  /// The moment the core falls, once the phases revealed by `elapsedMs` hold it; a forfeit is decided at the
  /// start. Each revealed state of a match is calculated once.
  std::optional<int64_t> DecidedAfterMs(Db& db, int64_t matchId, uint64_t seed, const model::Team& blue,
                                        const model::Team& red, int64_t elapsedMs) override;
  /// Calculates the match from the rosters on a thread of the runner's, in the order foreseen. Run takes that
  /// result only when the input it plays is byte for byte the input foreseen, with the same seed, and else
  /// calculates anew, so what a match comes to never depends on the hint, the threads or their timing.
  void Foresee(Db& db, int64_t matchId, uint64_t seed, std::shared_ptr<const model::Team> blue,
               std::shared_ptr<const model::Team> red) override;
  /// Waits until every match foreseen so far is calculated.
  void AwaitForesight();

 private:
  struct Foreseen;
  /// The result foreseen for exactly this input and seed, waiting for it while it is being calculated; none
  /// when the match was not foreseen, not started yet (it is then left to the caller), or foreseen otherwise.
  std::optional<MatchResult> ForeseenResult(int64_t matchId, const WatchedMatch& played);
  void Foresight(const std::stop_token& stop);
  WatchedMatch InputOf(Db& db, int64_t matchId, uint64_t seed, const model::Team& blue, const model::Team& red);
  /// The input and seed the match is played with: the `watched` ones, else an input from the rosters now with
  /// `seed`, frozen for its report.
  WatchedMatch PlayedInput(Db& db, int64_t matchId, uint64_t seed, const model::Team& blue, const model::Team& red,
                           std::optional<WatchedMatch> watched);
  std::shared_ptr<const rules::IAlgorithmSettings> catalogue_;
  PickOrders orders_;
  /// Decisions by match id, seed, revealed phases and input: the phases out so far are fixed, so their answer is.
  std::mutex decidedMutex_;
  std::map<std::tuple<int64_t, uint64_t, int, size_t>, std::optional<int64_t>> decided_;
  /// Foreseen matches by id, and those not started yet in the order foreseen.
  std::mutex foreseenMutex_;
  std::condition_variable_any foreseenChanged_;
  std::map<int64_t, std::shared_ptr<Foreseen>> foreseen_;
  std::deque<std::shared_ptr<Foreseen>> foreseenQueue_;
  std::vector<std::jthread> foresight_;
};

/// The input of a league or scrim match between two stored teams: both fielded lineups with their tactics, bans
/// and picks (`AddPreparation`, drawing by the match's `seed`), no plays chosen yet.
proto::matchcalc::MatchInput LeagueMatchInput(std::shared_ptr<const rules::IAlgorithmSettings> catalogue,
                                              int64_t matchId, uint64_t seed, const model::Team& blue,
                                              const model::Team& red, const PickOrders& orders);
/// Adds the coach's saved priority lane for the side its own team plays in the match; the bot keeps the default.
void AddPriorityLane(Db& db, int64_t matchId, const model::Team& blue, const model::Team& red,
                     proto::matchcalc::MatchInput& input);
/// A side of the two can field five players in five roles.
bool CanPlay(const model::Team& team);

/// The calculator on the rule tables of a content folder ("rules/*.tsv"), with the pick orders of its game
/// configuration ("server/config.json"). Throws when the tables cannot be read.
/// `foresightThreads` as CalculatorMatchRunner takes them; by default a few, fewer on a small machine.
std::shared_ptr<MatchRunner> CalculatedMatches(const std::filesystem::path& contentDir,
                                               std::optional<int> foresightThreads = std::nullopt);

}  // namespace tolva::server::match
