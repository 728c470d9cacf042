#pragma once
// What screens read of a player: identity, condition, salary, rarity, power and potential, attributes and what the
// team's modifiers add to them, the contract, the training selection, the role and the proficiencies with their
// icons and infobox terms.
#include <optional>
#include <string>
#include <vector>

#include "framework/loca.h"
#include "framework/one_field_view.h"
#include "model/model_vars.h"
#include "model/vars/training.h"
#include "variables/match_enums.h"
#include "variables/rarity.h"

namespace tolva {

namespace player_values {
/// The proficiency's type name lower-cased with its first letter capitalised: "Class", "Role", "Champion"; none
/// for a type outside the three.
std::optional<std::string> CapitalizedType(const model::PlayerProficiency& p);
/// "Modal/Info/Proficiency/" with the capitalised type and `end`; none for a type outside the three.
std::optional<std::string> InfoboxKey(const model::PlayerProficiency& p, const char* end);
/// A champion proficiency's id: its specifier read as a decimal number ("007" is 7); none when it is not one.
std::optional<int32_t> ChampionId(const model::PlayerProficiency& p);
/// The proficiency's icon address: the champion's picture, or the class's or role's icon. The class icon is named
/// in capitals, as the atlas and every other user of it name it ("Ico_Class_MAGE").
std::optional<std::string> IconAddress(const model::PlayerProficiency& p);
std::optional<std::string> SpecialInfoTitleKey(const model::PlayerProficiency& p);
std::optional<std::string> SpecialInfoContentKey(const model::PlayerProficiency& p);
/// The term of the proficiency's name: the champion's, the class's or the role's; empty for another type.
std::string NameTerm(const model::PlayerProficiency& p);
/// The proficiencies with every class and role one before every champion one, each group in the player's order.
model::RefArray<model::PlayerProficiency> Sorted(const model::RefArray<model::PlayerProficiency>& list);
}  // namespace player_values

// ---- a player -----------------------------------------------------------------------------------------------------

TOLVA_VIEW(IdFromPlayer, SceneIntViewBase, PlayerReference, "_player", r.playerId);
TOLVA_VIEW(IdFromPlayerGlobal, GlobalIntViewBase, PlayerReference, "_player", r.playerId);
TOLVA_VIEW(NameFromPlayer, SceneStringViewBase, PlayerReference, "_player", r.name);
TOLVA_VIEW(ConditionFromPlayer, SceneIntViewBase, PlayerReference, "_player", r.condition);
TOLVA_VIEW(SalaryFromPlayer, SceneIntViewBase, PlayerReference, "_player", r.salary);
TOLVA_VIEW(RarityFromPlayer, SceneRarityViewBase, PlayerReference, "_player", r.rarity);

/// True without a player, never none.
class IsPlayerNull : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_player", player); }
  std::optional<bool> Compute() override { return !player.Value(); }
  PlayerReference player;
};

/// The player's power with the modifiers of `_statMods` (none: without), timing and creativity included.
class PlayerPowerFromPlayer : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_player", player)("_statMods", statMods); }
  std::optional<int32_t> Compute() override;
  PlayerReference player;
  StatModMapReference statMods;
};

/// The player's potential with the modifiers of `_statMods` (none: without).
class PotentialFromPlayer : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_player", player)("_statMods", statMods); }
  std::optional<int32_t> Compute() override;
  PlayerReference player;
  StatModMapReference statMods;
};

/// One attribute, named by `_attributeReference` when `_useAttributeReference`, else by `_attributeStatic` (a
/// member name, exactly), with the team's modifiers; none without a name, a player or attributes.
class AttributeFromPlayer : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override {
    f("_useAttributeReference", useAttributeReference)("_attributeReference", attributeReference);
    f("_attributeStatic", attributeStatic)("_player", player)("_statmods", statmods);
  }
  std::optional<int32_t> Compute() override;
  /// The member names of the attributes, for the choice of `_attributeStatic`.
  static const std::vector<std::string>& AttributeNames();
  bool useAttributeReference = false;
  StringReference attributeReference;
  std::string attributeStatic;
  PlayerReference player;
  StatModMapReference statmods;
};

/// What the team's modifiers add to one attribute (0 without modifiers); none without the attribute, a player or
/// attributes.
class AttributeIncreaseFromStatMods : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_player", player)("_attribute", attribute)("_statmods", statmods); }
  std::optional<int32_t> Compute() override;
  PlayerReference player;
  PlayerAttributeTypeReference attribute;
  StatModMapReference statmods;
};

TOLVA_VIEW(LongNameFromPlayerAttributeType, SceneStringViewBase, PlayerAttributeTypeReference, "_attribute",
           std::string(EnumName(r)));

/// The contract's time left at the server time when `_showRemaining` (negative once expired), else its whole
/// length in days; none without a player or a server time.
class ContractLengthFromPlayer : public SceneTimeSpanViewBase {
 public:
  void Describe(Fields& f) override { f("_player", player)("_showRemaining", showRemaining)("_now", now); }
  std::optional<TimeSpan> Compute() override;
  PlayerReference player;
  BoolReference showRemaining;
  DateTimeReference now;
};

/// Whether the player is chosen for the training being planned: none while none is, false without a player.
class SelectionStateFromPlayer : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_player", player)("_trainingState", trainingState); }
  std::optional<bool> Compute() override;
  PlayerReference player;
  TrainingStateReference trainingState;
};

/// The player's first role proficiency; none without one.
class RoleProficiencyFromPlayer : public SceneRoleViewBase {
 public:
  void Describe(Fields& f) override { f("_player", player); }
  std::optional<proto::Role> Compute() override;
  PlayerReference player;
};

/// The proficiencies, classes and roles first (`player_values::Sorted`); none without any.
class PlayerProficiencyListFromPlayer : public ScenePlayerProficiencyListViewBase {
 public:
  void Describe(Fields& f) override { f("_player", player); }
  model::RefArray<model::PlayerProficiency> Compute() override;
  PlayerReference player;
};

// ---- a role -------------------------------------------------------------------------------------------------------

TOLVA_VIEW(StringFromPlayerRole, SceneStringViewBase, RoleReference, "_role", proto::TextName(r));

/// "Object/PlayerRole/Short/" or (without `_short`) "Object/PlayerRole/Long/" and the role's name.
class LocaFromPlayerRole : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_role", role)("_short", isShort); }
  std::optional<std::string> Compute() override;
  RoleReference role;
  bool isShort = false;
};

// ---- a proficiency ------------------------------------------------------------------------------------------------

TOLVA_VIEW(ProficiencyAddressFromPlayerProficiency, SceneStringViewBase, PlayerProficiencyReference, "_proficiency",
           player_values::IconAddress(r));
TOLVA_VIEW(InfoboxTitleLocaFromPlayerProficiency, SceneStringViewBase, PlayerProficiencyReference, "_proficiency",
           player_values::InfoboxKey(r, "/Title"));
TOLVA_VIEW(InfoboxContentLocaFromPlayerProficiency, SceneStringViewBase, PlayerProficiencyReference, "_proficiency",
           player_values::InfoboxKey(r, "/Content"));
TOLVA_VIEW(SpecialInfoTitleLocaKeyFromPlayerProficiency, SceneStringViewBase, PlayerProficiencyReference,
           "_proficiency", player_values::SpecialInfoTitleKey(r));
TOLVA_VIEW(SpecialInfoContentLocaKeyFromPlayerProficiency, SceneStringViewBase, PlayerProficiencyReference,
           "_proficiency", player_values::SpecialInfoContentKey(r));

/// The translated name of a proficiency of the type `playerProficiencyType` (a member name), for an infobox's
/// name parameter; none for another type. Follows the language.
class InfoboxLocaParamFromPlayerProficiency : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_proficiency", proficiency)("playerProficiencyType", playerProficiencyType); }
  std::optional<std::string> Compute() override;
  PlayerProficiencyReference proficiency;
  std::string playerProficiencyType;

 protected:
  Sources EventSources() override { return {proficiency, &LocaChangedVariable::Instance()}; }
};

}  // namespace tolva
