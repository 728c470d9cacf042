// Lays out any bytes as rich text in a box the first bytes choose. Layout must stay finite and never fail; and
// escaped text, laid out richly, shows exactly its own code points in the base style.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/gfx/text.h"

using namespace tolva;

namespace {

[[noreturn]] void Fault(const char* what, std::string_view text, const std::string& detail = {}) {
  std::fprintf(stderr, "%s\n--- text\n%.*s\n--- detail\n%s\n", what, int(text.size()), text.data(), detail.c_str());
  std::abort();
}

// Three bytes of settings, then the text.
struct Setup {
  TextStyle base;
  TextBox box;
};

Setup Decode(uint8_t a, uint8_t b, uint8_t c) {
  static constexpr float kWidths[] = {0, 40, 240, 900};
  static constexpr float kHeights[] = {0, 30, 150, 600};
  static constexpr float kSizes[] = {10, 32, 64, 1};
  Setup s;
  s.box.width = kWidths[a & 3];
  s.box.wrap = a & 4;
  s.box.align = TextAlign((a >> 3) % 3);
  s.box.valign = TextVAlign((a >> 5) % 3);
  s.box.height = kHeights[b & 3];
  s.box.ellipsis = b & 4;
  if (b & 8) s.box.minSize = 8, s.box.maxSize = (b & 16) ? 72 : 8;
  s.box.lineSpacing = (b & 32) ? 0 : 1.2f;
  s.base.face = FontFace(c % 5);
  s.base.size = kSizes[(c >> 3) & 3];
  s.base.bold = c & 32;
  s.base.italic = c & 64;
  s.base.upper = c & 128;
  return s;
}

std::optional<std::pair<TextureId, float>> Sprites(std::string_view name) {
  if (!name.empty() && name[0] == 'H') return std::pair{TextureId(7), name.size() > 1 ? 0.5f : 2.f};
  return std::nullopt;
}

const std::vector<TextStyleSheet> kSheets = {
    {"Title", "<b><size=120%>", "</size></b>"},
    {"Loop", "<style=Loop>x", "</style>"},
    {"Tint", "<color=#ff000080>", "</color>"},
};

// Characters as layout counts them: a well-formed UTF-8 sequence is one, and so is any other byte.
int Characters(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); ++n) {
    uint8_t lead = s[i];
    size_t len = lead >= 0xf0 && lead < 0xf8   ? 4
                 : lead >= 0xe0 && lead < 0xf0 ? 3
                 : lead >= 0xc0 && lead < 0xe0 ? 2
                                               : 1;
    bool whole = i + len <= s.size();
    for (size_t k = 1; whole && k < len; ++k) whole = (uint8_t(s[i + k]) & 0xc0) == 0x80;
    i += whole ? len : 1;
  }
  return n;
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

void CheckLayout(const TextLayout& l, std::string_view text) {
  if (!Finite(l.size) || !std::isfinite(l.scale) || l.lines < 1 || l.characters < 0)
    Fault("layout has a broken extent", text);
  for (auto& p : l.runs) {
    if (!p.run || !Finite(p.origin) || !std::isfinite(p.run->width)) Fault("a run is not finite", text);
    if (p.run->sprite == 0 && p.run->advances.size() != size_t(Characters(p.run->text)))
      Fault("a run has an advance per code point", text, p.run->text);
  }
}

std::string Without(std::string_view s, std::string_view drop) {
  std::string out;
  for (char c : s)
    if (drop.find(c) == std::string_view::npos) out += c;
  return out;
}

void CheckEscaped(std::string_view text, const Setup& s) {
  TextBox box = s.box;
  box.ellipsis = false;  // an ellipsis may cut the text; everything else shows it whole
  auto l = TextEngine::Get().Layout(TextEngine::Escape(text), s.base, box, true, Sprites, &kSheets);
  int expected = 0;  // line breaks split the text and are not characters
  for (size_t start = 0; start <= text.size();) {
    size_t end = std::min(text.find('\n', start), text.size());
    expected += Characters(text.substr(start, end - start));
    start = end + 1;
  }
  if (l->characters != expected) Fault("escaped text counts other characters", text, std::to_string(l->characters));
  std::string shown;
  for (auto& p : l->runs) {
    if (p.run->sprite || p.run->style.bold != s.base.bold || p.run->style.color != s.base.color)
      Fault("escaped text changed the look", text, p.run->text);
    shown += p.run->text;
  }
  // Spaces at line ends and breaks are not drawn; every other byte is, in order.
  if (Without(shown, " ") != Without(text, " \n")) Fault("escaped text shows other text", text, shown);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  log::SetConsoleLevel(LogLevel::Error);
  if (TTF_Init() != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  Setup s = Decode(data[0], data[1], data[2]);
  std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);
  auto l = TextEngine::Get().Layout(text, s.base, s.box, true, (data[0] & 128) ? Sprites : SpriteLookup{}, &kSheets);
  CheckLayout(*l, text);
  CheckEscaped(text, s);
  return 0;
}
