/*
 * Puts a bound picture or look onto an image. Each binding finds its image, writes the current
 * value or the default for a missing one, and then, if asked to, enables the image to match.
 */
#include "framework/image_values.h"

#include "framework/converter_util.h"

namespace tolva {

TOLVA_ASSET(Material);
TOLVA_COMPONENT(ImageFromSprite);
TOLVA_COMPONENT(ImageFromMaterial);

void Material::ApplyTo(const Material* material, Image& image) {
  static const Material kDefault;
  const Material& m = material ? *material : kDefault;
  image.greyed = m.greyed;
  image.gradient = m.gradient;
  image.to = m.to;
  // The look is written as plain fields, so the redraw must be requested here, once all three are
  // set.
  image.object().MarkDrawDirty();
}

void ImageFromSprite::OnValueChanged() {
  Image& image = TargetOf(*this, _image);
  SpriteAddress sprite = _sprite.Value().value_or(SpriteAddress{});
  image.SetSprite(sprite.address);
  // A missing value became an empty address above, so both cases disable the image.
  if (_disableIfEmpty) image.SetEnabled(!sprite.empty());
}

void ImageFromMaterial::OnValueChanged() {
  Image& image = TargetOf(*this, _image);
  Handle<Material> material = _material.Value();
  Material::ApplyTo(material.get(), image);
  if (_disableIfEmpty) image.SetEnabled(material.get() != nullptr);
}

}  // namespace tolva

using namespace tolva;

TOLVA_PAYLOAD_REGISTER_VARIABLES(Sprite);
TOLVA_PAYLOAD_REGISTER_VARIABLES(Material);
TOLVA_PAYLOAD_REGISTER_VARIABLES(RectTransform);
