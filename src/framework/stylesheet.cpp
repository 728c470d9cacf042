/*
 * Applies shared text styles to labels. A stylesheet carries settings that can each be switched
 * on, and a label runs its sheets in list order, so a later sheet overrides an earlier one. The
 * label then translates the merged result into the plain fields its base class uses. Changes to
 * the list or to a sheet show only after ApplyStyles runs again.
 */
#include "framework/stylesheet.h"

#include <algorithm>

#include "engine/scene/object.h"

namespace tolva {

void Stylesheet::Describe(Fields& f) {
  f("_font", font)("_material", material)("_fontSize", fontSize)("_fontSizeMin", fontSizeMin)("_color", color);
  f("_weight", weight)("_fontStyleEnabled", fontStyleEnabled)("_fontStyle", fontStyle);
  f("_alignmentEnabled", alignmentEnabled)("_horizontalAlignment", horizontalAlignment);
  f("_verticalAlignment", verticalAlignment)("_characterSpacingEnabled", characterSpacingEnabled);
  f("_characterSpacing", characterSpacing)("_wordSpacing", wordSpacing);
}

// Unpacks the loaded style bits into separate flags; UpdateFontStyle does the reverse.
void Stylesheet::OnAfterLoad() {
  isBold = fontStyle & FontStyle::Bold;
  isItalic = fontStyle & FontStyle::Italic;
  isUnderlined = fontStyle & FontStyle::Underline;
  isLowercase = fontStyle & FontStyle::LowerCase;
  isUppercase = fontStyle & FontStyle::UpperCase;
  isSmallCaps = fontStyle & FontStyle::SmallCaps;
  isStrikethrough = fontStyle & FontStyle::Strikethrough;
}

// ApplyTo reads the packed bits, so a changed flag has no effect until this runs. Bits other than
// these seven are dropped.
void Stylesheet::UpdateFontStyle() {
  fontStyle = (isBold ? FontStyle::Bold : 0) | (isItalic ? FontStyle::Italic : 0) |
              (isUnderlined ? FontStyle::Underline : 0) | (isStrikethrough ? FontStyle::Strikethrough : 0) |
              (isLowercase ? FontStyle::LowerCase : 0) | (isUppercase ? FontStyle::UpperCase : 0) |
              (isSmallCaps ? FontStyle::SmallCaps : 0);
}

void Stylesheet::ApplyTo(TextWithStylesheet& label, bool allowColor) const {
  // Auto sizing, the minimum size and the weight are written by every sheet, enabled or not. A
  // later sheet without its own minimum or weight therefore resets them to 10 and 400.
  label.autoSize = true;
  label.fontSizeMin = 10;
  if (fontSizeMin.enabled) label.fontSizeMin = fontSizeMin.value;
  if (font.enabled) label.font = font.value;
  if (material.enabled && !material.value.empty()) label.fontMaterial = material.value;
  if (fontSize.enabled) label.fontSizeMax = fontSize.value;
  if (color.enabled && allowColor) {
    label.color = color.value;
    label.colorSet = true;
  }
  // The style bits are replaced, not merged: an italic sheet after a bold one leaves the label
  // italic only.
  if (fontStyleEnabled) label.fontStyle = fontStyle;
  if (alignmentEnabled) label.alignment = horizontalAlignment | verticalAlignment;
  label.fontWeight = weight.enabled ? weight.value : 400;
  if (characterSpacingEnabled) {
    label.characterSpacing = characterSpacing;
    label.wordSpacing = wordSpacing;
  }
}

void TextWithStylesheet::Describe(Fields& f) {
  Label::Describe(f);
  f("_styles", styles_)("_preventAutoSizing", preventAutoSizing);
  f.Op("ApplyStyles", &TextWithStylesheet::ApplyStyles);
}

void TextWithStylesheet::ApplyStyles() {
  for (auto& s : styles_)
    if (Stylesheet* sheet = s.get()) sheet->ApplyTo(*this, true);
  // This must follow the loop, since each sheet turns auto sizing on again.
  if (autoSize && preventAutoSizing) autoSize = false;  // the size stays at the maximum
  SyncLabel();
}

// The sheet goes last, so it wins over those already there.
void TextWithStylesheet::AddStyle(Stylesheet* style) { styles_.emplace_back(style); }

// Removes every entry for the sheet. Values it gave the label stay until another sheet overwrites
// them.
void TextWithStylesheet::RemoveStyle(Stylesheet* style) {
  std::erase_if(styles_, [&](const Handle<Stylesheet>& h) { return h.get() == style; });
}

void TextWithStylesheet::SyncLabel() {
  size = fontSizeMax;
  minSize = autoSize ? fontSizeMin : 0;
  upper = fontStyle & FontStyle::UpperCase;
  if (font != FontFace::Display) {
    // Bold raises the weight to at least 700, so 600 gives SemiBold alone but Bold with the bold
    // bit. The display face is exempt and ignores weight.
    int w = (fontStyle & FontStyle::Bold) ? std::max(fontWeight, 700) : fontWeight;
    font = w >= 700 ? FontFace::Bold : w >= 600 ? FontFace::SemiBold : w >= 500 ? FontFace::Medium : FontFace::Regular;
  }
  // The low byte holds the horizontal alignment and the higher bits the vertical one. Unmatched
  // values fall back to left and middle.
  int h = alignment & 0xFF, v = alignment & ~0xFF;
  align = h == TextAlignment::Center  ? TextAlign::Center
          : h == TextAlignment::Right ? TextAlign::Right
                                      : TextAlign::Left;
  valign = (v == TextAlignment::Top || v == TextAlignment::Capline)       ? TextVAlign::Top
           : (v == TextAlignment::Bottom || v == TextAlignment::Baseline) ? TextVAlign::Bottom
                                                                          : TextVAlign::Middle;
  object().MarkLayoutDirty();
  object().MarkDrawDirty();
}

TOLVA_ASSET(Stylesheet);
TOLVA_COMPONENT(TextWithStylesheet);

}  // namespace tolva
