#pragma once
// Drawing one sprite definition into an image: the palette effect its mode needs, the palette rows of its colours,
// the sprite, and a cross-fade when the picture changes.
#include <functional>
#include <optional>

#include "engine/anim/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/layered_image.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/gradients.h"
#include "model/model_vars.h"
#include "widgets/images/image_widgets.h"
#include "widgets/portrait/palette_table.h"

namespace tolva {

/// The image and palette effects a definition is drawn with, and the two colour tables.
struct SpritePaint {
  Image* image = nullptr;
  PalettedImage* palettedImage = nullptr;
  PalettedTeamIcon* teamIcon = nullptr;
  BichromaticPalettedImage* bichromatic = nullptr;
  const PaletteTable* emblemColors = nullptr;
  const PaletteTable* jerseyColors = nullptr;
  /// Rows held for many pictures: set, a paletted mode draws in them (and the definition's own rows are not looked
  /// up); raw images never do.
  std::shared_ptr<const SharedPalette> shared;

  /// Whether a definition draws anything: present, with a sprite other than "NONE".
  static bool Drawable(const model::Ptr<model::SpriteDefinition>& d);
  /// Enables exactly the effect of the definition's mode, fills its rows, and shows the sprite. Raw images take
  /// no palette and never grey out. An unknown mode changes nothing.
  void Draw(const model::SpriteDefinition& d, bool greyed) const;
  /// Hides the image, switches the effects off and frees the sprite.
  void Clear() const;
};

/// The layer of a layered image a definition draws as: its sprite with the palette rows and grey-out of its mode,
/// by the same rules as `SpritePaint::Draw` (rows only when every palette its mode needs is found; raw images take
/// none and never grey out). None for an unknown mode, which changes nothing.
std::optional<ImageLayer> LayerOf(const model::SpriteDefinition& d, bool greyed, const PaletteTable* emblemColors,
                                  const PaletteTable* jerseyColors);

/// Draws a sprite definition into `_image` by its mode; owners call `Set`. The effects left unset are the ones on
/// the image's object, added when missing. While hidden it holds no sprite; shown again, it redraws what it was
/// given last. Reward rows hand it their icons as an `ISpriteDefinitionView`.
class DynamicImageFromSpriteDefinitionWI : public WidgetInterface, public ISpriteDefinitionView {
 public:
  void Describe(Fields& f) override;
  /// Shows nothing until the first `Set`.
  void OnCreate() override;
  void OnDisable() override;
  /// Shows a definition; a tint, when given, colours the image. A missing or "NONE" definition clears it.
  void Set(const model::Ptr<model::SpriteDefinition>& definition, bool isGreyedOut = false,
           std::optional<Color> color = std::nullopt);
  const model::Ptr<model::SpriteDefinition>& GetSpriteDefinition() const { return spriteDefinition_; }
  /// Draws what is shown, and what is shown next, in the shared rows while set (`SpritePaint::shared`): the picture
  /// then follows them alone; null: in its definition's rows again.
  void DrawWith(const std::shared_ptr<const SharedPalette>& shared);
  /// `Set` not greyed out and without a tint.
  void ShowDefinition(const model::Ptr<model::SpriteDefinition>& definition) override { Set(definition); }
  /// Same sprite, palette and mode; colours are not compared. False when either is missing.
  static bool SpriteDefinitionsAreEqual(const model::Ptr<model::SpriteDefinition>& a,
                                        const model::Ptr<model::SpriteDefinition>& b);

  Handle<Image> image;
  Handle<PalettedImage> palettedImage;
  Handle<PalettedTeamIcon> palettedTeamIcon;
  Handle<BichromaticPalettedImage> bichromaticPalettedImage;
  Handle<PaletteTable> emblemColorConfig, jerseyColorConfig;
  bool useTransition = false;
  FloatReference maximumTargetAlpha;

 protected:
  bool ReactToVisibility() const override { return true; }
  void OnVisibilityChanged(bool visible) override;

 private:
  SpritePaint Paint();
  /// Whether the picture shown fades out before the next one: with a transition, over another picture.
  bool Fades() const;
  void CheckEffectAndCall(std::function<void()> step);
  /// Draws the definition into the image now.
  void DrawNow(const model::SpriteDefinition& definition, bool isGreyedOut);
  /// The sprite is on the image: fade it in.
  void OnLoaded();
  void FadeTo(float alpha, float duration, std::function<void()> done);

  model::Ptr<model::SpriteDefinition> spriteDefinition_, previousSpriteDefinition_;
  bool greyed_ = false;
  std::shared_ptr<const SharedPalette> shared_;
  Tween dissolve_;
};

/// Draws the definition of a reference into an image by the same rules, at every change.
class DynamicImageFromSpriteDefinition : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;

  SpriteDefinitionReference spriteDefinition;
  BoolReference isGreyedOut;
  Handle<Image> image;
  Handle<PaletteTable> emblemColorConfig, jerseyColorConfig;
};

}  // namespace tolva
