#pragma once
// Sprites by address, never by path: "Icons/Atlas[Coin]", "Emblem/Fox", "Misc/Img_Loadingscreen_1".
// Addresses resolve through the catalogue (content/art/*.yaml); an entry can be a file or a recipe
// (icon silhouette, backdrop shape, colours, crop). Art is vector and rasterised at the size it is drawn.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/gfx/draw_list.h"

namespace tolva {

struct SpriteInfo {
  TextureId texture = 0;
  Vec2 pixelSize;    // of the texture
  float aspect = 1;  // width / height of the art
  Vec4 slice;        // 9-slice insets in texture pixels
};

/// Palette recolouring of grey-scale art: a pixel's grey level picks a colour from up to three palette rows.
struct PaletteKey {
  std::string rows[3];
  bool greyed = false;
  bool Empty() const { return rows[0].empty() && rows[1].empty() && rows[2].empty() && !greyed; }
};

class SpriteCatalogue {
 public:
  static SpriteCatalogue& Get();
  static void Install(SpriteCatalogue* catalogue);
  virtual ~SpriteCatalogue() = default;
  /// Loads content/art/*.yaml under the content root; errors name file and line.
  virtual void Load(const std::string& contentRoot) = 0;
  virtual bool Exists(std::string_view address) const = 0;
  /// A texture for `address` rasterised for about `pixelHeight` pixels; nullopt (and a logged error) if unknown.
  virtual std::optional<SpriteInfo> Resolve(std::string_view address, float pixelHeight,
                                            const PaletteKey& palette = {}) = 0;
  /// Drops every rasterised texture (the window's scale changed).
  virtual void Flush() = 0;
};

}  // namespace tolva
