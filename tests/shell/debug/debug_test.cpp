// The debug overlay's match-id reading, the backend field, the flag list's order and the sample builders.
#include <gtest/gtest.h>

#include "shell/debug/debug_overlay.h"
#include "shell/debug/dev_panels.h"
#include "shell/debug/sample_data.h"

using namespace tolva;

namespace {

// Blanks around the number and one sign are accepted. Text that is not a whole number throws
// invalid_argument, while a well-formed number that does not fit throws out_of_range.
TEST(DebugOverlayTest, MatchIdsAreWholeSignedSixtyFourBitNumbers) {
  EXPECT_EQ(ParseMatchId("42"), 42);
  EXPECT_EQ(ParseMatchId("  -7 "), -7);
  EXPECT_EQ(ParseMatchId("+9223372036854775807"), INT64_MAX);
  for (const char* junk : {"", " ", "12abc", "1 2", "0x10", "--1", "4.0"})
    EXPECT_THROW(ParseMatchId(junk), std::invalid_argument) << junk;
  // One more than INT64_MAX, the largest id accepted above.
  EXPECT_THROW(ParseMatchId("9223372036854775808"), std::out_of_range);
  EXPECT_THROW(ParseMatchId("-99999999999999999999"), std::out_of_range);
}

TEST(DebugOverlayTest, TheBackendFieldClearsTheOverrideForBlankText) {
  Object field;
  auto& text = field.Add<TextField>();
  StringGlobalVariable override;
  DevUI_ChangeBackendWI change;
  change._backendUrlText = Handle<TextField>(&text);
  change._baseUrlOverride = Handle<StringGlobalVariable>(&override);
  text.text = "https://qa.example/";
  change.Change();
  EXPECT_EQ(override.Value(), "https://qa.example/");
  text.text = "  \t ";
  change.Change();
  // Blank text has to leave no value at all, as an override holding spaces would still count as
  // one.
  EXPECT_FALSE(override.Value().has_value());
}

TEST(DebugOverlayTest, TheFlagListSortsWithoutRegardToCaseAndKeepsDuplicates) {
  // Replaces a global hook, so it is reset at the end to keep this list out of later tests.
  AppFeatureIds() = [] { return std::vector<std::string>{"beta", "Alpha", "MockHttpServer", "alpha"}; };
  // Names equal but for case put the lower-case one first, although "Alpha" was supplied before
  // "alpha". FullHttpRequestLogs and the second MockHttpServer are not from the hook: the list
  // adds them itself.
  EXPECT_EQ(
      WidgetsFromFeatureFlags::FeatureIds(),
      (std::vector<std::string>{"alpha", "Alpha", "beta", "FullHttpRequestLogs", "MockHttpServer", "MockHttpServer"}));
  AppFeatureIds() = nullptr;
}

TEST(SampleDataTest, BuildersStartFromDefaultsAndTheLastCallWins) {
  auto p = A::MatchPreview().Build();
  EXPECT_EQ(p->matchId, 0);
  EXPECT_EQ(p->state, "SCHEDULED");
  EXPECT_EQ(p->type, "SCRIM");
  EXPECT_EQ(A::MatchPreview().AsPastMatch().AsFutureMatch().Build()->state, "SCHEDULED");

  auto meta = A::MetadataGetResponse();
  // One builder can build repeatedly: the teams are equal, but each call returns its own object.
  auto m1 = meta.Build(), m2 = meta.Build();
  EXPECT_EQ(m1->matchId, 1);
  EXPECT_NE(m1->teamRed, m1->teamBlue);
  EXPECT_EQ(m1->teamRed, m2->teamRed);
  EXPECT_NE(m1, m2);

  // WithMatch takes a finished match as well as a builder, and keeps the order of the calls.
  auto fixtures = A::FixturesGetResponse().WithMatch(p).WithMatch(A::MatchPreview().WithMatchId(5)).Build();
  ASSERT_EQ(fixtures->fixtures->size(), 2u);
  EXPECT_EQ((*fixtures->fixtures)[1]->matchId, 5);
  EXPECT_EQ(A::FixturesGetResponse().Build()->fixtures->size(), 0u);

  auto empty = An::HttpResponse().Build();
  EXPECT_TRUE(empty->IsSuccessful());
  EXPECT_TRUE(empty->data.empty());
  auto output = A::Matchv3GetDetailsResponse().WithWinner(proto::SIDE_RED).Build();
  // Parsed back below to show that the body holds the serialized message.
  auto bytes = An::HttpResponse().WithProtobufBody(*output).Build();
  proto::matchcalc::MatchOutput back;
  ASSERT_TRUE(back.ParseFromString(bytes->data));
  EXPECT_EQ(back.winner(), proto::SIDE_RED);
}

}  // namespace
