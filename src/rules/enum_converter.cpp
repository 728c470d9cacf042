/*
 * Turns cell text into enumeration numbers by folding both the cell and the member names to the
 * same form. TryConvert goes through one static Converter per enumeration, whose Convert looks in
 * the cache, then tries a decimal number, then the folded names. The name table is fixed once the
 * Converter is built and is read without a lock; only the cache changes afterwards and is guarded
 * by the mutex.
 */
#include "rules/enum_converter.h"

#include <google/protobuf/descriptor.h>

#include <cctype>
#include <charconv>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "proto/match.h"

namespace tolva::rules {

namespace {

std::string Folded(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// std::from_chars takes no leading plus, so one is cut first, and the end check rejects trailing
// text: "+12" gives 12, "12a" nothing. A number too large for int also gives nothing, and Convert
// then tries the text as a member name.
std::optional<int> Decimal(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

/// Folded member names of one enumeration, and the cache of converted cell texts.
struct Converter {
  std::unordered_map<std::string, int> members;
  std::shared_mutex mutex;
  std::unordered_map<std::string, int> cache;

  explicit Converter(const google::protobuf::EnumDescriptor& type) {
    for (int i = 0; i < type.value_count(); ++i) {
      int number = type.value(i)->number();
      members.emplace(Folded(proto::TextName(type, number)), number);
    }
  }

  std::optional<int> Convert(std::string_view text) {
    {
      std::shared_lock lock(mutex);
      if (auto it = cache.find(std::string(text)); it != cache.end()) return it->second;
    }
    std::string_view trimmed = Trimmed(text);
    std::optional<int> value = Decimal(trimmed);
    if (!value) {
      auto it = members.find(Folded(trimmed));
      if (it == members.end()) return std::nullopt;
      value = it->second;
    }
    // The shared lock has ended with its block, since std::shared_mutex cannot be upgraded and
    // asking for exclusive ownership while holding a shared one would deadlock. Another thread may
    // have stored the same text meanwhile; emplace then leaves that entry, whose value is equal.
    std::unique_lock lock(mutex);
    cache.emplace(std::string(text), *value);
    return value;
  }
};

/// One converter per enumeration, built on first use.
template <class E>
Converter& ConverterOf() {
  static Converter converter(*google::protobuf::GetEnumDescriptor<E>());
  return converter;
}

}  // namespace

template <class E>
bool EnumConverter<E>::TryConvert(std::string_view name, E& value) {
  auto number = ConverterOf<E>().Convert(name);
  value = static_cast<E>(number.value_or(0));
  return number.has_value();
}

template <class E>
std::string EnumConverter<E>::TypeName() {
  return std::string(google::protobuf::GetEnumDescriptor<E>()->name());
}

// clang-format off
#define TOLVA_RULES_ENUMS(X)             \
  X(proto::Side)                         \
  X(proto::Role)                         \
  X(proto::Attribute)                    \
  X(proto::Aspect)                       \
  X(proto::ChampionClass)                \
  X(proto::PlayName)                     \
  X(proto::PlayMutation)                 \
  X(proto::ChampionId)                   \
  X(proto::TacticId)                     \
  X(proto::TeamComposition)              \
  X(proto::MetaPhase)                    \
  X(proto::match::MatchType)             \
  X(proto::stats::StatId)                \
  X(proto::matchcalc::EntityId)          \
  X(proto::matchcalc::Location)          \
  X(proto::matchcalc::LocationReference) \
  X(proto::matchcalc::Lane)              \
  X(proto::matchcalc::SelectionMode)     \
  X(proto::matchcalc::DiceRollOutcome)   \
  X(proto::matchcalc::EncounterType)
// clang-format on

#define TOLVA_INSTANTIATE(E) template class EnumConverter<E>;
// The member templates are defined here and not in the header, so an enumeration needs an entry in
// the list above before other source files can link against its converter.
TOLVA_RULES_ENUMS(TOLVA_INSTANTIATE)
#undef TOLVA_INSTANTIATE
#undef TOLVA_RULES_ENUMS

}  // namespace tolva::rules
