/*
 * Draws a stack of tinted sprites, one quad for each layer that shows, and remembers the resolved
 * sprites. SetLayer and Resize stamp what changed from a counter shared by all images and mark the
 * object; Draw then resolves what is missing. The three vectors share the layer index, but held_
 * and revisions_ may be shorter than layers_ until Draw or Revise grows them.
 */
#include "engine/ui/layered_image.h"

#include <utility>

#include "engine/gfx/sprites.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"

namespace tolva {

namespace {
/// The revisions handed out so far, among every image's layers.
uint64_t revisions = 0;
}  // namespace

void LayeredImage::Revise(size_t index) {
  if (revisions_.size() < layers_.size()) revisions_.resize(layers_.size());
  // Counting up before use makes the first number 1, so 0 stays free for a layer never set.
  revisions_[index] = revision_ = ++revisions;
}

void LayeredImage::Resize(size_t count) {
  if (count == layers_.size()) return;
  size_t was = layers_.size();
  layers_.resize(count);
  held_.resize(count);
  revisions_.resize(count);
  for (size_t i = was; i < count; ++i) Revise(i);
  // Shrinking stamps no layer, so the image takes a number of its own.
  if (count < was) revision_ = ++revisions;
  object().MarkDrawDirty();
}

void LayeredImage::SetLayer(size_t index, ImageLayer layer) {
  if (index >= layers_.size()) layers_.resize(index + 1);
  if (layers_[index] == layer) return;
  layers_[index] = std::move(layer);
  Revise(index);
  // Without this the old sprite could still lock, and Draw would show it for the new layer.
  if (index < held_.size()) held_[index] = {};
  object().MarkDrawDirty();
}

bool LayeredImage::Retained() const {
  for (size_t i = 0; i < layers_.size(); ++i)
    if (!layers_[i].sprite.empty() && (i >= held_.size() || held_[i].sprite.expired())) return false;
  return true;
}

void LayeredImage::Draw(DrawContext& ctx) {
  float rotation = -object().transform().rotation.z;
  held_.resize(layers_.size());
  for (size_t i = 0; i < layers_.size(); ++i) {
    const ImageLayer& layer = layers_[i];
    if (layer.sprite.empty()) continue;
    QuadCmd q;
    q.rect = ctx.pixels;
    q.color = {color.r * layer.color.r, color.g * layer.color.g, color.b * layer.color.b,
               color.a * layer.color.a * ctx.alpha};
    q.rotation = rotation;
    if (q.color.a <= 0) continue;
    Held& h = held_[i];
    SpriteHold held = h.sprite.lock();
    // The height compared is that of the full rectangle, before FitAspect shrinks it: held for 64
    // and drawn at 128, the sprite is looked up again.
    if (!held || held->gone || h.height != q.rect.h) {
      PaletteKey key;
      for (size_t row = 0; row < layer.palette.size() && row < 3; ++row) key.rows[row] = layer.palette[row];
      key.greyed = layer.greyed;
      held = SpriteCatalogue::Get().Hold(layer.sprite.address, q.rect.h, key);
      h = {held, q.rect.h};
    }
    if (!held) continue;  // the catalogue has logged it; a missing picture hides
    q.texture = held->info.texture;
    if (held->info.aspect > 0) FitAspect(q.rect, held->info.aspect);
    q.holds = std::move(held);
    ctx.list.Quad(q);
  }
}

TOLVA_COMPONENT(LayeredImage, "layeredImage");

}  // namespace tolva
