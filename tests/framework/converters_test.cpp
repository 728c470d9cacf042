#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "framework/clock_listeners.h"
#include "framework/converters.h"
#include "framework/loca.h"
#include "framework/loca_converters.h"
#include "framework/tier_converters.h"
#include "framework/time_converters.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;

namespace {
const std::string kTag = "<mspace=0.5em>", kEnd = "</mspace>";
}

/// A screen assembled from converters in content, fed by global variables.
class ConverterScene : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override {
    const char* assets = R"(
Fans: {IntGlobalVariable: {_initialValue: 25300}}
Ratio: {FloatGlobalVariable: {_initialValue: 1.25}}
Ready: {BoolGlobalVariable: {_hasInitialValue: false}}
Deadline: {DateTimeGlobalVariable: {_initialValue: "2026-03-02T12:05:07"}}
Now: {DateTimeGlobalVariable: {_hasInitialValue: false}}
Clock: {DateTimeClock: {_hasInitialValue: false}}
Condition: {FloatGlobalVariable: {_initialValue: 20}}
Cooldown: {IntGlobalVariable: {_hasInitialValue: false}}
Red: {Stylesheet: {_color: {enabled: true, value: "#ff0000"}}}
Green: {Stylesheet: {_color: {enabled: true, value: "#00ff00"}}}
Plain: {Stylesheet: {}}
Tiers:
  NamedColorCodedValues:
    _entries:
      - {nameLoca: Tier/Low, color: "#ff0000", colorStylesheet: $Red, upperBound: 30}
      - {nameLoca: Tier/High, color: "#00ff00", colorStylesheet: $Green, upperBound: 101}
)";
    const char* scene = R"(
- name: Fans
  Label: {}
  TextFromInt: {_source: $Fans, _abbreviate: true, _format: "x{0}"}
- name: FansText
  Label: {}
  TextFromString: {_source: {StringFromInt: {_source: $Fans}}, _useFormat: true, _format: "{0} fans"}
- name: Ratio
  Label: {}
  TextFromFloat: {_source: $Ratio, _subtractBy1: true, _multiplyBy100: true}
- name: Ready
  Label: {}
  TextFromBool: {_source: $Ready, _trueText: "yes", _falseText: "no", _defaultText: unknown}
- name: Countdown
  Label: {}
  TextFromTimeSpan: {_timeSpan: {TimeSpanFromDateTime: {_dateTime: $Deadline, _now: $Now}}, _now: $Now}
- name: ClockCountdown
  Label: {}
  TextFromTimeSpan: {_timeSpan: {TimeSpanFromDateTime: {_dateTime: $Deadline, _now: $Clock}}, _now: $Clock}
- name: Condition
  TextWithStylesheet: {_styles: [$Plain]}
  TextColorFromColorCodedFloat: {_source: $Condition, _colorCode: $Tiers, _defaultStylesheet: $Plain}
  TextFromNamedFloat: {_source: $Condition, _tiers: $Tiers}
- name: Term
  Label: {}
  Localize: {}
  LocaFromInt: {_source: $Fans, _format: "Fans/{0}/Title", _useFallback: true, _fallbackLocaKey: Fans/Many}
- name: Reward
  Label: {}
  Localize: {_term: Reward/Fans}
  LocalizationParams: {}
  LocaParamFromInteger: {_value: $Fans, _paramName: AMOUNT, _abbreviate: true, addInt: 1}
- name: Start
  Label: {}
  TextFromString: {_source: {StringFromDateTime: {_dateTime: $Deadline, _now: $Now, _defaultText: soon, AllowRelative: true}}}
- name: Cooldown
  Label: {}
  TextFromTimeSpanRaw: {_timeSpan: {TimeSpanFromSeconds: {_seconds: $Cooldown}}}
)";
    Prepare(scene, assets);
    Loca::BuiltIn().SetTerm("en", "Reward/Fans", "+{AMOUNT} fans");
    Loca::BuiltIn().SetTerm("en", "Time/Future/Minutes", "in {MINUTES} minutes");
    Loca::BuiltIn().SetTerm("en", "Fans/Many", "a crowd");
    Loca::BuiltIn().SetTerm("en", "Fans/3/Title", "three fans");
    Build();
  }
  std::string Text(const char* name) { return Find(name)->Get<Label>()->Shown(); }
};

TEST_F(ConverterScene, BindingsWriteTheLabelOnTheirOwnObject) {
  EXPECT_EQ(Text("Fans"), "x25k");
  EXPECT_EQ(Text("FansText"), "25300 fans");
  EXPECT_EQ(Text("Ratio"), "25.00");
  EXPECT_EQ(Text("Ready"), "unknown");
  EXPECT_EQ(Text("Term"), "a crowd") << "no term Fans/25300/Title: the fallback";
  Named<IntGlobalVariable>("Fans").Set(3);
  Named<BoolGlobalVariable>("Ready").Set(false);
  EXPECT_EQ(Text("Fans"), "x3");
  EXPECT_EQ(Text("FansText"), "3 fans");
  EXPECT_EQ(Text("Ready"), "no");
  EXPECT_EQ(Text("Term"), "three fans");
  Named<IntGlobalVariable>("Fans").Set(std::nullopt);
  EXPECT_EQ(Text("Fans"), "") << "an absent int shows the default text, here none";
  EXPECT_EQ(Text("Term"), "");
}

TEST_F(ConverterScene, ACountdownWaitsForTheClockAndStopsAtZero) {
  EXPECT_EQ(Text("Countdown"), "") << "no current time yet: nothing written";
  auto& now = Named<DateTimeGlobalVariable>("Now");
  now.Set(DateTime::Make(2026, 3, 2, 12));
  EXPECT_EQ(Text("Countdown"), kTag + "5" + kEnd + ":" + kTag + "07" + kEnd);
  now.Set(DateTime::Make(2026, 3, 2, 12, 10));
  EXPECT_EQ(Text("Countdown"), kTag + "0" + kEnd + "m") << "a passed deadline shows the zero text";
}

// On a clock that orders its listeners, a countdown hears the clock until it has a time and then its span alone,
// which follows the clock: each second is written once, and the clock wakes the countdown no more.
TEST_F(ConverterScene, ACountdownOnTheClockHearsItsSpanOnceTheClockHasATime) {
  auto& clock = Named<DateTimeClock>("Clock");
  EXPECT_EQ(Text("ClockCountdown"), "");
  clock.Set(DateTime::Make(2026, 3, 2, 12));
  EXPECT_EQ(Text("ClockCountdown"), kTag + "5" + kEnd + ":" + kTag + "07" + kEnd);
  EXPECT_EQ(clock.Listeners().NumWaiting(), 1) << "the countdown names its time";
  EXPECT_EQ(clock.Listeners().NextWake(), ClockFollower::kNever);
  clock.Set(DateTime::Make(2026, 3, 2, 12, 0, 1));
  EXPECT_EQ(Text("ClockCountdown"), kTag + "5" + kEnd + ":" + kTag + "06" + kEnd) << "through its span";
  clock.Set(DateTime::Make(2026, 3, 2, 12, 10));
  EXPECT_EQ(Text("ClockCountdown"), kTag + "0" + kEnd + "m");
  clock.Set(DateTime::Make(2026, 3, 2, 12, 0, 2));
  EXPECT_EQ(Text("ClockCountdown"), kTag + "5" + kEnd + ":" + kTag + "05" + kEnd) << "a clock set back";
}

TEST_F(ConverterScene, TierStylesAreSwappedNotStacked) {
  auto& label = *Find("Condition")->Get<TextWithStylesheet>();
  Stylesheet &red = Named<Stylesheet>("Red"), &green = Named<Stylesheet>("Green");
  EXPECT_EQ(label.Shown(), "Tier/Low");
  EXPECT_EQ(label.color, Color::Hex(0xff0000));
  auto& condition = Named<FloatGlobalVariable>("Condition");
  for (float v : {80.f, 90.f, 10.f}) condition.Set(v);
  EXPECT_EQ(label.color, Color::Hex(0xff0000));
  EXPECT_EQ(label.Styles().size(), 2u) << "the base sheet and one band sheet";
  EXPECT_EQ(label.Styles()[1].get(), &red);
  condition.Set(50);
  EXPECT_EQ(label.Styles()[1].get(), &green);
  EXPECT_EQ(label.Shown(), "Tier/High");
}

TEST_F(ConverterScene, AFailingConverterIsLoggedAndTheOthersGoOn) {
  log::SetConsoleLevel(LogLevel::Exception);
  Object& lone = Find("Ready")->AddChild("NoLabel");
  auto& conv = lone.Add<TextFromInt>();  // writes at enable and finds no label
  conv.source.UseGlobal(&Named<IntGlobalVariable>("Fans"));
  Named<IntGlobalVariable>("Fans").Set(7);
  EXPECT_GT(log::ErrorCount(), 0) << "no label to write: logged";
  EXPECT_EQ(Text("Fans"), "x7");
}

TEST_F(ConverterScene, ParametersAndDatesBeforeTheFirstClockTick) {
  EXPECT_EQ(Text("Reward"), "+25k fans");
  Named<IntGlobalVariable>("Fans").Set(14999);
  EXPECT_EQ(Text("Reward"), "+15k fans") << "the value plus one, abbreviated";
  EXPECT_EQ(Text("Start"), "soon") << "no current time yet: the default text, not a failure";
  EXPECT_EQ(Text("Cooldown"), "null") << "no seconds yet: no duration";
  Named<DateTimeGlobalVariable>("Now").Set(DateTime::Make(2026, 3, 2, 12));
  EXPECT_EQ(Text("Start"), "soon") << "the current time alone is no source";
  Named<DateTimeGlobalVariable>("Deadline").Set(DateTime::Make(2026, 3, 2, 12, 5, 7));
  EXPECT_EQ(Text("Start"), "in 5 minutes");
  Named<IntGlobalVariable>("Cooldown").Set(90);
  EXPECT_EQ(Text("Cooldown"), "00:01:30");
}

namespace {

/// A countdown's label in a canvas, laid out and drawn each second.
class CountdownLabel : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override {
    Load(R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - {name: Countdown, anchor: top, height: 100, label: {rich: true, wrap: false, size: 40}}
)");
  }
  /// Whether the draw list, kept from frame to frame, draws the label's text.
  bool Drawn(const Label& label) {
    Frame();
    UiSystem::Get().BuildDrawList(list);
    for (const DrawCmd& c : list.Placed())
      if (c.kind == DrawCmd::Kind::Text && c.text.run->text == label.text) return true;
    return false;
  }
  DrawList list;
};

/// The fake text engine, counting the blocks it lays out.
class LayoutCounting : public fakes::FakeText {
 public:
  std::shared_ptr<TextLayout> Layout(std::string_view text, const TextStyle& base, const TextBox& box, bool rich,
                                     const SpriteLookup& sprites, const std::vector<TextStyleSheet>* sheets) override {
    ++laidOut;
    return FakeText::Layout(text, base, box, rich, sprites, sheets);
  }
  int laidOut = 0;
};

}  // namespace

// Each second a countdown writes the figures that changed into its label, where the text keeps its shape; across a
// change of shape, or after a text set by another, it writes the text whole. The label shows the text each second.
TEST_F(CountdownLabel, EachSecondWritesTheFiguresThatChanged) {
  LayoutCounting counting;
  Label& label = Get<Label>("Canvas/Countdown");
  DurationChars written;
  uint32_t version = 0;
  struct Case {
    const char* what;
    int64_t from, to;  // seconds, counted down
    bool includeSeconds;
    bool oneShape;  // the text keeps its shape from the second second on
  } cases[] = {
      {"minutes and seconds", 119, 61, false, true},
      {"hours, minutes and seconds", 7199, 7100, true, true},
      {"days and hours, then hours", 86400 + 3 * 3600 + 5, 86400 + 3 * 3600 - 5, false, false},
      {"days with seconds", 2 * 86400 + 65, 2 * 86400 + 5, true, true},
      {"ten minutes, then nine", 605, 595, true, false},
      {"an hour, then minutes", 3605, 3595, false, false},
      {"the last seconds", 5, 0, false, false},
  };
  // In monospace tags, and plain: a plain text's run holds it whole.
  for (bool monospace : {true, false}) {
    label.rich = monospace;
    for (const Case& c : cases) {
      for (int64_t s = c.from; s >= c.to; --s) {
        const TimeSpan span = TimeSpan::FromSeconds(s);
        if (s == c.from - 1) counting.laidOut = 0;
        TimeSpanExtensions::WriteToTextLabel(span, label, c.includeSeconds, monospace, written, version);
        ASSERT_EQ(label.text, TimeSpanExtensions::ToString(span, c.includeSeconds, monospace))
            << c.what << ", " << s << (monospace ? "" : ", plain");
        ASSERT_EQ(written.View(), label.text) << c.what << ", " << s;
        ASSERT_TRUE(Drawn(label)) << c.what << ", " << s;
      }
      if (c.oneShape) EXPECT_EQ(counting.laidOut, 0) << c.what << (monospace ? "" : ", plain");
    }
  }
  label.rich = true;
  // Seconds given again, a clock set back or jumping ahead, seconds dropped and taken again, a span within a second,
  // and one past its end, whose magnitude grows.
  struct Step {
    double seconds;
    bool includeSeconds;
  } steps[] = {{125, true}, {125.5, true}, {124.9, true}, {124, true},  {130, true},  {61, true},  {60, true},
               {59, true},  {3725, true},  {3724, false}, {3723, true}, {62, false},  {61, false}, {60, false},
               {1.5, true}, {0.5, true},   {-0.5, true},  {-1.5, true}, {-2.5, true}, {-2.2, true}};
  for (const Step& st : steps) {
    const TimeSpan span{static_cast<Ticks>(st.seconds * kTicksPerSecond)};
    TimeSpanExtensions::WriteToTextLabel(span, label, st.includeSeconds, true, written, version);
    ASSERT_EQ(label.text, TimeSpanExtensions::ToString(span, st.includeSeconds, true)) << st.seconds;
    ASSERT_EQ(written.View(), label.text) << st.seconds;
    ASSERT_TRUE(Drawn(label)) << st.seconds;
  }
  // A text of as many bytes set by another since is written over whole, not only where the figures changed.
  TimeSpanExtensions::WriteToTextLabel(TimeSpan::FromSeconds(83), label, false, true, written, version);
  label.SetText(kTag + "1" + kEnd + ";" + kTag + "23" + kEnd);
  TimeSpanExtensions::WriteToTextLabel(TimeSpan::FromSeconds(82), label, false, true, written, version);
  EXPECT_EQ(label.text, kTag + "1" + kEnd + ":" + kTag + "22" + kEnd);
  EXPECT_TRUE(Drawn(label));
  // So is a text written to the field since, of another length or of as many bytes whose figures the runs do not
  // hold, whichever figure comes next.
  for (const std::string& direct : {std::string("soon"), kTag + "9" + kEnd + ":" + kTag + "99" + kEnd})
    for (int64_t s : {75, 70, 60}) {
      TimeSpanExtensions::WriteToTextLabel(TimeSpan::FromSeconds(s + 1), label, false, true, written, version);
      label.text = direct;
      TimeSpanExtensions::WriteToTextLabel(TimeSpan::FromSeconds(s), label, false, true, written, version);
      EXPECT_EQ(label.text, TimeSpanExtensions::ToString(TimeSpan::FromSeconds(s), false, true)) << direct << s;
      EXPECT_EQ(written.View(), label.text) << direct << s;
      EXPECT_TRUE(Drawn(label)) << direct << s;
    }
  TextEngine::Install(&text);
}
