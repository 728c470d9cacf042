#pragma once
// The bundled match calculator: a pure function of the rule tables, the match input and a seed. A match has at
// most six phases; the output for the first n phases reads only the choices made for those phases, so revealing
// one more phase never changes what was already sent.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "proto/match.h"
#include "rules/calculator.h"
#include "rules/catalogue.h"

namespace tolva::server::match {

inline constexpr int kMaxPhases = 6;

/// The match clock in seconds from the match's start. Every phase has the same length, so the whole schedule is
/// known before anything is calculated.
struct Schedule {
  // The preload is a short beat before the cards fly in: a coach who joins at the start watches it whole.
  static constexpr float kPreload = 4, kBans = 12, kPicks = 32, kSummary = 6;
  static constexpr float kGap = 1, kSelectIntro = 6, kSelect = 15, kTransmission = 2, kLoad = 2;
  static constexpr float kPhase = 100;
  /// The client commits at the transmission time; later choices are refused.
  static constexpr float kDeadlineAfterTransmission = 1;
  static constexpr float kEndScreen = 10;

  static constexpr float PreMatchIntro() { return kPreload + kBans + kPicks + kSummary; }
  static constexpr float PhaseStart(int phase) {
    return PreMatchIntro() + kSelectIntro + kSelect + kTransmission + kLoad + phase * (kPhase + Cycle());
  }
  static constexpr float PhaseEnd(int phase) { return PhaseStart(phase) + kPhase; }
  /// The selection intro, selection, transmission and load before `phase` (0: the pre-match selection).
  static constexpr float SelectIntro(int phase) { return phase == 0 ? PreMatchIntro() : PhaseEnd(phase - 1) + kGap; }
  static constexpr float Select(int phase) { return SelectIntro(phase) + kSelectIntro; }
  static constexpr float Transmission(int phase) { return Select(phase) + kSelect; }
  static constexpr float Load(int phase) { return Transmission(phase) + kTransmission; }
  /// Choices for `phase` are taken until here; the phase is revealed from here on.
  static constexpr float Deadline(int phase) { return Transmission(phase) + kDeadlineAfterTransmission; }

 private:
  static constexpr float Cycle() { return kGap + kSelectIntro + kSelect + kTransmission + kLoad; }
};

/// The tactics each side could have chosen, by catalogue id, Blue first: the report's tips advise no other. A side
/// without a list (a bot's) could have chosen any. The tips alone read it; every other part of the output is the same.
using OpenTactics = std::array<std::optional<std::vector<int32_t>>, 2>;

/// Calculates the first `phases` phases of the match (fewer when it ends earlier; 0 gives picks, bans and the
/// options of the first selection). Deterministic in catalogue, input and seed. Throws std::invalid_argument for
/// an input without all ten players.
proto::matchcalc::MatchOutput CalculateMatch(const rules::IAlgorithmSettings& catalogue,
                                             const proto::matchcalc::MatchInput& input, uint64_t seed,
                                             int phases = kMaxPhases, const OpenTactics& open = {});
/// The same into an empty `out`, which may live on an arena: an output is thousands of small messages, and a
/// caller that needs only its result frees them at once.
void CalculateMatch(const rules::IAlgorithmSettings& catalogue, const proto::matchcalc::MatchInput& input,
                    uint64_t seed, int phases, proto::matchcalc::MatchOutput& out, const OpenTactics& open = {});

/// When a decided match is over, in seconds from its start: the end of the combat round in which its core
/// falls (the replay's end screen follows a moment later), or the end of its last play when no fight took the
/// core. None while the output has no winner.
std::optional<float> DecidedAt(const proto::matchcalc::MatchOutput& output);

/// The calculator behind the bundled server, seeded by the match id.
class BundledCalculator final : public rules::IMatchAlgorithm {
 public:
  explicit BundledCalculator(std::shared_ptr<const rules::IAlgorithmSettings> catalogue)
      : catalogue_(std::move(catalogue)) {}
  Task<proto::matchcalc::MatchOutput> Calculate(const proto::matchcalc::MatchInput& input) override;

 private:
  std::shared_ptr<const rules::IAlgorithmSettings> catalogue_;
};

}  // namespace tolva::server::match
