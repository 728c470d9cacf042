#pragma once
// Match after match in one process: the real match scene loaded from the game's content, a calculated output
// replayed to its end summary, the scene unloaded as leaving the match does, and a census of what stays in
// memory afterwards.
#include <malloc.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/content/library.h"
#include "engine/content/scene_manager.h"
#include "engine/core/build_paths.h"
#include "engine/core/scheduler.h"
#include "engine/scene/asset.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"
#include "match/replay/scene/match_scene.h"
#include "model/model_vars.h"
#include "model/record.h"
#include "server/match/calculator.h"
#include "tests/engine/ui/fake_text.h"
#include "tests/server/match/match_fixture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVA_MATCH_CYCLES_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(TOLVA_MATCH_CYCLES_ASAN)
#define TOLVA_MATCH_CYCLES_ASAN 1
#endif
#ifdef TOLVA_MATCH_CYCLES_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace tolva::match::testing {

/// What the process holds after a match: heap bytes in use, and what the runtime can count of itself (the
/// objects and components in its scenes, the assets of its store, the tasks its scheduler keeps waiting).
struct MatchCensus {
  size_t heapBytes = 0;
  size_t objects = 0, components = 0, assets = 0, tasks = 0, scenes = 0;
};

/// Heap bytes in use. Under AddressSanitizer the allocator is the sanitizer's, and glibc's arena statistics
/// read zero; the sanitizer's own count of bytes the program holds takes their place there (freed blocks
/// waiting in its quarantine are not counted).
inline size_t HeapBytesInUse() {
#ifdef TOLVA_MATCH_CYCLES_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

inline void CountObjects(const Object& o, MatchCensus& c) {
  ++c.objects;
  c.components += o.Components().size();
  for (size_t i = 0; i < o.ChildCount(); ++i) CountObjects(o.Child(i), c);
}

inline MatchCensus TakeCensus(Runtime& rt) {
  MatchCensus c;
  c.heapBytes = HeapBytesInUse();
  for (auto& s : rt.Scenes()) CountObjects(s->Root(), c);
  c.scenes = rt.Scenes().size();
  c.assets = rt.assets().All().size();
  c.tasks = rt.tasks().Pending();
  return c;
}

/// A match as the bundled backend calculates it for `seed`.
inline std::shared_ptr<proto::matchcalc::MatchOutput> CycleMatch(uint64_t seed) {
  using server::match::testing::Input;
  auto in = Input(seed, {.seed = seed}, {.seed = seed + 5000});
  return std::make_shared<proto::matchcalc::MatchOutput>(
      server::match::CalculateMatch(*server::match::testing::ShippedCatalogue(), in, seed, server::match::kMaxPhases));
}

/// The game's content on one runtime, headless: no window, no drawing, the text engine of the tests.
class MatchCycles {
 public:
  MatchCycles() {
    match_resources::SetGeneratedFolder(tolva::build_paths::ResourceDir().string());
    rt_ = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    lib_ = std::make_unique<ContentLibrary>((tolva::build_paths::SourceDir() / "content").string());
    lib_->LoadAll();
    UiSystem::Get().SetViewport({1080, 2160});
  }
  ~MatchCycles() {
    lib_.reset();
    rt_.reset();
  }
  Runtime& runtime() { return *rt_; }

  /// Loads the match scene for a replay of `output`, plays it to its end summary seeking the main director in
  /// big steps, then unloads the scene and runs frames until its deferred destruction is done. False when the
  /// end summary never showed.
  bool Play(std::shared_ptr<proto::matchcalc::MatchOutput> output, int64_t matchId) {
    return PlayUntil(std::move(output), matchId, [] { return false; });
  }
  /// Plays as `Play` does until `stop` holds after a frame, then leaves the scene loaded. False if the end summary
  /// came first.
  bool PlayUntil(std::shared_ptr<proto::matchcalc::MatchOutput> output, int64_t matchId,
                 const std::function<bool()>& stop) {
    auto& assets = rt_->assets();
    // The stored sample's teams: the picks and bans and the summary show their players.
    auto meta = model::ReadRecord<model::MatchMetadata>(match_resources::Read("MatchV3/CaptureData_MatchData"));
    meta->matchId = matchId;
    meta->isReplay = true;
    GiveAttributes(*meta);
    assets.Find<MatchMetadataGlobalVariable>("MatchVisMatch")->Set(meta);
    assets.Find<MatchOutputGlobalVariable>("MatchOutput")->Set(std::move(output));
    auto* endSummary = assets.Find<BoolGlobalVariable>("ShowMatchEndSummary");
    endSummary->Set(false);  // the last match left it shown; the new scene's timeline starts before it

    auto& scenes = rt_->Service<SceneManager>();
    Scene& scene = scenes.Load("MatchvisV3", LoadSceneMode::Single);
    auto* match = scene.Root().Find("Match")->Get<MatchV3>();
    bool ended = false;
    for (int frame = 0; frame < 4000 && !ended; ++frame) {
      rt_->Frame(0.05f);
      if (stop()) return true;
      ended = endSummary->Value().value_or(false);
      if (!ended && match->Starting().Valid() && match->Starting().IsDone() &&
          (!match->Updating().Valid() || match->Updating().IsDone()))
        match->_matchDirector->SetTime(match->_matchDirector->timeline().Time() + 12);
    }
    // Leaving the match: the scene manager unloads the scene; its objects go at the end of the next frame.
    rt_->RemoveScene(scene);
    for (int i = 0; i < 3; ++i) rt_->Frame(0.05f);
    auto* phase = assets.Find<IntGlobalVariable>("MatchCurrentPhase");
    lastPhase_ = phase ? phase->Value().value_or(-1) : -1;
    return ended;
  }
  /// The phase the last match built last.
  int LastPhase() const { return lastPhase_; }

 private:
  /// The sample's players carry neither attributes nor rarity; the summaries show power levels and rarity frames.
  static void GiveAttributes(model::MatchMetadata& meta) {
    static const char* const kTypes[] = {"PERCEPTION", "POSITIONING", "PRECISION",  "SURVIVAL", "AGGRESSION",
                                         "DISCIPLINE", "KNOWLEDGE",   "LEADERSHIP", "TIMING",   "CREATIVITY"};
    for (auto& team : {meta.teamBlue, meta.teamRed}) {
      if (!team || !team->players) continue;
      for (auto& player : *team->players) {
        if (!player || player->attributes) continue;
        player->rarity = proto::RARITY_BASIC;
        player->attributes = std::make_shared<std::vector<model::Ptr<model::PlayerAttribute>>>();
        for (const char* type : kTypes) {
          auto a = std::make_shared<model::PlayerAttribute>();
          a->type = type;
          a->currentValue = 50;
          player->attributes->push_back(a);
        }
      }
    }
  }

  fakes::FakeText text_;
  std::unique_ptr<Runtime> rt_;
  std::unique_ptr<ContentLibrary> lib_;
  int lastPhase_ = -1;
};

}  // namespace tolva::match::testing
