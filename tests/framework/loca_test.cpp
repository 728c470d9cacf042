/*
 * Checks how text is loaded, chosen, filled in and recased. The fixture reads the shipped English
 * terms into the built-in tables, and the date tests go from choosing a term key through its
 * parameters to the finished sentence. Other tests follow the one language listener that serves
 * all subscribers as it moves between tables. The last ones need no runtime and cover naming
 * schemes and letter case beyond ASCII.
 */
#include <gtest/gtest.h>

#include "engine/core/build_paths.h"
#include "engine/scene/runtime.h"
#include "framework/loca.h"

using namespace tolva;

namespace {

/// The built-in tables of a fresh runtime with the shipped English terms.
class LocaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tables.LoadCsvFile((tolva::build_paths::SourceDir() / "content/loca/framework.csv").string());
    tables.SetLanguage("en");
  }
  // Declared before the reference below, so the runtime exists by the time the built-in tables are
  // asked for.
  Runtime rt{std::make_unique<ManualClock>()};
  LocaTables& tables = Loca::BuiltIn();
};

struct Counter : IValueChangedListener {
  int calls = 0;
  void OnValueChanged() override { ++calls; }
};

DateTime At(int day, int hour, int minute = 0, int second = 0) {
  return DateTime::Make(2026, 3, day, hour, minute, second);  // 2 March 2026 is a Monday
}

}  // namespace

TEST(Csv, QuotedFieldsHoldCommasQuotesAndLineBreaks) {
  // Four rows come out of this: the header, A, B and C. The blank line yields none, a doubled
  // quote stands for one, and the comma at the very end still opens an empty second field.
  auto rows = ParseCsv("key,en\r\nA,\"x, \"\"y\"\"\"\n\nB,\"two\nlines\"\r\nC,");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"A", "x, \"y\""}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"B", "two\nlines"}));
  EXPECT_EQ(rows[3], (std::vector<std::string>{"C", ""}));
  // A quote left open and a quote in the middle of an unquoted field are both errors.
  EXPECT_THROW(ParseCsv("a,\"open"), std::runtime_error);
  EXPECT_THROW(ParseCsv("a,b\"c"), std::runtime_error);
}

TEST_F(LocaTest, TheDateTermsChooseByDistanceAndWeekday) {
  // Equal times count as future. Below ten minutes the distance decides; from there on the
  // calendar day does, so 23:00 to 01:00 is already Tomorrow though only two hours apart. The
  // short flag changes the key for Today and Date, but not for seconds or minutes.
  struct Case {
    DateTime date, now;
    bool relative, shortForm;
    const char* key;
  } cases[] = {
      {At(2, 12, 0, 30), At(2, 12), true, false, "Time/Future/Seconds"},
      {At(2, 12), At(2, 12, 0, 30), true, true, "Time/Past/Seconds"},
      {At(2, 12), At(2, 12), true, false, "Time/Future/Seconds"},
      {At(2, 12, 9, 59), At(2, 12), true, true, "Time/Future/Minutes"},
      {At(2, 12, 10), At(2, 12), true, false, "Time/Future/Today"},
      {At(2, 12, 10), At(2, 12), true, true, "Time/Future/TodayShort"},
      {At(3, 1), At(2, 23), true, false, "Time/Future/Tomorrow"},
      {At(4, 22), At(2, 23), true, false, "Time/Future/SameWeek"},
      {At(1, 23), At(2, 1), true, false, "Time/Past/Yesterday"},
      {At(8, 12), At(2, 12), true, false, "Time/Future/Date"},
      {At(8, 12), At(2, 12), false, false, "Time/Future/Date"},
      {At(8, 12), At(2, 12), false, true, "Time/Future/DateShort"},
  };
  for (auto& c : cases)
    EXPECT_EQ(LocaUtils::HumanReadableDateLocaKey(c.date, c.now, c.relative, c.shortForm), c.key)
        << c.date.ToString() << " against " << c.now.ToString();
}

TEST_F(LocaTest, DateParametersNameTermsThatTheTablesTranslate) {
  DateTime friday = DateTime::Make(2026, 3, 6, 14, 30);
  // The present lies 2 h 5 min 7 s after the date, so MINUTES and SECONDS are the parts 5 and 7 of
  // that distance, not totals.
  LocaParams p = LocaUtils::HumanReadableDateLocaParams(
      friday, friday + TimeSpan{2 * kTicksPerHour + 5 * kTicksPerMinute + 7 * kTicksPerSecond});
  // Gives "?" for a name that is not in the list, so a missing parameter fails the comparison with
  // a readable value.
  auto get = [&](const char* name) {
    for (auto& e : p)
      if (e.name == name) return e.value;
    return std::string("?");
  };
  EXPECT_EQ(get("MONTH"), "3");
  EXPECT_EQ(get("MONTHNAME"), "Time/Month/Long/3");
  EXPECT_EQ(get("DAYNAME_SHORT"), "Time/Day/Short/Friday");
  EXPECT_EQ(get("TIME"), "14:30");
  EXPECT_EQ(get("MINUTES"), "5");
  EXPECT_EQ(get("SECONDS"), "7");
  EXPECT_EQ(LocaUtils::GetHumanReadableDate(friday, friday - TimeSpan::FromDays(10)), "March 6, 14:30");
  EXPECT_EQ(LocaUtils::GetHumanReadableDate(friday, friday - TimeSpan::FromDays(3), true, true), "Fri");
  EXPECT_EQ(LocaUtils::GetHumanReadableDate(friday, friday - TimeSpan::FromSeconds(30), true), "in 30 seconds")
      << "SECONDS is the seconds part of the distance: 30 s gives 30";
}

TEST_F(LocaTest, RelativeDatesCountInTheSingularForOne) {
  // Minutes are cut, not rounded: 61 s ago is still 1 minute. Only exactly one takes the singular,
  // so zero reads "0 seconds".
  DateTime now = DateTime::Make(2026, 3, 6, 14, 30);
  EXPECT_EQ(LocaUtils::GetHumanReadableDate(now + TimeSpan::FromSeconds(60), now, true), "in 1 minute");
  EXPECT_EQ(LocaUtils::GetHumanReadableDate(now + TimeSpan::FromSeconds(120), now, true), "in 2 minutes");
  EXPECT_EQ(LocaUtils::GetHumanReadableDate(now - TimeSpan::FromSeconds(61), now, true), "1 minute ago");
  EXPECT_EQ(LocaUtils::GetHumanReadableDate(now + TimeSpan::FromSeconds(1), now, true), "in 1 second");
  EXPECT_EQ(LocaUtils::GetHumanReadableDate(now, now, true), "in 0 seconds");
  EXPECT_EQ(LocaUtils::GetHumanReadableDate(now - TimeSpan::FromSeconds(1), now, true), "1 second ago");
}

TEST_F(LocaTest, NamedParametersTermValuesAndGlobals) {
  // The placeholders differ in source: AMOUNT is plain text, CURRENCY is given as a term key and
  // gets translated, WHO comes from the globals, and MISSING has no value and stays in its braces.
  tables.SetTerm("en", "Shop/Price", "{AMOUNT} {CURRENCY} for {WHO} {MISSING}");
  tables.SetTerm("en", "Currency/Gold", "gold");
  tables.SetGlobalParam("WHO", "you");
  EXPECT_EQ(LocaUtils::GetTranslationWithParams2("Shop/Price", "AMOUNT", "5", "CURRENCY", "Currency/Gold"),
            "5 gold for you {MISSING}");
  EXPECT_EQ(LocaUtils::GetTranslationWithParam("No/Such/Term", "A", "1"), "");
  tables.SetLanguage("de");
  EXPECT_EQ(LocaUtils::GetTranslationWithParam("Currency/Gold", "A", "1"), "") << "no German table";
}

TEST_F(LocaTest, LanguageChangesReachEachListenerOnce) {
  Counter a, b, c;
  LocaChangedVariable& v = LocaChangedVariable::Instance();
  int before = tables.LanguageListenerCount();
  for (Counter* l : {&a, &b, &c}) v.Subscribe(l);
  EXPECT_EQ(tables.LanguageListenerCount(), before + 1) << "one registration for all listeners";
  tables.SetLanguage("fr");
  EXPECT_EQ(std::make_tuple(a.calls, b.calls, c.calls), std::make_tuple(1, 1, 1));
  for (Counter* l : {&a, &b, &c}) v.Unsubscribe(l);
  EXPECT_EQ(tables.LanguageListenerCount(), before);
  // All three have left by now, so this change must not raise the sum above 3.
  tables.SetLanguage("en");
  EXPECT_EQ(a.calls + b.calls + c.calls, 3);
}

TEST_F(LocaTest, TheLanguageListenerMovesToNewlyInstalledTablesAndLeavesTheOldOnes) {
  Counter a;
  LocaChangedVariable& v = LocaChangedVariable::Instance();
  int before = tables.LanguageListenerCount();
  v.Subscribe(&a);
  {
    // Lives only within this block, so the listener has to be off these tables before the closing
    // brace; installing null moves it back to the built-in ones.
    LocaTables game;  // a game's tables, installed for its run and gone after it
    game.SetTerm("en", "A", "a");
    game.SetTerm("fr", "A", "a");
    Loca::Install(&game);
    EXPECT_EQ(tables.LanguageListenerCount(), before);
    EXPECT_EQ(game.LanguageListenerCount(), 1);
    game.SetLanguage("fr");
    EXPECT_EQ(a.calls, 1);
    Loca::Install(nullptr);
    EXPECT_EQ(game.LanguageListenerCount(), 0);
  }
  EXPECT_EQ(tables.LanguageListenerCount(), before + 1);
  v.Unsubscribe(&a);  // must not reach the tables that are gone
  EXPECT_EQ(tables.LanguageListenerCount(), before);
}

TEST(NamingSchemeTest, DecodeEncodeAndConversion) {
  NamingScheme upperSnake, pascal, spaced;
  upperSnake.separator = "_";
  upperSnake.capitalization = NamingScheme::Capitalization::AllUpperCase;
  pascal.capitalization = NamingScheme::Capitalization::CapitalizeWords;
  spaced.separator = " ";
  spaced.capitalization = NamingScheme::Capitalization::CapitalizeWords;
  // Repeated and trailing separators yield no empty words.
  EXPECT_EQ(upperSnake.Decode("A__B_"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(pascal.Decode("MatchStart"), (std::vector<std::string>{"Match", "Start"}));
  // Without a separator each capital starts a word, so an abbreviation falls apart into letters.
  // The default scheme below does not split at all.
  EXPECT_EQ(pascal.Decode("ABC"), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(NamingScheme().Decode("Match_Start"), (std::vector<std::string>{"Match_Start"}));
  EXPECT_EQ(spaced.Encode({"MATCH", "START"}), "Match Start");
  EXPECT_EQ(pascal.Encode(upperSnake.Decode("PLAYER_ATTRIBUTE")), "PlayerAttribute");
  NamingScheme broken;
  // A value outside the enumeration must be refused, not encoded in some default way.
  broken.capitalization = static_cast<NamingScheme::Capitalization>(7);
  EXPECT_THROW(broken.Encode({"x"}), std::logic_error);
}

TEST(Casing, FirstCodePointNotFirstByte) {
  // The accented letters take two bytes in UTF-8, so changing the first byte alone would break
  // them. ß has no single capital here and stays. A byte that is not valid UTF-8 leaves the text
  // as it is; its literal is split because the following "a" would otherwise be read as another
  // hex digit.
  std::pair<const char*, const char*> cases[] = {{"", ""},
                                                 {"lane", "Lane"},
                                                 {"élan", "Élan"},
                                                 {"ölçek", "Ölçek"},
                                                 {"ßx", "ßx"},
                                                 {"\xff"
                                                  "a",
                                                  "\xff"
                                                  "a"}};
  for (auto [in, out] : cases) EXPECT_EQ(StringExtensions::ToCapitalized(in), out) << in;
  // Ÿ and ÿ lie in different Unicode blocks, so no fixed offset leads from one to the other.
  EXPECT_EQ(StringExtensions::ToLowerInvariant("ÉCOLE Ÿ"), "école ÿ");
  EXPECT_EQ(StringExtensions::ToUpperInvariant("łódź"), "ŁÓDŹ");
}
