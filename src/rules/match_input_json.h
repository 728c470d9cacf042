#pragma once
// The JSON document a match calculation service takes instead of the binary input: grouped by team, with
// enumeration values in upper case with underscores and tactics by the catalogue's tactic ids.
#include <memory>
#include <string>
#include <string_view>

#include "rules/catalogue.h"

namespace tolva::rules {

/// An enumeration member name as the document writes it: cut before every capital letter but the first, upper
/// case, joined with "_" ("SeasonGroup" is "SEASON_GROUP", "Jng" is "JNG").
std::string JsonEnumName(std::string_view memberName);

class MatchInputJsonConverter {
 public:
  explicit MatchInputJsonConverter(std::shared_ptr<const IAlgorithmSettings> catalogue)
      : catalogue_(std::move(catalogue)) {}

  /// The document, indented by two spaces or on one line. A side without a teamplay bonus entry writes 0, Blue
  /// without stat mods an empty list; Red's stat mods and the power plays' lanes are not part of the form. Stat
  /// mods that are not a player attribute are left out with a warning. Throws std::invalid_argument for a
  /// tactic that no tactic of the catalogue matches in its phase.
  std::string ToJson(const proto::matchcalc::MatchInput& input, bool pretty) const;

 private:
  std::shared_ptr<const IAlgorithmSettings> catalogue_;
};

}  // namespace tolva::rules
