#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/same_text.h"
#include "engine/core/text_refs.h"
#include "engine/gfx/text.h"
#include "engine/ui/enums.h"
#include "engine/ui/graphic.h"

namespace tolva {

/// Text: a literal or a localisation term, in a theme style (`style: heading`) with overrides.
class Label : public Graphic {
 public:
  void Describe(Fields& f) override {
    Graphic::Describe(f);
    f("text", text)("term", term)("style", style)("size", size)("font", font)("align", align)("valign", valign);
    f("wrap", wrap)("rich", rich)("upper", upper)("minSize", minSize)("ellipsis", ellipsis)("spacing", spacing);
    f("colorSet", colorSet);
  }
  void OnAfterLoad() override;
  /// An inactive label is not drawn: it keeps no layout for drawing until it is active again.
  void OnDisable() override;
  /// Gives up the text laid out for drawing, as a label does that a hidden group keeps from view; the next draw
  /// lays it out again.
  void ReleaseDrawn();
  /// A colour given in content wins over the style's.
  void OnFieldLoaded(std::string_view name) override {
    if (name == "color") colorSet = true;
  }
  void Draw(DrawContext& ctx) override;
  Vec2 PreferredSize(float availableWidth) override;
  std::string VisibleText() const override;
  bool Retained() const override { return true; }

  /// Sets literal text (markup is honoured only when `rich` is on). Text that lays out as the shown text does but
  /// for its glyphs (the same count of equally wide ones) takes their place without a layout or a new draw, and
  /// without a copy of more than its bytes; rich text that differs from the shown one only in figures the engine
  /// noted (`TextEngine::FigurePlaces`) is written where they stand, through the label's note of them, with no
  /// look at its layouts, its tags or the engine.
  void SetText(std::string_view t);
  /// Shows `value` in the `count` figures that stand at byte `at` of the literal text (leading zeros shown, higher
  /// places dropped), as `SetFigureChars` shows them.
  bool SetFigures(size_t at, size_t count, uint32_t value);
  /// Shows the `count` figure characters at `figures` in bytes [at, at + count) of the literal text, as `SetText`
  /// shows the text so changed: a countdown's formatter hands over the figures that changed from what it wrote.
  /// Where the text engine noted those bytes, in each layout the label holds, as figures that any others take the
  /// place of alike (`TextEngine::FigurePlaces`, asked once per layout), they are written into the text and the
  /// runs alone, through the place the label last wrote through: a check that the runs still hold the text, the
  /// writes, and the frame's repaint marked, with nothing searched, laid out or looked up. False, with nothing
  /// changed, where those bytes of the text or the characters given are not all figures (or a term is shown).
  bool SetFigureChars(size_t at, size_t count, const char* figures);
  /// A countdown's next second by a writer that last saw the text at `seen` (`TextVersion`): the figure character
  /// `figure` is written over byte `at`, as `SetFigureChars(at, 1, &figure)` writes it, where the text is still the
  /// one of `seen`, the label last wrote figures at that byte's place and the runs hold the text there (a plain run
  /// whole). The text's new version; 0, with nothing changed, where any of that is not so or `figure` is not a
  /// figure (the writer then sets its figures another way).
  uint32_t TakeFigure(size_t at, char figure, uint32_t seen);
  /// `TakeFigure` for the `count` figure characters at `figures`, written over bytes [at, at + count) of one place
  /// (a countdown's tens and units of seconds): one look at the versions and the runs for all of them.
  uint32_t TakeFigures(size_t at, size_t count, const char* figures, uint32_t seen);
  // `SetFigures`, `SetFigureChars`, `TakeFigure` and `TakeFigures` are defined in engine/ui/label_figures.h, which
  // their callers include: inlined where the caller's count is known, a second is a few loads, compares and writes.
  /// Counts the texts and terms set: while it stands, the text is the one last set or given figures (unless it was
  /// written to the field directly), so a writer knows whether the figures it wrote are still where it wrote them.
  uint32_t TextVersion() const { return version_; }
  /// Shows code point `i` of the text (tags and line breaks not counted) as an alpha tag of `alpha[i]` (0 to 1)
  /// would show it; past the end of `alpha`, opaque. The opacities are written into the runs laid out, in place:
  /// nothing is laid out again and a list that holds the label's commands draws them, so a text written out a character
  /// at a time costs a write of its opacities a character. Empty: all opaque. Only for text without tags, whose runs
  /// hold its characters in order. `first`, `last`: the code points [first, last) that may differ from the opacities
  /// set before (a write-out's fading window), where as many were set; the others are not looked at.
  void SetCharacterAlpha(const std::vector<float>& alpha, size_t first = 0, size_t last = SIZE_MAX);
  /// Sets a term to translate; an empty term shows nothing.
  void SetTerm(std::string t);
  /// The text as shown: the translated term, or the literal text.
  std::string Shown() const;

  /// Inline sprites in rich text.
  static SpriteLookup& Sprites();

  std::string text;
  Term term;
  std::string style;
  float size = 0;  // 0: the style's size
  FontFace font = FontFace::Regular;
  TextAlign align = TextAlign::Left;
  TextVAlign valign = TextVAlign::Middle;
  bool wrap = true, rich = false, upper = false, ellipsis = false;
  float minSize = 0;  // > 0: shrink down to this size to fit, though never below kLeastShrunk
  /// The least size, in units, that shrinking to fit takes a text to: 9 pixels in the narrowest window the column
  /// is drawn in (360 pixels across). A label set smaller than this from the start keeps its size.
  static constexpr float kLeastShrunk = 27;
  float spacing = 1.2f;
  bool colorSet = false;  // the colour is the label's own, not the style's (set by content's `color` or by code)

 private:
  TextStyle ResolvedStyle(float scale) const;
  struct Cached {
    std::string shown;
    float width = -1, height = -1, scale = 0;
    bool cut = false;
    TextStyle style;  // as resolved when laid out: a new colour, size or face lays out again
    TextBox box;      // as the layout was asked for, with `rich`: a layout kept aside is taken back only alike
    bool rich = false;
    std::shared_ptr<TextLayout> layout;
    uint32_t version = 0;  // the label's `version_` when laid out or last given a text in place
    /// Given a text in place since laid out: the layout holds `text` as it stood at `version`, and `shown` holds
    /// an older text of as many bytes until it is next read (`Settle`), so that a second costs one copy.
    bool behind = false;
    /// Where the layout shows figures that others take the place of alike, noted when a text is first given in
    /// place (`figuresNoted`), and good while the layout holds the label's text.
    bool figuresNoted = false;
    uint8_t figureCount = 0;
    std::array<FigurePlace, 4> figures{};
  };
  /// The slot's figure place that holds bytes [at, at + count) of the text, noting the layout's places first; null
  /// where none does.
  const FigurePlace* PlaceOf(Cached& slot, size_t at, size_t count) const;
  /// Notes, from the layouts held (which must hold the text as it stands), where their runs show the figures the
  /// engine noted, so that a second's figures are written through the note. False where no layout is held or one
  /// is behind the text.
  bool NoteFigures();
  /// Takes `now`, of the text's length, through the note: true where it differs from the text only in figures of
  /// noted places (or not at all), which are then written into the text and the runs. False, with nothing written,
  /// otherwise (the note is good, which the caller checked).
  bool TakeNoted(std::string_view now);
  /// Writes `figures` over bytes [at, at + count) of the text and the runs, where a noted place holds them and the
  /// runs hold them as the text does, and looks at that place first from then on. False, with nothing written,
  /// otherwise.
  bool WriteNoted(size_t at, size_t count, const char* figures);
  /// `SetFigureChars` where the place looked at first does not hold the figures as the text does: the note is
  /// searched, or made, or the text set whole.
  bool SetFigureCharsAside(size_t at, size_t count, const char* figures);
  /// Where the note's runs hold the text whole: whether they hold the `n` bytes at `shown` (a text written to the
  /// field since does not pass).
  bool WholeRunsHold(const char* shown, size_t n) const;
  /// Whether the runs hold the `n` bytes at `shown` where [at, at + count) of them is to be written through the
  /// place looked at first, `in` bytes into it: `WholeRunsHold` for a plain text, else those bytes where they
  /// stand.
  bool RunsHoldAt(const char* shown, size_t n, size_t at, size_t in, size_t count) const;
  /// `TakeFigures` where the place looked at first does not hold bytes [at, at + count): the noted place that does
  /// is looked at first from then on, and the figures taken there; 0 where none does.
  uint32_t TakeFiguresElsewhere(size_t at, size_t count, const char* figures, uint32_t seen);
  /// Marks the frame's repaint: the runs hold new glyphs, which a list that holds the label's commands draws.
  void MarkRunsDrawn();
  static bool Digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
  /// Brings the slots' versions up to texts taken through the note, which leaves them behind so that a second
  /// touches the note, the text and the runs alone: every path but the note's calls it before it reads them.
  void SyncSlots();
  /// Forgets the note, where a layout it points into is given up or replaced.
  void DropNote();
  /// Brings the slot's `shown` up to the text its layout holds, where a text taken in place left it behind; drops
  /// a plain layout whose run no longer holds the label's text (written to the field directly since).
  void Settle(Cached& slot);
  std::shared_ptr<TextLayout> LayoutFor(float widthUnits, float heightUnits, float scale, bool cut, Cached& slot);
  TextBox BoxFor(const Cached& slot) const;
  /// Writes `charAlpha_` into the runs of the slot's layout.
  void ApplyCharacterAlpha(Cached& slot) const;
  /// Gives the laid-out text the new text in place where it lays out alike (a countdown's next second): then
  /// nothing is laid out again and the commands drawn from it stay.
  bool Retext(std::string_view now);
  // Measuring and drawing ask with different boxes; each keeps its own answer.
  Cached cache_, measured_;
  /// The layout each slot last gave up, with what it was laid out from: a text that comes back to its shape (a
  /// countdown's "48:59" after "49m", which gave up "49:01") takes it in place, where the box, the style and the
  /// scale are as they were, rather than a layout from nothing; the one given up then waits there in turn.
  Cached measuredSpare_, drawnSpare_;
  /// Takes the slot's spare for `shown` in `box` where it lays out the text as a layout from nothing would: the
  /// text engine takes the new glyphs into it (`TextEngine::Retext`), or it shares its runs with the other slot's
  /// layout, which holds `shown`. The layout given up is then the spare. False, with nothing changed, otherwise.
  bool TakeSpare(Cached& slot, Cached& spare, const Cached& other, const std::string& shown, float widthUnits,
                 float heightUnits, float scale, bool cut, const TextStyle& st, const TextBox& box);
  /// The box a slot of these sizes lays out in, as `BoxFor` gives it.
  TextBox BoxOf(float widthUnits, float heightUnits, float scale, bool cut, float styleSize) const;
  /// Whether the two slots' layouts share their runs, as worked out when either was last laid out: a text taken in
  /// place is then checked and written once for both, without comparing the layouts again.
  bool runsShared_ = false;
  /// Counts the texts and terms set: a layout of the current version holds the text as it stands, unless `text`
  /// was written directly since (the text engine's own check of what a layout holds catches that).
  uint32_t version_ = 1;
  /// Where the layouts held show the figures the engine noted (each place holding figures in the runs while the
  /// note is good), for a second to find them without a look at the layouts: each place's bytes of the text and where
  /// they stand in the measured layout's run and in the drawn one's (null where it shares the measured runs or none is
  /// held). Good while `version` is the label's: a text or figures taken in place keep it so, anything else leaves it
  /// behind, and a layout given up drops it.
  struct FigureNote {
    /// `drawn` is `measured` where the drawn layout shares the measured runs or none is held: a write through it
    /// writes the one run twice.
    struct Place {
      uint16_t at = 0, count = 0;
      char* measured = nullptr;
      char* drawn = nullptr;
    };
    uint32_t version = 0;  // 0: nothing noted
    uint32_t synced = 0;   // the version the slots were last brought up to (`SyncSlots`)
    uint8_t count = 0;
    /// Plain text that each run pointed into holds whole, at its own bytes: the run is checked whole against the
    /// text, as the engine checks a text it takes in place, so a text written to the field since is laid out again.
    bool whole = false;
    uint16_t length = 0;  // whole: the text's length, as the runs hold it
    /// whole, in one run of 4 to 8 bytes that the drawn layout shares or none is held: the text's length, which
    /// no text has where that is not so. A text of that length is compared with the run in two words of 4 bytes
    /// from either end, and written into that run alone.
    size_t shortLength = SIZE_MAX;
    /// The place last written through, looked at first (at first, the last place: a countdown's seconds).
    Place place;
    /// The repaint flag of the runtime current when noted, whose scenes the label's object lives in (or, where
    /// none was, one of the label's own): marked without a look for the runtime.
    bool* repaint = nullptr;
    /// whole: where the measured run's text starts, and the drawn run's (null where it shares the measured runs).
    char* measuredText = nullptr;
    const char* drawnText = nullptr;
    std::array<Place, 4> places{};
  };
  FigureNote note_;
  /// Writes `count` figures over bytes [at, at + count) of the text and at `in` of the place's runs, and counts the
  /// figures so taken as a text of the note's.
  void WriteAt(const FigureNote::Place& p, size_t at, size_t in, size_t count, const char* figures);
  bool unframed_ = false;         // the repaint flag of a note made with no runtime current
  std::vector<float> charAlpha_;  // per code point of the text; empty: all opaque
};

}  // namespace tolva
