#pragma once
// The fixed orders in which the rules walk sides, roles, lanes, phases, attributes, aspects, dice outcomes and
// tactics, with their table spellings; and the player entity of a side and role.
#include <array>
#include <cstddef>

#include "rules/types.h"

namespace tolva::rules {

template <class E>
struct Named {
  E value;
  const char* name;  // as the tables' headers write it
};

/// An aspect and its two attributes.
struct AspectAttributePair {
  Aspect aspect;
  std::array<Attribute, 2> attributes;
};

namespace detail {
template <class E, size_t N>
constexpr std::array<E, N> ValuesOf(const std::array<Named<E>, N>& named) {
  std::array<E, N> values{};
  for (size_t i = 0; i < N; ++i) values[i] = named[i].value;
  return values;
}
template <size_t N>
constexpr std::array<Aspect, N> AspectsOf(const std::array<AspectAttributePair, N>& pairs) {
  std::array<Aspect, N> aspects{};
  for (size_t i = 0; i < N; ++i) aspects[i] = pairs[i].aspect;
  return aspects;
}
}  // namespace detail

/// The orders every table reader follows; the `...Name` lists pair each value with its header spelling.
struct Constants {
  static constexpr std::array<Named<Side>, 2> SideName = {{{proto::SIDE_BLUE, "BLUE"}, {proto::SIDE_RED, "RED"}}};
  static constexpr std::array<Side, 2> Sides = detail::ValuesOf(SideName);

  static constexpr std::array<Named<Role>, 5> RoleName = {{{proto::ROLE_TOP, "TOP"},
                                                           {proto::ROLE_JNG, "JNG"},
                                                           {proto::ROLE_MID, "MID"},
                                                           {proto::ROLE_BOT, "BOT"},
                                                           {proto::ROLE_SUP, "SUP"}}};
  static constexpr std::array<Role, 5> Roles = detail::ValuesOf(RoleName);

  /// Lanes with their member names in capitals, as the power plays' lane columns write them.
  static constexpr std::array<Named<Lane>, 3> LaneName = {
      {{proto::matchcalc::LANE_TOP, "TOP"}, {proto::matchcalc::LANE_MID, "MID"}, {proto::matchcalc::LANE_BOT, "BOT"}}};
  static constexpr std::array<Lane, 3> Lanes = detail::ValuesOf(LaneName);

  static constexpr std::array<Named<MetaPhase>, 3> MetaPhaseName = {
      {{proto::META_PHASE_EARLY, "EARLY"}, {proto::META_PHASE_MID, "MID"}, {proto::META_PHASE_LATE, "LATE"}}};
  static constexpr std::array<MetaPhase, 3> MetaPhases = detail::ValuesOf(MetaPhaseName);

  static constexpr std::array<Attribute, 5> MechanicalAttributes = {
      proto::ATTRIBUTE_PER, proto::ATTRIBUTE_POS, proto::ATTRIBUTE_PRE, proto::ATTRIBUTE_SRV, proto::ATTRIBUTE_TME};
  static constexpr std::array<Attribute, 5> PersonalityAttributes = {
      proto::ATTRIBUTE_KNW, proto::ATTRIBUTE_DIS, proto::ATTRIBUTE_AGR, proto::ATTRIBUTE_LDS, proto::ATTRIBUTE_CRE};
  static constexpr std::array<Attribute, 10> Attributes = {
      proto::ATTRIBUTE_PER, proto::ATTRIBUTE_POS, proto::ATTRIBUTE_PRE, proto::ATTRIBUTE_SRV, proto::ATTRIBUTE_TME,
      proto::ATTRIBUTE_KNW, proto::ATTRIBUTE_DIS, proto::ATTRIBUTE_AGR, proto::ATTRIBUTE_LDS, proto::ATTRIBUTE_CRE};

  static constexpr std::array<AspectAttributePair, 5> AspectAttributes = {{
      {proto::ASPECT_PER_KNW, {proto::ATTRIBUTE_PER, proto::ATTRIBUTE_KNW}},
      {proto::ASPECT_POS_LDS, {proto::ATTRIBUTE_POS, proto::ATTRIBUTE_LDS}},
      {proto::ASPECT_PRE_DIS, {proto::ATTRIBUTE_PRE, proto::ATTRIBUTE_DIS}},
      {proto::ASPECT_SRV_AGR, {proto::ATTRIBUTE_SRV, proto::ATTRIBUTE_AGR}},
      {proto::ASPECT_TME_CRE, {proto::ATTRIBUTE_TME, proto::ATTRIBUTE_CRE}},
  }};
  static constexpr std::array<Aspect, 5> Aspects = detail::AspectsOf(AspectAttributes);

  static constexpr std::array<Named<DiceRollOutcome>, 3> DiceRollOutcomeNames = {
      {{proto::matchcalc::DICE_ROLL_OUTCOME_GOOD, "GOOD"},
       {proto::matchcalc::DICE_ROLL_OUTCOME_NEUTRAL, "NEUTRAL"},
       {proto::matchcalc::DICE_ROLL_OUTCOME_BAD, "BAD"}}};
  static constexpr std::array<DiceRollOutcome, 3> DiceRollOutcomes = detail::ValuesOf(DiceRollOutcomeNames);

  /// The order of the power plays' preference columns (not the enumeration's order).
  static constexpr std::array<Named<TacticId>, 5> TacticIdNames = {{{proto::TACTIC_ID_DEFENSE, "DEFENSE"},
                                                                    {proto::TACTIC_ID_OBJECTIVES, "OBJECTIVES"},
                                                                    {proto::TACTIC_ID_COMBAT, "COMBAT"},
                                                                    {proto::TACTIC_ID_SCALING, "SCALING"},
                                                                    {proto::TACTIC_ID_MAP_PLAY, "MAP_PLAY"}}};
  static constexpr std::array<TacticId, 5> TacticIds = detail::ValuesOf(TacticIdNames);
};

struct MatchEnumExtensions {
  /// RED for BLUE, BLUE for RED, any other side unchanged.
  static Side Opponent(Side side);
};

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
