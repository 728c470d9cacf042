#pragma once
// What a play shows on top of the map: icons that fly from the map to the score, the floating texts of the
// phase's plays, the fight panel, and the highlight: zoom mask, map tile and interstitial card.
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/anim/ease.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/world/camera.h"
#include "engine/world/mesh_graphic.h"
#include "framework/basic_payloads.h"
#include "framework/described_widget.h"
#include "framework/loca.h"
#include "match/replay/core/match_config.h"
#include "model/model_vars.h"
#include "shell/debug/debug_overlay.h"
#include "widgets/images/image_widgets.h"

namespace tolva::match {

/// An interface element that flies from a point of the map to a point of the interface as its progress runs,
/// keeping its size relative to the map while the map camera zooms.
class MapUIParticleWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;

  virtual Object* _mapStartPosition() = 0;
  virtual Object* _uiEndPosition() = 0;
  virtual Object* _objectToMove() = 0;
  virtual void AlphaChanged();

  Handle<Camera> _mapCamera;
  FloatReference _animPercent;
  Curve _animCurve = Curve::FromEase(Ease::Linear);
  bool _reverseDirection = false;
  FloatReference _mapCameraOrthoSize;
  /// The map camera's configuration, whose plain-view size is the one at which the element has its authored
  /// size; when unset, the scene's own configuration, else `_defaultOrthoSize`.
  Handle<MatchCameraConfig> _matchCameraConfig;
  FloatReference _defaultOrthoSize;
  FloatReference _alpha;
  Handle<CanvasGroup> _alphaCanvasGroup;

  Vec2 InitialSize() const { return initialObjectToMoveSize; }

 protected:
  void Setup() override;
  void AnimPercentChanged();
  void MapCamOrthoSizeChanged();

  float defaultOrthoSize = 0;
  Vec2 initialObjectToMoveSize;
  bool initialSizeStored_ = false;
};

/// A killed monster's icon flying to the monster counter of the side that took it.
class MonsterEntityDeathParticleWI : public MapUIParticleWI {
 public:
  void Describe(Fields& f) override;
  Object* _mapStartPosition() override { return _monsterMapWorldPosition.get(); }
  Object* _uiEndPosition() override;
  Object* _objectToMove() override { return &object(); }

  static std::string IconAddress(proto::matchcalc::EntityId monster);
  /// The border of the killing side in both looks: 1 the own team's, 2 the opponent's, else none.
  static std::string BorderAddress(std::optional<int32_t> side);

  proto::matchcalc::EntityId _entityId = proto::matchcalc::ENTITY_ID_DRAGON;
  Handle<ImageFromAddressableWI> _icon;
  FloatReference _mapWorldAlpha, _highlightWorldAlpha;
  IntReference _deathBorderSide;
  Handle<ImageFromAddressableWI> _deathBorderWI, _deathBorderHighlightWI;
  Handle<Image> _deathBorderImg, _deathBorderHighlightImg;
  Handle<Object> _blueMonsterUI, _redMonsterUI, _monsterMapWorldPosition;

 protected:
  void Setup() override;

 private:
  void SetIcon();
  void DeathBorderSideChanged();
  void MapAlphaChanged();
  void HighlightAlphaChanged();

  std::optional<int32_t> warnedSide_;
};

/// The floating texts of the current phase's plays: one slot per play number, faded by its own alpha, naming the
/// outcome (or the cancel reason), the playmaker and the location.
class FloatingTextsWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;

  IntReference _currentPhaseNumber;
  PlayLogReference _currentPlay;
  std::vector<FloatReference> _floatyAlpha;
  std::vector<Handle<CanvasGroup>> _canvasGroups;
  std::vector<Handle<LocalizationParams>> _params;
  std::vector<Handle<Localize>> _texts;

 protected:
  void Setup() override;

 private:
  void OnPlayChanged();
  void OnAlphaChanged();
};

/// The fight panel of a successful play: both sides' aspects, the play's name, a slider per side, the outcome of
/// a bypassed dice roll, and a line down to the play's slot on the phase timeline.
class FightUIWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void SetBypassVisibility(bool isVisible);
  /// Whether a bypassed roll went the own team's way.
  static bool IsBypassGood(const proto::matchcalc::PlayLog& play);
  /// The connector's seventeen points for heartbeat slot h.
  static std::vector<Vec2> LinePoints(int heartbeat);

  MatchMetadataReference _match;
  PlayLogReference _currentPlay;
  IntReference _currentHeartbeatNumber;
  FloatReference _blueSliderProgress, _redSliderProgress;
  Handle<ImageFromAddressableWI> _blueAspect, _redAspect;
  Handle<Localize> _playSetupLocalize;
  Handle<Slider> _blueSlider, _redSlider;
  Handle<Object> _statsElements;
  Handle<Image> _bypassBackgroundImage;
  Handle<Localize> _bypassLocalize;
  Handle<LocalizationParams> _bypassLocalizeParamsManager;
  std::vector<Handle<Object>> _bypassObjects;
  Handle<PolylineGraphic> _line;
  Color _blueSideColor{0.24f, 0.56f, 1, 1}, _redSideColor{1, 0.33f, 0.41f, 1};

 private:
  void PlayChanged();
  void BlueSliderProgressChanged();
  void RedSliderProgressChanged();
  void HeartbeatNumberChanged();
};

/// The interstitial card of a highlight: the featured champion, a reaction image, a banner naming the attacking
/// and the defending team, and two decorative banners that slide in.
class HighlightInterstitialPlayerWI;
class HighlightInterstitialWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  /// The banner picture for a card colour and the match type: kind "Scrim" or "Ranked", `top` or bottom.
  static std::string BannerAddress(bool scrim, proto::Side panelColor, bool top);
  static std::string TextBackgroundAddress(proto::Side panelColor);

  MatchMetadataReference _matchMetaData;
  PlayLogReference _currentPlay;
  FloatReference _highlightInterstitialAnimPercent;
  Handle<Localize> _loca;
  Handle<LocalizationParams> _locaParams;
  Handle<ImageFromAddressableWI> _textBg, _mainImage;
  Handle<HighlightInterstitialPlayerWI> _playerWI;
  Handle<CanvasGroup> _backgroundParent, _mainImageParent, _textBgParent;
  Handle<ImageFromAddressableWI> _extraBanner1, _extraBanner2;
  Handle<Object> _extraBanner1Rect, _extraBanner2Rect;
  Curve _backgroundAlphaCurve, _mainImageAlphaCurve, _textBgParentAlphaCurve, _extraBanner1Curve, _extraBanner2Curve;
  Vec3 _extraBanner1Offset, _extraBanner2Offset;

 private:
  void CurrentPlayChanged();
  void HighlightInterstitialAnimChanged();
};

/// The champion featured on an interstitial card, in a border of its side; hidden for anything but a champion.
class HighlightInterstitialPlayerWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void SetPlayer(proto::matchcalc::EntityId entityId);

  MatchOutputReference _matchOutput;
  FloatReference _highlightInterstitialAnimPercent;
  Handle<ImageFromAddressableWI> _championImage, _borderImage;
  Handle<CanvasGroup> _canvasGroup;
  Curve _alphaCurve;

 private:
  void HighlightInterstitialAnimChanged();
};

/// One location's tile of the highlight view, shown while the highlight is at its location.
class HighlightTileWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;

  IntReference _currentLocation;
  FloatReference _highlightWorldAlpha;
  Handle<SpriteFromAddressableWI> _spriteAddressable;
  proto::matchcalc::Location _location = proto::matchcalc::LOCATION_UNSPECIFIED;
  std::string _addressReference;
  Handle<WorldSprite> _tileSprite;

 private:
  WorldSprite* TileSprite();
  void HighlightLocationChanged();
  void HighlightAlphaChanged();
};

/// The mask over the map during a highlight's cuts.
class HighlightZoomWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override {
    Follow(f, "_highlightMaskAlpha", _highlightMaskAlpha, &HighlightZoomWI::HighlightMaskAlphaChanged);
    f("_canvasGroup", _canvasGroup);
  }
  FloatReference _highlightMaskAlpha;
  Handle<CanvasGroup> _canvasGroup;

 private:
  void HighlightMaskAlphaChanged();
};

}  // namespace tolva::match
