/*
 * Builds an in-memory match from the rule catalogue and publishes it through global variables.
 * Fill gets the rules first, loading them from the content folder when their variable is empty,
 * because MakeOutput draws champions, power plays and tactics from them. MakeOutput produces the
 * match output, and SampleTeam the two rosters that go into the metadata. The phase is set last,
 * once output and metadata are in place.
 */
#include "match/prep/selection/play_selection_sample.h"

#include <filesystem>

#include "engine/content/library.h"

namespace tolva {

namespace mc = proto::matchcalc;
using Utils = PlaySelectionAspectsUtils;

void PlaySelectionSample::Describe(Fields& f) {
  f.Required("_matchOutput", _matchOutput)
      .Required("_matchMetadata", _matchMetadata)
      .Required("_currentPhaseNr", _currentPhaseNr);
  f.Required("_algorithmSettings", _algorithmSettings)("_advantage", _advantage);
  f.Op("Fill", &PlaySelectionSample::Fill);
}

// Reads no component state, which is why Fill adds the scaling advantage afterwards. Slots and
// champions are paired by index, so a catalogue with fewer champions than slots leaves the
// remaining slots without a pick.
std::shared_ptr<mc::MatchOutput> PlaySelectionSample::MakeOutput(const rules::IAlgorithmSettings& rules) {
  auto out = std::make_shared<mc::MatchOutput>();
  const auto& champions = rules.AllChampions();
  for (size_t i = 0; i < Utils::SlotOrder().size() && i < champions.size(); ++i) {
    auto* pick = out->add_picks_and_bans();
    pick->set_entity(Utils::SlotOrder()[i]);
    pick->set_picked_champion(champions[i].id);
  }
  for (auto [side, lane] : {std::pair{proto::SIDE_BLUE, mc::LANE_BOT}, std::pair{proto::SIDE_RED, mc::LANE_TOP}}) {
    auto* d = out->add_default_priority_lane();
    d->set_side(side);
    d->set_prioritylane(lane);
  }
  auto* match = out->mutable_match();
  for (size_t i = 0; i < 5 && i < champions.size(); ++i) {
    mc::EntityId entity = Utils::SlotOrder()[i];
    proto::Role role = Utils::RoleOf(entity);
    // This role gets an unavailable entry in place of an option, so the sample shows both cases.
    if (role == proto::ROLE_SUP) {
      auto* info = match->add_power_plays_unavailable_for_first_phase();
      info->set_entity(entity);
      info->set_reason(mc::POWER_PLAY_UNAVAILABLE_REASON_PROFICIENCY);
      continue;
    }
    const rules::PowerPlay* row = rules.GetPowerPlay(champions[i].powerPlay, role);
    if (!row) continue;
    auto* option = match->add_active_play_options_for_first_phase();
    option->set_entity(entity);
    option->set_selection_mode(row->selectionMode);
    option->set_is_power_play(true);
    option->set_is_preselected(role == proto::ROLE_MID);
    // A variant without a play in the catalogue is still added, disabled and unnamed, so that a
    // variant's position in the option stays equal to its index in the row.
    for (size_t v = 0; v < row->variants.size(); ++v) {
      auto* variant = option->add_variants();
      const auto& id = row->variants[v];
      variant->set_enabled(id.has_value());
      if (id)
        for (const rules::PlayData* play : {&rules.GetPlayData(*id, proto::SIDE_BLUE, proto::META_PHASE_EARLY, {})})
          variant->set_play_name(play->name);
    }
    for (size_t k = 0; k < row->laneVariantMapping.Size(); ++k) {
      auto* m = option->add_lane_variants();
      m->set_lane(row->laneVariantMapping.Keys()[k]);
      m->set_variant(row->laneVariantMapping.Values()[k]);
    }
    for (size_t k = 0; k < row->variantLaneMapping.Size(); ++k) {
      auto* m = option->add_variant_lanes();
      m->set_variant(row->variantLaneMapping.Keys()[k]);
      m->set_lane(row->variantLaneMapping.Values()[k]);
    }
  }
  int early = 0;
  for (const auto& c : rules.AllTacticConfigs()) {
    if (c.metaPhase != proto::META_PHASE_EARLY) continue;
    ++early;
    // The counter runs over early-phase tactics alone: the first gives Blue an entry at level 40,
    // the third gives Red one at level 20. With fewer than three such tactics Red gets no entry.
    for (auto [side, n, level] : {std::tuple{proto::SIDE_BLUE, 1, 40}, std::tuple{proto::SIDE_RED, 3, 20}})
      if (early == n) {
        auto* t = match->add_tactics();
        t->set_side(side);
        t->set_meta_phase(proto::META_PHASE_EARLY);
        t->set_id(c.id);
        t->set_tactic_id(static_cast<proto::TacticId>(n));
        t->set_level(level);
      }
  }
  return out;
}

namespace {
model::Ptr<model::Team> SampleTeam(int32_t id, const char* name, const char* tag, int value) {
  auto t = std::make_shared<model::Team>();
  t->teamId = id;
  t->name = name;
  t->tag = tag;
  t->players = std::make_shared<std::vector<model::Ptr<model::Player>>>();
  static const char* attributes[] = {"PERCEPTION", "POSITIONING", "PRECISION",  "SURVIVAL", "AGGRESSION",
                                     "DISCIPLINE", "KNOWLEDGE",   "LEADERSHIP", "TIMING",   "CREATIVITY"};
  int n = 0;
  for (const char* role : {"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"}) {
    auto p = std::make_shared<model::Player>();
    // The counter is raised before use, so team 1 has ids 11 to 15 and team 2 has 21 to 25,
    // without overlap.
    p->playerId = id * 10 + ++n;
    p->currentRole = role;
    p->attributes = std::make_shared<std::vector<model::Ptr<model::PlayerAttribute>>>();
    // The remainder adds 0 to 6 to the base, so players differ: with base 30, the third player's
    // attribute at index 4 gets 30 + 12 % 7 = 35.
    for (int a = 0; a < 10; ++a)
      p->attributes->push_back(
          std::make_shared<model::PlayerAttribute>(model::PlayerAttribute{attributes[a], value + (a * n) % 7}));
    t->players->push_back(p);
  }
  return t;
}
}  // namespace

void PlaySelectionSample::Fill() {
  auto rules = _algorithmSettings->Value();
  // Rules already in the variable are kept. Loaded ones are stored there, so a later Fill finds
  // them.
  if (!rules) {
    rules::EngineLogger logger;
    rules = rules::StringSettingsLoader::FromFolder(std::filesystem::path(ContentLibrary::Current().Root()) / "rules",
                                                    &logger)
                .Load();
    _algorithmSettings->Set(rules);
  }
  auto out = MakeOutput(*rules);
  out->mutable_match()->set_team_scaling_advantage_for_first_phase(_advantage);
  auto match = std::make_shared<model::MatchMetadata>();
  match->matchId = -1;
  match->isReplay = true;  // a sample: nothing is ever sent
  match->teamBlue = SampleTeam(1, "Northern Lights", "NRL", 30);
  match->teamRed = SampleTeam(2, "Crimson Tide", "CRT", 28);
  _matchOutput->Set(out);
  _matchMetadata->Set(match);
  // Minus one makes the next phase number 0, in line with the first-phase options above.
  _currentPhaseNr->Set(-1);
}

TOLVA_COMPONENT(PlaySelectionSample);

}  // namespace tolva
