/*
 * Answers questions about the play choice from a match output and a rules catalogue, without
 * changing either. Most lookups start from a phase number, which picks either the first-phase
 * fields or one phase log, and from an entity, which SideOf and RoleOf split into side and role.
 * GetPowerPlayData chains the small lookups: pick, default lane, option, variant, catalogue row,
 * play. The power functions meet in GetAspectPower, and the play order rests on HasAdvantage
 * through PlayOrderKey. The only state is the constant slot list, so calls need no order, but raw
 * pointers returned here live no longer than the output or catalogue they point into.
 */
#include "match/prep/selection/play_selection_utils.h"

#include "framework/log_utils.h"
#include "model/string_enums.h"
#include "rules/constants.h"

namespace tolva {

namespace mc = proto::matchcalc;
using Utils = PlaySelectionAspectsUtils;

namespace {

/// The phase log a selection after `phase` reads; none for -1 and for numbers outside the output.
const mc::PhaseLog* PhaseAt(const mc::MatchOutput& output, int phase) {
  // Both ends are checked because phase numbers come straight from callers: with 3 phases, 0 to 2
  // are valid and 3 gives null. The pointer aims into the output, so the caller must hold the
  // output while using it.
  if (phase < 0 || phase >= output.match().phases_size()) return nullptr;
  return &output.match().phases(phase);
}

/// A catalogue lookup that throws for absent keys, answered as none.
template <class F>
PlayDataRef Guarded(const AlgorithmSettingsPtr& settings, F lookup) {
  if (!settings) return nullptr;
  try {
    // This shared_ptr form points at the play but shares ownership with the catalogue. The lookup
    // must therefore return a reference into the catalogue itself; a reference to a temporary
    // would dangle.
    return PlayDataRef(settings, &lookup(*settings));
  } catch (const rules::CatalogueKeyError& e) {
    // Only a missing key is turned into null and logged. Any other exception passes through to the
    // caller.
    LogUtils::LogError(e.what());
    return nullptr;
  }
}

}  // namespace

std::vector<PowerPlayOptionRef> Utils::GetPowerPlayOptions(const MatchOutputPtr& matchOutput, int currentPhaseNr) {
  std::vector<PowerPlayOptionRef> out;
  if (!matchOutput) return out;
  const google::protobuf::RepeatedPtrField<mc::PowerPlayOption>* options = nullptr;
  // Every negative number selects the first-phase list here, while a number past the last phase
  // leaves the pointer null and yields an empty result.
  if (currentPhaseNr < 0)
    options = &matchOutput->match().active_play_options_for_first_phase();
  else if (const mc::PhaseLog* phase = PhaseAt(*matchOutput, currentPhaseNr))
    options = &phase->power_play_options();
  if (!options) return out;
  out.reserve(options->size());
  // Each handle points at one option yet owns a share of the whole output, so it stays valid after
  // the caller drops its own output handle.
  for (const mc::PowerPlayOption& option : *options) out.emplace_back(matchOutput, &option);
  return out;
}

// Returns a copy of the handle, not a reference into the list. Callers such as GetPowerPlayData
// pass a temporary vector, and the copy keeps the option alive after that vector is gone.
PowerPlayOptionRef Utils::FindOption(const std::vector<PowerPlayOptionRef>& options, mc::EntityId entity) {
  for (const auto& option : options)
    if (option && option->entity() == entity) return option;
  return nullptr;
}

std::optional<mc::PowerPlayUnavailableReason> Utils::GetUnavailableReason(const MatchOutput& matchOutput,
                                                                          int currentPhaseNr, mc::EntityId entity) {
  const google::protobuf::RepeatedPtrField<mc::PowerPlayUnavailabilityInfo>* infos = nullptr;
  if (currentPhaseNr < 0)
    infos = &matchOutput.match().power_plays_unavailable_for_first_phase();
  else if (const mc::PhaseLog* phase = PhaseAt(matchOutput, currentPhaseNr))
    infos = &phase->power_play_unavailability_infos();
  // The first entry for the entity wins. The list may be null here for a phase past the end, hence
  // the check before the loop.
  if (infos)
    for (const auto& info : *infos)
      if (info.entity() == entity) return info.reason();
  return std::nullopt;
}

mc::TeamScalingAdvantage Utils::GetScalingAdvantage(const MatchOutput& matchOutput, int phase) {
  // Only exactly -1 reads the first-phase field. Another negative number, such as -2, fails the
  // range check in PhaseAt and gives Unspecified.
  if (phase == -1) return matchOutput.match().team_scaling_advantage_for_first_phase();
  if (const mc::PhaseLog* p = PhaseAt(matchOutput, phase)) return p->team_scaling_advantage_for_next_phase();
  return mc::TEAM_SCALING_ADVANTAGE_UNSPECIFIED;
}

bool Utils::HasAdvantage(const MatchOutput& matchOutput, int phase, proto::Side side) {
  switch (GetScalingAdvantage(matchOutput, phase)) {
    case mc::TEAM_SCALING_ADVANTAGE_VERY_BLUE:
    case mc::TEAM_SCALING_ADVANTAGE_BLUE: return side == proto::SIDE_BLUE;
    case mc::TEAM_SCALING_ADVANTAGE_RED:
    case mc::TEAM_SCALING_ADVANTAGE_VERY_RED: return side == proto::SIDE_RED;
    default: return false;
  }
}

proto::MetaPhase Utils::NextMetaPhase(int currentPhaseNr) {
  // The phase number doubles as an order index: -1 becomes 0, the first phase, and 0 becomes 1,
  // the second.
  return model::MatchPhase::ToMetaPhase(model::MatchPhase::FromOrderIndex(currentPhaseNr + 1));
}

std::optional<mc::Lane> Utils::GetDefaultPriorityLane(const MatchOutput& matchOutput, proto::Side side) {
  for (const auto& entry : matchOutput.default_priority_lane())
    if (entry.side() == side) return entry.prioritylane();
  return std::nullopt;
}

const mc::TacticPhaseTeamInfo* Utils::GetTacticInfo(const MatchOutput& matchOutput, proto::Side side,
                                                    proto::MetaPhase metaPhase) {
  for (const auto& info : matchOutput.match().tactics())
    if (info.side() == side && info.meta_phase() == metaPhase) return &info;
  return nullptr;
}

proto::ChampionId Utils::GetChampionId(mc::EntityId entityId, const PickAndBanResults& picks) {
  for (const auto& pick : picks)
    if (pick.entity() == entityId) return pick.picked_champion();
  return proto::CHAMPION_ID_UNSPECIFIED;
}

ChampionRef Utils::GetChampion(const AlgorithmSettingsPtr& settings, proto::ChampionId championId) {
  // An unpicked entity arrives here as Unspecified and stops before the scan, so it can never
  // match a catalogue row.
  if (!settings || championId == proto::CHAMPION_ID_UNSPECIFIED) return nullptr;
  for (const rules::Champion& c : settings->AllChampions())
    if (c.id == championId) return ChampionRef(settings, &c);
  return nullptr;
}

ChampionRef Utils::GetChampion(const AlgorithmSettingsPtr& settings, mc::EntityId entityId,
                               const PickAndBanResults& picks) {
  return GetChampion(settings, GetChampionId(entityId, picks));
}

// Walks champion, role, meta phase and play id in turn, and returns null at the first missing
// step. The result is a raw pointer into the catalogue, so the caller must keep the catalogue
// alive; GetStandardPlay wraps it in a handle that does.
const rules::PlayData* Utils::FindStandardPlay(const rules::IAlgorithmSettings& settings, proto::Role role,
                                               proto::MetaPhase metaPhase, proto::Side side,
                                               proto::ChampionId championId, bool weakPlay) {
  const rules::Champion* champion = nullptr;
  // The scan has no break, so the last row would win if an id occurred twice, whereas GetChampion
  // returns the first.
  for (const rules::Champion& c : settings.AllChampions())
    if (c.id == championId) champion = &c;
  if (!champion) return nullptr;
  const auto* byPhase = champion->standardPlays.Find(role);
  const std::string* playId = byPhase ? byPhase->Find(metaPhase) : nullptr;
  if (!playId) return nullptr;
  // The play id can exist on the champion and still have no matching play row for this side, role
  // and phase. That lookup throws, and the failure is logged and answered as null.
  try {
    return &settings.GetStandardPlayData(*playId, side, role, metaPhase, proto::PLAY_MUTATION_UNSPECIFIED, weakPlay);
  } catch (const rules::CatalogueKeyError& e) {
    LogUtils::LogError(e.what());
    return nullptr;
  }
}

PlayDataRef Utils::GetStandardPlay(const AlgorithmSettingsPtr& settings, proto::Role role, proto::MetaPhase metaPhase,
                                   proto::Side side, proto::ChampionId championId, bool weakPlay) {
  if (!settings) return nullptr;
  const rules::PlayData* play = FindStandardPlay(*settings, role, metaPhase, side, championId, weakPlay);
  return play ? PlayDataRef(settings, play) : nullptr;
}

PlayDataRef Utils::GetStandardPlay(const AlgorithmSettingsPtr& settings, mc::EntityId entityId,
                                   proto::MetaPhase metaPhase, mc::Lane /*priorityLane*/,
                                   const PickAndBanResults& picks, bool /*weakPlay*/) {
  // Role, side and champion all derive from the entity, so an entity without a pick carries an
  // Unspecified champion id into the lookup.
  return GetStandardPlay(settings, RoleOf(entityId), metaPhase, SideOf(entityId), GetChampionId(entityId, picks),
                         false);
}

PlayDataRef Utils::GetStandardOrWeakPlay(const AlgorithmSettingsPtr& settings, proto::Role role,
                                         proto::MetaPhase metaPhase, proto::Side side, proto::ChampionId championId,
                                         proto::PlayName expectedPlayName) {
  PlayDataRef standard = GetStandardPlay(settings, role, metaPhase, side, championId, false);
  // A missing standard play and one with another name both fall through to the weak lookup. The
  // weak play's name is not compared, so callers can receive a play that differs from the expected
  // name.
  if (standard && standard->name == expectedPlayName) return standard;
  return GetStandardPlay(settings, role, metaPhase, side, championId, true);
}

PlayDataRef Utils::GetPowerPlayData(const AlgorithmSettingsPtr& settings, const MatchOutputPtr& matchOutput,
                                    int currentPhaseNr, mc::EntityId entityId) {
  if (!settings || !matchOutput) return nullptr;
  const mc::PickAndBanResult* pick = nullptr;
  for (const auto& p : matchOutput->picks_and_bans())
    if (p.entity() == entityId) {
      pick = &p;
      break;
    }
  // A missing pick or default lane is logged, while a missing option, mapping, champion or variant
  // below returns null silently, as an ordinary "no power play" answer.
  if (!pick) {
    LogUtils::LogErrorFormat("No Picks found for Entity {0}", {proto::TextName(entityId)});
    return nullptr;
  }
  proto::Role role = RoleOf(entityId);
  proto::Side side = SideOf(entityId);
  proto::MetaPhase metaPhase = NextMetaPhase(currentPhaseNr);
  std::optional<mc::Lane> lane = GetDefaultPriorityLane(*matchOutput, side);
  if (!lane) {
    LogUtils::LogErrorFormat("No Prioritylane found for Side {0}", {proto::TextName(side)});
    return nullptr;
  }
  PowerPlayOptionRef option = FindOption(GetPowerPlayOptions(matchOutput, currentPhaseNr), entityId);
  if (!option) return nullptr;
  const mc::LaneVariantMapping* mapping = nullptr;
  for (const auto& m : option->lane_variants())
    if (m.lane() == *lane) {
      mapping = &m;
      break;
    }
  if (!mapping) return nullptr;
  // The champion supplies the power play key; the role picks the row, and the mapping's variant
  // picks the play id within it. Row and id point into the catalogue, which the settings handle
  // holds for the whole call.
  ChampionRef champion = GetChampion(settings, pick->picked_champion());
  if (!champion) return nullptr;
  const rules::PowerPlay* row = settings->GetPowerPlay(champion->powerPlay, role);
  // A slot written "-" or a variant number outside the row holds no play.
  const std::string* playId = row ? row->Variant(mapping->variant()) : nullptr;
  if (!playId) return nullptr;
  // The lambda captures locals by reference, which works because Guarded calls it before returning
  // and stores nothing of it.
  return Guarded(settings, [&](const rules::IAlgorithmSettings& s) -> const rules::PlayData& {
    return s.GetPlayData(*playId, side, metaPhase, proto::PLAY_MUTATION_UNSPECIFIED);
  });
}

// Sums aspect power and power level over the dice-rolling participants, then weights the aspect
// part. With a = 40, p = 100, a boost and tactic level 10, the factor is 1.25 + 0.10 = 1.35 and
// the result 1.35 * 80 + 100 = 208. Without boost and at level 0 the factor is 0, and only p = 100
// remains.
float Utils::GetAspectPower(const rules::PlayData& play, proto::Side side, const model::Team* team,
                            proto::Aspect aspect, bool boostedPlay, float tacticLevel) {
  if (!team || !team->players) return 0;
  const auto* byRole = play.isDiceRollParticipant.Find(side);
  if (!byRole) return 0;
  const model::StatModMap* statMods = team->StatMods().get();
  int32_t a = 0, p = 0;
  for (const auto& player : team->GetParticipatingPlayers()) {
    const bool* participates = byRole->Find(player->GetCurrentRole());
    // A role missing from the side's table counts as not taking part, the same as an explicit
    // false.
    if (!participates || !*participates) continue;
    a += player->GetAspectPower(aspect, statMods);
    p += player->GetPowerLevel(statMods, true);
  }
  float factor = (boostedPlay ? 1.25f : 0.f) + tacticLevel / 100.f;
  return factor * static_cast<float>(2 * a) + static_cast<float>(p);
}

float Utils::GetOffensiveAspectPower(const rules::PlayData& play, proto::Side side, const model::Team* team,
                                     const rules::Champion& champion, bool boostedPlay, float tacticLevel) {
  return GetAspectPower(play, side, team, champion.aspect, boostedPlay, tacticLevel);
}

float Utils::GetOffensiveAspectPower(const AlgorithmSettingsPtr& settings, const model::Team* team,
                                     mc::EntityId entityId, proto::MetaPhase metaPhase, mc::Lane priorityLane,
                                     const PickAndBanResults& picks, bool boostedPlay, float tacticLevel) {
  PlayDataRef play = GetStandardPlay(settings, entityId, metaPhase, priorityLane, picks, false);
  ChampionRef champion = GetChampion(settings, entityId, picks);
  // Both are needed: the play decides who takes part, the champion which aspect counts.
  if (!play || !champion) return 0;
  return GetOffensiveAspectPower(*play, SideOf(entityId), team, *champion, boostedPlay, tacticLevel);
}

float Utils::GetDefensiveAspectPower(const rules::PlayData& play, proto::Side side, const model::Team* team,
                                     float tacticLevel) {
  // The boost is fixed to false, so the aspect counts only through the tactic level: level 10
  // gives a factor of 0.10.
  return GetAspectPower(play, side, team, play.defenseAspect, false, tacticLevel);
}

float Utils::GetDefensiveAspectPower(const AlgorithmSettingsPtr& settings, const model::Team* team,
                                     mc::EntityId entityId, proto::MetaPhase metaPhase, mc::Lane priorityLane,
                                     const PickAndBanResults& picks, float tacticLevel) {
  PlayDataRef play = GetStandardPlay(settings, entityId, metaPhase, priorityLane, picks, false);
  if (!play) return 0;
  return GetDefensiveAspectPower(*play, SideOf(entityId), team, tacticLevel);
}

proto::Aspect Utils::GetBoostedAspect(const AlgorithmSettingsPtr& settings, const MatchOutput& matchOutput,
                                      int currentPhaseNr, proto::Side side) {
  if (!settings) return proto::ASPECT_UNSPECIFIED;
  proto::MetaPhase meta = NextMetaPhase(currentPhaseNr);
  std::vector<const rules::TacticConfig*> configs;
  for (const rules::TacticConfig& c : settings->AllTacticConfigs())
    if (c.metaPhase == meta) configs.push_back(&c);
  const mc::TacticPhaseTeamInfo* info = GetTacticInfo(matchOutput, side, meta);
  if (!info) return proto::ASPECT_UNSPECIFIED;
  // Tactic ids count from 1 within the filtered list, not the whole catalogue. With three tactics
  // for the phase, id 1 reads index 0 and id 3 index 2; id 0 gives -1 and id 4 gives 3, both out
  // of range. Changing the order in which the list is filled changes which tactic an id means.
  int index = static_cast<int>(info->tactic_id()) - 1;
  if (index < 0 || index >= static_cast<int>(configs.size())) return proto::ASPECT_UNSPECIFIED;
  return configs[index]->boostAspect;
}

int Utils::PlayOrderKey(const MatchOutput& matchOutput, int phase, proto::Side side, int initiative) {
  // Lower keys play earlier. If Blue holds the advantage, a Red play of initiative 3 gets key 4
  // and goes after a Blue play of 3, but ties with a Blue play of 4; the stable sort then keeps
  // the given order.
  return (HasAdvantage(matchOutput, phase, rules::MatchEnumExtensions::Opponent(side)) ? 1 : 0) + initiative;
}

const std::vector<mc::EntityId>& Utils::SlotOrder() {
  // Widgets are matched to entities by index in this list, and the card list takes its first five
  // as the Blue team, so the order must not change.
  static const std::vector<mc::EntityId> order = {
      mc::ENTITY_ID_BLUE_TOP, mc::ENTITY_ID_BLUE_JNG, mc::ENTITY_ID_BLUE_MID, mc::ENTITY_ID_BLUE_BOT,
      mc::ENTITY_ID_BLUE_SUP, mc::ENTITY_ID_RED_TOP,  mc::ENTITY_ID_RED_JNG,  mc::ENTITY_ID_RED_MID,
      mc::ENTITY_ID_RED_BOT,  mc::ENTITY_ID_RED_SUP};
  return order;
}

mc::EntityId Utils::EntityOf(proto::Side side, proto::Role role) { return rules::SideAndRole{side, role}.Entity(); }

proto::Side Utils::SideOf(mc::EntityId entity) {
  // The range tests need each side's five entity values to be consecutive, Top first and Sup last.
  if (entity >= mc::ENTITY_ID_BLUE_TOP && entity <= mc::ENTITY_ID_BLUE_SUP) return proto::SIDE_BLUE;
  if (entity >= mc::ENTITY_ID_RED_TOP && entity <= mc::ENTITY_ID_RED_SUP) return proto::SIDE_RED;
  return proto::SIDE_UNSPECIFIED;
}

proto::Role Utils::RoleOf(mc::EntityId entity) {
  if (SideOf(entity) == proto::SIDE_UNSPECIFIED) return proto::ROLE_UNSPECIFIED;
  // Counts from Blue Top in steps of five. An entity seven after Blue Top gives 7 % 5 = 2 and role
  // number 3. This needs the Red block to start a multiple of five after Blue Top and the roles to
  // be numbered 1 to 5 in slot order.
  int offset = (static_cast<int>(entity) - static_cast<int>(mc::ENTITY_ID_BLUE_TOP)) % 5;
  return static_cast<proto::Role>(offset + 1);
}

}  // namespace tolva
