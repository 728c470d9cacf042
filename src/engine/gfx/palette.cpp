// Palette rows from colour stops and the palette recolouring of grey-scale art.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/gfx/palette.h"
#include "engine/gfx/sprites.h"

namespace tolva {
namespace {

uint8_t Channel(uint32_t c, int i) { return uint8_t(c >> (24 - 8 * i)); }
uint32_t Pack(int r, int g, int b, int a) {
  return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a);
}

/// The rows by id: names keep their ids, rows come and go with the catalogue's loads. Rows live in a deque, so a
/// row's address stays while ids are added.
struct PaletteBook {
  // Together with `equal_to<>` this lets `find` take a string_view, so looking up a known name
  // builds no string.
  struct Hash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  std::mutex mutex;
  std::unordered_map<std::string, PaletteId, Hash, std::equal_to<>> ids;
  std::deque<std::optional<PaletteRow>> rows{std::nullopt};  // [0]: none

  // Finds or adds a name; the caller holds `mutex`. An id is the row's index in `rows`, and a new
  // name starts without a row.
  PaletteId Id(std::string_view name) {
    if (auto it = ids.find(name); it != ids.end()) return it->second;
    // Ids are 16 bits wide: the last one given is 65535, and further new names get 0, which reads
    // as no row.
    if (rows.size() > 0xffff) return 0;
    PaletteId id = PaletteId(rows.size());
    rows.emplace_back();
    ids.emplace(std::string(name), id);
    return id;
  }
};

PaletteBook& Book() {
  static PaletteBook book;
  return book;
}

}  // namespace

namespace {
std::atomic<uint64_t> lookups{0};
}  // namespace

PaletteId PaletteIdOf(std::string_view name) {
  if (name.empty()) return 0;
  lookups.fetch_add(1, std::memory_order_relaxed);
  PaletteBook& b = Book();
  std::lock_guard lock(b.mutex);
  return b.Id(name);
}

uint64_t PaletteLookups() { return lookups.load(std::memory_order_relaxed); }

void SetPaletteRow(std::string_view name, const PaletteRow& row) {
  PaletteBook& b = Book();
  std::lock_guard lock(b.mutex);
  // Id 0 means the ids have run out; the test keeps slot 0 empty.
  if (PaletteId id = b.Id(name)) b.rows[id] = row;
}

void ClearPaletteRows() {
  PaletteBook& b = Book();
  std::lock_guard lock(b.mutex);
  // Slots are emptied, not erased, because the ids are indices into them.
  for (auto& row : b.rows) row.reset();
}

const PaletteRow* PaletteRowOf(PaletteId id) {
  PaletteBook& b = Book();
  std::lock_guard lock(b.mutex);
  // The pointer is used after the lock is gone. Adding names does not move the row, but it holds
  // only until the row is cleared, and setting the row again writes in the same place.
  return id < b.rows.size() && b.rows[id] ? &*b.rows[id] : nullptr;
}

std::optional<uint32_t> HexRgba(std::string_view v) {
  if (v.empty() || v[0] != '#') return std::nullopt;
  std::string digits(v.substr(1));
  // "#f80" becomes "ff8800" here and then "ff8800ff" below.
  if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
  if (digits.size() == 6) digits += "ff";
  if (digits.size() != 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return std::nullopt;
  return uint32_t(std::stoul(digits, nullptr, 16));
}

std::optional<PaletteRow> PaletteFromStops(const std::vector<std::string>& stops) {
  std::vector<std::tuple<int, size_t, uint32_t>> points;  // level, order written, colour
  for (size_t i = 0; i < stops.size(); ++i) {
    std::string_view s = stops[i];
    size_t at = s.find('@');
    auto color = HexRgba(s.substr(0, at));
    if (!color) return std::nullopt;
    // Stops without a level are spread evenly by their place in the whole list: three stops lie at
    // 0, 128 (127.5 rounded) and 255.
    int level = stops.size() == 1 ? 0 : int(std::lround(255.0 * i / (stops.size() - 1)));
    if (at != std::string_view::npos) {
      std::string n(s.substr(at + 1));
      if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos || std::stoi(n) > 255)
        return std::nullopt;
      level = std::stoi(n);
    }
    points.emplace_back(level, i, *color);
  }
  if (points.empty()) return std::nullopt;
  // Ties in level sort by the order written. The loop below moves on to the last stop at or below
  // `g`, so of two stops at 100 the earlier ends the blend coming up to 100 and the later starts
  // at 100 itself, which makes a hard edge.
  std::sort(points.begin(), points.end());
  PaletteRow row;
  size_t k = 0;
  for (int g = 0; g < 256; ++g) {
    while (k + 1 < points.size() && std::get<0>(points[k + 1]) <= g) ++k;
    auto [l0, i0, c0] = points[k];
    auto [l1, i1, c1] = k + 1 < points.size() ? points[k + 1] : points[k];
    // Levels below the first stop clamp to its colour, and levels past the last find no next stop
    // and keep the last colour.
    float t = l1 > l0 ? std::clamp(float(g - l0) / float(l1 - l0), 0.f, 1.f) : 0.f;
    int ch[4];
    for (int i = 0; i < 4; ++i) ch[i] = int(std::lround(Lerp(Channel(c0, i), Channel(c1, i), t)));
    row[g] = Pack(ch[0], ch[1], ch[2], ch[3]);
  }
  return row;
}

Bitmap Recolour(const Bitmap& art, const PaletteRow* rows[3], bool greyed) {
  Bitmap out = art;
  // A missing first row is the grey ramp; a missing second or third row repeats the one before, so its weight
  // changes nothing and plain grey art takes the first row as it is.
  auto pick = [&](int r, int g) {
    while (r > 0 && !rows[r]) --r;
    return rows[r] ? (*rows[r])[g] : Pack(g, g, g, 255);
  };
  // Red is the level looked up in the rows; green and blue are the weights of the second and third
  // row. A pixel (100, 255, 0) takes entry 100 of the second row alone. Alpha stays the art's own,
  // and the rows' alpha is not read.
  for (size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
    uint8_t* p = &out.rgba[i];
    int level = p[0];
    float w1 = p[1] / 255.f, w2 = p[2] / 255.f;
    uint32_t c0 = pick(0, level), c1 = pick(1, level), c2 = pick(2, level);
    float rgb[3];
    for (int c = 0; c < 3; ++c) rgb[c] = Lerp(Lerp(Channel(c0, c), Channel(c1, c), w1), Channel(c2, c), w2);
    // The three weights add up to 1, so white stays white.
    if (greyed) rgb[0] = rgb[1] = rgb[2] = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
    for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::clamp(std::lround(rgb[c]), 0L, 255L));
  }
  return out;
}

}  // namespace tolva
