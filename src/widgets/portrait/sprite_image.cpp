#include "widgets/portrait/sprite_image.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "engine/core/log.h"

namespace tolva {

namespace {
using Mode = model::ImageType;

/// Where a palette row takes its colour's name: the emblems' base colours, a field of the definition, or one of
/// the two names of a two-palette definition's palette text.
enum class Row { EmblemBase, Palette, ColorA, ColorB, Background, Foreground };
/// The effect that draws a mode's rows.
enum class Effect { None, Paletted, TeamIcon, Bichromatic };

/// How a mode is drawn: its effect, the colour table its rows come from and its rows, in the order the effect
/// takes them.
struct ModePaint {
  Mode mode;
  Effect effect;
  bool emblemTable;
  std::vector<Row> rows;
};

const ModePaint* PaintOf(Mode mode) {
  static const ModePaint kModes[] = {
      {Mode::RAW_IMAGE, Effect::None, false, {}},
      {Mode::EMBLEM_BRANDED, Effect::TeamIcon, true, {Row::EmblemBase, Row::ColorA, Row::ColorB}},
      {Mode::PORTRAIT, Effect::Paletted, false, {Row::Palette}},
      {Mode::PORTRAIT_BRANDED, Effect::TeamIcon, false, {Row::Palette, Row::ColorA, Row::ColorB}},
      {Mode::PORTRAIT_BICHROMATIC, Effect::Bichromatic, false, {Row::Background, Row::Foreground}},
  };
  for (const ModePaint& m : kModes)
    if (m.mode == mode) return &m;
  return nullptr;
}

/// The palette rows of a definition, at most three, in the order its mode's effect takes them; the names are the
/// tables' own or the definition's, so that reading them allocates nothing.
struct Rows {
  std::array<std::string_view, 3> row{};
  std::array<PaletteId, 3> id{};  // each row's id, as the table found it
  size_t count = 0;
  const std::string_view& operator[](size_t i) const { return row[i]; }
  bool Complete() const {
    return count > 0 && std::none_of(row.begin(), row.begin() + count, [](std::string_view r) { return r.empty(); });
  }
};

/// The background and foreground names of a two-palette definition's text, split at its commas; a palette text
/// that is not two names is logged and used as far as it goes.
std::pair<std::string_view, std::string_view> TwoPalettes(const model::SpriteDefinition& d) {
  std::string_view text = d.palette ? std::string_view(*d.palette) : std::string_view();
  size_t parts = text.empty() ? 0 : size_t(std::count(text.begin(), text.end(), ',')) + 1;
  if (parts != 2)
    log::Error("Image " + d.sprite.value_or("") + " has mode BICHROMATIC but has " + std::to_string(parts) +
               " palettes: " + std::string(text) + " (expected 2, separated by comma)");
  size_t comma = text.find(',');
  std::string_view first = text.substr(0, comma);
  if (parts < 2) return {first, "NONE"};
  std::string_view rest = text.substr(comma + 1);
  return {first, rest.substr(0, rest.find(','))};
}

/// The palette rows of a mode for a definition, in the order its effect takes them.
Rows RowsOf(const ModePaint& m, const model::SpriteDefinition& d, const PaletteTable* emblemColors,
            const PaletteTable* jerseyColors) {
  const PaletteTable* table = m.emblemTable ? emblemColors : jerseyColors;
  auto text = [](const model::Str& s) { return s ? std::string_view(*s) : std::string_view(); };
  std::optional<std::pair<std::string_view, std::string_view>> two;  // split once, for the first row that needs it
  auto nameOf = [&](Row r) -> std::string_view {
    switch (r) {
      case Row::EmblemBase: return "Emblem_BaseColours";
      case Row::Palette: return text(d.palette);
      case Row::ColorA: return text(d.colorA);
      case Row::ColorB: return text(d.colorB);
      case Row::Background:
      case Row::Foreground:
        if (!two) two = TwoPalettes(d);
        return r == Row::Background ? two->first : two->second;
    }
    return {};
  };
  Rows rows;
  for (Row r : m.rows) {
    if (table) {
      const PaletteTable::Entry& e = table->Find(nameOf(r));
      rows.row[rows.count] = e.row, rows.id[rows.count] = e.id;
    }
    ++rows.count;
  }
  return rows;
}

/// The effect of the kind with its fields set to the rows (`RowsOf` gives them in its order); none for `None`.
PaletteEffect* FilledEffect(const SpritePaint& p, Effect effect, const Rows& rows) {
  switch (effect) {
    case Effect::None: return nullptr;
    case Effect::Paletted: p.palettedImage->palette.assign(rows[0]); return p.palettedImage;
    case Effect::TeamIcon:
      p.teamIcon->basePalette.assign(rows[0]);
      p.teamIcon->teamColorA.assign(rows[1]);
      p.teamIcon->teamColorB.assign(rows[2]);
      return p.teamIcon;
    case Effect::Bichromatic:
      p.bichromatic->paletteBG.assign(rows[0]);
      p.bichromatic->paletteFG.assign(rows[1]);
      return p.bichromatic;
  }
  return nullptr;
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

namespace {
/// Switches off the palette effects of `p` but `use`, and gives the grey-out to the one that reads it.
void UseOnly(const SpritePaint& p, PaletteEffect* use, bool greyed) {
  for (PaletteEffect* e : std::initializer_list<PaletteEffect*>{p.palettedImage, p.teamIcon, p.bichromatic})
    if (e != use) e->SetEnabled(false);
  p.palettedImage->greyedOut = greyed;
  if (use) use->greyedOut = greyed;
}

/// The image the effect `use` recolours: the picture's own, or one on the effect's object.
Image* TargetOf(const SpritePaint& p, PaletteEffect& use) {
  return &use.object() == &p.image->object() ? p.image : use.object().Get<Image>();
}

/// Draws a paletted mode in the shared rows of `p`.
void DrawShared(const SpritePaint& p, const ModePaint& mode, const model::SpriteDefinition& d, bool greyed) {
  // The effect of the mode stays on, so that the picture reads as its mode draws; the rows are the shared ones.
  PaletteEffect* use = mode.effect == Effect::Paletted   ? static_cast<PaletteEffect*>(p.palettedImage)
                       : mode.effect == Effect::TeamIcon ? static_cast<PaletteEffect*>(p.teamIcon)
                                                         : static_cast<PaletteEffect*>(p.bichromatic);
  UseOnly(p, use, greyed);
  Image* target = TargetOf(p, *use);
  if (target) target->DrawWith(p.shared);
  use->SetEnabled(true);
  // After the effect wrote what it holds: the grey-out is the picture's own, its rows the shared ones.
  if (target) target->SetPalette({}, greyed);
  if (target != p.image) p.image->DrawWith(nullptr);
  p.image->SetSprite(*d.sprite);
  p.image->SetEnabled(true);
}

}  // namespace

// ---- drawing --------------------------------------------------------------------------------------------------------

bool SpritePaint::Drawable(const model::Ptr<model::SpriteDefinition>& d) {
  return d && d->sprite && *d->sprite != "NONE";
}

void SpritePaint::Draw(const model::SpriteDefinition& d, bool greyed) const {
  const ModePaint* mode = PaintOf(d.mode);
  if (!mode) return;
  if (shared && mode->effect != Effect::None) return DrawShared(*this, *mode, d, greyed);
  const Rows rows = RowsOf(*mode, d, emblemColors, jerseyColors);
  PaletteEffect* use = FilledEffect(*this, mode->effect, rows);
  UseOnly(*this, use, greyed);
  image->DrawWith(nullptr);
  if (use) {
    use->SetEnabled(true);
    // What the effect's own `SetVerticesDirty` gives the image (its rows while it is active and they are all
    // found, else none), with the ids the tables found, so that the image looks no row up by name.
    Image* target = TargetOf(*this, *use);
    if (target) target->DrawWith(nullptr);
    if (!target) {
    } else if (use->ActiveAndEnabled() && rows.Complete()) {
      target->SetPalette(std::span<const std::string_view>(rows.row.data(), rows.count),
                         std::span<const PaletteId>(rows.id.data(), rows.count), greyed);
    } else {
      target->SetPalette({}, false);
    }
  } else {
    image->SetPalette({}, false);  // raw pictures keep their colours
  }
  image->SetSprite(*d.sprite);
  image->SetEnabled(true);
}

std::optional<ImageLayer> LayerOf(const model::SpriteDefinition& d, bool greyed, const PaletteTable* emblemColors,
                                  const PaletteTable* jerseyColors) {
  const ModePaint* mode = PaintOf(d.mode);
  if (!mode) return std::nullopt;
  Rows rows = RowsOf(*mode, d, emblemColors, jerseyColors);
  bool complete = rows.Complete();
  ImageLayer layer;
  layer.sprite.address = d.sprite.value_or("");
  if (complete) layer.palette.assign(rows.row.begin(), rows.row.begin() + rows.count);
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
          jerseyColorConfig.get(),
          shared_};
}

void DynamicImageFromSpriteDefinitionWI::DrawWith(const std::shared_ptr<const SharedPalette>& shared) {
  if (shared == shared_) return;  // the rows it draws in already: nothing copied, nothing drawn
  shared_ = shared;
  // A picture on show is drawn again in its new rows; one still to come takes them when it is drawn.
  const Image* img = image.get();
  if (img && img->Enabled() && !img->sprite.empty() && SpritePaint::Drawable(spriteDefinition_))
    Paint().Draw(*spriteDefinition_, greyed_);
}

bool DynamicImageFromSpriteDefinitionWI::SpriteDefinitionsAreEqual(const model::Ptr<model::SpriteDefinition>& a,
                                                                   const model::Ptr<model::SpriteDefinition>& b) {
  return a && b && a->sprite == b->sprite && a->palette == b->palette && a->mode == b->mode;
}

void DynamicImageFromSpriteDefinitionWI::Set(const model::Ptr<model::SpriteDefinition>& definition, bool isGreyedOut,
                                             std::optional<Color> color) {
  spriteDefinition_ = definition;
  greyed_ = isGreyedOut;
  const bool drawable = SpritePaint::Drawable(definition);
  // Drawn at once unless it fades out first, so that the step is wrapped (and holds the definition) only then.
  if (!Fades()) {
    dissolve_.Kill();  // a newer picture replaces the one still fading
    if (!drawable) return Paint().Clear();
    DrawNow(*definition, isGreyedOut);
  } else if (!drawable) {
    return CheckEffectAndCall([this] { Paint().Clear(); });
  } else {
    CheckEffectAndCall([this, definition, isGreyedOut] { DrawNow(*definition, isGreyedOut); });
  }
  if (color && image) image->SetColor(*color);
  previousSpriteDefinition_ = definition;
}

bool DynamicImageFromSpriteDefinitionWI::Fades() const {
  const Image* img = image.get();
  bool showsNothing = !img || !img->Enabled() || img->sprite.empty();
  return !showsNothing && useTransition && !SpriteDefinitionsAreEqual(spriteDefinition_, previousSpriteDefinition_);
}

void DynamicImageFromSpriteDefinitionWI::DrawNow(const model::SpriteDefinition& definition, bool isGreyedOut) {
  SpritePaint paint = Paint();
  if (!paint.image) return log::Warn("a sprite definition image without an image: " + object().Path());
  paint.Draw(definition, isGreyedOut);
  OnLoaded();
}

void DynamicImageFromSpriteDefinitionWI::CheckEffectAndCall(std::function<void()> step) {
  dissolve_.Kill();  // a newer picture replaces the one still fading
  if (!Fades()) return step();
  FadeTo(0, 0.25f * image->color.a, std::move(step));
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
      image.get(), Ensure(p, o), Ensure(t, o), Ensure(b, o), emblemColorConfig.get(), jerseyColorConfig.get(), nullptr};
  auto d = spriteDefinition.Value();
  if (!SpritePaint::Drawable(d)) return paint.Clear();
  paint.Draw(*d, isGreyedOut.Value().value_or(false));
}

TOLVA_COMPONENT(DynamicImageFromSpriteDefinitionWI);
TOLVA_COMPONENT(DynamicImageFromSpriteDefinition);

}  // namespace tolva
