#pragma once
// A label's figures written in place: a countdown's second, through the note of where the label's layouts show
// its figures (`Label::FigureNote`). Inlined where the caller's count is known, a second is a few loads, compares
// and writes.
#include "engine/ui/label.h"

namespace tolva {

[[gnu::always_inline]] inline void Label::WriteAt(const FigureNote::Place& p, size_t at, size_t in, size_t count,
                                                  const char* figures) {
  char* shown = text.data();
  for (size_t k = 0; k < count; ++k) {
    shown[at + k] = figures[k];
    p.measured[in + k] = figures[k];
    p.drawn[in + k] = figures[k];
  }
  note_.version = ++version_;
}

[[gnu::always_inline]] inline bool Label::WholeRunsHold(const char* shown, size_t n) const {
  // The text's bytes are compared with the run, never the same bytes and never none (a place lies in it): a text of
  // a countdown's length is two words read from either end.
  const char* run = note_.measuredText;
  const bool held = n >= 4 && n <= 16 ? (n >= 8 ? SameEnds<uint64_t>(run, shown, n) : SameEnds<uint32_t>(run, shown, n))
                                      : SameBytes(run, shown, n);
  return n == note_.length && held && (!note_.drawnText || SameBytes(note_.drawnText, shown, n));
}

[[gnu::always_inline]] inline bool Label::RunsHoldAt(const char* shown, size_t n, size_t at, size_t in,
                                                     size_t count) const {
  // A countdown's plain text: one run, read in two words.
  if (n == note_.shortLength) return SameEnds<uint32_t>(note_.measuredText, shown, n);
  if (note_.whole) return WholeRunsHold(shown, n);
  if (at + count > n) return false;
  const FigureNote::Place& p = note_.place;
  bool held = true;
  for (size_t k = 0; k < count; ++k) held &= p.measured[in + k] == shown[at + k] && p.drawn[in + k] == shown[at + k];
  return held;
}

[[gnu::always_inline]] inline bool Label::SetFigures(size_t at, size_t count, uint32_t value) {
  if (count == 0 || count > 10) return false;
  char figures[10];
  for (size_t i = count; i-- > 0; value /= 10) figures[i] = static_cast<char>('0' + value % 10);
  return SetFigureChars(at, count, figures);
}

[[gnu::always_inline]] inline bool Label::SetFigureChars(size_t at, size_t count, const char* figures) {
  // A countdown's second: the place written through last holds the figures, the runs still hold the text (a plain
  // run whole, else at the bytes written over: then the text's bytes are the figures the runs hold), the characters
  // given are figures.
  const FigureNote::Place& p = note_.place;
  const size_t in = at - p.at;
  // A term is set through `SetTerm`, which leaves the note behind; the note's places hold figures in its runs.
  if (note_.version != version_ || in >= p.count || count > p.count - in)
    return SetFigureCharsAside(at, count, figures);
  char* shown = text.data();
  const size_t n = text.size();
  if (at + count > n) return SetFigureCharsAside(at, count, figures);
  bool figuresBoth = true, changed = false;
  for (size_t k = 0; k < count; ++k) {
    figuresBoth &= Digit(figures[k]);
    changed |= shown[at + k] != figures[k];
  }
  if (!figuresBoth || !RunsHoldAt(shown, n, at, in, count)) return SetFigureCharsAside(at, count, figures);
  if (!changed) return true;
  bool* repaint = note_.repaint;
  WriteAt(p, at, in, count, figures);
  *repaint = true;
  return true;
}

[[gnu::always_inline]] inline uint32_t Label::TakeFigures(size_t at, size_t count, const char* figures, uint32_t seen) {
  // One look at the versions for the text and its note (a version is never 0, the note's is 0 when there is none),
  // one at the place written through last (or, at a minute's first second, the others), one at what the runs hold;
  // then the writes.
  if (count == 0 || ((version_ ^ seen) | (note_.version ^ seen)) != 0) return 0;
  const size_t in = at - note_.place.at;
  if (in >= note_.place.count || (count > 1 && in + count > note_.place.count)) [[unlikely]]
    return TakeFiguresElsewhere(at, count, figures, seen);
  bool figuresAll = true;
  for (size_t k = 0; k < count; ++k) figuresAll &= Digit(figures[k]);
  if (!figuresAll) return 0;
  char* shown = text.data();
  const size_t n = text.size();
  // Everything read before the first write, which the compiler cannot tell from the label's fields.
  bool* repaint = note_.repaint;
  const uint32_t next = seen + 1;
  if (n == note_.shortLength) [[likely]] {
    // A countdown's plain text, in one run that both layouts draw: the run holds the text at its own bytes.
    char* run = note_.measuredText;
    if (!SameEnds<uint32_t>(run, shown, n)) return 0;
    for (size_t k = 0; k < count; ++k) shown[at + k] = run[at + k] = figures[k];
    version_ = note_.version = next;
    *repaint = true;
    return next;
  }
  if (!RunsHoldAt(shown, n, at, in, count)) return 0;
  char* measured = note_.place.measured + in;
  char* drawn = note_.place.drawn + in;
  for (size_t k = 0; k < count; ++k) shown[at + k] = measured[k] = drawn[k] = figures[k];
  version_ = note_.version = next;
  *repaint = true;
  return next;
}

[[gnu::always_inline]] inline uint32_t Label::TakeFigure(size_t at, char figure, uint32_t seen) {
  return TakeFigures(at, 1, &figure, seen);
}

}  // namespace tolva
