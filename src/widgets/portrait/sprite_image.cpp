#include "widgets/portrait/sprite_image.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "engine/core/log.h"

namespace tolva {

namespace {
using Mode = model::ImageType;

std::string PaletteRowOf(const PaletteTable* table, const model::Str& name) {
  return table ? table->GetPalette(name.value_or("")) : std::string();
}

/// A palette text split at commas.
std::vector<std::string> SplitPalettes(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  if (!text.empty() && text.back() == ',') parts.emplace_back();
  return parts;
}

/// The background and foreground rows of a two-palette definition; a palette text that is not two names is
/// logged and used as far as it goes.
std::pair<std::string, std::string> TwoPalettes(const model::SpriteDefinition& d, const PaletteTable* jerseyColors) {
  std::string text = d.palette.value_or("");
  auto parts = SplitPalettes(text);
  if (parts.size() != 2)
    log::Error("Image " + d.sprite.value_or("") + " has mode BICHROMATIC but has " + std::to_string(parts.size()) +
               " palettes: " + text + " (expected 2, separated by comma)");
  return {PaletteRowOf(jerseyColors, parts.empty() ? std::string() : parts[0]),
          PaletteRowOf(jerseyColors, parts.size() < 2 ? std::string("NONE") : parts[1])};
}

/// The component of its type on the object, added when there is none.
template <class T>
T* Ensure(Handle<T>& h, Object* o) {
  if (!h && o) {
    T* c = o->Get<T>();
    h = Handle<T>(c ? c : &o->Add<T>());
  }
  return h.get();
}
}  // namespace

// ---- drawing --------------------------------------------------------------------------------------------------------

bool SpritePaint::Drawable(const model::Ptr<model::SpriteDefinition>& d) {
  return d && d->sprite && *d->sprite != "NONE";
}

void SpritePaint::Draw(const model::SpriteDefinition& d, bool greyed) const {
  PaletteEffect* use = nullptr;
  switch (d.mode) {
    case Mode::RAW_IMAGE: break;
    case Mode::EMBLEM_BRANDED:
      teamIcon->basePalette = PaletteRowOf(emblemColors, "Emblem_BaseColours");
      teamIcon->teamColorA = PaletteRowOf(emblemColors, d.colorA);
      teamIcon->teamColorB = PaletteRowOf(emblemColors, d.colorB);
      use = teamIcon;
      break;
    case Mode::PORTRAIT:
      palettedImage->palette = PaletteRowOf(jerseyColors, d.palette);
      use = palettedImage;
      break;
    case Mode::PORTRAIT_BRANDED:
      teamIcon->basePalette = PaletteRowOf(jerseyColors, d.palette);
      teamIcon->teamColorA = PaletteRowOf(jerseyColors, d.colorA);
      teamIcon->teamColorB = PaletteRowOf(jerseyColors, d.colorB);
      use = teamIcon;
      break;
    case Mode::PORTRAIT_BICHROMATIC: {
      auto [bg, fg] = TwoPalettes(d, jerseyColors);
      bichromatic->paletteBG = bg;
      bichromatic->paletteFG = fg;
      use = bichromatic;
      break;
    }
    default: return;
  }
  for (PaletteEffect* e : std::initializer_list<PaletteEffect*>{palettedImage, teamIcon, bichromatic})
    if (e != use) e->SetEnabled(false);
  palettedImage->greyedOut = greyed;
  if (use) {
    use->greyedOut = greyed;
    use->SetEnabled(true);
    use->SetVerticesDirty();
  } else {
    image->palette.clear();
    image->greyed = false;  // raw pictures keep their colours
  }
  image->SetSprite(*d.sprite);
  image->SetEnabled(true);
}

std::optional<ImageLayer> LayerOf(const model::SpriteDefinition& d, bool greyed, const PaletteTable* emblemColors,
                                  const PaletteTable* jerseyColors) {
  std::vector<std::string> rows;
  switch (d.mode) {
    case Mode::RAW_IMAGE: break;
    case Mode::EMBLEM_BRANDED:
      rows = {PaletteRowOf(emblemColors, "Emblem_BaseColours"), PaletteRowOf(emblemColors, d.colorA),
              PaletteRowOf(emblemColors, d.colorB)};
      break;
    case Mode::PORTRAIT: rows = {PaletteRowOf(jerseyColors, d.palette)}; break;
    case Mode::PORTRAIT_BRANDED:
      rows = {PaletteRowOf(jerseyColors, d.palette), PaletteRowOf(jerseyColors, d.colorA),
              PaletteRowOf(jerseyColors, d.colorB)};
      break;
    case Mode::PORTRAIT_BICHROMATIC: {
      auto [bg, fg] = TwoPalettes(d, jerseyColors);
      rows = {bg, fg};
      break;
    }
    default: return std::nullopt;
  }
  bool complete = !rows.empty() && std::ranges::none_of(rows, [](const std::string& r) { return r.empty(); });
  ImageLayer layer;
  layer.sprite.address = d.sprite.value_or("");
  if (complete) layer.palette = std::move(rows);
  layer.greyed = complete && greyed;
  return layer;
}

void SpritePaint::Clear() const {
  for (PaletteEffect* e : std::initializer_list<PaletteEffect*>{palettedImage, teamIcon, bichromatic})
    if (e) e->SetEnabled(false);
  if (!image) return;
  image->SetEnabled(false);
  image->SetSprite("");
}

// ---- the widget -----------------------------------------------------------------------------------------------------

void DynamicImageFromSpriteDefinitionWI::Describe(Fields& f) {
  f("_image", image)("_palettedImage", palettedImage)("_palettedTeamIcon", palettedTeamIcon);
  f("_bichromaticPalettedImage", bichromaticPalettedImage)("_emblemColorConfig", emblemColorConfig);
  f("_jerseyColorConfig", jerseyColorConfig)("_useTransition", useTransition)("_maximumTargetAlpha",
                                                                              maximumTargetAlpha);
}

SpritePaint DynamicImageFromSpriteDefinitionWI::Paint() {
  if (!image && !image.Destroyed()) image = Handle<Image>(object().Get<Image>());
  Object* o = image ? &image->object() : nullptr;
  return {image.get(),
          Ensure(palettedImage, o),
          Ensure(palettedTeamIcon, o),
          Ensure(bichromaticPalettedImage, o),
          emblemColorConfig.get(),
          jerseyColorConfig.get()};
}

bool DynamicImageFromSpriteDefinitionWI::SpriteDefinitionsAreEqual(const model::Ptr<model::SpriteDefinition>& a,
                                                                   const model::Ptr<model::SpriteDefinition>& b) {
  return a && b && a->sprite == b->sprite && a->palette == b->palette && a->mode == b->mode;
}

void DynamicImageFromSpriteDefinitionWI::Set(model::Ptr<model::SpriteDefinition> definition, bool isGreyedOut,
                                             std::optional<Color> color) {
  spriteDefinition_ = definition;
  greyed_ = isGreyedOut;
  if (!SpritePaint::Drawable(definition)) return CheckEffectAndCall([this] { Paint().Clear(); });
  // The step may run after a fade: it holds the definition it draws.
  CheckEffectAndCall([this, definition, isGreyedOut] {
    SpritePaint paint = Paint();
    if (!paint.image) return log::Warn("a sprite definition image without an image: " + object().Path());
    paint.Draw(*definition, isGreyedOut);
    OnLoaded();
  });
  if (color && image) image->SetColor(*color);
  previousSpriteDefinition_ = definition;
}

void DynamicImageFromSpriteDefinitionWI::CheckEffectAndCall(std::function<void()> step) {
  dissolve_.Kill();  // a newer picture replaces the one still fading
  Image* img = image.get();
  bool showsNothing = !img || !img->Enabled() || img->sprite.empty();
  if (showsNothing || !useTransition || SpriteDefinitionsAreEqual(spriteDefinition_, previousSpriteDefinition_))
    return step();
  FadeTo(0, 0.25f * img->color.a, std::move(step));
}

void DynamicImageFromSpriteDefinitionWI::OnLoaded() {
  if (!useTransition || !image) return;
  dissolve_.Kill();
  float target = maximumTargetAlpha.Value().value_or(1.f);
  FadeTo(target, 0.25f * (target - image->color.a), nullptr);
}

void DynamicImageFromSpriteDefinitionWI::FadeTo(float alpha, float duration, std::function<void()> done) {
  Handle<Image> h = image;
  auto get = [h] { return h ? h->color.a : 0.f; };
  auto set = [h](float a) {
    if (Image* i = h.get()) i->SetColor({i->color.r, i->color.g, i->color.b, a});
  };
  dissolve_ = TweenSystem::Get().To<float>(this, get, set, alpha, std::max(duration, 0.f));
  if (done) dissolve_.OnComplete(std::move(done));
}

void DynamicImageFromSpriteDefinitionWI::OnCreate() {
  WidgetInterface::OnCreate();
  if (!spriteDefinition_) Paint().Clear();
}

void DynamicImageFromSpriteDefinitionWI::OnDisable() {
  WidgetInterface::OnDisable();
  dissolve_.Kill();
  Image* img = image.get();
  if (!img || !img->Enabled() || img->sprite.empty()) return;
  Paint().Clear();
  img->SetColor({1, 1, 1, 1});
}

void DynamicImageFromSpriteDefinitionWI::OnVisibilityChanged(bool visible) {
  WidgetInterface::OnVisibilityChanged(visible);
  if (!visible) return Paint().Clear();  // hidden screens hold no sprites
  // Owners that do not follow visibility never set the picture again: show what they gave last.
  if (SpritePaint::Drawable(spriteDefinition_) && image) Paint().Draw(*spriteDefinition_, greyed_);
}

// ---- the binding ----------------------------------------------------------------------------------------------------

void DynamicImageFromSpriteDefinition::Describe(Fields& f) {
  f("_spriteDefinition", spriteDefinition)("_isGreyedOut", isGreyedOut)("_image", image);
  f("_emblemColorConfig", emblemColorConfig)("_jerseyColorConfig", jerseyColorConfig);
}

void DynamicImageFromSpriteDefinition::OnValueChanged() {
  if (!image && !image.Destroyed()) image = Handle<Image>(object().Get<Image>());
  Object* o = image ? &image->object() : nullptr;
  if (!o) return log::Warn("a sprite definition binding without an image: " + object().Path());
  Handle<PalettedImage> p;
  Handle<PalettedTeamIcon> t;
  Handle<BichromaticPalettedImage> b;
  SpritePaint paint{
      image.get(), Ensure(p, o), Ensure(t, o), Ensure(b, o), emblemColorConfig.get(), jerseyColorConfig.get()};
  auto d = spriteDefinition.Value();
  if (!SpritePaint::Drawable(d)) return paint.Clear();
  paint.Draw(*d, isGreyedOut.Value().value_or(false));
}

TOLVA_COMPONENT(DynamicImageFromSpriteDefinitionWI);
TOLVA_COMPONENT(DynamicImageFromSpriteDefinition);

}  // namespace tolva
