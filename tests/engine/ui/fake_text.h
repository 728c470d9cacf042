#pragma once
// A text engine for tests that need no fonts: every code point that shows (rich text's tags do not) is half the font
// size wide. With `wholePixels` each glyph takes whole pixels, as a rasteriser sets them (small type comes out
// relatively wider), and a line too wide for an ellipsised box ends in "…".
#include <algorithm>
#include <cmath>

#include "engine/gfx/image.h"
#include "engine/gfx/text.h"

namespace tolva::fakes {

class FakeText : public TextEngine {
 public:
  FakeText() { TextEngine::Install(this); }
  ~FakeText() override { TextEngine::Install(nullptr); }
  std::shared_ptr<TextLayout> Layout(std::string_view text, const TextStyle& base, const TextBox& box, bool rich,
                                     const SpriteLookup&, const std::vector<TextStyleSheet>*) override {
    auto l = std::make_shared<TextLayout>();
    float glyph = wholePixels ? std::ceil(base.size / 2) : base.size / 2, line = base.size * box.lineSpacing;
    float width = Shown(text, rich) * glyph;
    int lines = 1;
    auto run = std::make_shared<TextRun>();
    run->text = std::string(text);
    if (wholePixels && box.ellipsis && !box.wrap && box.width > 0 && width > box.width + 0.5f) {
      run->text = run->text.substr(0, static_cast<size_t>(box.width / glyph) - 1) + "\u2026";
      width = box.width;
    }
    if (box.wrap && box.width > 0 && width > box.width) {
      lines = static_cast<int>((width + box.width - 1) / box.width);
      width = box.width;
    }
    run->style = base;
    run->width = width;
    l->runs.push_back({run, {0, base.size}});
    l->size = {width, lines * line};
    l->lines = lines;
    l->characters = static_cast<int>(text.size());
    return l;
  }
  /// Every code point is as wide as any other: text of as many bytes lays out alike, unless it was cut.
  bool Retext(TextLayout& layout, std::string_view was, std::string_view text, const TextStyle&, const TextBox&,
              bool) override {
    if (!retext || layout.runs.size() != 1 || text.size() != was.size() || layout.runs[0].run->text != was)
      return false;
    std::copy(text.begin(), text.end(), layout.runs[0].run->text.begin());
    return true;
  }
  /// Every code point is as wide as any other: each stretch of figures of a block that was not cut is a place, but
  /// for those of rich text's tags.
  size_t FigurePlaces(const TextLayout& layout, std::string_view text, const TextStyle&, const TextBox&, bool rich,
                      FigurePlace* out, size_t capacity) override {
    if (!retext || layout.runs.size() != 1 || layout.runs[0].run->text != text) return 0;
    size_t n = 0;
    for (size_t i = 0; i < text.size() && n < capacity;) {
      if (rich && text[i] == '<' && text.find('>', i) != std::string_view::npos) {
        i = text.find('>', i) + 1;
        continue;
      }
      size_t end = i;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      if (end > i) out[n++] = {static_cast<uint16_t>(i), static_cast<uint16_t>(end - i), 0, static_cast<uint16_t>(i)};
      i = end + 1;
    }
    return n;
  }
  Bitmap Rasterize(const TextRun&) override { return {}; }
  /// The code points that show: in rich text, those outside its tags.
  static size_t Shown(std::string_view text, bool rich) {
    if (!rich) return text.size();
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const size_t close = text[i] == '<' ? text.find('>', i) : std::string_view::npos;
      if (close == std::string_view::npos) {
        ++n;
      } else {
        i = close;
      }
    }
    return n;
  }
  float LineHeight(FontFace, float size) override { return size; }

  bool wholePixels = false;
  bool retext = true;  // false: every new text is laid out
};

}  // namespace tolva::fakes
