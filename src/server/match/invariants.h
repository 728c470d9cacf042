#pragma once
// The rules every match output holds, as the replay, the play selection, the viewer and the report rely on them,
// checked one by one. Rules are numbered 1 to 19:
//   1 both sides    2 header, picks and bans    3 compositions and tactics    4 growth and phase numbering
//   5 clock limits  6 schedule chain            7 reveal against the clock    8 phase contents
//   9 options       10 plays                    11 playlists                  12 play names
//   13 successful plays  14 team outcomes and snapshots  15 dice rolls  16 fights  17 deaths  18 highlights
//   19 the end
#include <optional>
#include <string>
#include <vector>

#include "proto/match.h"
#include "rules/catalogue.h"

namespace tolva::server::match {

struct Violation {
  int rule = 0;
  std::string reason;
};

struct CheckContext {
  const rules::IAlgorithmSettings* catalogue = nullptr;
  /// The answer sent before this one for the same match, if any: sent phases must not change.
  const proto::matchcalc::MatchOutput* previous = nullptr;
  /// Seconds on the match clock when the answer was made, if known.
  std::optional<float> now = {};
};

/// Every broken rule, each with a reason; empty for a valid output.
std::vector<Violation> CheckMatchOutput(const proto::matchcalc::MatchOutput& output, const CheckContext& context);

/// "rule 14: ..." lines, one per violation.
std::string Describe(const std::vector<Violation>& violations);

}  // namespace tolva::server::match
