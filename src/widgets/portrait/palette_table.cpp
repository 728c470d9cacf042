#include "widgets/portrait/palette_table.h"

#include "engine/scene/registry.h"

namespace tolva {

std::string PaletteTable::GetPalette(const std::string& name) const {
  if (name.empty() || name == "NONE" || !Holds(name)) return {};
  return prefix + name;
}

TOLVA_ASSET(PaletteTable);

}  // namespace tolva
