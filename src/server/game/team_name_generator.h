#pragma once
// Made-up club names of two or three words with a short tag, from the word tables of "names.json": words that
// may stand anywhere, words that only lead and words that only close a name. Draws that read badly (a word
// inside another, two "of"s, "... of is Real") are thrown away. Lengths are counted in characters, not bytes:
// the tag of "Law of Blood Pigs" is "§BP", three characters.
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/describe.h"

namespace tolva::server {

/// The word tables. A word may hold blanks ("Guild of"); a word listed twice is drawn twice as often.
struct TeamNameWords {
  std::vector<std::string> both, prefix, suffix;
  /// A word's part of a tag where its first letters would not do ("Plus" gives "+").
  std::map<std::string, std::string> tagParts;
  void Describe(Fields& f) { f("both", both)("prefix", prefix)("suffix", suffix)("tagParts", tagParts); }
};

struct GeneratedTeamName {
  std::string name, tag;
  bool operator==(const GeneratedTeamName&) const = default;
};

class TeamNameGenerator {
 public:
  static constexpr int kTries = 100;
  explicit TeamNameGenerator(const TeamNameWords& words) : words_(words) {}

  /// A name of at most `maxLength` characters, else after `kTries` rejected draws "Cheesy Strats" ("CHS").
  /// `tries`, when given, counts the draws made.
  GeneratedTeamName Generate(std::mt19937_64& rng, int maxLength = 32, int* tries = nullptr) const;
  /// One draw: a three-word name or a two-word one, each half the time; none when it reads badly.
  std::optional<GeneratedTeamName> TryGenerate(std::mt19937_64& rng) const;
  std::optional<GeneratedTeamName> TryGenerateThreeWordName(std::mt19937_64& rng) const;
  std::optional<GeneratedTeamName> TryGenerateTwoWordName(std::mt19937_64& rng) const;

  static bool SoundsStupid(std::string_view first, std::string_view last);
  static bool SoundsStupid(std::string_view first, std::string_view middle, std::string_view last);
  static std::string BuildName(std::string_view first, std::string_view last);
  static std::string BuildName(std::string_view first, std::string_view middle, std::string_view last);
  std::string GetTag(std::string_view first, std::string_view last) const;
  std::string GetTag(std::string_view first, std::string_view middle, std::string_view last) const;
  std::string GetTagComponent(std::string_view word) const;
  /// How many names the tables can make.
  int64_t NumberOfTotalCombinations() const;

 private:
  const TeamNameWords& words_;
};

/// The number of characters of UTF-8 text.
size_t CharacterCount(std::string_view text);

}  // namespace tolva::server
