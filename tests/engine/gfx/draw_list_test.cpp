// A draw list built again in place: new commands written between kept runs take the room they need, and the list
// reads as the runs and the new commands in order.
#include "engine/gfx/draw_list.h"

#include "engine/gfx/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tolva;

namespace {

/// A quad whose rectangle's x is `x`.
QuadCmd At(float x) {
  QuadCmd q;
  q.rect = {x, 0, 1, 1};
  return q;
}

/// A list of `n` quads whose rectangles' x are `first`, `first` + 1, ...
void Quads(DrawList& list, size_t n, float first) {
  for (size_t i = 0; i < n; ++i) list.Quad(At(first + static_cast<float>(i)));
}

/// The x of each quad the list draws, in order.
std::vector<float> Xs(const DrawList& list) {
  std::vector<float> xs;
  list.ForEach([&](const DrawCmd& c) {
    if (c.kind == DrawCmd::Kind::Quad) xs.push_back(c.quad.rect.x);
  });
  return xs;
}

TEST(DrawListTest, NewCommandsBetweenKeptRunsReadInOrder) {
  // A head of ten kept, then new ones written where nothing was dropped, then the rest kept: the rest is moved to
  // make room, however long it is and however many come.
  struct Case {
    size_t rest, added;
  } cases[] = {{0, 1}, {2, 1}, {2, 7}, {4, 40}, {300, 1}, {300, 90}};
  for (const Case& c : cases) {
    DrawList list;
    Quads(list, 10 + c.rest, 0);
    list.Restart();
    list.Keep(0, 10);
    Quads(list, c.added, 1000);
    list.Keep(10, 10 + c.rest);
    list.EndRebuild();
    std::vector<float> want;
    for (size_t i = 0; i < 10; ++i) want.push_back(static_cast<float>(i));
    for (size_t i = 0; i < c.added; ++i) want.push_back(1000 + static_cast<float>(i));
    for (size_t i = 0; i < c.rest; ++i) want.push_back(10 + static_cast<float>(i));
    EXPECT_EQ(Xs(list), want) << c.rest << " after, " << c.added << " new";
    EXPECT_EQ(list.Size() - list.Skipped(), want.size()) << c.rest << " after, " << c.added << " new";
  }
}

TEST(DrawListTest, ACommandWrittenBetweenKeptRunsMakesRoomForItselfAlone) {
  // A row entering a scrolled list writes a command or two before the few that close the list and the screen: the
  // room made for them is what they take, not a stock of blank commands made and dropped again each step.
  DrawList list;
  Quads(list, 60, 0);
  list.Restart();
  list.Keep(0, 57);
  list.Quad(At(1000));
  EXPECT_LE(list.Commands().size(), 61u) << "room made for one command";
  list.Keep(57, 60);
  list.EndRebuild();
  EXPECT_EQ(list.Size(), 61u);
  EXPECT_EQ(Xs(list)[57], 1000);
}

/// Where the first command of kind `k` stands in the list, from `from`.
size_t IndexOf(const DrawList& list, DrawCmd::Kind k, size_t from = 0) {
  for (size_t i = from; i < list.Size(); i = list.Next(i))
    if (list.Commands()[i].kind == k) return i;
  return list.Size();
}

TEST(DrawListTest, AnOffsetRunThatGrowsAtItsEndTakesTheRoomItsCloseLeft) {
  // A scrolled list's run, its offset about ten rows, and three commands after it. A row entering at the run's end
  // widens the list once, for itself and for a few rows to come: the next ones take that room and move nothing
  // after the run, and the list reads as the rows in order.
  DrawList list;
  list.PushOffset({0, 0});
  Quads(list, 10, 0);
  list.PopOffset();
  Quads(list, 3, 500);
  std::vector<float> want;
  for (size_t i = 0; i < 10; ++i) want.push_back(static_cast<float>(i));
  size_t tail = 0;
  for (int row = 0; row < 5; ++row) {
    const size_t held = list.Size(), close = IndexOf(list, DrawCmd::Kind::PopOffset);
    const size_t rows = std::min(close, IndexOf(list, DrawCmd::Kind::Skip));
    list.Restart();
    list.Keep(0, rows);
    list.Drop(close + 1);
    list.Quad(At(1000 + static_cast<float>(row)));
    list.PopOffsetLeavingRoom(8);
    list.Keep(close + 1, held);
    list.EndRebuild();
    want.push_back(1000 + static_cast<float>(row));
    std::vector<float> read = want;
    read.insert(read.end(), {500, 501, 502});
    ASSERT_EQ(Xs(list), read) << "after row " << row;
    EXPECT_EQ(list.Size() - list.Skipped(), read.size() + 2) << "after row " << row;
    const size_t at = IndexOf(list, DrawCmd::Kind::PopOffset) + 1;
    if (row > 0) EXPECT_EQ(at, tail) << "the commands after the run stood still for row " << row;
    tail = at;
  }
}

TEST(DrawListTest, ACommandWrittenInTheRoomOfAnOldOneLetsGoOfWhatItHeld) {
  // A texture's hold, a quad's live fill, a text's run and a noted run, in commands dropped and written over by
  // commands of other kinds: none of them is held on to.
  auto holds = std::make_shared<int>(0);
  auto live = std::make_shared<QuadLive>();
  auto run = std::make_shared<TextRun>();
  auto noted = std::make_shared<std::vector<DrawCmd>>();
  DrawList list;
  {
    QuadCmd q = At(0);
    q.holds = holds;
    q.live = live;
    list.Quad(q);
  }
  list.Text({{0, 0}, run});
  list.Noted(noted, {0, 0});
  Quads(list, 2, 10);
  list.Restart();
  list.Drop(3);
  list.PushOffset({1, 1});
  list.Text({{0, 0}, nullptr});
  list.PopOffset();
  list.Keep(3, 5);
  list.EndRebuild();
  EXPECT_EQ(holds.use_count(), 1);
  EXPECT_EQ(live.use_count(), 1);
  EXPECT_EQ(run.use_count(), 1);
  EXPECT_EQ(noted.use_count(), 1);
  EXPECT_EQ(Xs(list), (std::vector<float>{10, 11}));
}

/// A quad's rectangle that follows a place written outside the list, as an object that moves without a build holds it.
struct Followed : QuadLive {
  Followed() {
    place = [](const QuadLive& q) { return static_cast<const Followed&>(q).at; };
  }
  Rect at;
};

TEST(DrawListTest, AQuadThatFollowsAPlaceIsReadWhereItLiesAndLeftOutWhileEmpty) {
  auto followed = std::make_shared<Followed>();
  QuadCmd q = At(5);
  q.live = followed;
  DrawList list;
  list.Quad(At(1));
  list.Quad(q);
  DrawCmd cmd;
  cmd.kind = DrawCmd::Kind::Quad;
  cmd.quad = q;
  std::vector<DrawCmd> noted{cmd};
  list.Noted(std::make_shared<const std::vector<DrawCmd>>(noted), {100, 0});
  // Read where the place lies now, in a noted run moved with it; written after the list was built.
  followed->at = {20, 0, 1, 1};
  EXPECT_EQ(Xs(list), (std::vector<float>{1, 20, 120}));
  const std::vector<DrawCmd> placed = list.Placed();
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_TRUE(placed[1].quad.rect == followed->at);
  // An empty place draws nothing: neither the quad nor its noted copy is read.
  followed->at = {30, 0, 0, 1};
  EXPECT_EQ(Xs(list), (std::vector<float>{1}));
  EXPECT_EQ(list.Placed().size(), 1u);
}

}  // namespace
