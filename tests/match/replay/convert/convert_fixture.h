#pragma once
// The match timelines as the game declares them, seeded match outputs from the bundled calculator, and readers
// of what the conversion wrote.
#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/content/library.h"
#include "engine/content/node.h"
#include "engine/core/build_paths.h"
#include "engine/timeline/player.h"
#include "engine/timeline/timeline.h"
#include "proto/match.h"
#include "rules/catalogue.h"
#include "server/match/calculator.h"
#include "tests/match/replay/convert/match_content.h"
#include "tests/server/match/match_fixture.h"

namespace tolva::match::testing {

namespace pm = proto::matchcalc;

/// The four timelines built from content/assets/match_timeline.yaml.
struct DeclaredTimelines {
  Timeline main, picksAndBans, introSummary, playSelection;

  DeclaredTimelines() {
    static const std::map<std::string, std::shared_ptr<TimelineAsset>> assets = Load();
    assets.at("MatchTimeline")->BuildInto(main);
    assets.at("PicksAndBansTimeline")->BuildInto(picksAndBans);
    assets.at("IntroSummaryTimeline")->BuildInto(introSummary);
    assets.at("PlaySelectionTimeline")->BuildInto(playSelection);
  }

 private:
  static std::map<std::string, std::shared_ptr<TimelineAsset>> Load() {
    const std::filesystem::path root = tolva::build_paths::SourceDir() / "content";
    ContentLibrary lib(root.string());
    Node doc = ParseYamlFile((root / "assets/match_timeline.yaml").string());
    std::map<std::string, std::shared_ptr<TimelineAsset>> out;
    for (auto& [name, node] : doc.entries) {
      if (!node.IsMapping() || node.entries.size() != 1 || node.entries[0].first != "TimelineAsset") continue;
      auto asset = std::make_shared<TimelineAsset>();
      LoadContext ctx(lib, nullptr, nullptr, nullptr);
      ctx.ReadFields([&](Fields& f) { asset->Describe(f); }, node.entries[0].second, "TimelineAsset");
      out.emplace(name, asset);
    }
    return out;
  }
};

/// The value of a single-channel track (or one channel of a vector track) at `time`.
inline float ValueAt(const Timeline& tl, std::string_view track, float time, int channel = 0) {
  const TimelineTrack* t = tl.Find(track);
  if (!t) throw std::invalid_argument("no track " + std::string(track));
  const Curve& c = t->Clip().curves.at(channel);
  return c.Empty() ? t->Clip().defaults.at(channel) : c.Evaluate(time);
}

/// Key times of a track's first channel.
inline std::vector<float> KeyTimes(const Timeline& tl, std::string_view track, int channel = 0) {
  std::vector<float> out;
  for (auto& k : tl.Find(track)->Clip().curves.at(channel).Keys()) out.push_back(k.time);
  return out;
}

/// Times compared within a microsecond: sums of single-precision seconds.
MATCHER_P(TimesAre, expected, "") {
  if (arg.size() != expected.size()) return false;
  for (size_t i = 0; i < arg.size(); ++i)
    if (std::abs(arg[i] - expected[i]) > 1e-4f) return false;
  return true;
}

inline std::vector<float> MarkerTimes(const Timeline& tl, std::string_view track) {
  std::vector<float> out;
  const TimelineTrack* t = tl.Find(track);
  for (size_t i = 0; i < t->MarkerCount(); ++i) out.push_back(t->Marker(i).time);
  return out;
}

/// A whole calculated match, or its first `phases` phases.
inline std::shared_ptr<const pm::MatchOutput> CalculatedMatch(uint64_t seed, int phases = server::match::kMaxPhases) {
  using server::match::testing::Input;
  auto in = Input(seed, {.seed = seed}, {.seed = seed + 5000});
  return std::make_shared<const pm::MatchOutput>(
      server::match::CalculateMatch(*server::match::testing::ShippedCatalogue(), in, seed, phases));
}

}  // namespace tolva::match::testing
