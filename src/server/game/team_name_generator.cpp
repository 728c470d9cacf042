/*
 * Draws two- or three-word team names from the word lists and derives a short tag from the same
 * words. `Generate` repeats `TryGenerate` until a name passes both the sound test and the length
 * limit, and falls back to a fixed name when its tries run out. The random source belongs to the
 * caller and advances with every try. Lengths and cuts go by UTF-8 characters rather than bytes,
 * so a tag never splits an accented letter.
 */
#include "server/game/team_name_generator.h"

namespace tolva::server {

namespace {

constexpr std::string_view kVowels = "aeiouAEIOU";

// UTF-8 bytes after the first of a character have the form 10xxxxxx: "é" is C3 A9, and only A9
// matches.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

/// The first `n` characters of `text`.
std::string_view FirstCharacters(std::string_view text, size_t n) {
  // The result is a view into `text`, so it must not outlive it.
  size_t end = 0;
  for (size_t seen = 0; end < text.size() && seen < n; ++seen) {
    ++end;
    while (end < text.size() && IsContinuation(text[end])) ++end;
  }
  return text.substr(0, end);
}

// The list must not be empty: `size() - 1` would wrap round to the largest value.
const std::string& Draw(const std::vector<const std::string*>& words, std::mt19937_64& rng) {
  return *words[std::uniform_int_distribution<size_t>(0, words.size() - 1)(rng)];
}

// Holds pointers to the words, not copies, so both lists must outlive the result. Drawing from it
// gives each word the same chance, whichever list it came from.
std::vector<const std::string*> Joined(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<const std::string*> out;
  out.reserve(a.size() + b.size());
  for (const auto& w : a) out.push_back(&w);
  for (const auto& w : b) out.push_back(&w);
  return out;
}

}  // namespace

size_t CharacterCount(std::string_view text) {
  size_t n = 0;
  for (char c : text) n += IsContinuation(c) ? 0 : 1;
  return n;
}

// A negative `maxLength` counts as 0. The fixed fallback is returned whatever the limit, and
// `tries` then equals `kTries`, just as when the last try succeeds.
GeneratedTeamName TeamNameGenerator::Generate(std::mt19937_64& rng, int maxLength, int* tries) const {
  for (int i = 1; i <= kTries; ++i) {
    auto name = TryGenerate(rng);
    if (name && CharacterCount(name->name) <= static_cast<size_t>(std::max(maxLength, 0))) {
      if (tries) *tries = i;
      return *name;
    }
  }
  if (tries) *tries = kTries;
  return {"Cheesy Strats", "CHS"};
}

std::optional<GeneratedTeamName> TeamNameGenerator::TryGenerate(std::mt19937_64& rng) const {
  return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < 0.5 ? TryGenerateThreeWordName(rng)
                                                                     : TryGenerateTwoWordName(rng);
}

// The first word comes from the prefixes alone, while the other two may also come from `both`. All
// three are drawn before the test, so a rejected try has used up its draws.
std::optional<GeneratedTeamName> TeamNameGenerator::TryGenerateThreeWordName(std::mt19937_64& rng) const {
  const auto fronts = Joined(words_.prefix, words_.both), ends = Joined(words_.suffix, words_.both);
  const auto prefixes = Joined(words_.prefix, {});
  const std::string& first = Draw(prefixes, rng);
  const std::string& middle = Draw(fronts, rng);
  const std::string& last = Draw(ends, rng);
  if (SoundsStupid(first, middle, last)) return std::nullopt;
  return GeneratedTeamName{BuildName(first, middle, last), GetTag(first, middle, last)};
}

std::optional<GeneratedTeamName> TeamNameGenerator::TryGenerateTwoWordName(std::mt19937_64& rng) const {
  const auto fronts = Joined(words_.prefix, words_.both), ends = Joined(words_.suffix, words_.both);
  const std::string& first = Draw(fronts, rng);
  const std::string& last = Draw(ends, rng);
  if (SoundsStupid(first, last)) return std::nullopt;
  return GeneratedTeamName{BuildName(first, last), GetTag(first, last)};
}

bool TeamNameGenerator::SoundsStupid(std::string_view first, std::string_view last) {
  // Catches repeated words as well as one inside the other, with case mattering. An empty word is
  // found in any other and so is always rejected.
  if (first.find(last) != std::string_view::npos || last.find(first) != std::string_view::npos) return true;
  // An open ending clashes with some beginnings: "Rise of" followed by "To Win" is rejected.
  const bool openEnd = first.ends_with(" the") || first.ends_with(" of") || first.ends_with(" all");
  return openEnd && (last.starts_with("is ") || last.starts_with("To "));
}

// Tests neighbouring pairs, and allows " of" in only one of the first two words.
bool TeamNameGenerator::SoundsStupid(std::string_view first, std::string_view middle, std::string_view last) {
  return SoundsStupid(middle, last) || SoundsStupid(first, middle) ||
         (first.find(" of") != std::string_view::npos && middle.find(" of") != std::string_view::npos);
}

std::string TeamNameGenerator::BuildName(std::string_view first, std::string_view last) {
  return std::string(first) + " " + std::string(last);
}

std::string TeamNameGenerator::BuildName(std::string_view first, std::string_view middle, std::string_view last) {
  std::string name = std::string(first) + " " + std::string(middle) + " " + std::string(last);
  // The added "The " is part of the length `Generate` checks.
  return last == "is Real" ? "The " + name : name;
}

// The first matching rule wins, so a table entry overrides the rest. Otherwise "Kings of" gives
// "Ko", "Exiled" gives "X" and "Wolf" gives "WO".
std::string TeamNameGenerator::GetTagComponent(std::string_view word) const {
  if (auto it = words_.tagParts.find(std::string(word)); it != words_.tagParts.end()) return it->second;
  if (word.ends_with(" of")) return std::string(FirstCharacters(word, 1)) + "o";
  if (word.starts_with("Ex")) return "X";
  std::string part(FirstCharacters(word, 2));
  // Bytes outside ASCII stay as they are, since toupper works on single bytes and could damage a
  // multi-byte character.
  for (auto& c : part)
    if (!(static_cast<unsigned char>(c) & 0x80)) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return part;
}

std::string TeamNameGenerator::GetTag(std::string_view first, std::string_view middle, std::string_view last) const {
  std::string tag;
  // The component is a temporary that lives until the end of this statement, long enough for `+=`
  // to copy the character viewed.
  for (std::string_view word : {first, middle, last}) tag += FirstCharacters(GetTagComponent(word), 1);
  return tag;
}

std::string TeamNameGenerator::GetTag(std::string_view first, std::string_view last) const {
  std::string a = GetTagComponent(first), b = GetTagComponent(last);
  // Shortens one part when the two exceed three characters, keeping a leading vowel's part whole.
  // Without table entries, "Red" and "Wolf" give "REW", while "Red" and "Owl" give "ROW".
  if (CharacterCount(a) + CharacterCount(b) > 3) {
    if (!last.empty() && kVowels.find(last.front()) != std::string_view::npos)
      a = std::string(FirstCharacters(a, 1));
    else
      b = std::string(FirstCharacters(b, 1));
  }
  return a + b;
}

int64_t TeamNameGenerator::NumberOfTotalCombinations() const {
  const auto both = static_cast<int64_t>(words_.both.size()), prefix = static_cast<int64_t>(words_.prefix.size()),
             suffix = static_cast<int64_t>(words_.suffix.size());
  return (both + suffix - 1) * (prefix * (prefix + both) + both);
}

}  // namespace tolva::server
