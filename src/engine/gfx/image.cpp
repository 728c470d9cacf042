// Bitmap files through SDL_image: decoding from memory, PNG output and SVG rasterising.
#include "engine/gfx/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace tolva {
namespace {

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// Copies any SDL surface into straight RGBA bytes.
std::optional<Bitmap> FromSurface(SDL_Surface* surface) {
  // Converting first means one copy loop serves every source format, since RGBA32 is R, G, B, A in
  // memory order on any machine.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return std::nullopt;
  Bitmap image{rgba->w, rgba->h, std::vector<uint8_t>(size_t(rgba->w) * rgba->h * 4)};
  // SDL may pad a row to `pitch` bytes while a `Bitmap` packs its rows tightly, so they are copied
  // one at a time: a row 3 pixels wide takes 12 bytes here, however long the surface's row is.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&image.rgba[size_t(y) * rgba->w * 4], static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                size_t(rgba->w) * 4);
  SDL_FreeSurface(rgba);
  return image;
}

uint32_t ReadBe32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Reads the declared size from a PNG or JPEG header without decoding, so huge images are refused up front.
std::optional<std::pair<int, int>> HeaderSize(const std::vector<uint8_t>& b) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // A PNG holds its width and height big-endian at bytes 16 and 20, so 24 bytes must be present.
  // The cap at 1 << 30 keeps the cast to int from turning a huge figure negative.
  if (b.size() >= 24 && std::memcmp(b.data(), kPng, 8) == 0)
    return std::pair{int(std::min<uint32_t>(ReadBe32(&b[16]), 1u << 30)),
                     int(std::min<uint32_t>(ReadBe32(&b[20]), 1u << 30))};
  if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) return std::nullopt;
  // Walks the JPEG segments after the two-byte start marker. A segment's length counts its own two
  // bytes but not the marker, hence the step of 2 + length: a segment at 2 with length 16 is
  // followed by one at 20.
  for (size_t i = 2; i + 9 < b.size();) {
    if (b[i] != 0xff) return std::nullopt;
    uint8_t marker = b[i + 1];
    size_t length = size_t(b[i + 2]) << 8 | b[i + 3];
    bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    // A frame header gives the height before the width, so the pair is read back to front.
    if (frame) return std::pair{int(b[i + 7]) << 8 | b[i + 8], int(b[i + 5]) << 8 | b[i + 6]};
    i += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

uint32_t Bitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

bool WritePng(const Bitmap& image, const std::string& path) {
  if (image.Empty() || image.rgba.size() < size_t(image.width) * image.height * 4) return false;
  // The surface borrows the bitmap's pixels: freeing it leaves them alone, and saving only reads
  // them.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                      image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

std::optional<Bitmap> DecodeImage(const std::vector<uint8_t>& bytes, std::string* error, int maxSide) {
  auto size = HeaderSize(bytes);
  if (!size) return SetError(error, "not a PNG or JPEG image"), std::nullopt;
  if (size->first <= 0 || size->second <= 0 || size->first > maxSide || size->second > maxSide)
    return SetError(error, fmt::format("image of {}x{} exceeds {} pixels a side", size->first, size->second, maxSide)),
           std::nullopt;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  // The 1 hands `rw` over to SDL_image, which closes it whether or not the load succeeds.
  SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!surface) return SetError(error, std::string("cannot decode image: ") + IMG_GetError()), std::nullopt;
  auto image = FromSurface(surface);
  SDL_FreeSurface(surface);
  if (!image) SetError(error, "cannot convert image");
  return image;
}

std::optional<Bitmap> RasterizeSvg(const std::string& svg, int height, std::string* error) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
  // Width 0 lets the aspect decide it. Unlike the load in `DecodeImage`, this call leaves the
  // stream open, so it is closed here on both outcomes.
  SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, 0, std::max(1, height)) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!surface) return SetError(error, std::string("cannot rasterise SVG: ") + IMG_GetError()), std::nullopt;
  auto image = FromSurface(surface);
  SDL_FreeSurface(surface);
  return image;
}

}  // namespace tolva
