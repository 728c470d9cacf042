/*
 * Converts enumeration numbers to readable names and back, working from protobuf descriptors
 * rather than hand-written tables. Making a name strips the prefix and recases the rest; parsing
 * looks the text up in an index built from those same names, then falls back to decimal digits.
 * The indexes are shared by all threads behind a mutex and live until the program ends. The typed
 * templates are defined here, so they link only for the enumerations in the list near the end.
 */
#include "proto/enum_text.h"
#include "proto/enum_text_count.h"

#include <google/protobuf/descriptor.h>

#include <atomic>
#include <cctype>
#include <charconv>
#include <memory>
#include <shared_mutex>
#include <unordered_map>

#include "proto/match.h"

namespace tolva::proto {
namespace {

// The cast matters: std::isdigit is undefined for a negative char, which any non-ASCII byte is
// where char is signed.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

/// Position after the enumeration-name prefix and its underscore, matched letter by letter ignoring case and
/// underscores (StatId's values begin STATID_), or 0 when the value name does not begin with the prefix.
size_t PrefixEnd(std::string_view typeName, std::string_view valueName) {
  // For type StatId and value STATID_PLAYER_TOP_ATTRIBUTE_SRV, the six letters bring pos to 6, the
  // underscore there moves the result to 7, and PLAYER_TOP_ATTRIBUTE_SRV is left.
  size_t pos = 0;
  for (char letter : typeName) {
    if (letter == '_') continue;
    while (pos < valueName.size() && valueName[pos] == '_') ++pos;
    if (pos == valueName.size() ||
        std::tolower(static_cast<unsigned char>(valueName[pos])) != std::tolower(static_cast<unsigned char>(letter))) {
      return 0;
    }
    ++pos;
  }
  return pos < valueName.size() && valueName[pos] == '_' ? pos + 1 : pos;
}

// Digits are copied and, like underscores, make the next letter upper case: PLAYER_2ND becomes
// Player2Nd. A result starting with a digit, such as 3V3, becomes _3V3, which also keeps names
// apart from decimal numbers when parsing.
std::string PascalCase(std::string_view words) {
  std::string text;
  bool upper = true;
  for (char c : words) {
    if (c == '_' || IsDigit(c)) {
      if (c != '_') text += c;
      upper = true;
    } else {
      text += static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                      : std::tolower(static_cast<unsigned char>(c)));
      upper = false;
    }
  }
  return !text.empty() && IsDigit(text.front()) ? "_" + text : text;
}

// Relaxed order is enough because the counter guards no other data.
std::atomic<uint64_t> namesMade{0};

// Together with std::equal_to<>, is_transparent lets find take a string_view without building a
// std::string for each look-up.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

/// An enumeration's values by text name, made once: a parse is one look-up, not a text made for every value.
/// Where two values share a name, the first listed has it, as a walk through the values would find.
using NameIndex = std::unordered_map<std::string, int, TextHash, std::equal_to<>>;

// Gives the index of one enumeration, building it on first use. Entries are never erased and each
// index sits behind its own pointer, so the returned reference stays valid after the lock is
// released.
const NameIndex& IndexOf(const google::protobuf::EnumDescriptor& type) {
  static std::shared_mutex mutex;
  static std::unordered_map<const google::protobuf::EnumDescriptor*, std::unique_ptr<NameIndex>> indexes;
  {
    std::shared_lock lock(mutex);
    if (auto it = indexes.find(&type); it != indexes.end()) return *it->second;
  }
  // Built outside the lock so that readers of other enumerations are not held up. Two threads may
  // both build the same index; emplace keeps the first one stored and drops the other, so both
  // callers get the same object.
  auto index = std::make_unique<NameIndex>();
  for (int i = 0; i < type.value_count(); ++i)
    index->emplace(TextName(type, type.value(i)->number()), type.value(i)->number());
  std::unique_lock lock(mutex);
  return *indexes.emplace(&type, std::move(index)).first->second;
}

std::optional<int> ParseDecimal(std::string_view text) {
  int number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The end check refuses trailing text such as 12x, and from_chars itself refuses a leading plus,
  // leading spaces and values that do not fit an int. A minus sign is accepted.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}  // namespace

std::string TextName(const google::protobuf::EnumDescriptor& type, int number) {
  const auto* value = type.FindValueByNumber(number);
  // An unlisted number is written as digits, which ParseTextName reads back to the same number.
  // This path makes no name and is not counted.
  if (value == nullptr) return std::to_string(number);
  std::string_view name = value->name();
  namesMade.fetch_add(1, std::memory_order_relaxed);
  return PascalCase(name.substr(PrefixEnd(type.name(), name)));
}

std::optional<int> ParseTextName(const google::protobuf::EnumDescriptor& type, std::string_view text) {
  const NameIndex& index = IndexOf(type);
  // Names are tried first, matching case exactly. No name begins with a digit, so a decimal text
  // cannot be taken for one.
  if (auto it = index.find(text); it != index.end()) return it->second;
  return ParseDecimal(text);
}

uint64_t TextNamesMade() { return namesMade.load(std::memory_order_relaxed); }

template <class E>
std::string TextName(E value) {
  return TextName(*google::protobuf::GetEnumDescriptor<E>(), static_cast<int>(value));
}

template <class E>
std::optional<E> ParseTextName(std::string_view text) {
  // A decimal text may give a number the enumeration does not list; it is cast and returned all
  // the same, so callers must not assume a known value.
  auto number = ParseTextName(*google::protobuf::GetEnumDescriptor<E>(), text);
  return number ? std::optional<E>(static_cast<E>(*number)) : std::nullopt;
}

template <class E>
const std::vector<E>& Values() {
  // Built once per enumeration, on first call, with the thread-safe initialisation of a local
  // static. Reading the descriptor leaves out the sentinel values that protobuf adds to generated
  // proto3 enumerations.
  static const std::vector<E> values = [] {
    const auto* type = google::protobuf::GetEnumDescriptor<E>();
    std::vector<E> list;
    for (int i = 0; i < type->value_count(); ++i) list.push_back(static_cast<E>(type->value(i)->number()));
    return list;
  }();
  return values;
}

// Every enumeration of the schema, in the order of its files.
// clang-format off
#define TOLVA_PROTO_ENUMS(X)               \
  X(Rarity)                                \
  X(Side)                                  \
  X(Role)                                  \
  X(Attribute)                             \
  X(Aspect)                                \
  X(ChampionClass)                         \
  X(PhaseName)                             \
  X(PlayName)                              \
  X(PlayMutation)                          \
  X(ChampionId)                            \
  X(TacticId)                              \
  X(TeamComposition)                       \
  X(MetaPhase)                             \
  X(SpriteMode)                            \
  X(MessageTextType)                       \
  X(RewardType)                            \
  X(match::MatchType)                      \
  X(stats::StatId)                         \
  X(matchcalc::EntityState)                \
  X(matchcalc::EntityType)                 \
  X(matchcalc::EntityId)                   \
  X(matchcalc::Location)                   \
  X(matchcalc::LocationReference)          \
  X(matchcalc::Lane)                       \
  X(matchcalc::SelectionMode)              \
  X(matchcalc::AggregateMethod)            \
  X(matchcalc::PickBonus)                  \
  X(matchcalc::TeamScalingAdvantage)       \
  X(matchcalc::DiceRollOutcome)            \
  X(matchcalc::DiceRollBypass)             \
  X(matchcalc::DiceRollOverride)           \
  X(matchcalc::PlayConsequence)            \
  X(matchcalc::PlayCancelReason)           \
  X(matchcalc::PowerPlayUnavailableReason) \
  X(matchcalc::EncounterType)              \
  X(matchcalc::CombatEventType)            \
  X(matchcalc::InterstitialImage)          \
  X(matchcalc::MatchTipIcon)
// clang-format on

#define TOLVA_INSTANTIATE(E)                                    \
  template std::string TextName<E>(E);                          \
  template std::optional<E> ParseTextName<E>(std::string_view); \
  template const std::vector<E>& Values<E>();
// Emits the three templates for each listed type. An enumeration missing from the list compiles at
// its call sites but fails to link.
TOLVA_PROTO_ENUMS(TOLVA_INSTANTIATE)
#undef TOLVA_INSTANTIATE
#undef TOLVA_PROTO_ENUMS

}  // namespace tolva::proto
