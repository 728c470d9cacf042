#include "proto/enum_text.h"

#include <google/protobuf/descriptor.h>

#include <cctype>
#include <charconv>

#include "proto/match.h"

namespace tolva::proto {
namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

/// Position after the enumeration-name prefix and its underscore, matched letter by letter ignoring case and
/// underscores (StatId's values begin STATID_), or 0 when the value name does not begin with the prefix.
size_t PrefixEnd(std::string_view typeName, std::string_view valueName) {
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

std::optional<int> ParseDecimal(std::string_view text) {
  int number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}  // namespace

std::string TextName(const google::protobuf::EnumDescriptor& type, int number) {
  const auto* value = type.FindValueByNumber(number);
  if (value == nullptr) return std::to_string(number);
  std::string_view name = value->name();
  return PascalCase(name.substr(PrefixEnd(type.name(), name)));
}

std::optional<int> ParseTextName(const google::protobuf::EnumDescriptor& type, std::string_view text) {
  for (int i = 0; i < type.value_count(); ++i) {
    if (TextName(type, type.value(i)->number()) == text) return type.value(i)->number();
  }
  return ParseDecimal(text);
}

template <class E>
std::string TextName(E value) {
  return TextName(*google::protobuf::GetEnumDescriptor<E>(), static_cast<int>(value));
}

template <class E>
std::optional<E> ParseTextName(std::string_view text) {
  auto number = ParseTextName(*google::protobuf::GetEnumDescriptor<E>(), text);
  return number ? std::optional<E>(static_cast<E>(*number)) : std::nullopt;
}

template <class E>
const std::vector<E>& Values() {
  static const std::vector<E> values = [] {
    const auto* type = google::protobuf::GetEnumDescriptor<E>();
    std::vector<E> list;
    for (int i = 0; i < type->value_count(); ++i) list.push_back(static_cast<E>(type->value(i)->number()));
    return list;
  }();
  return values;
}

// Every enumeration of the schema, in the order of its files.
#define TOLVA_PROTO_ENUMS(X)                                                                                        \
  X(Rarity)                                                                                                         \
  X(Side)                                                                                                           \
  X(Role)                                                                                                           \
  X(Attribute) X(Aspect) X(ChampionClass) X(PhaseName) X(PlayName) X(PlayMutation) X(ChampionId) X(TacticId)        \
      X(TeamComposition) X(MetaPhase) X(SpriteMode) X(MessageTextType) X(RewardType) X(match::MatchType)            \
          X(stats::StatId) X(matchcalc::EntityState) X(matchcalc::EntityType) X(matchcalc::EntityId)                \
              X(matchcalc::Location) X(matchcalc::LocationReference) X(matchcalc::Lane) X(matchcalc::SelectionMode) \
                  X(matchcalc::AggregateMethod) X(matchcalc::PickBonus) X(matchcalc::TeamScalingAdvantage)          \
                      X(matchcalc::DiceRollOutcome) X(matchcalc::DiceRollBypass) X(matchcalc::DiceRollOverride)     \
                          X(matchcalc::PlayConsequence) X(matchcalc::PlayCancelReason)                              \
                              X(matchcalc::PowerPlayUnavailableReason) X(matchcalc::EncounterType)                  \
                                  X(matchcalc::CombatEventType) X(matchcalc::InterstitialImage)                     \
                                      X(matchcalc::MatchTipIcon)

#define TOLVA_INSTANTIATE(E)                                    \
  template std::string TextName<E>(E);                          \
  template std::optional<E> ParseTextName<E>(std::string_view); \
  template const std::vector<E>& Values<E>();
TOLVA_PROTO_ENUMS(TOLVA_INSTANTIATE)
#undef TOLVA_INSTANTIATE
#undef TOLVA_PROTO_ENUMS

}  // namespace tolva::proto
