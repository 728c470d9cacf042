/*
 * Turns a build request into calls on the match log converter. Creating a timeline first gathers
 * the scene's assets, configurations, animation data and signals into scene_, then hands that
 * over. Updating leaves scene_ as the last creation filled it, except for the champion class map,
 * which it takes from the new request. A factory set during static initialisation lets the scene
 * get this converter through its interface alone.
 */
#include "match/replay/convert/match_timeline_conversion.h"

#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "match/replay/map/map_locations.h"

namespace tolva::match {

namespace {

/// The configuration the scene names, else the one asset of that class the game has.
template <class T>
T* SceneAsset(const Handle<Asset>& named) {
  // A null handle and an asset of another class both come out of the cast as null, so either one
  // falls through to the lookup.
  if (T* t = dynamic_cast<T*>(named.get())) return t;
  if (!Runtime::HasCurrent()) return nullptr;
  // The static cast is sound because the predicate has already matched the class, and a null
  // result stays null.
  return static_cast<T*>(
      Runtime::Current().assets().FindUnique([](const Entity* e) { return dynamic_cast<const T*>(e) != nullptr; }));
}

/// The first component of the class in the objects under `root`.
template <class T>
T* FindInTree(Object& root) {
  // The search is depth first and tries the root itself before its children, so a match deep under
  // the first child wins over a shallow one under the second.
  if (T* t = root.Get<T>()) return t;
  for (auto& child : root.Children())
    if (T* t = FindInTree<T>(*child)) return t;
  return nullptr;
}

std::chrono::milliseconds Milliseconds(TimeSpan span) {
  // The integer cast drops what is left below a millisecond: 0.0129 s becomes 12 ms.
  return std::chrono::milliseconds(static_cast<int64_t>(span.TotalSeconds() * 1000));
}

}  // namespace

MatchTimelineConversion::MatchTimelineConversion() = default;

void MatchTimelineConversion::FindScene(const MatchTimelineBuild& build) {
  scene_.mainAsset = build.main;
  scene_.picksAndBansAsset = build.picksAndBans;
  scene_.introSummaryAsset = build.introSummary;
  scene_.playSelectionAsset = build.playSelection;
  ConvertContext& ctx = scene_.context;
  ctx.playerChampionClassMap = build.playerChampionClassMap;
  const MatchV3* s = build.scene;
  static const Handle<Asset> kNone;
  ctx.mapLocationConfig = SceneAsset<MapLocationConfig>(s ? s->_mapLocationConfig : kNone);
  ctx.playSelectionConfig = SceneAsset<MatchPlaySelectionConfig>(s ? s->_playSelectionConfig : kNone);
  ctx.matchSoundsConfig = SceneAsset<MatchSoundsConfig>(s ? s->_matchSoundsConfig : kNone);
  ctx.tutorialSignalConfig = SceneAsset<TutorialSignalsConfig>(s ? s->_tutorialSignalsConfig : kNone);
  if (s) {
    ctx.featureToggleSystem = dynamic_cast<FeatureToggleSystem*>(s->featureToggleSystem.get());
    // The camera and the animation layouts live on scene objects.
    Object& root = s->scene().Root();
    ctx.matchCameraConfig = FindInTree<MatchCameraConfig>(root);
    auto* picks = FindInTree<PicksAndBansAnimation>(root);
    auto* intro = FindInTree<IntroSummaryAnimation>(root);
    // scene_ borrows the data inside the components and owns none of it, so these pointers hold
    // only while the components live.
    scene_.picksAndBansAnimationData = picks ? &picks->data : nullptr;
    scene_.introSummaryAnimationData = intro ? &intro->data : nullptr;
  }
  auto signal = [&](const std::string& name, bool retroactive) -> SignalHandle {
    if (name.empty()) return nullptr;
    auto* s = signals_.Find<SignalAsset>(name);
    // Looking the name up first lets repeated builds share one signal asset per name. The flag is
    // written on each build, whether the asset is new or found.
    if (!s) s = &signals_.Create<SignalAsset>(name);
    s->retroactive = retroactive;
    return s;
  };
  // The refresh still fetches when play starts after it; a late commit would send a choice nobody can make.
  scene_.refreshDataAsset = signal(build.refreshSignal, true);
  scene_.commitPlaySelectionAsset = signal(build.commitSignal, false);
}

void MatchTimelineConversion::CreateTimeline(const MatchTimelineBuild& build) {
  FindScene(build);
  converter_.CreateTimeline(build.output, scene_, build.phaseNr, build.localClock, Milliseconds(build.maxLatency),
                            build.settings);
}

void MatchTimelineConversion::UpdateTimeline(const MatchTimelineBuild& build) {
  scene_.context.playerChampionClassMap = build.playerChampionClassMap;
  converter_.UpdateTimeline(build.output, build.phaseNr, build.localClock, Milliseconds(build.maxLatency),
                            build.settings);
}

namespace {
// The match scene builds its timelines through this conversion.
const bool kInstalled = [] {
  // The constant exists so that this lambda runs during static initialisation. Each call of the
  // factory makes a new conversion with its own scene data and signals.
  MatchTimelineConverterFactory() = [] { return std::make_unique<MatchTimelineConversion>(); };
  return true;
}();
}  // namespace

TOLVA_COMPONENT(PicksAndBansAnimation, "picksAndBansAnimation");
TOLVA_COMPONENT(IntroSummaryAnimation, "introSummaryAnimation");

}  // namespace tolva::match
