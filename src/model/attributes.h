#pragma once
// Player attributes, currency subtypes, and the conversions between the backend's strings, the game's plain
// enumerations and the protocol's enumerations.
#include <cstdint>
#include <string>

#include "engine/core/enum_members.h"
#include "model/string_enums.h"
#include "proto/match.h"

namespace tolva::model {

/// The ten player attributes; the names are also the backend's strings.
enum class PlayerAttributeType : int32_t {
  PERCEPTION,
  POSITIONING,
  PRECISION,
  SURVIVAL,
  AGGRESSION,
  DISCIPLINE,
  KNOWLEDGE,
  LEADERSHIP,
  TIMING,
  CREATIVITY
};

/// The currency of a currency effect; the names go into asset addresses as written.
enum class CurrencyEffectSubtype : int32_t { None, VC, HC, Fans, FAME, BasicTicket };

struct PlayerAttributeExtensions {
  /// "PER", "POS", ...; throws std::out_of_range for a number outside the ten attributes.
  static std::string ToShortString(PlayerAttributeType type);
  /// The attribute of a short name; throws std::out_of_range for any other string (case matters).
  static PlayerAttributeType FromShortString(std::string_view shortName);
  /// "Perception".
  static std::string ToCapitalizedLongString(PlayerAttributeType type);
  /// "Per"; the stat-modifier keys are built from it.
  static std::string ToCapitalizedShortString(PlayerAttributeType type);
  /// The protocol's attribute number; Unspecified outside the ten.
  static proto::Attribute ToProto(PlayerAttributeType type);
  /// The aspect the attribute belongs to; Unspecified outside the ten.
  static proto::Aspect ToAspect(PlayerAttributeType type);
  /// The inverse of ToProto; any other number logs an error and gives PERCEPTION.
  static PlayerAttributeType ToPlayerAttributeType(proto::Attribute attribute);
  /// The member named exactly `name`, or the member a decimal number gives; nothing otherwise.
  static std::optional<PlayerAttributeType> Parse(std::string_view name);
};

struct CurrencyEffectSubtypeExtensions {
  /// "VC", "HC", "FANS", "FAME", "BASIC_TICKET"; anything else (or none) is None.
  static CurrencyEffectSubtype ToCurrencyEffectSubtype(const Str& subType);
  /// The member's name upper-cased: BasicTicket gives BASICTICKET.
  static std::string GetName(CurrencyEffectSubtype subtype);
};

struct EnumStringConvertUtil {
  /// "TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"; anything else is Unspecified.
  static proto::Role RoleFromString(const Str& role);
  /// "ASSASSIN", "TANK", "MARKSMAN", "MAGE", "SPECIALIST"; anything else is Unspecified.
  static proto::ChampionClass ChampionClassFromString(const Str& championClass);
};

}  // namespace tolva::model

// JSON also reads the short codes of the eight trained attributes (PER ... LDS).
TOLVA_ENUM_MEMBERS_AND(
    tolva::model::PlayerAttributeType,
    ({"PER", tolva::model::PlayerAttributeType::PERCEPTION}, {"POS", tolva::model::PlayerAttributeType::POSITIONING},
     {"PRE", tolva::model::PlayerAttributeType::PRECISION}, {"SRV", tolva::model::PlayerAttributeType::SURVIVAL},
     {"AGR", tolva::model::PlayerAttributeType::AGGRESSION}, {"DIS", tolva::model::PlayerAttributeType::DISCIPLINE},
     {"KNW", tolva::model::PlayerAttributeType::KNOWLEDGE}, {"LDS", tolva::model::PlayerAttributeType::LEADERSHIP}),
    PERCEPTION, POSITIONING, PRECISION, SURVIVAL, AGGRESSION, DISCIPLINE, KNOWLEDGE, LEADERSHIP, TIMING, CREATIVITY);
TOLVA_ENUM_MEMBERS(tolva::model::CurrencyEffectSubtype, None, VC, HC, Fans, FAME, BasicTicket);
TOLVA_ENUM_MEMBERS(tolva::model::BrandingTypeId, None, ColorAB, Emblem, JerseyBaseColor, JerseyPattern);
