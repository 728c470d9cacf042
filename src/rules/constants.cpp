/*
 * Converts between a side with a role and the single player entity they stand for, and finds the
 * opposing side. Both conversions rest on the same numbering: each side's five entities are
 * consecutive and in the order of the roles.
 */
#include "rules/constants.h"

namespace tolva::rules {

Side MatchEnumExtensions::Opponent(Side side) {
  if (side == proto::SIDE_BLUE) return proto::SIDE_RED;
  if (side == proto::SIDE_RED) return proto::SIDE_BLUE;
  return side;
}

EntityId SideAndRole::Entity() const {
  // The numbers come from tables and messages, so anything outside the players' range names no entity.
  bool player =
      (side == proto::SIDE_BLUE || side == proto::SIDE_RED) && role >= proto::ROLE_TOP && role <= proto::ROLE_SUP;
  if (!player) return proto::matchcalc::ENTITY_ID_UNSPECIFIED;
  // The role's distance from ROLE_TOP is added to the side's first entity: a red role two places
  // after top gives the entity two places after ENTITY_ID_RED_TOP.
  int first = side == proto::SIDE_BLUE ? proto::matchcalc::ENTITY_ID_BLUE_TOP : proto::matchcalc::ENTITY_ID_RED_TOP;
  return static_cast<EntityId>(first + role - proto::ROLE_TOP);
}

SideAndRole SideAndRole::FromEntity(EntityId entity) {
  using namespace proto::matchcalc;
  // Undoes Entity() by taking the distance from the side's first entity.
  if (entity >= ENTITY_ID_BLUE_TOP && entity <= ENTITY_ID_BLUE_SUP)
    return {proto::SIDE_BLUE, static_cast<Role>(int{proto::ROLE_TOP} + entity - ENTITY_ID_BLUE_TOP)};
  if (entity >= ENTITY_ID_RED_TOP && entity <= ENTITY_ID_RED_SUP)
    return {proto::SIDE_RED, static_cast<Role>(int{proto::ROLE_TOP} + entity - ENTITY_ID_RED_TOP)};
  throw std::invalid_argument("Not a player: " + proto::TextName(entity));
}

}  // namespace tolva::rules
