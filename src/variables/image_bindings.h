#pragma once
// Bindings that draw the model's sprite definitions, and the build details text with the signed-in ids.
#include <optional>
#include <string>

#include "engine/world/mesh_graphic.h"
#include "framework/build_manifest.h"
#include "framework/gradients.h"
#include "framework/image_values.h"
#include "model/model_vars.h"

namespace tolva {

/// Five lines naming the build and the signed-in user and team; "(no data)" without a manifest.
class BuildDetailsFromBuildManifest : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_cloudBuildManifest", _cloudBuildManifest)("_user", _user)("_team", _team); }
  std::string BuildFormattedString();
  /// The target name without the platform prefix of the pipeline's client targets.
  static std::string GetShortTargetName(const std::string& target);

  BuildManifestReference _cloudBuildManifest;
  UserReference _user;
  TeamReference _team;

 protected:
  std::optional<std::string> Compute() override { return BuildFormattedString(); }
};

/// Puts a sprite definition's picture on a particle effect's graphic while enabled and shown.
class ParticleMaterialFromSpriteDefinition : public Binding {
 public:
  void Describe(Fields& f) override {
    f("_particleSystemRenderer", _particleSystemRenderer)("_spriteDefinition", _spriteDefinition);
  }
  void OnDisable() override;
  void OnValueChanged() override;

  Handle<ParticleGraphic> _particleSystemRenderer;
  SpriteDefinitionReference _spriteDefinition;

 private:
  void ApplyParticleMaterial(const std::string& address);
  void Free();
};

}  // namespace tolva
