/*
 * Converts attributes through one table, indexed by the attribute's number in one direction and
 * scanned in the other. Currency subtypes are matched against the registered member names, roles
 * and champion classes against small local tables. Input that fits nothing is treated differently
 * by method: the short-name conversions throw, most others give an unspecified or None value, and
 * the way back from the protocol logs and falls back to a real attribute.
 */
#include "model/attributes.h"

#include <cctype>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/services/format.h"

namespace tolva::model {

namespace {

// A row does not hold its own attribute number: its position is the number. A row moved or
// inserted out of step with PlayerAttributeType would silently give wrong answers in both
// directions.
struct AttributeRow {
  const char* shortName;
  proto::Attribute attribute;
  proto::Aspect aspect;
};

// In PlayerAttributeType order; the protocol numbers run in another order in the middle.
constexpr AttributeRow kRows[] = {
    {"PER", proto::ATTRIBUTE_PER, proto::ASPECT_PER_KNW}, {"POS", proto::ATTRIBUTE_POS, proto::ASPECT_POS_LDS},
    {"PRE", proto::ATTRIBUTE_PRE, proto::ASPECT_PRE_DIS}, {"SRV", proto::ATTRIBUTE_SRV, proto::ASPECT_SRV_AGR},
    {"AGR", proto::ATTRIBUTE_AGR, proto::ASPECT_SRV_AGR}, {"DIS", proto::ATTRIBUTE_DIS, proto::ASPECT_PRE_DIS},
    {"KNW", proto::ATTRIBUTE_KNW, proto::ASPECT_PER_KNW}, {"LDS", proto::ATTRIBUTE_LDS, proto::ASPECT_POS_LDS},
    {"TME", proto::ATTRIBUTE_TME, proto::ASPECT_TME_CRE}, {"CRE", proto::ATTRIBUTE_CRE, proto::ASPECT_TME_CRE},
};

// A member's name as the backend spells it: upper case, with an underscore where a word begins after a lower-case
// letter (BasicTicket is BASIC_TICKET, VC stays VC).
std::string WireName(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    // Both tests read the original name, since the output is already upper case. The casts are
    // needed because the cctype functions are undefined for negative char values.
    if (i > 0 && std::isupper(static_cast<unsigned char>(name[i])) &&
        std::islower(static_cast<unsigned char>(name[i - 1])))
      out += '_';
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  }
  return out;
}

// Null for a number outside the ten. Such values do occur, as Parse turns any 32-bit number into
// an attribute, so callers have to handle null.
const AttributeRow* Row(PlayerAttributeType type) {
  auto i = static_cast<int32_t>(type);
  return i >= 0 && i < 10 ? &kRows[i] : nullptr;
}

// Lower-casing has to come first, or it would undo the raised first letter: PER becomes per, then
// Per.
std::string Capitalized(std::string_view s) { return text::UpperFirst(text::AsciiLower(s)); }

}  // namespace

std::string PlayerAttributeExtensions::ToShortString(PlayerAttributeType type) {
  if (auto* r = Row(type)) return r->shortName;
  throw std::out_of_range("no short name for attribute " + std::to_string(static_cast<int32_t>(type)));
}

PlayerAttributeType PlayerAttributeExtensions::FromShortString(std::string_view shortName) {
  for (int32_t i = 0; i < 10; ++i)
    if (shortName == kRows[i].shortName) return static_cast<PlayerAttributeType>(i);
  throw std::out_of_range("no attribute has the short name " + std::string(shortName));
}

std::string PlayerAttributeExtensions::ToCapitalizedLongString(PlayerAttributeType type) {
  return Capitalized(TypeOf<PlayerAttributeType>().enumInfo->Name(static_cast<int64_t>(type)));
}

// Goes through ToShortString and so throws for a number outside the ten as well.
std::string PlayerAttributeExtensions::ToCapitalizedShortString(PlayerAttributeType type) {
  return Capitalized(ToShortString(type));
}

proto::Attribute PlayerAttributeExtensions::ToProto(PlayerAttributeType type) {
  auto* r = Row(type);
  return r ? r->attribute : proto::ATTRIBUTE_UNSPECIFIED;
}

proto::Aspect PlayerAttributeExtensions::ToAspect(PlayerAttributeType type) {
  auto* r = Row(type);
  return r ? r->aspect : proto::ASPECT_UNSPECIFIED;
}

// Scans the table instead of casting, because the two enumerations are ordered differently. The
// fallback cannot be told from a real PERCEPTION by its value, so an out-of-range attribute sent
// through ToProto and back comes out as PERCEPTION.
PlayerAttributeType PlayerAttributeExtensions::ToPlayerAttributeType(proto::Attribute attribute) {
  for (int32_t i = 0; i < 10; ++i)
    if (kRows[i].attribute == attribute) return static_cast<PlayerAttributeType>(i);
  log::Error("Unsupported Attribute " + proto::TextName(attribute) + " in ToPlayerAttributeType");
  return PlayerAttributeType::PERCEPTION;
}

std::optional<PlayerAttributeType> PlayerAttributeExtensions::Parse(std::string_view name) {
  auto& members = TypeOf<PlayerAttributeType>().enumInfo->members;
  for (size_t i = 0; i < 10; ++i)
    if (members[i].first == name) return static_cast<PlayerAttributeType>(members[i].second);
  // The number is not held to the ten attributes: "12" gives a value for which ToProto answers
  // Unspecified and ToShortString throws.
  auto number = text::ParseInt(name);
  // Without the range check a number such as 4294967296 would be cut to 0 and pass for PERCEPTION.
  if (number && *number >= INT32_MIN && *number <= INT32_MAX) return static_cast<PlayerAttributeType>(*number);
  return std::nullopt;
}

// Spells each registered member the backend's way and compares exactly, so a newly registered
// member is recognised without a change here, while "fans" in lower case gives None.
CurrencyEffectSubtype CurrencyEffectSubtypeExtensions::ToCurrencyEffectSubtype(const Str& subType) {
  if (subType)
    for (auto& [name, v] : EnumNames<CurrencyEffectSubtype>::Get())
      if (v != CurrencyEffectSubtype::None && WireName(name) == *subType) return v;
  return CurrencyEffectSubtype::None;
}

// Not the inverse of ToCurrencyEffectSubtype: BASICTICKET has no underscore, and passing it back
// there gives None.
std::string CurrencyEffectSubtypeExtensions::GetName(CurrencyEffectSubtype subtype) {
  return text::AsciiUpper(TypeOf<CurrencyEffectSubtype>().enumInfo->Name(static_cast<int64_t>(subtype)));
}

// The match is exact and case matters; an unset text and an unknown one give the same result, so a
// caller cannot tell them apart.
proto::Role EnumStringConvertUtil::RoleFromString(const Str& role) {
  static const std::pair<std::string_view, proto::Role> names[] = {{"TOP", proto::ROLE_TOP},
                                                                   {"JUNGLER", proto::ROLE_JNG},
                                                                   {"MID", proto::ROLE_MID},
                                                                   {"BOTTOM", proto::ROLE_BOT},
                                                                   {"SUPPORT", proto::ROLE_SUP}};
  if (role)
    for (auto& [n, v] : names)
      if (n == *role) return v;
  return proto::ROLE_UNSPECIFIED;
}

proto::ChampionClass EnumStringConvertUtil::ChampionClassFromString(const Str& championClass) {
  static const std::pair<std::string_view, proto::ChampionClass> names[] = {
      {"ASSASSIN", proto::CHAMPION_CLASS_ASSASSIN},
      {"TANK", proto::CHAMPION_CLASS_TANK},
      {"MARKSMAN", proto::CHAMPION_CLASS_MARKSMAN},
      {"MAGE", proto::CHAMPION_CLASS_MAGE},
      {"SPECIALIST", proto::CHAMPION_CLASS_SPECIALIST}};
  if (championClass)
    for (auto& [n, v] : names)
      if (n == *championClass) return v;
  return proto::CHAMPION_CLASS_UNSPECIFIED;
}

}  // namespace tolva::model
