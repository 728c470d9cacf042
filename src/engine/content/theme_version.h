#pragma once
// How many themes have become current: a content library made or gone, a theme loaded. What was resolved from the
// current library's theme (a label's text style) holds while the count stands.
#include <cstdint>

namespace tolva {

uint64_t ThemeVersion();

}  // namespace tolva
