// The rankings' values: an event's state, time text and time value at the server's time (a start at exactly now
// is neither started nor upcoming, ended wins over started), the count of events and live tournaments, the match
// types that give ranking points, and the banners of a placement that still run.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "features/rankings/ranking_values.h"

using namespace tolva;
using model::Ptr;

namespace {

const DateTime kNow = DateTime::Make(2026, 6, 1, 12, 0, 0, 0, DateKind::Local);
constexpr Ticks kHour = kTicksPerHour;

Ptr<model::RankingEvent> Event(Ticks startFromNow, Ticks endFromNow) {
  auto e = std::make_shared<model::RankingEvent>();
  e->startDateDateTime = kNow.ticks + startFromNow;
  e->endDateDateTime = kNow.ticks + endFromNow;
  return e;
}

class RankingValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    root = &rt->AddScene("S").Root();
    event = &root->Add<RankingEventSceneVariable>();
    now = &root->Add<DateTimeSceneVariable>();
    now->Set(kNow);
  }
  template <class V>
  V& Value() {
    return root->AddChild("V").Add<V>();
  }
  std::unique_ptr<Runtime> rt;
  Object* root = nullptr;
  RankingEventSceneVariable* event = nullptr;
  DateTimeSceneVariable* now = nullptr;
};

TEST_F(RankingValuesTest, AnEventsStateTimeTextAndTimeValueFollowItsWindow) {
  auto& started = Value<HasStartedFromRankingEvent>();
  started.event.UseScene(event), started.now.UseScene(now);
  auto& ended = Value<HasEndedFromRankingEvent>();
  ended.event.UseScene(event), ended.now.UseScene(now);
  auto& upcoming = Value<IsUpcomingFromRankingEvent>();
  upcoming._rankingEvent.UseScene(event), upcoming._now.UseScene(now);
  auto& inlineText = Value<TimeTextLocaFromRankingEvent>();
  inlineText.event.UseScene(event), inlineText.now.UseScene(now), inlineText.inline_.UseConstant(true);
  auto& popupText = Value<TimeTextLocaFromRankingEvent>();
  popupText.event.UseScene(event), popupText.now.UseScene(now), popupText.inline_.UseConstant(false);
  auto& time = Value<TimeValueFromRankingEvent>();
  time._rankingEvent.UseScene(event), time._now.UseScene(now);
  time._startsIn.UseConstant("starts"), time._endsIn.UseConstant("ends"), time._endDate.UseConstant("ended");

  struct Case {
    const char* what;
    Ticks start, end;
    bool started, ended, upcoming;
    const char* state;
    const char* value;
  };
  const Case cases[] = {
      {"to come", 2 * kHour, 50 * kHour, false, false, true, "StartsIn", "starts"},
      {"starting now", 0, 48 * kHour, false, false, false, "StartsIn", "starts"},
      {"running", -kHour, 47 * kHour, true, false, false, "TimeLeft", "ends"},
      {"ending now", -48 * kHour, 0, true, false, false, "TimeLeft", "ends"},
      {"over", -50 * kHour, -2 * kHour, true, true, false, "EventEnded", "ended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    event->Set(Event(c.start, c.end));
    EXPECT_EQ(started.Value(), c.started);
    EXPECT_EQ(ended.Value(), c.ended);
    EXPECT_EQ(upcoming.Value(), c.upcoming);
    EXPECT_EQ(inlineText.Value(), std::string("Screen/RankingEvents/") + c.state);
    EXPECT_EQ(popupText.Value(), std::string("Popup/RankingEvents/Time/") + c.state);
    EXPECT_EQ(time.Value(), c.value);
  }

  // Without the time: no state, no texts, not upcoming.
  now->Set(std::nullopt);
  event->Set(Event(2 * kHour, 50 * kHour));
  EXPECT_EQ(started.Value(), std::nullopt);
  EXPECT_EQ(inlineText.Value(), std::nullopt);
  EXPECT_EQ(time.Value(), std::nullopt);
  EXPECT_EQ(upcoming.Value(), false);
}

TEST_F(RankingValuesTest, TheCountAddsTheEventsAndLiveTournamentsAndNeedsBoth) {
  auto& events = root->Add<RankingEventListSceneVariable>();
  auto& tournaments = root->Add<LiveOpsTournamentListSceneVariable>();
  auto& count = Value<CountFromRankingEventList>();
  count.events.UseScene(&events), count.tournaments.UseScene(&tournaments);
  auto three = std::make_shared<std::vector<Ptr<model::RankingEvent>>>(3);
  auto two = std::make_shared<std::vector<Ptr<model::LiveOpsTournament>>>(2);
  events.Set(three);
  EXPECT_EQ(count.Value(), std::nullopt);
  tournaments.Set(two);
  EXPECT_EQ(count.Value(), 5);
  events.Set(nullptr);
  EXPECT_EQ(count.Value(), std::nullopt);
}

TEST_F(RankingValuesTest, EveryMatchTypeButAScrimGivesRankingPoints) {
  EXPECT_EQ(Value<CanGiveRankingPointsFromMatchType>().Value(), std::nullopt);
  for (const char* type : {"SEASON_GROUP", "SEASON_PLAYOFF", "TOURNAMENT", "LIVEOPS_PVP", "SCRIM"}) {
    auto& gives = Value<CanGiveRankingPointsFromMatchType>();
    gives.source.UseConstant(type);
    EXPECT_EQ(gives.Value(), std::string(type) != "SCRIM") << type;
  }
}

TEST_F(RankingValuesTest, ARankingBannerIsOneOfThePlacementsThatHasNotEnded) {
  auto& banners = root->Add<LiveOpsBannersSceneVariable>();
  auto& has = Value<HasRankingBanner>();
  has._liveOpsBanners.UseScene(&banners), has._now.UseScene(now);
  has._placementIds = {"events"};
  EXPECT_EQ(has.Value(), std::nullopt);
  auto Banner = [](const char* placement, Ticks endFromNow) {
    auto b = std::make_shared<model::LiveOpsBanner>();
    b->placementId = std::string(placement);
    b->endDateDateTime = kNow.ticks + endFromNow;
    return b;
  };
  auto list = std::make_shared<model::LiveOpsBanners>();
  list->banners = std::make_shared<std::vector<Ptr<model::LiveOpsBanner>>>();
  list->banners->push_back(Banner("events", -kHour));  // ended
  list->banners->push_back(Banner("home", kHour));     // another placement
  banners.Set(list);
  EXPECT_EQ(has.Value(), false);
  auto more = std::make_shared<model::LiveOpsBanners>(*list);
  more->banners = std::make_shared<std::vector<Ptr<model::LiveOpsBanner>>>(*list->banners);
  more->banners->push_back(Banner("events", kHour));
  banners.Set(more);
  EXPECT_EQ(has.Value(), true);
}

}  // namespace
