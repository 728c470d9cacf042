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
