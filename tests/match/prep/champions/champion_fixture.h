#pragma once
// Players and teams for judging champions: attributes chosen so that an aspect's share lands on a given ratio,
// proficiencies in classes, champions and roles, and the shipped catalogue's champions by aspect.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/team.h"
#include "rules/catalogue.h"
#include "tests/rules/shipped_rules.h"

namespace tolva::champions_test {

using model::Ptr;
using tolva::testing::ShippedCatalogue;

/// The two attributes whose sum is an aspect.
inline std::pair<const char*, const char*> AttributesOf(proto::Aspect aspect) {
  switch (aspect) {
    case proto::ASPECT_PER_KNW: return {"PERCEPTION", "KNOWLEDGE"};
    case proto::ASPECT_SRV_AGR: return {"SURVIVAL", "AGGRESSION"};
    case proto::ASPECT_PRE_DIS: return {"PRECISION", "DISCIPLINE"};
    case proto::ASPECT_POS_LDS: return {"POSITIONING", "LEADERSHIP"};
    default: return {"TIMING", "CREATIVITY"};
  }
}

/// A player whose attributes of the `strong` aspects are `high` and every other attribute `low`. With one strong
/// aspect its share of the power level is 2 × high / ((2 × high + 8 × low) / 5).
inline Ptr<model::Player> MakePlayer(int32_t id, const char* role, std::vector<proto::Aspect> strong, int high,
                                     int low) {
  static const char* names[] = {"PERCEPTION", "POSITIONING", "PRECISION",  "SURVIVAL", "AGGRESSION",
                                "DISCIPLINE", "KNOWLEDGE",   "LEADERSHIP", "TIMING",   "CREATIVITY"};
  auto p = std::make_shared<model::Player>();
  p->playerId = id;
  p->name = "Player " + std::to_string(id);
  p->currentRole = role;
  p->attributes = std::make_shared<std::vector<Ptr<model::PlayerAttribute>>>();
  p->proficiencies = std::make_shared<std::vector<Ptr<model::PlayerProficiency>>>();
  for (const char* n : names) {
    auto a = std::make_shared<model::PlayerAttribute>();
    a->type = n;
    a->currentValue = low;
    for (proto::Aspect s : strong) {
      auto [first, second] = AttributesOf(s);
      if (std::string(n) == first || std::string(n) == second) a->currentValue = high;
    }
    p->attributes->push_back(a);
  }
  return p;
}

inline void AddProficiency(model::Player& p, const char* type, std::string specifier) {
  auto prof = std::make_shared<model::PlayerProficiency>();
  prof->type = type;
  prof->specifier = std::move(specifier);
  p.proficiencies->push_back(prof);
}

/// The wire name of a lineup role: "TOP" ... "SUPPORT"; "" for none.
inline const char* WireRole(proto::Role role) {
  static const char* names[] = {"", "TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"};
  return role >= proto::ROLE_TOP && role <= proto::ROLE_SUP ? names[role] : "";
}

/// Five players in the five roles, all alike.
inline Ptr<model::Team> MakeTeam(int32_t teamId, std::vector<proto::Aspect> strong, int high, int low) {
  auto t = std::make_shared<model::Team>();
  t->teamId = teamId;
  t->players = std::make_shared<std::vector<Ptr<model::Player>>>();
  int id = teamId * 10;
  for (proto::Role role : {proto::ROLE_TOP, proto::ROLE_JNG, proto::ROLE_MID, proto::ROLE_BOT, proto::ROLE_SUP})
    t->players->push_back(MakePlayer(++id, WireRole(role), strong, high, low));
  return t;
}

/// Early, mid and late tactics of the own team's set-up.
inline void SetTactics(model::Team& team, std::vector<int32_t> ids) {
  team.activeMatchSetup = std::make_shared<model::TeamMatchSetup>();
  team.activeMatchSetup->tacticSetup = std::make_shared<model::TacticSetup>();
  team.activeMatchSetup->tacticSetup->tacticPhaseSetups = std::make_shared<std::vector<Ptr<model::TacticPhaseSetup>>>();
  const char* phases[] = {"EARLY1", "MID1", "LATE1"};
  for (size_t i = 0; i < ids.size() && i < 3; ++i) {
    auto e = std::make_shared<model::TacticPhaseSetup>();
    e->tacticId = ids[i];
    e->phase = std::string(phases[i]);
    team.activeMatchSetup->tacticSetup->tacticPhaseSetups->push_back(e);
  }
}

inline const rules::Champion& FirstOfAspect(proto::Aspect aspect) {
  for (const auto& c : ShippedCatalogue()->AllChampions())
    if (c.aspect == aspect) return c;
  throw std::runtime_error("the shipped catalogue has no champion of that aspect");
}

/// A tactic that boosts the aspect, and one that does not.
inline int32_t TacticBoosting(proto::Aspect aspect, bool boosts) {
  for (const auto& t : ShippedCatalogue()->AllTacticConfigs())
    if ((t.boostAspect == aspect) == boosts) return t.id;
  throw std::runtime_error("the shipped catalogue has no such tactic");
}

}  // namespace tolva::champions_test
