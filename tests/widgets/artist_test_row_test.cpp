// The sample fixture row fills itself with plausible random content and keeps its countdown running.
#include <gtest/gtest.h>

#include <regex>

#include "engine/core/scheduler.h"
#include "engine/scene/runtime.h"
#include "widgets/fixtures/artist_test_list_item.h"

using namespace tolva;

TEST(ArtistTestRow, SampleBrandingsUseTheNumberedSampleArt) {
  // Gradients run from 01 to 24, emblems from 001 to 032 and jersey bases from 01 to 03. The
  // emblem pattern alone would also let 000 through, which is why the loop rules it out
  // separately.
  std::regex gradient("Emblem_Gradient_(0[1-9]|1[0-9]|2[0-4])"), emblem("Img_TeamEmb_(0[0-2][0-9]|03[0-2])"),
      base("0[1-3]");
  // The values are random, so a single draw would say little; sixty draws make a number outside
  // the range likely to show up.
  for (int i = 0; i < 60; ++i) {
    auto b = ArtistTestListItemWI::SampleBranding();
    EXPECT_TRUE(std::regex_match(*b->colorA, gradient) && std::regex_match(*b->colorB, gradient)) << *b->colorA;
    EXPECT_TRUE(std::regex_match(*b->emblem, emblem) && *b->emblem != "Img_TeamEmb_000") << *b->emblem;
    EXPECT_TRUE(std::regex_match(*b->jerseyBaseColor, base)) << *b->jerseyBaseColor;
    EXPECT_EQ(*b->jerseyPattern, "Cloth_White01");
  }
}

TEST(ArtistTestRow, FillsItselfAndCountsDownInRealTime) {
  Runtime rt(std::make_unique<ManualClock>());
  Scene& scene = rt.AddScene("S");
  scene.Activate();
  Object& row = scene.Create("Row");
  row.SetActive(false);  // set the fields first: the row fills itself when it is enabled
  Object& icon = row.AddChild("Icon");
  icon.Add<Image>();
  auto& iconWidget = icon.Add<ImageFromAddressableWI>();
  auto& power = row.AddChild("Power").Add<Label>();
  auto& timeText = row.AddChild("Time").Add<Label>();
  auto& widget = row.Add<ArtistTestListItemWI>();
  widget._rankIcon = Handle<ImageFromAddressableWI>(&iconWidget);
  widget._powerText = Handle<Label>(&power);
  widget._timeText = Handle<Label>(&timeText);
  row.SetActive(true);
  rt.Frame(0.01f);
  // The address must match in full, with one of five fixture kinds inside the brackets.
  EXPECT_TRUE(std::regex_match(iconWidget.LastUsedAddress(),
                               std::regex(R"(Icons/Atlas\[Ico_Fixtures_(LIVEOPS_TOURNAMENT|SCRIM|SEASON_GROUP|)"
                                          R"(SEASON_PLAYOFF|TOURNAMENT)\])")))
      << iconWidget.LastUsedAddress();
  // std::stoi throws if the label does not start with a number, so an unfilled label fails here
  // too.
  int value = std::stoi(power.text);
  EXPECT_TRUE(value >= 300 && value <= 99999) << value;
  // The start lies between about one and five hours ahead. The lower bound of 3500 seconds sits a
  // little under an hour, as real time passes between filling the row and this check.
  TimeSpan ahead = widget.startTime - DateTime::Now();
  EXPECT_TRUE(ahead.TotalSeconds() > 3500 && ahead.TotalSeconds() <= 5 * 3600) << ahead.TotalSeconds();
  ASSERT_FALSE(timeText.text.empty());
  // Emptied by hand, so any text found afterwards was written by a later update. Twelve frames of
  // 0.1 move the clock by 1.2 seconds.
  timeText.SetText("");
  for (int i = 0; i < 12; ++i) rt.Frame(0.1f);
  EXPECT_FALSE(timeText.text.empty()) << "the timer refreshed the countdown";
}
