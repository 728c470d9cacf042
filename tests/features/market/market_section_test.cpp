// A market section as its template builds it: a section without offers says so, one with offers does not; a
// reroll's price shows gems only where it asks for any; its info button explains the section it heads; a second of
// its refresh countdown draws the countdown alone, and its time left hears the clock only where its seconds change
// and reads its section only when the section changes.
#include <gtest/gtest.h>

#include "engine/content/node.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "features/market/market_vars.h"
#include "framework/clock_listeners.h"
#include "framework/time_payloads.h"
#include "framework/time_types.h"
#include "model/model_vars.h"
#include "shell/modals/infobox.h"
#include "tests/game_scene.h"

using namespace tolva;
using model::Ptr;

class MarketSectionTest : public tolva::testing::GameSceneTest {};

namespace {
/// A section variable that counts its readers' reads, by value and by reference.
struct CountedMarketSection : TransferMarketSectionSceneVariable {
  Val Value() override {
    ++reads;
    return TransferMarketSectionSceneVariable::Value();
  }
  const Val& Read(Val& scratch) override {
    ++reads;
    return TransferMarketSectionSceneVariable::Read(scratch);
  }
  int reads = 0;
};
TOLVA_COMPONENT(CountedMarketSection);
}  // namespace

TEST_F(MarketSectionTest, ASectionWithoutOffersSaysSo) {
  Object& section = game->Library().Instantiate("MarketSection", *root);
  rt->Frame(1 / 60.f);
  auto record = std::make_shared<model::TransferMarketSection>();
  record->id = 1;
  record->offers = std::make_shared<std::vector<Ptr<model::Offer>>>();
  section.Get<TransferMarketSectionSceneVariable>()->Set(record);
  EXPECT_TRUE(section.Find("NoOffers")->ActiveSelf());
  auto withOffer = std::make_shared<model::TransferMarketSection>(*record);
  withOffer->offers = std::make_shared<std::vector<Ptr<model::Offer>>>(1, std::make_shared<model::Offer>());
  section.Get<TransferMarketSectionSceneVariable>()->Set(withOffer);
  EXPECT_FALSE(section.Find("NoOffers")->ActiveSelf());
}

TEST_F(MarketSectionTest, ARerollPriceShowsGemsOnlyWhereItAsksForAny) {
  Object& section = game->Library().Instantiate("MarketSection", *root);
  rt->Frame(1 / 60.f);
  for (int hc : {5, 0}) {
    auto record = std::make_shared<model::TransferMarketSection>();
    record->reroll = std::make_shared<model::RerollConfig>();
    record->reroll->costs = std::make_shared<model::RerollCost>();
    record->reroll->costs->vc = 400;
    record->reroll->costs->hc = hc;
    section.Get<TransferMarketSectionSceneVariable>()->Set(record);
    EXPECT_EQ(section.Find("Reroll/Gems")->ActiveSelf(), hc > 0) << hc;
  }
}

TEST_F(MarketSectionTest, TheInfoButtonExplainsTheSectionItHeads) {
  Object& section = game->Library().Instantiate("MarketSection", *root);
  rt->Frame(1 / 60.f);
  std::optional<std::string> title, content;
  InternalGameEventListenerOf<Ptr<model::InfoboxConfig>> shown([&](const Ptr<model::InfoboxConfig>& c) {
    title = c->titleLoca;
    content = c->contentLoca;
  });
  game->Get<InfoboxConfigEvent>("ShowInfobox").Subscribe(&shown);
  for (const char* kind : {"Players", "Staff"}) {
    auto record = std::make_shared<model::TransferMarketSection>();
    record->title =
        std::string(kind) == "Players" ? "TRANSFER_MARKET_SECTION_PLAYERS" : "TRANSFER_MARKET_SECTION_STAFF";
    section.Get<TransferMarketSectionSceneVariable>()->Set(record);
    title = content = std::nullopt;
    section.Find("Heading/Info")->Get<InfoboxClickArea>()->OnPointerClick();
    EXPECT_EQ(title, "Modal/Info/TransferMarket/" + std::string(kind) + "/Title");
    EXPECT_EQ(content, "Modal/Info/TransferMarket/" + std::string(kind) + "/Content");
  }
  game->Get<InfoboxConfigEvent>("ShowInfobox").Unsubscribe(&shown);
}

// A second of the refresh countdown looks at the canvas alone: the heading's info button, which draws nothing,
// leaves the rest of the list kept. The seconds in which the countdown shows whole minutes ("2m") and leaves them
// ("1:59") lay out the countdown alone and draw it and its ancestors, not the section.
TEST_F(MarketSectionTest, ASecondOfTheRefreshCountdownDrawsTheCountdownAlone) {
  UiSystem::Get().SetViewport({1080, 2160});
  auto& serverTime = game->Get<DateTimeGlobalVariable>("ServerTime");
  const DateTime refresh = DateTime::Make(2027, 3, 1, 12, 0, 0, 0, DateKind::Utc);
  DateTime now{refresh.ticks - (2 * 60 + 3) * kTicksPerSecond, DateKind::Utc};
  serverTime.Set(now);
  Object& main = game->Library().Build(
      ParseYaml("{name: Main, use: MainCanvas, children: [{name: Section, use: MarketSection}]}", "test.yaml"), *root);
  auto record = std::make_shared<model::TransferMarketSection>();
  record->id = 1;
  record->title = "TRANSFER_MARKET_SECTION_PLAYERS";
  record->offers = std::make_shared<std::vector<Ptr<model::Offer>>>();
  record->reroll = std::make_shared<model::RerollConfig>();
  record->reroll->nextDateTime = refresh.ToLocalTime().ticks;
  Object& section = *main.Find("SafeArea/Section");
  section.Get<TransferMarketSectionSceneVariable>()->Set(record);
  for (int i = 0; i < 3; ++i) rt->Frame(1 / 60.f);
  DrawList list;
  UiSystem::Get().BuildDrawList(list, true);
  const Object& countdown = *section.Find("Heading/Refresh");
  size_t depth = 0;
  for (const Object* o = &countdown; o; o = o->Parent()) ++depth;
  for (const char* shown : {"2:02", "2:01", "2m", "1:59", "1:58"}) {
    now = DateTime{now.ticks + kTicksPerSecond, DateKind::Utc};
    serverTime.Set(now);
    const uint64_t changes = Object::Changes(), arranged = UiSystem::Get().ArrangedCount(),
                   visited = UiSystem::Get().VisitedCount();
    rt->Frame(1 / 60.f);
    UiSystem::Get().BuildDrawList(list);
    ASSERT_EQ(countdown.Get<Label>()->VisibleText(), shown);
    EXPECT_EQ(Object::Changes(), changes) << shown;
    EXPECT_LE(UiSystem::Get().ArrangedCount() - arranged, 1u) << shown << ": the countdown alone is laid out";
    const bool ownLine = std::string_view(shown) == "2m" || std::string_view(shown) == "1:59";
    EXPECT_LE(UiSystem::Get().VisitedCount() - visited, ownLine ? depth : 1u) << shown;
  }
}

// The refresh's time left follows the server's clock in order, not as a listener of every reading: it hears the
// readings at which its whole seconds change, none between them, and none once the refresh has come.
TEST_F(MarketSectionTest, TheTimeLeftHearsTheClockOnlyWhereItsSecondsChange) {
  auto* clock = dynamic_cast<DateTimeClock*>(&game->Get<DateTimeGlobalVariable>("ServerTime"));
  ASSERT_NE(clock, nullptr);
  const DateTime refresh = DateTime::Make(2027, 3, 1, 12, 0, 0, 0, DateKind::Utc);
  DateTime now{refresh.ticks - 2 * kTicksPerSecond - kTicksPerSecond / 4, DateKind::Utc};
  clock->Set(now);
  const int plainBefore = clock->Listeners().NumSubscribers() - clock->Listeners().NumWaiting();
  Object& section = game->Library().Instantiate("MarketSection", *root);
  auto record = std::make_shared<model::TransferMarketSection>();
  record->offers = std::make_shared<std::vector<Ptr<model::Offer>>>();
  record->reroll = std::make_shared<model::RerollConfig>();
  record->reroll->nextDateTime = refresh.ToLocalTime().ticks;
  section.Get<TransferMarketSectionSceneVariable>()->Set(record);
  rt->Frame(1 / 60.f);
  const Label& countdown = *section.Find("Heading/Refresh")->Get<Label>();
  EXPECT_EQ(clock->Listeners().NumSubscribers() - clock->Listeners().NumWaiting(), plainBefore);
  EXPECT_EQ(countdown.VisibleText(), "0:02");
  // 2.25 s left: the next change comes a quarter second and a tick on.
  const Ticks quarter = kTicksPerSecond / 4;
  EXPECT_EQ(clock->Listeners().NextWake(), now.ticks + quarter + 1);
  clock->Set(DateTime{now.ticks + quarter, DateKind::Utc});
  EXPECT_EQ(countdown.VisibleText(), "0:02");
  EXPECT_EQ(clock->Listeners().NextWake(), now.ticks + quarter + 1);
  clock->Set(DateTime{now.ticks + quarter + 1, DateKind::Utc});
  EXPECT_EQ(countdown.VisibleText(), "0:01");
  EXPECT_EQ(clock->Listeners().NextWake(), now.ticks + quarter + kTicksPerSecond + 1);
  clock->Set(DateTime{refresh.ticks + 1, DateKind::Utc});
  EXPECT_EQ(countdown.VisibleText(), "0m");
  EXPECT_EQ(clock->Listeners().NextWake(), ClockFollower::kNever);
}

// A second of the clock works the time left out from the refresh's instant it kept: it reads no section. A new
// section is heard, and its refresh followed from then on.
TEST_F(MarketSectionTest, TheTimeLeftReadsItsSectionOnlyWhenTheSectionChanges) {
  auto& serverTime = game->Get<DateTimeGlobalVariable>("ServerTime");
  const DateTime refresh = DateTime::Make(2027, 3, 1, 12, 0, 0, 0, DateKind::Utc);
  DateTime now{refresh.ticks - (2 * 60 + 3) * kTicksPerSecond, DateKind::Utc};
  serverTime.Set(now);
  Object& section = game->Library().Build(ParseYaml(R"({name: Section, CountedMarketSection: {}, children: [
      {name: Text, label: {rich: true}, TextFromTimeSpan: {_now: $ServerTime,
        _timeSpan: {RefreshInFromTransferMarketSection: {_section: "@^Section", _now: $ServerTime}}}}]})",
                                                    "test.yaml"),
                                          *root);
  auto record = [](DateTime at) {
    auto r = std::make_shared<model::TransferMarketSection>();
    r->reroll = std::make_shared<model::RerollConfig>();
    r->reroll->nextDateTime = at.ToLocalTime().ticks;
    return r;
  };
  auto& counted = *section.Get<CountedMarketSection>();
  counted.Set(record(refresh));
  rt->Frame(1 / 60.f);
  const Label& text = *section.Find("Text")->Get<Label>();
  EXPECT_EQ(text.VisibleText(), "2:03");
  const int reads = counted.reads;
  for (const char* shown : {"2:02", "2:01", "2m", "1:59"}) {
    now = DateTime{now.ticks + kTicksPerSecond, DateKind::Utc};
    serverTime.Set(now);
    EXPECT_EQ(text.VisibleText(), shown);
  }
  EXPECT_EQ(counted.reads, reads) << "the clock's seconds read no section";
  counted.Set(record(DateTime{refresh.ticks + kTicksPerMinute, DateKind::Utc}));
  EXPECT_EQ(text.VisibleText(), "2:59");
  EXPECT_GT(counted.reads, reads);
  now = DateTime{now.ticks + kTicksPerSecond, DateKind::Utc};
  serverTime.Set(now);
  EXPECT_EQ(text.VisibleText(), "2:58");
}
