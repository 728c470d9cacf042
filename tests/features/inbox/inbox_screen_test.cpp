// The inbox screen, built from the game's own template: without a message it says so in a row where the list
// stands, clear of the way back.
#include <gtest/gtest.h>

#include "engine/content/node.h"
#include "engine/ui/ui_system.h"
#include "features/inbox/message_system.h"
#include "tests/game_scene.h"

using namespace tolva;

namespace {

// Builds the inbox screen inside the main canvas, changes the "Inbox" variable, runs a few frames
// and then checks the note's visibility and its world rectangle against the title and the way
// back.
struct InboxScreenTest : tolva::testing::GameSceneTest {};

// Strict comparisons let rectangles share an edge without overlapping: spans 0 to 10 and 10 to 20
// fail on 10 < 10.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.Right() && b.x < a.Right() && a.y < b.Top() && b.y < a.Top();
}

}  // namespace

TEST_F(InboxScreenTest, AnEmptyInboxSaysSoBelowTheTitleAndClearOfTheWayBack) {
  UiSystem::Get().SetViewport({1080, 2160});
  Object& main = game->Library().Build(
      ParseYaml("{name: Main, use: MainCanvas, children: [{name: Inbox, use: InboxScreen}]}", "test.yaml"), *root);
  auto& inbox = game->Get<MessageDataListGlobalVariable>("Inbox");
  // One default message comes first, so a note that is active regardless of the list fails here.
  inbox.Set(std::make_shared<std::vector<model::Ptr<model::MessageData>>>(
      std::vector<model::Ptr<model::MessageData>>{std::make_shared<model::MessageData>()}));
  for (int i = 0; i < 3; ++i) rt->Frame(1 / 60.f);
  Object& screen = *main.Find("SafeArea/Inbox");
  Object& note = *screen.Find("Empty/Text");
  EXPECT_FALSE(note.ActiveInHierarchy()) << "a message is there";

  // The list is empty but not null, and the same built screen must now switch the note on.
  inbox.Set(std::make_shared<std::vector<model::Ptr<model::MessageData>>>());
  for (int i = 0; i < 3; ++i) rt->Frame(1 / 60.f);
  ASSERT_TRUE(note.ActiveInHierarchy());
  const Rect text = note.WorldRect(), title = screen.Find("Top")->WorldRect(), back = screen.Find("Back")->WorldRect();
  EXPECT_GT(text.w, 600) << "the note has the list's width to be read in";
  EXPECT_FALSE(Overlap(text, back)) << "the note lies over the way back";
  // A rectangle's y is its lower edge, so the note may touch the title but not cross it.
  EXPECT_LE(text.Top(), title.y) << "the note stands below the title";
  EXPECT_GT(text.y, back.Top()) << "the note stands above the way back";
}
