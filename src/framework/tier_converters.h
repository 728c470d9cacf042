#pragma once
// Colour-coded tiers: scales of bands, and converters that write the band's colour, style or term.
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/loca.h"
#include "framework/stylesheet.h"

namespace tolva {

/// Bands with exclusive upper bounds, ascending.
class NamedColorCodedValues : public Asset {
 public:
  struct Entry {
    std::string nameLoca;
    Color color;
    Handle<Stylesheet> colorStylesheet;
    float upperBound = 0;
    void Describe(Fields& f) {
      f("nameLoca", nameLoca)("color", color)("colorStylesheet", colorStylesheet)("upperBound", upperBound);
    }
  };
  void Describe(Fields& f) override { f("_entries", entries); }
  /// The first band whose bound lies above the value; above all, the last with a warning. Throws
  /// std::out_of_range for a scale without bands.
  const Entry& EntryFor(float value) const;
  std::vector<Entry> entries;
};

/// Bands with inclusive thresholds, ascending.
class TeamStatsColorValues : public Asset {
 public:
  struct Entry {
    std::string loca;
    Color colorBackground;
    Handle<Stylesheet> colorBackgroundStylesheet;
    Color colorFill;
    Handle<Stylesheet> colorFillStylesheet;
    float threshold = 0;
    void Describe(Fields& f) {
      f("loca", loca)("colorBackground", colorBackground)("colorBackgroundStylesheet", colorBackgroundStylesheet);
      f("colorFill", colorFill)("colorFillStylesheet", colorFillStylesheet)("threshold", threshold);
    }
  };
  void Describe(Fields& f) override { f("_entries", entries); }
  /// The first band whose threshold is at or above the value; above all, the last. Throws std::out_of_range
  /// for a scale without bands.
  const Entry& EntryFor(float value) const;
  std::vector<Entry> entries;
};

/// The preparation value: 0 unless both play bonus and condition are at least 40, then `combined`.
namespace TeamPreparation {
/// Both present: the average (for the colour image) or the sum (term, style); one present: that one or none.
std::optional<float> Average(std::optional<int32_t> bonus, std::optional<float> condition);
std::optional<float> Sum(std::optional<int32_t> bonus, std::optional<float> condition);
}  // namespace TeamPreparation

template <class R>
class ImageColorFromColorCoded : public Binding {
 public:
  void Describe(Fields& f) override { f("_source", source)("_colorCode", colorCode)("_image", image); }
  void OnValueChanged() override;
  R source;
  Handle<NamedColorCodedValues> colorCode;
  Handle<Image> image;
};
class ImageColorFromColorCodedFloat : public ImageColorFromColorCoded<FloatReference> {};
class ImageColorFromColorCodedInt : public ImageColorFromColorCoded<IntReference> {};

/// Swaps the label's band sheet: the one applied last comes off, the new one goes on.
class TextColorFromColorCodedFloat : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  FloatReference source;
  Handle<NamedColorCodedValues> colorCode;
  Handle<Stylesheet> defaultStylesheet;
  Handle<TextWithStylesheet> textField;
  Handle<Stylesheet> existingStylesheet;
};

class TextFromNamedFloat : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  FloatReference source;
  Handle<NamedColorCodedValues> tiers;
  StringReference defaultText;
  Handle<Label> textField;
};

class LocaFromNamedFloat : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  FloatReference source;
  Handle<NamedColorCodedValues> tiers;
  StringReference defaultLoca;
  Handle<Localize> localize;
};

class ImageColorFromTeamPreparation : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  IntReference teamPlayBonus;
  FloatReference condition;
  Handle<TeamStatsColorValues> colorCode;
  Handle<Image> image;
};

/// (B + C - min) / (max - min), whatever B and C are, while all four are present.
class ImageFillFromTeamPreparation : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  IntReference teamPlayBonus;
  FloatReference condition, min, max;
  Handle<Image> image;
};

class LocaFromTeamPreparation : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  IntReference teamPlayBonus;
  FloatReference condition;
  Handle<TeamStatsColorValues> tiers;
  StringReference defaultLoca;
  Handle<Localize> localize;
};

/// Like TextColorFromColorCodedFloat on the preparation sum; the same sheet twice in a row is applied once.
class TextColorFromTeamPreparation : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  IntReference teamPlayBonus;
  FloatReference condition;
  Handle<TeamStatsColorValues> colorCode;
  Handle<Stylesheet> defaultStylesheet;
  Handle<TextWithStylesheet> textField;
  Handle<Stylesheet> currentStylesheet;
  std::optional<float> currentValue;
};

}  // namespace tolva
