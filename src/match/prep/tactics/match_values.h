#pragma once
// What screens show of a match or a tactic: derived values of the current match, of configuration tactics and
// of a team's tactic set-up; the team-colour bindings of the match view; the reason a match cannot be played.
#include <optional>
#include <string>

#include "backend/content/cdn_system.h"
#include "engine/core/task.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "framework/basic_payloads.h"
#include "framework/image_values.h"
#include "framework/kit_converters.h"
#include "framework/one_field_view.h"
#include "framework/time_converters.h"
#include "framework/time_payloads.h"
#include "framework/toggles.h"
#include "model/model_vars.h"

namespace tolva {

/// The colours of the match view.
class MatchvisColorConfig : public Asset {
 public:
  void Describe(Fields& f) override {
    f("userTeam", userTeam)("opponentTeam", opponentTeam)("npcTeam", npcTeam)("noTeam", noTeam)("dragon", dragon)(
        "hydra", hydra);
  }
  Color userTeam{0.22f, 0.64f, 1, 1}, opponentTeam{1, 0.33f, 0.38f, 1}, npcTeam{0.7f, 0.7f, 0.7f, 1},
      noTeam{1, 1, 1, 1}, dragon{1, 0.55f, 0.2f, 1}, hydra{0.4f, 0.9f, 0.6f, 1};
};

/// A running animation of the match view: which, how long, how far along (seconds).
struct MatchvisAnimationState {
  int32_t id = 0;
  float duration = 0;
  float timeElapsed = 0;
  void Describe(Fields& f) { f("id", id)("duration", duration)("timeElapsed", timeElapsed); }
};

/// A marker that scenes attach to objects an animation state drives.
class ActuatorAnimationState : public Component {};

/// Why the current match cannot be played, and what its explanation mentions.
struct DisableMatchReason {
  bool ShowDisableMatchReason = false;
  std::string LocaKey;
  bool ShowLeagueEndTime = false;
  bool PlayoffsWillStart = false;
  bool LeagueHasBeenRewarded = false;
  void Describe(Fields& f) {
    f("ShowDisableMatchReason", ShowDisableMatchReason)("LocaKey", LocaKey)("ShowLeagueEndTime", ShowLeagueEndTime)(
        "PlayoffsWillStart", PlayoffsWillStart)("LeagueHasBeenRewarded", LeagueHasBeenRewarded);
  }
};

}  // namespace tolva

TOLVA_PAYLOAD_ALIASES(MatchvisAnimationState, ::tolva::RecordPayload<::tolva::MatchvisAnimationState>,
                      ::tolva::policy::Pass, ::tolva::policy::Pass)
TOLVA_PAYLOAD_ALIASES(DisableMatchReason, ::tolva::RecordPayload<::tolva::DisableMatchReason>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)

namespace tolva {

namespace match_values {
/// The name of a match phase number (3 gives "Early1"); none for a number outside the phases.
std::optional<std::string> PhaseName(int32_t phase);
/// "ChampionSpikes/Img_Gen_Powerspike_" + the tactic's first phase without its last character.
std::optional<std::string> PowerSpikeIcon(const model::TacticConfig& tactic);
/// The configuration's tactics whose id is listed, in configuration order.
model::RefArray<model::TacticConfig> TacticsListed(const model::GameConfigData& config,
                                                   const model::Array<int32_t>& ids);
}  // namespace match_values

// ---- the match --------------------------------------------------------------------------------------------------

namespace match_values {
/// The team of the match that is not the own team; none without either.
model::Ptr<model::Team> OpponentTeam(const model::Ptr<model::MatchMetadata>& match, std::optional<int32_t> ownTeamId);
}  // namespace match_values

/// The opponent of the own team in the match, as a scene or a global value; none without either.
template <class Base>
class OpponentTeamFromMatchOn : public Base {
 public:
  void Describe(Fields& f) override { f("_match", match)("_ownTeamId", ownTeamId); }
  model::Ptr<model::Team> Compute() override { return match_values::OpponentTeam(match.Value(), ownTeamId.Value()); }
  MatchMetadataReference match;
  IntReference ownTeamId;
};
class OpponentTeamFromMatch : public OpponentTeamFromMatchOn<SceneTeamViewBase> {};
class OpponentTeamFromMatchGlobal : public OpponentTeamFromMatchOn<GlobalTeamViewBase> {};

class NameFromMatchPhase : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_phase", phase); }
  std::optional<std::string> Compute() override;
  IntReference phase;
};

namespace match_getters {
/// None for a match without a start time (0 or less).
inline std::optional<DateTime> StartTime(const model::MatchMetadata& m) {
  if (m.startTime <= 0) return std::nullopt;
  return DateTime{m.StartTime(), DateKind::Local};
}
std::optional<std::string> MatchType(const model::MatchMetadata& m);
}  // namespace match_getters

// One line per value of the match in `_match`; none without a match.
TOLVA_VIEW(CurrentPhaseFromMatch, SceneIntViewBase, MatchMetadataReference, "_match",
           static_cast<int32_t>(r.CurrentPhase()));
TOLVA_VIEW(IsMatchEnded, SceneBoolViewBase, MatchMetadataReference, "_match", r.HasEnded());
TOLVA_VIEW(IsMatchInProgress, SceneBoolViewBase, MatchMetadataReference, "_match", r.IsInProgress());
TOLVA_VIEW(IsMatchStarted, SceneBoolViewBase, MatchMetadataReference, "_match", r.HasStarted());
TOLVA_VIEW(StartTimeFromMatch, SceneDateTimeViewBase, MatchMetadataReference, "_match", match_getters::StartTime(r));
/// "SCRIM", "TUTORIAL", ...; none without a type.
TOLVA_VIEW(MatchTypeFromMatch, SceneStringViewBase, MatchMetadataReference, "_match", match_getters::MatchType(r));

/// True exactly when a match is there and announced; never none.
class IsMatchUpcoming : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_matchData", matchData); }
  std::optional<bool> Compute() override;
  MatchMetadataReference matchData;
};

/// Whether the own team won a ranked match; none before the match is ranked.
class IsWinnerFromMatch : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_match", match)("_ownTeamId", ownTeamId); }
  std::optional<bool> Compute() override;
  MatchMetadataReference match;
  IntReference ownTeamId;
};

class IsWinnerFromMatchOutcome : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_matchOutcome", matchOutcome); }
  std::optional<bool> Compute() override;
  StringReference matchOutcome;
};

// ---- tactics ----------------------------------------------------------------------------------------------------

class NameFromTacticConfig : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_tactic", tactic); }
  std::optional<std::string> Compute() override;
  TacticConfigReference tactic;
};

/// The team's training level of the tactic; none when it does not know it.
class LevelFromTactic : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_tactic", tactic)("_team", team); }
  std::optional<int32_t> Compute() override;
  TacticConfigReference tactic;
  TeamReference team;
};

class PowerSpikeIconFromTacticConfig : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_tactic", tactic); }
  std::optional<std::string> Compute() override;
  TacticConfigReference tactic;
};

/// Strong, weak or equal, seen from the own tactic.
class IconFromTacticAdvantage : public SceneSpriteViewBase {
 public:
  void Describe(Fields& f) override {
    f("_ownTactic", ownTactic)("_opponentTactic", opponentTactic)("_strongIcon", strongIcon)("_weakIcon", weakIcon)(
        "_equalIcon", equalIcon);
  }
  std::optional<SpriteAddress> Compute() override;
  TacticConfigReference ownTactic, opponentTactic;
  SpriteAddress strongIcon, weakIcon, equalIcon;
};

/// The aspect icon of the catalogue's tactic with the same id.
class IconFromTacticConfig : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_tacticConfig", tacticConfig)("_algorithmSettings", algorithmSettings); }
  std::optional<std::string> Compute() override;
  TacticConfigReference tacticConfig;
  IAlgorithmSettingsReference algorithmSettings;
};

class IdFromTacticConfig : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_tactic", tactic); }
  std::optional<int32_t> Compute() override;
  TacticConfigReference tactic;
};

/// The configuration's tactics the source tactic is strong (`kStrong`) or weak against.
template <bool kStrong>
class AgainstFromTactic : public SceneTacticConfigListViewBase {
 public:
  void Describe(Fields& f) override { f("_tactic", tactic)("_gameConfigData", gameConfigData); }
  model::RefArray<model::TacticConfig> Compute() override {
    auto config = gameConfigData.Value();
    if (!config || !config->tactics) return nullptr;
    auto t = tactic.Value();
    if (!t) return std::make_shared<std::vector<model::Ptr<model::TacticConfig>>>();
    return match_values::TacticsListed(*config, kStrong ? t->strongAgainst : t->weakAgainst);
  }
  TacticConfigReference tactic;
  GameConfigDataReference gameConfigData;
};
class StrongAgainstFromTactic : public AgainstFromTactic<true> {};
class WeakAgainstFromTactic : public AgainstFromTactic<false> {};

/// The configuration tactic of the entry at position `_phase` of the team's active tactic set-up.
class TacticFromTeam : public SceneTacticConfigViewBase {
 public:
  void Describe(Fields& f) override { f("_team", team)("_phase", phase)("_gameConfigData", gameConfigData); }
  model::Ptr<model::TacticConfig> Compute() override;
  TeamReference team;
  IntReference phase;
  GameConfigDataReference gameConfigData;
};

/// The tactic id of the team's active set-up for the phase of that order index.
class TacticIdFromActiveMatchSetup : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_phaseOrderIndex", phaseOrderIndex)("_team", team); }
  std::optional<int32_t> Compute() override;
  IntReference phaseOrderIndex;
  TeamReference team;
};

/// The team's value of the tactic; none when it has not trained it.
TOLVA_VIEW2(TacticValueFromTactic, SceneFloatViewBase, TacticConfigReference, "_tactic", tactic, TeamReference, "_team",
            team, team.GetTacticLevel(tactic.tacticId) ? std::optional(team.GetTacticValue(tactic)) : std::nullopt);

class TestAttributeFromTactic : public ScenePlayerAttributeTypeViewBase {
 public:
  void Describe(Fields& f) override { f("_tactic", tactic); }
  std::optional<model::PlayerAttributeType> Compute() override;
  TacticConfigReference tactic;
};

// ---- team colours, the disable reason, the start time -----------------------------------------------------------

namespace match_values {
/// `userTeam` for true, `opponentTeam` for false, `noTeam` without a value.
Color TeamColor(const MatchvisColorConfig* config, std::optional<bool> isOwnTeam);
}  // namespace match_values

class ImageColorFromMatchTeam : public TargetedBinding<Image> {
 public:
  void Describe(Fields& f) override {
    f("_IsOwnTeam", isOwnTeam).Required("_image", image)("_matchvisColorConfig", matchvisColorConfig);
  }
  void OnValueChanged() override;
  BoolReference isOwnTeam;
  Handle<Image> image;
  Handle<MatchvisColorConfig> matchvisColorConfig;
};

class TextColorFromMatchTeam : public TargetedBinding<Label> {
 public:
  void Describe(Fields& f) override {
    f("_IsOwnTeam", isOwnTeam).Required("_textField", textField)("_matchvisColorConfig", matchvisColorConfig);
  }
  void OnValueChanged() override;
  BoolReference isOwnTeam;
  Handle<Label> textField;
  Handle<MatchvisColorConfig> matchvisColorConfig;
};

/// On without a reason; else on exactly when the reason shows the league's end time, unless inverted.
class ToggleIfDisableMatchReasonHasTime : public ToggleBase {
 public:
  void Describe(Fields& f) override {
    ToggleBase::Describe(f);
    f("DisableMatchReason", reason)("Invert", invert);
  }
  DisableMatchReasonReference reason;
  bool invert = false;

 protected:
  bool GetValue() override;
};

/// Shows the current reason's explanation on its label, checked every frame.
class TextFromDisableMatchReason : public Component {
 public:
  void Describe(Fields& f) override {
    f("DisableMatchReason", reason);
    f.Op("ForceUpdate", &TextFromDisableMatchReason::ForceUpdate);
  }
  void OnCreate() override;
  void OnEnable() override { WantUpdates(true); }
  void Update(float dt) override;
  void ForceUpdate();
  DisableMatchReasonReference reason;

 private:
  Label* label_ = nullptr;
  std::optional<std::string> applied_;
};

/// The match's start time as a date text, checked at once and then every second.
class TextFromMatchStartTime : public TextFromDateTimeBase {
 public:
  void Describe(Fields& f) override {
    TextFromDateTimeBase::Describe(f);
    f("Match", match);
  }
  std::optional<DateTime> Value() override;
  void Start() override { polling_ = Poll(); }
  MatchMetadataReference match;

 private:
  Task<void> Poll();
  Task<void> polling_;
};

}  // namespace tolva
