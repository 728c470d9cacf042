#include "widgets/portrait/palette_table.h"

#include "engine/scene/registry.h"

namespace tolva {

size_t PaletteTable::Index(std::string_view name) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  return names.size();
}

const std::string& PaletteTable::Row(std::string_view name) const {
  static const std::string kNone;
  if (name.empty() || name == "NONE") return kNone;
  size_t i = Index(name);
  if (i == names.size()) return kNone;
  if (rows_.size() != names.size() || rowsPrefix_ != prefix) {
    rows_.assign(names.size(), std::string());
    rowsPrefix_ = prefix;
  }
  // A row written for another name at this place (the names were set again) is written anew.
  std::string& row = rows_[i];
  if (row.size() != prefix.size() + name.size() || !row.ends_with(name)) row = prefix + names[i];
  return row;
}

TOLVA_ASSET(PaletteTable);

}  // namespace tolva
