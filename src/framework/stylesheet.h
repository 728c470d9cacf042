#pragma once
// Named text styles: a sheet switches on only the properties it sets; a styled label applies its sheets in order.
#include <string>
#include <vector>

#include "engine/scene/asset.h"
#include "engine/ui/label.h"

namespace tolva {

/// A property that a sheet may leave alone. A new one is off and holds the value's default.
template <class T>
struct Toggleable {
  bool enabled = false;
  T value{};
  void Describe(Fields& f) { f("enabled", enabled)("value", value); }
};

/// Font-style bits.
namespace FontStyle {
inline constexpr int Bold = 1, Italic = 2, Underline = 4, LowerCase = 8, UpperCase = 16, SmallCaps = 32,
                     Strikethrough = 64;
}
/// Alignment bits: horizontal options in the low byte, vertical ones above.
namespace TextAlignment {
inline constexpr int Left = 1, Center = 2, Right = 4, Justified = 8, Flush = 16, HGeometry = 32;
inline constexpr int Top = 256, Middle = 512, Bottom = 1024, Baseline = 2048, VGeometry = 4096, Capline = 8192;
}  // namespace TextAlignment

class TextWithStylesheet;

class Stylesheet : public Asset {
 public:
  void Describe(Fields& f) override;
  /// Rebuilds the seven style flags from the stored bits.
  void OnAfterLoad() override;
  /// Writes the switched-on properties into the label; every sheet turns auto-sizing on, resets the minimum size
  /// to 10 and sets a weight (400 unless its own weight is on).
  void ApplyTo(TextWithStylesheet& label, bool allowColor = true) const;
  /// Rebuilds the stored bits from the seven flags.
  void UpdateFontStyle();

  Toggleable<FontFace> font;
  Toggleable<std::string> material;
  Toggleable<float> fontSize;
  Toggleable<float> fontSizeMin;
  Toggleable<Color> color;
  Toggleable<int> weight{false, 500};
  bool fontStyleEnabled = false;
  bool isBold = false, isItalic = false, isUnderlined = false, isStrikethrough = false, isLowercase = false,
       isUppercase = false, isSmallCaps = false;
  int fontStyle = 0;
  bool alignmentEnabled = false;
  int horizontalAlignment = TextAlignment::Left;
  int verticalAlignment = TextAlignment::Middle;
  bool characterSpacingEnabled = false;
  float characterSpacing = 0;
  float wordSpacing = 0;
};

/// A label styled by an ordered list of sheets; later sheets win. Applied when enabled and on request.
class TextWithStylesheet : public Label {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override { ApplyStyles(); }

  void ApplyStyles();
  /// Appends a sheet (it may be in the list more than once); callers follow with ApplyStyles.
  void AddStyle(Stylesheet* style);
  /// Removes every occurrence of the sheet.
  void RemoveStyle(Stylesheet* style);
  const std::vector<Handle<Stylesheet>>& Styles() const { return styles_; }

  // The styled properties; ApplyStyles carries them over to what the label draws.
  bool autoSize = false;
  float fontSizeMax = 36;
  float fontSizeMin = 10;
  std::string fontMaterial;
  int fontStyle = 0;
  int alignment = TextAlignment::Left | TextAlignment::Middle;
  int fontWeight = 400;
  float characterSpacing = 0;
  float wordSpacing = 0;
  bool preventAutoSizing = false;

 private:
  void SyncLabel();
  std::vector<Handle<Stylesheet>> styles_;
};

}  // namespace tolva
