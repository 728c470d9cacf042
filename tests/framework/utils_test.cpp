/*
 * Exercises the framework's helpers without a running scene: enum names and parsing, random draws
 * and shuffles, stylesheets, and the arithmetic behind value converters and tier tables. Most
 * checks call a static function or a plain object and compare the result with a worked value. The
 * enums declared at the top each carry a different naming setup, and the enum tests depend on
 * those differences.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/enum_members.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "framework/converters.h"
#include "framework/enum_util.h"
#include "framework/stylesheet.h"
#include "framework/tier_converters.h"

using namespace tolva;

namespace {
// No member is 0, so a value-initialised Lane names none of them until a parse succeeds.
enum class Lane { Top = 1, Mid = 2, Bot = 3 };
enum class Tier { Rookie = 0, Pro = 1, Star = 2 };  // no given names, like the protocol's enumerations
enum class Clash { A = 0, B = 1 };
}  // namespace
TOLVA_ENUM_MEMBERS(Lane, Top, Mid, Bot);
// Mid is left out on purpose of the checks below: it shows the fallback to the declared name and
// is never drawn at random. Top's first name is the canonical one, and its second is still
// accepted when parsing.
TOLVA_ENUM_NAMES(Lane, {{Lane::Top, {"TOP", "top_lane"}}, {Lane::Bot, {"BOT"}}});
TOLVA_ENUM_MEMBERS(Tier, Rookie, Pro, Star);
TOLVA_ENUM_MEMBERS(Clash, A, B);
// Both members claim "x", so no lookup by that name could be settled.
TOLVA_ENUM_NAMES(Clash, {{Clash::A, {"x"}}, {Clash::B, {"x"}}});

TEST(EnumUtilTest, GivenNamesDeclaredNamesAndNumbers) {
  using U = EnumUtil<Lane>;
  EXPECT_EQ(U::CanonicalName(Lane::Top), "TOP");
  EXPECT_EQ(U::CanonicalName(Lane::Mid), "Mid") << "no given name: the declared one";
  EXPECT_EQ(U::CanonicalName(static_cast<Lane>(9)), std::nullopt);
  Lane l{};
  EXPECT_TRUE(U::TryParse("top_lane", l));
  EXPECT_EQ(l, Lane::Top);
  // TryParse knows given names only, while Parse also takes declared names and numbers; hence
  // "Top" fails here and succeeds on the next call.
  EXPECT_FALSE(U::TryParse("Top", l)) << "declared names are not tried";
  EXPECT_EQ(U::Parse("Top"), Lane::Top);
  EXPECT_EQ(U::Parse("3"), Lane::Bot);
  EXPECT_EQ(U::ParseOrDefault("Mid"), Lane::Mid);
  // The fallback serves both for absent text and for text that matches nothing.
  EXPECT_EQ(U::ParseOrDefault(std::nullopt, Lane::Bot), Lane::Bot);
  EXPECT_EQ(U::ParseOrDefault("xyz", Lane::Bot), Lane::Bot);
  try {
    U::Parse("xyz");
    ADD_FAILURE() << "no throw";
  } catch (const NotFoundError& e) {
    EXPECT_STREQ(e.what(), "xyz is not a valid Lane name");
  }
  EXPECT_EQ(U::GetValues(), (std::vector<Lane>{Lane::Top, Lane::Mid, Lane::Bot}));
  EXPECT_THROW(EnumUtil<Clash>::CanonicalName(Clash::A), std::logic_error) << "a name given twice breaks the type";
  Clash c{};
  // A second call after the first failure must throw too, not find a half-built table.
  EXPECT_THROW(EnumUtil<Clash>::TryParse("x", c), std::logic_error) << "every time";
}

TEST(EnumMembers, EachMemberIsNamedOnceAndKeepsItsNumber) {
  EXPECT_EQ(EnumNames<Lane>::Get(),
            (std::vector<std::pair<std::string, Lane>>{{"Top", Lane::Top}, {"Mid", Lane::Mid}, {"Bot", Lane::Bot}}));
  // The number is the declared 3, not the member's position, which would be 2.
  EXPECT_EQ(static_cast<int>(*EnumFromName<Lane>("Bot")), 3);
  EXPECT_EQ(EnumFromName<Lane>("bot"), std::nullopt) << "exact case";
  EXPECT_EQ(EnumFromName<Lane>(""), std::nullopt);
  EXPECT_EQ(EnumName(Lane::Mid), "Mid");
  EXPECT_EQ(EnumName(static_cast<Lane>(9)), "") << "no member";
}

TEST(EnumUtilTest, RandomDrawsNamedMembersOrElseAllValues) {
  Random rng(7);
  std::set<Lane> lanes;
  std::set<Tier> tiers;
  for (int i = 0; i < 200; ++i) {
    lanes.insert(EnumUtil<Lane>::Random(rng));
    tiers.insert(EnumUtil<Tier>::Random(rng));
  }
  // Lane has given names, so only members with one are drawn and Mid stays out. Tier has none, so
  // all of its values take part.
  EXPECT_EQ(lanes, (std::set<Lane>{Lane::Top, Lane::Bot}));
  EXPECT_EQ(tiers, (std::set<Tier>{Tier::Rookie, Tier::Pro, Tier::Star}));
}

TEST(Collections, ShuffleIsCyclicAndDrawsCheckTheirCount) {
  Random rng(3);
  for (int i = 0; i < 20; ++i) {
    std::vector<int> two{1, 2}, five{0, 1, 2, 3, 4};
    CollectionExtensions::Shuffle(two, rng);
    // With two elements the swap is the only order in which both move, so the result is exact
    // whatever the generator gives.
    EXPECT_EQ(two, (std::vector<int>{2, 1}));
    CollectionExtensions::Shuffle(five, rng);
    for (int k = 0; k < 5; ++k) EXPECT_NE(five[k], k) << "every element leaves its place";
  }
  std::vector<int> one{9}, none;
  CollectionExtensions::Shuffle(one, rng);
  CollectionExtensions::Shuffle(none, rng);
  // A single element has nowhere to go and an empty list nothing to move; both must pass through
  // unharmed.
  EXPECT_EQ(one, std::vector<int>{9});
  std::vector<int> list{1, 2, 3, 4, 5};
  auto all = CollectionExtensions::RandomDrawWithoutReplacement(list, 5, rng);
  // The draw comes in random order; sorted, it equals the list only if each element was taken
  // exactly once.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, list);
  EXPECT_THROW(CollectionExtensions::RandomDrawWithoutReplacement(list, 6, rng), std::out_of_range);
  EXPECT_THROW(CollectionExtensions::RandomElement(none, rng), std::out_of_range);
  EXPECT_EQ(CollectionExtensions::RandomDrawWithReplacement(one, 3, rng), (std::vector<int>{9, 9, 9}));
  auto dict = DictUtil::DictFromKeysAndValues(std::vector<std::string>{"a", "b", "c"}, std::vector<int>{1, 2});
  // Pairs stop at the shorter list: "c" has no value, so it is not a key and the lookup gives the
  // default -1.
  EXPECT_EQ(dict.size(), 2u);
  EXPECT_EQ(DictionaryExtensions::Get(dict, std::string("c"), -1), -1);
  // Key 1 appears twice, which is refused rather than letting one value win.
  EXPECT_THROW(DictUtil::DictFromKeysAndValues(std::vector<int>{1, 1}, std::vector<int>{1, 2}), std::invalid_argument);
}

TEST(StylesheetTest, SheetsApplyInOrderAndResetTheBasics) {
  Object obj("Label");
  auto& label = obj.Add<TextWithStylesheet>();
  Stylesheet blank, red, font, big;
  red.color = {true, Color{1, 0, 0, 1}};
  font.font = {true, FontFace::Display};
  big.fontSize = {true, 40};
  // Set to values other than the basics, so that even a blank sheet is seen to put back 10 and
  // 400.
  label.fontSizeMin = 3;
  label.fontWeight = 700;
  blank.ApplyTo(label);
  EXPECT_TRUE(label.autoSize);
  EXPECT_EQ(label.fontSizeMin, 10);
  EXPECT_EQ(label.fontWeight, 400);
  red.ApplyTo(label, false);
  EXPECT_EQ(label.color, (Color{1, 1, 1, 1})) << "colour not allowed";
  label.AddStyle(&red);
  label.AddStyle(nullptr);
  label.AddStyle(&font);
  label.ApplyStyles();
  EXPECT_EQ(label.color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(label.font, FontFace::Display);
  label.AddStyle(&red);
  label.RemoveStyle(&red);
  // The null entry and font remain: a null style is kept in the list and skipped when styles are
  // applied.
  EXPECT_EQ(label.Styles().size(), 2u) << "every occurrence goes";
  label.preventAutoSizing = true;
  label.AddStyle(&big);
  label.ApplyStyles();
  EXPECT_FALSE(label.autoSize);
  EXPECT_EQ(label.size, 40);
  EXPECT_EQ(label.minSize, 0) << "a fixed size: no shrinking";
  Stylesheet flags;
  // 5 is 1 + 4, one bit for each of the two flags expected, and loading unpacks them.
  flags.fontStyle = 5;
  flags.OnAfterLoad();
  EXPECT_TRUE(flags.isBold && flags.isUnderlined && !flags.isItalic);
  Stylesheet edited;
  edited.isItalic = edited.isSmallCaps = true;
  edited.UpdateFontStyle();
  // The way back: two flags pack into 2 + 32 = 34.
  EXPECT_EQ(edited.fontStyle, 34);
}

TEST(ConverterMath, FillsAndFlags) {
  // (25 - 10) / (20 - 10) = 1.5, past a full image.
  EXPECT_EQ(ImageFillFromFloat::Fill(25.f, 10.f, 20.f), 1.5) << "not clamped";
  EXPECT_EQ(ImageFillFromFloat::Fill(25.f, 10.f, std::nullopt), std::nullopt);
  struct Case {
    std::optional<int> v, lo, hi;
    float fill;
  } ints[] = {{15, 10, 20, 0.5f},
              {25, 10, 20, 1.f},
              {10, 10, 10, 0.f},
              {std::nullopt, 0, 1, 0.f},
              {INT32_MAX, INT32_MIN, INT32_MAX, 1.f}};
  // Unlike the float version, this one clamps (25 gives 1) and turns a missing value into 0. Equal
  // bounds give 0 instead of a division by zero, and the last case spans more than an int32 can
  // hold, so the subtraction must be done in a wider type.
  for (auto& c : ints) EXPECT_EQ(ImageFillFromInt::Fill(c.v, c.lo, c.hi), c.fill);
  // The flag decides whether blanks count as empty; a missing string stays missing either way.
  EXPECT_EQ(IsEmptyFromString::IsEmpty("  ", true), true);
  EXPECT_EQ(IsEmptyFromString::IsEmpty("  ", false), false);
  EXPECT_EQ(IsEmptyFromString::IsEmpty(std::nullopt, true), std::nullopt);
  // The number is shortened to 25k first and then put into the format.
  EXPECT_EQ(TextFromInt::Text(25300, "x{0}", true), "x25k");
  // 25.00 is (1.25 - 1) * 100, shown with two decimals.
  EXPECT_EQ(TextFromFloat::Text(1.25f, "{0:F2}", true, true), "25.00");
}

TEST(TierScales, ExclusiveBoundsAndInclusiveThresholds) {
  NamedColorCodedValues named;
  for (float b : {30.f, 70.f, 101.f}) named.entries.push_back({"", {}, {}, b});
  TeamStatsColorValues stats;
  for (float t : {30.f, 70.f, 100.f}) stats.entries.push_back({"", {}, {}, {}, {}, t});
  log::Session quiet;
  log::SetConsoleLevel(LogLevel::Exception);
  std::vector<std::string> warnings;
  int token = log::Subscribe([&](const LogEntry& e) {
    if (e.level == LogLevel::Warning) warnings.push_back(e.text);
  });
  // An upper bound belongs to the next entry: 30 falls under 70, while 29.9 is still under 30.
  EXPECT_EQ(named.EntryFor(30).upperBound, 70);
  EXPECT_EQ(named.EntryFor(29.9f).upperBound, 30);
  EXPECT_TRUE(warnings.empty());
  // Past the last bound the last entry is used, with a warning.
  EXPECT_EQ(named.EntryFor(150).upperBound, 101);
  EXPECT_EQ(warnings, std::vector<std::string>{"No entry found in config for 150"});
  // A threshold belongs to its own entry: 30 stays at 30, and 30.5 moves on to 70.
  EXPECT_EQ(stats.EntryFor(30).threshold, 30);
  EXPECT_EQ(stats.EntryFor(30.5f).threshold, 70);
  EXPECT_EQ(stats.EntryFor(150).threshold, 100);
  // Going past the last threshold adds no warning; the one counted came from the named table.
  EXPECT_EQ(warnings.size(), 1u);
  // The callback writes to a local vector by reference, so it must be removed before that vector
  // goes.
  log::Unsubscribe(token);
  EXPECT_THROW(NamedColorCodedValues().EntryFor(1), std::out_of_range);
  using namespace TeamPreparation;
  EXPECT_EQ(Average(50, 60.f), 55);
  EXPECT_EQ(Sum(50, 60.f), 110);
  // A first value of 39 makes both results 0 whatever the second is, while 50 above counted in
  // full.
  EXPECT_EQ(Average(39, 90.f), 0);
  EXPECT_EQ(Sum(39, 90.f), 0);
  // With one value missing, the average is the other value alone, but the sum has no result.
  EXPECT_EQ(Average(std::nullopt, 75.f), 75);
  EXPECT_EQ(Sum(std::nullopt, 75.f), std::nullopt);
  EXPECT_EQ(Average(std::nullopt, std::nullopt), std::nullopt);
}
