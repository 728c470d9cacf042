#pragma once
// Colour names and the palette rows that draw them: the emblem table and the jersey table each hold every team
// colour, tuned for their art.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/asset.h"

namespace tolva {

/// The palette rows of one table are named `_prefix` + colour name in the sprite catalogue.
class PaletteTable : public Asset {
 public:
  void Describe(Fields& f) override { f("_prefix", prefix)("_names", names); }
  /// The row of a colour; empty for an empty name, "NONE" and a name the table does not hold.
  std::string GetPalette(const std::string& name) const;
  bool Holds(const std::string& name) const { return std::find(names.begin(), names.end(), name) != names.end(); }

  std::string prefix;
  std::vector<std::string> names;
};

}  // namespace tolva
