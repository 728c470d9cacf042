// Fifty calculated matches replayed through the match scene's controller and the real conversion, on the local
// clock: each reaches its end summary with no error logged, and the header's kills and towers are the output's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/library.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "match/replay/scene/match_scene.h"
#include "model/model_vars.h"
#include "tests/match/replay/convert/convert_fixture.h"

using namespace tolva;
namespace pm = proto::matchcalc;

namespace {

/// The match scene's assets (timelines, variables, map and configurations) on a runtime of their own.
struct SceneContent {
  std::filesystem::path dir;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<ContentLibrary> lib;

  SceneContent() {
    const auto content = tolva::build_paths::SourceDir() / "content";
    // The process id keeps test processes that run side by side apart. Within one process every
    // seed gets the same path, so a seed's directory has to be gone before the next one is filled;
    // the clearing below also removes what an aborted run with the same id left behind.
    dir = std::filesystem::temp_directory_path() / ("tolva-scene-content-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "assets");
    for (const char* f : {"match_map.yaml", "match_config.yaml", "match_timeline.yaml"})
      std::filesystem::copy_file(content / "assets" / f, dir / "assets" / f);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadAll reads the directory.
    std::ofstream(dir / "assets/scene.yaml") << "SfxEnabled: {BoolGlobalVariable: {}}\n"
                                                "ShowPicksAndBans: {BoolGlobalVariable: {}}\n"
                                                "ShowMatchEndSummary: {BoolGlobalVariable: {}}\n"
                                                "ShowPlaySelect: {BoolGlobalVariable: {}}\n"
                                                "MatchCommitPlaySelection: {SignalAsset: {}}\n"
                                                "MatchRefreshData: {SignalAsset: {retroactive: true}}\n";
    std::filesystem::create_directories(dir / "rules");
    for (auto& e : std::filesystem::directory_iterator(content / "rules"))
      std::filesystem::copy_file(e.path(), dir / "rules" / e.path().filename());
    // Find looks in this runtime's asset store, so the runtime has to exist before the library
    // loads anything.
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    lib = std::make_unique<ContentLibrary>(dir.string());
    lib->LoadAll();
  }
  // Members would be destroyed only after this body, so the explicit resets are what let the files
  // go last, once neither the library nor the runtime is left.
  ~SceneContent() {
    lib.reset();
    rt.reset();
    std::filesystem::remove_all(dir);
  }
  // The test dereferences some of these handles without checking them, so a name passed here must
  // be one that is in the store by then.
  template <class T>
  Handle<T> Find(const char* name) {
    return Handle<T>(rt->assets().Find<T>(name));
  }
};

TEST(SeededMatches, FiftyPlayToTheEndSummaryAndTheHeaderCountsWhatTheOutputSays) {
  // The counter may already hold errors of earlier tests, so only its growth counts.
  const int errorsBefore = log::ErrorCount();
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE(seed);
    SceneContent c;
    MatchOutputGlobalVariable output;
    MatchMetadataGlobalVariable meta;
    IntGlobalVariable phase;
    IAlgorithmSettingsGlobalVariable rules;
    GameConfigDataGlobalVariable config;
    auto out = match::testing::CalculatedMatch(seed);
    // The scene gets a copy, and `out` stays as the reference that the expectations read at the
    // end.
    output.Set(std::make_shared<pm::MatchOutput>(*out));
    auto m = std::make_shared<model::MatchMetadata>();
    m->matchId = static_cast<int64_t>(seed);
    m->isReplay = true;
    meta.Set(m);
    rules.Set(server::match::testing::ShippedCatalogue());
    config.Set(std::make_shared<model::GameConfigData>());

    Scene& scene = c.rt->AddScene("MatchvisV3");
    scene.Activate();
    Object& root = scene.Root().AddChild("Match");
    root.SetActive(false);  // every field is set before the players build their tracks
    Handle<TimelinePlayer> main;
    // Captures `main` by reference: a following player sees the value it has at the time of the
    // call, not the empty handle it has here.
    auto player = [&](const char* name, const char* asset, bool follows) {
      Object& o = root.AddChild(name);
      auto& p = o.Add<TimelinePlayer>();
      p.asset = c.Find<TimelineAsset>(asset);
      if (follows) p.follow = main;
      auto& byName = o.Add<TimelineVariablesByName>();
      // The track is spelled "ShowPickAndBans" and the variable "ShowPicksAndBans", so matching by
      // name alone would not connect them.
      byName.renames["ShowPickAndBans"] = c.Find<tolva::Asset>("ShowPicksAndBans");
      return Handle<TimelinePlayer>(&p);
    };
    match::MatchCameraConfig camera;  // the default layout of a 1080 x 2160 screen
    camera.CalculateLayout();
    auto& s = root.Add<MatchV3>();
    // This call has to come first, because the three players below copy `main` as the timeline
    // they follow.
    s._matchDirector = main = player("Main", "MatchTimeline", false);
    s._picksAndBansDirector = player("PicksAndBans", "PicksAndBansTimeline", true);
    s._introSummaryDirector = player("Intro", "IntroSummaryTimeline", true);
    s._playSelectionDirector = player("Select", "PlaySelectionTimeline", true);
    s._matchOutput = Handle<MatchOutputGlobalVariable>(&output);
    s._matchMetadata = Handle<MatchMetadataGlobalVariable>(&meta);
    s._currentPhase = Handle<IntGlobalVariable>(&phase);
    s._algorithmSettings = Handle<IAlgorithmSettingsGlobalVariable>(&rules);
    s._gameConfig = Handle<GameConfigDataGlobalVariable>(&config);
    s._refreshDataSignal = c.Find<match::SignalAsset>("MatchRefreshData");
    s._commitPlaySelectionSignal = c.Find<match::SignalAsset>("MatchCommitPlaySelection");
    s._mapLocationConfig = c.Find<match::MapLocationConfig>("MatchMapLocations");
    s._matchCameraConfig = Handle<match::MatchCameraConfig>(&camera);
    s._playSelectionConfig = c.Find<match::MatchPlaySelectionConfig>("MatchPlaySelection");
    s._matchSoundsConfig = c.Find<match::MatchSoundsConfig>("MatchSounds");
    s._tutorialSignalsConfig = c.Find<match::TutorialSignalsConfig>("MatchTutorialSignals");

    root.SetActive(true);
    auto endSummary = c.Find<BoolGlobalVariable>("ShowMatchEndSummary");
    // The replay runs on the local clock; seeking forward fires the refresh markers it passes.
    for (int frame = 0; frame < 4000 && !endSummary->Value().value_or(false); ++frame) {
      // With 0.05 seconds a frame, the limit of 4000 frames is 200 seconds of the manual clock.
      // Longer matches fit because of the skips below.
      c.rt->Frame(0.05f);
      // Skips ahead only while the scene is idle: its start has finished and no refresh is
      // running. An invalid Updating counts as idle. An idle frame at 10 seconds goes on to 12; a
      // busy one gets no skip, so a refresh ends before the next markers are passed.
      if (s.Starting().IsDone() && (!s.Updating().Valid() || s.Updating().IsDone()))
        s._matchDirector->SetTime(s._matchDirector->timeline().Time() + 2);
    }
    // Fatal, since the counts below mean something only at the end of the match. A failure also
    // leaves out the remaining seeds.
    ASSERT_TRUE(endSummary->Value().value_or(false));
    // The phase is an index from zero: after a match of 30 phases the variable holds 29.
    EXPECT_EQ(phase.Value(), out->match().phases_size() - 1);
    for (auto& p : out->match().players_at_end())
      EXPECT_EQ(c.Find<IntGlobalVariable>((match::EntityName(p.entity_id()) + "Kills").c_str())->Value(), p.kills());
    for (auto& t : out->match().teams_at_end())
      EXPECT_EQ(c.Find<IntGlobalVariable>((match::SideName(t.side()) + "TeamTowerKills").c_str())->Value(),
                t.tower_kills());
  }
  // Checked after the loop, when the last scene has been torn down, so errors logged during
  // teardown count too.
  EXPECT_EQ(log::ErrorCount(), errorsBefore);
}

}  // namespace
