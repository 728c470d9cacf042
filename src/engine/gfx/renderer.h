#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/draw_list.h"

namespace tolva {

/// Straight RGBA pixels, rows top to bottom.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool Empty() const { return width <= 0 || height <= 0; }
};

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
  virtual Image ReadPixels() = 0;

  virtual TextureId Upload(const Image& image) = 0;
  virtual void Release(TextureId id) = 0;
  virtual Vec2 TextureSize(TextureId id) const = 0;
};

/// Writes RGBA pixels as a PNG file; false on failure.
bool WritePng(const Image& image, const std::string& path);
/// Decodes PNG or JPEG bytes; bounds width and height (default 8192) and fails cleanly on bad data.
std::optional<Image> DecodeImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr, int maxSide = 8192);

}  // namespace tolva
