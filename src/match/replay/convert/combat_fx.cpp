/*
 * Aims an effect object at its target on each update and restarts its particles after it is
 * enabled. OnEnable only raises restartFX; LateUpdate lowers it again and replays the emitters, so
 * one enabling gives one restart. The two concrete effects add only a type field to this.
 */
#include "match/replay/convert/combat_fx.h"

#include "engine/scene/object.h"
#include "engine/world/transform_math.h"

namespace tolva::match {

void TargetedFX::Describe(Fields& f) {
  f("_target", _target)("_particles", _particles)("_adjustToZXPlane", _adjustToZXPlane)("restartFX", restartFX);
}

void TargetedFX::OnEnable() {
  restartFX = true;
  WantUpdates(true);
}

void TargetedFX::Update(float) {
  Object* target = _target.get();
  if (!target) return;
  LookAt(object(), WorldPosition(*target));
  // A flat effect lies in the map plane.
  if (_adjustToZXPlane) {
    // Both turns are local and do not commute: swapping them would leave the effect facing another
    // way.
    RotateLocal(object(), {90, 0, 0});
    RotateLocal(object(), {0, 0, 90});
  }
}

void TargetedFX::LateUpdate(float) {
  if (!restartFX) return;
  restartFX = false;
  for (auto& p : _particles)
    if (ParticleEmitter* e = p.get()) {
      e->Clear();
      e->Play();
    }
}

void CombatFX::Describe(Fields& f) {
  TargetedFX::Describe(f);
  f("_fxType", _fxType);
}

void AllyFX::Describe(Fields& f) {
  TargetedFX::Describe(f);
  f("_fxType", _fxType);
}

TOLVA_COMPONENT(CombatFX, "combatFx");
TOLVA_COMPONENT(AllyFX, "allyFx");

}  // namespace tolva::match
