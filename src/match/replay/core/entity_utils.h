#pragma once
// What every converter and widget asks of an entity id, and the small text and record helpers of the match.
#include <string>
#include <string_view>

#include "proto/match.h"

namespace tolva {
class NamingScheme;
}

namespace tolva::match {

namespace pm = ::tolva::proto::matchcalc;

/// The look of a champion's attack.
enum class CombatFXType : int32_t { Bullet = 0, Missile = 1, Punch = 2, Sword = 3 };

/// The map's entities by id: nine towers and a core per side, ten players, two monsters and two minion waves.
/// Any other id has no side, kind or role.
struct EntityUtils {
  static proto::Side GetSideFromEntityId(pm::EntityId id);
  static proto::Role GetRoleFromEntityId(pm::EntityId id);
  static pm::EntityType GetEntityTypeFromEntityId(pm::EntityId id);
  /// Blue players are 20 + role, Red 25 + role, for the five roles; anything else is Unspecified.
  static pm::EntityId GetEntityFromSideAndRole(proto::Side side, proto::Role role);
  static CombatFXType GetCombatFXTypeFromChampionClass(proto::ChampionClass championClass);
  /// The id's member name ("BlueTop", "TowerR23"), which track names are built from.
  static std::string Name(pm::EntityId id);
};

struct NamingSchemeUtils {
  /// The identifier re-spelled: decoded in the original scheme, encoded in the target one.
  static std::string Convert(std::string_view sourceValue, const NamingScheme& originalNaming,
                             const NamingScheme& targetNaming);
};

struct MatchOutputExtensions {
  /// The champion picked for a player slot; throws std::out_of_range "Match Data didn't contain requested pick"
  /// when the output has no pick for it.
  static proto::ChampionId GetChampionIdFor(const pm::MatchOutput& match, proto::Side side, proto::Role role);
  static proto::ChampionId GetChampionIdFor(const pm::MatchOutput& match, pm::EntityId entityId);
};

struct InlineSpriteUtils {
  /// `count` inline sprite tags of one name and colour, without separator; empty for a count of 0 or less.
  static std::string RepeatSpriteWithColor(std::string_view spriteName, std::string_view colorCode, int count);
};

}  // namespace tolva::match
