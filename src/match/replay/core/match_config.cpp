/*
 * Works out how the match map fits between header and footer, and looks up positions, rectangles,
 * sounds and signals by name. CalculateLayout measures the UI, may resize the footer, and stores
 * pixel positions, scale factors and the whole-map camera size. The camera calculations read those
 * stored values, so the layout has to run first, and again after the screen changes. They go
 * through ViewAt and WorldAt, which turn pixels into ground offsets from the camera.
 */
#include "match/replay/core/match_config.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/ui/ui_system.h"
#include "framework/log_utils.h"

namespace tolva::match {

// ---- camera -------------------------------------------------------------------------------------------------------

void MatchCameraConfig::Describe(Fields& f) {
  f("metadata", metadata)("map", map)("UIcam", UIcam)("Worldcam", Worldcam)("canvasScaler", canvasScaler);
  f.Required("topUI", topUI)("topUIOnTop", topUIOnTop).Required("bottomUI", bottomUI)("betweenUI", betweenUI);
  f("mapGap", mapGap)("mapMargin", mapMargin)("footerMeetsMap", footerMeetsMap);
  f.Op("CalculateLayout", &MatchCameraConfig::CalculateLayout);
}

void MatchCameraConfig::OnAfterLoad() {
  auto camera = [&](Handle<Camera>& cam, const char* name) {
    if (auto it = map.found.find(name); !cam && it != map.found.end() && it->second)
      cam = Handle<Camera>(it->second->Get<Camera>());
  };
  camera(UIcam, "UIcam");
  camera(Worldcam, "Worldcam");
}

Vec2 MatchCameraConfig::Screen() const {
  Camera* cam = UIcam.get();
  if (!cam) return {1080, 2160};
  // The map fills the UI's column: until it has drawn, the camera's target is the whole window, which in a
  // window wider than the column is too wide.
  Rect r = cam->ViewRect(cam->Target());
  r.w = std::min(r.w, UiSystem::Get().Scale() * canvasScaler);
  return {r.w > 0 ? r.w : 1080, r.h > 0 ? r.h : 2160};
}

Vec3 MatchCameraConfig::WorldAt(Vec2 pixel, float size) const {
  Vec2 screen = Screen();
  // The size is half the view's height in world units, which makes this pixels per unit. A 1080 x
  // 2160 view at size 1152 gives 0.9375, and its top left pixel lies at x -576, z 1152. Pixel y
  // runs down while z runs up, hence the swapped subtraction.
  float ppu = size > 0 ? screen.y / (2 * size) : 1.f;
  return {(pixel.x - screen.x / 2) / ppu, 0, (screen.y / 2 - pixel.y) / ppu};
}

MatchCameraConfig::View MatchCameraConfig::ViewAt(float size, bool useHeader) const {
  Vec2 screen = Screen();
  float top = useHeader ? _topUIPosition : 0, bottom = useHeader ? _botUIPosition : screen.y;
  Vec3 a = WorldAt({0, top}, size), b = WorldAt({screen.x, bottom}, size);
  return {WorldAt({screen.x / 2, (top + bottom) / 2}, size), b.x - a.x, a.z - b.z};
}

void MatchCameraConfig::CalculateLayout() {
  // At the start of the scene its header and footer have not been laid out yet.
  UiSystem::Get().LayoutNow();
  Vec2 screen = Screen();
  auto height = [](const Handle<Object>& o) { return o ? o->WorldRect().h : 0.f; };
  bool tutorial = false;
  // A tutorial match leaves topUIOnTop out of the header's height; without metadata it is counted.
  if (auto m = metadata.Value()) tutorial = m->matchId == -1 && !m->isReplay;
  float extra = tutorial ? 0 : height(topUIOnTop);
  _scaleModifier = screen.x / (canvasScaler > 0 ? canvasScaler : 1080);
  Object* foot = bottomUI.get();
  // Read only once, because the footer is resized below: reading it again on the next layout would
  // grow the footer from its already grown height.
  if (foot && footerMeetsMap && _footerHeight < 0) _footerHeight = foot->transform().sizeDelta.y;
  float footerHeight = !foot ? 0 : footerMeetsMap ? _footerHeight : height(bottomUI);
  _topUIPosition = _scaleModifier * (extra + height(topUI) + mapGap);
  // At least 1, so that the map's side can be divided by below. In a 1080 x 2160 view at scale 1,
  // with the header ending at 200 and a footer of 600, this is 1360; the map takes 1080, and a
  // footer that meets it grows by 280 to 880.
  float between = std::max(screen.y - footerHeight * _scaleModifier - _topUIPosition, 1.f);
  // The whole map in the square at the top of the room between header and footer; the room it leaves under it
  // goes to the footer.
  const float side = std::min(between, screen.x);
  if (foot && footerMeetsMap && _scaleModifier > 0) {
    footerHeight += (between - side) / _scaleModifier;
    between = side;
    if (foot->transform().sizeDelta.y != footerHeight) {
      foot->EditTransform().sizeDelta.y = footerHeight;
      UiSystem::Get().LayoutNow();
    }
  }
  _botUIPosition = screen.y - footerHeight * _scaleModifier;
  // Inside this block the object hides the height of the same name.
  if (Object* between = betweenUI.get(); between && foot) {
    // Stretched across its parent, y up: keep its top inset and move its bottom inset to the footer's height.
    const Transform& t = between->transform();
    // A sizeDelta.y of -800 and a position.y of 200 mean insets of 200 at the top and 600 at the
    // bottom; a footer of 880 then gives -1080 and 340.
    const float top = -t.sizeDelta.y / 2 - t.position.y, bottom = t.position.y - t.sizeDelta.y / 2;
    if (bottom != footerHeight) {
      Transform& e = between->EditTransform();
      e.sizeDelta.y = -(footerHeight + top);
      e.position.y = (footerHeight - top) / 2;
      UiSystem::Get().LayoutNow();
    }
  }
  _mapScaleMultiplier = screen.x / std::min(between, screen.x);
  _mapScaleMultiplierNoHeader = screen.x / std::min(screen.y, screen.x);
  const float span = 1024 + 2 * std::max(mapMargin, 0.f);
  // The size at which the map's side in pixels covers the span: with the default margin and a side
  // of 1080, 1152 x 2160 / 1080 x 0.5 = 1152.
  _worldCamOrthoSize = span * screen.y / side * 0.5f;
  if (Camera* cam = UIcam.get()) cam->size = _worldCamOrthoSize;
  Vec3 centre = WorldAt({screen.x / 2, _topUIPosition + side / 2}, _worldCamOrthoSize);
  // Negated, because the camera has to stand back by that offset for the map's origin to appear at
  // the centre of the square.
  _worldCamOffset = {-centre.x, 10, -centre.z};
}

void MatchCameraConfig::CalculateCameraCenterAndZoom(Vec3 mapPosition, float zoomScale, float& orthoSize,
                                                     Vec3& position, bool useHeader) {
  orthoSize = _worldCamOrthoSize * zoomScale;
  Vec3 c = ViewAt(orthoSize, useHeader).centre;
  position = {mapPosition.x - c.x, 10, mapPosition.z - c.z};
}

void MatchCameraConfig::CalculateCameraCenterAndZoom(Vec3 spritePosition, float spriteSizeX, float spriteSizeZ,
                                                     float zoomScale, float& orthoSize, Vec3& position,
                                                     bool useHeader) {
  Vec2 screen = Screen();
  float m = useHeader ? _mapScaleMultiplier : _mapScaleMultiplierNoHeader;
  // The size at which the view is as wide as the sprite, times zoomScale and m. In a 1080 x 2160
  // view with m = 1, a 1024 sprite at zoom 1.25 starts at 1280; if depth is no tighter, the loop
  // steps down to 1020, the first size that fits.
  float size = spriteSizeX * zoomScale * m * screen.y / screen.x * 0.5f;
  // The bounded loop ends at the floor of 10 at the latest.
  for (View v = ViewAt(size, useHeader); v.width > spriteSizeX || v.depth > spriteSizeZ; v = ViewAt(size, useHeader)) {
    size -= 5;
    if (size < 10) {
      size = spriteSizeX * zoomScale * _mapScaleMultiplier * screen.y / screen.x * 0.5f;
      break;
    }
  }
  Vec3 c = ViewAt(size, useHeader).centre;
  orthoSize = size;
  position = {spritePosition.x - c.x, 10, spritePosition.z - c.z};
}

// Half the view is taken off each edge of the sprite. A sprite of 1152 at the origin and a view of
// 576 with its centre at z 181 let x run from -288 to 288 and z from -469 to 107.
void MatchCameraConfig::CalculateCameraBounds(Vec3 spritePosition, float spriteSizeX, float spriteSizeZ,
                                              float orthoSize, Vec3& boundsMin, Vec3& boundsMax, bool useHeader) {
  View v = ViewAt(orthoSize, useHeader);
  // The camera at C shows the view's rectangle around C + centre.
  boundsMin = {spritePosition.x - spriteSizeX / 2 + v.width / 2 - v.centre.x, 0,
               spritePosition.z - spriteSizeZ / 2 + v.depth / 2 - v.centre.z};
  boundsMax = {spritePosition.x + spriteSizeX / 2 - v.width / 2 - v.centre.x, 0,
               spritePosition.z + spriteSizeZ / 2 - v.depth / 2 - v.centre.z};
}

// ---- entities, rectangles, sounds, signals ------------------------------------------------------------------------

Vec3 MatchEntityConfig::GetFixedPosition(pm::EntityId id) const {
  return _dict.at(EntityUtils::Name(id)).fixedPosition;
}

void MatchPlaySelectionConfig::Describe(Fields& f) {
  f("_timelineChampionRects", _timelineChampionRects)("_timelineChampionRectsMatch", _timelineChampionRectsMatch);
  f("_mapChampionRects", _mapChampionRects)("_initiativeTextRect", _initiativeTextRect);
  f("_initiativeGoalBlue", _initiativeGoalBlue)("_initiativeGoalRed", _initiativeGoalRed);
  f("_powerPlayLeftArrow", _powerPlayLeftArrow)("_powerPlayRightArrow", _powerPlayRightArrow);
}

Rect MatchPlaySelectionConfig::GetTimelineRect(int index) const {
  // Cast to size_t, -1 would become a huge index, which at() refuses too; checking first puts the
  // slot's number in the message.
  if (index < 0) throw std::out_of_range("timeline slot " + std::to_string(index));
  return ToRect(_timelineChampionRects.at(static_cast<size_t>(index)));
}

Rect MatchPlaySelectionConfig::GetTimelineRectMatch(int index) const {
  if (index < 0) throw std::out_of_range("timeline slot " + std::to_string(index));
  return ToRect(_timelineChampionRectsMatch.at(static_cast<size_t>(index)));
}

Rect MatchPlaySelectionConfig::GetMapRect(pm::EntityId id) const {
  return ToRect(_mapChampionRects.at(EntityUtils::Name(id)));
}

std::optional<std::string> MatchSoundsConfig::GetSound(const std::string& name) const {
  BoolGlobalVariable* sfx = _isSfxEnabled.get();
  // A missing preference and one without a value both count as off. The name is looked up only
  // after this, so an unknown name throws only with effects on.
  auto on = sfx ? sfx->Value() : std::nullopt;
  if (!on || !*on) return std::nullopt;
  return _dict.at(name).audioClip;
}

std::string TutorialSignalsConfig::Name(TutorialSignal signal) {
  for (auto& [name, value] : EnumNames<TutorialSignal>::Get())
    if (value == signal) return name;
  // A value outside the listed names gives its number as text, which GetSignal then uses as the
  // key.
  return std::to_string(static_cast<int>(signal));
}

const SignalAsset* TutorialSignalsConfig::GetSignal(TutorialSignal signal) const {
  auto it = _signals.find(Name(signal));
  // An entry with an empty handle counts as missing.
  if (it == _signals.end() || !it->second) {
    LogUtils::LogError("Signal not found in Config: " + Name(signal));
    return nullptr;
  }
  return it->second.get();
}

TOLVA_COMPONENT(MatchCameraConfig);
TOLVA_ASSET(MatchEntityConfig);
TOLVA_ASSET(MatchPlaySelectionConfig);
TOLVA_ASSET(MatchSoundsConfig);
TOLVA_ASSET(TutorialSignalsConfig);
TOLVA_ASSET(SignalAsset);

}  // namespace tolva::match
