#pragma once
// The colour text of art files and palettes.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tolva {

/// "#rgb", "#rrggbb" or "#rrggbbaa" as 0xRRGGBBAA (opaque unless given); nullopt otherwise.
std::optional<uint32_t> HexRgba(std::string_view hex);

}  // namespace tolva
