#pragma once
// A stack of sprites drawn in one rectangle, bottom first: one object in place of one image per layer.
#include <string>
#include <vector>

#include "engine/core/text_refs.h"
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

  /// Sets the number of layers; new ones are empty.
  void Resize(size_t count);
  /// Replaces a layer (grown to fit); an unchanged layer does not redraw the object.
  void SetLayer(size_t index, ImageLayer layer);
  /// Empties a layer.
  void ClearLayer(size_t index) { SetLayer(index, {}); }
  const std::vector<ImageLayer>& Layers() const { return layers_; }

 private:
  std::vector<ImageLayer> layers_;
};

}  // namespace tolva
