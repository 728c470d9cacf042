#pragma once
// The family's rows for pictures, image looks and layout rectangles, and the bindings that put a picture or a
// look on an image.
#include <optional>
#include <string>

#include "engine/core/text_refs.h"
#include "engine/scene/asset.h"
#include "engine/ui/image.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"

namespace tolva {

/// Sprites by name: the palette rows of emblems, portraits and jerseys. The configuration asset of the content
/// delivery implements it; content links one by name.
class SpriteTable : public Asset {
 public:
  /// None for an empty name, "NONE" or a name the table lacks.
  virtual std::optional<std::string> GetSprite(const std::string& name) const = 0;
};

/// What holds a scrolling layout that must be laid out again once a picture inside it arrived (a modal).
class IScrollJiggle {
 public:
  virtual ~IScrollJiggle() = default;
  virtual void JiggleScroll() = 0;
};

/// A named look of an image beyond its picture and colour: grey-scale drawing and a gradient. Images that take no
/// material draw with the defaults (not greyed, no gradient).
class Material : public Asset {
 public:
  void Describe(Fields& f) override { f("greyed", greyed)("gradient", gradient)("to", to); }
  /// Writes the look into the image, or the defaults for none.
  static void ApplyTo(const Material* material, Image& image);

  bool greyed = false;
  GradientDir gradient = GradientDir::None;
  Color to{1, 1, 1, 1};
};

}  // namespace tolva

// A picture is its catalogue address; scene derived values of pictures and looks pass every change on.
TOLVA_PAYLOAD_ALIASES(Sprite, ::tolva::ValuePayload<::tolva::SpriteAddress>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)
TOLVA_PAYLOAD_ALIASES(Material, ::tolva::HandlePayload<::tolva::Material>, ::tolva::policy::Pass, ::tolva::policy::Pass)
/// A layout rectangle is the object that has it.
TOLVA_PAYLOAD_ALIASES(RectTransform, ::tolva::HandlePayload<::tolva::Object>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)

namespace tolva {

/// Puts the picture on the image (its own object's when not set); no value or an empty address clears it. With
/// `_disableIfEmpty` the image is enabled exactly while it has a picture.
class ImageFromSprite : public Binding {
 public:
  void Describe(Fields& f) override { f("_sprite", _sprite)("_disableIfEmpty", _disableIfEmpty)("_image", _image); }
  void OnValueChanged() override;
  SpriteReference _sprite;
  bool _disableIfEmpty = true;
  Handle<Image> _image;
};

/// Gives the image (its own object's when not set) the material's look. With `_disableIfEmpty` the image is
/// enabled exactly while a material is set.
class ImageFromMaterial : public Binding {
 public:
  void Describe(Fields& f) override { f("_material", _material)("_disableIfEmpty", _disableIfEmpty)("_image", _image); }
  void OnValueChanged() override;
  MaterialReference _material;
  bool _disableIfEmpty = true;
  Handle<Image> _image;
};

}  // namespace tolva
