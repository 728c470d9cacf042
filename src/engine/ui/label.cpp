#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/content/library.h"
#include "engine/content/theme_version.h"
#include "engine/core/log.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/ui/content_change.h"
#include "engine/ui/label_figures.h"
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

/// Whether the `n` bytes at `a` and at `b` are the same, read a word at a time where there are as many (the words
/// between a countdown's figures): no read reaches past the stretch, so figures a caller wrote just before beside
/// it are not waited for.
bool SameStretch(const char* a, const char* b, size_t n) {
  if (n >= 8) {
    uint64_t x, y;
    for (size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) return false;
    }
    std::memcpy(&x, a + n - 8, 8);
    std::memcpy(&y, b + n - 8, 8);
    return x == y;
  }
  if (n >= 4) {
    uint32_t x0, x1, y0, y1;
    std::memcpy(&x0, a, 4);
    std::memcpy(&y0, b, 4);
    std::memcpy(&x1, a + n - 4, 4);
    std::memcpy(&y1, b + n - 4, 4);
    return x0 == y0 && x1 == y1;
  }
  bool same = true;
  for (size_t i = 0; i < n; ++i) same &= a[i] == b[i];
  return same;
}

bool Figure(char c) { return c >= '0' && c <= '9'; }

/// Whether the runs a figure note points into hold the text where it says: whole, for plain text a run holds whole
/// (as the engine checks a text it takes in place), or else at each noted place. A text written to the field
/// directly since is so not taken in place.
template <class Note>
bool RunsHold(const Note& note, std::string_view text) {
  if (note.count == 0 || size_t{note.places[note.count - 1].at} + note.places[note.count - 1].count > text.size())
    return false;
  if (note.whole) {
    // The runs' length is noted (`NoteFigures`): a text of another length written to the field since is not held,
    // and no run is read past its end.
    if (text.size() != note.length) return false;
    const auto& p = note.places[0];
    return SameText({p.measured - p.at, text.size()}, text) &&
           (p.drawn == p.measured || SameText({p.drawn - p.at, text.size()}, text));
  }
  bool same = true;
  for (size_t i = 0; i < note.count; ++i) {
    const auto& p = note.places[i];
    for (size_t k = 0; k < p.count; ++k) same &= p.measured[k] == text[p.at + k] && p.drawn[k] == text[p.at + k];
  }
  return same;
}

/// Whether every place of the note holds figures in `text`.
template <class Note>
bool FiguresNoted(const Note& note, std::string_view text) {
  bool figures = true;
  for (size_t i = 0; i < note.count; ++i)
    for (size_t k = note.places[i].at; k < size_t{note.places[i].at} + note.places[i].count; ++k)
      figures &= k < text.size() && Figure(text[k]);
  return figures;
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

bool SameBox(const TextBox& a, const TextBox& b) {
  return a.width == b.width && a.height == b.height && a.align == b.align && a.valign == b.valign && a.wrap == b.wrap &&
         a.lineSpacing == b.lineSpacing && a.minSize == b.minSize && a.maxSize == b.maxSize && a.ellipsis == b.ellipsis;
}

/// Two of a label's slots change layouts, each with what it was laid out from (sizes, scale, cut, style, box, rich)
/// and the text it shows.
template <class Slot>
void SwapLaidOut(Slot& a, Slot& b) {
  std::swap(a.width, b.width);
  std::swap(a.height, b.height);
  std::swap(a.scale, b.scale);
  std::swap(a.cut, b.cut);
  std::swap(a.style, b.style);
  std::swap(a.box, b.box);
  std::swap(a.rich, b.rich);
  a.layout.swap(b.layout);
  a.shown.swap(b.shown);
}

/// Whether two blocks draw any run in common.
bool RunsMeet(const TextLayout& a, const TextLayout& b) {
  for (const auto& x : a.runs)
    for (const auto& y : b.runs)
      if (x.run == y.run) return true;
  return false;
}

/// Whether two blocks stand alike but for where their runs are placed: as many runs, lines and cuts, at one scale.
bool SameShape(const TextLayout& a, const TextLayout& b) {
  return a.runs.size() == b.runs.size() && a.lines == b.lines && a.scale == b.scale && a.truncated == b.truncated;
}

/// Whether the layouts of two of a label's slots share their runs, as one laid out alike took the other's.
template <class Slot>
bool SharedRuns(const Slot& a, const Slot& b) {
  // The runs first: two layouts that do not share them (most often) are told apart by a pointer.
  if (!a.layout || !b.layout || a.layout->runs.size() != b.layout->runs.size()) return false;
  for (size_t i = 0; i < a.layout->runs.size(); ++i)
    if (a.layout->runs[i].run != b.layout->runs[i].run) return false;
  return a.scale == b.scale && SameStyle(a.style, b.style) && SameShape(*a.layout, *b.layout);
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
  DropNote();
  cache_ = {};
  drawnSpare_ = {};
  runsShared_ = false;
}

void Label::SetText(std::string_view t) {
  // A second of a rich countdown: the note tells where its figures stand, and nothing else is looked at. (A plain
  // text is the engine's to check: one comparison of its run, cheaper than a walk of the places.)
  if (rich && term.empty() && note_.version == version_ && TakeNoted(t)) return;
  SyncSlots();
  if (term.empty() && SameText(t, text)) return;
  // Figures the engine noted, in place of which only figures come, are written where they stand, without a look at
  // the rest of the layouts or at rich text's tags; the note is made once for the layouts held.
  if (rich && term.empty() && t.size() == text.size() && note_.version != version_ && NoteFigures() && TakeNoted(t))
    return;
  const bool noted = note_.version == version_;
  if (term.empty() && Retext(t)) {
    // The runs hold the new glyphs; the label's text is the one copy of its bytes, the slots' notes of it follow
    // when next read. Nothing moved and nothing else is drawn: a list that holds the label's commands draws the
    // new glyphs, and may be kept whole.
    CopyBytes(t, text);
    ++version_;
    // The runs are those noted, their figures where they were, while figures stand there still.
    if (noted && FiguresNoted(note_, text)) note_.version = note_.synced = version_;
    measured_.version = version_;
    measured_.behind = true;
    if (cache_.layout) cache_.version = version_, cache_.behind = true;
    if (Runtime::HasCurrent()) Runtime::Current().repaintDirty = true;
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

bool Label::SetFigureCharsAside(size_t at, size_t count, const char* figures) {
  if (!term.empty() || count == 0 || at > text.size() || count > text.size() - at) return false;
  bool figuresBoth = true, changed = false;
  for (size_t i = 0; i < count; ++i) {
    figuresBoth &= Digit(text[at + i]) && Digit(figures[i]);
    changed |= figures[i] != text[at + i];
  }
  if (!figuresBoth) return false;
  if (!changed) return true;
  // Written through the note where another noted place holds them, or the note made for the layouts held.
  if (note_.version == version_ && WriteNoted(at, count, figures)) return true;
  SyncSlots();
  if (note_.version != version_ && NoteFigures() && WriteNoted(at, count, figures)) return true;
  std::string now = text;
  std::copy(figures, figures + count, now.begin() + static_cast<std::ptrdiff_t>(at));
  SetText(now);
  return true;
}

void Label::MarkRunsDrawn() {
  if (note_.repaint)
    *note_.repaint = true;
  else if (Runtime::HasCurrent())
    Runtime::Current().repaintDirty = true;
}

bool Label::NoteFigures() {
  note_.version = 0;
  note_.count = 0;
  if (!term.empty()) return false;
  Cached* held[2];
  size_t layouts = 0;
  for (Cached* slot : {&measured_, &cache_}) {
    if (!slot->layout) continue;
    if (slot->version != version_) return false;
    Settle(*slot);  // the places are noted from the text the layout holds
    if (!slot->layout) return false;
    PlaceOf(*slot, 0, 0);
    held[layouts++] = slot;
  }
  if (layouts == 0) return false;
  // Runs the drawn layout shares with the measured one are written once, through the measured one's places.
  Cached& first = *held[0];
  Cached* second = layouts == 2 && !runsShared_ ? held[1] : nullptr;
  auto pointer = [](Cached& slot, const FigurePlace& p) -> char* {
    if (p.run >= slot.layout->runs.size()) return nullptr;
    std::string& run = slot.layout->runs[p.run].run->text;
    return size_t{p.inRun} + p.count <= run.size() ? run.data() + p.inRun : nullptr;
  };
  // Plain text in one run that holds it whole, in each layout written.
  auto whole = [&](Cached& slot) {
    return slot.layout->runs.size() == 1 && slot.layout->runs[0].run->text.size() == text.size();
  };
  note_.whole = !rich && text.size() <= UINT16_MAX && whole(first) && (!second || whole(*second));
  note_.length = static_cast<uint16_t>(note_.whole ? text.size() : 0);
  for (size_t i = 0; i < first.figureCount && note_.count < note_.places.size(); ++i) {
    const FigurePlace& p = first.figures[i];
    char* measured = pointer(first, p);
    if (p.count == 0 || size_t{p.at} + p.count > text.size() || !measured) continue;
    // Bytes given other characters in place since the layout was made are not the figures noted.
    bool figures = true;
    for (size_t k = p.at; k < size_t{p.at} + p.count; ++k) figures &= Figure(text[k]);
    if (!figures) continue;
    char* drawn = measured;
    if (second) {
      drawn = nullptr;
      for (size_t k = 0; k < second->figureCount && !drawn; ++k)
        if (second->figures[k].at == p.at && second->figures[k].count == p.count)
          drawn = pointer(*second, second->figures[k]);
      if (!drawn) continue;
    }
    if (note_.whole)
      note_.whole = p.inRun == p.at && (!second || drawn - p.at == second->layout->runs[0].run->text.data());
    // In the order of the text, which a text taken through the note is read in.
    size_t k = note_.count++;
    for (; k > 0 && note_.places[k - 1].at > p.at; --k) note_.places[k] = note_.places[k - 1];
    note_.places[k] = {p.at, p.count, measured, drawn};
  }
  for (size_t i = 1; i < note_.count; ++i)
    if (note_.places[i].at < note_.places[i - 1].at + note_.places[i - 1].count) note_.count = 0;
  // A countdown's seconds are its last figures. With no place, the first looked at holds none (not one of an older
  // note's, whose runs may be gone).
  note_.place = note_.count > 0 ? note_.places[note_.count - 1] : FigureNote::Place{};
  note_.repaint = Runtime::HasCurrent() ? &Runtime::Current().repaintDirty : &unframed_;
  note_.measuredText = note_.whole ? first.layout->runs[0].run->text.data() : nullptr;
  note_.drawnText = note_.whole && second ? second->layout->runs[0].run->text.data() : nullptr;
  const bool shortRun = note_.whole && !note_.drawnText && note_.length >= 4 && note_.length <= 8;
  note_.shortLength = shortRun ? note_.length : SIZE_MAX;
  note_.version = note_.synced = version_;
  return true;
}

bool Label::TakeNoted(std::string_view now) {
  const size_t n = text.size();
  // The places lie in the text (which may have been written to the field since).
  if (now.size() != n ||
      (note_.count > 0 && size_t{note_.places[note_.count - 1].at} + note_.places[note_.count - 1].count > n))
    return false;
  const char* was = text.data();
  const char* in = now.data();
  // The bytes between the places as they stand, each place's changed bytes figures in both texts.
  size_t from = 0;
  bool figures = true, changed = false;
  for (size_t i = 0; i < note_.count; ++i) {
    const FigureNote::Place& p = note_.places[i];
    if (!SameStretch(in + from, was + from, p.at - from)) return false;
    for (size_t k = p.at; k < size_t{p.at} + p.count; ++k) {
      const bool differs = in[k] != was[k];
      figures &= !differs || (Figure(in[k]) && Figure(was[k]));
      changed |= differs;
    }
    from = size_t{p.at} + p.count;
  }
  if (!SameStretch(in + from, was + from, n - from)) return false;
  if (!changed) return true;
  if (!figures || !RunsHold(note_, text)) return false;
  char* to = text.data();
  for (size_t i = 0; i < note_.count; ++i) {
    const FigureNote::Place& p = note_.places[i];
    for (size_t k = 0; k < p.count; ++k) {
      const char c = in[p.at + k];
      to[p.at + k] = c;
      p.measured[k] = c;
      p.drawn[k] = c;
    }
  }
  // As a text taken in place: the layouts hold the label's text, their notes of it follow when next read.
  note_.version = ++version_;
  MarkRunsDrawn();
  return true;
}

bool Label::WriteNoted(size_t at, size_t count, const char* figures) {
  for (size_t i = 0; i < note_.count; ++i) {
    const FigureNote::Place& p = note_.places[i];
    if (at < p.at || at + count > size_t{p.at} + p.count) continue;
    const size_t in = at - p.at;
    // The runs hold the figures written over as the text does (a plain run, the whole text).
    if (note_.whole) {
      if (!RunsHold(note_, text)) return false;
    } else {
      bool held = true;
      for (size_t k = 0; k < count; ++k) held &= p.measured[in + k] == text[at + k] && p.drawn[in + k] == text[at + k];
      if (!held) return false;
    }
    WriteAt(p, at, in, count, figures);
    note_.place = p;
    MarkRunsDrawn();
    return true;
  }
  return false;
}

uint32_t Label::TakeFiguresElsewhere(size_t at, size_t count, const char* figures, uint32_t seen) {
  // Taken through the place that holds them; the place looked at first stays where it was (a countdown's seconds,
  // which its minutes' figure at a minute's first second does not move).
  for (uint8_t i = 0; i < note_.count; ++i) {
    const FigureNote::Place& p = note_.places[i];
    if (at >= p.at && at + count <= size_t{p.at} + p.count) {
      const FigureNote::Place first = note_.place;
      note_.place = p;
      const uint32_t taken = TakeFigures(at, count, figures, seen);
      note_.place = first;
      return taken;
    }
  }
  return 0;
}

void Label::SyncSlots() {
  if (note_.version != version_ || note_.synced == version_) return;
  for (Cached* slot : {&measured_, &cache_})
    if (slot->layout && slot->version == note_.synced) slot->version = version_, slot->behind = true;
  note_.synced = version_;
}

void Label::DropNote() {
  SyncSlots();
  note_.version = 0;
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

void Label::Settle(Cached& slot) {
  if (!slot.behind) return;
  slot.behind = false;
  // A plain text taken in place lies in one run whole: a run that holds another was written over from outside.
  bool held = slot.version == version_ && term.empty() && slot.layout && slot.shown.size() == text.size() &&
              (rich || slot.layout->runs.size() != 1 || slot.layout->runs[0].run->text == text);
  if (held) {
    CopyBytes(text, slot.shown);
  } else {
    slot.layout = nullptr;
    DropNote();
  }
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

void Label::SetCharacterAlpha(const std::vector<float>& alpha, size_t first, size_t last) {
  // A write-out's next step changes the opacities of a few characters: those alone, from the first that changed
  // to the last, are written into the runs laid out; only those that may have changed are compared.
  const bool alike = !charAlpha_.empty() && alpha.size() == charAlpha_.size();
  size_t from = 0, to = alpha.size();
  if (alike) {
    to = std::min(to, last);
    from = std::min(first, to);
    from = static_cast<size_t>(std::mismatch(alpha.begin() + static_cast<std::ptrdiff_t>(from),
                                             alpha.begin() + static_cast<std::ptrdiff_t>(to),
                                             charAlpha_.begin() + static_cast<std::ptrdiff_t>(from))
                                   .first -
                               alpha.begin());
    if (from == to) return;
    while (to > from && alpha[to - 1] == charAlpha_[to - 1]) --to;
    std::copy(alpha.begin() + static_cast<std::ptrdiff_t>(from), alpha.begin() + static_cast<std::ptrdiff_t>(to),
              charAlpha_.begin() + static_cast<std::ptrdiff_t>(from));
  } else {
    if (alpha == charAlpha_) return;
    charAlpha_.assign(alpha.begin(), alpha.end());
  }
  SyncSlots();
  Settle(measured_);
  Settle(cache_);
  // The layouts kept aside hold no opacities: they are not taken back while any are shown.
  measuredSpare_.layout = nullptr;
  drawnSpare_.layout = nullptr;
  if (!measured_.layout || !cache_.layout) runsShared_ = false;  // a layout settling dropped shares nothing
  auto write = [&](Cached& slot) {
    if (!alike || !slot.layout || !WriteAlphaRange(slot.shown, *slot.layout, charAlpha_, from, to))
      ApplyCharacterAlpha(slot);
  };
  write(measured_);
  if (!runsShared_) write(cache_);
  // Nothing moved: a list that holds the label's commands draws the new opacities.
  if (Runtime::HasCurrent()) Runtime::Current().repaintDirty = true;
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
  SyncSlots();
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

namespace {

/// A text style as resolved from the theme, unscaled, and what it was resolved from: a label's fields that make
/// it and the theme current then (`ThemeVersion`). Styles follow nothing else, so any label whose fields are the
/// same takes it while the theme stands; the fields are public and written from anywhere, so each is compared.
struct ResolvedStyleEntry {
  static constexpr size_t kLongestName = 23;
  uint64_t theme = 0;  // 0: nothing resolved
  char name[kLongestName];
  uint8_t length = 0;
  FontFace font = FontFace::Regular;
  bool upper = false, colorSet = false;
  float size = 0;
  Color color;
  TextStyle style;
};

/// The styles resolved last, by what they were resolved from: the handful of styles a screen uses are each read
/// from the theme once.
thread_local std::array<ResolvedStyleEntry, 64> resolvedStyles;

/// The style as the theme and the label's fields make it, unscaled.
TextStyle StyleFromTheme(const Label& l) {
  TextStyle st;
  st.face = l.font;
  st.size = 32;
  st.color = l.color;
  st.upper = l.upper;
  if (!l.style.empty() && ContentLibrary::HasCurrent()) {
    auto& lib = ContentLibrary::Current();
    if (const Node* s = lib.ThemeEntry("text", l.style)) {
      if (const Node* f = s->Get("font"))
        if (auto v = TypeOf<FontFace>().enumInfo->Parse(f->text)) st.face = static_cast<FontFace>(*v);
      if (const Node* z = s->Get("size")) st.size = std::strtof(z->text.c_str(), nullptr);
      if (const Node* u = s->Get("upper")) st.upper = u->text == "true";
      if (const Node* c = s->Get("color"); c && !l.colorSet)
        if (auto col = lib.ThemeColor(c->text)) st.color = *col;
      if (const Node* ls = s->Get("tracking")) st.letterSpacing = std::strtof(ls->text.c_str(), nullptr);
    }
  }
  if (l.size > 0) st.size = l.size;
  return st;
}

uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace

TextStyle Label::ResolvedStyle(float scale) const {
  TextStyle st;
  // A label that names no style reads nothing from the theme; one whose name is long is read each time.
  if (style.empty() || style.size() > ResolvedStyleEntry::kLongestName) {
    st = StyleFromTheme(*this);
  } else {
    uint32_t h = 2166136261u;
    for (char c : style) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    h ^= static_cast<uint32_t>(font) * 0x9e3779b9u ^ (upper ? 0x85ebca6bu : 0) ^ (colorSet ? 0xc2b2ae35u : 0);
    h ^= FloatBits(size) * 0x27d4eb2du ^ FloatBits(color.r) ^ FloatBits(color.g) * 3 ^ FloatBits(color.b) * 5 ^
         FloatBits(color.a) * 7;
    h = (h ^ (h >> 16)) * 0x45d9f3bu;  // every bit of the fields reaches the low bits that pick the entry
    h ^= h >> 16;
    ResolvedStyleEntry& e = resolvedStyles[h % resolvedStyles.size()];
    const uint64_t theme = ThemeVersion();
    if (e.theme != theme || e.length != style.size() || !SameBytes(e.name, style.data(), style.size()) ||
        e.font != font || e.upper != upper || e.colorSet != colorSet || e.size != size || !(e.color == color)) {
      e.style = StyleFromTheme(*this);
      e.theme = theme;
      std::memcpy(e.name, style.data(), style.size());
      e.length = static_cast<uint8_t>(style.size());
      e.font = font;
      e.upper = upper;
      e.colorSet = colorSet;
      e.size = size;
      e.color = color;
    }
    st = e.style;
  }
  st.size *= scale;
  st.letterSpacing *= scale;
  return st;
}

std::shared_ptr<TextLayout> Label::LayoutFor(float widthUnits, float heightUnits, float scale, bool cut, Cached& slot) {
  SyncSlots();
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
  DropNote();  // it may point into the layout given up
  const bool drawn = &slot == &cache_;
  Cached& spare = drawn ? drawnSpare_ : measuredSpare_;
  const TextBox box = BoxOf(widthUnits, heightUnits, scale, cut, st.size);
  if (TakeSpare(slot, spare, drawn ? measured_ : cache_, shown, widthUnits, heightUnits, scale, cut, st, box))
    return slot.layout;
  // The layout given up waits aside (none that holds opacities), with what it was laid out from, and the slot
  // takes the room of the text that waited: the new text goes into the room an older one had, so a countdown that
  // changes its length takes no new room. Every other field of the slot is as a slot made anew has it.
  if (slot.layout && charAlpha_.empty()) SwapLaidOut(spare, slot);
  slot.shown.assign(shown);
  slot.width = widthUnits;
  slot.height = heightUnits;
  slot.scale = scale;
  slot.cut = cut;
  slot.style = st;
  slot.box = box;
  slot.rich = rich;
  slot.layout = nullptr;
  slot.version = version_;
  slot.behind = slot.figuresNoted = false;
  slot.figureCount = 0;
  slot.figures = {};
  slot.layout = TextEngine::Get().Layout(shown, st, box, rich, Sprites());
  if (!charAlpha_.empty()) ApplyCharacterAlpha(slot);
  ShareRuns(slot, &slot == &cache_ ? measured_ : cache_);
  runsShared_ = SharedRuns(measured_, cache_);
  return slot.layout;
}

bool Label::TakeSpare(Cached& slot, Cached& spare, const Cached& other, const std::string& shown, float widthUnits,
                      float heightUnits, float scale, bool cut, const TextStyle& st, const TextBox& box) {
  if (!spare.layout || !charAlpha_.empty() || spare.shown.size() != shown.size() || spare.width != widthUnits ||
      spare.height != heightUnits || spare.scale != scale || spare.cut != cut || spare.rich != rich ||
      !SameStyle(spare.style, st) || !SameBox(spare.box, box))
    return false;
  const bool shared = other.layout && RunsMeet(*spare.layout, *other.layout);
  if (shared) {
    // Runs the other slot draws are written through that slot alone: they are taken where they hold the text as
    // that slot's layout does (the other spare, taken back by that slot first, shared them).
    if (other.version != version_ || other.shown != shown || !SharedRuns(spare, other)) return false;
  } else if (!TextEngine::Get().Retext(*spare.layout, spare.shown, shown, st, box, rich)) {
    return false;  // the engine checks that the runs still hold the text the spare notes
  }
  // The layouts change places, each with what it was laid out from.
  SwapLaidOut(slot, spare);
  CopyBytes(shown, slot.shown);
  runsShared_ = shared || SharedRuns(measured_, cache_);
  slot.version = version_;
  slot.behind = slot.figuresNoted = false;
  slot.figureCount = 0;
  return true;
}

TextBox Label::BoxFor(const Cached& slot) const {
  return BoxOf(slot.width, slot.height, slot.scale, slot.cut, slot.style.size);
}

TextBox Label::BoxOf(float widthUnits, float heightUnits, float scale, bool cut, float styleSize) const {
  TextBox box;
  box.width = widthUnits > 0 ? widthUnits * scale : 0;
  box.height = heightUnits > 0 ? heightUnits * scale : 0;
  box.align = align;
  box.valign = valign;
  box.wrap = wrap;
  box.lineSpacing = spacing;
  box.ellipsis = cut;
  if (minSize > 0) {
    box.minSize = std::min(std::max(minSize, kLeastShrunk) * scale, styleSize);
    box.maxSize = styleSize;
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
