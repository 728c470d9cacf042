#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/image.h"

namespace tolva {

/// Draws draw lists into a window or, headless, into memory. Owns textures.
class Renderer {
 public:
  virtual ~Renderer() = default;
  /// The renderer of the running game; null before the host has made one.
  static Renderer* Current();
  static void SetCurrent(Renderer* r);

  /// Size of the drawing surface in pixels.
  virtual Vec2 PixelSize() const = 0;
  /// Draws a whole frame and shows it.
  virtual void Draw(const DrawList& list, Color clear) = 0;
  /// The last drawn frame.
  virtual Bitmap ReadPixels() = 0;

  /// `paletted`: the texture is drawn by quads that carry a palette, so the renderer keeps its pixels to draw it
  /// recoloured (`QuadPalette`); a quad with a palette over a texture uploaded without draws it as it is.
  virtual TextureId Upload(const Bitmap& image, bool paletted = false) = 0;
  virtual void Release(TextureId id) = 0;
  virtual Vec2 TextureSize(TextureId id) const = 0;
  /// Gives up what it keeps for reuse that the last draw did not use (a change of scene: the next one draws anew).
  virtual void ReleaseCaches() {}
};

}  // namespace tolva
