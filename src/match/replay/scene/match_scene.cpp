/*
 * Runs a match scene: it picks the source of the match data, keeps the main timeline's clock and
 * has a converter write one phase after another onto the timelines. Start launches a sequence that
 * loads data and rules, sets the clock and builds the first phase. Later a refresh signal leads to
 * UpdateMatch, which cuts what is past and goes through the same request loop again.
 * `_currentPhase` holds the last phase built and decides whether fetched data counts as new.
 * Sections of the scene follow boolean variables, and TimelineVariablesByName ties tracks to
 * variables by name.
 */
#include "match/replay/scene/match_scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "backend/endpoints_match.h"
#include "engine/anim/tween.h"
#include "engine/content/library.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/services/files.h"
#include "engine/services/json.h"
#include "match/prep/match/match_analytics.h"
#include "match/replay/core/control_tracks.h"
#include "rules/table.h"

namespace tolva {

namespace pm = proto::matchcalc;

namespace {
// In seconds. GetCurrentTime is capped here, so a live match joined long after its end puts the
// clock at 899 and not somewhere beyond.
constexpr double kMaxMatchTime = 899;
// Where a replay's clock starts, in seconds. A scene started without metadata uses it too, because
// it marks its stored match as a replay.
constexpr double kLocalStartTime = 13;
// The tutorial match is watched from its very start: its guide explains the bans as they begin.
constexpr double kTutorialStartTime = 0;

DateTime UtcNow() { return DateTime{Runtime::Current().clock().UtcNow(), DateKind::Utc}; }
// Takes milliseconds since the Unix epoch. Ticks are units of 100 ns, so 1,500 ms become
// 15,000,000 ticks on top of the epoch's own.
DateTime UtcFromTimestamp(int64_t ms) { return DateTime{kUnixEpochTicks + ms * kTicksPerMillisecond, DateKind::Utc}; }

// Relies on the entity ids of a side following the order of the roles from top to support without
// gaps: the role's distance from ROLE_TOP is added to the side's first id. A role two places after
// ROLE_TOP gives the first id plus 2. Roles outside that range give the unspecified id, and a side
// other than blue counts as red.
pm::EntityId EntityOf(proto::Side side, proto::Role role) {
  if (role < proto::ROLE_TOP || role > proto::ROLE_SUP) return pm::ENTITY_ID_UNSPECIFIED;
  int first = side == proto::SIDE_BLUE ? pm::ENTITY_ID_BLUE_TOP : pm::ENTITY_ID_RED_TOP;
  return static_cast<pm::EntityId>(first + role - proto::ROLE_TOP);
}

// State of the whole process, not of one runtime. While it is empty, Find searches the content
// library alone.
std::string& GeneratedFolder() {
  static std::string folder;
  return folder;
}
}  // namespace

namespace {
/// The running game's way to make a conversion; a new runtime has none of its own.
struct ConverterFactory : RuntimeService {
  // Empty until somebody assigns it; MatchV3 then falls back to MatchLogConversion.
  std::function<std::unique_ptr<IMatchTimelineConverter>()> make;
};
}  // namespace

// Returns a reference, so callers install a factory by assigning to it. It belongs to the runtime
// that is current at the time of the call, and the MatchV3 constructor reads it once, so a factory
// assigned later has no effect on a scene that already exists.
std::function<std::unique_ptr<IMatchTimelineConverter>()>& MatchTimelineConverterFactory() {
  static ConverterFactory outside;  // for code that runs without a runtime
  return (Runtime::HasCurrent() ? Runtime::Current().Service<ConverterFactory>() : outside).make;
}

// ---- resources ----------------------------------------------------------------------------------------------------

void match_resources::SetGeneratedFolder(std::string folder) { GeneratedFolder() = std::move(folder); }

// The order of the search decides which file wins: the generated folder hides the library's
// resources, and inside one folder the name as given comes before the name with ".json" and then
// ".pb". Callers can therefore leave the extension out, as the metadata names do, or write it, as
// "match.pb" does.
std::optional<std::string> match_resources::Find(const std::string& name) {
  std::vector<std::filesystem::path> roots;
  if (!GeneratedFolder().empty()) roots.emplace_back(GeneratedFolder());
  if (ContentLibrary::HasCurrent())
    roots.emplace_back(std::filesystem::path(ContentLibrary::Current().Root()) / "resources");
  for (auto& root : roots)
    for (const char* ext : {"", ".json", ".pb"}) {
      auto path = files::Confine(root, name + ext);
      // With an error code a file that does not exist counts as no match; the overload without one
      // could throw and end the search early.
      std::error_code ec;
      if (path && std::filesystem::is_regular_file(*path, ec)) return path->string();
    }
  return std::nullopt;
}

// Throws where Find returns nothing. During the start the exception ends in StartSequence, which
// logs it and shows the waiting indicator.
std::string match_resources::Read(const std::string& name) {
  auto path = Find(name);
  if (!path) throw std::runtime_error("no match resource is named " + name);
  return files::ReadBytes(*path);
}

// ---- the controller -------------------------------------------------------------------------------------------

void MatchLogConversion::CreateTimeline(const MatchTimelineBuild& b) {
  // Latency comes in ticks of 100 ns, hence the factor 100. The cast to milliseconds drops the
  // fraction: 15,000 ticks are 1.5 ms and arrive as 1 ms.
  converter_.CreateTimeline(
      b.output, b.scene, b.phaseNr, b.localClock,
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(b.maxLatency.ticks * 100)),
      b.settings);
}

// Passes no scene, unlike CreateTimeline. The start sequence therefore asks for a create first,
// and refreshes go through here on the same converter.
void MatchLogConversion::UpdateTimeline(const MatchTimelineBuild& b) {
  converter_.UpdateTimeline(
      b.output, b.phaseNr, b.localClock,
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(b.maxLatency.ticks * 100)),
      b.settings);
}

// One converter serves the scene for its whole life, because later updates and cuts apply to the
// timelines its first build wrote. A factory may also yield null; Build then warns and shows
// nothing.
MatchV3::MatchV3() {
  if (auto& make = MatchTimelineConverterFactory())
    _matchLogToTimelineConverter = make();
  else
    _matchLogToTimelineConverter = std::make_unique<MatchLogConversion>();
}
MatchV3::~MatchV3() = default;

// The strings are the names by which fields and operations are reached from outside the class.
// They must keep their spelling, `_serverTIme` included, or whatever refers to them by name no
// longer finds them.
void MatchV3::Describe(Fields& f) {
  f("_playbackSpeed", _playbackSpeed)("_forceLocalRed", _forceLocalRed)("_retryPause", _retryPause);
  f("_matchOutput", _matchOutput)("_currentPhase", _currentPhase)("_algorithmSettings", _algorithmSettings);
  f("_matchMetadata", _matchMetadata)("_gameConfig", _gameConfig)("_serverTIme", _serverTIme);
  f("_serverTimeOffset", _serverTimeOffset)("_maxRecordedLatency", _maxRecordedLatency);
  f("featureToggleSystem", featureToggleSystem)("_analyticsSystem", _analyticsSystem);
  f("_matchSummarySystem", _matchSummarySystem)("_api", _api);
  f("_showPicksAndBans", _showPicksAndBans)("_showMatchIntroSummary", _showMatchIntroSummary);
  f("_showPicksAndBansHeader", _showPicksAndBansHeader)("_showPlaySelect", _showPlaySelect);
  f("_showMatchEndSummary", _showMatchEndSummary)("_showMatch", _showMatch)("_showMap", _showMap);
  f("_showMatchHeader", _showMatchHeader)("_showMatchTimeline", _showMatchTimeline);
  f("_picksAndBans", _picksAndBans)("_matchIntroSummary", _matchIntroSummary);
  f("_picksAndBansHeader", _picksAndBansHeader)("_playSelect", _playSelect)("_matchHeader", _matchHeader);
  f("_matchTimeline", _matchTimeline)("_matchEndSummary", _matchEndSummary)("_map", _map);
  f("_matchElements", _matchElements)("_refreshDataSignal", _refreshDataSignal);
  f("_commitPlaySelectionSignal", _commitPlaySelectionSignal)("_commitPlaySelection", _commitPlaySelection);
  f("_matchDirector", _matchDirector)("_picksAndBansDirector", _picksAndBansDirector);
  f("_introSummaryDirector", _introSummaryDirector)("_playSelectionDirector", _playSelectionDirector);
  f("_mapLocationConfig", _mapLocationConfig)("_matchCameraConfig", _matchCameraConfig);
  f("_matchSoundsConfig", _matchSoundsConfig)("_playSelectionConfig", _playSelectionConfig);
  f("_tutorialSignalsConfig", _tutorialSignalsConfig)("_picksAndBansAnimationData", _picksAndBansAnimationData);
  f("_introSummaryAnimationData", _introSummaryAnimationData)("_phaseTransition", _phaseTransition);
  f("_playSelectTransitionCanvasGroup", _playSelectTransitionCanvasGroup);
  f("_playTransmissionTransitionCanvasGroup", _playTransmissionTransitionCanvasGroup);
  f("_phaseTransitionState", _phaseTransitionState)("_playSelectTransitionText", _playSelectTransitionText);
  f("_playTransmissionTransitionText", _playTransmissionTransitionText)("_hideLoadingScreen", _hideLoadingScreen);
  f("_showMatchdataLoadingIndicator", _showMatchdataLoadingIndicator);
  f("_hideMatchdataLoadingIndicator", _hideMatchdataLoadingIndicator)("_replaySection", _replaySection);
  f("_replaySpeedText", _replaySpeedText)("_replaySpeedTextCanvas", _replaySpeedTextCanvas);
  f("matchTacticsAlgorithmSettingsText", matchTacticsAlgorithmSettingsText);
  f("matchPlaysAlgorithmSettingsText", matchPlaysAlgorithmSettingsText);
  f("matchPowerPlayVariantsAlgorithmSettingsText", matchPowerPlayVariantsAlgorithmSettingsText);
  f("matchStandardPlayVariantsAlgorithmSettingsText", matchStandardPlayVariantsAlgorithmSettingsText);
  f("matchChampionsAlgorithmSettingsText", matchChampionsAlgorithmSettingsText);
  f("matchXpFromKillsAlgorithmSettingsText", matchXpFromKillsAlgorithmSettingsText);
  f.Op("UpdateMatch", &MatchV3::UpdateMatch).Op("OnRefreshDataSignal", &MatchV3::OnRefreshDataSignal);
  f.Op("IncreaseMatchSpeed", &MatchV3::IncreaseMatchSpeed).Op("DecreaseMatchSpeed", &MatchV3::DecreaseMatchSpeed);
  f.Op("PauseMatch", &MatchV3::PauseMatch).Op("ResumeMatch", &MatchV3::ResumeMatch);
  f.Op("FastForwardMatch", &MatchV3::FastForwardMatch).Op("SpeedUpMatch", &MatchV3::SpeedUpMatch);
  f.Op("JumpToRandomPositionInNextPhase", &MatchV3::JumpToRandomPositionInNextPhase);
  f.Op("OnApplicationPause", &MatchV3::OnApplicationPause);
}

// Variables that are not set are skipped, so a scene can do without some sections. The three
// transition handlers read their variable without checking it, which holds because they are
// subscribed just when it exists.
void MatchV3::Setup() {
  auto sub = [this](const Handle<BoolGlobalVariable>& v, void (MatchV3::*m)()) {
    if (v) Subscribe(*v, m);
  };
  sub(_showPicksAndBans, &MatchV3::OnShowPicksAndBans);
  sub(_showMatchIntroSummary, &MatchV3::OnShowMatchIntroSummary);
  sub(_showPicksAndBansHeader, &MatchV3::OnShowPicksAndBansHeader);
  sub(_showPlaySelect, &MatchV3::OnShowPlaySelect);
  sub(_showMatchEndSummary, &MatchV3::OnShowMatchEndSummary);
  sub(_showMatch, &MatchV3::OnShowMatch);
  sub(_showMap, &MatchV3::OnShowMap);
  sub(_showMatchHeader, &MatchV3::OnShowMatchHeader);
  sub(_showMatchTimeline, &MatchV3::OnShowMatchTimeline);
  if (_phaseTransitionState) Subscribe(*_phaseTransitionState, &MatchV3::OnPhaseTransitionState);
  if (_playSelectTransitionText) Subscribe(*_playSelectTransitionText, &MatchV3::OnPlaySelectTransitionText);
  if (_playTransmissionTransitionText)
    Subscribe(*_playTransmissionTransitionText, &MatchV3::OnPlayTransmissionTransitionText);
  Subscribe(_serverTIme, &MatchV3::OnServerTimeChanged);
}

void MatchV3::Start() {
  // Needed for Update, which brings the clock back in line after a pause of the application.
  WantUpdates(true);
  // The task is kept because UpdateMatch looks at it: while the start is still running, a refresh
  // must not begin a second build.
  starting_ = StartSequence();
}

// Does its work in the first update after the application resumes. The match went on meanwhile, so
// the timeline jumps to the time the server clock gives: paused at 100 s for 30 s, it goes on at
// 130 s.
void MatchV3::Update(float) {
  if (!_appResumed) return;
  _appResumed = false;
  if (!_isTutorial && !_isReplay) SetMainTime(std::min(GetCurrentTime(), kMaxMatchTime));
}

// Only sets a flag; Update moves the clock. Tutorials and replays run on their own time and go on
// where they stood.
void MatchV3::OnApplicationPause(bool pause) {
  if (!pause && !_isTutorial && !_isReplay) _appResumed = true;
}

// The six texts go to the loader by position and share one type, so the compiler would not notice
// two of them swapped.
std::shared_ptr<const rules::IAlgorithmSettings> MatchV3::LoadBundledRules() const {
  auto read = [](const std::string& relative) {
    return files::ReadText(std::filesystem::path(ContentLibrary::Current().Root()) / relative);
  };
  rules::EngineLogger logger;
  return rules::StringSettingsLoader(
             &logger, read(matchTacticsAlgorithmSettingsText), read(matchPlaysAlgorithmSettingsText),
             read(matchPowerPlayVariantsAlgorithmSettingsText), read(matchStandardPlayVariantsAlgorithmSettingsText),
             read(matchChampionsAlgorithmSettingsText), read(matchXpFromKillsAlgorithmSettingsText))
      .Load();
}

namespace {

/// The tutorial match's sides as the game calculated them, the blue one under the own team's name, emblem and id,
/// which the match joined (`joined`) gives.
model::Ptr<model::MatchMetadata> TutorialSides(const model::MatchMetadata& joined) {
  // Players and other recorded data stay those of the resource; just the fields set below are
  // taken from the joined match.
  auto m = model::ReadRecord<model::MatchMetadata>(match_resources::Read("MatchV3/TutorialMatches/Tutorial_MatchData"));
  if (!m->teamBlue || !m->teamRed) throw std::runtime_error("the tutorial match resource lacks a side");
  if (const auto& own = joined.teamBlue) {
    m->teamBlue->name = own->name;
    m->teamBlue->tag = own->tag;
    m->teamBlue->branding = own->branding;
    // Must come before the blue id is replaced. With a recorded blue id of 7, a winner of 7 and an
    // own team 42, the winner becomes 42 and then the blue id does. In the other order the
    // comparison would be 7 against 42, and the winner would name a team that is no longer in the
    // match.
    if (m->teamIdWinner == m->teamIdBlue) m->teamIdWinner = own->teamId;
    m->teamIdBlue = m->teamBlue->teamId = own->teamId;
  }
  m->startTime = joined.startTime;
  return m;
}

}  // namespace

// Whatever stops the start (a resource that is missing, a request that failed after the API client's own
// handling), the loading screen goes, so that the player sees the waiting indicator and the way home.
Task<void> MatchV3::StartSequence() {
  bool failed = false;
  try {
    co_await StartSequenceBody();
  } catch (const std::exception& e) {
    log::Error(std::string("The match scene could not start: ") + e.what());
    failed = true;
  }
  if (failed) {
    // The indicator comes first, so that it is already asked for when the loading screen goes.
    ShowLoadingIndicator(true);
    HideLoadingScreenOnce();
  }
}

// Reached from three places: a failed start, a try that found nothing to build, and the regular
// end of the start. The flag lets the event fire for the first of them alone, and it is set before
// the event so that a listener calling back changes nothing.
void MatchV3::HideLoadingScreenOnce() {
  if (_loadingScreenHidden) return;
  _loadingScreenHidden = true;
  if (_hideLoadingScreen) _hideLoadingScreen->Invoke();
}

Task<void> MatchV3::StartSequenceBody() {
  auto readOutput = [](const std::string& name) {
    auto output = std::make_shared<pm::MatchOutput>();
    if (!output->ParseFromString(match_resources::Read(name)))
      throw std::runtime_error("the match resource " + name + " is no match output");
    return output;
  };
  // Swaps the sides in place, and just when the backend hooks supply the function; otherwise the
  // output stays as it was read.
  auto mirror = [](std::shared_ptr<pm::MatchOutput>& output) {
    if (auto& swap = backend::MatchHooks().swapSidesIn) swap(*output);
  };
  auto meta = _matchMetadata ? _matchMetadata->Value() : nullptr;
  // Without metadata the scene runs on its own from stored data, as a replay. The other branches
  // fill what a tutorial or a replay lacks; a live match enters none of them and gets its output
  // in TryBuild.
  if (!meta) {
    meta = model::ReadRecord<model::MatchMetadata>(match_resources::Read("MatchV3/CaptureData_MatchData"));
    meta->isReplay = true;
    auto output = readOutput("MatchV3/TutorialMatches/match.pb");
    // Metadata and output have to be mirrored together, otherwise the players' names and classes
    // would belong to the wrong side of the fight.
    if (_forceLocalRed) {
      meta->SetTeamSwapped(true);
      mirror(output);
    }
    if (_matchMetadata) _matchMetadata->Set(meta);
    if (_matchOutput) _matchOutput->Set(output);
    if (_algorithmSettings) _algorithmSettings->Set(LoadBundledRules());
  } else if (meta->IsTutorialMatch()) {
    std::string name = "Tutorial_Match_" + proto::TextName(proto::ROLE_JNG);
    auto output = readOutput("MatchV3/TutorialMatches/" + name + ".pb");
    if (_forceLocalRed) mirror(output);
    if (_matchOutput) _matchOutput->Set(output);
    // Replaces the joined metadata, so the flags and the random seed taken from `meta` further
    // down come from the tutorial resource.
    meta = TutorialSides(*meta);
    if (_matchMetadata) _matchMetadata->Set(meta);
    if (_algorithmSettings && !_algorithmSettings->Value()) _algorithmSettings->Set(LoadBundledRules());
  } else if (meta->isReplay && _matchOutput && !_matchOutput->Value()) {
    // A replay that nobody fetched an output for (the summary's replay reuses the last fetched one).
    _matchOutput->Set(readOutput("MatchV3/TutorialMatches/match.pb"));
  }
  // Fills gaps only: a configuration or rule set that is already there, for example from the
  // backend, is kept.
  if (_gameConfig && !_gameConfig->Value())
    _gameConfig->Set(model::ReadRecord<model::GameConfigData>(match_resources::Read("MatchV3/CaptureData_GameConfig")));
  if (_algorithmSettings && !_algorithmSettings->Value()) _algorithmSettings->Set(LoadBundledRules());

  // These flags are read from the metadata once and steer everything after this point. They must
  // be set before the clock and the first request, which both depend on whether the match is live.
  _ownTeamIsRed = meta->teamsHaveBeenSwapped;
  _isTutorial = meta->IsTutorialMatch();
  _isReplay = meta->isReplay;
  if (Object* r = _replaySection.get()) r->SetActive(_isReplay);
  // The same match starts from the same random sequence each time it is shown. The casts keep the
  // low 32 bits of the id, so ids that differ by a multiple of 2^32 share a seed.
  Runtime::Current().random().Seed(static_cast<uint32_t>(static_cast<uint64_t>(meta->matchId)));

  // Lets this frame and the whole next one finish before the clock is set and anything is built.
  co_await wait::EndOfFrame{};
  co_await wait::NextFrame{};
  co_await wait::EndOfFrame{};
  // Stored matches begin at a fixed time, while a live one is joined where the server clock says
  // it is now.
  if (_isTutorial || _isReplay) {
    _matchStartTime = UtcNow();
    SetMainTime(_isTutorial ? kTutorialStartTime : kLocalStartTime);
  } else {
    _matchStartTime = UtcFromTimestamp(meta->startTime);
    SetMainTime(GetCurrentTime());
  }
  // One below -1, the number of the picks. GetPhaseNrToBuild calls data new when the current
  // number is smaller than the result, so -2 < -1 lets the picks be built first; starting at -1
  // would skip them. It also replaces a number left by an earlier match.
  if (_currentPhase) _currentPhase->Set(-2);
  if (_matchDirector) {
    Timeline& main = _matchDirector->timeline();
    // Reuses the signal track if the timeline has one and adds it otherwise. Binding this object
    // as its receiver is what brings the track's markers to OnRefreshDataSignal.
    TimelineTrack* signals = main.Find("RefreshDataSignal");
    if (!signals) signals = main.AddTrack("RefreshDataSignal", TrackKind::Signal);
    if (signals) signals->Bind(Handle<TimelineReceiver>(this, this));
  }
  // For a live match this returns once a phase is built, however many tries that takes, so the
  // loading screen normally goes after the first build.
  co_await RequestMatchOutput(true);
  co_await wait::EndOfFrame{};
  co_await wait::NextFrame{};
  co_await wait::EndOfFrame{};
  HideLoadingScreenOnce();
}

// Seconds since the match started, by the local clock corrected with the server offset. At
// 12:00:50 with an offset of +2 s and a start at 12:00:00 the result is 52. It is negative before
// the start, and TryBuild chooses the phase with that raw value. Throws while the offset is
// unknown, so callers need it to be set.
double MatchV3::GetCurrentTime() const {
  auto offset = _serverTimeOffset.Value();
  if (!offset) throw std::logic_error("the match clock needs the server time offset");
  double ms = static_cast<double>((UtcNow() + *offset - _matchStartTime).ticks) / kTicksPerMillisecond;
  return std::min(ms / 1000, kMaxMatchTime);
}

// Times before the start are raised to 0; without a director nothing happens.
void MatchV3::SetMainTime(double t) {
  if (TimelinePlayer* p = _matchDirector.get()) p->SetTime(std::max(0.0, t));
}

// Missing or stale data is asked for again after a short pause, not at once: at once, a live match floods the
// backend and a stored output spins for ever. A stored output never changes, so it is reported once and left.
Task<void> MatchV3::RequestMatchOutput(bool createTimeline) {
  while (true) {
    // True means built or nothing left to do. A try that returns false has built nothing, so
    // passing the same `createTimeline` again still makes the first build a create and not an
    // update.
    if (co_await TryBuild(createTimeline)) co_return;
    HideLoadingScreenOnce();  // the waiting indicator and the way home must be seen meanwhile
    if (_isTutorial || _isReplay) {
      if (!_storedOutputReported) log::Error("The stored match output holds no data to build; the match stops here");
      _storedOutputReported = true;
      co_return;
    }
    co_await wait::Seconds{_retryPause};
  }
}

// One try to bring the timeline up to date: fetch for a live match, pick the phase for the current
// time, build it and restart the player. Each false return comes before `_currentPhase` is set and
// before Build, so the caller can simply try again.
Task<bool> MatchV3::TryBuild(bool createTimeline) {
  bool live = !_isTutorial && !_isReplay;
  if (live) {
    auto meta = _matchMetadata->Value();
    if (!meta) throw std::logic_error("a live match needs its metadata");
    ++fetches;
    auto request = std::make_shared<backend::Matchv3GetDetailsRequest>(meta->matchId, nullptr, _ownTeamIsRed, true);
    co_await _api->Execute(request);
    _matchOutput->Set(request->matchOutcome);
  }
  auto output = _matchOutput ? _matchOutput->Value() : nullptr;
  if (!output || !output->has_match()) {
    log::Error("No MatchOutput found");
    ShowLoadingIndicator(true);
    co_return false;
  }
  const auto& phases = output->match().phases();
  // In an undecided match whose last delivered phase has a load time behind the clock, a newer
  // phase should already exist, so the answer is too old to build. With a load time of 300, a
  // clock at 301 asks again. Once there is a winner no further phase comes, and the check does not
  // apply.
  if (live && !phases.empty() && output->winner() == proto::SIDE_UNSPECIFIED &&
      GetCurrentTime() > phases[phases.size() - 1].phase_load_time()) {
    log::Error("Backend Response was too slow, client is already in next phase - Rerequesting...");
    ShowLoadingIndicator(true);
    co_return false;
  }
  // A stored match uses its timeline's own time, because it can be paused, sped up or moved
  // independently of real time.
  double t = live ? GetCurrentTime() : (_matchDirector ? _matchDirector->timeline().Time() : 0);
  bool hasNewData = false;
  int phaseNr = GetPhaseNrToBuild(t, hasNewData);
  int built = _currentPhase && _currentPhase->Value() ? *_currentPhase->Value() : -1;
  // The match is decided and its last phase is already on the timeline.
  bool finished =
      output->winner() != proto::SIDE_UNSPECIFIED && !phases.empty() && built >= phases[phases.size() - 1].phase_nr();
  if (!hasNewData && finished) {
    // The match ended in the phase already built. When that build had the winner, the end is on the timeline
    // and nothing is left to fetch (nor in replays). A live match that learnt its winner only after the build
    // builds the phase once more, now as the last one, so that the end is written. Only what lies behind both
    // the phase's start and the clock goes: the clock may still stand before the phase.
    if (!live || _finalPhaseBuilt) {
      ShowLoadingIndicator(false);
      co_return true;
    }
    if (_matchLogToTimelineConverter)
      _matchLogToTimelineConverter->ClearTimelineBeforeTime(
          std::min(phases[phases.size() - 1].start_time(), static_cast<float>(t)));
    // Builds the same phase again although GetPhaseNrToBuild reported nothing new. This happens
    // once: with the winner known, `_finalPhaseBuilt` becomes true below and the next try returns
    // above.
    phaseNr = built;
    hasNewData = true;
  }
  if (!hasNewData) {
    ShowLoadingIndicator(true);
    int current = _currentPhase && _currentPhase->Value() ? *_currentPhase->Value() : -1;
    // In a live match this is the ordinary case of a refresh that comes a moment before the backend reveals the
    // phase; it is asked again after a pause, so the verbose log notes it and nothing more.
    log::Info(
        fmt::format("Requested data does not contain data within timespan - request again -> currentPhase: {} "
                    "phases in data: {} winner: {} time: {}",
                    current, phases.size(), proto::TextName(output->winner()), live ? GetCurrentTime() : t));
    co_return false;
  }
  ShowLoadingIndicator(false);
  // From here on the phase counts as built, and GetPhaseNrToBuild no longer reports it as new.
  if (_currentPhase) _currentPhase->Set(phaseNr);
  // Read before the player is stopped and set again after the build, so a stored match goes on
  // where it stood. A live match takes the server time instead, which includes the time spent
  // building.
  double remembered = _matchDirector ? _matchDirector->timeline().Time() : 0;
  if (TimelinePlayer* p = _matchDirector.get()) p->Stop();
  log::Info("Build Timeline for Phase " + std::to_string(phaseNr));  // -1 is the picks, 0 to 5 the phases
  auto began = std::chrono::steady_clock::now();
  Build(createTimeline, phaseNr);
  // Needs both the winner and the last phase in the same build. UpdateMatchAsync stops refreshing
  // once this is true.
  _finalPhaseBuilt =
      output->winner() != proto::SIDE_UNSPECIFIED && !phases.empty() && phaseNr >= phases[phases.size() - 1].phase_nr();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
  log::Info("Time spent to build Timeline in milliseconds: " + std::to_string(ms));
  co_await wait::EndOfFrame{};
  SetMainTime(live ? GetCurrentTime() : remembered);
  if (TimelinePlayer* p = _matchDirector.get()) {
    p->Play();
    // Sets the speed again after the restart, so a replay speed chosen earlier survives each new
    // phase.
    p->SetSpeed(_playbackSpeed);
  }
  co_return true;
}

// Collects what a conversion may need and hands it over by reference for the length of the call.
// MatchLogConversion reads the output, scene, phase, clock, latency and settings; a converter from
// the factory also gets the timelines directly.
void MatchV3::Build(bool createTimeline, int phaseNr) {
  ++builds;
  IMatchTimelineConverter* converter = _matchLogToTimelineConverter.get();
  if (!converter) {
    log::Warn("The match scene has no timeline conversion: nothing is shown");
    return;
  }
  MatchTimelineBuild b;
  b.output = _matchOutput->Value();
  b.settings = _algorithmSettings ? _algorithmSettings->Value() : nullptr;
  // Made anew for each build and passed twice, for converters that read it directly and for those
  // that work from the scene context.
  b.playerChampionClassMap = GetMetaDataNeededByTimelines();
  b.phaseNr = phaseNr;
  b.localClock = _isTutorial || _isReplay;
  // With no latency recorded yet the conversion works with zero.
  b.maxLatency = _maxRecordedLatency.Value().value_or(TimeSpan{});
  b.main = TimelineOf(_matchDirector);
  b.picksAndBans = TimelineOf(_picksAndBansDirector);
  b.introSummary = TimelineOf(_introSummaryDirector);
  b.playSelection = TimelineOf(_playSelectionDirector);
  b.scene.mainAsset = b.main;
  b.scene.picksAndBansAsset = b.picksAndBans;
  b.scene.introSummaryAsset = b.introSummary;
  b.scene.playSelectionAsset = b.playSelection;
  b.scene.refreshDataAsset = _refreshDataSignal.get();
  b.scene.commitPlaySelectionAsset = _commitPlaySelectionSignal.get();
  b.scene.picksAndBansAnimationData = &_picksAndBansAnimationData;
  b.scene.introSummaryAnimationData = &_introSummaryAnimationData;
  auto& c = b.scene.context;
  c.mapLocationConfig = _mapLocationConfig.get();
  c.matchCameraConfig = _matchCameraConfig.get();
  c.playSelectionConfig = _playSelectionConfig.get();
  c.matchSoundsConfig = _matchSoundsConfig.get();
  c.tutorialSignalConfig = _tutorialSignalsConfig.get();
  // Null when the handle is empty or holds another kind of system.
  c.featureToggleSystem = dynamic_cast<FeatureToggleSystem*>(featureToggleSystem.get());
  c.playerChampionClassMap = b.playerChampionClassMap;
  if (createTimeline)
    converter->CreateTimeline(b);
  else
    converter->UpdateTimeline(b);
}

// Picks the phase for a time and says whether it is still to be built. With phase 0 from 100 to
// 150 and phase 1 from 160 to 200, a time of 120 gives 0, 155 falls in the gap and gives the
// coming phase 1, and 250 gives 1 as the last one. Before the pre-match load time the result is
// -1, the picks, unless a phase contains the time.
int MatchV3::GetPhaseNrToBuild(double time, bool& hasNewData) const {
  auto output = _matchOutput ? _matchOutput->Value() : nullptr;
  int result = -1;
  int current = _currentPhase && _currentPhase->Value() ? *_currentPhase->Value() : -1;
  if (!output) {
    hasNewData = false;
    return -1;
  }
  const auto& log = output->match();
  const auto& phases = log.phases();
  if (phases.empty()) {
    // With no phases in the data there is just the picks to show. Past the load time of the first
    // phase that is no longer enough, and -2, which no current number from -2 up is below, makes
    // the caller ask again.
    result = time > log.pre_match_phase_load_time() ? -2 : -1;
  } else {
    bool found = false;
    // Both ends are excluded. A time of exactly 150 in a phase from 100 to 150 goes on to the
    // search for the next start, and a time equal to a phase's start is caught there by the `<=`.
    for (const auto& p : phases)
      if (p.start_time() < time && time < p.start_time() + p.duration()) {
        result = p.phase_nr();
        found = true;
        break;
      }
    if (!found && time < log.pre_match_phase_load_time()) {
      result = -1;
      found = true;
    }
    if (!found) {
      // Takes the earliest start at or after the time and does not rely on the order of the
      // phases.
      const pm::PhaseLog* best = nullptr;
      for (const auto& p : phases)
        if (time <= p.start_time() && (!best || p.start_time() < best->start_time())) best = &p;
      if (best) {
        result = best->phase_nr();
        found = true;
      }
    }
    if (!found) {
      // The time lies behind every start, so the last phase is the best there is. If it is already
      // built, the result is not new and a live match asks again.
      result = phases[phases.size() - 1].phase_nr();
      if (output->winner() != proto::SIDE_UNSPECIFIED && current == result)
        log::Warn("Backend failed - winner was sent but phases didn't increase");
    }
  }
  // Phases are built forwards only. With phase 3 built, a replay wound back into phase 2 gets no
  // new build.
  hasNewData = current < result;
  log::Info(fmt::format("Phase Number returned by time: {} current phase: {}current time: {}", result, current, time));
  return result;
}

void MatchV3::UpdateMatch() {
  // A build in progress reaches the newest data itself; a second chain would build over it.
  if ((updating_.Valid() && !updating_.IsDone()) || (starting_.Valid() && !starting_.IsDone())) return;
  // Returns at once; the stored task marks the refresh as running until it is done.
  updating_ = UpdateMatchAsync();
}

Task<void> MatchV3::UpdateMatchAsync() {
  // The last phase of a decided match is on the timeline with the end screen: a refresh would only cut it.
  if (_finalPhaseBuilt) co_return;
  // A replay keeps the keys behind its clock, since its speed can go below zero and play back into
  // them.
  if (!_isReplay && _matchLogToTimelineConverter) {
    const float now = _matchDirector ? static_cast<float>(_matchDirector->timeline().Time()) : 0;
    // For the picks, with a current phase below 0, the cut stays at the clock. Otherwise the
    // phase's end limits it: for a phase from 100 to 150, a clock at 180 cuts at 150 and a clock
    // at 140 cuts at 140.
    float cut = now;
    auto output = _matchOutput ? _matchOutput->Value() : nullptr;
    int current = _currentPhase && _currentPhase->Value() ? *_currentPhase->Value() : -1;
    // Uses the phase number as an index into the list, so phases have to be stored in order,
    // starting with number 0.
    if (output && current >= 0 && current < output->match().phases_size()) {
      const auto& p = output->match().phases(current);
      // What the clock has not reached yet stays, also when the refresh comes before the phase is over.
      cut = std::min(now, p.start_time() + p.duration());
    }
    _matchLogToTimelineConverter->ClearTimelineBeforeTime(cut);
  }
  co_await RequestMatchOutput(false);
}

// Markers are told apart by the name of their signal asset; one that matches neither is ignored. A
// commit also needs its event to be set.
void MatchV3::OnRefreshDataSignal(std::string marker) {
  if (_refreshDataSignal && marker == _refreshDataSignal->Name())
    UpdateMatch();
  else if (_commitPlaySelectionSignal && marker == _commitPlaySelectionSignal->Name() && _commitPlaySelection)
    _commitPlaySelection->Invoke();
}

void MatchV3::OnServerTimeChanged() {
  // Without the offset GetCurrentTime would throw, and before Start the start time of the match is
  // not known. Stored matches do not follow the server at all.
  if (_isTutorial || _isReplay || !_serverTimeOffset.Value() || !starting_.Valid()) return;
  if (_currentPhase && _currentPhase->Value().value_or(-2) < -1) return;  // nothing built yet
  SetMainTime(GetCurrentTime());
}

void MatchV3::ShowLoadingIndicator(bool show) {
  // Events go out on a change only, so a live match that retries for a while shows its indicator
  // once.
  if (show == _loadingIndicatorShown) return;
  auto& e = show ? _showMatchdataLoadingIndicator : _hideMatchdataLoadingIndicator;
  if (e) e->Invoke();
  _loadingIndicatorShown = show;
}

// Gives the champion class for each occupied slot. Missing metadata, teams or players just leave
// gaps, and a player whose current role is none of the lane roles is left out.
PlayerChampionClassMap MatchV3::GetMetaDataNeededByTimelines() const {
  PlayerChampionClassMap map;
  auto meta = _matchMetadata ? _matchMetadata->Value() : nullptr;
  if (!meta) return map;
  for (auto [team, side] : {std::pair{meta->teamBlue, proto::SIDE_BLUE}, std::pair{meta->teamRed, proto::SIDE_RED}}) {
    if (!team || !team->players) continue;
    for (const auto& player : *team->players) {
      if (!player) continue;
      pm::EntityId entity = EntityOf(side, player->GetCurrentRole());
      if (entity == pm::ENTITY_ID_UNSPECIFIED) continue;
      // A player without a class proficiency fights as Unspecified, which the map and fights have rows for.
      proto::ChampionClass c = proto::CHAMPION_CLASS_UNSPECIFIED;
      // The first entry of type "CLASS" counts; later ones are not looked at.
      if (player->proficiencies)
        for (const auto& p : *player->proficiencies)
          if (p && p->type == "CLASS") {
            c = model::EnumStringConvertUtil::ChampionClassFromString(p->specifier);
            break;
          }
      // An emplace does not overwrite, so the first player found keeps the slot.
      if (!map.emplace(entity, c).second)
        log::Warn("Two players share the slot " + proto::TextName(entity) + "; the first one is shown");
    }
  }
  return map;
}

// ---- sections ----------------------------------------------------------------------------------------------------

bool MatchV3::Shown(const Handle<BoolGlobalVariable>& v) const { return v && v->Value().value_or(false); }

// A variable that is missing or has no value yet counts as false and hides the object.
void MatchV3::SetActive(const Handle<Object>& o, const Handle<BoolGlobalVariable>& v) {
  if (Object* obj = o.get()) obj->SetActive(Shown(v));
}

void MatchV3::OnShowMatch() {
  bool shown = Shown(_showMatch);
  // A copy: an element's enable hooks may change what the scene holds.
  auto elements = _matchElements;
  for (auto& e : elements)
    if (Object* o = e.get()) o->SetActive(shown);
}

void MatchV3::OnShowMatchEndSummary() {
  SetActive(_matchEndSummary, _showMatchEndSummary);
  if (!Shown(_showMatchEndSummary)) return;
  auto meta = _matchMetadata ? _matchMetadata->Value() : nullptr;
  // Reported once per scene, however often the summary is opened. Without metadata the flag stays
  // unset, so a later opening can still report.
  if (!meta || _endSummaryReported) return;
  _endSummaryReported = true;
  if (auto* s = _matchSummarySystem.get()) s->OnMatchEndSummaryOpened(meta->matchId);
  // Replays still tell the summary system but raise no analytics event.
  if (!_isReplay && _analyticsSystem)
    _analyticsSystem->Raise<analytics::OnMatchEndSummaryOpened>(meta->matchId, MatchEndSummarySource::Matchvis);
}

void MatchV3::OnPhaseTransitionState() {
  // An unset value makes the group fully transparent, and the clamp keeps values outside 0 to 1
  // from reaching it.
  if (CanvasGroup* g = _phaseTransition.get())
    g->SetAlpha(std::clamp(_phaseTransitionState->Value().value_or(0.f), 0.f, 1.f));
}
// Despite its name the variable holds a number, the opacity of the play selection's transition,
// and no text.
void MatchV3::OnPlaySelectTransitionText() {
  if (CanvasGroup* g = _playSelectTransitionCanvasGroup.get())
    g->SetAlpha(std::clamp(_playSelectTransitionText->Value().value_or(0.f), 0.f, 1.f));
}
void MatchV3::OnPlayTransmissionTransitionText() {
  if (CanvasGroup* g = _playTransmissionTransitionCanvasGroup.get())
    g->SetAlpha(std::clamp(_playTransmissionTransitionText->Value().value_or(0.f), 0.f, 1.f));
}

// ---- replay and tutorial controls ----------------------------------------------------------------------------------

void MatchV3::SetReplaySpeed(double s) {
  if (TimelinePlayer* p = _matchDirector.get()) p->SetSpeed(s);
  // Remembered because a later build restarts the player and sets its speed from here.
  _playbackSpeed = s;
  if (Label* l = _replaySpeedText.get()) l->SetText(fmt::format("x{:.2f}", s));
  ShowReplaySpeed();
}

void MatchV3::IncreaseMatchSpeed() {
  if (!_isReplay || !_matchDirector) return;
  double s = _matchDirector->timeline().Speed();
  // Steps are 0.25 between -1 and 1 and whole numbers outside. At 1 this goes to 2, while
  // DecreaseMatchSpeed goes to 0.75, so both walk through the same values in opposite directions.
  // Quarters are exact in floating point, which lets the comparisons with 1 and -1 hit.
  SetReplaySpeed(s + ((s >= -1 && s < 1) ? 0.25 : 1));
}

void MatchV3::DecreaseMatchSpeed() {
  if (!_isReplay || !_matchDirector) return;
  double s = _matchDirector->timeline().Speed();
  // The closed end of the range is the other one than in IncreaseMatchSpeed: 1 goes to 0.75, but
  // -1 goes to -2. Going down from 0.25 passes through 0, where the replay stands still, to
  // playing backwards.
  SetReplaySpeed(s - ((s > -1 && s <= 1) ? 0.25 : 1));
}

void MatchV3::ShowReplaySpeed() {
  CanvasGroup* g = _replaySpeedTextCanvas.get();
  if (!g) return;
  auto& tweens = TweenSystem::Get();
  // Ends a fade still running from the last change; it would go on lowering the opacity of the
  // speed now shown.
  tweens.StopTarget(g);
  g->SetAlpha(1);
  // The fade begins after a delay of 3 and may outlast the canvas, so the callbacks hold a handle
  // and check it instead of using the raw pointer.
  Handle<CanvasGroup> h(g);
  tweens
      .To<float>(
          g, [h] { return h ? h->alpha : 0.f; },
          [h](float a) {
            if (h) h->SetAlpha(a);
          },
          0.f, 1.f)
      .Delay(3)
      .Target(g);
}

// Like the three operations below, it is limited to the tutorial: a live match has to stay with
// the server clock.
void MatchV3::PauseMatch() {
  if (!_isTutorial) return log::Error("PauseMatch called, but this is not a tutorial match!");
  if (_matchDirector) _matchDirector->Pause();
}
void MatchV3::ResumeMatch() {
  if (!_isTutorial) return log::Error("ResumeMatch called, but this is not a tutorial match!");
  if (_matchDirector) _matchDirector->Resume();
}
void MatchV3::FastForwardMatch(std::optional<float> time) {
  if (!_isTutorial) return log::Error("FastForwardMatch called, but this is not a tutorial match!");
  if (!time) throw std::invalid_argument("FastForwardMatch needs a time");
  // The argument is an amount added to the present time: at 40 a value of 5 leads to 45.
  if (_matchDirector) _matchDirector->SetTime(_matchDirector->timeline().Time() + *time);
}
void MatchV3::SpeedUpMatch(std::optional<float> time) {
  if (!_isTutorial) return log::Error("SpeedUpMatch called, but this is not a tutorial match!");
  if (!time) throw std::invalid_argument("SpeedUpMatch needs a speed");
  // The argument is the new speed itself, not a factor. It is not stored in `_playbackSpeed`, so
  // the next build returns to the earlier speed.
  if (_matchDirector) _matchDirector->SetSpeed(*time);
}

void MatchV3::JumpToRandomPositionInNextPhase() {
  if (!_matchDirector) return;
  auto output = _matchOutput ? _matchOutput->Value() : nullptr;
  int next = (_currentPhase && _currentPhase->Value() ? *_currentPhase->Value() : -1) + 1;
  if (output && next >= 0 && next < output->match().phases_size()) {
    const auto& p = output->match().phases(next);
    // The jump lands at a random point between the start and the end of the phase after the
    // current one.
    _matchDirector->SetTime(Runtime::Current().random().Range(p.start_time(), p.start_time() + p.duration()));
  } else {
    // Also reached while nothing is built, since -2 + 1 is still below 0. The target lies beyond
    // the 899 at which the live clock is capped.
    _matchDirector->SetTime(1000);
  }
}

// ---- tracks to variables ---------------------------------------------------------------------------------------

int TimelineVariablesByName::Bind() {
  // Takes the timeline set in the scene, or else the player on its own object. Returns how many
  // tracks were bound, 0 without a player.
  TimelinePlayer* player = timeline ? timeline.get() : object().Get<TimelinePlayer>();
  if (!player) return 0;
  auto& store = Runtime::Current().assets();
  int bound = 0;
  for (auto& track : player->timeline().Tracks()) {
    TimelineTrack& t = *track;
    Asset* target = nullptr;
    // A rename takes priority over the track's own name. One that points to no asset leaves the
    // track unbound, as the lookup by name is then not tried.
    if (auto it = renames.find(t.Name()); it != renames.end())
      target = it->second.get();
    else
      target = store.Find(t.Name());
    if (!target) continue;
    std::shared_ptr<match::ControlBehaviour> behaviour;
    // The kind of the track and the type of the variable must agree. On a mismatch no behaviour is
    // made, and the track is neither bound nor counted.
    if (t.Kind() == TrackKind::Bool && dynamic_cast<BoolGlobalVariable*>(target))
      behaviour = std::make_shared<match::BoolControlBehaviour>();
    else if (t.Kind() == TrackKind::Int && dynamic_cast<IntGlobalVariable*>(target))
      behaviour = std::make_shared<match::IntControlBehaviour>();
    else if (t.Kind() == TrackKind::Float && dynamic_cast<FloatGlobalVariable*>(target))
      behaviour = std::make_shared<match::FloatControlBehaviour>();
    if (!behaviour) continue;
    // Has to be set before the first ProcessFrame below, which writes to this asset.
    behaviour->boundAsset = Handle<Asset>(target);
    t.Bind(std::shared_ptr<TimelineBehaviour>(behaviour));
    // The variables outlive the scene: until this match's keys arrive they would still show the last match's
    // counts and switches. They start from the track's template, as on the first match of a run.
    behaviour->ProcessFrame(t.Clip().defaults);
    ++bound;
  }
  return bound;
}

TOLVA_COMPONENT(TimelineVariablesByName);
TOLVA_COMPONENT(MatchV3);

}  // namespace tolva
