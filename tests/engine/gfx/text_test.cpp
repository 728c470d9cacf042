#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/gfx/text.h"

using namespace tolva;

namespace {

TextStyle Base(float size = 32) {
  TextStyle s;
  s.size = size;
  return s;
}

std::shared_ptr<TextLayout> Rich(std::string_view text, TextBox box = {}, const SpriteLookup& sprites = {},
                                 const std::vector<TextStyleSheet>* sheets = nullptr) {
  return TextEngine::Get().Layout(text, Base(), box, true, sprites, sheets);
}

std::string Joined(const TextLayout& l) {
  std::string s;
  for (auto& p : l.runs) s += p.run->text;
  return s;
}

int CoveredPixels(const Bitmap& img) {
  int n = 0;
  for (size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] > 128;
  return n;
}

}  // namespace

TEST(TextMarkup, TagsStyleRunsAndUnclosedColourRunsToTheEnd) {
  auto l = Rich("<b>Bold</b> <i><u>it</u></i><color=#ff000080>red <size=50%>small</size> <alpha=#80>x");
  ASSERT_EQ(l->runs.size(), 5u) << Joined(*l);  // runs of only spaces are not drawn
  const TextRun& bold = *l->runs[0].run;
  EXPECT_EQ(bold.text, "Bold");
  EXPECT_TRUE(bold.style.bold);
  EXPECT_TRUE(l->runs[1].run->style.italic && l->runs[1].run->style.underline);
  EXPECT_EQ(l->runs[2].run->text, "red ");
  EXPECT_EQ(l->runs[2].run->style.color, Color::Hex(0xff0000, 128 / 255.f));
  EXPECT_EQ(l->runs[3].run->style.size, 16);
  EXPECT_EQ(l->runs[3].run->style.color.r, 1);  // still inside the unclosed colour
  EXPECT_EQ(l->runs[4].run->style.size, 32);
  EXPECT_NEAR(l->runs[4].run->style.color.a, 128 / 255.f * 128 / 255.f, 1e-4);
  EXPECT_EQ(l->characters, int(std::string("Bold itred small x").size()));
  EXPECT_GT(l->runs[1].origin.x, l->runs[0].origin.x + bold.width);  // the space between them is kept
}

TEST(TextMarkup, UnknownAndMalformedTagsShowAsText) {
  // Sizes and monospace advances too large to be meant are malformed as well.
  for (const char* text : {"<wobble>x", "<color=red>x", "<size=>x", "a < b > c", "<b", "</nothing>",
                           "<size=200222002221>x", "<size=9000%>x", "<mspace=1e30em>x"}) {
    auto l = Rich(text);
    EXPECT_EQ(Joined(*l), text);
    for (auto& p : l->runs) EXPECT_FALSE(p.run->style.bold);
  }
}

TEST(TextMarkup, EscapedTextCannotChangeTheLook) {
  for (const char* hostile : {"<color=#ff0000>Red", "<size=200>Big", "</noparse><b>x", "<noparse>", "<br>"}) {
    auto l = Rich("<color=#00ff00>Team " + TextEngine::Escape(hostile));
    EXPECT_EQ(Joined(*l), std::string("Team ") + hostile);
    EXPECT_EQ(l->lines, 1);
    for (auto& p : l->runs) {
      EXPECT_EQ(p.run->style.color, Color::Hex(0x00ff00)) << hostile;
      EXPECT_EQ(p.run->style.size, 32) << hostile;
      EXPECT_FALSE(p.run->style.bold) << hostile;
    }
  }
}

TEST(TextMarkup, MalformedUtf8BytesAreCharactersOfTheirOwn) {
  struct Case {
    const char* text;
    int characters;
  };
  // A stray continuation byte, a lead cut short by another character, a lead at the end, and whole sequences.
  const Case cases[] = {{"a\xa9", 2},
                        {"\xc3"
                         "b",
                         2},
                        {"b\xe2\x80", 3},
                        {"\xc3\xa9\xe2\x80\xa6", 2}};
  for (auto& c : cases) {
    auto l = Rich(c.text);
    EXPECT_EQ(l->characters, c.characters) << c.text;
    ASSERT_EQ(l->runs.size(), 1u) << c.text;
    EXPECT_EQ(int(l->runs[0].run->advances.size()), c.characters) << c.text;  // one advance each
  }
}

TEST(TextMarkup, SpritesStylesBreaksAndMonospace) {
  SpriteLookup lookup = [](std::string_view name) -> std::optional<std::pair<TextureId, float>> {
    if (name == "HC") return std::pair{TextureId(7), 2.f};
    return std::nullopt;
  };
  auto l = Rich("1<sprite name=HC> <sprite name=\"N/A\">2<sprite=\"HC\" color=#ff0000>", {}, lookup);
  ASSERT_EQ(l->runs.size(), 4u);
  EXPECT_EQ(l->runs[1].run->sprite, 7u);
  EXPECT_EQ(l->runs[1].run->spriteSize, (Vec2{64, 32}));
  EXPECT_EQ(l->runs[3].run->style.color, Color::Hex(0xff0000));
  EXPECT_EQ(l->characters, 5);  // "1", sprite, " ", "2", sprite; the unknown sprite is left out

  std::vector<TextStyleSheet> sheets = {{"Title", "<b><color=#00ff00>", "</color></b>"}};
  auto styled = Rich("<style=Title>Hi</style> there<br>next", {}, {}, &sheets);
  ASSERT_GE(styled->runs.size(), 3u);
  EXPECT_TRUE(styled->runs[0].run->style.bold);
  EXPECT_EQ(styled->runs[0].run->style.color, Color::Hex(0x00ff00));
  EXPECT_FALSE(styled->runs[1].run->style.bold);
  EXPECT_EQ(styled->lines, 2);
  EXPECT_GT(styled->runs.back().origin.y, styled->runs[0].origin.y);

  // A monospace cell is as wide as the tag asks, and never narrower than the face's widest figure: half-em cells
  // in a face whose figures are wider would set a countdown's figures into one another.
  float widest = 0;
  for (char c = '0'; c <= '9'; ++c) widest = std::max(widest, Rich(std::string(1, c))->size.x);
  ASSERT_GT(widest, 16);  // the face's figures are wider than half its size
  for (auto [tag, cell] : {std::pair{"0.5em", widest}, std::pair{"1em", 32.f}}) {
    auto mono = Rich(std::string("<mspace=") + tag + ">1i8W</mspace>");
    EXPECT_EQ(mono->runs[0].run->advances, std::vector<float>(4, cell)) << tag;
    EXPECT_EQ(mono->runs[0].run->width, 4 * cell) << tag;
  }
}

TEST(TextLayout, WrapsAtSpacesAndAligns) {
  auto& te = TextEngine::Get();
  float twoWords = te.Layout("alpha beta", Base(), {}, false)->size.x;
  TextBox box;
  box.width = twoWords + 2;
  box.align = TextAlign::Center;
  auto l = te.Layout("alpha beta gamma", Base(), box, false);
  ASSERT_EQ(l->lines, 2);
  ASSERT_EQ(l->runs.size(), 2u);
  EXPECT_EQ(l->runs[0].run->text, "alpha beta");  // the breaking space is dropped, inner spaces kept
  EXPECT_EQ(l->runs[1].run->text, "gamma");
  EXPECT_NEAR(l->runs[0].origin.x, 1, 1);
  EXPECT_NEAR(l->runs[1].origin.x, (box.width - l->runs[1].run->width) / 2, 1);
  EXPECT_NEAR(l->runs[1].origin.y - l->runs[0].origin.y, 32 * 1.2f, 1.5f);
  EXPECT_EQ(te.Layout("a   b", Base(), {}, false)->runs[0].run->text, "a   b");

  box.align = TextAlign::Right;
  box.height = 200;
  box.valign = TextVAlign::Bottom;
  auto r = te.Layout("gamma", Base(), box, false);
  EXPECT_NEAR(r->runs[0].origin.x + r->runs[0].run->width, box.width, 1);
  EXPECT_GT(r->runs[0].origin.y, 150);
}

TEST(TextLayout, ManySizesKeepMeasuringTheSame) {
  // Each pixel size opens a font; the cache that holds them starts over once it is full.
  auto& te = TextEngine::Get();
  float before = te.Layout("Kites", Base(), {}, false)->size.x;
  for (int px = 1; px <= 300; ++px) EXPECT_GT(te.Layout("Kites", Base(float(px)), {}, false)->size.x, 0) << px;
  EXPECT_EQ(te.Layout("Kites", Base(), {}, false)->size.x, before);
}

TEST(TextLayout, AutoSizePicksTheLargestSizeThatFits) {
  auto& te = TextEngine::Get();
  const char* text = "Grand final tonight at the arena";
  TextBox box;
  box.width = 300;
  box.height = 90;
  box.minSize = 10;
  box.maxSize = 60;
  auto l = te.Layout(text, Base(), box, false);
  float size = 32 * l->scale;
  EXPECT_GT(size, 10);
  EXPECT_LT(size, 60);
  EXPECT_LE(l->size.y, box.height);
  EXPECT_EQ(l->runs[0].run->style.size, size);
  TextBox plain = box;
  plain.minSize = plain.maxSize = 0;
  auto bigger = te.Layout(text, Base(size + 1), plain, false);
  EXPECT_TRUE(bigger->size.y > box.height || bigger->size.x > box.width) << size;

  TextBox tiny = box;
  tiny.width = 20, tiny.height = 10;  // cannot fit: stops at the minimum
  EXPECT_EQ(te.Layout(text, Base(), tiny, false)->runs[0].run->style.size, 10);
}

TEST(TextLayout, EllipsisCutsWhatDoesNotFit) {
  auto& te = TextEngine::Get();
  TextBox box;
  box.width = 150;
  box.wrap = false;
  box.ellipsis = true;
  auto l = te.Layout("Supercalifragilistic team", Base(), box, false);
  EXPECT_TRUE(l->truncated);
  EXPECT_LE(l->size.x, box.width);
  std::string all = Joined(*l);
  EXPECT_EQ(all.substr(all.size() - 3), "\u2026");
  EXPECT_EQ(l->characters, 25);

  box.wrap = true;
  box.height = 40;  // one line
  auto two = te.Layout("one two three four five six seven", Base(), box, false);
  EXPECT_EQ(two->lines, 1);
  EXPECT_TRUE(two->truncated);
  EXPECT_FALSE(te.Layout("short", Base(), box, false)->truncated);
}

// A countdown's next second takes the place of the last in its laid-out block, as a layout of it would come out.
TEST(TextLayout, ATextOfEquallyWideGlyphsTakesTheirPlace) {
  auto& te = TextEngine::Get();
  auto expectAlike = [](const TextLayout& a, const TextLayout& b, const std::string& what) {
    ASSERT_EQ(a.runs.size(), b.runs.size()) << what;
    for (size_t i = 0; i < a.runs.size(); ++i) {
      const TextRun &x = *a.runs[i].run, &y = *b.runs[i].run;
      EXPECT_EQ(x.text, y.text) << what;
      EXPECT_EQ(x.width, y.width) << what;
      EXPECT_EQ(x.advances, y.advances) << what;
      EXPECT_EQ(x.ascent, y.ascent) << what;
      EXPECT_EQ(a.runs[i].origin, b.runs[i].origin) << what;
    }
    EXPECT_EQ(a.size, b.size) << what;
    EXPECT_EQ(a.lines, b.lines) << what;
    EXPECT_EQ(a.characters, b.characters) << what;
  };
  TextBox centred;
  centred.width = 400;
  centred.align = TextAlign::Center;
  // Each second's last digit after another, in every face at the sizes small type and headings take: where the two
  // glyphs are as wide the new text takes their place and comes out as its layout does; where they are not, the
  // block is left as it was.
  for (FontFace face : {FontFace::Regular, FontFace::Medium, FontFace::SemiBold, FontFace::Bold, FontFace::Display})
    for (float size : {13.f, 26.f, 48.f}) {
      TextStyle st = Base(size);
      st.face = face;
      int inPlace = 0;
      for (char d = '0'; d <= '9'; ++d)
        for (char e = '0'; e <= '9'; ++e) {
          std::string was = std::string("Ends in 5") + d + ":0" + d, now = std::string("Ends in 5") + e + ":0" + e;
          std::string what = "face " + std::to_string(int(face)) + " at " + std::to_string(int(size)) + ": " + now;
          auto l = te.Layout(was, st, centred, false);
          auto fresh = te.Layout(now, st, centred, false);
          const TextRun &old = *l->runs[0].run, &laid = *fresh->runs[0].run;
          bool alike = old.advances == laid.advances && old.width == laid.width;
          std::vector<float> advances = old.advances;
          bool ok = te.Retext(*l, was, now, st, centred, false);
          EXPECT_EQ(ok, alike) << what;
          if (ok) {
            expectAlike(*l, *fresh, what);
          } else {
            EXPECT_EQ(Joined(*l), was) << what;
            EXPECT_EQ(l->runs[0].run->advances, advances) << what;
          }
          inPlace += ok && d != e;
        }
      // The text faces' figures are not tabular, but share widths in groups.
      EXPECT_GT(inPlace, 10) << "face " << int(face) << " at " << size;
    }

  // Where a layout could come out otherwise, the block is left as it was.
  TextBox cut, fitted, narrow;
  cut.width = 60;
  cut.wrap = false;
  cut.ellipsis = true;
  fitted.width = 400;
  fitted.minSize = 10;
  fitted.maxSize = 32;
  narrow.width = 70;
  TextStyle upper = Base();
  upper.upper = true;
  struct Case {
    const char* what;
    const char *was, *now;
    TextStyle style;
    TextBox box;
    bool rich;
  } cases[] = {
      {"a letter of another width", "Ends in 59:59", "Ends on 59:59", Base(), {}, false},
      {"a glyph fewer", "Ends in 59:59", "Ends in 9:59", Base(), {}, false},
      {"a space moved", "in 59:59", "in5 9:59", Base(), {}, false},
      {"a line broken", "59:59 59", "59:59\n59", Base(), {}, false},
      {"rich text", "<b>59</b>", "<b>48</b>", Base(), {}, true},
      {"capitals", "ends 59", "ends 48", upper, {}, false},
      {"cut short", "Ends in 59:59", "Ends in 48:07", Base(), cut, false},
      {"sized to fit", "Ends in 59:59", "Ends in 48:07", Base(), fitted, false},
      {"two lines", "Ends in 59:59", "Ends in 48:07", Base(), narrow, false},
  };
  for (const Case& c : cases) {
    auto l = te.Layout(c.was, c.style, c.box, c.rich);
    std::string before = Joined(*l);
    EXPECT_FALSE(te.Retext(*l, c.was, c.now, c.style, c.box, c.rich)) << c.what;
    EXPECT_EQ(Joined(*l), before) << c.what;
  }
}

// A countdown in rich text, its figures between monospace tags, takes its next second in place as a layout of it
// comes out; a change a layout could place otherwise leaves the block as it was.
TEST(TextLayout, FiguresBetweenMonospaceTagsTakeTheirPlace) {
  auto& te = TextEngine::Get();
  TextBox centred, fitted;
  centred.width = 500;
  centred.align = TextAlign::Center;
  fitted.width = 300;
  fitted.minSize = 10;
  fitted.maxSize = 32;
  struct Case {
    const char* what;
    const char *was, *now;
    TextBox box;
    bool inPlace;
  } cases[] = {
      {"a countdown's seconds", "Ends in <mspace=0.5em>59:59</mspace>", "Ends in <mspace=0.5em>48:07</mspace>", centred,
       true},
      {"hours in a styled line sized to fit", "<b>Offer</b> <mspace=0.6em>1:05:09</mspace> <color=#ff0000>left</color>",
       "<b>Offer</b> <mspace=0.6em>1:04:59</mspace> <color=#ff0000>left</color>", fitted, true},
      {"the formatter's hours and minutes", "<mspace=0.5em>1</mspace>h <mspace=0.5em>05</mspace>m",
       "<mspace=0.5em>1</mspace>h <mspace=0.5em>04</mspace>m", centred, true},
      {"a figure outside the monospace tags", "5 in <mspace=0.5em>59</mspace>", "4 in <mspace=0.5em>59</mspace>",
       centred, false},
      {"a tag's value", "<mspace=0.5em>59</mspace>", "<mspace=0.6em>59</mspace>", centred, false},
      {"a letter for a figure", "<mspace=0.5em>59</mspace>", "<mspace=0.5em>5a</mspace>", centred, false},
      {"a tag shown as text", "<mspace=0.5em>59</mspace> <x>1", "<mspace=0.5em>48</mspace> <x>1", centred, false},
  };
  for (const Case& c : cases) {
    auto l = te.Layout(c.was, Base(), c.box, true);
    auto fresh = te.Layout(c.now, Base(), c.box, true);
    auto before = te.Layout(c.was, Base(), c.box, true);
    ASSERT_EQ(te.Retext(*l, c.was, c.now, Base(), c.box, true), c.inPlace) << c.what;
    const TextLayout& expected = c.inPlace ? *fresh : *before;
    ASSERT_EQ(l->runs.size(), expected.runs.size()) << c.what;
    for (size_t i = 0; i < l->runs.size(); ++i) {
      const TextRun &x = *l->runs[i].run, &y = *expected.runs[i].run;
      EXPECT_EQ(x.text, y.text) << c.what << ", run " << i;
      EXPECT_EQ(x.width, y.width) << c.what << ", run " << i;
      EXPECT_EQ(x.advances, y.advances) << c.what << ", run " << i;
      EXPECT_EQ(x.style.size, y.style.size) << c.what << ", run " << i;
      EXPECT_EQ(l->runs[i].origin, expected.runs[i].origin) << c.what << ", run " << i;
    }
    EXPECT_EQ(l->size, expected.size) << c.what;
  }
}

// The figures of monospace runs are noted where they stand, in the text and in the runs: any figures written there
// give the runs a layout of the new text gives. Figures a layout could place otherwise are not noted.
TEST(TextLayout, FiguresOfMonospaceRunsAreNotedWhereTheyStand) {
  auto& te = TextEngine::Get();
  TextBox centred, fitted, cut;
  centred.width = 500;
  centred.align = TextAlign::Center;
  fitted.width = 300;
  fitted.minSize = 10;
  fitted.maxSize = 32;
  cut.width = 60;
  cut.wrap = false;
  cut.ellipsis = true;
  struct Case {
    const char* what;
    const char* text;
    TextBox box;
    bool rich;
    std::vector<uint16_t> at;  // where each place starts in the text
  } cases[] = {
      {"a countdown's minutes and seconds", "Ends in <mspace=0.5em>59:59</mspace>", centred, true, {22, 25}},
      {"the formatter's hours and minutes",
       "<mspace=0.5em>1</mspace>h <mspace=0.5em>05</mspace>m",
       centred,
       true,
       {14, 40}},
      {"hours in a styled line sized to fit",
       "<b>Offer</b> <mspace=0.6em>1:05:09</mspace> left",
       fitted,
       true,
       {27, 29, 32}},
      {"a figure outside the monospace tags", "5 in <mspace=0.5em>59</mspace>", centred, true, {19}},
      {"plain text", "Ends in 59:59", centred, false, {}},
      {"a line cut short", "<mspace=0.5em>12345678901234567890</mspace>", cut, true, {}},
      {"two lines", "<mspace=0.5em>59</mspace>\n<mspace=0.5em>59</mspace>", centred, true, {}},
  };
  for (const Case& c : cases) {
    auto l = te.Layout(c.text, Base(), c.box, c.rich);
    FigurePlace places[4];
    const size_t n = te.FigurePlaces(*l, c.text, Base(), c.box, c.rich, places, 4);
    ASSERT_EQ(n, c.at.size()) << c.what;
    // Every figure noted moved on by three: written into the runs at the places, they are the new text's layout.
    std::string now = c.text;
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(places[i].at, c.at[i]) << c.what << ", place " << i;
      for (size_t k = 0; k < places[i].count; ++k) {
        char& f = now[places[i].at + k];
        ASSERT_TRUE(f >= '0' && f <= '9') << c.what << ", place " << i;
        f = static_cast<char>('0' + (f - '0' + 3) % 10);
        l->runs[places[i].run].run->text[places[i].inRun + k] = f;
      }
    }
    auto fresh = te.Layout(now, Base(), c.box, c.rich);
    ASSERT_EQ(l->runs.size(), fresh->runs.size()) << c.what;
    for (size_t i = 0; i < l->runs.size(); ++i) {
      const TextRun &x = *l->runs[i].run, &y = *fresh->runs[i].run;
      EXPECT_EQ(x.text, y.text) << c.what << ", run " << i;
      EXPECT_EQ(x.width, y.width) << c.what << ", run " << i;
      EXPECT_EQ(x.advances, y.advances) << c.what << ", run " << i;
      EXPECT_EQ(l->runs[i].origin, fresh->runs[i].origin) << c.what << ", run " << i;
    }
    EXPECT_EQ(l->size, fresh->size) << c.what;
  }
}

TEST(TextRender, SymbolsAndSpacingRasterise) {
  auto& te = TextEngine::Get();
  auto l = te.Layout("\u221e\u00a7", Base(), {}, false);
  ASSERT_EQ(l->runs.size(), 1u);
  Bitmap img = te.Rasterize(*l->runs[0].run);
  EXPECT_EQ(img.height, int(l->runs[0].run->height));
  EXPECT_GT(CoveredPixels(img), 40);  // the glyphs exist in the face, not blank boxes
  TextStyle spaced = Base();
  spaced.letterSpacing = 10;
  auto s = te.Layout("AB", spaced, {}, false);
  auto plainRun = te.Layout("AB", Base(), {}, false)->runs[0].run;
  EXPECT_NEAR(s->runs[0].run->width, plainRun->width + 20, 2);
  EXPECT_NEAR(CoveredPixels(te.Rasterize(*s->runs[0].run)), CoveredPixels(te.Rasterize(*plainRun)), 20);
  TextStyle display = Base();
  display.face = FontFace::Display;
  EXPECT_NE(te.Layout("AB", display, {}, false)->runs[0].run->width, plainRun->width);
}

// Figures in monospace cells narrower than their glyphs (a countdown at the sizes a narrow window gives it) keep
// all their ink: a run's first and last are not cut at its picture's edges.
TEST(TextRender, MonospaceFiguresKeepTheirInkAtSmallSizes) {
  auto& te = TextEngine::Get();
  auto ink = [](const Bitmap& img) {
    long sum = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4) sum += img.rgba[i];
    return sum;
  };
  for (FontFace face : {FontFace::Regular, FontFace::SemiBold, FontFace::Bold})
    for (int px = 9; px <= 16; ++px) {
      TextStyle plain = Base(float(px));
      plain.face = face;
      TextStyle mono = plain;
      mono.monospace = px * 0.5f;
      long zero = ink(te.Rasterize(*te.Layout("0", plain, {}, false)->runs[0].run));
      auto l = te.Layout("0", mono, {}, false);
      ASSERT_EQ(l->runs.size(), 1u);
      Bitmap img = te.Rasterize(*l->runs[0].run);
      EXPECT_GE(ink(img) * 100, zero * 99) << "face " << int(face) << ", " << px << " px";
      EXPECT_NEAR(img.width - img.left - l->runs[0].run->width, img.left, 1) << "it stands out on both sides alike";
    }
}

namespace {
// The widths of the runs of blank columns (nothing above an eighth of cover) between inked ones, left to right.
std::vector<int> BlankRuns(const Bitmap& img) {
  std::vector<int> runs;
  int last = -1;
  for (int x = 0; x < img.width; ++x) {
    bool ink = false;
    for (int y = 0; y < img.height && !ink; ++y) ink = img.rgba[(size_t(y) * img.width + x) * 4 + 3] > 32;
    if (!ink) continue;
    if (last >= 0 && x - last > 1) runs.push_back(x - last - 1);
    last = x;
  }
  return runs;
}
}  // namespace

TEST(TextRender, SmallTypeKeepsWordsWhole) {
  // A team's name at the sizes a narrow window gives its 26 to 40 units: 9 to 13 pixels, in every face. The
  // space between the words is the widest blank in the line; inside a word no two letters stand apart by more
  // than two thirds of it.
  auto& te = TextEngine::Get();
  for (FontFace face : {FontFace::Regular, FontFace::Medium, FontFace::SemiBold, FontFace::Bold, FontFace::Display})
    for (int px = 9; px <= 13; ++px) {
      TextStyle st = Base(float(px));
      st.face = face;
      auto l = te.Layout("Frost Giants", st, {}, false);
      ASSERT_EQ(l->runs.size(), 1u);
      std::vector<int> runs = BlankRuns(te.Rasterize(*l->runs[0].run));
      ASSERT_FALSE(runs.empty());
      auto space = std::max_element(runs.begin(), runs.end());
      for (auto r = runs.begin(); r != runs.end(); ++r)
        if (r != space)
          EXPECT_LE(*r * 3, *space * 2) << "face " << int(face) << ", " << px << " px, blank " << (r - runs.begin());
    }
}

// Runs of right-to-left letters read right to left in a left-to-right line: the runs among them are ordered from
// the right, figures inside them keep their own order, and brackets between them are mirrored.
TEST(TextDirection, MixedNamesPlaceTheirRunsInVisualOrder) {
  struct Case {
    const char* text;
    std::vector<std::string> runs;  // from left to right, each right-to-left run in reading order
  } cases[] = {
      {"Club \u05D0\u05D1\u05D2 \u05D3\u05D4\u05D5 7", {"Club ", "7", "\u05D3\u05D4\u05D5", "\u05D0\u05D1\u05D2"}},
      {"\u05D0\u05D1 1.5", {"1.5", "\u05D0\u05D1"}},                               // a decimal stays one number
      {"\u05E9\u05DC\u05D5\u05DD world", {"\u05E9\u05DC\u05D5\u05DD", " world"}},  // Latin after stays after
      {"\u0633\u0644\u0627\u0645 12", {"12", "\u0633\u0644\u0627\u0645"}},         // Arabic with its figures
      {"(\u05D0\u05D1)", {"(", "\u05D0\u05D1", ")"}},                              // brackets outside the run
      {"\u05D0\u05D1 (\u05D2\u05D3) \u05D4\u05D5", {"\u05D4\u05D5", " (", "\u05D2\u05D3", ") ", "\u05D0\u05D1"}},
  };
  for (const Case& c : cases) {
    auto l = TextEngine::Get().Layout(c.text, Base(), {}, false);
    std::vector<std::string> texts;
    float x = -1;
    for (auto& p : l->runs) {
      EXPECT_GT(p.origin.x, x) << c.text;
      x = p.origin.x + p.run->width - 0.5f;
      texts.push_back(p.run->text);
    }
    EXPECT_EQ(texts, c.runs) << c.text;
  }
  // A right-to-left name cut short keeps to its box, the ellipsis after it.
  TextBox box;
  box.width = 120;
  box.wrap = false;
  box.ellipsis = true;
  auto cut = TextEngine::Get().Layout("אבגדהוזחטיכלמ", Base(), box, false);
  ASSERT_TRUE(cut->truncated);
  ASSERT_EQ(cut->runs.size(), 2u);
  EXPECT_EQ(cut->runs[1].run->text, "…");
  EXPECT_LE(cut->runs[1].origin.x + cut->runs[1].run->width, 120.5f);
}

// Left and right halves' coverage of a drawn run.
std::pair<int, int> Halves(const Bitmap& img) {
  int left = 0, right = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      (x < img.width / 2 ? left : right) += img.rgba[(size_t(y) * img.width + x) * 4 + 3];
  return {left, right};
}

// The text faces have no Hebrew or Arabic: those letters come from the fallback face, right-to-left letters are
// shaped from the right, and Arabic letters take their joined forms.
TEST(TextDirection, LettersTheFaceLacksFallBackShapedRightToLeftAndJoined) {
  TextEngine& engine = TextEngine::Get();
  auto draw = [&](const char* text) { return engine.Rasterize(*engine.Layout(text, Base(), {}, false)->runs[0].run); };
  // Two characters no face has draw the same missing-glyph box; two letters of the fallback face differ.
  EXPECT_EQ(draw("\u0378").rgba, draw("\u0379").rgba);
  Bitmap alef = draw("\u05D0");
  EXPECT_GT(CoveredPixels(alef), 20);
  EXPECT_NE(alef.rgba, draw("\u05D1").rgba);

  // Alef and the small yod: read right to left, the first letter stands at the right.
  auto [alefLeft, alefRight] = Halves(draw("\u05D0\u05D9"));
  EXPECT_GT(alefRight, alefLeft);
  auto [yodLeft, yodRight] = Halves(draw("\u05D9\u05D0"));
  EXPECT_GT(yodLeft, yodRight);

  // Three joined beh are much narrower than three alone.
  float alone = engine.Layout("\u0628", Base(), {}, false)->size.x;
  float joined = engine.Layout("\u0628\u0628\u0628", Base(), {}, false)->size.x;
  EXPECT_LT(joined, 3 * alone * 0.8f);
}

TEST(TextMarkup, ARunEndingInSpacesKeepsThemBeforeTheNextRun) {
  // "Starts in " before a countdown's figures in another style: the space stands between them, as wide as it is
  // where it is a run of its own; in small type as in large.
  for (float size : {9.f, 14.f, 32.f}) {
    TextStyle style = Base(size);
    style.face = FontFace::Bold;
    auto next = [&](std::string_view text) {
      auto l = TextEngine::Get().Layout(text, style, {}, true, {}, nullptr);
      return l->runs.empty() ? 0.f : l->runs.back().origin.x;
    };
    const float word = TextEngine::Get().Layout("Starts in", style, {}, false, {}, nullptr)->size.x;
    const float apart = next("Starts in<u> </u><i>now</i>");
    ASSERT_GT(apart, word) << size;
    EXPECT_EQ(next("Starts in <i>now</i>"), apart) << size;
    EXPECT_EQ(next("Starts in  <i>now</i>"), next("Starts in<u>  </u><i>now</i>")) << size;
  }
}
