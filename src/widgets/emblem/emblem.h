#pragma once
// A club's emblem in the club's colours, with its badge.
#include "model/model_vars.h"
#include "widgets/portrait/branding_palette.h"
#include "widgets/portrait/sprite_image.h"

namespace tolva {

/// Draws a branding's emblem and badge; owners call `Set`. With `_palette`, the rows held for the branding it is
/// given (the working one, the own club's), a branded emblem draws in them: the same emblem in new colours is then
/// left as it stands, the rows written once for every picture drawn with them.
class EmblemFromBrandingWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override { f.Required("_emblem", emblem).Required("_badge", badge)("_palette", palette); }
  /// An empty emblem or badge (or no branding) clears that picture, so a reused row shows only its own club.
  void Set(const model::Ptr<model::Branding>& branding, bool isGreyedOut = false);

  Handle<DynamicImageFromSpriteDefinitionWI> emblem;
  Handle<Image> badge;
  Handle<BrandingPalette> palette;

 private:
  /// The emblem's definition, the widget's own: a branding in new colours of the same emblem is written into it in
  /// place, so that a colour change allocates nothing and the picture only takes new palette rows.
  const model::Ptr<model::SpriteDefinition>& Definition(const model::Branding& branding);
  model::Ptr<model::SpriteDefinition> definition_;
  /// The emblem the definition was made for: the same emblem again is known by its name, not its address.
  model::Str madeFor_;
  bool greyed_ = false;
  /// The badge's address, written in place.
  std::string badgeAddress_;
};

/// Follows a branding reference (the own club's, a row's) and draws it through the emblem widget on its object.
class EmblemFromBranding : public Binding {
 public:
  void Describe(Fields& f) override { f("_branding", branding)("_isGreyedOut", isGreyedOut); }
  void OnValueChanged() override;

  BrandingReference branding;
  BoolReference isGreyedOut;

 private:
  /// The emblem widget of the object, found at the first change.
  Handle<EmblemFromBrandingWI> widget_;
};

}  // namespace tolva
