/*
 * Drives a text field through posted input events and checks what it stores, what its labels show
 * and where its caret stands. Set-up loads a small scene and taps the field, so each test begins
 * with the field focused. Typing goes in as an event, a frame runs, and the result is read back
 * from the field's text, from a label or from the probe that the scene's callbacks report to.
 * State carries over inside a test, so later steps clear the text or build on it.
 */
#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using tolva::testing::SceneFixture;

class TextFieldTest : public SceneFixture {
 protected:
  void SetUp() override {
    Load(R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Field
      size: [800, 120]
      image: {raycast: true}
      textField: {label: "@Canvas/Field/Text", placeholder: "@Canvas/Field/Hint", caret: "@Canvas/Field/Caret",
                  maxLength: 5, onChanged: [{call: $Probe.Text}], onSubmit: [{call: $Probe.Count}]}
      children:
        - {name: Text, anchor: fill, label: {rich: true, wrap: false}}
        - {name: Hint, anchor: fill, label: {text: Name}}
        - {name: Caret, size: [4, 80], active: false, image: {}}
    - name: Elsewhere
      pos: [0, -600]
      image: {raycast: true}
)");
    Tap(Centre("Canvas/Field"));
  }
  TextField& field() { return Get<TextField>("Canvas/Field"); }
  std::string Shown() { return Get<Label>("Canvas/Field/Text").VisibleText(); }
  // Post and Frame go together: the event has been handled by the time the helper returns, so a
  // test can assert at once.
  void Type(const std::string& utf8) {
    InputEvent e{};
    e.type = InputEvent::Type::Text;
    e.text = utf8;
    UiSystem::Get().Post(e);
    Frame();
  }
  void Key(int key) {
    InputEvent e{};
    e.type = InputEvent::Type::Key;
    e.key = key;
    UiSystem::Get().Post(e);
    Frame();
  }
};

TEST_F(TextFieldTest, TypingAndBackspaceWorkInCodePointsUpToTheLimit) {
  struct Case {
    const char* typed;
    int backspaces;
    const char* expected;
  } cases[] = {
      {"abc", 0, "abc"},           {"h\xC3\xA9llo w\xC3\xB6rld", 0, "h\xC3\xA9llo"},  // five code points, six bytes
      {"a\xE2\x82\xAC", 1, "a"},                                                      // the euro sign is three bytes
      {"\xF0\x9F\x98\x80", 1, ""},                                                    // an emoji is four
      {"ab\xC3\xA9", 2, "a"},      {"x\n\ty\x7F", 0, "xy"},                           // control characters are not text
      {"\xFF\xC3z", 0, "z"},                                                          // malformed bytes are dropped
  };
  for (const Case& c : cases) {
    // The limit of five counts the whole text, so leftovers from one case would use up room in the
    // next.
    field().Clear();
    Type(c.typed);
    // One backspace takes a whole code point: "ab" plus a two-byte letter loses both bytes at the
    // first and the b at the second, leaving "a".
    for (int i = 0; i < c.backspaces; ++i) Key(keys::Backspace);
    EXPECT_EQ(field().text, c.expected) << c.typed;
    EXPECT_EQ(Shown(), c.expected) << c.typed;
  }
  // Holds because the last case ends on z with no backspaces; a case added after it changes the
  // expected text.
  EXPECT_EQ(probe().texts.back(), "z") << "onChanged hears the text";
}

TEST_F(TextFieldTest, PasswordsShowDotsAndValidatorsFilterCharacters) {
  field().password = true;
  Type("ab\xE2\x82\xAC");
  // Three code points in five bytes give three dots, while the stored text keeps its characters.
  EXPECT_EQ(Shown(), "\u2022\u2022\u2022");
  EXPECT_EQ(field().text, "ab\xE2\x82\xAC");

  field().password = false;
  field().Clear();
  int digits = field().AddValidator([](char32_t c) { return c >= '0' && c <= '9'; });
  Type("a1b2");
  EXPECT_EQ(field().text, "12");
  field().RemoveValidator(digits);
  Type("c");
  EXPECT_EQ(field().text, "12c");
}

TEST_F(TextFieldTest, CharacterValidatorsTypeWhatTheyGiveInPlaceOfTheTypedCharacter) {
  field().maxLength = 0;
  // The returned character replaces the typed one: a, 0x61, becomes A, 0x41. The digit 1 comes
  // back unchanged, and it is the validator below that turns it down.
  int upper = field().AddCharacterValidator([](char32_t c) -> char32_t {
    if (c == U'\u00E9') return U'\u00C9';
    return c >= 'a' && c <= 'z' ? c - 0x20 : c;
  });
  field().AddValidator([](char32_t c) { return c < '0' || c > '9'; });
  Type("ab1\xC3\xA9-");
  EXPECT_EQ(field().text, "AB\xC3\x89-");
  EXPECT_EQ(Shown(), "AB\xC3\x89-");
  // Both kinds of validator are removed through the same call. The digit filter stays, so of c2
  // just the c is added, now in lower case.
  field().RemoveValidator(upper);
  Type("c2");
  EXPECT_EQ(field().text, "AB\xC3\x89-c");
}

TEST_F(TextFieldTest, MarkupShowsExactlyAsTyped) {
  field().maxLength = 0;
  Type("<b>x</b><color=#f00>");
  // The scene asks for a rich label, yet the field must have it off, or the tags would be read as
  // markup and vanish from the text shown.
  EXPECT_FALSE(Get<Label>("Canvas/Field/Text").rich);
  EXPECT_EQ(Shown(), "<b>x</b><color=#f00>");
}

TEST_F(TextFieldTest, CaretBlinksAfterTheTextOnlyWhileFocused) {
  EXPECT_TRUE(field().Focused());
  EXPECT_TRUE(Get<Label>("Canvas/Field/Hint").Enabled());
  Type("abc");
  EXPECT_FALSE(Get<Label>("Canvas/Field/Hint").Enabled()) << "the placeholder hides once there is text";
  Object& caret = *Find("Canvas/Field/Caret");
  EXPECT_TRUE(caret.ActiveSelf());
  Frame();
  // Three glyphs of 16 pixels at half a pixel per unit: 48 units.
  EXPECT_FLOAT_EQ(caret.WorldRect().x + caret.WorldRect().w / 2, Find("Canvas/Field/Text")->WorldRect().x + 48);
  Frame(30);
  EXPECT_FALSE(caret.ActiveSelf()) << "half a second later it is off";
  Frame(30);
  EXPECT_TRUE(caret.ActiveSelf());

  // A text that reads right to left ends at its left; one with a left-to-right letter in it ends at its right.
  for (auto [typed, atLeft] :
       {std::pair{"\u05E0\u05E9\u05E8 7", true}, {"\u0646\u0633\u0631", true}, {"a\u05E0", false}}) {
    field().text.clear();
    Type(typed);
    Frame();
    const Rect& text = Find("Canvas/Field/Text")->WorldRect();
    float x = caret.WorldRect().x + caret.WorldRect().w / 2;
    EXPECT_EQ(x < text.x, atLeft) << typed;
    if (atLeft) EXPECT_GT(x, text.x - 8) << typed << ": just clear of its first letter";
  }
  field().text.clear();
  // Puts back a known text, since the check at the end of the test compares with it.
  Type("abc");

  Key(keys::Return);
  EXPECT_EQ(probe().count, 1) << "return submits";
  Tap(Centre("Canvas/Elsewhere"));
  EXPECT_FALSE(field().Focused());
  EXPECT_FALSE(caret.ActiveSelf());
  EXPECT_FALSE(rt->Busy()) << "an unfocused field asks for no frames";
  Type("z");
  EXPECT_EQ(field().text, "abc") << "typing goes nowhere without the focus";
}
