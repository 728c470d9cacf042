// The match scene's controller: which phase a time asks for, the clock, where the data comes from, how missing
// data is asked for again, and the replay controls.
#include <gtest/gtest.h>

#include "engine/content/library.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "match/replay/scene/match_scene.h"
#include "model/model_vars.h"
#include "scripted_backend.h"
#include "tests/engine/log_lines.h"

using namespace tolva;
namespace pm = proto::matchcalc;

namespace {

/// Records the builds the controller asks for.
struct BuildLog {
  std::vector<std::pair<bool, int>> builds;  // (create, phase)
  std::vector<float> cuts;
  std::shared_ptr<const pm::MatchOutput> lastOutput;
  PlayerChampionClassMap lastClasses;
};

class RecordingConverter : public IMatchTimelineConverter {
 public:
  explicit RecordingConverter(BuildLog* log) : log_(log) {}
  void CreateTimeline(const MatchTimelineBuild& b) override { Record(true, b); }
  void UpdateTimeline(const MatchTimelineBuild& b) override { Record(false, b); }
  void ClearTimelineBeforeTime(float t) override { log_->cuts.push_back(t); }

 private:
  void Record(bool create, const MatchTimelineBuild& b) {
    log_->builds.emplace_back(create, b.phaseNr);
    log_->lastOutput = b.output;
    log_->lastClasses = b.playerChampionClassMap;
  }
  BuildLog* log_;
};

std::shared_ptr<pm::MatchOutput> Output(float preLoad, std::vector<std::pair<float, float>> phases,
                                        proto::Side winner = proto::SIDE_UNSPECIFIED) {
  auto out = std::make_shared<pm::MatchOutput>();
  out->set_winner(winner);
  out->mutable_match()->set_pre_match_phase_load_time(preLoad);
  int nr = 0;
  for (auto [start, duration] : phases) {
    auto* p = out->mutable_match()->add_phases();
    p->set_phase_nr(nr++);
    p->set_start_time(start);
    p->set_duration(duration);
    p->set_phase_load_time(start + duration + 20);
  }
  return out;
}

class MatchSceneTest : public ::testing::Test {
 protected:
  test::ScriptedClient client;
  ContentLibrary content{(tolva::build_paths::SourceDir() / "content").string()};
  MatchOutputGlobalVariable output;
  IntGlobalVariable phase;
  IAlgorithmSettingsGlobalVariable rules;
  MatchMetadataGlobalVariable meta;
  GameConfigDataGlobalVariable config;
  TimeSpanGlobalVariable offset, latency;
  GlobalGameEvent hideLoading, showWaiting, hideWaiting;
  InternalGameEventListener onHideLoading, onShowWaiting;
  BuildLog builds;
  tolva::testing::LogLines log;
  int loadingHidden = 0, waitingShown = 0;
  Object* object = nullptr;
  MatchV3* scene = nullptr;

  void SetUp() override {
    match_resources::SetGeneratedFolder(tolva::build_paths::ResourceDir().string());
    MatchTimelineConverterFactory() = [this] { return std::make_unique<RecordingConverter>(&builds); };
    onHideLoading.handler = [this] { ++loadingHidden; };
    hideLoading.Subscribe(&onHideLoading);
    onShowWaiting.handler = [this] { ++waitingShown; };
    showWaiting.Subscribe(&onShowWaiting);
  }
  /// The controller on a fresh object with its four players; `start` runs its start sequence.
  MatchV3& Make(bool start = true) {
    Scene& sceneOfMatch = client.runtime.AddScene("MatchvisV3");
    sceneOfMatch.Activate();
    object = &sceneOfMatch.Root().AddChild("Match");
    auto& s = object->Add<MatchV3>();
    auto player = [&](const char* name) {
      return Handle<TimelinePlayer>(&object->AddChild(name).Add<TimelinePlayer>());
    };
    s._matchDirector = player("Main");
    s._picksAndBansDirector = player("PicksAndBans");
    s._introSummaryDirector = player("Intro");
    s._playSelectionDirector = player("Select");
    s._matchOutput = Handle<MatchOutputGlobalVariable>(&output);
    s._currentPhase = Handle<IntGlobalVariable>(&phase);
    s._algorithmSettings = Handle<IAlgorithmSettingsGlobalVariable>(&rules);
    s._matchMetadata = Handle<MatchMetadataGlobalVariable>(&meta);
    s._gameConfig = Handle<GameConfigDataGlobalVariable>(&config);
    s._serverTimeOffset.UseGlobal(&offset);
    s._maxRecordedLatency.UseGlobal(&latency);
    s._hideLoadingScreen = Handle<GlobalGameEvent>(&hideLoading);
    s._showMatchdataLoadingIndicator = Handle<GlobalGameEvent>(&showWaiting);
    s._hideMatchdataLoadingIndicator = Handle<GlobalGameEvent>(&hideWaiting);
    s._api = Handle<backend::TolvaAPI>(&client.api);
    scene = &s;
    if (start) client.RunUntil([&] { return s.Starting().Valid() && s.Starting().IsDone(); });
    return s;
  }
};

TEST_F(MatchSceneTest, TheTimeSelectsThePhaseAndOnlyALargerOneIsNew) {
  auto& s = Make(false);
  struct Case {
    std::shared_ptr<pm::MatchOutput> out;
    double time;
    int current, phase;
    bool fresh;
  } cases[] = {
      {Output(60, {}), 30, -2, -1, true},                       // the first build always sees new data
      {Output(60, {}), 61, -2, -2, false},                      // past the load time without phases
      {Output(60, {{70, 100}, {200, 100}}), 100, -1, 0, true},  // inside a phase
      {Output(60, {{70, 100}, {200, 100}}), 70, -1, 0, true},   // a start time is not inside: the next phase
      {Output(60, {{70, 100}, {200, 100}}), 50, -2, -1, true},  // before the pre-match load time
      {Output(60, {{70, 100}, {200, 100}}), 185, 0, 1, true},   // between two phases: the next
      {Output(60, {{70, 100}, {200, 100}}), 400, 1, 1, false},  // after every phase: the last, not new
  };
  for (auto& c : cases) {
    output.Set(c.out);
    phase.Set(c.current);
    bool fresh = false;
    EXPECT_EQ(s.GetPhaseNrToBuild(c.time, fresh), c.phase) << c.time;
    EXPECT_EQ(fresh, c.fresh) << c.time;
  }
}

TEST_F(MatchSceneTest, TheClockNeedsTheOffsetAndStopsAt899) {
  auto& s = Make(false);
  EXPECT_THROW(s.GetCurrentTime(), std::logic_error);
  offset.Set(TimeSpan{});
  EXPECT_EQ(s.GetCurrentTime(), 899);  // no start yet: any time is long after it
}

TEST_F(MatchSceneTest, WithoutMetadataTheCapturedReplayPlaysPhaseByPhaseOnItsOwnClock) {
  auto& s = Make();
  ASSERT_TRUE(meta.Value());
  EXPECT_TRUE(s.IsReplay());
  EXPECT_TRUE(meta.Value()->isReplay);
  ASSERT_TRUE(output.Value() && output.Value()->has_match());
  EXPECT_TRUE(rules.Value() && config.Value());
  EXPECT_EQ(loadingHidden, 1);
  ASSERT_EQ(builds.builds.size(), 1u);
  EXPECT_EQ(builds.builds[0], std::make_pair(true, -1));
  EXPECT_NEAR(s._matchDirector->timeline().Time(), 13, 0.5);  // from 13 s on, on the local clock
  EXPECT_EQ(builds.lastClasses.size(), 10u);

  // Each refresh adds the next phase; once the last phase of the finished match is built, a refresh asks nothing.
  const auto& log_ = output.Value()->match();
  int phases = log_.phases_size();
  for (int i = 0; i < phases + 2; ++i) {
    // The refresh signal sits at the load time before each phase.
    float load = i == 0 ? log_.pre_match_phase_load_time() : log_.phases(std::min(i, phases) - 1).phase_load_time();
    s._matchDirector->SetTime(load + 0.5);
    s.UpdateMatch();
    ASSERT_TRUE(client.RunUntil([&] { return s.Updating().IsDone(); }));
  }
  ASSERT_EQ(static_cast<int>(builds.builds.size()), phases + 1);
  for (int i = 0; i < phases; ++i) EXPECT_EQ(builds.builds[i + 1], std::make_pair(false, i));
  EXPECT_EQ(log.Count("holds no data to build"), 0);
  EXPECT_EQ(s.fetches, 0);           // a replay never asks the backend
  EXPECT_TRUE(builds.cuts.empty());  // and never cuts its timelines
}

TEST_F(MatchSceneTest, ReplaySpeedStepsByAQuarterNearOneAndByOneElsewhere) {
  auto& s = Make();
  auto speed = [&] { return s._matchDirector->timeline().Speed(); };
  struct Case {
    float from;
    bool up;
    float to;
  } cases[] = {{1, true, 2}, {1, false, 0.75f}, {-1, true, -0.75f}, {-1, false, -2}, {0, false, -0.25f}, {3, true, 4}};
  for (auto& c : cases) {
    s._matchDirector->SetSpeed(c.from);
    c.up ? s.IncreaseMatchSpeed() : s.DecreaseMatchSpeed();
    EXPECT_FLOAT_EQ(speed(), c.to) << c.from << (c.up ? " up" : " down");
    EXPECT_DOUBLE_EQ(s._playbackSpeed, c.to);
  }
  s.PauseMatch();  // not a tutorial: only logged
  EXPECT_EQ(log.Count("PauseMatch called, but this is not a tutorial match!"), 1);
}

TEST_F(MatchSceneTest, AStoredOutputWithoutALogIsReportedOnceAndTheWayHomeShows) {
  auto m = std::make_shared<model::MatchMetadata>();
  m->matchId = 3;
  m->isReplay = true;
  meta.Set(m);
  output.Set(std::make_shared<pm::MatchOutput>());  // no match log
  auto& s = Make();
  EXPECT_TRUE(s.Starting().IsDone());
  EXPECT_EQ(log.Count("No MatchOutput found"), 1);
  EXPECT_EQ(log.Count("holds no data to build"), 1);
  EXPECT_EQ(loadingHidden, 1);
  EXPECT_EQ(waitingShown, 1);
  EXPECT_TRUE(builds.builds.empty());
}

TEST_F(MatchSceneTest, ALiveMatchWithoutDataAsksAfterAPauseAndStopsWithTheScene) {
  auto m = std::make_shared<model::MatchMetadata>();
  m->matchId = 77;
  m->startTime = (client.runtime.clock().UtcNow() - kUnixEpochTicks) / kTicksPerMillisecond;
  meta.Set(m);
  offset.Set(TimeSpan{});
  client.server.SetScript([](const std::string&) {
    return test::ScriptedBackend::Answer{200, "", "application/x-protobuf"};  // an output with nothing in it
  });
  auto& s = Make(false);
  client.Run(5.2f);
  int asked = client.server.Count("/matchv3/getDetails");
  EXPECT_GE(asked, 4);
  EXPECT_LE(asked, 7);          // about one a second, not one a frame
  EXPECT_EQ(loadingHidden, 1);  // the waiting indicator and the way home are not hidden behind it
  EXPECT_EQ(waitingShown, 1);
  EXPECT_FALSE(s.Starting().IsDone());
  object->Destroy();
  client.Run(3);
  EXPECT_LE(client.server.Count("/matchv3/getDetails"), asked + 1);  // at most the one in flight
}

// The backend reveals a phase a few seconds before it starts, and the match's last phase with its winner. That
// build holds the end screen: a refresh must neither fetch nor cut it again, or the end screen shows before the
// phase has begun and the phase plays once more behind it. A winner that comes only after the build rebuilds
// the phase once, cutting nothing the clock has not reached.
TEST_F(MatchSceneTest, TheLastPhaseIsBuiltOnceWithItsWinnerAndRefreshesLeaveIt) {
  const std::vector<std::pair<float, float>> phases = {{79, 100}, {205, 100}, {331, 100}};
  for (bool winnerLater : {false, true}) {
    SCOPED_TRACE(winnerLater ? "winner after the build" : "winner with the phase");
    builds = {};
    auto m = std::make_shared<model::MatchMetadata>();
    m->matchId = 5;
    m->startTime = (client.runtime.clock().UtcNow() - kUnixEpochTicks) / kTicksPerMillisecond - 329'000;
    meta.Set(m);
    offset.Set(TimeSpan{});
    phase.Set(-2);
    std::string decided = Output(60, phases, proto::SIDE_RED)->SerializeAsString();
    std::string open = Output(60, phases)->SerializeAsString();
    int answered = 0;
    client.server.SetScript([&](const std::string&) {
      bool withWinner = !winnerLater || answered++ > 0;
      return test::ScriptedBackend::Answer{200, withWinner ? decided : open, "application/x-protobuf"};
    });
    auto& s = Make();
    for (int refresh = 0; refresh < 3; ++refresh) {
      s.UpdateMatch();
      ASSERT_TRUE(client.RunUntil([&] { return s.Updating().IsDone(); }));
    }
    const size_t expected = winnerLater ? 2 : 1;
    ASSERT_EQ(builds.builds.size(), expected);
    EXPECT_EQ(builds.builds.back().second, 2);
    ASSERT_TRUE(builds.lastOutput);
    EXPECT_EQ(builds.lastOutput->winner(), proto::SIDE_RED);
    EXPECT_EQ(s.fetches, static_cast<int>(expected));
    for (float cut : builds.cuts) EXPECT_LT(cut, 330.f);  // the clock stands at 329, before the phase
    object->Destroy();
    client.Run(0.1f);
  }
}

TEST_F(MatchSceneTest, EveryActivePlayerHasAClassAndOneWithoutProficiencyIsUnspecified) {
  auto player = [](int32_t id, const char* role, const char* cls) {
    auto p = std::make_shared<model::Player>();
    p->playerId = id;
    if (role) p->currentRole = role;
    p->proficiencies = std::make_shared<std::vector<model::Ptr<model::PlayerProficiency>>>();
    if (cls) {
      auto prof = std::make_shared<model::PlayerProficiency>();
      prof->type = "CLASS";
      prof->specifier = cls;
      p->proficiencies->push_back(prof);
    }
    return p;
  };
  auto team = [](std::vector<model::Ptr<model::Player>> players) {
    auto t = std::make_shared<model::Team>();
    t->players = std::make_shared<std::vector<model::Ptr<model::Player>>>(std::move(players));
    return t;
  };
  auto m = std::make_shared<model::MatchMetadata>();
  m->teamBlue = team({player(1, "TOP", "TANK"), player(2, "JUNGLER", nullptr), player(3, nullptr, "MAGE")});
  m->teamRed = team({player(4, "SUPPORT", "MAGE"), player(5, "SUPPORT", "TANK")});
  meta.Set(m);
  auto& s = Make(false);
  auto map = s.GetMetaDataNeededByTimelines();
  EXPECT_EQ(map, (PlayerChampionClassMap{{pm::ENTITY_ID_BLUE_TOP, proto::CHAMPION_CLASS_TANK},
                                         {pm::ENTITY_ID_BLUE_JNG, proto::CHAMPION_CLASS_UNSPECIFIED},
                                         {pm::ENTITY_ID_RED_SUP, proto::CHAMPION_CLASS_MAGE}}));
  EXPECT_EQ(log.Count("Two players share the slot"), 1);
}

}  // namespace

// The bundled matches' sides are shown as they are: every player with a portrait, every side with an emblem (the
// tutorial match's blue side takes the own team's).
TEST_F(MatchSceneTest, TheBundledMatchesPlayersHaveFacesAndTheirSidesEmblems) {
  for (const char* name : {"MatchV3/TutorialMatches/Tutorial_MatchData", "MatchV3/CaptureData_MatchData"}) {
    auto m = model::ReadRecord<model::MatchMetadata>(match_resources::Read(name));
    for (const auto& side : {m->teamBlue, m->teamRed}) {
      ASSERT_TRUE(side && side->players) << name;
      EXPECT_TRUE(side->branding && side->branding->emblem && !side->branding->emblem->empty()) << name;
      EXPECT_EQ(side->players->size(), 5u) << name;
      for (const auto& p : *side->players)
        EXPECT_TRUE(p->profilePicture && p->profilePicture->body && p->profilePicture->body->sprite &&
                    !p->profilePicture->body->sprite->empty())
            << name << " " << p->name.value_or("");
    }
  }
}
