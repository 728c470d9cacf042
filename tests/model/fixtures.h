#pragma once
// Small builders for the records the formula tests compute on.
#include "model/team.h"

namespace tolva::model::testing {

/// A player built field by field: `Build().Role("TOP").Attr(PERCEPTION, 10)`.
struct PlayerBuilder {
  Ptr<Player> p = std::make_shared<Player>();
  PlayerBuilder& Id(int32_t id) {
    p->playerId = id;
    return *this;
  }
  /// Fields the player in `role` and gives him the role proficiency of the same name.
  PlayerBuilder& Role(const char* role) {
    p->currentRole = role;
    return Proficiency("ROLE", role);
  }
  PlayerBuilder& Proficiency(const char* type, const std::string& specifier) {
    if (!p->proficiencies) p->proficiencies = std::make_shared<std::vector<Ptr<PlayerProficiency>>>();
    auto prof = std::make_shared<PlayerProficiency>();
    prof->type = type;
    prof->specifier = specifier;
    p->proficiencies->push_back(prof);
    return *this;
  }
  PlayerBuilder& Attr(PlayerAttributeType type, int32_t value) {
    if (!p->attributes) p->attributes = std::make_shared<std::vector<Ptr<PlayerAttribute>>>();
    auto a = std::make_shared<PlayerAttribute>();
    a->type = TypeOf<PlayerAttributeType>().enumInfo->Name(static_cast<int64_t>(type));
    a->currentValue = value;
    p->attributes->push_back(a);
    return *this;
  }
  /// The eight attributes besides timing and creativity, all at `value`.
  PlayerBuilder& Basics(int32_t value) {
    for (int i = 0; i < 8; ++i) Attr(static_cast<PlayerAttributeType>(i), value);
    return *this;
  }
  PlayerBuilder& Bonus(int32_t playBonus) {
    p->playBonus = playBonus;
    return *this;
  }
  PlayerBuilder& Condition(int32_t condition) {
    p->condition = condition;
    return *this;
  }
  Ptr<Player> Build() { return p; }
};

inline Ptr<Team> TeamOf(std::vector<Ptr<Player>> players) {
  auto team = std::make_shared<Team>();
  team->players = std::make_shared<std::vector<Ptr<Player>>>(std::move(players));
  return team;
}

inline Ptr<StatMod> Mod(proto::stats::StatId id, float factor, float increased, float flat) {
  auto m = std::make_shared<StatMod>();
  m->id = id;
  m->factor = factor;
  m->increased = increased;
  m->flat = flat;
  return m;
}

}  // namespace tolva::model::testing
