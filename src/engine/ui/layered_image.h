#pragma once
// A stack of sprites drawn in one rectangle, bottom first: one object in place of one image per layer.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/text_refs.h"
#include "engine/gfx/sprites.h"
#include "engine/ui/graphic.h"

namespace tolva {

/// Shrinks a rectangle about its centre to the width-to-height ratio `aspect`.
void FitAspect(Rect& rect, float aspect);

/// One sprite of a layered image with its own palette rows, grey-out and tint.
struct ImageLayer {
  SpriteAddress sprite;              // empty: the layer draws nothing
  std::vector<std::string> palette;  // up to three palette rows for grey-scale art
  bool greyed = false;
  Color color{1, 1, 1, 1};  // multiplies the graphic's colour
  friend bool operator==(const ImageLayer&, const ImageLayer&) = default;
};

/// Draws its layers in order over the object's rectangle, each keeping its sprite's proportions, centred.
class LayeredImage : public Graphic {
 public:
  void Draw(DrawContext& ctx) override;
  Vec2 PreferredSize(float) override { return {-1, -1}; }
  /// Kept, as a picture is, once every layer with a sprite holds it: the commands drawn hold the sprites too.
  bool Retained() const override;

  /// Sets the number of layers; new ones are empty.
  void Resize(size_t count);
  /// Replaces a layer (grown to fit); an unchanged layer does not redraw the object.
  void SetLayer(size_t index, ImageLayer layer);
  /// Empties a layer.
  void ClearLayer(size_t index) { SetLayer(index, {}); }
  const std::vector<ImageLayer>& Layers() const { return layers_; }
  /// A number that changes whenever the layer does, unique among every image's: one that stays tells the layer is
  /// as it was without comparing it. 0 for a layer never set.
  uint64_t Revision(size_t index) const { return index < revisions_.size() ? revisions_[index] : 0; }
  /// The same for the image as a whole: it changes whenever any layer does, or their number.
  uint64_t Revision() const { return revision_; }

 private:
  std::vector<ImageLayer> layers_;
  std::vector<uint64_t> revisions_;
  uint64_t revision_ = 0;
  void Revise(size_t index);
  /// Each layer's sprite as last resolved, and the height in pixels it was resolved for: while the layer stays and
  /// the catalogue has not dropped it, a draw takes it without a lookup. The commands drawn with it hold it.
  struct Held {
    std::weak_ptr<const HeldSprite> sprite;
    float height = 0;
  };
  std::vector<Held> held_;
};

}  // namespace tolva
