#pragma once
// Players, their attributes and proficiencies, and the stat modifiers of a team or a match side.
#include "model/attributes.h"
#include "model/items.h"

namespace tolva::model {

struct PlayerAttribute {
  Str type{};
  int32_t currentValue = 0;
  /// The member named exactly by `type` (or a decimal value); throws std::invalid_argument for any other.
  PlayerAttributeType GetAttributeType() const;
  void Describe(Fields& f) { f("type", type)("currentValue", currentValue); }
};

/// A proficiency in a role ("TOP" ...), a champion class or a champion (its id in decimal).
struct PlayerProficiency {
  Str type{};
  Str specifier{};
  static Ptr<PlayerProficiency> Make(const PlayerProficiencyType& type, Str specifier);
  const PlayerProficiencyType* GetProficiencyType() const { return PlayerProficiencyType::FromString(type); }
  void Describe(Fields& f) { f("type", type)("specifier", specifier); }
};

struct TeamHistory {
  int32_t teamId = 0;
  int64_t startTime = 0;
  int64_t endTime = 0;
  void Describe(Fields& f) { f("teamId", teamId)("startTime", startTime)("endTime", endTime); }
};

/// A modifier of one stat: (factor × base) × (increased + 1) + flat. An unset factor wipes the base value.
struct StatMod {
  proto::stats::StatId id = proto::stats::STATID_UNSPECIFIED;
  float factor = 0;
  float increased = 0;
  float flat = 0;
  float GetValue(float baseValue) const;
  void Describe(Fields& f) { f("id", id)("factor", factor)("increased", increased)("flat", flat); }
};

/// Stat modifiers by id, built from the array the backend sends.
class StatModMap {
 public:
  /// An absent array gives an empty map; an id given twice throws std::invalid_argument.
  explicit StatModMap(const RefArray<StatMod>& statMods = nullptr);
  /// None for Unspecified or an id without entry.
  Ptr<StatMod> GetStatMod(proto::stats::StatId id) const;
  std::map<proto::stats::StatId, Ptr<StatMod>> statModsById;
};

struct StatModMapUtils {
  /// "Player{role}Attribute{Per}", the member name of the role's StatId ("PlayerTopAttributePer").
  static std::string GetPlayerAttributeStatMod(proto::Role role, PlayerAttributeType attributeType);
};

/// One esports player.
struct Player {
  int32_t playerId = 0;
  int32_t playerTemplateId = 0;
  int64_t contractExpireAt = 0;
  bool seen = false;
  int32_t playBonus = 0;
  Str name{};
  Ptr<ProfilePictureSetup> profilePicture{};
  Str nationalityId{};
  Str currentRole{};
  Str state{};
  Str mood{};
  RefArray<PlayerAttribute> attributes{};
  RefArray<PlayerProficiency> proficiencies{};
  int32_t powerPotential = 0;
  Str characterPerk{};
  int32_t condition = 0;
  int32_t salary = 0;
  proto::Rarity rarity = proto::RARITY_UNSPECIFIED;
  RefArray<TeamHistory> history{};
  int32_t contractLength = 0;
  int32_t sellingPrice = 0;
  static constexpr PlayerAttributeType MechanicsAttributes[] = {
      PlayerAttributeType::PERCEPTION, PlayerAttributeType::POSITIONING, PlayerAttributeType::PRECISION,
      PlayerAttributeType::SURVIVAL};
  static constexpr PlayerAttributeType PersonalityAttributes[] = {
      PlayerAttributeType::AGGRESSION, PlayerAttributeType::DISCIPLINE, PlayerAttributeType::KNOWLEDGE,
      PlayerAttributeType::LEADERSHIP};

  /// The role in the lineup; Unspecified for a reserve.
  proto::Role GetCurrentRole() const { return EnumStringConvertUtil::RoleFromString(currentRole); }
  const PlayerState* GetState() const { return PlayerState::FromString(state); }
  const PlayerMood* GetMood() const { return PlayerMood::FromString(mood); }
  const CharacterPerk* GetCharacterPerk() const { return CharacterPerk::FromString(characterPerk); }
  float ConditionMultiplier() const { return static_cast<float>(condition) / 100.f; }
  Ptr<PlayerAttribute> GetBaseAttribute(PlayerAttributeType attributeType) const;
  /// The attribute after the stat modifier of the first role proficiency, truncated. No value without an
  /// attribute list or without that attribute; no modifier for a first role that is not one of the five.
  std::optional<int32_t> GetAttributeValue(PlayerAttributeType attributeType, const StatModMap* statMods) const;
  /// The sum of the aspect's two attributes; TmeCre without TIMING or CREATIVITY is a quarter of the power level
  /// of the other four. Throws std::logic_error when an attribute has no value, std::invalid_argument for an
  /// aspect that is none of the five.
  int32_t GetAspectPower(proto::Aspect aspect, const StatModMap* statMods) const;
  int32_t GetPowerLevel(const StatModMap* statMods, bool useTmeCre) const;
  int32_t GetPowerPotential(const StatModMap* statMods) const;
  /// Ties go to the later aspect of PerKnw, PosLds, PreDis, SrvAgr, TmeCre.
  proto::Aspect GetStrongestAspect(const StatModMap* statMods) const;
  /// [Unspecified] without a proficiency list.
  std::vector<proto::Role> GetAllProficiencyRoles() const;
  /// The first role proficiency; Unspecified when there is none.
  proto::Role GetProficiencyRole() const;
  bool IsProficientInRole(proto::Role role) const;
  /// The champion specifiers; none without a proficiency list.
  std::optional<std::vector<std::string>> GetAllProficiencyChampions() const;
  bool IsProficientWithChampion(int32_t championId) const;
  std::optional<std::vector<proto::ChampionClass>> GetAllProficiencyClasses() const;
  bool IsProficientWithClass(proto::ChampionClass championClass) const;
  /// The larger of (100 - playBonus) × factor and the reward's amount, rounded half to even.
  int32_t GetTpbIncrease(float teamPlayBonusIncreaseFactor, const Reward& reward) const;
  int32_t GetGearAspectPower(const Gear& gearItem, proto::Aspect aspect) const;
  int32_t GetGearPower(const Gear& gearItem) const;
  void Describe(Fields& f) {
    f("playerId", playerId)("playerTemplateId", playerTemplateId)("contractExpireAt", contractExpireAt)("seen", seen)(
        "playBonus", playBonus)("name", name)("profilePicture", profilePicture)("nationalityId", nationalityId)(
        "currentRole", currentRole)("state", state)("mood", mood)("attributes", attributes)(
        "proficiencies", proficiencies)("powerPotential", powerPotential)("characterPerk", characterPerk)(
        "condition", condition)("salary", salary)("rarity", rarity)("history", history)(
        "contractLength", contractLength)("sellingPrice", sellingPrice);
  }
};
}  // namespace tolva::model
