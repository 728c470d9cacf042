#pragma once
// The game's match content loaded on a runtime of its own, for tests and benchmarks of the conversion.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/content/library.h"
#include "engine/core/clock.h"
#include "engine/scene/runtime.h"
#include "engine/timeline/player.h"
#include "match/replay/convert/match_log.h"
#include "match/replay/map/map_locations.h"

namespace tolva::match::testing {

/// The game's match content on a runtime of its own: the map with its walkable mesh and spots, the scene
/// configurations, the signals and the four timelines, ready for a conversion.
struct MatchContent {
  std::filesystem::path dir;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<ContentLibrary> lib;
  Timeline main, picksAndBans, introSummary, playSelection;
  /// Without cameras: the default layout of a 1080 x 2160 screen.
  MatchCameraConfig camera;
  MatchTimelineScene scene;

  /// `contentRoot`: the game's content folder.
  explicit MatchContent(const std::filesystem::path& contentRoot) {
    const std::filesystem::path content = contentRoot / "assets";
    dir = std::filesystem::temp_directory_path() / ("tolva-match-content-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "assets");
    for (const char* f : {"match_map.yaml", "match_config.yaml", "match_timeline.yaml"})
      std::filesystem::copy_file(content / f, dir / "assets" / f);
    std::ofstream(dir / "assets/settings.yaml") << "SfxEnabled: {BoolGlobalVariable: {}}\n";
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    lib = std::make_unique<ContentLibrary>(dir.string());
    lib->LoadAll();
    auto& store = rt->assets();
    store.Find<TimelineAsset>("MatchTimeline")->BuildInto(main);
    store.Find<TimelineAsset>("PicksAndBansTimeline")->BuildInto(picksAndBans);
    store.Find<TimelineAsset>("IntroSummaryTimeline")->BuildInto(introSummary);
    store.Find<TimelineAsset>("PlaySelectionTimeline")->BuildInto(playSelection);
    scene.mainAsset = &main;
    scene.picksAndBansAsset = &picksAndBans;
    scene.introSummaryAsset = &introSummary;
    scene.playSelectionAsset = &playSelection;
    scene.context.mapLocationConfig = store.Find<MapLocationConfig>("MatchMapLocations");
    scene.context.playSelectionConfig = store.Find<MatchPlaySelectionConfig>("MatchPlaySelection");
    scene.context.matchSoundsConfig = store.Find<MatchSoundsConfig>("MatchSounds");
    scene.context.tutorialSignalConfig = store.Find<TutorialSignalsConfig>("MatchTutorialSignals");
    scene.refreshDataAsset = store.Find<SignalAsset>("MatchRefreshData");
    scene.commitPlaySelectionAsset = store.Find<SignalAsset>("MatchCommitPlaySelection");
    scene.context.hasText = [](std::string_view) { return true; };
    camera.CalculateLayout();
    scene.context.matchCameraConfig = &camera;
  }
  ~MatchContent() {
    lib.reset();
    rt.reset();
    std::filesystem::remove_all(dir);
  }
};

}  // namespace tolva::match::testing
