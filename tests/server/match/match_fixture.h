#pragma once
// Teams and inputs for calculator tests: five players a side with chosen strength, and the catalogue shipped.
#include <memory>

#include "proto/match.h"
#include "rules/catalogue.h"
#include "server/match/model.h"
#include "tests/rules/shipped_rules.h"

namespace tolva::server::match::testing {

using tolva::testing::ShippedCatalogue;

struct TeamSpec {
  double strength = 1.0;  // attribute scale
  int condition = 100;
  uint64_t seed = 1;  // varies the attribute spread and proficiencies
};

/// Adds one side's five players: attributes around 50 times the strength, one class and one champion proficiency.
inline void AddTeam(proto::matchcalc::MatchInput& in, proto::Side side, const TeamSpec& spec) {
  Rng rng(spec.seed * 31 + 7);
  const auto& champions = ShippedCatalogue()->AllChampions();
  for (int r = 0; r < 5; ++r) {
    auto* p = in.add_players();
    p->set_side(side);
    p->set_role(RoleOf(r));
    p->set_player_id(static_cast<uint64_t>(side) * 10 + r + 1);
    p->set_condition(spec.condition);
    for (int a = 1; a <= 10; ++a) {
      auto* v = p->add_attributes();
      v->set_attribute(static_cast<proto::Attribute>(a));
      v->set_value(static_cast<int>((40 + 20 * rng.Unit()) * spec.strength));
    }
    const auto& c = champions[rng.Below(champions.size())];
    p->add_champion_proficiencies(c.id);
    p->add_class_proficiencies(c.championClass);
  }
}

/// Two teams of the given specs, Blue first, with the match id as the seed.
inline proto::matchcalc::MatchInput Input(uint64_t matchId, const TeamSpec& blue, const TeamSpec& red) {
  proto::matchcalc::MatchInput in;
  in.set_match_id(matchId);
  AddTeam(in, proto::SIDE_BLUE, blue);
  AddTeam(in, proto::SIDE_RED, red);
  return in;
}

}  // namespace tolva::server::match::testing
