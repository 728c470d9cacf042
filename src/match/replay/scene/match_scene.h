#pragma once
// The match scene's controller: where the match data comes from, the match clock, the phase-by-phase fetch and
// build of the four timelines, the sections the timelines switch, and the replay and tutorial controls.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/api.h"
#include "backend/content/cdn_system.h"
#include "engine/timeline/player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/feature_flags.h"
#include "match/replay/convert/match_log.h"
#include "match/replay/map/map_locations.h"
#include "model/model_vars.h"
#include "proto/match.h"
#include "services/analytics/analytics_system.h"
#include "shell/debug/debug_overlay.h"

namespace tolva {

class MatchV3;

/// The player entity of each slot and the class its fights use.
using PlayerChampionClassMap = std::map<proto::matchcalc::EntityId, proto::ChampionClass>;

/// Everything one build of the timelines reads. The output is shared: what the conversion keeps of it (a play,
/// an option) keeps the whole output alive after the next fetch replaces it.
struct MatchTimelineBuild {
  std::shared_ptr<const proto::matchcalc::MatchOutput> output;
  std::shared_ptr<const rules::IAlgorithmSettings> settings;
  PlayerChampionClassMap playerChampionClassMap;
  int phaseNr = -1;
  /// The tutorial and replays run on the local clock.
  bool localClock = false;
  TimeSpan maxLatency{};
  Timeline* main = nullptr;
  Timeline* picksAndBans = nullptr;
  Timeline* introSummary = nullptr;
  Timeline* playSelection = nullptr;
  /// The scene's timelines, configurations, signals and animation layouts.
  match::MatchTimelineScene scene;
};

/// Writes the match output into the four timelines, phase by phase.
class IMatchTimelineConverter {
 public:
  virtual ~IMatchTimelineConverter() = default;
  /// The first build: clears the timelines, writes the pre-match part, then the phase of `build`.
  virtual void CreateTimeline(const MatchTimelineBuild& build) = 0;
  /// A later build: adds the phase of `build`.
  virtual void UpdateTimeline(const MatchTimelineBuild& build) = 0;
  /// Cuts what lies after `time` from the main and play-selection timelines; nothing before the first build.
  virtual void ClearTimelineBeforeTime(float time) = 0;
};

/// The conversion of the match log (`match::MatchLogToTimelineConverter`) as the controller uses it.
class MatchLogConversion : public IMatchTimelineConverter {
 public:
  void CreateTimeline(const MatchTimelineBuild& build) override;
  void UpdateTimeline(const MatchTimelineBuild& build) override;
  void ClearTimelineBeforeTime(float time) override { converter_.ClearTimelineBeforeTime(time); }
  match::MatchLogToTimelineConverter& Converter() { return converter_; }

 private:
  match::MatchLogToTimelineConverter converter_;
};

/// Makes the conversion the controller uses; unset: `MatchLogConversion`. Tests install their own; each runtime
/// starts unset.
std::function<std::unique_ptr<IMatchTimelineConverter>()>& MatchTimelineConverterFactory();

/// Told when the match scene shows its end summary.
class IMatchSummaryOpened : public Asset {
 public:
  virtual void OnMatchEndSummaryOpened(int64_t matchId) = 0;
};

/// The engine's built-in resources of the match scene, read by name ("MatchV3/CaptureData_MatchData"): the
/// generated folder first, then the content folder's "resources".
namespace match_resources {
/// Sets the generated folder (the game sets it at start); empty: none.
void SetGeneratedFolder(std::string folder);
/// The file of a resource name, tried as it stands and with ".json" and ".pb"; none when absent.
std::optional<std::string> Find(const std::string& name);
/// The bytes; std::runtime_error when the resource does not exist.
std::string Read(const std::string& name);
}  // namespace match_resources

/// Binds every bool, int and float track of a timeline player to the global variable of the same name (or the
/// one `renames` gives the track), once the player has built its tracks. Tracks without such a variable stay
/// unbound.
class TimelineVariablesByName : public Component {
 public:
  void Describe(Fields& f) override { f("timeline", timeline)("renames", renames); }
  void Start() override { Bind(); }
  /// Binds now, and sets each bound variable to its track's template value; returns how many tracks were bound.
  int Bind();

  Handle<TimelinePlayer> timeline;
  std::map<std::string, Handle<Asset>> renames;
};

class MatchV3 : public WidgetInterface, public TimelineReceiver {
 public:
  MatchV3();
  ~MatchV3() override;
  void Describe(Fields& f) override;
  void Start() override;
  void Update(float dt) override;

  // ---- scene-bound
  /// The refresh signal's receiver: cuts the timelines and fetches and adds the next phase.
  void UpdateMatch();
  /// The receiver of the "RefreshDataSignal" track: the refresh marker updates, the commit marker raises
  /// `_commitPlaySelection`.
  void OnRefreshDataSignal(std::string marker);
  /// The main timeline's "RefreshDataSignal" track, which the controller binds to itself at start.
  void OnTimelineMarker(const std::string& track, const TimelineMarker& marker) override {
    OnRefreshDataSignal(marker.name);
  }
  void IncreaseMatchSpeed();
  void DecreaseMatchSpeed();
  void PauseMatch();
  void ResumeMatch();
  void FastForwardMatch(std::optional<float> time);
  void SpeedUpMatch(std::optional<float> time);
  void JumpToRandomPositionInNextPhase();
  /// The application was paused (true) or resumed (false).
  void OnApplicationPause(bool pause);

  // ---- internal, public for tests
  /// Seconds since the match start on the server's clock, at most 899.
  double GetCurrentTime() const;
  int GetPhaseNrToBuild(double time, bool& hasNewData) const;
  void ShowLoadingIndicator(bool show);
  /// The class of every active player of both teams; `Unspecified` for a player without class proficiencies.
  PlayerChampionClassMap GetMetaDataNeededByTimelines() const;
  /// Reads the six bundled rule tables into a catalogue.
  std::shared_ptr<const rules::IAlgorithmSettings> LoadBundledRules() const;
  bool IsReplay() const { return _isReplay; }
  bool IsTutorial() const { return _isTutorial; }
  bool OwnTeamIsRed() const { return _ownTeamIsRed; }
  const Task<void>& Starting() const { return starting_; }
  const Task<void>& Updating() const { return updating_; }
  IMatchTimelineConverter* Converter() const { return _matchLogToTimelineConverter.get(); }
  /// How many builds ran, and how many fetches were sent.
  int builds = 0, fetches = 0;

  // ---- fields
  double _playbackSpeed = 1;
  bool _forceLocalRed = false;
  /// The pause between two requests for data that is missing or stale, in seconds of game time.
  float _retryPause = 1;
  Handle<MatchOutputGlobalVariable> _matchOutput;
  Handle<IntGlobalVariable> _currentPhase;
  Handle<IAlgorithmSettingsGlobalVariable> _algorithmSettings;
  Handle<MatchMetadataGlobalVariable> _matchMetadata;
  Handle<GameConfigDataGlobalVariable> _gameConfig;
  DateTimeReference _serverTIme;
  TimeSpanReference _serverTimeOffset, _maxRecordedLatency;
  Handle<FeatureToggleSystemBase> featureToggleSystem;
  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<IMatchSummaryOpened> _matchSummarySystem;
  Handle<backend::TolvaAPI> _api;
  Handle<BoolGlobalVariable> _showPicksAndBans, _showMatchIntroSummary, _showPicksAndBansHeader, _showPlaySelect,
      _showMatchEndSummary, _showMatch, _showMap, _showMatchHeader, _showMatchTimeline;
  Handle<Object> _picksAndBans, _matchIntroSummary, _picksAndBansHeader, _playSelect, _matchHeader, _matchTimeline,
      _matchEndSummary, _map;
  std::vector<Handle<Object>> _matchElements;
  Handle<match::SignalAsset> _refreshDataSignal, _commitPlaySelectionSignal;
  Handle<GlobalGameEvent> _commitPlaySelection;
  Handle<TimelinePlayer> _matchDirector, _picksAndBansDirector, _introSummaryDirector, _playSelectionDirector;
  Handle<match::MapLocationConfig> _mapLocationConfig;
  Handle<match::MatchCameraConfig> _matchCameraConfig;
  Handle<match::MatchSoundsConfig> _matchSoundsConfig;
  Handle<match::MatchPlaySelectionConfig> _playSelectionConfig;
  Handle<match::TutorialSignalsConfig> _tutorialSignalsConfig;
  match::PicksAndBansAnimationData _picksAndBansAnimationData;
  match::IntroSummaryAnimationData _introSummaryAnimationData;
  Handle<CanvasGroup> _phaseTransition, _playSelectTransitionCanvasGroup, _playTransmissionTransitionCanvasGroup;
  Handle<FloatGlobalVariable> _phaseTransitionState, _playSelectTransitionText, _playTransmissionTransitionText;
  Handle<GlobalGameEvent> _hideLoadingScreen, _showMatchdataLoadingIndicator, _hideMatchdataLoadingIndicator;
  Handle<Object> _replaySection;
  Handle<Label> _replaySpeedText;
  Handle<CanvasGroup> _replaySpeedTextCanvas;
  /// The bundled rule tables, relative to the content folder.
  std::string matchTacticsAlgorithmSettingsText = "rules/Tactics.tsv",
              matchPlaysAlgorithmSettingsText = "rules/Plays.tsv",
              matchPowerPlayVariantsAlgorithmSettingsText = "rules/PowerPlayVariants.tsv",
              matchStandardPlayVariantsAlgorithmSettingsText = "rules/StandardPlayVariants.tsv",
              matchChampionsAlgorithmSettingsText = "rules/Champions.tsv",
              matchXpFromKillsAlgorithmSettingsText = "rules/XpFromKills.tsv";

 protected:
  void Setup() override;

 private:
  Task<void> StartSequence();
  Task<void> StartSequenceBody();
  void HideLoadingScreenOnce();
  Task<void> RequestMatchOutput(bool createTimeline);
  Task<void> UpdateMatchAsync();
  /// One attempt: fetch (live), check, build. False when the data was missing or stale.
  Task<bool> TryBuild(bool createTimeline);
  void Build(bool createTimeline, int phaseNr);
  Timeline* TimelineOf(const Handle<TimelinePlayer>& p) const { return p ? &p->timeline() : nullptr; }
  void SetMainTime(double t);
  void OnServerTimeChanged();
  void ShowReplaySpeed();
  void SetReplaySpeed(double s);
  void SetActive(const Handle<Object>& o, const Handle<BoolGlobalVariable>& v);
  bool Shown(const Handle<BoolGlobalVariable>& v) const;
  void OnShowPicksAndBans() { SetActive(_picksAndBans, _showPicksAndBans); }
  void OnShowMatchIntroSummary() { SetActive(_matchIntroSummary, _showMatchIntroSummary); }
  void OnShowPicksAndBansHeader() { SetActive(_picksAndBansHeader, _showPicksAndBansHeader); }
  void OnShowPlaySelect() { SetActive(_playSelect, _showPlaySelect); }
  void OnShowMatchEndSummary();
  void OnShowMatch();
  void OnShowMap() { SetActive(_map, _showMap); }
  void OnShowMatchHeader() { SetActive(_matchHeader, _showMatchHeader); }
  void OnShowMatchTimeline() { SetActive(_matchTimeline, _showMatchTimeline); }
  void OnPhaseTransitionState();
  void OnPlaySelectTransitionText();
  void OnPlayTransmissionTransitionText();

  std::unique_ptr<IMatchTimelineConverter> _matchLogToTimelineConverter;
  DateTime _matchStartTime{};
  bool _appResumed = false, _ownTeamIsRed = false, _isTutorial = false, _isReplay = false,
       _loadingIndicatorShown = false;
  bool _endSummaryReported = false, _storedOutputReported = false, _loadingScreenHidden = false,
       _finalPhaseBuilt = false;
  Task<void> starting_, updating_;
};

}  // namespace tolva
