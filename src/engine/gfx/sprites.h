#pragma once
// Sprites by address, never by path: "Icons/Atlas[Coin]", "Emblem/Fox", "Misc/Img_Loadingscreen_1".
// Addresses resolve through the catalogue (content/art/*.yaml); an entry can be a file or a recipe
// (icon silhouette, backdrop shape, colours, crop). Art is vector and rasterised at the size it is drawn.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/image.h"

namespace tolva {

struct SpriteInfo {
  TextureId texture = 0;
  Vec2 pixelSize;    // of the texture
  float aspect = 1;  // width / height of the art
  Vec4 slice;        // 9-slice insets in texture pixels
};

/// A sprite resolved for drawing, shared by the commands drawn with it: while one of them holds it, the catalogue
/// keeps its texture whatever its bound, so that a draw list kept from frame to frame never draws a texture taken
/// back. `gone` once the catalogue dropped every texture (loaded again, or flushed for a new scale): resolve again.
struct HeldSprite {
  SpriteInfo info;
  bool gone = false;
};
using SpriteHold = std::shared_ptr<const HeldSprite>;

/// Palette recolouring of grey-scale art. A pixel's red channel is its level g; rgb becomes
/// mix(mix(P0[g], P1[g], green), P2[g], blue) with green and blue as 0..1 weights; alpha is kept. `greyed` then takes
/// the luma of the result. An empty or unknown first row is the plain grey ramp (art stays grey); an empty or
/// unknown second or third row repeats the row before it, so grey art (r = g = b) with one palette takes P0[g].
/// `paletted`: the art is drawn by quads that carry their palette (`QuadPalette`), the rows left empty: it is
/// uploaded as it stands, its pixels kept for the rasteriser to recolour, so that one texture draws in any colours.
struct PaletteKey {
  std::string rows[3];
  bool greyed = false;
  bool paletted = false;
  bool Empty() const { return rows[0].empty() && rows[1].empty() && rows[2].empty() && !greyed; }
};

/// One palette row: 256 colours as 0xRRGGBBAA.
using PaletteRow = std::array<uint32_t, 256>;

/// A row from gradient stops "#rrggbb" (spread evenly) or "#rrggbb@N" (at level N of 0..255); nullopt if malformed.
std::optional<PaletteRow> PaletteFromStops(const std::vector<std::string>& stops);
/// Applies the recolouring above; a null row is the grey ramp.
Bitmap Recolour(const Bitmap& art, const PaletteRow* rows[3], bool greyed);

/// Catalogue files (content/art/*.yaml) map addresses to entries:
///   "Icons/Atlas[Coin]": {icon: two-coins, color: "#f2c14e", backdrop: circle, backdropColor: "#222", pad: 0.15}
///   "Misc/Img_Loadingscreen_1": {file: misc/loadingscreen_1.svg}      # .svg, .png or .jpg, under content/art
///   "Icons/Atlas[*]": {icon: "{name}", names: {Home: house}}          # a family: [X] picks names[X], else X
/// and an optional `slice: [l, t, r, b]`. The key `palettes` holds named rows: `Red: ["#200", "#f44@180", "#fff"]`.
/// Icons come from the game-icons set under content/vendor (run `npm ci` there).
class SpriteCatalogue {
 public:
  static SpriteCatalogue& Get();
  static void Install(SpriteCatalogue* catalogue);
  virtual ~SpriteCatalogue() = default;
  /// Loads content/art/*.yaml under the content root; errors name file and line.
  virtual void Load(const std::string& contentRoot) = 0;
  virtual bool Exists(std::string_view address) const = 0;
  /// A texture for `address` rasterised for about `pixelHeight` pixels, uploaded to Renderer::Current(); nullopt
  /// (and one logged error per address) if unknown or if there is no renderer.
  virtual std::optional<SpriteInfo> Resolve(std::string_view address, float pixelHeight,
                                            const PaletteKey& palette = {}) = 0;
  /// As `Resolve`, held: the catalogue keeps the texture while the hold (or a command given it) lives, and marks
  /// it gone when it drops every texture, which it tells drawing as a change (`Object::NoteChange`). A picture that
  /// keeps its hold draws again without a lookup, and a draw list may keep what it drew. This one wraps `Resolve`.
  virtual SpriteHold Hold(std::string_view address, float pixelHeight, const PaletteKey& palette = {}) {
    auto info = Resolve(address, pixelHeight, palette);
    return info ? std::make_shared<const HeldSprite>(HeldSprite{*info}) : nullptr;
  }
  /// The art's width / height, as a texture drawn about 64 pixels high has it; nullopt (and one logged error per
  /// address) if unknown. The catalogue's own takes no texture for it.
  virtual std::optional<float> Aspect(std::string_view address) {
    auto info = Resolve(address, 64);
    return info ? std::optional<float>(info->aspect) : std::nullopt;
  }
  /// Drops every rasterised texture (the window's scale changed), held ones too.
  virtual void Flush() = 0;
  /// The problems the last Load found, each starting with file and line (they are logged as well).
  virtual const std::vector<std::string>& Errors() const = 0;
  /// Bytes of rasterised sprites kept, and their bound (4 MB unless set) beyond what the current frame draws and
  /// what is held. Textures of evicted sprites are released, so callers resolve each time they draw, or hold,
  /// instead of keeping a texture id.
  virtual size_t CacheBytes() const = 0;
  virtual void SetCacheLimit(size_t bytes) = 0;
  /// Releases every cached texture that the current frame has not asked for (kept and held ones stay): after a change
  /// of scene the last one's art would otherwise stay within the bound.
  virtual void Release() = 0;
};

}  // namespace tolva
