#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/content/library.h"
#include "engine/core/log.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/ui/content_change.h"
#include "engine/ui/ui_system.h"

namespace tolva {

SpriteLookup& Label::Sprites() {
  // Inline sprites are the art at "TextSprites/<name>", drawn at a fixed height and scaled with the type.
  static SpriteLookup lookup = [](std::string_view name) -> std::optional<std::pair<TextureId, float>> {
    std::string address = "TextSprites/" + std::string(name);
    SpriteCatalogue& art = SpriteCatalogue::Get();
    if (!Renderer::Current() || !art.Exists(address)) return std::nullopt;
    auto info = art.Resolve(address, 96);
    if (!info) return std::nullopt;
    return std::pair{info->texture, info->aspect};
  };
  return lookup;
}

namespace {
// A countdown's text is a few words long: read and written a word at a time, it costs less than a call.
bool SameBytes(std::string_view a, std::string_view b) {
  size_t n = a.size();
  if (n != b.size()) return false;
  if (n < 8 || n > 16) return a == b;
  uint64_t a0, a1, b0, b1;
  std::memcpy(&a0, a.data(), 8);
  std::memcpy(&b0, b.data(), 8);
  std::memcpy(&a1, a.data() + n - 8, 8);
  std::memcpy(&b1, b.data() + n - 8, 8);
  return a0 == b0 && a1 == b1;
}

/// Writes `from` over the start of `to`, which holds at least as many bytes.
void CopyBytes(std::string_view from, std::string& to) {
  size_t n = from.size();
  if (n < 8 || n > 16) return void(std::copy(from.begin(), from.end(), to.begin()));
  uint64_t w0, w1;
  std::memcpy(&w0, from.data(), 8);
  std::memcpy(&w1, from.data() + n - 8, 8);
  std::memcpy(to.data(), &w0, 8);
  std::memcpy(to.data() + n - 8, &w1, 8);
}

bool SameStyle(const TextStyle& a, const TextStyle& b) {
  return a.face == b.face && a.size == b.size && a.color.r == b.color.r && a.color.g == b.color.g &&
         a.color.b == b.color.b && a.color.a == b.color.a && a.bold == b.bold && a.italic == b.italic &&
         a.underline == b.underline && a.strike == b.strike && a.upper == b.upper &&
         a.letterSpacing == b.letterSpacing && a.monospace == b.monospace;
}

bool SameRun(const TextRun& a, const TextRun& b) {
  return a.text == b.text && SameStyle(a.style, b.style) && a.asked == b.asked && a.width == b.width &&
         a.advances == b.advances && a.ascent == b.ascent && a.height == b.height && a.sprite == b.sprite &&
         a.spriteSize == b.spriteSize && a.charAlpha == b.charAlpha;
}

/// Whether two blocks stand alike but for where their runs are placed: as many runs, lines and cuts, at one scale.
bool SameShape(const TextLayout& a, const TextLayout& b) {
  return a.runs.size() == b.runs.size() && a.lines == b.lines && a.scale == b.scale && a.truncated == b.truncated;
}

/// Whether the layouts of two of a label's slots share their runs, as one laid out alike took the other's.
template <class Slot>
bool SharedRuns(const Slot& a, const Slot& b) {
  if (!a.layout || !b.layout || a.scale != b.scale || !SameStyle(a.style, b.style) || !SameShape(*a.layout, *b.layout))
    return false;
  for (size_t i = 0; i < a.layout->runs.size(); ++i)
    if (a.layout->runs[i].run != b.layout->runs[i].run) return false;
  return true;
}

/// Gives the layout just made for `slot` the runs of `other`'s where they come out alike, so that a text taken in
/// place is checked and written once for both.
template <class Slot>
void ShareRuns(Slot& slot, const Slot& other) {
  // The same text in the same style, as one line or the same lines: the runs come out alike, placed otherwise.
  if (!other.layout || other.shown != slot.shown || other.scale != slot.scale || !SameStyle(other.style, slot.style) ||
      !SameShape(*slot.layout, *other.layout))
    return;
  auto &mine = slot.layout->runs, &theirs = other.layout->runs;
  for (size_t i = 0; i < mine.size(); ++i)
    if (mine[i].run != theirs[i].run && !SameRun(*mine[i].run, *theirs[i].run)) return;
  for (size_t i = 0; i < mine.size(); ++i) mine[i].run = theirs[i].run;
}

}  // namespace

void Label::OnAfterLoad() { object().MarkLayoutDirty(); }

void Label::OnDisable() { ReleaseDrawn(); }

void Label::ReleaseDrawn() {
  cache_ = {};
  runsShared_ = false;
}

void Label::SetText(std::string_view t) {
  if (term.empty() && SameBytes(t, text)) return;
  // Rich text is the engine's to parse again; figures it noted in place of which only figures come are written
  // where they stand, without a look at the tags. Plain text is checked by the engine at once.
  if (term.empty() && rich && t.size() == text.size() && TakeFigures(t)) {
    // Only figures the layouts noted changed, and they are written where they stand: nothing moved.
    if (Runtime::HasCurrent()) Runtime::Current().drawDirty = true;
    return;
  }
  if (term.empty() && Retext(t)) {
    // The runs hold the new glyphs; the label's text is the one copy of its bytes, the slots' notes of it follow
    // when next read. Nothing moved and nothing else is drawn: a list that holds the label's commands draws the
    // new glyphs, and may be kept whole.
    CopyBytes(t, text);
    ++version_;
    measured_.version = version_;
    measured_.behind = true;
    if (cache_.layout) cache_.version = version_, cache_.behind = true;
    if (Runtime::HasCurrent()) Runtime::Current().drawDirty = true;
    return;
  }
  Settle(measured_);
  Settle(cache_);
  ++version_;
  text.assign(t);
  term.key.clear();
  // Where the new text keeps the label's line as it was, only the label is laid out and drawn anew.
  MarkContentChanged(object());
}

namespace {
bool Figure(char c) { return c >= '0' && c <= '9'; }

/// Writes `count` bytes of `from` into `to` at `at`, a byte at a time: a countdown writes one or two.
void PutBytes(const char* from, size_t count, std::string& to, size_t at) {
  for (size_t i = 0; i < count; ++i) to[at + i] = from[i];
}
}  // namespace

bool Label::SetFigures(size_t at, size_t count, uint32_t value) {
  if (!term.empty() || count == 0 || count > 10 || at > text.size() || count > text.size() - at) return false;
  // The new figures, compared with those shown without a branch on each: a caller's count of figures stays, so
  // the loops here and below run alike every second.
  char figures[10];
  bool figuresShown = true, changed = false;
  for (size_t i = count; i-- > 0; value /= 10) {
    const char shown = text[at + i];
    figures[i] = static_cast<char>('0' + value % 10);
    figuresShown &= Figure(shown);
    changed |= figures[i] != shown;
  }
  if (!figuresShown) return false;
  if (!changed) return true;
  // The run that holds the figures in each layout, found and written in one pass: a countdown's second is a few
  // looks at the label and its runs.
  auto runOf = [&](Cached& slot) -> char* {
    if (!slot.layout || slot.version != version_) return nullptr;
    if (!slot.figuresNoted) {
      Settle(slot);  // the places are noted from the text the layout holds
      if (!slot.layout) return nullptr;
      PlaceOf(slot, at, count);
    }
    for (size_t i = 0; i < slot.figureCount; ++i) {
      const FigurePlace& p = slot.figures[i];
      if (at < p.at || at + count > size_t{p.at} + p.count || p.run >= slot.layout->runs.size()) continue;
      // The run holds those figures as the text does: a text written to the field since is laid out again, and
      // letters the engine took in place are its to check.
      std::string& run = slot.layout->runs[p.run].run->text;
      const size_t i0 = p.inRun + (at - p.at);
      if (i0 + count > run.size()) return nullptr;
      bool same = true;
      for (size_t k = 0; k < count; ++k) same &= run[i0 + k] == text[at + k];
      return same ? run.data() + i0 : nullptr;
    }
    return nullptr;
  };
  char* measuredRun = measured_.layout ? runOf(measured_) : nullptr;
  char* drawnRun = nullptr;
  bool inPlace = measured_.layout ? measuredRun != nullptr : true;
  if (inPlace && cache_.layout) {
    if (measuredRun && runsShared_) {
      inPlace = cache_.version == version_;  // its runs are the measured layout's
    } else {
      drawnRun = runOf(cache_);
      inPlace = drawnRun != nullptr;
    }
  }
  if (inPlace && (measuredRun || drawnRun)) {
    for (size_t k = 0; k < count; ++k) {
      text[at + k] = figures[k];
      if (measuredRun) measuredRun[k] = figures[k];
      if (drawnRun) drawnRun[k] = figures[k];
    }
    // As a text taken in place: the layouts hold the label's text, their notes of it follow when next read.
    ++version_;
    if (measured_.layout) measured_.version = version_, measured_.behind = true;
    if (cache_.layout) cache_.version = version_, cache_.behind = true;
    if (Runtime::HasCurrent()) Runtime::Current().drawDirty = true;
    return true;
  }
  std::string now = text;
  PutBytes(figures, count, now, at);
  SetText(now);
  return true;
}

const FigurePlace* Label::PlaceOf(Cached& slot, size_t at, size_t count) const {
  if (!slot.figuresNoted) {
    // Once per layout: the engine tells where its figures may change alike, from the text it was laid out from.
    slot.figuresNoted = true;
    slot.figureCount = 0;
    if (&slot == &cache_ && runsShared_ && measured_.figuresNoted) {
      // The runs it shares with the measured layout stand where that one's do (noted first by every caller).
      slot.figureCount = measured_.figureCount;
      slot.figures = measured_.figures;
    } else if (slot.shown == text) {
      const size_t n = TextEngine::Get().FigurePlaces(*slot.layout, text, slot.style, BoxFor(slot), rich,
                                                      slot.figures.data(), slot.figures.size());
      slot.figureCount = static_cast<uint8_t>(std::min(n, slot.figures.size()));
    }
  }
  for (size_t i = 0; i < slot.figureCount; ++i) {
    const FigurePlace& p = slot.figures[i];
    if (at >= p.at && at + count <= size_t{p.at} + p.count) return &p;
  }
  return nullptr;
}

bool Label::FiguresInPlace(size_t at, size_t count) {
  bool held = false;
  for (Cached* slot : {&measured_, &cache_}) {
    if (slot->behind) Settle(*slot);
    if (!slot->layout) continue;
    if (slot->version != version_) return false;
    // Runs the drawn layout shares with the measured one were looked at with those: a second costs one look.
    if (slot == &cache_ && runsShared_ && measured_.layout) continue;
    const FigurePlace* p = PlaceOf(*slot, at, count);
    if (!p || p->run >= slot->layout->runs.size()) return false;
    // The run holds those figures as the text does: a text written to the field since is laid out again, and
    // letters the engine took in place are its to check.
    const std::string& run = slot->layout->runs[p->run].run->text;
    const size_t in = p->inRun + (at - p->at);
    if (in + count > run.size()) return false;
    for (size_t i = 0; i < count; ++i)
      if (run[in + i] != text[at + i] || !Figure(text[at + i])) return false;
    held = true;
  }
  return held;
}

void Label::WriteFigures(size_t at, size_t count, const char* figures) {
  PutBytes(figures, count, text, at);
  for (Cached* slot : {&measured_, &cache_}) {
    if (!slot->layout) continue;
    PutBytes(figures, count, slot->shown, at);
    // Runs the two layouts share take the figures once.
    if (slot == &cache_ && runsShared_ && measured_.layout) continue;
    const FigurePlace& p = *PlaceOf(*slot, at, count);
    PutBytes(figures, count, slot->layout->runs[p.run].run->text, p.inRun + (at - p.at));
  }
}

bool Label::TakeFigures(std::string_view now) {
  // The stretches of bytes that changed, each of figures that a noted place holds.
  struct Stretch {
    size_t at, count;
  };
  Stretch changed[4];
  size_t stretches = 0;
  for (size_t i = 0, n = now.size(); i < n;) {
    if (now[i] == text[i]) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < n && now[end] != text[end]) {
      if (!Figure(now[end])) return false;
      ++end;
    }
    if (stretches == std::size(changed) || !FiguresInPlace(i, end - i)) return false;
    changed[stretches++] = {i, end - i};
    i = end;
  }
  for (size_t k = 0; k < stretches; ++k) WriteFigures(changed[k].at, changed[k].count, now.data() + changed[k].at);
  return stretches > 0;
}

bool Label::Retext(std::string_view now) {
  // What layout measured, and what was drawn if anything was, must hold the text as it stands to take the new.
  if (now.size() != text.size() || !measured_.layout || measured_.version != version_) return false;
  bool drawn = cache_.layout != nullptr;
  if (drawn && cache_.version != version_) return false;
  TextEngine& engine = TextEngine::Get();
  if (!engine.Retext(*measured_.layout, text, now, measured_.style, BoxFor(measured_), rich)) return false;
  // Drawn as measured, the two layouts share their runs: the answer and the glyphs written serve both.
  return !drawn || runsShared_ || engine.Retext(*cache_.layout, text, now, cache_.style, BoxFor(cache_), rich);
}

void Label::Settle(Cached& slot) const {
  if (!slot.behind) return;
  slot.behind = false;
  // A plain text taken in place lies in one run whole: a run that holds another was written over from outside.
  bool held = slot.version == version_ && term.empty() && slot.layout && slot.shown.size() == text.size() &&
              (rich || slot.layout->runs.size() != 1 || slot.layout->runs[0].run->text == text);
  if (held)
    CopyBytes(text, slot.shown);
  else
    slot.layout = nullptr;
}

namespace {

/// Writes the opacities of code points [from, to) of `alpha` into the runs of `layout`, laid out from `shown` and
/// given every opacity before: the runs before them are stepped over whole, a run's code points being as many as
/// its opacities. False, with the runs as they were or in part written, where a run is not the shown text at its
/// place (its opacities must be written whole).
bool WriteAlphaRange(const std::string& shown, TextLayout& layout, const std::vector<float>& alpha, size_t from,
                     size_t to) {
  size_t at = 0, index = 0;
  for (auto& placed : layout.runs) {
    if (index >= to) break;
    TextRun& run = *placed.run;
    if (run.text.empty()) continue;
    // The spaces and line breaks the layout left out before the run.
    while (at < shown.size() && (shown[at] == ' ' || shown[at] == '\n') && shown[at] != run.text[0]) {
      ++at;
      ++index;
    }
    const size_t n = run.charAlpha.size();
    if (n == 0 || shown.compare(at, run.text.size(), run.text) != 0) return false;
    for (size_t i = std::max(index, from), end = std::min(index + n, to); i < end; ++i)
      run.charAlpha[i - index] = alpha[i] * alpha[i];
    at += run.text.size();
    index += n;
  }
  return true;
}

}  // namespace

void Label::SetCharacterAlpha(const std::vector<float>& alpha) {
  // A write-out's next step changes the opacities of a few characters: those alone, from the first that changed
  // to the last, are written into the runs laid out.
  const bool alike = !charAlpha_.empty() && alpha.size() == charAlpha_.size();
  size_t from = 0, to = alpha.size();
  if (alike) {
    from = static_cast<size_t>(std::mismatch(alpha.begin(), alpha.end(), charAlpha_.begin()).first - alpha.begin());
    if (from == to) return;
    while (to > from && alpha[to - 1] == charAlpha_[to - 1]) --to;
    std::copy(alpha.begin() + static_cast<std::ptrdiff_t>(from), alpha.begin() + static_cast<std::ptrdiff_t>(to),
              charAlpha_.begin() + static_cast<std::ptrdiff_t>(from));
  } else {
    if (alpha == charAlpha_) return;
    charAlpha_.assign(alpha.begin(), alpha.end());
  }
  Settle(measured_);
  Settle(cache_);
  if (!measured_.layout || !cache_.layout) runsShared_ = false;  // a layout settling dropped shares nothing
  auto write = [&](Cached& slot) {
    if (!alike || !slot.layout || !WriteAlphaRange(slot.shown, *slot.layout, charAlpha_, from, to))
      ApplyCharacterAlpha(slot);
  };
  write(measured_);
  if (!runsShared_) write(cache_);
  // Nothing moved: a list that holds the label's commands draws the new opacities.
  if (Runtime::HasCurrent()) Runtime::Current().drawDirty = true;
}

void Label::ApplyCharacterAlpha(Cached& slot) const {
  if (!slot.layout) return;
  // The runs hold the text's characters in order but for the spaces and line breaks a layout leaves out (a line's
  // last spaces): those are stepped over, so each character takes the opacity of its place in the text.
  const std::string& shown = slot.shown;
  size_t at = 0;
  size_t index = 0;
  auto length = [](unsigned char lead) -> size_t { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; };
  for (auto& placed : slot.layout->runs) {
    TextRun& run = *placed.run;
    if (charAlpha_.empty()) {
      run.charAlpha.clear();
      continue;
    }
    run.charAlpha.clear();
    for (size_t k = 0; k < run.text.size(); k += length(static_cast<unsigned char>(run.text[k]))) {
      while (at < shown.size() && (shown[at] == ' ' || shown[at] == '\n') && shown[at] != run.text[k]) {
        ++at;
        ++index;
      }
      // A run's colour tints its glyphs and the command that draws it again, so an alpha tag's opacity shows
      // squared: so does this one, and a character shows as the tag of its opacity would show it.
      const float alpha = index < charAlpha_.size() ? charAlpha_[index] : 1.f;
      run.charAlpha.push_back(alpha * alpha);
      if (at < shown.size()) at += length(static_cast<unsigned char>(shown[at]));
      ++index;
    }
  }
}

void Label::SetTerm(std::string t) {
  if (t == term.key) return;
  Settle(measured_);
  Settle(cache_);
  ++version_;
  term.key = std::move(t);
  object().MarkLayoutDirty();
}

std::string Label::Shown() const {
  if (term.empty()) return text;
  auto& resolve = Term::Resolver();
  if (resolve)
    if (auto t = resolve(term.key)) return *t;
  return term.key;
}

std::string Label::VisibleText() const {
  std::string s = Shown();
  if (!rich) return s;
  // Scripts compare what a player reads: markup is dropped.
  std::string plain;
  bool inTag = false;
  for (char c : s) {
    if (c == '<')
      inTag = true;
    else if (c == '>' && inTag)
      inTag = false;
    else if (!inTag)
      plain += c;
  }
  return plain;
}

TextStyle Label::ResolvedStyle(float scale) const {
  TextStyle st;
  st.face = font;
  st.size = 32;
  st.color = color;
  st.upper = upper;
  if (!style.empty() && ContentLibrary::HasCurrent()) {
    auto& lib = ContentLibrary::Current();
    if (const Node* s = lib.ThemeEntry("text", style)) {
      if (const Node* f = s->Get("font"))
        if (auto v = TypeOf<FontFace>().enumInfo->Parse(f->text)) st.face = static_cast<FontFace>(*v);
      if (const Node* z = s->Get("size")) st.size = std::strtof(z->text.c_str(), nullptr);
      if (const Node* u = s->Get("upper")) st.upper = u->text == "true";
      if (const Node* c = s->Get("color"); c && !colorSet)
        if (auto col = lib.ThemeColor(c->text)) st.color = *col;
      if (const Node* ls = s->Get("tracking")) st.letterSpacing = std::strtof(ls->text.c_str(), nullptr);
    }
  }
  if (size > 0) st.size = size;
  st.size *= scale;
  st.letterSpacing *= scale;
  return st;
}

std::shared_ptr<TextLayout> Label::LayoutFor(float widthUnits, float heightUnits, float scale, bool cut, Cached& slot) {
  Settle(measured_);
  Settle(cache_);
  // Literal text is compared where it stands: a frame that draws the same text copies nothing.
  std::string translated;
  const std::string& shown = term.empty() ? text : (translated = Shown());
  TextStyle st = ResolvedStyle(scale);
  if (slot.layout && SameStyle(slot.style, st) && slot.shown == shown && slot.width == widthUnits &&
      slot.height == heightUnits && slot.scale == scale && slot.cut == cut) {
    slot.version = version_;  // it holds the text as it stands, whatever was set on the way
    return slot.layout;
  }
  slot = {shown, widthUnits, heightUnits, scale, cut, st, nullptr, version_};
  slot.layout = TextEngine::Get().Layout(shown, st, BoxFor(slot), rich, Sprites());
  if (!charAlpha_.empty()) ApplyCharacterAlpha(slot);
  ShareRuns(slot, &slot == &cache_ ? measured_ : cache_);
  runsShared_ = SharedRuns(measured_, cache_);
  return slot.layout;
}

TextBox Label::BoxFor(const Cached& slot) const {
  TextBox box;
  box.width = slot.width > 0 ? slot.width * slot.scale : 0;
  box.height = slot.height > 0 ? slot.height * slot.scale : 0;
  box.align = align;
  box.valign = valign;
  box.wrap = wrap;
  box.lineSpacing = spacing;
  box.ellipsis = slot.cut;
  if (minSize > 0) {
    box.minSize = std::min(std::max(minSize, kLeastShrunk) * slot.scale, slot.style.size);
    box.maxSize = slot.style.size;
  }
  return box;
}

Vec2 Label::PreferredSize(float availableWidth) {
  float scale = UiSystem::Get().Scale();
  auto layout = LayoutFor(wrap && availableWidth > 0 ? availableWidth : -1, 0, scale, false, measured_);
  return {std::ceil(layout->size.x / scale), std::ceil(layout->size.y / scale)};
}

void Label::Draw(DrawContext& ctx) {
  if (ctx.alpha <= 0 || color.a <= 0) return ReleaseDrawn();
  // Lay out in the drawn frame's scale, so a scaled button keeps sharp text.
  float unitsW = ctx.pixels.w / ctx.scale, unitsH = ctx.pixels.h / ctx.scale;
  // Glyphs do not shrink in proportion: a line that fits its box at the window's scale can come out a pixel wider
  // when drawn smaller (a pressed button, a panel fitted into a short window). Such a line is not cut.
  bool cut = ellipsis;
  float ui = UiSystem::Get().Scale();
  if (cut && !wrap && ctx.scale < ui) {
    auto natural = LayoutFor(-1, 0, ui, false, measured_);
    cut = natural->size.x / ui > unitsW + 0.5f / ui;
  }
  auto layout = LayoutFor(unitsW, unitsH, ctx.scale, cut, cache_);
  for (auto& placed : layout->runs) {
    TextCmd t;
    t.origin = {ctx.pixels.x + placed.origin.x, ctx.pixels.y + placed.origin.y};
    t.run = placed.run;
    t.color = placed.run->style.color;
    t.alpha = ctx.alpha;
    ctx.list.Text(t);
  }
}

TOLVA_COMPONENT(Label, "label");

}  // namespace tolva
