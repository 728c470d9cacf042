// The match scene's value tracks drive the global variables of their names; a new scene starts them afresh.
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/timeline/player.h"
#include "framework/variables.h"
#include "match/replay/scene/match_scene.h"

using namespace tolva;

// Leaves values in four variables, then wakes a director whose tracks cover three of them. The
// tracks carry only a name and a kind, so the zeros expected below come from the reset and not
// from timeline data.
TEST(TimelineVariablesByName, ABoundVariableLosesWhatTheLastMatchLeftInIt) {
  Runtime rt(std::make_unique<ManualClock>());
  auto& kills = rt.assets().Create<IntGlobalVariable>("BlueTopKills");
  auto& alpha = rt.assets().Create<FloatGlobalVariable>("BlueTopAlpha");
  auto& shown = rt.assets().Create<BoolGlobalVariable>("ShowPicksAndBans");
  auto& untouched = rt.assets().Create<IntGlobalVariable>("RedTopKills");
  auto& tracks = rt.assets().Create<TimelineAsset>("Tracks");
  // The third track's name lacks an "s" compared with its variable, so only the rename below links
  // them. RedTopKills gets no track at all.
  for (auto [name, kind] : {std::pair{"BlueTopKills", TrackKind::Int}, std::pair{"BlueTopAlpha", TrackKind::Float},
                            std::pair{"ShowPickAndBans", TrackKind::Bool}}) {
    TrackDecl t;
    t.name = name;
    t.kind = kind;
    tracks.tracks.push_back(t);
  }
  // The first match of the run ended on these.
  kills.Set(4);
  alpha.Set(0.7f);
  shown.Set(true);
  untouched.Set(3);

  Scene& scene = rt.AddScene("MatchvisV3");
  scene.Activate();
  Object& o = scene.Create("Director");
  // Adding components to an active object could wake them before the asset and the rename are set.
  o.SetActive(false);
  o.Add<TimelinePlayer>().asset = Handle<TimelineAsset>(&tracks);
  o.Add<TimelineVariablesByName>().renames["ShowPickAndBans"] = Handle<Asset>(&shown);
  o.SetActive(true);
  rt.Frame(1.f / 60);

  EXPECT_EQ(kills.Value(), 0);
  EXPECT_EQ(alpha.Value(), 0.f);
  EXPECT_EQ(shown.Value(), false) << "renamed tracks too";
  EXPECT_EQ(untouched.Value(), 3) << "a variable without a track keeps its value";
}
