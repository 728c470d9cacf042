#pragma once
// How well a champion suits a player: the six verdicts of the champion details (aspects, class, counters, power
// spike, proficiency, role), whether the player can make each of the champion's five plays, which roles of a
// team have the champion as a comfort pick, and the system that opens a play's details from the champion
// details. The rules keep no state; they read the rules catalogue and the team and player records.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/content/cdn_system.h"
#include "engine/core/enum_members.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "model/model_vars.h"
#include "rules/catalogue.h"
#include "services/analytics/analytics_system.h"
#include "variables/alert_modal.h"

namespace tolva {

/// The verdict of one analysis topic. Variables of it are optional: no value means not analysed yet.
enum class ChampionDetailsIndicator : int32_t { Neutral = 0, Positive = 1, Negative = 2 };

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::ChampionDetailsIndicator, Neutral, Positive, Negative);

TOLVA_PAYLOAD_ALIASES(ChampionDetailsIndicator, ::tolva::ValuePayload<::tolva::ChampionDetailsIndicator>,
                      ::tolva::policy::Pass, ::tolva::policy::Compare)
// A champion of the catalogue, held as its own copy: a new catalogue replaces the old one whole, and whoever shows
// a champion keeps showing it across that.
TOLVA_PAYLOAD_ALIASES(Champion, ::tolva::RecordPayload<::tolva::rules::Champion>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)

namespace tolva {

/// The six verdicts in their fixed order, and how many are positive and negative.
struct ChampionIndicators {
  ChampionDetailsIndicator aspects = ChampionDetailsIndicator::Neutral;
  ChampionDetailsIndicator championClass = ChampionDetailsIndicator::Neutral;
  ChampionDetailsIndicator counters = ChampionDetailsIndicator::Neutral;
  ChampionDetailsIndicator powerSpike = ChampionDetailsIndicator::Positive;
  ChampionDetailsIndicator proficiency = ChampionDetailsIndicator::Neutral;
  ChampionDetailsIndicator role = ChampionDetailsIndicator::Neutral;
  int32_t positive = 0;
  int32_t negative = 0;
  /// Aspects, Class, Counters, PowerSpike, Proficiency, Role.
  std::vector<ChampionDetailsIndicator> List() const {
    return {aspects, championClass, counters, powerSpike, proficiency, role};
  }
};

struct ChampionDetailsUtils {
  /// Why a player cannot make a play; the names are parts of terms.
  enum class PlayUnavailableReason : int32_t { Unspecified = 0, NoClass = 1, NoRole = 2, NoChampionProficiency = 3 };

  /// The player's team (`teamContext.team`, else the own team) judged against the facing team: the opponent
  /// when the player's team is the own team, else the own team. Throws std::invalid_argument without a player
  /// or without any team; the catalogue's lookups throw for a champion the tables describe incompletely.
  static ChampionIndicators GetIndicators(const model::PlayerWithTeam& teamContext, const rules::Champion& champion,
                                          const model::Team* ownTeam, const model::Team* opponentTeam,
                                          const rules::IAlgorithmSettings& settings);

  /// Positive when the player's or the team's share in the champion's aspect is above 1.25 of an even share and
  /// (an own tactic of EARLY1, MID1 or LATE1 boosts that aspect, or the team is not the own team); else
  /// Negative when either share is below 0.75; else Neutral.
  static ChampionDetailsIndicator GetAspectsIndicator(const model::PlayerWithTeam& teamContext,
                                                      const rules::Champion& champion, const model::Team* ownTeam,
                                                      const rules::IAlgorithmSettings& settings);
  static ChampionDetailsIndicator GetClassIndicator(const model::PlayerWithTeam& teamContext,
                                                    const rules::Champion& champion);
  /// How strong the facing team is in the defence aspects of the champion's early and late standard plays for
  /// the player's first role: Positive when both shares are above 1.25, Negative when both are below 0.75.
  /// Neutral without an opponent, or for a player without a role the champion has plays of.
  static ChampionDetailsIndicator GetCountersIndicator(const model::PlayerWithTeam& teamContext,
                                                       const rules::Champion& champion, const model::Team* ownTeam,
                                                       const model::Team* opponentTeam,
                                                       const rules::IAlgorithmSettings& settings);
  /// Always Positive.
  static ChampionDetailsIndicator GetPowerSpikeIndicator() { return ChampionDetailsIndicator::Positive; }
  static ChampionDetailsIndicator GetProficiencyIndicator(const model::PlayerWithTeam& teamContext,
                                                          const rules::Champion& champion);
  static ChampionDetailsIndicator GetRoleIndicator(const model::PlayerWithTeam& teamContext,
                                                   const rules::Champion& champion);

  /// Whether the player can make the champion's play `playIndex` (0 and 1 the standard plays of its first
  /// preferred role, 2 the power play, 3 and 4 those of its second). `unavailableReasons` is replaced by the
  /// reasons, in the order NoClass, NoChampionProficiency, NoRole; it is empty exactly when the play is available.
  static bool IsPlayAvailability(const rules::Champion& champion, int32_t playIndex, const model::Player& player,
                                 std::vector<PlayUnavailableReason>& unavailableReasons);

  /// `value` / (`power` / 5) in single precision; 1 (an even share) where that is not a finite number.
  static float ShareRatio(float value, float power);
};

struct ChampionExtensions {
  /// The current roles of the team's players with a role that have the champion among their proficiencies, in
  /// role order; a player counts once per matching proficiency. Empty without champion, team or roster.
  static std::vector<proto::Role> GetProficiencyRoles(const rules::Champion* champion, const model::Team* team);
  /// Blue when the blue team has a role with the champion as a comfort pick, then Red likewise. Each call
  /// evaluates afresh.
  static std::vector<proto::Side> GetProficiencySides(const rules::Champion* champion, const model::Team* teamBlue,
                                                      const model::Team* teamRed);
  /// The catalogue's champion of that id as a shared copy; none for an id the catalogue lacks (an empty slot's 0,
  /// a gap in the ids) or without a catalogue.
  static model::Ptr<rules::Champion> Find(const rules::IAlgorithmSettings* settings, proto::ChampionId id);
  static model::Ptr<rules::Champion> Find(const rules::IAlgorithmSettings* settings, int32_t id) {
    return Find(settings, static_cast<proto::ChampionId>(id));
  }
  /// "Object/Champion/7/Name".
  static std::string NameTerm(proto::ChampionId id);
  /// "Champions/Class/Atlas[Ico_Class_MAGE]".
  static std::string ClassIcon(proto::ChampionClass championClass);
};

/// Reports the opening of a champion's details and opens one of its plays' details, after telling the player
/// why the play is out of their reach when it is.
class ChampionDetailsSystem : public Asset {
 public:
  /// The alert's "Continue": closes the alert and opens the play's details after all.
  class OpenPlayDetailsConfirmHandler : public AlertModalButton::AlertModalResponseHandler {
   public:
    OpenPlayDetailsConfirmHandler(int32_t playIndex, std::string playId, SourceScreen analyticsSource,
                                  Handle<ChampionDetailsSystem> system)
        : _playIndex(playIndex),
          playId(std::move(playId)),
          _analyticsSource(analyticsSource),
          _championDetailsSystem(system) {}
    void OnButtonPressed() override;

    int32_t _playIndex;
    std::string playId;
    SourceScreen _analyticsSource;
    Handle<ChampionDetailsSystem> _championDetailsSystem;  // the alert may outlive a restarted game's assets
  };

  void Describe(Fields& f) override;

  void OnChampionDetailsOpened(SourceScreen analyticsSource, const rules::Champion& champion);
  /// Opens the details of the champion's play `playIndex` when the player can make it; otherwise raises the
  /// play-unavailable alert, whose "Continue" opens them. `isPowerPlay` does not change anything.
  void OpenPlayDetails(bool isPowerPlay, int32_t playIndex, const rules::PlayData& play, const model::Player& player,
                       const rules::Champion& champion, SourceScreen analyticsSource);
  /// The alert's texts: "PLAYER_NAME", "PLAY_NAME", "CLASS", "CHAMPION", "ROLE" and "REASON_1" to "REASON_3" (each
  /// reason's text followed by ". ", "" where there are fewer reasons).
  static model::LocaParams UnavailableParams(const rules::PlayData& play, const model::Player& player,
                                             const rules::Champion& champion,
                                             const std::vector<ChampionDetailsUtils::PlayUnavailableReason>& reasons);

  Handle<AnalyticsSystem> _analyticsSystem;
  TeamReference _currentOpponent;
  MatchMetadataReference _currentMatch;
  Handle<IntEvent> _openPlayDetailsEvent;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;

 private:
  friend class OpenPlayDetailsConfirmHandler;
  void ShowPlayDetails(int32_t playIndex, const std::string& playId, SourceScreen analyticsSource);
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::ChampionDetailsUtils::PlayUnavailableReason, Unspecified, NoClass, NoRole,
                   NoChampionProficiency);
