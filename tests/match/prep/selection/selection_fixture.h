#pragma once
// A small match for the play choice: the shipped rules, ten picks, default lanes, two five-player clubs, and
// helpers that offer options and set advantages.
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "match/prep/selection/play_selection_utils.h"
#include "model/match.h"
#include "rules/catalogue.h"
#include "tests/rules/shipped_rules.h"

namespace tolva::selection_test {

namespace mc = proto::matchcalc;

/// Collects log lines for one test.
struct LogCapture {
  log::Session session;  // the test's own console level, gone with it
  std::vector<std::string> errors;
  int token;
  LogCapture() {
    log::SetConsoleLevel(LogLevel::Exception);
    token = log::Subscribe([this](const LogEntry& e) {
      if (e.level != LogLevel::Info) errors.push_back(e.text);
    });
  }
  ~LogCapture() { log::Unsubscribe(token); }
};

using tolva::testing::ShippedCatalogue;

/// A player in a lineup role whose attributes are `values` in the order of PlayerAttributeType.
inline model::Ptr<model::Player> MakePlayer(int32_t id, const char* role, std::vector<int> values) {
  static const char* names[] = {"PERCEPTION", "POSITIONING", "PRECISION",  "SURVIVAL", "AGGRESSION",
                                "DISCIPLINE", "KNOWLEDGE",   "LEADERSHIP", "TIMING",   "CREATIVITY"};
  auto p = std::make_shared<model::Player>();
  p->playerId = id;
  p->currentRole = role;
  p->attributes = std::make_shared<std::vector<model::Ptr<model::PlayerAttribute>>>();
  for (size_t i = 0; i < values.size() && i < 10; ++i) {
    auto a = std::make_shared<model::PlayerAttribute>();
    a->type = names[i];
    a->currentValue = values[i];
    p->attributes->push_back(a);
  }
  return p;
}

/// Five players, every attribute `value` (each aspect 2 × value, a power level of 10 × value).
inline model::Ptr<model::Team> MakeTeam(int32_t teamId, const char* tag, int value) {
  auto t = std::make_shared<model::Team>();
  t->teamId = teamId;
  t->tag = tag;
  t->players = std::make_shared<std::vector<model::Ptr<model::Player>>>();
  int id = teamId * 10;
  for (const char* role : {"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"})
    t->players->push_back(MakePlayer(++id, role, std::vector<int>(10, value)));
  return t;
}

/// Ten picks (champions 1 to 10 in slot order), Blue's default lane Bot, Red's Top, one played phase.
inline std::shared_ptr<mc::MatchOutput> MakeOutput() {
  auto out = std::make_shared<mc::MatchOutput>();
  int champion = 1;
  for (mc::EntityId e : PlaySelectionAspectsUtils::SlotOrder()) {
    auto* pick = out->add_picks_and_bans();
    pick->set_entity(e);
    pick->set_picked_champion(static_cast<proto::ChampionId>(champion++));
  }
  auto* blue = out->add_default_priority_lane();
  blue->set_side(proto::SIDE_BLUE);
  blue->set_prioritylane(mc::LANE_BOT);
  auto* red = out->add_default_priority_lane();
  red->set_side(proto::SIDE_RED);
  red->set_prioritylane(mc::LANE_TOP);
  out->mutable_match()->add_phases();
  return out;
}

/// An option for the entity that maps every lane to the variant the catalogue maps it to, with `variants`
/// variants, enabled as given.
inline mc::PowerPlayOption* Offer(google::protobuf::RepeatedPtrField<mc::PowerPlayOption>* options, mc::EntityId entity,
                                  mc::SelectionMode mode, std::vector<bool> enabled) {
  auto* o = options->Add();
  o->set_entity(entity);
  o->set_selection_mode(mode);
  o->set_is_power_play(true);
  for (size_t i = 0; i < enabled.size(); ++i) {
    auto* v = o->add_variants();
    v->set_enabled(enabled[i]);
    v->set_play_name(static_cast<proto::PlayName>(1 + i));
  }
  return o;
}

inline void MapLane(mc::PowerPlayOption* o, mc::Lane lane, int variant) {
  auto* m = o->add_lane_variants();
  m->set_lane(lane);
  m->set_variant(variant);
  auto* v = o->add_variant_lanes();
  v->set_lane(lane);
  v->set_variant(variant);
}

/// The catalogue's variant of the champion's power play for the role and lane.
inline int CatalogueVariant(proto::ChampionId champion, proto::Role role, mc::Lane lane) {
  auto rules = ShippedCatalogue();
  const rules::PowerPlay* row = rules->GetPowerPlay(rules->GetChampion(champion).powerPlay, role);
  return row->laneVariantMapping.At(lane);
}

}  // namespace tolva::selection_test
