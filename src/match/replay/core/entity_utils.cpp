/*
 * Answers questions about map entities from fixed number ranges, and holds stateless helpers for
 * naming, picks and text. The side, role and type functions and GetEntityFromSideAndRole each
 * spell out their part of the same numbering, so a change to it must be made in all of them. The
 * pick lookup by side and role goes through the last of these.
 */
#include "match/replay/core/entity_utils.h"

#include <stdexcept>

#include <fmt/format.h>

#include "framework/loca.h"

namespace tolva::match {

proto::Side EntityUtils::GetSideFromEntityId(pm::EntityId id) {
  int v = static_cast<int>(id);
  if ((v >= 1 && v <= 10) || (v >= 21 && v <= 25) || v == pm::ENTITY_ID_BLUE_MINIONWAVE) return proto::SIDE_BLUE;
  if ((v >= 11 && v <= 20) || (v >= 26 && v <= 30) || v == pm::ENTITY_ID_RED_MINIONWAVE) return proto::SIDE_RED;
  if (v == pm::ENTITY_ID_DRAGON || v == pm::ENTITY_ID_HYDRA) return proto::SIDE_NPC;
  return proto::SIDE_UNSPECIFIED;
}

proto::Role EntityUtils::GetRoleFromEntityId(pm::EntityId id) {
  int v = static_cast<int>(id);
  // The offset is the role's number: 23 and 28 both give role 3. This undoes
  // GetEntityFromSideAndRole.
  if (v >= 21 && v <= 25) return static_cast<proto::Role>(v - 20);
  if (v >= 26 && v <= 30) return static_cast<proto::Role>(v - 25);
  return proto::ROLE_UNSPECIFIED;
}

pm::EntityType EntityUtils::GetEntityTypeFromEntityId(pm::EntityId id) {
  int v = static_cast<int>(id);
  // The ranges stop at 9 and 19, one short of those that decide the side; the cores are tested by
  // name.
  if ((v >= 1 && v <= 9) || (v >= 11 && v <= 19)) return pm::ENTITY_TYPE_TOWER;
  if (v == pm::ENTITY_ID_BLUE_CORE || v == pm::ENTITY_ID_RED_CORE) return pm::ENTITY_TYPE_CORE;
  if (v >= 21 && v <= 30) return pm::ENTITY_TYPE_PLAYER;
  if (v == pm::ENTITY_ID_DRAGON || v == pm::ENTITY_ID_HYDRA) return pm::ENTITY_TYPE_MONSTER;
  if (v == pm::ENTITY_ID_RED_MINIONWAVE || v == pm::ENTITY_ID_BLUE_MINIONWAVE) return pm::ENTITY_TYPE_MINIONWAVE;
  return pm::ENTITY_TYPE_UNSPECIFIED;
}

pm::EntityId EntityUtils::GetEntityFromSideAndRole(proto::Side side, proto::Role role) {
  int r = static_cast<int>(role);
  // Without this check a role number outside the five would land on another entity: for blue, 0
  // gives 20, which counts as red, and 6 gives 26, a red player.
  if (r < proto::ROLE_TOP || r > proto::ROLE_SUP) return pm::ENTITY_ID_UNSPECIFIED;
  if (side == proto::SIDE_BLUE) return static_cast<pm::EntityId>(20 + r);
  if (side == proto::SIDE_RED) return static_cast<pm::EntityId>(25 + r);
  return pm::ENTITY_ID_UNSPECIFIED;
}

CombatFXType EntityUtils::GetCombatFXTypeFromChampionClass(proto::ChampionClass c) {
  switch (c) {
    case proto::CHAMPION_CLASS_ASSASSIN: return CombatFXType::Punch;
    case proto::CHAMPION_CLASS_MARKSMAN: return CombatFXType::Bullet;
    case proto::CHAMPION_CLASS_MAGE:
    case proto::CHAMPION_CLASS_SPECIALIST: return CombatFXType::Missile;
    default: return CombatFXType::Sword;
  }
}

// The configured positions and map rectangles are keyed by this text, so a changed spelling breaks
// their lookups.
std::string EntityUtils::Name(pm::EntityId id) { return proto::TextName(id); }

std::string NamingSchemeUtils::Convert(std::string_view sourceValue, const NamingScheme& originalNaming,
                                       const NamingScheme& targetNaming) {
  return targetNaming.Encode(originalNaming.Decode(sourceValue));
}

proto::ChampionId MatchOutputExtensions::GetChampionIdFor(const pm::MatchOutput& match, proto::Side side,
                                                          proto::Role role) {
  // An invalid side or role is looked up as Unspecified, and throws unless an entry carries that
  // id.
  return GetChampionIdFor(match, EntityUtils::GetEntityFromSideAndRole(side, role));
}

proto::ChampionId MatchOutputExtensions::GetChampionIdFor(const pm::MatchOutput& match, pm::EntityId entityId) {
  // The first entry wins when several carry the entity.
  for (const auto& pick : match.picks_and_bans())
    if (pick.entity() == entityId) return pick.picked_champion();
  throw std::out_of_range("Match Data didn't contain requested pick");
}

std::string InlineSpriteUtils::RepeatSpriteWithColor(std::string_view spriteName, std::string_view colorCode,
                                                     int count) {
  // Built once and then repeated; name and colour go in verbatim, without quotes.
  std::string tag = fmt::format("<sprite name={} color={}>", spriteName, colorCode);
  std::string out;
  for (int i = 0; i < count; ++i) out += tag;
  return out;
}

}  // namespace tolva::match
