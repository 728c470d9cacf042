#pragma once
// The match map's entities: champions, monsters, minion waves, towers and cores. The replay moves their objects
// and animates their variables; these widgets turn the variables into opacity, health bars, effects, death marks,
// scale and drawing order, in the plain map look and in the zoomed highlight look.
#include <optional>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/enum_members.h"
#include "engine/world/camera.h"
#include "engine/world/world_objects.h"
#include "framework/basic_payloads.h"
#include "framework/described_widget.h"
#include "match/replay/convert/combat_fx.h"
#include "match/replay/core/entity_utils.h"
#include "model/model_vars.h"
#include "shell/context/context.h"
#include "shell/debug/debug_overlay.h"
#include "widgets/images/image_widgets.h"

namespace tolva::match {

enum class AliveAlpha : int32_t { Both = 0, AliveOnly = 1, DeadOnly = 2 };
enum class HighlightAlpha : int32_t { Both = 0, MapOnly = 1, HighlightOnly = 2 };
enum class ParticpatingAlpha : int32_t { Both = 0, ParticipatingOnly = 1, NotParticpatingOnly = 2 };
enum class ActiveChampionAlpha : int32_t { Both = 0, ActiveChampionOnly = 1, NotActiveChampionOnly = 2 };
enum class DamagedAlpha : int32_t { Both = 0, DamagedOnly = 1, UndamagedChampionOnly = 2 };
/// Poses a death cross: moved, scaled and turned along its curves, the animated cross fading by its curve, the
/// resting cross shown once the animation has ended.
class MapEntityDeathWI : public Component {
 public:
  void Describe(Fields& f) override;
  void DeathAnimChanged(float deathAnimPercent, float alpha);

  Handle<WorldSprite> _deathXASprite, _deathXFinalSprite;
  Handle<Object> _deathXPositionParent;
  Vec3 _startLocalPosition, _endLocalPosition;
  Curve _positionCurve;
  Vec3 _startLocalScale{1, 1, 1}, _endLocalScale{1, 1, 1};
  Curve _scaleCurve;
  Vec3 _startLocalRotation, _endLocalRotation;
  Curve _rotationCurve, _alphaCurve;
};

/// The common part of every map entity.
class MapEntityWI : public WidgetInterface {
 public:
  struct AlphaConfig {
    bool playAlpha = false;
    AliveAlpha aliveAlpha = AliveAlpha::Both;
    HighlightAlpha highlightAlpha = HighlightAlpha::Both;
    ParticpatingAlpha particpatingAlpha = ParticpatingAlpha::Both;
    ActiveChampionAlpha activeChampionAlpha = ActiveChampionAlpha::Both;
    DamagedAlpha damagedAlpha = DamagedAlpha::Both;
    void Describe(Fields& f);
  };
  struct SpriteAlphaConfig {
    Handle<WorldSprite> sprite;
    AlphaConfig alphaConfig;
    void Describe(Fields& f) { f("sprite", sprite)("alphaConfig", alphaConfig); }
  };
  struct TextAlphaConfig {
    Handle<WorldText> worldText;
    AlphaConfig alphaConfig;
    void Describe(Fields& f) { f("worldText", worldText)("alphaConfig", alphaConfig); }
  };

  static constexpr float highlightHealthbarMaxScale = 23.75f, mapHealthbarMaxScale = 15.75f;
  static constexpr float highHPColourThreshold = 0.65f, lowHPColourThreshold = 0.3f;

  void Describe(Fields& f) override;

  virtual void HighlightAlphaChanged();
  virtual void MapAlphaChanged() { AlphaChanged(); }
  virtual void PlayAlphaChanged() { AlphaChanged(); }
  virtual void HPChanged();
  virtual void CombatFXTypeChanged() = 0;
  virtual void DeathAnimChanged();
  virtual float GetAlpha(const AlphaConfig& config);
  virtual void SetHealthbars(float hp);

  proto::matchcalc::EntityId _entityId = proto::matchcalc::ENTITY_ID_UNSPECIFIED;
  FloatReference _alpha, _hp, _mapWorldAlpha, _highlightWorldAlpha;
  FloatReference _combatFXAnimPercent, _combatFXMissedAnimPercent, _deathFXAnimPercent;
  Handle<ContextualColorConfig> _healthbarColours;
  std::vector<SpriteAlphaConfig> spriteConfigs;
  std::vector<TextAlphaConfig> textConfigs;
  AlphaConfig deathAnimSpritesConfig;
  Handle<MapEntityDeathWI> deathAnim;
  Handle<WorldSprite> _highlightHealthBar, _mapHealthBar;
  /// The entity's attack effects; it shows only those of its own kind.
  std::vector<Handle<CombatFX>> combatFXList;
  Handle<Object> combatFXParent, combatFXFireParent, combatFXProjectileParent, combatFXHitParent;
  Handle<WorldText> combatFXMissedText;

 protected:
  void Setup() override;
  void AlphaChanged();
  void CombatFXChanged();
  void CombatFXMissedAnimChanged();
  /// Activates exactly the effects of `type`.
  void ShowCombatFX(CombatFXType type);
  /// The base product of the play, look and alive factors.
  float BaseAlpha(const AlphaConfig& config) const;
  static void SetStages(const FloatReference& percent, const Handle<Object>& fire, const Handle<Object>& projectile,
                        const Handle<Object>& hit);
  static void SetTextAlpha(WorldText* text, float alpha);
  static void SetActive(const Handle<Object>& o, bool on) {
    if (o) o->SetActive(on);
  }
  static void SetUniformScale(Object& o, float s);
};

/// A champion: its map portrait and name, level, effects of its class, teleport flash, ally effect, and a
/// drawing order that puts the living above the dead and the own team above the opponent.
class PlayerEntityWI : public MapEntityWI {
 public:
  static constexpr float _minimapNonParticipationAlpha = 0.35f;
  static constexpr int lowerSpriteOrderLayers = 8;

  void Describe(Fields& f) override;
  void HighlightAlphaChanged() override;
  void HPChanged() override;
  void CombatFXTypeChanged() override;
  void DeathAnimChanged() override;
  float GetAlpha(const AlphaConfig& config) override;

  model::Ptr<model::Player> GetPlayer();
  bool IsParticipating();
  bool IsActiveChampion();
  float GetScale(bool champScale, bool teleportScale);
  void SetSortingOrder();
  /// The champion this entity picked, none when the output has no pick for it.
  std::optional<proto::ChampionId> PickedChampion() const;
  int SortingOrder() const { return sortingOrder_; }

  MatchMetadataReference _matchMetaData;
  MatchOutputReference _matchOutput;
  IntReference _xp;
  PlayLogReference _currentPlay;
  Handle<SpriteFromAddressableWI> _championSprite;
  Handle<Object> _championScaleParent;
  Handle<WorldText> _playerLevelText, _playerNameText;
  float _championMinimapScale = 1, _championHighlightScale = 1;
  FloatReference _allyFXAnimPercent;
  AllyFX::AllyFXType _allyFXType = AllyFX::AllyFXType::None;
  std::vector<Handle<AllyFX>> _allyFXList;
  Handle<Object> _allyFXParent;
  FloatReference _teleportFXAnimPercent;
  Handle<WorldSprite> _teleportFXWhiteFlash, _teleportFXBlackFlash, _teleportFXPing;
  Curve _teleportFXScaleCurve, _teleportFXWhiteFlashAlphaCurve, _teleportFXBlackFlashAlphaCurve,
      _teleportFXBlackFlashScaleCurve, _teleportFXPingAlphaCurve, _teleportFXPingScaleCurve;
  /// The objects whose drawables take the champion's drawing order (the champion's own object when empty).
  std::vector<Handle<Object>> drawOrderGroup;

 protected:
  void Setup() override;

 private:
  void SetPlayerUI();
  void XPChanged();
  void TeleportFXChanged();
  void AllyFXTypeChanged();
  void AllyFXChanged();

  model::Ptr<model::Player> player;
  int sortingOrder_ = -1;
};

/// The dragon or the hydra: its effects, a second death cross for the map look and the border of the side that
/// took it.
class MonsterEntityWI : public MapEntityWI {
 public:
  struct ExtraCombatFX {
    Handle<Object> combatFXFireParent, combatFXHitParent, combatFXProjectileParent;
    FloatReference _combatFXAnimPercent;
    Handle<WorldText> combatFXMissedText;
    FloatReference _combatFXMissedAnimPercent;
    void Describe(Fields& f);
  };

  void Describe(Fields& f) override;
  void CombatFXTypeChanged() override { ShowCombatFX(_combatFXType); }
  void DeathAnimChanged() override;

  CombatFXType _combatFXType = CombatFXType::Sword;
  Handle<MapEntityDeathWI> minimapDeathAnim;
  AlphaConfig _minimapDeathAnimSpritesConfig;
  IntReference _deathBorderSide;
  Handle<SpriteFromAddressableWI> _deathBorderWI, _deathBorderHighlightWI;
  std::vector<ExtraCombatFX> _extraCombatFX;

  /// The border of the side that killed a monster: 1 the own team's, 2 the opponent's, else none.
  static std::string DeathBorderAddress(std::optional<int32_t> side);

 protected:
  void Setup() override;

 private:
  void ExtraCombatFXChanged();
  void ExtraCombatFXMissedChanged();
  void DeathBorderSideChanged();
};

/// A minion wave: its effect, and a scale for each look.
class MinionWaveEntityWI : public MapEntityWI {
 public:
  void Describe(Fields& f) override;
  void HighlightAlphaChanged() override;
  void CombatFXTypeChanged() override { ShowCombatFX(_combatFXType); }

  CombatFXType _combatFXType = CombatFXType::Bullet;
  float _minimapScale = 1, _highlightScale = 1;
  Handle<Object> _scaleParent;
};

/// A tower: its effect, and sprites for the damaged and the whole state.
class TowerEntityWI : public MapEntityWI {
 public:
  void Describe(Fields& f) override;
  void CombatFXTypeChanged() override { ShowCombatFX(_combatFXType); }
  float GetAlpha(const AlphaConfig& config) override;

  CombatFXType _combatFXType = CombatFXType::Bullet;
};

/// A team's core.
class CoreEntityWI : public MapEntityWI {
 public:
  void Describe(Fields& f) override;
  void CombatFXTypeChanged() override { ShowCombatFX(_combatFXType); }

  CombatFXType _combatFXType = CombatFXType::Bullet;
};

/// Keeps the champions' portraits readable where they crowd: the replay puts fighters a few units apart, far less
/// than a portrait is wide, so each living champion's drawn part (its scale object: portrait, bar, level) is
/// shifted away from the portraits it would cover, by at most part of its own size, easing there so the
/// portraits glide rather than jump. Where a champion stands (its object, its effects) stays the replay's. The
/// names a close-up shows are wider than a portrait: each takes a place around its token where it overlaps no
/// other name and no token, inside the camera's view.
class MapChampionSpacing : public Component {
 public:
  /// A champion's name to place: its token's centre on the map plane and the token's radius, and the name's
  /// width and depth on the map.
  struct NameToPlace {
    Vec3 token;
    float radius = 0;
    Vec2 extent;
  };
  /// The names' centres. Each name, in order, takes the first of its places (under its token, above, beside,
  /// then further out), moved inside `bounds` (x and z of the lower-left corner, width and depth), that covers
  /// no name placed before it and no token; where none is free, the one covering least. `choice` holds the place
  /// each name took, and a name keeps last frame's place while that is still free, so names do not flit about.
  static std::vector<Vec3> PlaceNames(const std::vector<NameToPlace>& names, std::optional<Rect> bounds,
                                      std::vector<int>& choice);

  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override { champions_.clear(); }
  void LateUpdate(float dt) override;

  /// Shifts that part discs (centres `at` on the map plane, radii `radius`) until no two overlap by more than
  /// allowed: each overlapping pair is pushed apart along the line between them, half each, discs on one spot
  /// along a direction fixed by their order; no shift grows beyond `maxShift` times its disc's radius.
  static std::vector<Vec3> Shifts(const std::vector<Vec3>& at, const std::vector<float>& radius, float maxShift);

  /// The diameter of a portrait's ring at scale 1, in map units.
  float _portraitSize = 52;
  /// How much of a portrait's radius two neighbours keep apart (1: rings just touch).
  float _spacing = 0.85f;
  /// The largest shift as a part of a portrait's radius.
  float _maxShift = 1;
  /// How quickly a portrait eases to its shift, per second.
  float _easeRate = 10;
  /// The map's camera, whose view the names stay inside; without one they are only kept apart.
  Handle<Camera> _camera;

 private:
  void PlaceNamesNow(const std::vector<Vec3>& shifts);
  std::vector<PlayerEntityWI*> champions_;
  std::vector<Vec3> shown_;
  std::vector<int> nameChoice_;
};

/// The map picture, faded by the map world alpha.
class MapWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override {
    Follow(f, "_mapWorldAlpha", _mapWorldAlpha, &MapWI::MapAlphaChanged);
    f("_map", _map);
  }
  FloatReference _mapWorldAlpha;
  Handle<WorldSprite> _map;

 private:
  void MapAlphaChanged();
};

}  // namespace tolva::match

TOLVA_ENUM_MEMBERS(tolva::match::AliveAlpha, Both, AliveOnly, DeadOnly);
TOLVA_ENUM_MEMBERS(tolva::match::HighlightAlpha, Both, MapOnly, HighlightOnly);
TOLVA_ENUM_MEMBERS(tolva::match::ParticpatingAlpha, Both, ParticipatingOnly, NotParticpatingOnly);
TOLVA_ENUM_MEMBERS(tolva::match::ActiveChampionAlpha, Both, ActiveChampionOnly, NotActiveChampionOnly);
TOLVA_ENUM_MEMBERS(tolva::match::DamagedAlpha, Both, DamagedOnly, UndamagedChampionOnly);
