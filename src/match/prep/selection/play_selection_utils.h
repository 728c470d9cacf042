#pragma once
// The rules every view of the play choice between two phases shares: the options the backend offers for the next
// phase, the play a champion would run, a team's power in a play, the aspect a side's tactic boosts, which side
// holds the scaling advantage, and the order in which the champions play. Pure reads of the mirrored match output
// (own team Blue) and the rules catalogue.
//
// Phase numbers are those of the match scene: the index of the phase last played, -1 before the first phase. A
// number outside the output's phases reads as "nothing offered": no options, no advantage, no unavailability.
//
// What the views keep beyond one answer is held by shared handles: an option or a log entry keeps its match output
// alive, a champion or a play keeps its catalogue alive, so a replaced output or catalogue never leaves them
// dangling.
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/sort.h"
#include "model/team.h"
#include "proto/match.h"
#include "rules/catalogue.h"

namespace tolva {

using MatchOutputPtr = std::shared_ptr<const proto::matchcalc::MatchOutput>;
using AlgorithmSettingsPtr = std::shared_ptr<const rules::IAlgorithmSettings>;
/// An offered option, sharing its match output.
using PowerPlayOptionRef = std::shared_ptr<const proto::matchcalc::PowerPlayOption>;
/// A catalogue champion or play, sharing its catalogue.
using ChampionRef = std::shared_ptr<const rules::Champion>;
using PlayDataRef = std::shared_ptr<const rules::PlayData>;

struct PlaySelectionAspectsUtils {
  using MatchOutput = proto::matchcalc::MatchOutput;
  using PickAndBanResults = google::protobuf::RepeatedPtrField<proto::matchcalc::PickAndBanResult>;

  /// Places of the play order that play in a phase; the ninth and tenth champion are shown disabled.
  static constexpr int kLivePlaces = 8;

  /// The offered options of the selection after `currentPhaseNr`: the first-phase options at -1, else those of
  /// the phase. Empty for no output or a phase outside the output.
  static std::vector<PowerPlayOptionRef> GetPowerPlayOptions(const MatchOutputPtr& matchOutput, int currentPhaseNr);
  /// The first of `options` for the entity; none when there is none.
  static PowerPlayOptionRef FindOption(const std::vector<PowerPlayOptionRef>& options,
                                       proto::matchcalc::EntityId entity);
  /// The unavailability entry of the entity for the selection after `currentPhaseNr`; none when there is none.
  static std::optional<proto::matchcalc::PowerPlayUnavailableReason> GetUnavailableReason(
      const MatchOutput& matchOutput, int currentPhaseNr, proto::matchcalc::EntityId entity);

  /// The scaling advantage of the selection after `phase`; Unspecified for a phase outside the output.
  static proto::matchcalc::TeamScalingAdvantage GetScalingAdvantage(const MatchOutput& matchOutput, int phase);
  /// Whether `side` holds the scaling advantage: VeryBlue and Blue for Blue, Red and VeryRed for Red; never for
  /// Neutral, Unspecified or any other value.
  static bool HasAdvantage(const MatchOutput& matchOutput, int phase, proto::Side side);

  /// The meta phase of the phase after `currentPhaseNr` (LATE3 and beyond have none: Unspecified).
  static proto::MetaPhase NextMetaPhase(int currentPhaseNr);
  /// The priority lane of the side's first entry in the output's default lanes; none when the side has none.
  static std::optional<proto::matchcalc::Lane> GetDefaultPriorityLane(const MatchOutput& matchOutput, proto::Side side);
  /// The first tactic entry of the side for the meta phase; none when there is none.
  static const proto::matchcalc::TacticPhaseTeamInfo* GetTacticInfo(const MatchOutput& matchOutput, proto::Side side,
                                                                    proto::MetaPhase metaPhase);

  /// The champion picked for the entity; none (Unspecified) when it has no pick.
  static proto::ChampionId GetChampionId(proto::matchcalc::EntityId entityId, const PickAndBanResults& picks);
  /// The catalogue champion picked for the entity; none without a pick or a catalogue row.
  static ChampionRef GetChampion(const AlgorithmSettingsPtr& settings, proto::matchcalc::EntityId entityId,
                                 const PickAndBanResults& picks);
  static ChampionRef GetChampion(const AlgorithmSettingsPtr& settings, proto::ChampionId championId);

  /// The champion's standard play (or its weak version) for a role and meta phase; none when the catalogue lacks
  /// a row on the way.
  static PlayDataRef GetStandardPlay(const AlgorithmSettingsPtr& settings, proto::Role role, proto::MetaPhase metaPhase,
                                     proto::Side side, proto::ChampionId championId, bool weakPlay);
  /// The same lookup for callers that hold the catalogue for the whole call (the timeline conversion): the row in
  /// the catalogue, or none.
  static const rules::PlayData* FindStandardPlay(const rules::IAlgorithmSettings& settings, proto::Role role,
                                                 proto::MetaPhase metaPhase, proto::Side side,
                                                 proto::ChampionId championId, bool weakPlay);
  /// The entity's standard play for the meta phase. `priorityLane` and `weakPlay` do not change the result: it is
  /// always the standard version.
  static PlayDataRef GetStandardPlay(const AlgorithmSettingsPtr& settings, proto::matchcalc::EntityId entityId,
                                     proto::MetaPhase metaPhase, proto::matchcalc::Lane priorityLane,
                                     const PickAndBanResults& picks, bool weakPlay);
  /// The standard play when its name is `expectedPlayName`, else the weak version of the same entry.
  static PlayDataRef GetStandardOrWeakPlay(const AlgorithmSettingsPtr& settings, proto::Role role,
                                           proto::MetaPhase metaPhase, proto::Side side, proto::ChampionId championId,
                                           proto::PlayName expectedPlayName);
  /// The entity's power play for the selection after `currentPhaseNr`: the variant its option maps to its side's
  /// DEFAULT priority lane, whatever lane is selected. None without a pick or default lane (both logged), without
  /// an option, a mapping, a catalogue power play or a variant in that slot.
  static PlayDataRef GetPowerPlayData(const AlgorithmSettingsPtr& settings, const MatchOutputPtr& matchOutput,
                                      int currentPhaseNr, proto::matchcalc::EntityId entityId);

  /// factor × (2 × A) + P over the team's participating players who roll the dice in the play for the side: A their
  /// power in `aspect`, P their power level, factor (1.25 when boosted, else 0) + tacticLevel / 100. 0 without a
  /// team, a roster or a participant.
  static float GetAspectPower(const rules::PlayData& play, proto::Side side, const model::Team* team,
                              proto::Aspect aspect, bool boostedPlay, float tacticLevel);
  /// Aspect power in the champion's own aspect.
  static float GetOffensiveAspectPower(const rules::PlayData& play, proto::Side side, const model::Team* team,
                                       const rules::Champion& champion, bool boostedPlay, float tacticLevel);
  /// The same for the entity's standard play and picked champion, on the entity's side; 0 when either is missing.
  static float GetOffensiveAspectPower(const AlgorithmSettingsPtr& settings, const model::Team* team,
                                       proto::matchcalc::EntityId entityId, proto::MetaPhase metaPhase,
                                       proto::matchcalc::Lane priorityLane, const PickAndBanResults& picks,
                                       bool boostedPlay, float tacticLevel);
  /// Aspect power in the play's defence aspect, never boosted.
  static float GetDefensiveAspectPower(const rules::PlayData& play, proto::Side side, const model::Team* team,
                                       float tacticLevel);
  static float GetDefensiveAspectPower(const AlgorithmSettingsPtr& settings, const model::Team* team,
                                       proto::matchcalc::EntityId entityId, proto::MetaPhase metaPhase,
                                       proto::matchcalc::Lane priorityLane, const PickAndBanResults& picks,
                                       float tacticLevel);

  /// The aspect the side's tactic boosts in the next phase: of the catalogue's tactics of that meta phase (in
  /// catalogue order), the one numbered by the side's tactic id, counted from 1. Unspecified when the side has no
  /// tactic entry or the id is outside those tactics.
  static proto::Aspect GetBoostedAspect(const AlgorithmSettingsPtr& settings, const MatchOutput& matchOutput,
                                        int currentPhaseNr, proto::Side side);

  /// A champion's place key in the play order: its play's initiative, plus 1 when the opponent side holds the
  /// scaling advantage.
  static int PlayOrderKey(const MatchOutput& matchOutput, int phase, proto::Side side, int initiative);
  /// Sorts the items into play order, ascending by key and stable, so equal keys keep their given (slot) order.
  template <class T, class SideOf, class InitiativeOf>
  static void SortByPlayOrder(std::vector<T>& items, const MatchOutput& matchOutput, int phase, SideOf sideOf,
                              InitiativeOf initiativeOf) {
    std::vector<std::pair<int, T>> keyed;
    keyed.reserve(items.size());
    for (auto& item : items)
      keyed.emplace_back(PlayOrderKey(matchOutput, phase, sideOf(item), initiativeOf(item)), std::move(item));
    StableSort(keyed, [](const auto& a, const auto& b) { return a.first < b.first; });
    items.clear();
    for (auto& [key, item] : keyed) items.push_back(std::move(item));
  }

  /// The ten player entities in slot order: Blue Top to Sup, then Red Top to Sup.
  static const std::vector<proto::matchcalc::EntityId>& SlotOrder();
  /// The entity of a side and role; Unspecified for any other side or role.
  static proto::matchcalc::EntityId EntityOf(proto::Side side, proto::Role role);
  /// The side and role of a player entity; Unspecified for any other entity.
  static proto::Side SideOf(proto::matchcalc::EntityId entity);
  static proto::Role RoleOf(proto::matchcalc::EntityId entity);
};

}  // namespace tolva
