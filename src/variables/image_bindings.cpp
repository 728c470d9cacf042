/*
 * Turns model references into something shown: a build text for the signed-in user and team, and a
 * sprite address on a particle graphic. The text is composed afresh on each computation from three
 * references. The picture is put on when the definition changes and taken off again on disable, so
 * the graphic holds it only while the binding is enabled.
 */
#include "variables/image_bindings.h"

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "framework/converter_util.h"
#include "framework/log_utils.h"

namespace tolva {

TOLVA_COMPONENT(BuildDetailsFromBuildManifest);
TOLVA_COMPONENT(ParticleMaterialFromSpriteDefinition);

// ---- build details --------------------------------------------------------------------------------------------------

std::string BuildDetailsFromBuildManifest::GetShortTargetName(const std::string& target) {
  // The first matching prefix is cut, so "tolva-client-ios-beta" becomes "beta"; a target with
  // neither prefix is returned whole.
  for (std::string_view prefix : {"tolva-client-android-", "tolva-client-ios-"})
    if (target.starts_with(prefix)) return target.substr(prefix.size());
  return target;
}

std::string BuildDetailsFromBuildManifest::BuildFormattedString() {
  auto m = _cloudBuildManifest.Value();
  // Only a missing manifest ends the text early; a missing user or team just shows "?" for its id.
  if (!m) return "(no data)";
  auto user = _user.Value();
  auto team = _team.Value();
  std::string userId = user ? std::to_string(user->userId) : "?";
  std::string teamId = team ? std::to_string(team->teamId) : "?";
  return GetShortTargetName(m->cloudBuildTargetName) + " build #" + std::to_string(m->buildNumber) + "\n" +
         m->scmBranch + " (" + m->scmCommitId + ")\nBuilt on " + m->buildStartTime + "\nKilnar " + m->kilnarVersion +
         "\nUserId " + userId + " / TeamId " + teamId;
}

// ---- particles ------------------------------------------------------------------------------------------------------

void ParticleMaterialFromSpriteDefinition::OnDisable() {
  Free();
  Binding::OnDisable();
}

void ParticleMaterialFromSpriteDefinition::OnValueChanged() {
  auto definition = _spriteDefinition.Value();
  // The definition, its sprite and the address text can each be missing, and all are checked
  // before the dereference.
  if (definition && definition->sprite && !definition->sprite->empty()) ApplyParticleMaterial(*definition->sprite);
}

void ParticleMaterialFromSpriteDefinition::ApplyParticleMaterial(const std::string& address) {
  ParticleGraphic& graphic = TargetOf(*this, _particleSystemRenderer);
  graphic.sprite = address;
  graphic.SetEnabled(true);
  graphic.object().MarkDrawDirty();
}

void ParticleMaterialFromSpriteDefinition::Free() {
  // An empty renderer handle leaves nothing to release.
  if (ParticleGraphic* graphic = _particleSystemRenderer.get()) {
    graphic->sprite.clear();
    graphic->SetEnabled(false);
    graphic->object().MarkDrawDirty();
  }
}

}  // namespace tolva
