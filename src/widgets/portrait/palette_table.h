#pragma once
// Colour names and the palette rows that draw them: the emblem table and the jersey table each hold every team
// colour, tuned for their art.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/asset.h"

namespace tolva {

/// The palette rows of one table are named `_prefix` + colour name in the sprite catalogue.
class PaletteTable : public Asset {
 public:
  void Describe(Fields& f) override { f("_prefix", prefix)("_names", names); }
  /// The row of a colour; empty for an empty name, "NONE" and a name the table does not hold.
  std::string GetPalette(const std::string& name) const { return Row(name); }
  /// The same row, kept by the table: a lookup that allocates nothing.
  const std::string& Row(std::string_view name) const;
  bool Holds(std::string_view name) const { return Index(name) < names.size(); }

  std::string prefix;
  std::vector<std::string> names;

 private:
  size_t Index(std::string_view name) const;
  /// Each name's row, written when first asked for; rewritten when the names or the prefix are set again.
  mutable std::vector<std::string> rows_;
  mutable std::string rowsPrefix_;
};

}  // namespace tolva
