#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/text_refs.h"
#include "engine/gfx/sprites.h"
#include "engine/ui/enums.h"
#include "engine/ui/graphic.h"

namespace tolva {

enum class ImageType : uint8_t { Simple, Sliced, Filled };

/// Palette rows that many pictures draw in, held once (`Image::DrawWith`): the quads those pictures draw carry
/// them by reference, so that new rows written here are drawn by every list that holds those quads, with nothing
/// else written and nothing counted as a change. Each picture keeps its own grey-out.
class SharedPalette {
 public:
  SharedPalette();
  /// Up to three rows by id (`PaletteIdOf`); unchanged rows write nothing.
  void Set(std::span<const PaletteId> rows);
  const QuadPalette& Rows() const { return plain_->palette; }
  /// What the quads of a picture drawn in these rows read, with the picture's grey-out.
  const std::shared_ptr<QuadLive>& Live(bool greyed) const { return greyed ? greyed_ : plain_; }
  /// A picture that keeps a fill of its own carries its own `QuadLive`: the rows are written into it as well,
  /// for as long as it lives.
  void Follow(const std::shared_ptr<QuadLive>& own) const;

 private:
  std::shared_ptr<QuadLive> plain_, greyed_;
  mutable std::vector<std::weak_ptr<QuadLive>> followers_;
};

/// A rectangle: a colour, a gradient or a sprite; rounded, outlined, sliced or partly filled.
class Image : public Graphic {
 public:
  void Describe(Fields& f) override {
    Graphic::Describe(f);
    f("sprite", sprite)("type", type)("fill", fill)("fillAmount", fillAmount)("fillReverse", fillReverse);
    f("preserveAspect", preserveAspect)("radius", radius)("border", border);
    f("gradient", gradient)("to", to)("greyed", greyed)("palette", palette);
  }
  void OnCreate() override { raycast = raycast || false; }
  /// An inactive image is not drawn: it holds no fill or palette for drawn commands until it draws again.
  void OnDisable() override { drawn_.reset(); }
  void Draw(DrawContext& ctx) override;
  /// A picture is kept once it holds its sprite: the commands it drew hold it too, so the catalogue keeps the
  /// texture while a list holds them, and tells drawing when it drops every texture.
  bool Retained() const override { return sprite.empty() || !held_.expired(); }
  Vec2 PreferredSize(float) override { return {-1, -1}; }

  void SetSprite(std::string_view address);
  /// Sets how much of a filled image shows. The commands a filled image drew read its amount where it holds it, so
  /// a new amount is drawn by the list that holds them, kept whole: nothing else moved or looks otherwise.
  void SetFillAmount(float amount);
  /// Sets the palette rows and grey-out the art is drawn in (`palette`, `greyed`). A picture drawn in palette rows
  /// that stays in them gives the commands it drew the new rows, as a filled image gives its amount: nothing counts
  /// as a change and the list that holds them draws the new colours. One that takes rows or loses them (another
  /// sprite is held for it) is drawn anew.
  void SetPalette(std::span<const std::string_view> rows, bool grey);
  /// The same with each row's id (`PaletteIdOf` of its name) as the caller holds it, so that new rows are not
  /// looked up by name again; `ids` holds as many as `rows`.
  void SetPalette(std::span<const std::string_view> rows, std::span<const PaletteId> ids, bool grey);
  /// Draws the sprite in the rows of `shared`, with the image's own grey-out, in place of its own `palette`, for as
  /// long as it is set; null: in its own rows again. Set or dropped, the picture is drawn anew; the rows it then
  /// carries change with the shared ones alone.
  void DrawWith(std::shared_ptr<const SharedPalette> shared);
  const std::shared_ptr<const SharedPalette>& DrawnWith() const { return shared_; }

  SpriteAddress sprite;  // empty: a plain colour
  ImageType type = ImageType::Simple;
  FillMethod fill = FillMethod::None;
  float fillAmount = 1;
  bool fillReverse = false;
  bool preserveAspect = true;  // a sprite keeps its proportions, centred
  float radius = 0;            // reference units
  float border = 0;            // > 0: an outline of this width
  GradientDir gradient = GradientDir::None;
  Color to{1, 1, 1, 1};  // gradient end colour
  bool greyed = false;
  std::vector<std::string> palette;  // up to three palette rows for grey-scale art (`SetPalette`)

 private:
  // The amount and palette as the commands drawn by a filled or paletted image read them; they share them, so they
  // outlive the image while a list holds them.
  std::shared_ptr<QuadLive> drawn_;
  std::shared_ptr<const SharedPalette> shared_;
  // Whether the commands last drawn carry their rows in `drawn_`: a picture drawn in palette rows.
  bool drawnPaletted_ = false;
  // The sprite as last resolved, and the address and height in pixels it was resolved for, paletted or not: while
  // these stay and the catalogue has not dropped it, a draw takes it without a lookup. The commands drawn with it
  // hold it; the image only looks at it, so that a picture no list draws gives its texture back. Art in palette
  // rows is held as it stands and drawn by quads that carry the rows, so that new colours keep the sprite.
  std::weak_ptr<const HeldSprite> held_;
  std::string heldAddress_;
  float heldHeight_ = 0;
  bool heldPaletted_ = false;
  // The rows and grey-out as the quads carry them, and the names they were found for.
  QuadPalette tint_;
  std::string tintRows_[3];
  bool tintGreyed_ = false;
  /// Whether the held sprite was resolved for what the image draws now at `pixelHeight`.
  bool Holds(float pixelHeight, bool paletted) const;
  /// The rows and grey-out drawn now, found again only when they changed.
  const QuadPalette& Tint();
};

}  // namespace tolva

TOLVA_ENUM(tolva::ImageType, {{"simple", tolva::ImageType::Simple},
                              {"sliced", tolva::ImageType::Sliced},
                              {"filled", tolva::ImageType::Filled}});
