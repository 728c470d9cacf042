/*
 * Holds the pointers behind the engine's shared renderer, text engine and sprite catalogue,
 * without ever deleting what they point to. The text and sprite getters throw `NullAccess` while
 * nothing is installed; the renderer getter returns null instead.
 */
#include "engine/core/handle.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/gfx/text.h"

namespace tolva {

namespace {
Renderer* g_renderer = nullptr;
TextEngine* g_text = nullptr;
SpriteCatalogue* g_sprites = nullptr;
}  // namespace

Renderer* Renderer::Current() { return g_renderer; }
void Renderer::SetCurrent(Renderer* r) { g_renderer = r; }

TextEngine& TextEngine::Get() {
  if (!g_text) throw NullAccess("no text engine is installed");
  return *g_text;
}
void TextEngine::Install(TextEngine* engine) { g_text = engine; }

SpriteCatalogue& SpriteCatalogue::Get() {
  if (!g_sprites) throw NullAccess("no sprite catalogue is installed");
  return *g_sprites;
}
void SpriteCatalogue::Install(SpriteCatalogue* catalogue) { g_sprites = catalogue; }

}  // namespace tolva
