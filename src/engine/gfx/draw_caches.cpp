/*
 * Releases the sprite, renderer and font caches in turn, skipping a missing renderer.
 */
#include "engine/gfx/draw_caches.h"

#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"

namespace tolva {

void ReleaseDrawCaches() {
  SpriteCatalogue::Get().Release();
  if (Renderer* r = Renderer::Current()) r->ReleaseCaches();
  CloseOpenFonts();
}

}  // namespace tolva
