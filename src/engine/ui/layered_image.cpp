#include "engine/ui/layered_image.h"

#include <utility>

#include "engine/gfx/sprites.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"

namespace tolva {

void LayeredImage::Resize(size_t count) {
  if (count == layers_.size()) return;
  layers_.resize(count);
  object().MarkDrawDirty();
}

void LayeredImage::SetLayer(size_t index, ImageLayer layer) {
  if (index >= layers_.size()) layers_.resize(index + 1);
  if (layers_[index] == layer) return;
  layers_[index] = std::move(layer);
  object().MarkDrawDirty();
}

void LayeredImage::Draw(DrawContext& ctx) {
  float rotation = -object().transform().rotation.z;
  for (const ImageLayer& layer : layers_) {
    if (layer.sprite.empty()) continue;
    QuadCmd q;
    q.rect = ctx.pixels;
    q.color = {color.r * layer.color.r, color.g * layer.color.g, color.b * layer.color.b,
               color.a * layer.color.a * ctx.alpha};
    q.rotation = rotation;
    if (q.color.a <= 0) continue;
    PaletteKey key;
    for (size_t i = 0; i < layer.palette.size() && i < 3; ++i) key.rows[i] = layer.palette[i];
    key.greyed = layer.greyed;
    auto info = SpriteCatalogue::Get().Resolve(layer.sprite.address, q.rect.h, key);
    if (!info) continue;  // the catalogue has logged it; a missing picture hides
    q.texture = info->texture;
    if (info->aspect > 0) FitAspect(q.rect, info->aspect);
    ctx.list.Quad(q);
  }
}

TOLVA_COMPONENT(LayeredImage, "layeredImage");

}  // namespace tolva
