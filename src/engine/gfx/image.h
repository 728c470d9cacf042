#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolva {

/// Straight RGBA pixels, rows top to bottom.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  /// The columns the picture reaches left of where it is placed: a text run's glyphs that stand out of their cells.
  int left = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  /// The pixel at (x, y) as 0xRRGGBBAA; 0 outside the image.
  uint32_t Pixel(int x, int y) const;
};

/// Writes RGBA pixels as a PNG file; false on failure.
bool WritePng(const Bitmap& image, const std::string& path);
/// Decodes PNG or JPEG bytes; bounds width and height (default 8192) and fails cleanly on bad data.
std::optional<Bitmap> DecodeImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr, int maxSide = 8192);
/// Rasterises an SVG document `height` pixels high (width from its aspect); nullopt on bad data.
std::optional<Bitmap> RasterizeSvg(const std::string& svg, int height, std::string* error = nullptr);

}  // namespace tolva
