#pragma once
// The report's play entries and phases built from the game's own templates and assets, on a runtime with a
// manual clock: a match's metadata with two tagged teams, the shipped rules, the terms the entries show, and
// small play records made by hand or a match the bundled backend calculates, handed to the report's match.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/build_paths.h"
#include "engine/scene/deferred_children.h"
#include "engine/scene/runtime.h"
#include "engine/ui/label.h"
#include "framework/loca.h"
#include "model/model_vars.h"
#include "server/match/calculator.h"
#include "tests/game_assets.h"
#include "tests/match/prep/players/player_fixture.h"
#include "tests/rules/shipped_rules.h"
#include "tests/server/match/match_fixture.h"

namespace tolva::test {

namespace pm = proto::matchcalc;

/// Five players, one a role, of a tagged team.
inline model::Ptr<model::Team> TaggedTeam(int32_t id, const char* tag) {
  int32_t p = id * 10;
  auto team = tolva::testing::MakeTeam(
      id, {tolva::testing::MakePlayer(p + 1, "TOP", "TOP"), tolva::testing::MakePlayer(p + 2, "JUNGLER", "JUNGLER"),
           tolva::testing::MakePlayer(p + 3, "MID", "MID"), tolva::testing::MakePlayer(p + 4, "BOTTOM", "BOTTOM"),
           tolva::testing::MakePlayer(p + 5, "SUPPORT", "SUPPORT")});
  team->tag = tag;
  return team;
}

/// A match the bundled backend calculates for the seed, played out to its end.
inline std::shared_ptr<pm::MatchOutput> CalculatedMatch(uint64_t seed) {
  auto in = server::match::testing::Input(seed, {.seed = seed}, {.seed = seed + 5000});
  return std::make_shared<pm::MatchOutput>(
      server::match::CalculateMatch(*server::match::testing::ShippedCatalogue(), in, seed, server::match::kMaxPhases));
}

class PlaysScene : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    for (const char* table : {"report_phases.csv", "match_replay.csv", "rules.csv", "match_objects.csv"})
      Loca::BuiltIn().LoadCsvFile((build_paths::SourceDir() / "content/loca" / table).string());
    scene = &runtime->AddScene("S");
    scene->Activate();
    game->Get<IAlgorithmSettingsGlobalVariable>("AlgorithmSettings").Set(tolva::testing::ShippedCatalogue());
    metadata = std::make_shared<model::MatchMetadata>();
    metadata->matchId = 5;
    metadata->teamBlue = TaggedTeam(1, "OWN");
    metadata->teamRed = TaggedTeam(2, "OPP");
    game->Get<MatchMetadataGlobalVariable>("MatchSummaryMetadata").Set(metadata);
  }
  void TearDown() override {
    game.reset();
    runtime.reset();
  }
  Object& Make(const char* templateName) { return game->Library().Instantiate(templateName, scene->Root()); }
  void Frame() { runtime->Frame(1 / 60.f); }
  void SetOutput(std::shared_ptr<pm::MatchOutput> output) {
    game->Get<MatchOutputGlobalVariable>("MatchSummaryOutput").Set(std::move(output));
  }
  static Object& At(Object& root, const std::string& path) {
    Object* o = root.Find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  /// Whether the object shows; nothing below an object whose lazy children were never built has shown.
  static bool Shown(Object& root, const std::string& path) {
    const Object* o = &root;
    for (size_t from = 0; o && from < path.size();) {
      size_t slash = std::min(path.find('/', from), path.size());
      const Object* next = o->Find(std::string_view(path).substr(from, slash - from));
      if (!next && ChildrenDeferred(*o)) return false;
      o = next;
      from = slash + 1;
    }
    return At(root, path).ActiveInHierarchy();
  }
  static std::string Text(Object& root, const std::string& path) { return At(root, path).Get<Label>()->Shown(); }
  static std::string Term(Object& root, const std::string& path) { return At(root, path).Get<Localize>()->GetTerm(); }

  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<tolva::testing::GameAssets> game;
  Scene* scene = nullptr;
  model::Ptr<model::MatchMetadata> metadata;
};

}  // namespace tolva::test
