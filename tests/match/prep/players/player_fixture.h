#pragma once
// Small players and teams for the player widgets' tests.
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/enum_members.h"
#include "model/team.h"

namespace tolva::testing {

/// A player with the current role (the wire's "TOP" ..., "" for a reserve) and one role proficiency.
inline std::shared_ptr<model::Player> MakePlayer(int32_t id, const std::string& role,
                                                 const std::string& roleProficiency) {
  auto p = std::make_shared<model::Player>();
  p->playerId = id;
  p->name = "Player " + std::to_string(id);
  if (!role.empty()) p->currentRole = role;
  // Ten attributes of 10 + the attribute's number: a power level of 145 without modifiers.
  p->attributes = std::make_shared<std::vector<std::shared_ptr<model::PlayerAttribute>>>();
  for (int a = 0; a < 10; ++a) {
    auto attribute = std::make_shared<model::PlayerAttribute>();
    attribute->type = std::string(EnumName(static_cast<model::PlayerAttributeType>(a)));
    attribute->currentValue = 10 + a;
    p->attributes->push_back(attribute);
  }
  p->proficiencies = std::make_shared<std::vector<std::shared_ptr<model::PlayerProficiency>>>();
  p->proficiencies->push_back(model::PlayerProficiency::Make(model::PlayerProficiencyType::ROLE, roleProficiency));
  return p;
}

inline std::shared_ptr<model::Team> MakeTeam(int32_t id,
                                             std::initializer_list<std::shared_ptr<model::Player>> players) {
  auto t = std::make_shared<model::Team>();
  t->teamId = id;
  t->name = "Team " + std::to_string(id);
  t->players = std::make_shared<std::vector<std::shared_ptr<model::Player>>>(players);
  return t;
}

}  // namespace tolva::testing
