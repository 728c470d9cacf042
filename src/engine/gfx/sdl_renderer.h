#pragma once
// The renderer over SDL's 2D renderer: a window's accelerated or software renderer, or headless in memory.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/gfx/renderer.h"

namespace tolva {

class SdlRenderer : public Renderer {
 public:
  /// Draws with the software renderer into a `width` x `height` surface in memory; needs no window or display.
  static std::unique_ptr<SdlRenderer> Headless(int width, int height, std::string* error = nullptr);
  /// Draws into a window; `sdlWindow` is the SDL_Window*. Null (and `error`) on failure.
  static std::unique_ptr<SdlRenderer> ForWindow(void* sdlWindow, bool vsync, std::string* error = nullptr);
  ~SdlRenderer() override;

  Vec2 PixelSize() const override;
  /// Draws `list` over `clear`. Layers left open are composited at the end; clips left pushed are dropped.
  void Draw(const DrawList& list, Color clear) override;
  Bitmap ReadPixels() override;
  TextureId Upload(const Bitmap& image, bool paletted = false) override;
  /// Bytes of recoloured textures kept for palette quads, and their bound (2 MB unless set; what the last draw used
  /// stays).
  size_t PaletteCacheBytes() const;
  void SetPaletteCacheLimit(size_t bytes);
  void Release(TextureId id) override;
  Vec2 TextureSize(TextureId id) const override;
  void ReleaseCaches() override;

  /// Bytes of text textures kept for reuse, and their bound (2 MB unless set; what the last draw used stays).
  size_t TextCacheBytes() const;
  void SetTextCacheLimit(size_t bytes);

 private:
  struct Impl;
  explicit SdlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolva
