// The ranking list in a small scene: each row gets its item and its position, and the scroll to the own team goes
// to the own row five frames on, to the top without one, and does nothing once its scroll or its list is gone.
#include <gtest/gtest.h>

#include "engine/ui/scroll_view.h"
#include "features/rankings/rankings.h"
#include "shell/modals/fades.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using model::Ptr;

namespace {

constexpr int32_t kOwn = 7;

const char* kScene = R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: List
      anchor: fill
      scroll: {content: "@Canvas/List/Content"}
      children:
        - name: Content
          anchor: top
          column: {fit: true}
          WidgetsFromGlobalRankingList:
            _list: $Rows
            _template: Row
            _ownTeamId: 7
            _scrollToRectTransform: "@Canvas/Scroller"
            _unlockID: LEAGUE
            _ownTeamFameLevel: 1
    - {name: Scroller, ScrollToRect: {scrollView: "@Canvas/List", alignment: Top}}
)";

class RankingListTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override {
    Load(kScene, "Rows: {GlobalRankingItemListGlobalVariable: {}}\n",
         "Row: {height: 100, GlobalRankingItemSceneVariable: {}, IntSceneVariable: {}}\n");
    list = &Get<WidgetsFromGlobalRankingList>("Canvas/List/Content");
    view = &Get<ScrollView>("Canvas/List");
  }
  /// Rows of teams 100, 101, ... with the own team at `ownAt` (none when negative).
  void Rows(int n, int ownAt) {
    auto rows = std::make_shared<std::vector<Ptr<model::GlobalRankingItem>>>();
    for (int i = 0; i < n; ++i) {
      auto row = std::make_shared<model::GlobalRankingItem>();
      row->team = std::make_shared<model::TeamPreview>();
      row->team->teamId = i == ownAt ? kOwn : 100 + i;
      row->rank = i + 1;
      rows->push_back(row);
    }
    Named<GlobalRankingItemListGlobalVariable>("Rows").Set(rows);
    Frame(2);
  }
  WidgetsFromGlobalRankingList* list = nullptr;
  ScrollView* view = nullptr;
};

TEST_F(RankingListTest, EachRowHasItsItemAndItsPosition) {
  Rows(30, -1);
  ASSERT_EQ(list->RowCount(), 30u);
  for (size_t i : {0u, 1u, 29u}) {
    Object* row = list->Row(i);
    EXPECT_EQ(row->Get<GlobalRankingItemSceneVariable>()->Value()->rank, static_cast<int32_t>(i + 1));
    EXPECT_EQ(row->Get<IntSceneVariable>()->Value(), static_cast<int32_t>(i + 1));
  }
}

// Five frames on the list stands at the own row; without an own row it goes back to the top.
TEST_F(RankingListTest, TheScrollGoesToTheOwnRowOrElseToTheTop) {
  Rows(60, 40);
  list->ScrollToOwnTeam();
  Frame(4);
  EXPECT_EQ(view->Offset().y, 0) << "not before the fifth frame's end";
  Frame(2);
  const float expected = Get<ScrollToRect>("Canvas/Scroller").TargetPosition(*list->Row(40));
  EXPECT_GT(expected, 0);
  EXPECT_FLOAT_EQ(view->Offset().y, expected);

  Rows(60, -1);
  list->ScrollToOwnTeam();
  Frame(6);
  EXPECT_EQ(view->Offset().y, 0);
}

// The scroll, or the list itself, may go while the list waits its five frames: nothing happens, nothing fails.
TEST_F(RankingListTest, AScrollOrListGoneWhileWaitingIsLeftAlone) {
  Rows(60, 40);
  list->ScrollToOwnTeam();
  Find("Canvas/Scroller")->Destroy();
  Frame(6);
  EXPECT_EQ(view->Offset().y, 0);

  list->ScrollToOwnTeam();
  Find("Canvas/List/Content")->Destroy();
  Frame(6);
  EXPECT_FALSE(Find("Canvas/List/Content"));
}

}  // namespace
