#pragma once
// The match scene's layout and assets that the converters read: camera geometry, fixed entity positions, the
// rectangles of the play-selection choreography, the sounds and the tutorial signals.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/enum_members.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "engine/world/camera.h"
#include "framework/basic_payloads.h"
#include "match/replay/core/entity_utils.h"
#include "match/replay/core/timeline_builder.h"
#include "match/replay/core/track_targets.h"
#include "model/model_vars.h"

namespace tolva::match {

/// Where the map camera looks and how far it may zoom, from the screen's header and footer. The layout is
/// computed when the component starts; CalculateLayout recomputes it after the screen changed.
///
/// The map is a square right under the header, `mapGap` units below it, as large as the column's width and the
/// room above the footer allow, and it shows the whole map with `mapMargin` world units around it (the tokens of
/// champions at its edges). What stands between map and footer (the fight panel) belongs to the footer. With
/// `footerMeetsMap`, where the map is as wide as the column and leaves room under it (a tall window), the footer
/// grows by that room, so that it starts right under the map and no empty band parts the map from the footer.
///
/// The calculations measure the view of `UIcam` (the map's camera): the pixel rectangle it draws into at a given
/// size, with every point taken from the view's centre, so wherever the replay has moved the camera, and whatever
/// size it shows, the answers are the same and the camera is left as it is. A camera position it answers puts the
/// given map point at the centre of the part of the view between header and footer (with the header), or of the
/// whole view (without it).
///
/// `map` links the scene's section that holds the match map; unwritten, `UIcam` and `Worldcam` are its camera.
class MatchCameraConfig : public Component {
 public:
  void Describe(Fields& f) override;
  void OnAfterLoad() override;
  void Start() override { CalculateLayout(); }

  /// Also sets the camera to the whole-map size.
  void CalculateLayout();
  void CalculateCameraCenterAndZoom(Vec3 mapPosition, float zoomScale, float& orthoSize, Vec3& position,
                                    bool useHeader = true);
  /// Fits the camera's view inside a map sprite of the given size, shrinking in steps of 5 but never below 10.
  void CalculateCameraCenterAndZoom(Vec3 spritePosition, float spriteSizeX, float spriteSizeZ, float zoomScale,
                                    float& orthoSize, Vec3& position, bool useHeader = true);
  /// The range in which the camera centre may move while its view at `orthoSize` stays over the sprite; a
  /// minimum above its maximum means the view is wider (or deeper) than the sprite on that axis.
  void CalculateCameraBounds(Vec3 spritePosition, float spriteSizeX, float spriteSizeZ, float orthoSize,
                             Vec3& boundsMin, Vec3& boundsMax, bool useHeader = true);
  void GetDefaultCameraCenterAndZoom(float& defaultOrthoSize, Vec3& defaultPosition) const {
    defaultOrthoSize = _worldCamOrthoSize;
    defaultPosition = _worldCamOffset;
  }
  float GetUIScaleMultiplier() const { return _scaleModifier; }
  float GetDefaultOrthSize() const { return _worldCamOrthoSize; }
  /// The top and bottom of the room between header and footer, in pixels from the view's top.
  float TopUIPosition() const { return _topUIPosition; }
  float BottomUIPosition() const { return _botUIPosition; }

  MatchMetadataReference metadata;
  RuleTargets map{MatchMapCameraRule()};
  Handle<Camera> UIcam, Worldcam;
  /// The width of the UI's reference column.
  float canvasScaler = 1080;
  Handle<Object> topUI, topUIOnTop, bottomUI;
  /// What lies over the room between header and footer (the players view), stretched across its parent: its
  /// bottom edge follows the footer as the footer grows to meet the map, so that nothing of it lies under the footer.
  Handle<Object> betweenUI;
  /// Reference units between the header and the map.
  float mapGap = 16;
  /// World units of ground shown around the 1024 of the map on every side.
  float mapMargin = 64;
  bool footerMeetsMap = false;

 private:
  /// The footer's height as content gives it, taken once: the height it grows from.
  float _footerHeight = -1;
  /// Width and height in pixels of the view the calculations measure (1080 x 2160 without a camera).
  Vec2 Screen() const;
  /// The visible part of the view at a camera size: its centre's ground offset from the camera, and its width
  /// (x) and depth (z) in world units.
  struct View {
    Vec3 centre;
    float width = 0, depth = 0;
  };
  View ViewAt(float size, bool useHeader) const;
  /// The ground offset from the camera of the point under `pixel` (from the view's top left) at `size`.
  Vec3 WorldAt(Vec2 pixel, float size) const;

  float _scaleModifier = 1, _topUIPosition = 0, _botUIPosition = 0, _mapScaleMultiplier = 1,
        _mapScaleMultiplierNoHeader = 1, _worldCamOrthoSize = 512;
  Vec3 _worldCamOffset;
};

struct EntityEntry {
  Vec3 fixedPosition;
  void Describe(Fields& f) { f("fixedPosition", fixedPosition); }
};

/// The fixed map positions of towers, cores, monsters (and of every other entity content gives one), by the
/// entity's member name.
class MatchEntityConfig : public Asset {
 public:
  void Describe(Fields& f) override { f("_dict", _dict); }
  /// Throws std::out_of_range for an entity without an entry.
  Vec3 GetFixedPosition(pm::EntityId id) const;
  std::map<std::string, EntityEntry> _dict;
};

/// The rectangles of the play-selection choreography, in canvas units from the lower left, each written as
/// [x, y, width, height].
class MatchPlaySelectionConfig : public Asset {
 public:
  void Describe(Fields& f) override;
  /// Throw std::out_of_range for an index or entity that content did not configure.
  Rect GetTimelineRect(int index) const;
  Rect GetTimelineRectMatch(int index) const;
  Rect GetMapRect(pm::EntityId id) const;
  Rect GetInitiativeTextRect() const { return ToRect(_initiativeTextRect); }
  Rect GetInitiativeGoalBlue() const { return ToRect(_initiativeGoalBlue); }
  Rect GetInitiativeGoalRed() const { return ToRect(_initiativeGoalRed); }
  Rect GetPowerPlayLeftArrowRect() const { return ToRect(_powerPlayLeftArrow); }
  Rect GetPowerPlayRightArrowRect() const { return ToRect(_powerPlayRightArrow); }
  static Rect ToRect(Vec4 v) { return {v.x, v.y, v.z, v.w}; }

  std::vector<Vec4> _timelineChampionRects, _timelineChampionRectsMatch;
  /// By player entity name.
  std::map<std::string, Vec4> _mapChampionRects;
  Vec4 _initiativeTextRect, _initiativeGoalBlue, _initiativeGoalRed, _powerPlayLeftArrow, _powerPlayRightArrow;
};

struct SoundEntry {
  std::string audioClip;
  void Describe(Fields& f) { f("audioClip", audioClip); }
};

/// The match's sounds by name ("victory", "defeat"), silent while the sound-effects preference is off.
class MatchSoundsConfig : public Asset {
 public:
  void Describe(Fields& f) override { f("_dict", _dict)("_isSfxEnabled", _isSfxEnabled); }
  /// The clip, or none with effects off; throws std::out_of_range for a name without an entry.
  std::optional<std::string> GetSound(const std::string& name) const;
  std::map<std::string, SoundEntry> _dict;
  Handle<BoolGlobalVariable> _isSfxEnabled;
};

/// The signals that drive the tutorial, placed on the main timeline's "TutorialSignals" track.
class TutorialSignalsConfig : public Asset {
 public:
  enum class TutorialSignal : int32_t {
    BANS_STARTING = 0,
    BANS_ENDING = 1,
    CHAMPION_BANNED = 2,
    PICKS_STARTING = 3,
    PICKS_ENDING = 4,
    CHAMPION_PICKED = 5,
    PLAYSELECT_STARTING = 6,
    PHASE_STARTING = 7,
    PHASE_ENDING = 8,
    HEARTBEAT_STARTING = 9,
    HIGHLIGHT_STARTING = 10,
    VICTORY_SCREEN = 11,
    MATCH_END_SUMMARY = 12,
    BEFORE_PLAY_CANCELED = 13,
    AFTER_POWER_PLAY_BLUE = 14,
    AFTER_POWER_PLAY_RED = 15,
    AFTER_HYDRA_KILL = 16,
    AFTER_PLAY_CANCELED = 17,
    AFTER_MATCH_INTRO = 18,
    AFTER_FIRST_PICK = 19,
    CONTEXT_SCREEN = 20,
  };
  static std::string Name(TutorialSignal signal);

  void Describe(Fields& f) override { f("_signals", _signals); }
  /// The configured signal; logs "Signal not found in Config: " + the signal's name and gives none otherwise.
  const SignalAsset* GetSignal(TutorialSignal signal) const;
  /// By signal name.
  std::map<std::string, Handle<SignalAsset>> _signals;
};

}  // namespace tolva::match

TOLVA_ENUM_MEMBERS(tolva::match::TutorialSignalsConfig::TutorialSignal, BANS_STARTING, BANS_ENDING, CHAMPION_BANNED,
                   PICKS_STARTING, PICKS_ENDING, CHAMPION_PICKED, PLAYSELECT_STARTING, PHASE_STARTING, PHASE_ENDING,
                   HEARTBEAT_STARTING, HIGHLIGHT_STARTING, VICTORY_SCREEN, MATCH_END_SUMMARY, BEFORE_PLAY_CANCELED,
                   AFTER_POWER_PLAY_BLUE, AFTER_POWER_PLAY_RED, AFTER_HYDRA_KILL, AFTER_PLAY_CANCELED,
                   AFTER_MATCH_INTRO, AFTER_FIRST_PICK, CONTEXT_SCREEN);
