#include "variables/image_bindings.h"

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "framework/converter_util.h"
#include "framework/log_utils.h"

namespace tolva {

TOLVA_COMPONENT(BuildDetailsFromBuildManifest);
TOLVA_COMPONENT(DynamicImageFromSpriteDefinition);
TOLVA_COMPONENT(ParticleMaterialFromSpriteDefinition);

// ---- build details --------------------------------------------------------------------------------------------------

std::string BuildDetailsFromBuildManifest::GetShortTargetName(const std::string& target) {
  for (std::string_view prefix : {"tolva-client-android-", "tolva-client-ios-"})
    if (target.starts_with(prefix)) return target.substr(prefix.size());
  return target;
}

std::string BuildDetailsFromBuildManifest::BuildFormattedString() {
  auto m = _cloudBuildManifest.Value();
  if (!m) return "(no data)";
  auto user = _user.Value();
  auto team = _team.Value();
  std::string userId = user ? std::to_string(user->userId) : "?";
  std::string teamId = team ? std::to_string(team->teamId) : "?";
  return GetShortTargetName(m->cloudBuildTargetName) + " build #" + std::to_string(m->buildNumber) + "\n" +
         m->scmBranch + " (" + m->scmCommitId + ")\nBuilt on " + m->buildStartTime + "\nKilnar " + m->kilnarVersion +
         "\nUserId " + userId + " / TeamId " + teamId;
}

// ---- sprite definitions ---------------------------------------------------------------------------------------------

namespace {
bool IsNone(const std::optional<std::string>& s) { return !s || *s == "NONE"; }

template <class T>
void Resolve(Component& self, Handle<T>& field) {
  if (!field && !field.Destroyed()) field = Handle<T>(self.object().template Get<T>());
}

void SetEffectEnabled(PaletteEffect* effect, bool on) {
  if (effect) effect->SetEnabled(on);
}
}  // namespace

void DynamicImageFromSpriteDefinition::Describe(Fields& f) {
  f("_spriteDefinition", _spriteDefinition)("_greyedOut", _greyedOut);
  f("_emblemColorConfig", _emblemColorConfig)("_jerseyColorConfig", _jerseyColorConfig);
  f("_normalMaterial", _normalMaterial)("_palettedMaterialPortrait", _palettedMaterialPortrait);
  f("_palettedEmblemTeamIconMaterial", _palettedEmblemTeamIconMaterial);
  f("_palettedPortraitTeamIconMaterial", _palettedPortraitTeamIconMaterial);
  f("_palettedBichromaticMaterial", _palettedBichromaticMaterial)("_image", _image);
  f("_palettedImage", _palettedImage)("_palettedTeamIcon", _palettedTeamIcon);
  f("_bichromaticPalettedImage", _bichromaticPalettedImage);
}

void DynamicImageFromSpriteDefinition::OnCreate() {
  Resolve();
  jiggle_ = object().GetInParent<IScrollJiggle>();
  if (auto* owner = dynamic_cast<Entity*>(jiggle_)) jiggleOwner_ = Handle<Entity>(owner);
}

void DynamicImageFromSpriteDefinition::Resolve() {
  tolva::Resolve(*this, _image);
  tolva::Resolve(*this, _palettedImage);
  tolva::Resolve(*this, _palettedTeamIcon);
  tolva::Resolve(*this, _bichromaticPalettedImage);
}

void DynamicImageFromSpriteDefinition::OnDisable() {
  MakeEmpty();
  Binding::OnDisable();
}

void DynamicImageFromSpriteDefinition::OnVisibilityChanged(bool visible) {
  if (!visible) Free();
  Binding::OnVisibilityChanged(visible);
}

std::string DynamicImageFromSpriteDefinition::Lookup(const Handle<SpriteTable>& table,
                                                     const std::optional<std::string>& name) const {
  const SpriteTable* t = table.get();
  if (!t || !name) return {};
  return t->GetSprite(*name).value_or(std::string());
}

void DynamicImageFromSpriteDefinition::SetEffects(PaletteEffect* enabled, bool greyed) {
  for (PaletteEffect* e : std::initializer_list<PaletteEffect*>{_palettedImage.get(), _palettedTeamIcon.get(),
                                                                _bichromaticPalettedImage.get()})
    SetEffectEnabled(e, e == enabled);
  if (PalettedImage* p = _palettedImage.get()) p->greyedOut = greyed;
}

void DynamicImageFromSpriteDefinition::OnValueChanged() {
  Resolve();
  auto definition = _spriteDefinition.Value();
  if (!definition || IsNone(definition->sprite)) return MakeEmpty();
  const model::SpriteDefinition& d = *definition;
  bool greyed = _greyedOut.Value().value_or(false);
  Image& image = TargetOf(*this, _image);
  PalettedTeamIcon* team = _palettedTeamIcon.get();
  switch (d.mode) {
    case model::ImageType::RAW_IMAGE:
      SetEffects(nullptr, greyed);
      Material::ApplyTo(_normalMaterial.get(), image);
      break;
    case model::ImageType::EMBLEM_BRANDED:
      SetEffects(team, greyed);
      Material::ApplyTo(_palettedEmblemTeamIconMaterial.get(), image);
      if (team) {
        team->basePalette = Lookup(_emblemColorConfig, "Emblem_BaseColours");
        team->teamColorA = Lookup(_emblemColorConfig, d.colorA);
        team->teamColorB = Lookup(_emblemColorConfig, d.colorB);
        team->greyedOut = greyed;
      }
      break;
    case model::ImageType::PORTRAIT:
      SetEffects(_palettedImage.get(), greyed);
      Material::ApplyTo(_palettedMaterialPortrait.get(), image);
      if (PalettedImage* p = _palettedImage.get()) p->palette = Lookup(_jerseyColorConfig, d.palette);
      break;
    case model::ImageType::PORTRAIT_BRANDED:
      SetEffects(team, greyed);
      Material::ApplyTo(_palettedPortraitTeamIconMaterial.get(), image);
      if (team) {
        team->basePalette = Lookup(_jerseyColorConfig, d.palette);
        team->teamColorA = Lookup(_jerseyColorConfig, d.colorA);
        team->teamColorB = Lookup(_jerseyColorConfig, d.colorB);
        team->greyedOut = greyed;
      }
      break;
    case model::ImageType::PORTRAIT_BICHROMATIC:
      SetEffects(_bichromaticPalettedImage.get(), greyed);
      Material::ApplyTo(_palettedBichromaticMaterial.get(), image);
      ApplyBichromatic(d, greyed);
      break;
    default: return;  // a mode this client does not know: nothing changes, nothing loads
  }
  for (PaletteEffect* e :
       std::initializer_list<PaletteEffect*>{_palettedImage.get(), team, _bichromaticPalettedImage.get()})
    if (e) e->SetVerticesDirty();
  Load(*d.sprite);
}

void DynamicImageFromSpriteDefinition::ApplyBichromatic(const model::SpriteDefinition& d, bool greyed) {
  BichromaticPalettedImage* b = _bichromaticPalettedImage.get();
  std::optional<std::string> background, foreground;
  if (d.palette) {
    std::vector<std::string> parts;
    for (size_t from = 0;;) {
      size_t comma = d.palette->find(',', from);
      parts.push_back(d.palette->substr(from, comma == std::string::npos ? comma : comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    if (parts.size() != 2)
      LogUtils::LogErrorFormat(
          "Image {0} has mode BICHROMATIC but has {1} palettes: {2} (expected 2, separated by comma)",
          {*d.sprite, static_cast<int>(parts.size()), *d.palette});
    background = parts[0];
    foreground = parts.size() > 1 ? parts[1] : std::string("NONE");
  }
  if (!b) return;
  b->paletteBG = Lookup(_jerseyColorConfig, background);
  b->paletteFG = Lookup(_jerseyColorConfig, foreground);
  b->greyedOut = greyed;
}

void DynamicImageFromSpriteDefinition::Load(const std::string& address) {
  Image& image = TargetOf(*this, _image);
  if (image.sprite.address == address)
    image.object().MarkDrawDirty();
  else
    image.SetSprite(address);
  image.SetEnabled(true);
  if (jiggle_ && jiggleOwner_) jiggle_->JiggleScroll();
}

void DynamicImageFromSpriteDefinition::Free() {
  if (Image* image = _image.get()) {
    image->SetSprite("");
    image->SetEnabled(false);
  }
}

void DynamicImageFromSpriteDefinition::MakeEmpty() {
  Resolve();
  SetEffects(nullptr, false);
  if (Image* image = _image.get()) image->object().MarkDrawDirty();
  Free();
}

// ---- particles ------------------------------------------------------------------------------------------------------

void ParticleMaterialFromSpriteDefinition::OnDisable() {
  Free();
  Binding::OnDisable();
}

void ParticleMaterialFromSpriteDefinition::OnValueChanged() {
  auto definition = _spriteDefinition.Value();
  if (definition && definition->sprite && !definition->sprite->empty()) ApplyParticleMaterial(*definition->sprite);
}

void ParticleMaterialFromSpriteDefinition::ApplyParticleMaterial(const std::string& address) {
  ParticleGraphic& graphic = TargetOf(*this, _particleSystemRenderer);
  graphic.sprite = address;
  graphic.SetEnabled(true);
  graphic.object().MarkDrawDirty();
}

void ParticleMaterialFromSpriteDefinition::Free() {
  if (ParticleGraphic* graphic = _particleSystemRenderer.get()) {
    graphic->sprite.clear();
    graphic->SetEnabled(false);
    graphic->object().MarkDrawDirty();
  }
}

}  // namespace tolva
