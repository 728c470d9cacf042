#include "engine/services/loca.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/services/settings.h"
#include "engine/services/table_reader.h"
#include "temp_dir.h"

using namespace tolva;

namespace {
constexpr const char* kTable =
    "key,en,de,en-GB\n"
    "Menu/Play,Play,Spielen,\n"
    "Score,\"{TEAM} scored {N}, \"\"well done\"\"\",{TEAM} trifft {N}-mal,\n"
    "Colour,Color,Farbe,Colour\n"
    "OnlyEn,Only,,\n";
}

TEST(Loca, TranslatesWithParametersAndFallbacks) {
  Localization loca;
  loca.Import(kTable);
  ASSERT_TRUE(loca.SetLanguage("en"));
  EXPECT_EQ(loca.Translate("Menu/Play"), "Play");
  EXPECT_EQ(loca.Translate("Score", {{"TEAM", "Kites"}, {"N", "3"}}), "Kites scored 3, \"well done\"");
  EXPECT_FALSE(loca.Translate("Missing"));
  EXPECT_FALSE(loca.Exists("Missing"));
  loca.SetGlobal("TEAM", "Owls");
  ASSERT_TRUE(loca.SetLanguage("de"));
  EXPECT_EQ(loca.Translate("Score", {{"N", "2"}}), "Owls trifft 2-mal");
  EXPECT_EQ(loca.Translate("Score", {{"TEAM", "Own"}}), "Own trifft {N}-mal");  // call beats global, unknown stays
  EXPECT_EQ(loca.Translate("OnlyEn"), "Only");  // an empty cell falls back to the first language

  // An import replaces existing texts and adds new terms, tab-separated this time.
  loca.Import("key\tde\nMenu/Play\tLos\nNew\tNeu\n");
  EXPECT_EQ(loca.Translate("Menu/Play"), "Los");
  EXPECT_EQ(loca.Translate("New"), "Neu");
  EXPECT_EQ(loca.Translate("Colour"), "Farbe");
  EXPECT_THROW(loca.Import("term,en\nx,y\n"), TableError);
}

TEST(Loca, PluralFormsChooseByTheCount) {
  Localization::Params params = {{"N", "1"},      {"ZERO", "0"}, {"TWO", "2"},         {"WORD", "few"}, {"PLUS", "+1"},
                                 {"MINUS", "-1"}, {"TEN", "10"}, {"ONE_POINT", "1.5"}, {"EMPTY", ""}};
  auto lookup = [&](std::string_view name) -> const std::string* {
    auto it = params.find(name);
    return it == params.end() ? nullptr : &it->second;
  };
  struct Case {
    const char* text;
    const char* filled;
  } cases[] = {
      {"in {N} {N|minute|minutes}", "in 1 minute"},
      {"{ZERO} {ZERO|minute|minutes}", "0 minutes"},
      {"{TWO} {TWO|enemy|enemies}", "2 enemies"},
      {"{TEN|one|other} {ONE_POINT|one|other} {EMPTY|one|other}", "other other other"},
      {"{WORD} {WORD|round|rounds}", "few rounds"},
      {"{PLUS|level|levels} {MINUS|level|levels}", "level level"},
      {"{N||s}{TWO||s}", "s"},  // an empty form
      // A missing parameter stays as written, whole, for a later step to fill.
      {"{MISSING} {MISSING|minute|minutes}", "{MISSING} {MISSING|minute|minutes}"},
      // Not placeholders: one form, three forms, no name, no closing brace.
      {"{N|minute} {N|a|b|c} {|a|b} {1} {N|a|b", "{N|minute} {N|a|b|c} {|a|b} {1} {N|a|b"},
      {"{N|a|b {TWO}", "{N|a|b 2"},  // an unclosed one does not swallow the next placeholder
      {"{{N}} {N}{TWO}", "{1} 12"},
  };
  for (const Case& c : cases) EXPECT_EQ(FillPlaceholders(c.text, lookup), c.filled) << c.text;

  // Translations choose the same way, with the call's parameters and then the global ones.
  Localization loca;
  loca.Import("key,en\nLate,\"{N} {N|round|rounds} late, {MISSING|x|y}\"\n");
  EXPECT_EQ(loca.Translate("Late", {{"N", "1"}}), "1 round late, {MISSING|x|y}");
  loca.SetGlobal("N", "3");
  EXPECT_EQ(loca.Translate("Late"), "3 rounds late, {MISSING|x|y}");
}

TEST(Loca, LanguageCodesAndEnabling) {
  Localization loca;
  loca.Import(kTable);
  for (auto code : {"en", "EN", "en-us", "en_US"}) {
    ASSERT_TRUE(loca.SetLanguage(code)) << code;
    EXPECT_EQ(loca.CurrentCode(), "en") << code;
  }
  ASSERT_TRUE(loca.SetLanguage("EN_gb"));
  EXPECT_EQ(loca.Translate("Colour"), "Colour");
  EXPECT_TRUE(loca.SetLanguage("de-AT"));
  EXPECT_EQ(loca.CurrentName(), "Deutsch");
  EXPECT_FALSE(loca.SetLanguage("fr"));
  loca.SetEnabled("en", false);
  loca.SetEnabled("de", false);
  EXPECT_EQ(loca.CurrentCode(), "en-gb");  // "de" was in use: the first enabled language took over
  EXPECT_TRUE(loca.SetLanguage("en"));     // reaches the only English left
  EXPECT_EQ(loca.CurrentCode(), "en-gb");
  EXPECT_FALSE(loca.SetLanguage("de"));
}

TEST(Loca, ListenersMayLeaveWhileCalled) {
  Localization loca;
  loca.Import(kTable);
  int a = 0, b = 0;
  int tokenA = 0;
  tokenA = loca.Subscribe([&] {
    ++a;
    loca.Unsubscribe(tokenA);
  });
  int tokenB = loca.Subscribe([&] { ++b; });
  loca.SetLanguage("de");
  loca.SetLanguage("de");  // no change, no signal
  loca.SetLanguage("en");
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  loca.Unsubscribe(tokenB);
  loca.SetLanguage("de");
  EXPECT_EQ(b, 2);
}

TEST(Loca, RemembersTheLanguageAndReadsTheDevice) {
  test::TempDir t;
  std::string oldLang = std::getenv("LANG") ? std::getenv("LANG") : "";
  ::setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(Localization::DeviceLanguage(), "de-de");
  {
    Settings settings(t.path / "settings.json");
    Localization loca(&settings);
    loca.Import(kTable);
    EXPECT_EQ(loca.CurrentCode(), "de");  // from the device
    loca.SetLanguage("en-GB");
  }
  Settings settings(t.path / "settings.json");
  EXPECT_EQ(settings.GetText("Language"), "en-gb");
  Localization loca(&settings);
  loca.Import(kTable);
  EXPECT_EQ(loca.CurrentCode(), "en-gb");
  ::setenv("LANG", "C", 1);
  EXPECT_EQ(Localization::DeviceLanguage(), "en");
  if (oldLang.empty())
    ::unsetenv("LANG");
  else
    ::setenv("LANG", oldLang.c_str(), 1);
}
