#pragma once
// What screens read of a team: figures of the own team or any other, of team previews, of the context stacks of
// detail screens, and of the user; the own team's fame infobox and the tactic icons.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/text_refs.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/described_widget.h"
#include "framework/infobox_content.h"
#include "framework/one_field_view.h"
#include "model/model_vars.h"

namespace tolva {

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

// One line per value of one record (TOLVA_VIEW): the class, what it reads of the record `r`, and its registration.
TOLVA_VIEW(NameFromTeam, SceneStringViewBase, TeamReference, "_team", r.name);
TOLVA_VIEW(StringFromTeamTag, SceneStringViewBase, TeamReference, "_team", r.tag);
TOLVA_VIEW(UsernameFromTeam, SceneStringViewBase, TeamReference, "_team", r.coachName);
TOLVA_VIEW(VCFromTeam, SceneIntViewBase, TeamReference, "_team", r.vc);
TOLVA_VIEW(HCFromTeam, SceneIntViewBase, TeamReference, "_team", r.hc);
TOLVA_VIEW(RankingPointsFromTeam, SceneIntViewBase, TeamReference, "_team", r.rankingPoints);
TOLVA_VIEW(NextLeaguePointsFromTeam, SceneIntViewBase, TeamReference, "_team", r.nextLeagueAt);
TOLVA_VIEW(LeagueLevelFromTeam, SceneIntViewBase, TeamReference, "_team", r.primaryLeagueLevel);
TOLVA_VIEW(MaxTacticsLevelFromTeam, SceneIntViewBase, TeamReference, "_team", r.tacticMaxLevel);
TOLVA_VIEW(BTPFromTeam, SceneIntViewBase, TeamReference, "_team", r.TeamPower());
TOLVA_VIEW(FameFromTeam, SceneIntViewBase, TeamReference, "_team", team_values::FameMember<&model::Fame::fame>(r));
TOLVA_VIEW(FameLevelFromTeam, SceneIntViewBase, TeamReference, "_team",
           team_values::FameMember<&model::Fame::level>(r));
TOLVA_VIEW(FameMaxCurrentLevelFromTeam, SceneIntViewBase, TeamReference, "_team",
           team_values::FameMember<&model::Fame::nextLevelAt>(r));
TOLVA_VIEW(FameProgressFromTeam, SceneFloatViewBase, TeamReference, "_team",
           team_values::FameMember<&model::Fame::progress>(r));
TOLVA_VIEW(IsAtMaxFameLevelFromTeam, SceneBoolViewBase, TeamReference, "_team",
           team_values::FameMember<&model::Fame::isAtMaxLevel>(r));
TOLVA_VIEW(TeamConditionFromTeam, SceneFloatViewBase, TeamReference, "_team", r.GetAverageCondition());
/// The play bonus as a factor: 5 % gives 1.05.
TOLVA_VIEW(TeamplayBonusFromTeam, SceneFloatViewBase, TeamReference, "_team", team_values::PlayBonusFactor(r));
/// The play bonus as a fraction, taken from the factor: 5 % gives 1.05f - 1.
TOLVA_VIEW(TeamplayBonusExtraFromTeam, SceneFloatViewBase, TeamReference, "_team",
           team_values::PlayBonusFactor(r) - 1.f);
TOLVA_VIEW(IsTutorialFromTeam, SceneBoolViewBase, TeamReference, "_team", r.IsInTutorial());
TOLVA_VIEW(StatModsFromTeam, SceneStatModMapViewBase, TeamReference, "_team", r.StatMods());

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

TOLVA_VIEW(TeamIdFromTeamGlobal, GlobalIntViewBase, TeamReference, "_team", r.teamId);
TOLVA_VIEW(TeamFameLevelFromTeamGlobal, GlobalIntViewBase, TeamReference, "_team",
           team_values::FameMember<&model::Fame::level>(r));
/// The play bonus in percent.
TOLVA_VIEW(TeamplayBonusFromTeamGlobal, GlobalIntViewBase, TeamReference, "_team", r.GetPlayBonus());
TOLVA_VIEW(ConditionFromTeamGlobal, GlobalFloatViewBase, TeamReference, "_team", r.GetAverageCondition());
TOLVA_VIEW(MatchPreparationFromTeamGlobal, GlobalFloatViewBase, TeamReference, "_team", r.GetMatchPreparation());

// ---- team previews ----------------------------------------------------------------------------------------------

/// Its source field is `_team`.
TOLVA_VIEW(TeamIdFromTeamPreview, SceneIntViewBase, TeamPreviewReference, "_team", r.teamId);
TOLVA_VIEW(NameFromTeamPreview, SceneStringViewBase, TeamPreviewReference, "_teamPreview", r.name);
TOLVA_VIEW(TagFromTeamPreview, SceneStringViewBase, TeamPreviewReference, "_teamPreview", r.tag);
TOLVA_VIEW(WinsFromTeamPreview, SceneIntViewBase, TeamPreviewReference, "_teamPreview", r.wins);
TOLVA_VIEW(LossesFromTeamPreview, SceneIntViewBase, TeamPreviewReference, "_teamPreview", r.losses);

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

TOLVA_VIEW(PlayerFromContext, GlobalPlayerViewBase, PlayerWithTeamReference, "_playerTeamContext", r.player);
TOLVA_VIEW(UserIdFromUser, GlobalIntViewBase, UserReference, "_user", r.userId);

// ---- widget and asset -------------------------------------------------------------------------------------------

/// Keeps the fame infobox's term and amounts in step with the own team.
class OwnTeamFameInfoboxWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override {
    Follow(f, "_ownTeam", ownTeam, &OwnTeamFameInfoboxWI::UpdateInfoboxParams);
    f("_infoboxClickArea", infoboxClickArea);
  }
  void UpdateInfoboxParams();
  TeamReference ownTeam;
  Handle<IInfoboxContent> infoboxClickArea;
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
