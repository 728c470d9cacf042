#pragma once
// What screens read of a team: figures of the own team or any other, of team previews, of the context stacks of
// detail screens, and of the user; the own team's fame infobox and the tactic icons.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/text_refs.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/infobox_content.h"
#include "model/model_vars.h"

namespace tolva {

/// A value read from one record: none without the record, else `Get` of it. `Get` may itself give none.
template <class Base, class R, auto Get>
class FieldOf : public Base {
 public:
  typename Base::Val Compute() override {
    auto record = source.Value();
    if (!record) return {};
    return Get(*record);
  }
  R source;
};

/// A value of a team in `_team`.
template <class Base, auto Get>
class FromTeam : public FieldOf<Base, TeamReference, Get> {
 public:
  void Describe(Fields& f) override { f("_team", this->source); }
};

/// A value of a team preview in `_teamPreview`.
template <class Base, auto Get>
class FromTeamPreview : public FieldOf<Base, TeamPreviewReference, Get> {
 public:
  void Describe(Fields& f) override { f("_teamPreview", this->source); }
};

namespace team_values {
/// A member of the team's fame; none without fame.
template <auto Member>
auto FameMember(const model::Team& t) -> std::optional<std::remove_cvref_t<decltype(model::Fame{}.*Member)>> {
  if (!t.fame) return std::nullopt;
  return (*t.fame).*Member;
}
/// GetPlayBonus() / 100 + 1, in single precision.
inline float PlayBonusFactor(const model::Team& t) { return static_cast<float>(t.GetPlayBonus()) / 100.f + 1.f; }
}  // namespace team_values

// ---- own or any team --------------------------------------------------------------------------------------------

// What each value reads of its record, one named function apiece: lambdas in class templates of a header are
// distinct types in every file that includes it.
namespace getters {
inline auto NameFromTeam(const model::Team& t) { return t.name; }
inline auto StringFromTeamTag(const model::Team& t) { return t.tag; }
inline auto UsernameFromTeam(const model::Team& t) { return t.coachName; }
inline auto VCFromTeam(const model::Team& t) { return t.vc; }
inline auto HCFromTeam(const model::Team& t) { return t.hc; }
inline auto RankingPointsFromTeam(const model::Team& t) { return t.rankingPoints; }
inline auto NextLeaguePointsFromTeam(const model::Team& t) { return t.nextLeagueAt; }
inline auto LeagueLevelFromTeam(const model::Team& t) { return t.primaryLeagueLevel; }
inline auto MaxTacticsLevelFromTeam(const model::Team& t) { return t.tacticMaxLevel; }
inline auto BTPFromTeam(const model::Team& t) { return t.TeamPower(); }
inline auto TeamConditionFromTeam(const model::Team& t) { return t.GetAverageCondition(); }
inline auto TeamplayBonusExtraFromTeam(const model::Team& t) { return team_values::PlayBonusFactor(t) - 1.f; }
inline auto IsTutorialFromTeam(const model::Team& t) { return t.IsInTutorial(); }
inline auto StatModsFromTeam(const model::Team& t) { return t.StatMods(); }
inline auto TeamIdFromTeamGlobal(const model::Team& t) { return t.teamId; }
inline auto TeamplayBonusFromTeamGlobal(const model::Team& t) { return t.GetPlayBonus(); }
inline auto MatchPreparationFromTeamGlobal(const model::Team& t) { return t.GetMatchPreparation(); }
inline auto TeamIdFromTeamPreview(const model::TeamPreview& p) { return p.teamId; }
inline auto NameFromTeamPreview(const model::TeamPreview& p) { return p.name; }
inline auto TagFromTeamPreview(const model::TeamPreview& p) { return p.tag; }
inline auto WinsFromTeamPreview(const model::TeamPreview& p) { return p.wins; }
inline auto LossesFromTeamPreview(const model::TeamPreview& p) { return p.losses; }
inline auto PlayerFromContext(const model::PlayerWithTeam& p) { return p.player; }
inline auto UserIdFromUser(const model::User& u) { return u.userId; }
}  // namespace getters

class NameFromTeam : public FromTeam<SceneStringViewBase, &getters::NameFromTeam> {};
class StringFromTeamTag : public FromTeam<SceneStringViewBase, &getters::StringFromTeamTag> {};
class UsernameFromTeam : public FromTeam<SceneStringViewBase, &getters::UsernameFromTeam> {};
class VCFromTeam : public FromTeam<SceneIntViewBase, &getters::VCFromTeam> {};
class HCFromTeam : public FromTeam<SceneIntViewBase, &getters::HCFromTeam> {};
class RankingPointsFromTeam : public FromTeam<SceneIntViewBase, &getters::RankingPointsFromTeam> {};
class NextLeaguePointsFromTeam : public FromTeam<SceneIntViewBase, &getters::NextLeaguePointsFromTeam> {};
class LeagueLevelFromTeam : public FromTeam<SceneIntViewBase, &getters::LeagueLevelFromTeam> {};
class MaxTacticsLevelFromTeam : public FromTeam<SceneIntViewBase, &getters::MaxTacticsLevelFromTeam> {};
class BTPFromTeam : public FromTeam<SceneIntViewBase, &getters::BTPFromTeam> {};
class FameFromTeam : public FromTeam<SceneIntViewBase, team_values::FameMember<&model::Fame::fame>> {};
class FameLevelFromTeam : public FromTeam<SceneIntViewBase, team_values::FameMember<&model::Fame::level>> {};
class FameMaxCurrentLevelFromTeam
    : public FromTeam<SceneIntViewBase, team_values::FameMember<&model::Fame::nextLevelAt>> {};
class FameProgressFromTeam : public FromTeam<SceneFloatViewBase, team_values::FameMember<&model::Fame::progress>> {};
class IsAtMaxFameLevelFromTeam
    : public FromTeam<SceneBoolViewBase, team_values::FameMember<&model::Fame::isAtMaxLevel>> {};
class TeamConditionFromTeam : public FromTeam<SceneFloatViewBase, &getters::TeamConditionFromTeam> {};
/// The play bonus as a factor: 5 % gives 1.05.
class TeamplayBonusFromTeam : public FromTeam<SceneFloatViewBase, team_values::PlayBonusFactor> {};
/// The play bonus as a fraction, taken from the factor: 5 % gives 1.05f - 1.
class TeamplayBonusExtraFromTeam : public FromTeam<SceneFloatViewBase, &getters::TeamplayBonusExtraFromTeam> {};
class IsTutorialFromTeam : public FromTeam<SceneBoolViewBase, &getters::IsTutorialFromTeam> {};
class StatModsFromTeam : public FromTeam<SceneStatModMapViewBase, &getters::StatModsFromTeam> {};

/// The term of the fame infobox: at the highest level, or below it. None without a value.
class FameInfoContentFromTeam : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_isAtMaxFameLevel", isAtMaxFameLevel); }
  std::optional<std::string> Compute() override;
  BoolReference isAtMaxFameLevel;
};

/// Whether the team is a generated one ("BOT"); false without a team, never none.
class IsBotFromTeam : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_team", team); }
  std::optional<bool> Compute() override;
  TeamReference team;
};

/// True without a team, never none.
class IsTeamNull : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_team", team); }
  std::optional<bool> Compute() override { return !team.Value(); }
  TeamReference team;
};

/// The team's id and the own team's id compared as optional ids: two missing ids agree. Never none.
class IsTeamOwnTeam : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_team", team)("_ownTeamId", ownTeamId); }
  std::optional<bool> Compute() override;
  TeamReference team;
  IntReference ownTeamId;
};

/// The lineup player in `_role`; with `Unspecified`, the reserve at `_reserveSlot` (zero-based, in the order of
/// first proficiency role, then id). None without a team, a roster or a player there.
class PlayerFromTeam : public ScenePlayerViewBase {
 public:
  void Describe(Fields& f) override { f("_team", team)("_role", role)("_reserveSlot", reserveSlot); }
  model::Ptr<model::Player> Compute() override;
  TeamReference team;
  proto::Role role = proto::ROLE_UNSPECIFIED;
  int32_t reserveSlot = 0;
};

// ---- global values of a team ------------------------------------------------------------------------------------

class TeamIdFromTeamGlobal : public FromTeam<GlobalIntViewBase, &getters::TeamIdFromTeamGlobal> {};
class TeamFameLevelFromTeamGlobal : public FromTeam<GlobalIntViewBase, team_values::FameMember<&model::Fame::level>> {};
/// The play bonus in percent.
class TeamplayBonusFromTeamGlobal : public FromTeam<GlobalIntViewBase, &getters::TeamplayBonusFromTeamGlobal> {};
class ConditionFromTeamGlobal : public FromTeam<GlobalFloatViewBase, &getters::TeamConditionFromTeam> {};
class MatchPreparationFromTeamGlobal : public FromTeam<GlobalFloatViewBase, &getters::MatchPreparationFromTeamGlobal> {
};

// ---- team previews ----------------------------------------------------------------------------------------------

/// Its source field is `_team`.
class TeamIdFromTeamPreview : public FieldOf<SceneIntViewBase, TeamPreviewReference, &getters::TeamIdFromTeamPreview> {
 public:
  void Describe(Fields& f) override { f("_team", source); }
};
class NameFromTeamPreview : public FromTeamPreview<SceneStringViewBase, &getters::NameFromTeamPreview> {};
class TagFromTeamPreview : public FromTeamPreview<SceneStringViewBase, &getters::TagFromTeamPreview> {};
class WinsFromTeamPreview : public FromTeamPreview<SceneIntViewBase, &getters::WinsFromTeamPreview> {};
class LossesFromTeamPreview : public FromTeamPreview<SceneIntViewBase, &getters::LossesFromTeamPreview> {};

/// True without a preview, never none.
class IsTeamPreviewEmpty : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_teamPreview", teamPreview); }
  std::optional<bool> Compute() override { return !teamPreview.Value(); }
  TeamPreviewReference teamPreview;
};

/// Whether the preview is of the team `_teamId`; none without an id, false without a preview.
class IsTeamPreviewSpecifiedTeam : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_teamPreview", teamPreview)("_teamId", teamId); }
  std::optional<bool> Compute() override;
  TeamPreviewReference teamPreview;
  IntReference teamId;
};

// ---- context stacks and user ------------------------------------------------------------------------------------

/// The top of the team context stack, else the fallback team; none when neither is there.
class TeamFromContext : public GlobalTeamViewBase {
 public:
  void Describe(Fields& f) override { f("_teamContextStack", teamContextStack)("_fallbackTeam", fallbackTeam); }
  model::Ptr<model::Team> Compute() override;
  TeamListReference teamContextStack;
  TeamReference fallbackTeam;
};

/// The top of the player context stack; none when it is missing or empty.
class PlayerWithTeamFromContext : public GlobalPlayerWithTeamViewBase {
 public:
  void Describe(Fields& f) override { f("_playerTeamContextStack", playerTeamContextStack); }
  model::Ptr<model::PlayerWithTeam> Compute() override;
  PlayerWithTeamListReference playerTeamContextStack;
};

class PlayerFromContext : public FieldOf<GlobalPlayerViewBase, PlayerWithTeamReference, &getters::PlayerFromContext> {
 public:
  void Describe(Fields& f) override { f("_playerTeamContext", source); }
};

class UserIdFromUser : public FieldOf<GlobalIntViewBase, UserReference, &getters::UserIdFromUser> {
 public:
  void Describe(Fields& f) override { f("_user", source); }
};

// ---- widget and asset -------------------------------------------------------------------------------------------

/// Keeps the fame infobox's term and amounts in step with the own team.
class OwnTeamFameInfoboxWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override { f("_ownTeam", ownTeam)("_infoboxClickArea", infoboxClickArea); }
  void UpdateInfoboxParams();
  TeamReference ownTeam;
  Handle<IInfoboxContent> infoboxClickArea;

 protected:
  void Setup() override { Subscribe(ownTeam, &OwnTeamFameInfoboxWI::UpdateInfoboxParams); }
};

/// The name and icon of each tactic, looked up by id.
class TacticConstants : public Asset {
 public:
  struct Entry {
    int32_t tacticId = 0;
    std::string nameLoca;
    SpriteAddress icon;
    void Describe(Fields& f) { f("tacticId", tacticId)("nameLoca", nameLoca)("icon", icon); }
  };
  void Describe(Fields& f) override { f("_entries", entries)("_defaultSprite", defaultSprite); }
  /// The first entry with the id; none without one.
  const Entry* DataForTactic(int32_t tacticId) const;
  std::optional<SpriteAddress> IconForTactic(int32_t tacticId) const;
  /// Every plan shows the default picture.
  const SpriteAddress& IconForTactic(const std::string& /*tacticPlan*/) const { return defaultSprite; }

  std::vector<Entry> entries;
  SpriteAddress defaultSprite;
};

}  // namespace tolva
