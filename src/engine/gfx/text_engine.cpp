// Text through SDL_ttf: fonts opened lazily per face and pixel size, markup parsed into styled spans, spans cut
// into words and spaces, words set into lines, lines merged back into runs of one style.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/log.h"
#include "engine/gfx/draw_caches.h"
#include "engine/gfx/text.h"

namespace tolva {
namespace {

constexpr const char* kInter = "/usr/share/fonts/opentype/inter/Inter-";
constexpr const char* kBebas = "/usr/share/fonts/opentype/bebas-neue/BebasNeue-";
// Letters the faces above lack (Hebrew, Arabic) come from here, at the same pixel size.
constexpr const char* kFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans";

// ---- UTF-8
// A character is a well-formed sequence, or else a single byte: a stray or cut-short byte is one character of
// its own (drawn as U+FFFD), so counting, measuring and cutting all agree on malformed text.

size_t CodePointLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 6) return 2;
  if ((lead >> 4) == 14) return 3;
  if ((lead >> 3) == 30) return 4;
  return 1;
}

// The bytes of the character starting at s[i].
size_t CharLength(std::string_view s, size_t i) {
  size_t n = CodePointLength(s[i]);
  if (n == 1 || i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((uint8_t(s[i + k]) & 0xc0) != 0x80) return 1;
  return n;
}

std::vector<uint32_t> Decode(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    size_t n = CharLength(s, i);
    uint32_t cp = n == 1 ? (uint8_t(s[i]) < 0x80 ? uint8_t(s[i]) : 0xfffd) : uint8_t(s[i]) & (0x7f >> n);
    for (size_t k = 1; k < n; ++k) cp = cp << 6 | (uint8_t(s[i + k]) & 0x3f);
    out.push_back(cp);
    i += n;
  }
  return out;
}

int CountCodePoints(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); i += CharLength(s, i)) ++n;
  return n;
}

void PopCodePoint(std::string& s) {
  for (size_t k = std::min<size_t>(4, s.size()); k > 1; --k)
    if (CharLength(s, s.size() - k) == k) return s.resize(s.size() - k);
  if (!s.empty()) s.pop_back();
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// ---- direction
// Text is set in a left-to-right paragraph: runs of right-to-left letters read right to left, with the digits and
// punctuation between them, while Latin letters and figures among Latin keep their order. This follows the
// standard ordering of bidirectional text without embeddings or isolates, which typed names never hold.

enum class Bidi : uint8_t { L, R, AL, EN, AN, ES, ET, CS, NSM, WS, ON };

Bidi BidiClass(uint32_t c) {
  if (c < 0x80) {
    if (c >= '0' && c <= '9') return Bidi::EN;
    if (c == ' ' || c == '\t') return Bidi::WS;
    if (c == '+' || c == '-') return Bidi::ES;
    if (c == '#' || c == '$' || c == '%') return Bidi::ET;
    if (c == ',' || c == '.' || c == '/' || c == ':') return Bidi::CS;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return Bidi::L;
    return Bidi::ON;
  }
  if (c >= 0x0300 && c <= 0x036F) return Bidi::NSM;
  if (c >= 0x0591 && c <= 0x05C7 && c != 0x05BE && c != 0x05C0 && c != 0x05C3 && c != 0x05C6) return Bidi::NSM;
  if (c >= 0x0590 && c <= 0x05FF) return Bidi::R;
  if ((c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED))
    return Bidi::NSM;
  if ((c >= 0x0660 && c <= 0x0669) || c == 0x066B || c == 0x066C) return Bidi::AN;
  if (c >= 0x06F0 && c <= 0x06F9) return Bidi::EN;
  if (c == 0x060C) return Bidi::CS;
  if ((c >= 0x0600 && c <= 0x07BF) || (c >= 0x0860 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
      (c >= 0xFE70 && c <= 0xFEFE))
    return Bidi::AL;
  if ((c >= 0x07C0 && c <= 0x085F) || (c >= 0xFB1D && c <= 0xFB4F)) return Bidi::R;
  if (c == 0xA0 || (c >= 0x2000 && c <= 0x200A)) return Bidi::WS;
  if (c == 0x00B0 || c == 0x00B1 || (c >= 0x20A0 && c <= 0x20CF) || c == 0x2030) return Bidi::ET;
  if ((c >= 0x2010 && c <= 0x2027) || (c >= 0x00A1 && c <= 0x00BF && c != 0x00AA && c != 0x00B5 && c != 0x00BA) ||
      c == 0x00D7 || c == 0x00F7)
    return Bidi::ON;
  return Bidi::L;
}

bool RightToLeft(Bidi b) { return b == Bidi::R || b == Bidi::AL; }

/// The embedding level of each character of a line in a left-to-right paragraph: 0 left to right, 1 right to left,
/// 2 numbers inside right-to-left text.
std::vector<uint8_t> Levels(std::vector<Bidi> t) {
  const size_t n = t.size();
  // Marks take the class of what they mark; numbers after Arabic letters are Arabic numbers; Arabic letters are
  // right-to-left letters.
  Bidi last = Bidi::L, strong = Bidi::L;
  for (Bidi& b : t) {
    if (b == Bidi::NSM) b = last;
    last = b;
    if (b == Bidi::L || b == Bidi::R || b == Bidi::AL) strong = b;
    if (b == Bidi::EN && strong == Bidi::AL) b = Bidi::AN;
  }
  for (Bidi& b : t)
    if (b == Bidi::AL) b = Bidi::R;
  // One separator between numbers joins them; currency and percent signs go with a number beside them.
  for (size_t i = 1; i + 1 < n; ++i) {
    if (t[i] == Bidi::ES && t[i - 1] == Bidi::EN && t[i + 1] == Bidi::EN) t[i] = Bidi::EN;
    if (t[i] == Bidi::CS && t[i - 1] == t[i + 1] && (t[i - 1] == Bidi::EN || t[i - 1] == Bidi::AN)) t[i] = t[i - 1];
  }
  for (size_t i = 0; i < n; ++i) {
    if (t[i] != Bidi::ET) continue;
    size_t j = i;
    while (j < n && t[j] == Bidi::ET) ++j;
    if ((i > 0 && t[i - 1] == Bidi::EN) || (j < n && t[j] == Bidi::EN))
      for (size_t k = i; k < j; ++k) t[k] = Bidi::EN;
    i = j - 1;
  }
  for (Bidi& b : t)
    if (b == Bidi::ES || b == Bidi::ET || b == Bidi::CS) b = Bidi::ON;
  // European numbers among left-to-right letters are left-to-right.
  strong = Bidi::L;
  for (Bidi& b : t) {
    if (b == Bidi::L || b == Bidi::R) strong = b;
    if (b == Bidi::EN && strong == Bidi::L) b = Bidi::L;
  }
  // Neutrals take the direction on both sides of them where it is one, numbers counting as right to left, else the
  // paragraph's.
  auto side = [](Bidi b) { return b == Bidi::L ? Bidi::L : Bidi::R; };
  for (size_t i = 0; i < n; ++i) {
    if (t[i] != Bidi::WS && t[i] != Bidi::ON) continue;
    size_t j = i;
    while (j < n && (t[j] == Bidi::WS || t[j] == Bidi::ON)) ++j;
    Bidi before = i > 0 ? side(t[i - 1]) : Bidi::L, after = j < n ? side(t[j]) : Bidi::L;
    for (size_t k = i; k < j; ++k) t[k] = before == after ? before : Bidi::L;
    i = j - 1;
  }
  std::vector<uint8_t> levels(n);
  for (size_t i = 0; i < n; ++i) levels[i] = t[i] == Bidi::R ? 1 : t[i] == Bidi::L ? 0 : 2;
  return levels;
}

/// The logical indices of a line's characters from left to right.
std::vector<size_t> VisualOrder(const std::vector<uint8_t>& levels) {
  std::vector<size_t> order(levels.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (uint8_t level = 2; level >= 1; --level)
    for (size_t i = 0; i < order.size();) {
      if (levels[order[i]] < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < order.size() && levels[order[j]] >= level) ++j;
      std::reverse(order.begin() + i, order.begin() + j);
      i = j;
    }
  return order;
}

/// The script a right-to-left shaper needs for a run ("Arab" joins letters), or none.
const char* ScriptOf(std::string_view text) {
  bool hebrew = false;
  for (uint32_t c : Decode(text)) {
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
        (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE))
      return "Arab";
    hebrew = hebrew || (c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F);
  }
  return hebrew ? "Hebr" : "Zzzz";
}

/// Sets a font's shaping direction and script for one call and puts back the default (left to right, no script).
class Shaping {
 public:
  Shaping(TTF_Font* font, bool rtl, std::string_view text) : font_(rtl ? font : nullptr) {
    if (!font_) return;
    TTF_SetFontDirection(font_, TTF_DIRECTION_RTL);
    TTF_SetFontScriptName(font_, ScriptOf(text));
  }
  ~Shaping() {
    if (!font_) return;
    TTF_SetFontDirection(font_, TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font_, "Zzzz");
  }
  Shaping(const Shaping&) = delete;
  Shaping& operator=(const Shaping&) = delete;

 private:
  TTF_Font* font_;
};

// ---- markup

struct Span {
  enum class Kind { Text, Sprite, Break } kind = Kind::Text;
  std::string text;
  TextStyle style;
  TextureId sprite = 0;
  float aspect = 1;
};

bool SameLook(const TextStyle& a, const TextStyle& b) {
  return a.face == b.face && a.size == b.size && a.color == b.color && a.bold == b.bold && a.italic == b.italic &&
         a.underline == b.underline && a.strike == b.strike && a.upper == b.upper &&
         a.letterSpacing == b.letterSpacing && a.monospace == b.monospace;
}

std::optional<Color> ParseHexColor(std::string_view v) {
  if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return std::nullopt;
  uint32_t value = 0;
  for (char c : v.substr(1)) {
    int d = std::isdigit(uint8_t(c))                                               ? c - '0'
            : (std::tolower(uint8_t(c)) >= 'a' && std::tolower(uint8_t(c)) <= 'f') ? std::tolower(uint8_t(c)) - 'a' + 10
                                                                                   : -1;
    if (d < 0) return std::nullopt;
    value = value << 4 | uint32_t(d);
  }
  if (v.size() == 7) return Color::Hex(value);
  return Color::Hex(value >> 8, (value & 255) / 255.f);
}

std::optional<float> ParseNumber(std::string_view v) {
  std::string s(v);
  char* end = nullptr;
  float f = std::strtof(s.c_str(), &end);
  if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(f)) return std::nullopt;
  return f;
}

// A tag's name and its value or attributes: <name=value> or <name key=value key="value">.
struct Tag {
  bool closing = false;
  std::string name, value;
  std::vector<std::pair<std::string, std::string>> attrs;
  std::string Attr(std::string_view key) const {
    for (auto& [k, v] : attrs)
      if (k == key) return v;
    return {};
  }
};

std::string Unquote(std::string_view v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return std::string(v.substr(1, v.size() - 2));
  return std::string(v);
}

std::optional<Tag> ParseTag(std::string_view inner) {
  Tag tag;
  if (!inner.empty() && inner[0] == '/') tag.closing = true, inner.remove_prefix(1);
  size_t i = 0;
  while (i < inner.size() && std::isalpha(uint8_t(inner[i]))) tag.name += char(std::tolower(uint8_t(inner[i++])));
  if (tag.name.empty()) return std::nullopt;
  if (i < inner.size() && inner[i] == '=') {
    size_t end = inner.find(' ', i);
    tag.value = Unquote(inner.substr(i + 1, end == std::string_view::npos ? end : end - i - 1));
    i = end == std::string_view::npos ? inner.size() : end;
  }
  while (i < inner.size()) {
    while (i < inner.size() && inner[i] == ' ') ++i;
    size_t eq = inner.find('=', i);
    if (i >= inner.size()) break;
    if (eq == std::string_view::npos) return std::nullopt;
    std::string key(inner.substr(i, eq - i));
    size_t start = eq + 1, end = start;
    if (start < inner.size() && (inner[start] == '"' || inner[start] == '\'')) {
      end = inner.find(inner[start], start + 1);
      if (end == std::string_view::npos) return std::nullopt;
      ++end;
    } else {
      end = std::min(inner.find(' ', start), inner.size());
    }
    tag.attrs.emplace_back(key, Unquote(inner.substr(start, end - start)));
    i = end;
  }
  if (tag.closing && (!tag.value.empty() || !tag.attrs.empty())) return std::nullopt;
  return tag;
}

class MarkupParser {
 public:
  MarkupParser(const TextStyle& base, const SpriteLookup& sprites, const std::vector<TextStyleSheet>* sheets)
      : base_(base), style_(base), sprites_(sprites), sheets_(sheets) {}

  void Parse(std::string_view text, bool rich, int depth = 0) {
    for (size_t i = 0; i < text.size();) {
      if (text[i] == '\n') {
        Break();
        ++i;
        continue;
      }
      if (!rich || text[i] != '<') {
        Append(text.substr(i, 1));
        ++i;
        continue;
      }
      i = Markup(text, i, depth);
    }
  }

  std::vector<Span> spans;

  // Counted per span: text arrives a byte at a time, and a span is measured and cut on its own.
  int Characters() const {
    int n = 0;
    for (const Span& s : spans) n += s.kind == Span::Kind::Sprite ? 1 : CountCodePoints(s.text);
    return n;
  }

 private:
  // Handles the tag starting at text[i]; returns where parsing goes on.
  size_t Markup(std::string_view text, size_t i, int depth) {
    size_t close = text.find('>', i);
    size_t nextOpen = text.find('<', i + 1);
    if (close == std::string_view::npos || nextOpen < close) return Append("<"), i + 1;
    auto tag = ParseTag(text.substr(i + 1, close - i - 1));
    if (tag && tag->name == "noparse" && !tag->closing) {
      size_t end = text.find("</noparse>", close + 1);
      Append(text.substr(close + 1, end == std::string_view::npos ? end : end - close - 1));
      return end == std::string_view::npos ? text.size() : end + 10;
    }
    if (!tag || !Apply(*tag, depth)) return Append("<"), i + 1;
    return close + 1;
  }

  template <class T>
  bool Push(std::vector<T>& stack, T& field, std::optional<T> value, bool closing) {
    if (closing) {
      if (!stack.empty()) field = stack.back(), stack.pop_back();
      return true;
    }
    if (!value) return false;
    stack.push_back(field);
    field = *value;
    return true;
  }

  bool Apply(const Tag& t, int depth) {
    const std::string& n = t.name;
    if (n == "b" || n == "i" || n == "u" || n == "s") return Toggle(n[0], t.closing);
    if (n == "color") return Push(colors_, color_, ParseHexColor(t.value), t.closing) && Restyle();
    if (n == "alpha") return Push(alphas_, alpha_, AlphaValue(t.value), t.closing) && Restyle();
    if (n == "size") return Push(sizes_, style_.size, SizeValue(t.value), t.closing) && Restyle();
    if (n == "mspace") return Push(mspaces_, style_.monospace, EmValue(t.value), t.closing);
    if (n == "br" && !t.closing) return Break(), true;
    if (n == "sprite" && !t.closing) return Sprite(t), true;
    if (n == "style") return Style(t, depth);
    return false;
  }

  bool Toggle(char which, bool closing) {
    int& count = which == 'b' ? bold_ : which == 'i' ? italic_ : which == 'u' ? underline_ : strike_;
    count = std::max(0, count + (closing ? -1 : 1));
    style_.bold = base_.bold || bold_ > 0;
    style_.italic = base_.italic || italic_ > 0;
    style_.underline = base_.underline || underline_ > 0;
    style_.strike = base_.strike || strike_ > 0;
    return true;
  }

  bool Restyle() {
    style_.color = color_.WithAlpha(color_.a * alpha_);
    return true;
  }

  std::optional<float> AlphaValue(std::string_view v) {
    if (v.size() != 3 || v[0] != '#') return std::nullopt;
    auto full = ParseHexColor(std::string("#000000") + std::string(v.substr(1)));
    return full ? std::optional<float>(full->a) : std::nullopt;
  }

  // Sizes and advances beyond this many pixels are taken for mistakes: the tag shows as text.
  static constexpr float kMaxPixels = 2048;

  static std::optional<float> Pixels(std::optional<float> px) { return px && *px <= kMaxPixels ? px : std::nullopt; }

  std::optional<float> SizeValue(std::string_view v) {
    if (!v.empty() && v.back() == '%') {
      auto pct = ParseNumber(v.substr(0, v.size() - 1));
      return pct && *pct > 0 ? Pixels(base_.size * *pct / 100) : std::nullopt;
    }
    auto px = ParseNumber(v);
    return px && *px > 0 ? Pixels(px) : std::nullopt;
  }

  std::optional<float> EmValue(std::string_view v) {
    bool em = v.size() > 2 && v.substr(v.size() - 2) == "em";
    auto n = ParseNumber(em ? v.substr(0, v.size() - 2) : v);
    if (!n || *n < 0) return std::nullopt;
    return Pixels(em ? *n * style_.size : *n);
  }

  void Sprite(const Tag& t) {
    std::string name = t.value.empty() ? t.Attr("name") : t.value;
    auto found = sprites_ && !name.empty() ? sprites_(name) : std::nullopt;
    if (!found) {
      static std::mutex m;
      static std::set<std::string> logged;
      std::lock_guard lock(m);
      if (logged.insert(name).second) log::Warn(fmt::format("text: no sprite named \"{}\"; it is left out", name));
      return;
    }
    Span s{Span::Kind::Sprite, {}, style_, found->first, found->second};
    auto tint = ParseHexColor(t.Attr("color"));
    s.style.color = tint ? *tint : Color{1, 1, 1, 1};
    s.style.color.a *= alpha_;
    spans.push_back(s);
  }

  bool Style(const Tag& t, int depth) {
    if (depth > 8 || !sheets_) return false;
    if (t.closing) {
      if (styles_.empty()) return true;
      std::string close = styles_.back()->close;
      styles_.pop_back();
      Parse(close, true, depth + 1);
      return true;
    }
    for (const auto& sheet : *sheets_)
      if (sheet.name == t.value) {
        styles_.push_back(&sheet);
        Parse(sheet.open, true, depth + 1);
        return true;
      }
    return false;
  }

  void Append(std::string_view s) {
    if (s.empty()) return;
    if (spans.empty() || spans.back().kind != Span::Kind::Text || !SameLook(spans.back().style, style_))
      spans.push_back({Span::Kind::Text, {}, style_});
    spans.back().text += s;
  }

  void Break() { spans.push_back({Span::Kind::Break, {}, style_}); }

  TextStyle base_, style_;
  const SpriteLookup& sprites_;
  const std::vector<TextStyleSheet>* sheets_;
  Color color_ = base_.color.WithAlpha(base_.color.a);
  float alpha_ = 1;
  std::vector<Color> colors_;
  std::vector<float> alphas_, sizes_, mspaces_;
  std::vector<const TextStyleSheet*> styles_;
  int bold_ = 0, italic_ = 0, underline_ = 0, strike_ = 0;
};

// ---- fonts

class Fonts {
 public:
  ~Fonts() { CloseAll(); }

  /// The face of a style at a pixel size; `fallback`: the face for the scripts it lacks.
  TTF_Font* Get(const TextStyle& s, float scale, bool fallback = false) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    auto key = Key(s, scale, fallback);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
      if (fonts_.size() >= kMaxOpen) CloseLeastRecent();
      it = fonts_.emplace(key, OpenFont{Open(fallback ? FallbackFile(s) : File(s), std::get<3>(key))}).first;
    }
    it->second.used = ++uses_;
    TTF_Font* font = it->second.font;
    if (font) {
      int flags = (s.underline ? TTF_STYLE_UNDERLINE : 0) | (s.strike ? TTF_STYLE_STRIKETHROUGH : 0) |
                  ((s.face == FontFace::Display || fallback) && s.italic ? TTF_STYLE_ITALIC : 0);
      if (TTF_GetFontStyle(font) != flags) TTF_SetFontStyle(font, flags);
    }
    return font;
  }

  /// The widest advance of the figures 0 to 9 in the face `Get` gives for these arguments, in whole pixels; 0
  /// without the face. A monospace cell narrower than that lets its figures run into one another.
  int WidestFigure(const TextStyle& s, float scale, bool fallback = false) {
    TTF_Font* font = Get(s, scale, fallback);
    if (!font) return 0;
    int& widest = fonts_.find(Key(s, scale, fallback))->second.widestFigure;
    if (widest < 0) {
      widest = 0;
      for (uint32_t c = '0'; c <= '9'; ++c)
        if (int adv = 0; TTF_GlyphMetrics32(font, c, nullptr, nullptr, nullptr, nullptr, &adv) == 0)
          widest = std::max(widest, adv);
    }
    return widest;
  }

  size_t Count() const { return fonts_.size(); }

  void CloseAll() {
    for (auto& [k, f] : fonts_)
      if (f.font) TTF_CloseFont(f.font);
    fonts_.clear();
  }

 private:
  static std::string File(const TextStyle& s) {
    if (s.face == FontFace::Display) return std::string(kBebas) + (s.bold ? "Bold.otf" : "Regular.otf");
    const char* weight = s.bold || s.face == FontFace::Bold ? "Bold"
                         : s.face == FontFace::SemiBold     ? "SemiBold"
                         : s.face == FontFace::Medium       ? "Medium"
                                                            : "";
    std::string name = weight;
    if (s.italic) name += "Italic";
    return kInter + (name.empty() ? std::string("Regular") : name) + ".otf";
  }

  // One upright cut in two weights; italics are slanted.
  static std::string FallbackFile(const TextStyle& s) {
    bool heavy = s.bold || s.face == FontFace::Bold || s.face == FontFace::SemiBold || s.face == FontFace::Display;
    return std::string(kFallback) + (heavy ? "-Bold.ttf" : ".ttf");
  }

  static TTF_Font* Open(const std::string& file, int px) {
    TTF_Font* f = TTF_OpenFont(file.c_str(), px);
    // Full hinting rounds each glyph's advance to a whole pixel; at small sizes that pixel is a large part of a
    // letter, and a word can open a gap as wide as its spaces ("G iants"). Small type keeps fractional advances.
    if (f && px < kWholePixelHinting) TTF_SetFontHinting(f, TTF_HINTING_LIGHT_SUBPIXEL);
    if (!f) {
      static std::set<std::string> logged;
      if (logged.insert(file).second) log::Error(fmt::format("text: cannot open font {}: {}", file, TTF_GetError()));
    }
    return f;
  }

  // From this pixel size up, glyphs are hinted to whole pixels: their rounding is too small to see.
  static constexpr int kWholePixelHinting = 14;

  // Every pixel size is its own font with its own copy of the shaping tables, and auto-sizing tries many sizes;
  // past this many open fonts the one used least recently closes. Callers use a font only until their next Get.
  static constexpr size_t kMaxOpen = 40;

  struct OpenFont {
    TTF_Font* font = nullptr;
    uint64_t used = 0;
    int widestFigure = -1;  // not measured yet
  };
  static std::tuple<int, bool, bool, int, bool> Key(const TextStyle& s, float scale, bool fallback) {
    return {int(s.face), s.bold, s.italic, std::max(1, int(std::lround(s.size * scale))), fallback};
  }

  void CloseLeastRecent() {
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(),
                                   [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
    if (oldest->second.font) TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }

  std::map<std::tuple<int, bool, bool, int, bool>, OpenFont> fonts_;
  uint64_t uses_ = 0;
};

// ---- layout

struct Token {
  enum class Kind { Word, Space, Sprite, Break } kind;
  int span = 0;
  std::string text;
  float width = 0;
};

struct Line {
  std::vector<Token> tokens;
  float width = 0;  // without trailing spaces
  float ascent = 0, height = 0, box = 0;
};

class SdlTextEngine : public TextEngine {
 public:
  class Fonts& Fonts() { return fonts_; }

  bool Retext(TextLayout& layout, std::string_view was, std::string_view text, const TextStyle& base,
              const TextBox& box, bool rich) override {
    if (rich) return RetextFigures(layout, was, text);
    // One plain line of one run that holds the whole text, laid out at its own size: what a layout of the new text
    // would measure again is each word with a changed glyph, the line, and the changed glyphs' advances.
    if (box.minSize > 0 || layout.truncated || layout.scale != 1 || layout.lines != 1 || layout.runs.size() != 1 ||
        base.upper || base.letterSpacing != 0 || base.monospace > 0)
      return false;
    TextRun& run = *layout.runs[0].run;
    if (run.sprite || !run.charAlpha.empty() || Mixed(run.style, run.text) || run.text != was ||
        text.size() != was.size() || text.size() >= kRetextBytes)
      return false;
    TTF_Font* font = fonts_.Get(Scaled(base, 1), 1);
    if (!font) return false;
    auto graphic = [](char c) { return c > ' ' && c < 0x7f; };
    size_t cp = 0, wordStart = 0;
    bool wordChanged = false;
    char now[kRetextBytes], before[kRetextBytes];
    auto sameWidth = [&](std::string_view a, std::string_view b) {
      std::memcpy(now, a.data(), a.size());
      std::memcpy(before, b.data(), b.size());
      now[a.size()] = before[b.size()] = 0;
      int wa = 0, wb = 0;
      return TTF_SizeUTF8(font, now, &wa, nullptr) == 0 && TTF_SizeUTF8(font, before, &wb, nullptr) == 0 && wa == wb;
    };
    for (size_t i = 0; i <= text.size();) {
      if (i == text.size() || text[i] == ' ') {
        // A word ends: a changed one measures as it did, kerning and all.
        if (wordChanged && !sameWidth(text.substr(wordStart, i - wordStart), was.substr(wordStart, i - wordStart)))
          return false;
        wordChanged = false;
        wordStart = i + 1;
        if (i == text.size()) break;
      }
      size_t n = CharLength(was, i);
      if (text.compare(i, n, was, i, n) != 0) {
        if (n != 1 || !graphic(text[i]) || !graphic(was[i]) || cp >= run.advances.size()) return false;
        int adv = 0;
        if (TTF_GlyphMetrics32(font, uint8_t(text[i]), nullptr, nullptr, nullptr, nullptr, &adv) != 0 ||
            float(adv) != run.advances[cp])
          return false;
        wordChanged = true;
      }
      i += n;
      ++cp;
    }
    int w = 0;
    std::memcpy(now, text.data(), text.size());
    now[text.size()] = 0;
    if (TTF_SizeUTF8(font, now, &w, nullptr) != 0 || float(w) != run.width) return false;
    std::copy(text.begin(), text.end(), run.text.begin());  // as long as the text it replaces
    return true;
  }

  /// Rich text whose tags stay as they were and whose changed characters are figures in monospace runs (a
  /// countdown's digits between the formatter's monospace tags): every glyph of such a run advances alike, so no
  /// word, line or size of the block can come out otherwise, and the new figures take the old ones' places.
  bool RetextFigures(TextLayout& layout, std::string_view was, std::string_view text) {
    if (layout.truncated || text.size() != was.size() || was.size() >= kRetextBytes) return false;
    auto figure = [](char c) { return c >= '0' && c <= '9'; };
    // Where each character shown stands in the text: outside the tags, which must be the same.
    uint8_t shown[kRetextBytes];
    size_t count = 0;
    for (size_t i = 0; i < was.size();) {
      char c = was[i];
      if (c == '\n') return false;
      if (c == '<') {
        size_t close = was.find('>', i), next = was.find('<', i + 1);
        if (close != std::string_view::npos && next > close) {
          if (was.substr(i, close + 1 - i) != text.substr(i, close + 1 - i)) return false;
          i = close + 1;
          continue;
        }
      }
      if (text[i] != c && (!figure(c) || !figure(text[i]))) return false;
      shown[count++] = static_cast<uint8_t>(i);
      ++i;
    }
    // The runs hold those characters in order and nothing else (no sprite, no tag shown as text) but for spaces
    // that a layout leaves out (a run of spaces alone, a line's last ones), and each changed one lies in a
    // monospace run. Only spaces go missing and none changed, so the figures are matched to their runs alike.
    size_t k = 0;
    auto skipSpaces = [&](char c) {
      while (k < count && was[shown[k]] == ' ' && c != ' ') ++k;
    };
    for (const TextLayout::Placed& placed : layout.runs) {
      const TextRun& run = *placed.run;
      if (run.sprite || Mixed(run.style, run.text)) return false;
      for (char c : run.text) {
        skipSpaces(c);
        if (k >= count || was[shown[k]] != c) return false;
        if (text[shown[k]] != c && run.style.monospace <= 0) return false;
        ++k;
      }
    }
    skipSpaces(0);
    if (k != count) return false;
    k = 0;
    for (TextLayout::Placed& placed : layout.runs)
      for (char& c : placed.run->text) {
        skipSpaces(c);
        c = text[shown[k++]];
      }
    return true;
  }

  /// The figures of rich text's monospace runs: every glyph of such a run advances alike, and figures are drawn
  /// from the run's own face, so any figures there take the place of those shown. Plain text is left to `Retext`,
  /// which measures its changed words.
  size_t FigurePlaces(const TextLayout& layout, std::string_view text, const TextStyle&, const TextBox&, bool rich,
                      FigurePlace* out, size_t capacity) override {
    if (!rich || layout.truncated || text.size() >= kRetextBytes) return 0;
    // Where each character shown stands in the text, outside the tags, as `RetextFigures` finds it.
    uint8_t shown[kRetextBytes];
    size_t count = 0;
    for (size_t i = 0; i < text.size();) {
      if (text[i] == '\n') return 0;
      if (text[i] == '<') {
        size_t close = text.find('>', i), next = text.find('<', i + 1);
        if (close != std::string_view::npos && next > close) {
          i = close + 1;
          continue;
        }
      }
      shown[count++] = static_cast<uint8_t>(i++);
    }
    auto figure = [](char c) { return c >= '0' && c <= '9'; };
    size_t k = 0, places = 0;
    for (size_t r = 0; r < layout.runs.size(); ++r) {
      const TextRun& run = *layout.runs[r].run;
      if (run.sprite) return 0;
      const bool mono = run.style.monospace > 0 && !Mixed(run.style, run.text);
      for (size_t c = 0; c < run.text.size(); ++c) {
        while (k < count && text[shown[k]] == ' ' && run.text[c] != ' ') ++k;  // spaces a layout left out
        if (k >= count || text[shown[k]] != run.text[c]) return 0;
        // A stretch of figures that stand together in the text as in the run.
        if (mono && figure(run.text[c]) && places < capacity) {
          FigurePlace& last = out[places > 0 ? places - 1 : 0];
          if (places > 0 && last.run == r && last.inRun + last.count == c && last.at + last.count == shown[k])
            ++last.count;
          else
            out[places++] = {shown[k], 1, static_cast<uint16_t>(r), static_cast<uint16_t>(c)};
        }
        ++k;
      }
    }
    return places;
  }

  std::shared_ptr<TextLayout> Layout(std::string_view text, const TextStyle& base, const TextBox& box, bool rich,
                                     const SpriteLookup& sprites, const std::vector<TextStyleSheet>* sheets) override {
    MarkupParser parser(base, sprites, sheets);
    parser.Parse(text, rich);
    int characters = parser.Characters();
    spans_ = std::move(parser.spans);
    float scale = 1;
    if (box.minSize > 0 && box.maxSize >= box.minSize && base.size > 0) scale = FitScale(base, box);
    auto layout = Build(box, scale);
    layout->characters = characters;
    return layout;
  }

  Bitmap Rasterize(const TextRun& run) override {
    // A run holds letters of one face and one direction, so its text tells both.
    const bool rtl = ReadsRightToLeft(run.text);
    TTF_Font* font = fonts_.Get(run.style, 1, RunFromFallback(run.style, run.text));
    std::string text = run.style.upper ? Upper(run.text) : run.text;
    if (!font || text.empty()) return {};
    if (!rtl && (run.style.monospace > 0 || run.style.letterSpacing != 0)) return RasterizeGlyphs(font, run, text);
    Shaping shaping(font, rtl, text);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return {};
    Bitmap img = Blank(s->w, s->h);
    CopyAlpha(s, img, 0);
    SDL_FreeSurface(s);
    return img;
  }

  float LineHeight(FontFace face, float size) override {
    TextStyle s;
    s.face = face;
    s.size = size;
    TTF_Font* f = fonts_.Get(s, 1);
    return f ? float(TTF_FontLineSkip(f)) : size * 1.2f;
  }

 private:
  // Glyph by glyph, for letter spacing and monospace. A glyph wider than its monospace cell stands out of it on
  // both sides; the picture reaches as far as the glyphs do (`left` of the run's start, or past its end), so that a
  // run's first and last figure keep their ink at small sizes.
  Bitmap RasterizeGlyphs(TTF_Font* font, const TextRun& run, const std::string& text) {
    struct Placed {
      SDL_Surface* glyph;
      int x;
    };
    std::vector<Placed> placed;
    int from = 0, to = std::max(1, int(std::ceil(run.width)));
    float pen = 0;
    auto cps = Decode(text);
    for (size_t i = 0; i < cps.size(); ++i) {
      if (cps[i] != ' ') {
        if (SDL_Surface* g = TTF_RenderGlyph32_Blended(font, cps[i], SDL_Color{255, 255, 255, 255})) {
          float offset = run.style.monospace > 0 && i < run.advances.size() ? (run.advances[i] - g->w) / 2 : 0;
          int x = int(std::lround(pen + offset));
          from = std::min(from, x);
          to = std::max(to, x + g->w);
          placed.push_back({g, x});
        }
      }
      pen += i < run.advances.size() ? run.advances[i] : 0;
    }
    Bitmap img = Blank(to - from, TTF_FontHeight(font));
    img.left = -from;
    for (auto& [g, x] : placed) {
      CopyAlpha(g, img, x - from);
      SDL_FreeSurface(g);
    }
    return img;
  }

  // White and fully transparent.
  static Bitmap Blank(int w, int h) {
    Bitmap img{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255)};
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 0;
    return img;
  }

  // Takes the brightest coverage of `s` into `img` at column `x0`.
  static void CopyAlpha(SDL_Surface* s, Bitmap& img, int x0) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!c) return;
    for (int y = 0; y < std::min(c->h, img.height); ++y) {
      auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(c->pixels) + y * c->pitch);
      for (int x = 0; x < c->w; ++x) {
        int dx = x + x0;
        if (dx < 0 || dx >= img.width) continue;
        uint8_t& a = img.rgba[(size_t(y) * img.width + dx) * 4 + 3];
        a = std::max<uint8_t>(a, uint8_t(row[x] >> 24));
      }
    }
    SDL_FreeSurface(c);
  }

  TextStyle Scaled(const TextStyle& s, float scale) const {
    TextStyle out = s;
    out.size = float(std::max(1L, std::lround(s.size * scale)));
    out.letterSpacing *= scale;
    out.monospace *= scale;
    return out;
  }

  float Measure(const Span& span, std::string_view text, float scale, std::vector<float>* advances = nullptr) {
    TextStyle st = Scaled(span.style, scale);
    if (!Mixed(st, text)) return MeasurePiece(st, text, false, false, advances);
    // Pieces of one face and one direction, each shaped on its own.
    float sum = 0;
    for (size_t p = 0; p < text.size();) {
      size_t n = CharLength(text, p);
      bool fallback = FromFallback(st, Decode(text.substr(p, n))[0]);
      bool rtl = false;
      size_t q = p;
      while (q < text.size()) {
        size_t m = CharLength(text, q);
        uint32_t cp = Decode(text.substr(q, m))[0];
        if (q > p && FromFallback(st, cp) != fallback) break;
        rtl = rtl || RightToLeft(BidiClass(cp));
        q += m;
      }
      sum += MeasurePiece(st, text.substr(p, q - p), fallback, rtl, advances);
      p = q;
    }
    return sum;
  }

  // One face and one direction. Right-to-left text is shaped whole, without letter spacing or monospace, which
  // would cut its joined letters apart.
  float MeasurePiece(const TextStyle& st, std::string_view text, bool fallback, bool rtl,
                     std::vector<float>* advances) {
    TTF_Font* font = fonts_.Get(st, 1, fallback);
    std::string s = st.upper ? Upper(std::string(text)) : std::string(text);
    bool spaced = !rtl && (st.monospace > 0 || st.letterSpacing != 0);
    const float cell = spaced && st.monospace > 0 ? MonospaceCell(st, fallback) : 0;
    auto cps = Decode(s);
    float sum = 0, trailing = 0;  // the advances of the spaces at its end
    for (uint32_t cp : cps) {
      int adv = 0;
      if (!font || TTF_GlyphMetrics32(font, cp, nullptr, nullptr, nullptr, nullptr, &adv) != 0) adv = int(st.size / 2);
      float a = !spaced ? float(adv) : cell > 0 ? cell : adv + st.letterSpacing;
      if (advances) advances->push_back(a);
      sum += a;
      trailing = cp == ' ' ? trailing + a : 0;
    }
    int w = 0;
    Shaping shaping(font, rtl, s);
    if (!font || spaced || s.empty()) return sum;
    // The face measures a text to the end of its last glyph, so spaces at its end count for nothing there: a run
    // that ends in them before a run of another style ("Starts in " before a countdown's figures) keeps them.
    const size_t last = rtl ? std::string::npos : s.find_last_not_of(' ');
    if (last != std::string::npos && last + 1 < s.size()) {
      if (TTF_SizeUTF8(font, s.substr(0, last + 1).c_str(), &w, nullptr) == 0) return float(w) + trailing;
    } else if (TTF_SizeUTF8(font, s.c_str(), &w, nullptr) == 0) {
      return float(w);
    }
    return sum;
  }

  // The advance of every glyph of a monospace run: the width its style asks for, and no narrower than the face's
  // figures, so that a countdown's figures (in a face whose figures are wider than the formatter's half-em cells)
  // stand apart and keep the space before them clear.
  float MonospaceCell(const TextStyle& st, bool fallback) {
    return std::max(st.monospace, float(fonts_.WidestFigure(st, 1, fallback)));
  }

  // Whether a character comes from the fallback face: one the style's face lacks and the fallback has.
  // A malformed byte (U+FFFD) stays with its neighbours, in the style's face.
  bool FromFallback(const TextStyle& st, uint32_t cp) {
    if (cp < 0x80 || cp == 0xfffd) return false;
    TTF_Font* own = fonts_.Get(st, 1);
    if (!own || TTF_GlyphIsProvided32(own, cp)) return false;
    TTF_Font* other = fonts_.Get(st, 1, true);
    return other && TTF_GlyphIsProvided32(other, cp);
  }

  bool RunFromFallback(const TextStyle& st, std::string_view text) {
    return !text.empty() && uint8_t(text[0]) >= 0x80 &&
           FromFallback(st, Decode(text.substr(0, CharLength(text, 0)))[0]);
  }

  static bool ReadsRightToLeft(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x80; })) return false;
    for (uint32_t cp : Decode(text))
      if (RightToLeft(BidiClass(cp))) return true;
    return false;
  }

  // Whether text needs ordering by direction or the fallback face; plain Latin text is measured and set whole.
  bool Mixed(const TextStyle& st, std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x80; })) return false;
    for (uint32_t cp : Decode(text)) {
      Bidi b = BidiClass(cp);
      if (RightToLeft(b) || b == Bidi::AN || FromFallback(st, cp)) return true;
    }
    return false;
  }

  void Metrics(const Span& span, float scale, float& ascent, float& height, bool fallback = false) {
    TextStyle st = Scaled(span.style, scale);
    TTF_Font* font = fonts_.Get(st, 1, fallback);
    ascent = font ? float(TTF_FontAscent(font)) : st.size * 0.8f;
    height = font ? float(TTF_FontHeight(font)) : st.size * 1.2f;
  }

  std::vector<Token> Tokens(float scale) {
    std::vector<Token> out;
    for (int i = 0; i < int(spans_.size()); ++i) {
      const Span& s = spans_[i];
      if (s.kind == Span::Kind::Break) out.push_back({Token::Kind::Break, i, {}, 0});
      if (s.kind == Span::Kind::Sprite) out.push_back({Token::Kind::Sprite, i, {}, SpriteHeight(s, scale) * s.aspect});
      if (s.kind != Span::Kind::Text) continue;
      for (size_t p = 0; p < s.text.size();) {
        bool space = s.text[p] == ' ';
        size_t q = p;
        while (q < s.text.size() && (s.text[q] == ' ') == space) ++q;
        std::string piece = s.text.substr(p, q - p);
        out.push_back({space ? Token::Kind::Space : Token::Kind::Word, i, piece, Measure(s, piece, scale)});
        p = q;
      }
    }
    return out;
  }

  float SpriteHeight(const Span& s, float scale) const { return std::max(1.f, std::round(s.style.size * scale)); }

  std::vector<Line> Lines(const TextBox& box, float scale) {
    std::vector<Line> lines(1);
    bool wrapping = box.wrap && box.width > 0;
    for (Token& t : Tokens(scale)) {
      Line& line = lines.back();
      if (t.kind == Token::Kind::Break) {
        line.tokens.push_back(t);  // keeps the break's size for an empty line
        lines.emplace_back();
        continue;
      }
      bool wrapped = false;
      if (wrapping && t.kind != Token::Kind::Space && Width(line) > 0 && Width(line, true) + t.width > box.width) {
        lines.emplace_back();
        wrapped = true;
      }
      Line& target = lines.back();
      if (wrapped || (t.kind == Token::Kind::Space && wrapping && target.tokens.empty() && lines.size() > 1 &&
                      !EndsWithBreak(lines[lines.size() - 2]))) {
        if (t.kind == Token::Kind::Space) continue;
      }
      target.tokens.push_back(std::move(t));
    }
    for (Line& l : lines) Finish(l, scale);
    return lines;
  }

  static bool EndsWithBreak(const Line& l) { return !l.tokens.empty() && l.tokens.back().kind == Token::Kind::Break; }

  // Width of a line; `withTrailing` counts spaces at its end.
  static float Width(const Line& l, bool withTrailing = false) {
    float w = 0, trailing = 0;
    for (const Token& t : l.tokens) {
      if (t.kind == Token::Kind::Break) continue;
      w += t.width;
      trailing = t.kind == Token::Kind::Space ? trailing + t.width : 0;
    }
    return withTrailing ? w : w - trailing;
  }

  void Finish(Line& l, float scale) {
    l.width = Width(l);
    l.ascent = l.height = 0;
    float maxSize = 0;
    for (const Token& t : l.tokens) {
      float a, h;
      Metrics(spans_[t.span], scale, a, h);
      l.ascent = std::max(l.ascent, a);
      l.height = std::max(l.height, h);
      maxSize = std::max(maxSize, Scaled(spans_[t.span].style, scale).size);
    }
    if (l.tokens.empty()) {
      TextStyle st = spans_.empty() ? TextStyle{} : spans_.back().style;
      Span s{Span::Kind::Text, {}, st};
      Metrics(s, scale, l.ascent, l.height);
      maxSize = Scaled(st, scale).size;
    }
    lineSpacing_ = lineSpacing_ > 0 ? lineSpacing_ : 1.2f;
    l.box = std::max(l.height, maxSize * lineSpacing_);
  }

  static float TotalHeight(const std::vector<Line>& lines) {
    float h = 0;
    for (const Line& l : lines) h += l.box;
    return h;
  }

  bool Fits(const TextBox& box, float scale) {
    auto lines = Lines(box, scale);
    for (const Line& l : lines)
      if (box.width > 0 && l.width > box.width + 0.5f) return false;
    return box.height <= 0 || TotalHeight(lines) <= box.height + 0.5f;
  }

  // The largest whole pixel size between the box's bounds at which the text fits.
  float FitScale(const TextStyle& base, const TextBox& box) {
    lineSpacing_ = box.lineSpacing;
    int lo = int(std::ceil(box.minSize)), hi = int(std::floor(box.maxSize));
    if (hi < lo) hi = lo;
    if (Fits(box, hi / base.size)) return hi / base.size;
    while (lo < hi) {
      int mid = (lo + hi + 1) / 2;
      if (Fits(box, mid / base.size))
        lo = mid;
      else
        hi = mid - 1;
    }
    return lo / base.size;
  }

  // Cuts the last line that fits and ends it with an ellipsis.
  bool Ellipsize(std::vector<Line>& lines, const TextBox& box, float scale) {
    bool cut = false;
    if (box.height > 0) {
      size_t keep = 0;
      float h = 0;
      while (keep < lines.size() && h + lines[keep].box <= box.height + 0.5f) h += lines[keep++].box;
      keep = std::max<size_t>(keep, 1);
      if (keep < lines.size()) lines.resize(keep), cut = true;
    }
    Line& last = lines.back();
    if (!cut && (box.width <= 0 || last.width <= box.width + 0.5f)) return false;
    while (!last.tokens.empty() && last.tokens.back().kind == Token::Kind::Break) last.tokens.pop_back();
    int span = last.tokens.empty() ? 0 : last.tokens.back().span;
    if (spans_.empty()) return false;
    Token dots{Token::Kind::Word, span, "\u2026", 0};
    if (spans_[span].kind != Span::Kind::Text) {
      spans_.push_back({Span::Kind::Text, {}, spans_[span].style});
      dots.span = int(spans_.size()) - 1;
    }
    dots.width = Measure(spans_[dots.span], dots.text, scale);
    while (!last.tokens.empty() && box.width > 0 && Width(last) + dots.width > box.width) {
      Token& t = last.tokens.back();
      if (t.kind != Token::Kind::Word || CountCodePoints(t.text) <= 1) {
        last.tokens.pop_back();
        continue;
      }
      PopCodePoint(t.text);
      t.width = Measure(spans_[t.span], t.text, scale);
    }
    while (!last.tokens.empty() && last.tokens.back().kind == Token::Kind::Space) last.tokens.pop_back();
    last.tokens.push_back(dots);
    Finish(last, scale);
    return true;
  }

  std::shared_ptr<TextLayout> Build(const TextBox& box, float scale) {
    lineSpacing_ = box.lineSpacing;
    auto lines = Lines(box, scale);
    auto layout = std::make_shared<TextLayout>();
    layout->scale = scale;
    if (box.ellipsis) layout->truncated = Ellipsize(lines, box, scale);
    float blockW = 0;
    for (const Line& l : lines) blockW = std::max(blockW, l.width);
    float total = TotalHeight(lines);
    float alignW = box.width > 0 ? box.width : blockW;
    float k = box.align == TextAlign::Center ? 0.5f : box.align == TextAlign::Right ? 1.f : 0.f;
    float kv = box.valign == TextVAlign::Middle ? 0.5f : box.valign == TextVAlign::Bottom ? 1.f : 0.f;
    float y = box.height > 0 ? (box.height - total) * kv : 0;
    for (const Line& l : lines) {
      float baseline = y + (l.box - l.height) / 2 + l.ascent;
      Place(*layout, l, (alignW - l.width) * k, baseline, scale);
      y += l.box;
    }
    layout->size = {blockW, total};
    layout->lines = int(lines.size());
    return layout;
  }

  // Merges the tokens of one span into runs and places them along the baseline.
  void Place(TextLayout& out, const Line& l, float x, float baseline, float scale) {
    size_t end = l.tokens.size();
    while (end > 0 && (l.tokens[end - 1].kind == Token::Kind::Space || l.tokens[end - 1].kind == Token::Kind::Break))
      --end;
    for (size_t i = 0; i < end; ++i)
      if (l.tokens[i].kind == Token::Kind::Word &&
          Mixed(Scaled(spans_[l.tokens[i].span].style, scale), l.tokens[i].text))
        return PlaceMixed(out, l, end, x, baseline, scale);
    for (size_t i = 0; i < end;) {
      const Token& t = l.tokens[i];
      const Span& span = spans_[t.span];
      auto run = std::make_shared<TextRun>();
      run->style = Scaled(span.style, scale);
      run->asked = span.style.size * scale;
      Metrics(span, scale, run->ascent, run->height);
      if (t.kind == Token::Kind::Sprite) {
        run->sprite = span.sprite;
        run->spriteSize = {t.width, SpriteHeight(span, scale)};
        run->width = t.width;
        run->advances = {t.width};
        ++i;
      } else {
        size_t j = i;
        while (j < end && l.tokens[j].span == t.span && l.tokens[j].kind != Token::Kind::Sprite &&
               l.tokens[j].kind != Token::Kind::Break)
          run->text += l.tokens[j++].text;
        i = std::max(j, i + 1);
        run->width = Measure(span, run->text, scale, &run->advances);
        if (run->text.find_first_not_of(' ') == std::string::npos) {
          x += run->width;
          continue;
        }
      }
      out.runs.push_back({run, {x, baseline}});
      x += run->width;
    }
  }

  // A line with right-to-left letters or letters from the fallback face: its characters are put in visual order,
  // then cut into runs of one span, one face and one level, each a stretch of the text in reading order.
  void PlaceMixed(TextLayout& out, const Line& l, size_t end, float x, float baseline, float scale) {
    struct Unit {
      size_t token, at, bytes;
      bool fallback;
    };
    std::vector<Unit> units;
    std::vector<Bidi> classes;
    for (size_t i = 0; i < end; ++i) {
      const Token& t = l.tokens[i];
      if (t.kind == Token::Kind::Break) continue;
      if (t.kind == Token::Kind::Sprite) {
        units.push_back({i, 0, 0, false});
        classes.push_back(Bidi::ON);
        continue;
      }
      TextStyle st = Scaled(spans_[t.span].style, scale);
      for (size_t p = 0; p < t.text.size();) {
        size_t n = CharLength(t.text, p);
        uint32_t cp = Decode(std::string_view(t.text).substr(p, n))[0];
        units.push_back({i, p, n, FromFallback(st, cp)});
        classes.push_back(BidiClass(cp));
        p += n;
      }
    }
    std::vector<uint8_t> levels = Levels(std::move(classes));
    std::vector<size_t> order = VisualOrder(levels);
    auto sprite = [&](size_t u) { return l.tokens[units[u].token].kind == Token::Kind::Sprite; };
    auto spanOf = [&](size_t u) { return l.tokens[units[u].token].span; };
    for (size_t v = 0; v < order.size();) {
      const size_t first = order[v];
      const Token& t = l.tokens[units[first].token];
      const Span& span = spans_[t.span];
      auto run = std::make_shared<TextRun>();
      run->style = Scaled(span.style, scale);
      run->asked = span.style.size * scale;
      if (sprite(first)) {
        Metrics(span, scale, run->ascent, run->height);
        run->sprite = span.sprite;
        run->spriteSize = {t.width, SpriteHeight(span, scale)};
        run->width = t.width;
        run->advances = {t.width};
        out.runs.push_back({run, {x, baseline}});
        x += t.width;
        ++v;
        continue;
      }
      const bool rtl = levels[first] & 1;
      size_t w = v + 1;
      while (w < order.size() && order[w] == (rtl ? order[w - 1] - 1 : order[w - 1] + 1) &&
             levels[order[w]] == levels[first] && !sprite(order[w]) && spanOf(order[w]) == t.span &&
             units[order[w]].fallback == units[first].fallback)
        ++w;
      const size_t lo = rtl ? order[w - 1] : first, hi = rtl ? first : order[w - 1];
      for (size_t u = lo; u <= hi; ++u) run->text.append(l.tokens[units[u].token].text, units[u].at, units[u].bytes);
      v = w;
      const bool fallback = units[first].fallback;
      // Right-to-left letters are shaped from their reading order. Anything else at a right-to-left level (spaces,
      // brackets, punctuation between such letters) is set left to right as it stands on screen, brackets mirrored.
      const bool shaped = ReadsRightToLeft(run->text);
      if (rtl && !shaped) {
        run->text.clear();
        for (size_t u = hi + 1; u-- > lo;) {
          std::string_view c = std::string_view(l.tokens[units[u].token].text).substr(units[u].at, units[u].bytes);
          run->text += c.size() == 1 ? Mirrored(c[0]) : c;
        }
      }
      if (shaped) run->style.letterSpacing = run->style.monospace = 0;
      Metrics(span, scale, run->ascent, run->height, fallback);
      run->width = MeasurePiece(run->style, run->text, fallback, shaped, &run->advances);
      if (run->text.find_first_not_of(' ') != std::string::npos) out.runs.push_back({run, {x, baseline}});
      x += run->width;
    }
  }

  static std::string Mirrored(char c) {
    static constexpr std::string_view kPairs = "()[]{}<>";
    size_t i = kPairs.find(c);
    return std::string(1, i == std::string_view::npos ? c : kPairs[i ^ 1]);
  }

  // Longer text is laid out anew when it changes.
  static constexpr size_t kRetextBytes = 128;

  class Fonts fonts_;
  std::vector<Span> spans_;
  float lineSpacing_ = 1.2f;
};

}  // namespace

static TextEngine* g_installedText = nullptr;

static SdlTextEngine& Builtin() {
  static SdlTextEngine engine;
  return engine;
}

TextEngine& TextEngine::Get() {
  if (g_installedText) return *g_installedText;
  return Builtin();
}

void CloseOpenFonts() { Builtin().Fonts().CloseAll(); }
size_t OpenFontCount() { return Builtin().Fonts().Count(); }

void TextEngine::Install(TextEngine* engine) { g_installedText = engine; }

std::string TextEngine::Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<')
      out += "<noparse><</noparse>";
    else
      out += c;
  }
  return out;
}

}  // namespace tolva
