#pragma once
// Colour names and the palette rows that draw them: the emblem table and the jersey table each hold every team
// colour, tuned for their art.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/gfx/draw_list.h"
#include "engine/scene/asset.h"

namespace tolva {

/// The palette rows of one table are named `_prefix` + colour name in the sprite catalogue.
class PaletteTable : public Asset {
 public:
  /// A colour's row as the table keeps it, with the row's id (`PaletteIdOf`), found once per name.
  struct Entry {
    std::string row;
    PaletteId id = 0;
  };
  void Describe(Fields& f) override { f("_prefix", prefix)("_names", names); }
  /// The row of a colour; empty for an empty name, "NONE" and a name the table does not hold.
  std::string GetPalette(const std::string& name) const { return Row(name); }
  /// The same row, kept by the table: a lookup that allocates nothing.
  const std::string& Row(std::string_view name) const { return Find(name).row; }
  /// The row and its id: a name is found by its hash, and its row named and given its id the first time it is
  /// asked for, so that a colour drawn again costs neither a search among the names nor a lookup of the row. One of
  /// the last few names asked for is found by comparing it alone: a recolour draws many pictures in a few colours.
  const Entry& Find(std::string_view name) const;
  /// How many names `Find` has looked up by their hash so far.
  static uint64_t HashedCount();
  bool Holds(std::string_view name) const { return Index(name) < names.size(); }

  std::string prefix;
  std::vector<std::string> names;

 private:
  size_t Index(std::string_view name) const;
  struct Hash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  /// Each name's place in `names`, made again when a name is not where it says (the names were set again).
  mutable std::unordered_map<std::string, size_t, Hash, std::equal_to<>> index_;
  /// Each name's row, written when first asked for; dropped when the names or the prefix are set again.
  mutable std::vector<Entry> rows_;
  mutable std::string rowsPrefix_;
  /// The names found last and their places in `names`, the oldest replaced first.
  mutable std::array<std::pair<std::string, size_t>, 4> recent_{};
  mutable size_t recentNext_ = 0;
};

}  // namespace tolva
