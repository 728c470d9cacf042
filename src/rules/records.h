#pragma once
// The rows of the six rule tables, and the readers that build them from a table's text. Every reader fails
// with TableLoadError as a whole and reports bad cells to the logger (which may be null). A later row with the
// key of an earlier one replaces its record and keeps its place.
#include <array>
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/table.h"
#include "rules/types.h"

namespace tolva::rules {

/// One row of "Champions.tsv".
struct Champion {
  ChampionId id = proto::CHAMPION_ID_UNSPECIFIED;
  std::optional<std::string> name;
  ChampionClass championClass = proto::CHAMPION_CLASS_UNSPECIFIED;
  Aspect aspect = proto::ASPECT_UNSPECIFIED;
  MetaPhase powerSpike = proto::META_PHASE_UNSPECIFIED;
  TeamComposition compositionTag = proto::TEAM_COMPOSITION_UNSPECIFIED;
  std::array<Role, 2> preferredRoles = {};
  std::string powerPlay;  // a power-play id of "PowerPlayVariants.tsv"
  /// Standard-play ids of "StandardPlayVariants.tsv", roles TOP to SUP, phases EARLY to LATE.
  OrderedMap<Role, OrderedMap<MetaPhase, std::string>> standardPlays;
  int baseHp = 0;
  int baseDamage = 0;
  int numTargets = 0;
  float hitChance = 0;
  float playerDamageFactor = 0;
  float scalingBase = 0;
  float scalingPerStep = 0;
  float scalingMid = 0;
};

/// One row of "Tactics.tsv".
struct TacticConfig {
  int id = 0;
  TacticId name = proto::TACTIC_ID_UNSPECIFIED;
  MetaPhase metaPhase = proto::META_PHASE_UNSPECIFIED;
  Aspect boostAspect = proto::ASPECT_UNSPECIFIED;
  /// Player entity to place, BLUE_TOP to BLUE_SUP then RED_TOP to RED_SUP.
  OrderedMap<EntityId, Location> startPosition;
};

/// The key of a play: id (compared exactly), side, meta phase and mutation.
struct PlayKey {
  std::string id;
  Side side = proto::SIDE_UNSPECIFIED;
  MetaPhase metaPhase = proto::META_PHASE_UNSPECIFIED;
  PlayMutation mutation = proto::PLAY_MUTATION_UNSPECIFIED;
  auto operator<=>(const PlayKey&) const = default;
  /// "gank_mid Blue Early Unspecified".
  std::string Text() const;
};

template <class V>
using PerOutcome = OrderedMap<DiceRollOutcome, V>;
template <class V>
using PerSideRole = OrderedMap<Side, OrderedMap<Role, V>>;

/// One side's reading of a row of "Plays.tsv". "A" columns describe the playing side (`side`), "D" columns its
/// opponent.
struct PlayData {
  std::string id;
  Side side = proto::SIDE_UNSPECIFIED;
  MetaPhase metaPhase = proto::META_PHASE_UNSPECIFIED;
  PlayMutation mutation = proto::PLAY_MUTATION_UNSPECIFIED;
  PlayName name = proto::PLAY_NAME_UNSPECIFIED;
  int initiative = 0;
  int subInitiative = 0;
  PerSideRole<LocationReference> startPositionRefs;
  PerSideRole<LocationReference> endPositionRefs;
  PerSideRole<bool> isDiceRollParticipant;
  Role playmakerRole = proto::ROLE_UNSPECIFIED;
  Role activeAllyRole = proto::ROLE_UNSPECIFIED;
  std::optional<int> requiredOutnumber;
  EntityId activeTarget = proto::matchcalc::ENTITY_ID_UNSPECIFIED;
  std::optional<std::string> offenseGroup;
  std::optional<std::string> defenseGroup;
  Aspect defenseAspect = proto::ASPECT_UNSPECIFIED;
  PerOutcome<LocationReference> cameraLocation;
  PerOutcome<EncounterType> encounterType;
  PerOutcome<PerSideRole<std::optional<int>>> joinDelays;  // playing side first
  PerOutcome<bool> backdoor;
  PerOutcome<bool> allowMonster;
  PerOutcome<std::optional<float>> offenseMinion;
  PerOutcome<std::optional<float>> defenseMinion;
  PerOutcome<bool> selfSurprised;
  PerOutcome<bool> opponentSurprised;
  OrderedMap<Side, PerOutcome<int>> stayRounds;  // the playing side stays 0 rounds
  PerOutcome<bool> fullHeal;
  PerOutcome<bool> hitAndRun;
  PerOutcome<std::optional<std::string>> offenseFocus;
  PerOutcome<std::optional<std::string>> defenseFocus;
  PerOutcome<PerSideRole<int>> goldPerPlayer;  // playing side first
  PerOutcome<Role> levelupBonusRole;
  PerOutcome<std::vector<Role>> levelupDelayRole;
  PerOutcome<std::optional<RolesAndLocationReference>> roamDelay;
  PerOutcome<std::optional<RolesAndLocationReference>> opponentRoamDelay;
  PerOutcome<PlayMutation> setMutation;
  PerOutcome<int> teamInitiativeBonus;

  PlayKey Key() const { return {id, side, metaPhase, mutation}; }
  Side OpponentSide() const;
};

/// The key of a power play: id (compared exactly) and role.
struct PowerPlayKey {
  std::string id;
  Role role = proto::ROLE_UNSPECIFIED;
  auto operator<=>(const PowerPlayKey&) const = default;
};

/// One row of "PowerPlayVariants.tsv".
struct PowerPlay {
  std::string id;
  Role role = proto::ROLE_UNSPECIFIED;
  SelectionMode selectionMode = proto::matchcalc::SELECTION_MODE_UNSPECIFIED;
  OrderedMap<TacticId, int> tacticPreference;  // DEFENSE, OBJECTIVES, COMBAT, SCALING, MAP_PLAY
  /// Play ids, up to five; none for a slot written "-".
  std::vector<std::optional<std::string>> variants;
  /// Lane to variant index (0 to 4; -1 when the cell is missing or no number). Index with care.
  OrderedMap<Lane, int> laneVariantMapping;
  OrderedMap<int, Lane> variantLaneMapping;  // entries 0 to 4

  PowerPlayKey Key() const { return {id, role}; }
  /// The play id of a variant index, or none when the index is outside the list or the slot is empty.
  const std::string* Variant(int index) const;
};

/// "StandardPlayVariants.tsv": the play a champion's standard play runs for a role and meta phase.
struct StandardPlayVariant {
  /// The key of one variant: id (compared exactly), role, meta phase and weak version or not.
  struct Index {
    std::string standardPlayId;
    Role role = proto::ROLE_UNSPECIFIED;
    MetaPhase phase = proto::META_PHASE_UNSPECIFIED;
    bool isWeakPlay = false;
    auto operator<=>(const Index&) const = default;
  };

  /// Each row gives the TOP play id under the normal key and the WEAK one (empty when blank or missing) under
  /// the weak key.
  static OrderedMap<Index, std::string> ParseFromCsv(std::string_view text, ILogger* logger);
};

// File names of the six tables, as messages and the content folder name them.
inline constexpr std::string_view kChampionsTable = "Champions.tsv";
inline constexpr std::string_view kTacticsTable = "Tactics.tsv";
inline constexpr std::string_view kXpFromKillsTable = "XpFromKills.tsv";
inline constexpr std::string_view kPlaysTable = "Plays.tsv";
inline constexpr std::string_view kPowerPlaysTable = "PowerPlayVariants.tsv";
inline constexpr std::string_view kStandardPlaysTable = "StandardPlayVariants.tsv";

OrderedMap<ChampionId, Champion> ReadChampions(std::string_view text, ILogger* logger);
OrderedMap<int, TacticConfig> ReadTactics(std::string_view text, ILogger* logger);
/// Entry k is the experience for k kills. Kill counts must run 0, 1, 2, ...
std::vector<int> ReadXpFromKills(std::string_view text, ILogger* logger);
/// Rows for TEAM "ALL" give a BLUE and a RED record, "BLUE" or "RED" one, anything else none.
OrderedMap<PlayKey, PlayData> ReadPlays(std::string_view text, ILogger* logger);
OrderedMap<PowerPlayKey, PowerPlay> ReadPowerPlays(std::string_view text, ILogger* logger);

}  // namespace tolva::rules
