// The rankings' systems as content wires them: a level's ranking without the rows that repeat its top, the overview
// whose own row may be missing, the modals raised only after their lists, requests without an id or details that
// are never sent, the details handed on whole, and failures that write nothing.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/runtime.h"
#include "features/rankings/rankings.h"
#include "model/record.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::Ptr;

namespace {

using Rows = std::vector<Ptr<model::GlobalRankingItem>>;

Ptr<model::GlobalRankingItem> Row(int32_t teamId, int32_t rank) {
  auto row = std::make_shared<model::GlobalRankingItem>();
  row->team = std::make_shared<model::TeamPreview>();
  row->team->teamId = teamId;
  row->rank = rank;
  return row;
}

model::RefArray<model::GlobalRankingItem> List(std::initializer_list<int32_t> teams) {
  auto list = std::make_shared<Rows>();
  int32_t rank = 0;
  for (int32_t t : teams) list->push_back(Row(t, ++rank));
  return list;
}

std::vector<int32_t> Teams(const model::RefArray<model::GlobalRankingItem>& list) {
  std::vector<int32_t> ids;
  if (list)
    for (auto& r : *list) ids.push_back(r && r->team ? r->team->teamId : 0);
  return ids;
}

class RankingsSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    ranking = &game->Get<GlobalRankingSystem>("GlobalRankingSystem");
    events = &game->Get<RankingEventSystem>("RankingEventSystem");
    auto sender = [this](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
      sent.push_back(r->Name());
      if (fail) throw std::runtime_error("refused");
      if (auto* get = dynamic_cast<backend::GlobalRankingGetRequest*>(r.get())) {
        levelAsked = get->body.value;
        get->response = std::make_shared<backend::RankingAnswer>(backend::RankingAnswer{top, other});
      } else if (auto* ranking = dynamic_cast<backend::RankingEventRankingRequest*>(r.get())) {
        ranking->response = std::make_shared<backend::RankingAnswer>(backend::RankingAnswer{top, other});
      } else if (auto* overview = dynamic_cast<backend::GlobalRankingOverviewRequest*>(r.get())) {
        overview->response = std::make_shared<backend::RankingOverviewAnswer>(backend::RankingOverviewAnswer{top, own});
      } else if (auto* details = dynamic_cast<backend::RankingEventDetailsRequest*>(r.get())) {
        details->response = model::ReadRecord<model::RankingEventDetails>(
            R"({"eventId":)" + std::to_string(details->body.value) +
            R"(,"startDate":1767225600000,"endDate":1767398400000,"rankingValue":7,"criteria":"RankingEvents/Criteria/Wins"})");
      } else if (auto* list = dynamic_cast<backend::RankingEventGetRequest*>(r.get())) {
        list->response = model::ReadRecord<backend::RankingEventsAnswer>(
            R"({"events":[{"eventId":3,"startDate":1767225600000,"endDate":1767398400000}]})");
      }
      co_return;
    };
    ranking->send = sender;
    events->send = sender;
    game->Get<IntEvent>("OpenLeagueGlobalRankingModal").Subscribe(&levelOpened);
    game->Get<RankingEventDetailsEvent>("OpenRankingEventDetailsModal").Subscribe(&detailsOpened);
    game->Get<RankingEventDetailsEvent>("OpenRankingEventRankingsModal").Subscribe(&rankingsOpened);
  }
  void TearDown() override {
    game->Get<IntEvent>("OpenLeagueGlobalRankingModal").Unsubscribe(&levelOpened);
    game->Get<RankingEventDetailsEvent>("OpenRankingEventDetailsModal").Unsubscribe(&detailsOpened);
    game->Get<RankingEventDetailsEvent>("OpenRankingEventRankingsModal").Unsubscribe(&rankingsOpened);
    game.reset();
    rt.reset();
  }
  model::RefArray<model::GlobalRankingItem> Global(const char* name) {
    return game->Get<GlobalRankingItemListGlobalVariable>(name).Value();
  }

  /// Keeps what an event carried, and what the lists held when it was raised.
  template <class T>
  struct Heard : IGameEventListenerOf<T> {
    std::vector<T> values;
    std::function<void()> atRaise;
    void Invoke(const T& v) override {
      values.push_back(v);
      if (atRaise) atRaise();
    }
  };

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  GlobalRankingSystem* ranking = nullptr;
  RankingEventSystem* events = nullptr;
  model::RefArray<model::GlobalRankingItem> top, other;
  Ptr<model::GlobalRankingItem> own;
  std::vector<std::string> sent;
  std::optional<int32_t> levelAsked;
  bool fail = false;
  Heard<std::optional<int32_t>> levelOpened;
  Heard<Ptr<model::RankingEventDetails>> detailsOpened, rankingsOpened;
};

// The other rows that repeat a top team go, the rest keep their order; the modal opens once both lists hold the
// answer, for the level asked.
TEST_F(RankingsSystemTest, ALevelsRankingDropsTheRowsThatRepeatItsTopAndOpensItsModalAfterBothLists) {
  top = List({11, 12, 13});
  other = List({12, 20, 11, 21, 22, 13});
  std::vector<int32_t> topAtRaise, otherAtRaise;
  levelOpened.atRaise = [&] {
    topAtRaise = Teams(Global("LeagueGlobalRankingTopList"));
    otherAtRaise = Teams(Global("LeagueGlobalRankingOtherList"));
  };
  ranking->OpenLeagueRankingModal(3);
  EXPECT_EQ(levelAsked, 3);
  ASSERT_EQ(levelOpened.values, std::vector<std::optional<int32_t>>{3});
  EXPECT_EQ(topAtRaise, (std::vector<int32_t>{11, 12, 13}));
  EXPECT_EQ(otherAtRaise, (std::vector<int32_t>{20, 21, 22}));
}

// Without a level, an event id or details nothing is sent and nothing opens.
TEST_F(RankingsSystemTest, NothingIsSentWithoutALevelAnIdOrDetails) {
  ranking->OpenLeagueRankingModal(std::nullopt);
  events->OpenRankingEventDetailsModal(std::nullopt);
  events->OpenRankingEventRankingsModal(nullptr);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(levelOpened.values.empty());
  EXPECT_TRUE(detailsOpened.values.empty() && rankingsOpened.values.empty());
}

// The overview writes the own row and the top; an answer without the own row leaves none and the top written.
TEST_F(RankingsSystemTest, TheOverviewWritesTheOwnRowAndTheTopAndBearsAnAnswerWithoutTheOwnRow) {
  top = List({1, 2});
  own = Row(77, 250);
  ranking->RefreshOverview();
  auto& ownRank = game->Get<GlobalRankingItemGlobalVariable>("OwnTeamGlobalRank");
  ASSERT_TRUE(ownRank.Value());
  EXPECT_EQ(ownRank.Value()->rank, 250);
  EXPECT_EQ(Teams(Global("GlobalRankingTopList")), (std::vector<int32_t>{1, 2}));

  own = nullptr;
  top = List({3});
  ranking->RefreshOverview();
  EXPECT_FALSE(ownRank.Value());
  EXPECT_EQ(Teams(Global("GlobalRankingTopList")), (std::vector<int32_t>{3}));
}

// The details reach their modal whole, with their local times, and the rankings modal gets the very object it was
// given once its lists hold the answer.
TEST_F(RankingsSystemTest, TheDetailsReachTheirModalsWholeAndTheRankingsAfterTheirLists) {
  events->OpenRankingEventDetailsModal(5);
  ASSERT_EQ(detailsOpened.values.size(), 1u);
  auto details = detailsOpened.values[0];
  ASSERT_TRUE(details);
  EXPECT_EQ(details->eventId, 5);
  EXPECT_EQ(details->rankingValue, 7);
  EXPECT_EQ(details->criteria, "RankingEvents/Criteria/Wins");
  EXPECT_EQ(details->startDateDateTime, model::TimestampToLocal(1767225600000));
  EXPECT_EQ(details->endDateDateTime, model::TimestampToLocal(1767398400000));

  top = List({4});
  other = List({4, 9});
  std::vector<int32_t> otherAtRaise;
  rankingsOpened.atRaise = [&] { otherAtRaise = Teams(Global("RankingEventRankingOtherList")); };
  events->OpenRankingEventRankingsModal(details);
  ASSERT_EQ(rankingsOpened.values.size(), 1u);
  EXPECT_EQ(rankingsOpened.values[0].get(), details.get());
  EXPECT_EQ(otherAtRaise, (std::vector<int32_t>{9}));
  EXPECT_EQ(Teams(Global("RankingEventRankingTopList")), (std::vector<int32_t>{4}));
}

TEST_F(RankingsSystemTest, TheEventListGetsItsLocalTimes) {
  events->RefreshRankingEventList();
  auto list = game->Get<RankingEventListGlobalVariable>("RankingEventList").Value();
  ASSERT_TRUE(list && list->size() == 1);
  EXPECT_EQ((*list)[0]->startDateDateTime, model::TimestampToLocal(1767225600000));
  EXPECT_EQ((*list)[0]->endDateDateTime, model::TimestampToLocal(1767398400000));
}

// A failed request writes no list and opens nothing.
TEST_F(RankingsSystemTest, AFailedRequestWritesNothingAndOpensNothing) {
  fail = true;
  top = List({1});
  ranking->OpenLeagueRankingModal(1);
  ranking->RefreshOverview();
  events->RefreshRankingEventList();
  events->OpenRankingEventDetailsModal(2);
  auto details = std::make_shared<model::RankingEventDetails>();
  events->OpenRankingEventRankingsModal(details);
  EXPECT_EQ(sent.size(), 5u);
  EXPECT_FALSE(Global("LeagueGlobalRankingTopList"));
  EXPECT_FALSE(Global("GlobalRankingTopList"));
  EXPECT_FALSE(Global("RankingEventRankingTopList"));
  EXPECT_FALSE(game->Get<RankingEventListGlobalVariable>("RankingEventList").Value());
  EXPECT_TRUE(levelOpened.values.empty() && detailsOpened.values.empty() && rankingsOpened.values.empty());
}

}  // namespace
