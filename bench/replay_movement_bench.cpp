// The match replay's writers: keys through the timeline builder into 400 tracks, and the movement of a
// ten-player fight.
#include <benchmark/benchmark.h>

#include "engine/timeline/timeline.h"
#include "framework/enum_util.h"
#include "match/replay/core/timeline_builder.h"
#include "match/replay/map/combat_movement.h"

using namespace tolva;
using namespace tolva::match;
namespace pm = tolva::proto::matchcalc;

namespace {

/// 200 stat tracks and 200 position tracks, a key every three seconds of a 900 s match, then one build.
void BuilderWriteAndBuild(benchmark::State& state) {
  for (auto _ : state) {
    // The timeline and the builder are made anew in each pass, so no keys carry over from the pass
    // before. Adding the tracks is therefore part of the measured time.
    Timeline tl;
    // The loop below writes to tracks by name, Stat0 to Stat199 and Hero0Position to
    // Hero199Position, so these patterns and counts have to change together with it.
    tl.AddTracks("Stat{}", 200, TrackKind::Float);
    tl.AddTracks("Hero{}Position", 200, TrackKind::WorldPosition);
    TimelineBuilder builder(tl);
    for (int i = 0; i < 200; ++i) {
      std::string stat = "Stat" + std::to_string(i), hero = "Hero" + std::to_string(i) + "Position";
      for (int k = 0; k < 300; ++k) {
        // Every third key is stepped and the two after it are linear: k = 0 and 3 are stepped, 1,
        // 2, 4 and 5 linear. That makes 100 stepped and 200 linear keys a track.
        auto type = k % 3 ? KeyFrameTweenType::LINEAR : KeyFrameTweenType::STEPPED;
        builder.SetTrackData(stat, k * 3.f, k % 17, type);
        // x repeats after 40 keys and z after 23, so the pair would first repeat after 920; no
        // position comes twice among a track's 300 keys.
        builder.SetPositionTrackData(hero, k * 3.f, {float(k % 40), 0, float(k % 23)}, type);
      }
    }
    // By now 120,000 keys have been handed over, 300 for each of the 400 tracks.
    builder.BuildTimeline();
    benchmark::DoNotOptimize(builder.Cache().size());
  }
}
BENCHMARK(BuilderWriteAndBuild)->Name("timeline/builder")->Unit(benchmark::kMillisecond);

/// Five against five on open ground for a six-second play, every player attacking the one opposite.
void TenPlayerFightMovement(benchmark::State& state) {
  NavMesh mesh;
  mesh.areas = {"Ground"};
  mesh.polygons = {{"", {{-200, -200}, {200, -200}, {200, 200}, {-200, 200}}}};
  mesh.Build();
  // This hands out the address of a local mesh, so the call with nullptr at the end has to stay:
  // without it the pointer would outlive the mesh.
  MapMovementUtils::UseNavMesh(&mesh);
  MatchEntityConfig entities;
  MapLocationConfig config;
  config._matchEntityConfig = Handle<MatchEntityConfig>(&entities);
  MapLocationEntry n2;
  n2.bluePreFightPosition = {-30, 0, 0};
  n2.redPreFightPosition = {30, 0, 0};
  config._dict["N2"] = n2;
  pm::PlayLog play;
  play.set_location(pm::LOCATION_N2);
  play.set_duration(6);
  // A reference into the play, so the rounds added below appear in `play` too, and the simulation
  // gets the same log through both of its inputs.
  pm::CombatLog& combat = *play.mutable_success_data()->mutable_combat();
  std::map<pm::EntityId, proto::ChampionClass> classes;
  std::vector<pm::EntityId> participants;
  CombatTiming base;
  for (int r = 1; r <= 5; ++r)
    for (int side = 0; side < 2; ++side) {
      // Side 0 gets the ids 21 to 25 and side 1 the ids 26 to 30. With r = 1, 21 attacks 26 and 26
      // attacks 21, so each pair targets each other.
      auto id = static_cast<pm::EntityId>(20 + 5 * side + r), target = static_cast<pm::EntityId>(25 - 5 * side + r);
      participants.push_back(id);
      classes[id] = static_cast<proto::ChampionClass>(r);
      for (int k = 0; k < 4; ++k) {
        TimedCombatEvent e;
        e.entityId = id;
        e.combatEvent.set_event_type(pm::COMBAT_EVENT_TYPE_ATTACK_HIT);
        e.combatEvent.set_actor(id);
        e.combatEvent.set_target(target);
        // The attacks start at 0.2, 1.6, 3.0 and 4.4 s and last 1.2 s each. The last ends at 5.6
        // s, inside the six-second play.
        e.startTime = 0.2f + 1.4f * k;
        e.duration = 1.2f;
        *combat.add_rounds()->add_events() = e.combatEvent;
        base[id].push_back(e);
      }
    }
  Timeline tl;
  for (auto id : participants) tl.AddTrack(proto::TextName(id) + "Position", TrackKind::WorldPosition);
  DeathTiming deaths;
  GameRandom().Seed(5);
  for (auto _ : state) {
    // A copy for each run, so that nothing a run does to its timing reaches the next one. The
    // copying is timed as well.
    CombatTiming timing = base;
    TimelineBuilder builder(tl);
    CombatMovementInput in{play, combat, participants, timing, deaths, classes, config};
    auto result = CombatMovementSimulation::Run(in, builder);
    benchmark::DoNotOptimize(result.movementPaths.size());
  }
  MapMovementUtils::UseNavMesh(nullptr);
}
BENCHMARK(TenPlayerFightMovement)->Name("replay/fightMovement")->Unit(benchmark::kMillisecond);

}  // namespace
