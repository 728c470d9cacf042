// Building a generated match timeline and evaluating every track for one frame.
#include <benchmark/benchmark.h>

#include "engine/timeline/timeline.h"

using namespace tolva;

namespace {

constexpr int kTracks = 400;
constexpr int kKeys = 300;

/// Writes go somewhere the optimiser cannot drop.
struct Sink : Entity, TimelineVariable {
  float sum = 0;
  void SetTimelineFloat(float v) override { sum += v; }
  void SetTimelineVector(Vec3 v) override { sum += v.x + v.y + v.z; }
};

/// 400 tracks from name patterns, half floats and half vectors, a key every three seconds on each channel.
void Generate(Timeline& tl, Sink& sink) {
  tl.AddTracks("Stat{}", kTracks / 2, TrackKind::Float);
  tl.AddTracks("Hero{}/Pos", kTracks / 2, TrackKind::Vector);
  Handle<TimelineVariable> bound(&sink, &sink);
  for (auto& t : tl.Tracks()) {
    if (t->Kind() == TrackKind::Control) continue;
    t->Bind(bound);
    for (size_t c = 0; c < t->Clip().defaults.size(); ++c)
      for (int k = 0; k < kKeys; ++k) t->AddKey(static_cast<int>(c), {k * 3.f, float(k % 17), 0.5f, -0.5f});
  }
}

void BuildTimeline(benchmark::State& state) {
  for (auto _ : state) {
    Timeline tl;
    Sink sink;
    Generate(tl, sink);
    benchmark::DoNotOptimize(tl.Tracks().size());
  }
}
BENCHMARK(BuildTimeline)->Name("timeline/build")->Unit(benchmark::kMillisecond);

void EvaluateTimeline(benchmark::State& state) {
  Timeline tl;
  Sink sink;
  Generate(tl, sink);
  double t = 0;
  for (auto _ : state) {
    t = t > 890 ? 0 : t + 1 / 60.0;
    tl.SetTime(t);
  }
  benchmark::DoNotOptimize(sink.sum);
}
BENCHMARK(EvaluateTimeline)->Name("timeline/evaluate")->Unit(benchmark::kMicrosecond);

}  // namespace
