#pragma once
// Fonts, rich text and its layout. Sizes are in window pixels; the UI scales reference units before asking.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/image.h"

namespace tolva {

enum class FontFace : uint8_t { Display, Regular, Medium, SemiBold, Bold };
enum class TextAlign : uint8_t { Left, Center, Right };
enum class TextVAlign : uint8_t { Top, Middle, Bottom };

/// The look of a run of text.
struct TextStyle {
  FontFace face = FontFace::Regular;
  float size = 32;  // pixels
  Color color{1, 1, 1, 1};
  bool bold = false;  // the bold cut of the face
  bool italic = false, underline = false, strike = false, upper = false;
  float letterSpacing = 0;  // pixels added after each glyph
  float monospace = 0;      // > 0: every glyph advances this many pixels, or as far as the face's widest figure
};

/// A shaped stretch of glyphs in one style, drawn by the renderer from its glyph cache.
struct TextRun {
  std::string text;  // UTF-8
  TextStyle style;   // in whole pixels, as the face is opened
  float asked = 0;   // the size asked for, in pixels, before it was rounded to the face's whole pixels
  float width = 0;
  std::vector<float> advances;  // per code point, pixels
  float ascent = 0;             // pixels from the top of the run's box to its baseline
  float height = 0;             // pixels from the top of the run's box to its bottom
  TextureId sprite = 0;         // an inline sprite instead of glyphs, drawn in the run's box, tinted by its colour
  Vec2 spriteSize;
  std::vector<float> charAlpha;  // optional per code point alpha
};

/// A laid-out block: lines of runs with their positions relative to the block's top-left corner.
struct TextLayout {
  struct Placed {
    std::shared_ptr<TextRun> run;
    Vec2 origin;  // baseline start
  };
  std::vector<Placed> runs;
  Vec2 size;        // the block's extent
  float scale = 1;  // the factor auto-sizing applied
  int lines = 0;
  bool truncated = false;
  int characters = 0;  // code points shown (spaces and inline sprites included; tags and line breaks not)
};

struct TextBox {
  float width = 0;   // 0: no wrapping
  float height = 0;  // 0: unbounded
  TextAlign align = TextAlign::Left;
  TextVAlign valign = TextVAlign::Top;
  bool wrap = true;
  float lineSpacing = 1.2f;  // times the font size
  float minSize = 0;         // > 0 with maxSize: shrink to fit between these sizes
  float maxSize = 0;
  bool ellipsis = false;
};

/// Figures of a laid-out block that any other figures take the place of alike: bytes [at, at + count) of the text
/// the block was laid out from, all of them figures, stand at byte `inRun` of the block's run `run`.
struct FigurePlace {
  uint16_t at = 0, count = 0, run = 0, inRun = 0;
};

/// Resolves an inline sprite by name ("HC", "VC") to a texture and its aspect.
using SpriteLookup = std::function<std::optional<std::pair<TextureId, float>>(std::string_view name)>;

/// Named text styles for `<style=Name>`: the text between is wrapped in the style's open and close tags.
struct TextStyleSheet {
  std::string name;
  std::string open, close;
};

/// Lays out plain or rich text. Markup: <b> <i> <u> <s> <color=#rrggbb[aa]> <size=N|N%> <sprite name=X [color=#..]>
/// <br> <mspace=Nem> <style=Name> <alpha=#aa>; unknown tags show as text; unclosed tags run to the end.
class TextEngine {
 public:
  static TextEngine& Get();
  /// Makes `engine` the one Get returns (the host installs the real one; tests may install a fake).
  static void Install(TextEngine* engine);
  virtual ~TextEngine() = default;
  /// Measures and lays out `text` in `box`. `rich`: interpret markup.
  virtual std::shared_ptr<TextLayout> Layout(std::string_view text, const TextStyle& base, const TextBox& box,
                                             bool rich, const SpriteLookup& sprites = {},
                                             const std::vector<TextStyleSheet>* sheets = nullptr) = 0;
  /// Gives a laid-out block new text in place, where that text lays out just as the block stands but for the
  /// glyphs: the same number of code points, each changed one as wide as the one it replaces, and no line, word or
  /// size that could come out otherwise (a countdown's digits in a face whose figures share one width). `was` is
  /// the text the block was laid out from, with `base`, `box` and `rich` as then. False, and the block untouched,
  /// where only a new layout can tell. The answer follows the texts, `base`, `rich`, the box's least size and the
  /// block itself (its runs, lines, scale and whether it was cut), nothing else of the box: two blocks that share
  /// their runs get the same answer, and the glyphs written into those runs serve both.
  virtual bool Retext(TextLayout& /*layout*/, std::string_view /*was*/, std::string_view /*text*/,
                      const TextStyle& /*base*/, const TextBox& /*box*/, bool /*rich*/) {
    return false;
  }
  /// Notes where the block shows figures that any other figures would take the place of just as they stand: no
  /// glyph, word, line or size of the block comes out otherwise whatever figures those bytes hold (figures in a
  /// monospace run, each drawn from the run's own face). `text`, `base`, `box` and `rich` are as the block was laid
  /// out. Writes at most `capacity` places into `out` and answers how many; none where it cannot tell. A block's
  /// places stand while it does, so a label asks once per layout and then writes new figures into the runs itself.
  virtual size_t FigurePlaces(const TextLayout& /*layout*/, std::string_view /*text*/, const TextStyle& /*base*/,
                              const TextBox& /*box*/, bool /*rich*/, FigurePlace* /*out*/, size_t /*capacity*/) {
    return 0;
  }
  /// White glyphs of `run` with coverage in alpha, `run.height` pixels high; the renderer tints and caches them.
  virtual Bitmap Rasterize(const TextRun& run) = 0;
  /// Line height of a face at a pixel size, before line spacing.
  virtual float LineHeight(FontFace face, float size) = 0;
  /// Escapes text from outside so that markup in it shows as written.
  static std::string Escape(std::string_view text);
};

}  // namespace tolva
