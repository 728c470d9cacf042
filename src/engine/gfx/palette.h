#pragma once
// The colour text of art files and palettes.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/gfx/draw_list.h"

namespace tolva {

/// "#rgb", "#rrggbb" or "#rrggbbaa" as 0xRRGGBBAA (opaque unless given); nullopt otherwise.
std::optional<uint32_t> HexRgba(std::string_view hex);

/// The palette rows by id, as a quad's `QuadPalette` names them. A name keeps its id for the program's life; the
/// catalogue gives each of its named rows when it loads, so that a row loaded again draws anew under the same id.
/// Id 0 is no row.
PaletteId PaletteIdOf(std::string_view name);
/// How many names `PaletteIdOf` has looked up so far: drawing that holds its rows' ids looks up none.
uint64_t PaletteLookups();
/// Gives the name its row (the name takes an id if it had none).
void SetPaletteRow(std::string_view name, const std::array<uint32_t, 256>& row);
/// Drops every row; the ids stay with their names.
void ClearPaletteRows();
/// The row of an id; null for 0 and for a name without a row (drawn as the catalogue's recolouring takes a missing
/// row).
const std::array<uint32_t, 256>* PaletteRowOf(PaletteId id);

}  // namespace tolva
