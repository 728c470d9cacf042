#pragma once
// The particle effects the map view places along the combat effect tracks: an attack effect per champion class,
// and the support's healing link. Both face their target and restart their particles whenever they are shown.
#include <vector>

#include "engine/anim/particles.h"
#include "engine/core/enum_members.h"
#include "engine/core/handle.h"
#include "engine/scene/component.h"
#include "match/replay/core/entity_utils.h"

namespace tolva::match {

/// Shared behaviour: look at the target each frame, restart the particles after being enabled.
class TargetedFX : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void Update(float dt) override;
  void LateUpdate(float dt) override;

  Handle<Object> _target;
  std::vector<Handle<ParticleEmitter>> _particles;
  bool _adjustToZXPlane = false;
  bool restartFX = false;
};

class CombatFX : public TargetedFX {
 public:
  using CombatFXType = match::CombatFXType;
  void Describe(Fields& f) override;
  CombatFXType FXType() const { return _fxType; }
  CombatFXType _fxType = CombatFXType::Bullet;
};

class AllyFX : public TargetedFX {
 public:
  enum class AllyFXType : int32_t { None = 0, Healer = 1 };
  void Describe(Fields& f) override;
  AllyFXType FXType() const { return _fxType; }
  AllyFXType _fxType = AllyFXType::None;
};

}  // namespace tolva::match

TOLVA_ENUM_MEMBERS(tolva::match::AllyFX::AllyFXType, None, Healer);
TOLVA_ENUM_MEMBERS(tolva::match::CombatFXType, Bullet, Missile, Punch, Sword);
