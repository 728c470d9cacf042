#pragma once
// What every converter of the match output shares: the builder, the scene configurations, the entity names that
// make track names, and positions of scene objects.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "match/replay/core/entity_utils.h"
#include "match/replay/core/match_config.h"
#include "match/replay/core/timeline_builder.h"
#include "proto/match.h"
#include "services/app/app_systems.h"

namespace tolva {
class Object;
}

namespace tolva::match {

class MapLocationConfig;

using Tween = KeyFrameTweenType;
using SignalHandle = const SignalAsset*;

/// The ten player slots in slot order, Blue Top first.
inline constexpr std::array<pm::EntityId, 10> kPlayerSlots = {
    pm::ENTITY_ID_BLUE_TOP, pm::ENTITY_ID_BLUE_JNG, pm::ENTITY_ID_BLUE_MID, pm::ENTITY_ID_BLUE_BOT,
    pm::ENTITY_ID_BLUE_SUP, pm::ENTITY_ID_RED_TOP,  pm::ENTITY_ID_RED_JNG,  pm::ENTITY_ID_RED_MID,
    pm::ENTITY_ID_RED_BOT,  pm::ENTITY_ID_RED_SUP};

/// The scene's configurations and lookups that every converter of one match reads; none is owned.
struct ConvertContext {
  const MapLocationConfig* mapLocationConfig = nullptr;
  MatchCameraConfig* matchCameraConfig = nullptr;
  const MatchPlaySelectionConfig* playSelectionConfig = nullptr;
  const MatchSoundsConfig* matchSoundsConfig = nullptr;
  const TutorialSignalsConfig* tutorialSignalConfig = nullptr;
  FeatureToggleSystem* featureToggleSystem = nullptr;
  /// Champion class of each player slot.
  std::map<pm::EntityId, proto::ChampionClass> playerChampionClassMap;
  /// Whether the localisation holds a term; empty: the current tables.
  std::function<bool(std::string_view)> hasText;

  bool HasText(std::string_view term) const;
  bool HasFeature(FeatureToggle f) const { return featureToggleSystem && featureToggleSystem->HasFeature(f); }
  proto::ChampionClass ClassOf(pm::EntityId e) const;
};

/// Track-name prefixes: "BlueTop", "TowerR23", "Dragon"; a side's "Blue". Numbers outside the enumeration give
/// their digits, so a bad value names a track the asset lacks instead of failing.
std::string EntityName(pm::EntityId id);
std::string SideName(proto::Side side);

/// Track names of one prefix in one buffer: `name("Gold")` is the prefix + "Gold", valid until the next call or
/// the next prefix. A run of names allocates nothing once the buffer has grown.
class TrackNames {
 public:
  void SetPrefix(std::string_view prefix) {
    text_.assign(prefix);
    prefix_ = prefix.size();
  }
  std::string_view Prefix() const { return std::string_view(text_).substr(0, prefix_); }
  std::string_view operator()(std::string_view suffix) {
    text_.resize(prefix_);
    text_ += suffix;
    return text_;
  }

 private:
  std::string text_;
  size_t prefix_ = 0;
};

/// World positions of what the configurations hand out: a position as it stands, a scene object's, the centre of
/// a canvas rectangle; zero for none.
Vec3 WorldPositionOf(const Object* o);
inline Vec3 WorldPositionOf(const Handle<Object>& o) { return WorldPositionOf(o.get()); }
inline Vec3 WorldPositionOf(Vec3 p) { return p; }
inline Vec3 WorldPositionOf(const std::optional<Vec3>& p) { return p.value_or(Vec3{}); }
inline Vec3 WorldPositionOf(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2, 0}; }

/// Places a tutorial signal on the main timeline's "TutorialSignals" track, keeping earlier markers.
void PlaceTutorialSignal(TimelineBuilder& main, const TutorialSignalsConfig* config,
                         TutorialSignalsConfig::TutorialSignal signal, float time);

}  // namespace tolva::match
