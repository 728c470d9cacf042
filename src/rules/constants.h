#pragma once
// The fixed orders in which the rules walk sides, roles, lanes, phases, attributes, aspects, dice outcomes and
// tactics, with their table spellings; and the player entity of a side and role.
#include <array>
#include <utility>

#include "rules/types.h"

namespace tolva::rules {

template <class E>
struct Named {
  E value;
  const char* name;  // as the tables' headers write it
};

inline constexpr std::array<Named<Side>, 2> kSides = {{{proto::SIDE_BLUE, "BLUE"}, {proto::SIDE_RED, "RED"}}};
inline constexpr std::array<Named<Role>, 5> kRoles = {{{proto::ROLE_TOP, "TOP"},
                                                       {proto::ROLE_JNG, "JNG"},
                                                       {proto::ROLE_MID, "MID"},
                                                       {proto::ROLE_BOT, "BOT"},
                                                       {proto::ROLE_SUP, "SUP"}}};
inline constexpr std::array<Named<Lane>, 3> kLanes = {
    {{proto::matchcalc::LANE_TOP, "TOP"}, {proto::matchcalc::LANE_MID, "MID"}, {proto::matchcalc::LANE_BOT, "BOT"}}};
inline constexpr std::array<Named<MetaPhase>, 3> kMetaPhases = {
    {{proto::META_PHASE_EARLY, "EARLY"}, {proto::META_PHASE_MID, "MID"}, {proto::META_PHASE_LATE, "LATE"}}};
inline constexpr std::array<Attribute, 5> kMechanicalAttributes = {
    proto::ATTRIBUTE_PER, proto::ATTRIBUTE_POS, proto::ATTRIBUTE_PRE, proto::ATTRIBUTE_SRV, proto::ATTRIBUTE_TME};
inline constexpr std::array<Attribute, 5> kPersonalityAttributes = {
    proto::ATTRIBUTE_KNW, proto::ATTRIBUTE_DIS, proto::ATTRIBUTE_AGR, proto::ATTRIBUTE_LDS, proto::ATTRIBUTE_CRE};
inline constexpr std::array<Attribute, 10> kAttributes = {
    proto::ATTRIBUTE_PER, proto::ATTRIBUTE_POS, proto::ATTRIBUTE_PRE, proto::ATTRIBUTE_SRV, proto::ATTRIBUTE_TME,
    proto::ATTRIBUTE_KNW, proto::ATTRIBUTE_DIS, proto::ATTRIBUTE_AGR, proto::ATTRIBUTE_LDS, proto::ATTRIBUTE_CRE};
/// Each aspect with its two attributes.
inline constexpr std::array<std::pair<Aspect, std::array<Attribute, 2>>, 5> kAspects = {{
    {proto::ASPECT_PER_KNW, {proto::ATTRIBUTE_PER, proto::ATTRIBUTE_KNW}},
    {proto::ASPECT_POS_LDS, {proto::ATTRIBUTE_POS, proto::ATTRIBUTE_LDS}},
    {proto::ASPECT_PRE_DIS, {proto::ATTRIBUTE_PRE, proto::ATTRIBUTE_DIS}},
    {proto::ASPECT_SRV_AGR, {proto::ATTRIBUTE_SRV, proto::ATTRIBUTE_AGR}},
    {proto::ASPECT_TME_CRE, {proto::ATTRIBUTE_TME, proto::ATTRIBUTE_CRE}},
}};
inline constexpr std::array<Named<DiceRollOutcome>, 3> kDiceRollOutcomes = {
    {{proto::matchcalc::DICE_ROLL_OUTCOME_GOOD, "GOOD"},
     {proto::matchcalc::DICE_ROLL_OUTCOME_NEUTRAL, "NEUTRAL"},
     {proto::matchcalc::DICE_ROLL_OUTCOME_BAD, "BAD"}}};
/// The order of the power plays' preference columns (not the enumeration's order).
inline constexpr std::array<Named<TacticId>, 5> kTacticIds = {{{proto::TACTIC_ID_DEFENSE, "DEFENSE"},
                                                               {proto::TACTIC_ID_OBJECTIVES, "OBJECTIVES"},
                                                               {proto::TACTIC_ID_COMBAT, "COMBAT"},
                                                               {proto::TACTIC_ID_SCALING, "SCALING"},
                                                               {proto::TACTIC_ID_MAP_PLAY, "MAP_PLAY"}}};

/// RED for BLUE, BLUE for RED, any other side unchanged.
Side Opponent(Side side);

/// A side and a role, and the player entity they name.
struct SideAndRole {
  Side side = proto::SIDE_UNSPECIFIED;
  Role role = proto::ROLE_UNSPECIFIED;

  /// BLUE_TOP ... RED_SUP; Unspecified for any other side or role, numbers outside the enumerations included.
  EntityId Entity() const;
  /// Throws std::invalid_argument "Not a player: <member name>" for an entity that is no player.
  static SideAndRole FromEntity(EntityId entity);
  friend bool operator==(const SideAndRole&, const SideAndRole&) = default;
};

}  // namespace tolva::rules
