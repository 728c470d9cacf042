#pragma once
// What drawing keeps for reuse: rasterised art (the sprite catalogue), text textures (the renderer) and open fonts.
#include <cstddef>

namespace tolva {

/// Releases all that the drawing caches hold beyond what the current frame uses. Each cache keeps some more than
/// the screen on show within its bound; a change of scene calls this between the old scene's end and the new one's
/// build, so that the old scene's art and type neither stay nor hold the memory the new scene is built in.
void ReleaseDrawCaches();

/// Closes every font the built-in text engine holds open; the next layout opens the sizes it needs.
void CloseOpenFonts();
/// Fonts the built-in text engine holds open (one a face and pixel size).
size_t OpenFontCount();

}  // namespace tolva
