// What a live-operations tournament's rows and details show of its status: the running time text by status, the
// bracket view's information texts, the status colours with their white fallback, and exactly one status style on
// a label whatever the changes.
#include <gtest/gtest.h>

#include <regex>

#include "engine/scene/runtime.h"
#include "features/events/live_ops_values.h"

using namespace tolva;
using S = model::LiveOpsTournamentStatus;

namespace {

// A fixed noon that every offset below counts from, so the expected texts do not depend on the day
// or the machine's time zone.
const DateTime kNow = DateTime::Make(2026, 3, 2, 12, 0, 0, 0, DateKind::Local);

/// The text without its monospace tags.
std::string Plain(const std::string& text) { return std::regex_replace(text, std::regex("<[^>]*>"), ""); }

// Builds a tournament from offsets in seconds to `kNow`; a negative one lies in the past. An
// offset of 0 for the next match means none is announced, so a match at this very moment cannot be
// expressed.
model::LiveOpsTournament At(S state, int64_t startInSeconds, int64_t nextInSeconds, int64_t endInSeconds) {
  model::LiveOpsTournament t;
  t.state = state;
  t.startInDateTime = kNow.ticks + startInSeconds * kTicksPerSecond;
  // Works only as a sign that a match is announced: any value but 0 will do, since the expected
  // text comes from the date set on the next line.
  t.nextMatchIn = nextInSeconds == 0 ? 0 : 1;
  t.nextMatchInDateTime = kNow.ticks + nextInSeconds * kTicksPerSecond;
  t.endInDateTime = kNow.ticks + endInSeconds * kTicksPerSecond;
  return t;
}

TEST(LiveOpsValues, TheStatusTimeTextCountsToTheMomentItsStatusWaitsFor) {
  Runtime rt(std::make_unique<ManualClock>());
  struct Case {
    model::LiveOpsTournament t;
    std::string key, time;
  };
  // 3900 s is 1 h 5 min, giving 1:05:00, and one second less gives 1:04:59. Below an hour the
  // hours drop out, so 65 s reads 1:05. Each row's other offsets differ from the one expected, so
  // counting to the wrong moment gives a different text.
  const Case cases[] = {
      {At(S::SIGNED_UP, 3900, 0, 9000), "Screen/RankingEvents/StartsIn", "1:05:00"},
      {At(S::OPEN, 3899, 0, 9000), "Screen/RankingEvents/StartsIn", "1:04:59"},
      {At(S::SIGNUP_NOT_ALLOWED, 65, 0, 9000), "Screen/RankingEvents/StartsIn", "1:05"},
      {At(S::ACTIVE, -60, 125, 9000), "Screen/LiveOpsTournament/NextMatchIn", "2:05"},
      // A time passed shows the time since.
      {At(S::DROPPED_OUT, -3600, 0, -600), "Screen/LiveOpsTournament/EndsIn", "10:00"},
  };
  for (const auto& c : cases) {
    auto text = StatusTimeTextOf(c.t, kNow);
    ASSERT_TRUE(text) << c.key;
    EXPECT_EQ(text->key, c.key);
    ASSERT_TRUE(text->time) << c.key;
    EXPECT_EQ(Plain(*text->time), c.time) << c.key;
    // `Plain` strips the tags for the comparison above, so this second check is what proves they
    // were there.
    EXPECT_NE(*text->time, c.time) << "the figures are set in monospace";
  }
  // Without an announced next match the time is left as it was.
  auto tba = StatusTimeTextOf(At(S::ACTIVE, -60, 0, 9000), kNow);
  ASSERT_TRUE(tba);
  EXPECT_EQ(tba->key, "Screen/LiveOpsTournament/NextMatchTBA");
  EXPECT_FALSE(tba->time);
  // An ended one names its end in words, in the long form and without "ago".
  const DateTime end{kNow.ticks - kTicksPerHour, DateKind::Local};
  // The term is registered under the key the helper itself returns for this end, so the test does
  // not repeat the key's wording. It has to exist before the text is asked for, and {TIME} is
  // filled with the clock time: noon less one hour is 11:00.
  Loca::BuiltIn().SetTerm("en", LocaUtils::HumanReadableDateLocaKey(end, kNow, false, false), "at {TIME}");
  auto ended = StatusTimeTextOf(At(S::ENDED, -9000, 0, -3600), kNow);
  ASSERT_TRUE(ended && ended->time);
  EXPECT_EQ(ended->key, "Screen/LiveOpsTournament/Ended");
  EXPECT_EQ(*ended->time, "at 11:00");
  // A row that needs the server time without one, and a status out of range, change nothing.
  EXPECT_FALSE(StatusTimeTextOf(At(S::SIGNED_UP, 60, 0, 9000), std::nullopt));
  // With no match announced there is nothing to count down to, so this row still gets its text
  // without a server time.
  EXPECT_TRUE(StatusTimeTextOf(At(S::ACTIVE, -60, 0, 9000), std::nullopt));
  // 9 is none of the enum's values, as a status unknown to the client would be; the result is
  // empty instead of some other status's text.
  EXPECT_FALSE(StatusTimeTextOf(At(static_cast<S>(9), 60, 0, 9000), kNow));
}

TEST(LiveOpsValues, TheBracketViewExplainsEveryStatusButSignedUpAndActive) {
  // An empty optional means that the view shows no information text for that status.
  const std::pair<S, std::optional<std::string>> expected[] = {
      {S::OPEN, "Popup/LiveOpsTournaments/Tree/NotSignedUp"},
      {S::SIGNED_UP, std::nullopt},
      {S::ACTIVE, std::nullopt},
      {S::DROPPED_OUT, "Popup/LiveOpsTournaments/Tree/Eleminated"},
      {S::ENDED, "Popup/LiveOpsTournaments/Tree/Ended"},
      {S::SIGNUP_NOT_ALLOWED, "Popup/LiveOpsTournaments/Tree/SignUpBlockedByOtherSignUp"}};
  for (auto& [status, key] : expected) EXPECT_EQ(InformationLocaOf(status), key) << static_cast<int>(status);
}

TEST(LiveOpsValues, AStatusKeepsOneStyleOnTheLabelAndOneMissingFromTheTablesFallsBack) {
  Runtime rt(std::make_unique<ManualClock>());
  auto& config = rt.assets().Create<LiveOpsTournamentColorConfig>("Colors");
  auto& open = rt.assets().Create<Stylesheet>("OpenStyle");
  auto& active = rt.assets().Create<Stylesheet>("ActiveStyle");
  auto& fallback = rt.assets().Create<Stylesheet>("DefaultStyle");
  auto& own = rt.assets().Create<Stylesheet>("OwnStyle");
  config._colors = {{S::OPEN, Color::Hex(0x22aa44)}};
  // ACTIVE has a style but no colour, and ENDED is in neither table, so ENDED exercises both
  // fallbacks: white for the colour and the default sheet for the style.
  config._stylesheets = {{S::OPEN, Handle<Stylesheet>(&open)}, {S::ACTIVE, Handle<Stylesheet>(&active)}};
  EXPECT_EQ(config.GetColorFromStatus(S::OPEN), Color::Hex(0x22aa44));
  EXPECT_EQ(config.GetColorFromStatus(S::ENDED), (Color{1, 1, 1, 1}));
  EXPECT_EQ(config.GetColorFromStatus(std::nullopt), (Color{1, 1, 1, 1}));

  auto& status = rt.assets().Create<LiveOpsTournamentStatusGlobalVariable>("Status");
  auto& label = rt.AddScene("S").Root().AddChild("Label");
  auto& text = label.Add<TextWithStylesheet>();
  // A style the label had before the component came; it must survive every change, in first place.
  text.AddStyle(&own);
  auto& styled = label.Add<TextStylesheetFromLiveOpsTournamentStatus>();
  styled._colorConfig = Handle<LiveOpsTournamentColorConfig>(&config);
  styled._defaultStylesheet = Handle<Stylesheet>(&fallback);
  styled._liveOpsTournamentStatus.UseGlobal(&status);
  auto styles = [&] {
    std::vector<std::string> names;
    // A null entry is listed as an empty name, so a slot left behind by a removed style would fail
    // the comparison.
    for (auto& s : text.Styles()) names.push_back(s ? s->Name() : "");
    return names;
  };
  // Goes from one table style to another, then to the fallback and back to the first. A style that
  // was added without removing the previous one would leave three names where two are expected.
  for (auto [next, style] : {std::pair{S::OPEN, "OpenStyle"}, std::pair{S::ACTIVE, "ActiveStyle"},
                             std::pair{S::ENDED, "DefaultStyle"}, std::pair{S::OPEN, "OpenStyle"}}) {
    status.Set(next);
    // Called directly so that the label is up to date without running a frame.
    styled.OnValueChanged();
    EXPECT_EQ(styles(), (std::vector<std::string>{"OwnStyle", style})) << static_cast<int>(next);
  }
}

}  // namespace
