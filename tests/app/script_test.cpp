/*
 * Exercises the script language from text to effect: parsing lines into commands, finding a
 * command's target among the visible items, and running commands against a fake screen that
 * records what is posted to it and at which frame. Time is counted in frames, so a limit in
 * seconds is checked as an exact number of frames, and a hook run in each fake frame changes the
 * screen at a chosen moment. Further tests read texts from a real UI and from a draw list, and let
 * the seeded monkey tap on the same fake screen.
 */
#include "app/script.h"

#include "app/monkey.h"
#include "engine/core/log.h"
#include "engine/gfx/text.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include <fmt/format.h>

#include <boost/json.hpp>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/library.h"
#include "engine/core/clock.h"
#include "engine/scene/runtime.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/engine/ui/fake_text.h"

using namespace tolva;

namespace {

/// A screen of fixed items. Taps reach the topmost tappable item under the pointer, as the UI's hit test does.
struct FakeWorld : ScriptWorld {
  // In drawing order: a later item lies over an earlier one. Tests also reach into the list by
  // index, so new items go to the end.
  std::vector<VisibleItem> items;
  struct Posted {
    InputEvent event;
    int frame;
  };
  // `frame` is the number of frames already run when the event was posted. Two events with the
  // same number had no frame between them.
  std::vector<Posted> posted;
  std::vector<std::string> shots;
  int frames = 0;
  // Runs after the counter has gone up, so a hook that tests for frame 90 acts within the
  // ninetieth frame and the runner sees its change as soon as that frame returns.
  std::function<void(FakeWorld&)> onFrame;
  std::vector<std::string> calls;  // pause and latency, as "pause 3" at frame 5: "pause 3 @5"
  int heldUntil = 0;               // the frames up to this one stand waiting for the backend
  int awaitedUntil = 0;            // a request is under way until this frame

  std::vector<VisibleItem> Visible() override { return items; }
  // Not derived from `items`: a test fills these two by hand, and commands that look at drawn
  // texts see only what it put there.
  std::vector<DrawnText> texts, spilled;
  std::vector<DrawnText> Texts() override { return texts; }
  std::vector<DrawnText> Spilled() override { return spilled; }
  // Walks from the last item drawn to the first and skips what takes no taps, so a touch on a
  // label falls through to the button beneath it. An empty path means that nothing takes the
  // touch.
  std::string HitTest(Vec2 p) override {
    for (auto it = items.rbegin(); it != items.rend(); ++it)
      if (it->tappable && it->rect.Contains(p)) return it->path;
    return "";
  }
  void Post(const InputEvent& e) override { posted.push_back({e, frames}); }
  // The two limits end differently. With `heldUntil` at 100 the hundredth frame still counts as
  // held; with `awaitedUntil` at 9 the request is over once the ninth frame has run.
  bool HeldLastFrame() override { return frames <= heldUntil; }
  bool AwaitsBackend() override { return frames < awaitedUntil; }
  void Frame() override {
    ++frames;
    if (onFrame) onFrame(*this);
  }
  bool Shot(const std::string& file, std::string& error) override {
    shots.push_back(file);
    return true;
  }
  // An empty string means success. A text would be the reason for which the command fails, as the
  // world without a background shows in the last test.
  std::string Background(double seconds) override {
    calls.push_back(fmt::format("pause {} @{}", seconds, frames));
    return "";
  }
  std::string Latency(double seconds) override {
    calls.push_back(fmt::format("latency {} @{}", seconds, frames));
    return "";
  }
};

VisibleItem Item(std::string path, Rect r, std::string text = "", bool tappable = false) {
  return {std::move(path), r, std::move(text), tappable, ""};
}

// `runner` is declared last because it is built from the two members before it. It is given no
// frame rate and runs 60 frames a second, which the frame counts below rest on: half a second is
// 30 frames.
struct ScriptTest : ::testing::Test {
  FakeWorld world;
  std::ostringstream out;
  ScriptRunner runner{world, out};
  void SetUp() override {
    // Row3 and Row13 end alike, so a careless suffix match would confuse them. The label has
    // blanks around its text to show that texts are compared trimmed. The centre of the first
    // button, 10 + 200 / 2 and 100 + 50 / 2, is the point 110,125 that many tests expect, and the
    // label has the same centre.
    world.items = {Item("Home/List/Row3/Challenge", {10, 100, 200, 50}, "Challenge", true),
                   Item("Home/List/Row3/Challenge/Label", {20, 110, 180, 30}, " Challenge "),
                   Item("Home/List/Row13/Challenge", {10, 300, 200, 50}, "Challenge", true),
                   Item("Home/Title", {0, 0, 540, 80}, "Season 1")};
  }
};

}  // namespace

TEST(ScriptParse, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
  std::string error;
  auto commands = ParseScript(R"(# a tour
tap Row3/Challenge   # the third row

drag "Roster list" 0 -300
type Tolva "Esports"
wait Title 2.5
wait "Loading done"
advance 1.5
expect Title "Season 1"
expect Row3/Points 12 pts
shot shots/home.png
tap 270,540.5
dump
## Match day
)",
                              error);
  ASSERT_TRUE(commands) << error;
  ASSERT_EQ(commands->size(), 12u);
  auto& c = *commands;
  EXPECT_EQ(c[0].name, "tap");
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[0].target.kind, ScriptTarget::Kind::Path);
  EXPECT_EQ(c[0].target.value, "Row3/Challenge");
  EXPECT_EQ(c[1].target.kind, ScriptTarget::Kind::Text);
  EXPECT_EQ(c[1].target.value, "Roster list");
  EXPECT_EQ(c[1].delta, (Vec2{0, -300}));
  EXPECT_EQ(c[2].text, "Tolva \"Esports\"") << "unquoted text is kept as written";
  EXPECT_EQ(c[3].number, 2.5);
  EXPECT_LT(c[4].number, 0) << "no seconds: the default limit";
  EXPECT_EQ(c[5].number, 1.5);
  EXPECT_EQ(c[6].text, "Season 1") << "one quoted text loses its quotes";
  EXPECT_EQ(c[7].text, "12 pts");
  EXPECT_EQ(c[8].text, "shots/home.png");
  EXPECT_EQ(c[9].target.kind, ScriptTarget::Kind::Point);
  EXPECT_EQ(c[9].target.point, (Vec2{270, 540.5f}));
  EXPECT_EQ(c[10].name, "dump");
  EXPECT_EQ(c[11].name, "##");
  EXPECT_EQ(c[11].text, "Match day");
  EXPECT_EQ(c[11].line, 14);
}

TEST(ScriptParse, MistakesNameTheirLine) {
  // The second text has to occur somewhere in the error. The first row pins the whole form: the
  // line in the script with blank lines counted, the command as written, then the reason. The last
  // rows hold the rules for a kept name and its place: no quotes or hyphen in the name, and a
  // whole number from 1 up.
  const std::pair<const char*, const char*> cases[] = {
      {"tap A\n\nhop B\n", "line 3: hop B: unknown command \"hop\""},
      {"tap\n", "line 1: tap: usage: tap TARGET"},
      {"tap A B\n", "line 1"},
      {"drag A 10\n", "usage: drag TARGET DX DY"},
      {"drag A ten 10\n", "usage: drag"},
      {"wait A soon\n", "usage: wait"},
      {"advance -1\n", "usage: advance"},
      {"expect A\n", "usage: expect"},
      {"type\n", "usage: type"},
      {"# fine\nexpect \"Unclosed x\n", "line 2: expect \"Unclosed x: unclosed quote"},
      {"dump now\n", "usage: dump"},
      {"memory now\n", "usage: memory"},
      {"pause\n", "usage: pause SECONDS"},
      {"pause -2\n", "usage: pause"},
      {"latency soon\n", "usage: latency SECONDS"},
      {"latency 1 2\n", "usage: latency"},
      {"textsize\n", "usage: textsize PIXELS"},
      {"textsize 0\n", "usage: textsize"},
      {"uncut now\n", "usage: uncut"},
      {"inside Row3\n", "usage: inside TARGET BOX"},
      {"inside Row3 List now\n", "usage: inside"},
      {"keep Title\n", "usage: keep NAME TARGET"},
      {"keep \"Top\" Title\n", "usage: keep"},
      {"keep top-team Title\n", "usage: keep"},
      {"keep Top Title soon\n", "usage: keep"},
      {"keep Top Title 0\n", "usage: keep"},
      {"keep Top Title 1.5\n", "usage: keep"},
  };
  for (auto& [text, says] : cases) {
    std::string error;
    EXPECT_FALSE(ParseScript(text, error)) << text;
    EXPECT_NE(error.find(says), std::string::npos) << text << " gave: " << error;
  }
}

TEST(ScriptParse, HashInsideQuotesIsText) {
  std::string error;
  // The first # stands between quotes and belongs to the text; the second starts a comment and is
  // dropped with what follows.
  auto c = ParseScript("expect Rank \"#1\" # first\n", error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->at(0).text, "#1");
}

TEST(ScriptParse, ExpectTakesALimitOnlyAfterAQuotedText) {
  std::string error;
  // The trailing 5 is a limit only where one quoted text stands before it. In the third line the
  // quotes cover just a part, so everything including the 5 is the expected text, and in the last
  // line the 5 is itself that text. A number of -1 says that no limit was given.
  auto c = ParseScript("expect Rank \"#1\" 5\nexpect Rank 12 pts\nexpect Rank \"a\" b 5\nexpect Rank 5\n", error);
  ASSERT_TRUE(c) << error;
  std::vector<std::pair<std::string, double>> got;
  for (auto& command : *c) got.emplace_back(command.text, command.number);
  EXPECT_EQ(got,
            (std::vector<std::pair<std::string, double>>{{"#1", 5}, {"12 pts", -1}, {"\"a\" b 5", -1}, {"5", -1}}));
}

TEST(ScriptFind, PathSuffixTextAndPointRules) {
  // All four show "Go", but only the two buttons take taps. The overlay is drawn last and covers
  // the others, so it wins wherever tappability isn't asked for.
  std::vector<VisibleItem> items = {
      Item("S/Row3/Challenge", {0, 0, 10, 10}, "Go", true), Item("S/Row3/ChallengeX", {0, 20, 10, 10}, "Go"),
      Item("S/Row13/Challenge", {0, 40, 10, 10}, "Go", true), Item("S/Overlay/Go", {0, 0, 100, 100}, "Go")};
  auto find = [&](ScriptTarget::Kind kind, std::string value, bool tappable) {
    const VisibleItem* it = FindTarget(items, {kind, std::move(value), {}}, tappable);
    return it ? it->path : "";
  };
  using K = ScriptTarget::Kind;
  EXPECT_EQ(find(K::Path, "Row3/Challenge", false), "S/Row3/Challenge") << "whole names, not name prefixes";
  EXPECT_EQ(find(K::Path, "Challenge", false), "S/Row13/Challenge") << "the topmost of several";
  EXPECT_EQ(find(K::Path, "Row/Challenge", false), "");
  EXPECT_EQ(find(K::Path, "Go", false), "S/Overlay/Go");
  EXPECT_EQ(find(K::Text, "Go", false), "S/Overlay/Go");
  // The overlay on top is passed over because it takes no taps, and of the two buttons left the
  // later one is the topmost.
  EXPECT_EQ(find(K::Text, "Go", true), "S/Row13/Challenge") << "taps prefer what takes taps";
  EXPECT_EQ(find(K::Text, "Stop", true), "");
  ScriptTarget point{K::Point, "5,25", {5, 25}};
  // The point 5,25 lies in ChallengeX, which spans 20 to 30 down, and in the overlay over it. The
  // topmost of the two is returned.
  EXPECT_EQ(FindTarget(items, point, false)->path, "S/Overlay/Go");
}

TEST_F(ScriptTest, TapPressesAndReleasesAtTheCentreWithAFrameBetween) {
  ASSERT_TRUE(runner.Run("tap Row3/Challenge\n")) << runner.Failure();
  ASSERT_EQ(world.posted.size(), 2u);
  EXPECT_EQ(world.posted[0].event.type, InputEvent::Type::PointerDown);
  EXPECT_EQ(world.posted[1].event.type, InputEvent::Type::PointerUp);
  EXPECT_EQ(world.posted[0].event.pos, (Vec2{110, 125}));
  EXPECT_EQ(world.posted[1].event.pos, (Vec2{110, 125}));
  // A larger frame number proves that at least one frame ran while the pointer was down, so the UI
  // gets to see the press before the release.
  EXPECT_GT(world.posted[1].frame, world.posted[0].frame);
  EXPECT_GT(world.frames, world.posted[1].frame) << "the release is handled before the next command";
}

TEST_F(ScriptTest, TapOnALabelReachesTheButtonThatHoldsIt) {
  // With both buttons' own texts gone, only the label matches by text. It takes no taps itself, so
  // the command must accept that the button beneath it receives the touch.
  world.items[0].text = world.items[2].text = "";
  ASSERT_TRUE(runner.Run("tap \"Challenge\"\n")) << runner.Failure();
  EXPECT_EQ(world.posted.at(0).event.pos, (Vec2{110, 125}));
}

TEST_F(ScriptTest, CoveredTargetCannotBeTappedAndTheScriptStops) {
  world.items.push_back(Item("Home/Dialog/Backdrop", {0, 0, 540, 1080}, "", true));
  EXPECT_FALSE(runner.Run("advance 0.1\ntap Row3/Challenge\nadvance 1\n"));
  EXPECT_NE(runner.Failure().find("line 2: tap Row3/Challenge"), std::string::npos) << runner.Failure();
  EXPECT_NE(runner.Failure().find("covered by Home/Dialog/Backdrop"), std::string::npos) << runner.Failure();
  EXPECT_TRUE(world.posted.empty());
  // A tenth of a second is six frames. The tap fails without running one, since no request is
  // under way that could explain the cover, and the last advance is never reached.
  EXPECT_EQ(world.frames, 6) << "nothing after the failing line runs";
}

// A player waits for the loading overlay of a request under way to go before tapping what lies below it; a cover
// that stays once the request has ended still stops the script.
TEST_F(ScriptTest, TapAndDragWaitOutACoverWhileARequestIsUnderWay) {
  world.items.push_back(Item("Loading/Backdrop", {0, 0, 540, 1080}, "", true));
  // The request ends in the same frame in which the hook removes the overlay, so the first press
  // can be posted at frame 9 and no earlier.
  world.awaitedUntil = 9;
  world.onFrame = [](FakeWorld& w) {
    if (w.frames == 9) w.items.pop_back();
  };
  ASSERT_TRUE(runner.Run("tap Row3/Challenge\n")) << runner.Failure();
  ASSERT_EQ(world.posted.size(), 2u);
  EXPECT_EQ(world.posted[0].frame, 9) << "tapped once the overlay went";
  world.items.push_back(Item("Loading/Backdrop", {0, 0, 540, 1080}, "", true));
  // This time the request ends five frames on while the cover stays. The drag must use up exactly
  // those five frames and then report the cover.
  world.awaitedUntil = world.frames + 5;
  world.onFrame = nullptr;
  EXPECT_FALSE(runner.Run("drag Row13/Challenge 0 -100\n"));
  EXPECT_NE(runner.Failure().find("covered by Loading/Backdrop"), std::string::npos) << runner.Failure();
  EXPECT_EQ(world.frames, world.awaitedUntil) << "waited for the request's end, not longer";
}

TEST_F(ScriptTest, TapWaitsForATargetWhoseModalIsStillComingIn) {
  // The button shows but its modal's group takes no taps until frame 12; a tap then would be lost.
  world.items[0].tappable = false;
  // `held` marks an item that will take taps later. Without it an item that isn't tappable would
  // be refused at once, as the title is in the test of untappable targets.
  world.items[0].held = true;
  world.onFrame = [](FakeWorld& w) {
    if (w.frames == 12) w.items[0].tappable = true, w.items[0].held = false;
  };
  ASSERT_TRUE(runner.Run("tap Row3/Challenge\n")) << runner.Failure();
  EXPECT_EQ(world.posted.at(0).frame, 12) << "the press lands once the target takes it";
  EXPECT_EQ(world.posted.at(0).event.pos, (Vec2{110, 125}));

  // One that never comes to take taps is tapped after a while all the same, as a player would.
  world.onFrame = nullptr;
  world.posted.clear();
  world.items[2].held = true;
  const int before = world.frames;
  ASSERT_TRUE(runner.Run("tap Row13/Challenge\n")) << runner.Failure();
  // Two seconds at 60 frames a second. The item stays tappable throughout, so only the flag delays
  // the press.
  EXPECT_EQ(world.posted.at(0).frame - before, 120);
}

TEST_F(ScriptTest, MissingOrUntappableTargetsFail) {
  EXPECT_FALSE(runner.Run("tap Nowhere\n"));
  EXPECT_NE(runner.Failure().find("Nowhere is not visible"), std::string::npos) << runner.Failure();
  // The title is visible but takes no taps, and its centre at 270,40 lies above the first button,
  // so nothing beneath catches the touch either. That failure is worded differently from a target
  // that isn't there.
  EXPECT_FALSE(runner.Run("tap Title\n"));
  EXPECT_NE(runner.Failure().find("nothing takes a tap"), std::string::npos) << runner.Failure();
  EXPECT_TRUE(world.posted.empty());
}

TEST_F(ScriptTest, DragMovesOnceAFrameForAFifthOfASecondAtAnyRate) {
  // A fifth of a second is 2 frames at 10 a second, 12 at 60 and 28.8 at 144. The last can't be
  // met exactly, hence the tolerance of half a frame in the check of the duration.
  for (int fps : {10, 60, 144}) {
    SCOPED_TRACE(fps);
    FakeWorld w;
    w.items = world.items;
    ScriptRunner r{w, out, fps};
    ASSERT_TRUE(r.Run("drag Row3/Challenge 0 -300\n")) << r.Failure();
    // The slowest rate gives the fewest events: a press, two moves and a release.
    ASSERT_GE(w.posted.size(), 4u);
    const size_t up = w.posted.size() - 1;
    EXPECT_EQ(w.posted.front().event.type, InputEvent::Type::PointerDown);
    EXPECT_EQ(w.posted.front().event.pos, (Vec2{110, 125}));
    for (size_t i = 1; i < up; ++i) {
      EXPECT_EQ(w.posted[i].event.type, InputEvent::Type::PointerMove);
      EXPECT_EQ(w.posted[i].frame, w.posted[i - 1].frame + 1) << "one move a frame";
    }
    // The press was at 125 down and the drag goes 300 up, which ends at -175. The finger may leave
    // the window, and the last move already stands at the end point before the release comes
    // there.
    EXPECT_EQ(w.posted[up - 1].event.pos, (Vec2{110, -175}));
    EXPECT_NEAR(double(w.posted[up - 1].frame - w.posted.front().frame) / fps, 0.2, 0.5 / fps)
        << "the finger moves as fast at any rate";
    EXPECT_EQ(w.posted[up].event.type, InputEvent::Type::PointerUp);
    EXPECT_EQ(w.posted[up].event.pos, (Vec2{110, -175}));
  }
}

TEST_F(ScriptTest, DragStartsOnALabelWhereverATouchThereReachesWhatItIsDrawnOver) {
  // A list whose card takes touches under its name; a dialog over part of the list; a footer nothing takes.
  world.items = {Item("Home/List", {0, 0, 540, 900}, "", true),
                 Item("Home/List/Content/Card/Back", {0, 100, 540, 200}, "", true),
                 Item("Home/List/Content/Card/Name", {20, 120, 300, 40}, "Rook"),
                 Item("Home/List/Content/Other/Name", {20, 620, 300, 40}, "Elm"),
                 Item("Home/Dialog/Backdrop", {0, 700, 540, 200}, "", true),
                 Item("Home/Footer", {0, 950, 540, 100}, "v1")};
  ASSERT_TRUE(runner.Run("drag \"Rook\" 0 -300\n")) << runner.Failure();
  // The centre of the name is 20 + 150 by 120 + 20. The card's back takes the touch there, and
  // since it belongs to the same card the drag counts as started on the name.
  EXPECT_EQ(world.posted.front().event.pos, (Vec2{170, 140}));
  ASSERT_TRUE(runner.Run("drag \"Elm\" 0 -300\n")) << "the list takes the touch beside the dialog's";
  const size_t posted = world.posted.size();

  // The dialog now begins at 600 instead of 700. Elm's centre at 170,640 was free a moment ago and
  // is now covered, while the footer's centre at 1000 lies below both the list and the dialog, so
  // nothing takes a touch there.
  world.items[4].rect = {0, 600, 540, 300};
  struct Case {
    const char* script;
    const char* says;
  } refused[] = {{"drag \"Elm\" 0 -300\n", "Home/List/Content/Other/Name is covered by Home/Dialog/Backdrop"},
                 {"drag Footer 0 -300\n", "nothing takes a touch at the centre of Home/Footer"},
                 {"drag Nowhere 0 -300\n", "Nowhere is not visible"}};
  for (const Case& c : refused) {
    EXPECT_FALSE(runner.Run(c.script)) << c.script;
    EXPECT_NE(runner.Failure().find(c.says), std::string::npos) << runner.Failure();
  }
  EXPECT_EQ(world.posted.size(), posted) << "a refused drag posts nothing";
}

TEST_F(ScriptTest, WaitRunsFramesUntilTheTargetAppearsOrTimeRunsOut) {
  world.onFrame = [](FakeWorld& w) {
    if (w.frames == 90) w.items.push_back(Item("Home/Toast", {0, 0, 10, 10}, "Saved"));
  };
  ASSERT_TRUE(runner.Run("wait \"Saved\"\n")) << runner.Failure();
  EXPECT_EQ(world.frames, 90);
  EXPECT_FALSE(runner.Run("wait Missing 0.5\n"));
  // The first wait ended at frame 90, and half a second adds 30 more.
  EXPECT_EQ(world.frames, 120) << "half a second of 1/60 s frames";
  EXPECT_NE(runner.Failure().find("did not appear within 0.5 s"), std::string::npos) << runner.Failure();
}

TEST_F(ScriptTest, WaitHoldsWhileAnotherLayerCoversTheTarget) {
  // A loading screen over the whole window: its own layer, and it takes every tap.
  world.items.push_back(Item("Loader/Background", {0, 0, 540, 1080}, "", true));
  world.onFrame = [](FakeWorld& w) {
    if (w.frames == 40) w.items.pop_back();
  };
  ASSERT_TRUE(runner.Run("wait \"Season 1\"\ntap Row3/Challenge\n")) << runner.Failure();
  // The title is in the list of visible items from the start, so being listed isn't enough to end
  // the wait. The tap follows in the same frame count, with no frame lost between the two
  // commands.
  EXPECT_EQ(world.posted.at(0).frame, 40) << "the wait ends when the loading screen goes, and the tap lands";

  // What lies over the target in its own layer (a dialog of the same screen) does not hide it.
  world.items.push_back(Item("Home/Dialog/Backdrop", {0, 0, 540, 1080}, "", true));
  // The dialog covers the same area as the loading screen did. The difference is the first name of
  // its path, Home, which it shares with the title, so the wait must pass without running a frame.
  const int before = world.frames;
  ASSERT_TRUE(runner.Run("wait \"Season 1\"\n")) << runner.Failure();
  EXPECT_EQ(world.frames, before);
}

TEST_F(ScriptTest, GoneRunsFramesUntilNothingShowsTheTargetAndNamesWhatStillShows) {
  ASSERT_TRUE(runner.Run("gone Missing\n")) << runner.Failure();
  EXPECT_EQ(world.frames, 0) << "what is not there passes without a frame";
  world.onFrame = [](FakeWorld& w) {
    // Index 3 is the title. Erasing it leaves the rows in place, which the last command of this
    // test needs to find still showing.
    if (w.frames == 45) w.items.erase(w.items.begin() + 3);
  };
  ASSERT_TRUE(runner.Run("gone Title\n")) << runner.Failure();
  EXPECT_EQ(world.frames, 45);
  EXPECT_FALSE(runner.Run("gone \"Challenge\" 0.5\n"));
  EXPECT_NE(runner.Failure().find("Challenge still shows after 0.5 s"), std::string::npos) << runner.Failure();
}

TEST_F(ScriptTest, FramesSpentWaitingForTheBackendDoNotRunAWaitOut) {
  // The backend takes the first 100 frames of each command over an answer; what the command waits for comes 20
  // frames after it, within the half second of game time the command allows.
  const char* scripts[] = {"wait \"Saved\" 0.5\n", "expect Toast \"Saved\" 0.5\n", "gone Title 0.5\n"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    FakeWorld w;
    w.items = world.items;
    // The limit of half a second is 30 frames. If held frames counted, each command would give up
    // at frame 30; since they don't, only the 20 frames from 100 to 120 are charged to it.
    w.heldUntil = 100;
    w.onFrame = [](FakeWorld& w) {
      if (w.frames != 120) return;
      // One hook serves all three scripts: the new toast satisfies `wait` and `expect`, the erased
      // title satisfies `gone`. The toast goes to the end, so index 3 is still the title in the
      // next line.
      w.items.push_back(Item("Home/Toast", {0, 0, 10, 10}, "Saved"));
      w.items.erase(w.items.begin() + 3);
    };
    ScriptRunner r{w, out};
    ASSERT_TRUE(r.Run(script)) << r.Failure();
    EXPECT_EQ(w.frames, 120);
  }
  world.heldUntil = 100;
  EXPECT_FALSE(runner.Run("wait Missing 0.5\n"));
  EXPECT_EQ(world.frames, 130) << "once the backend answers, the frames count again";
}

TEST_F(ScriptTest, WaitGivesUpAfterThirtySecondsByDefault) {
  EXPECT_FALSE(runner.Run("wait Missing\n"));
  // Thirty seconds at 60 frames each, the limit that applies where a command names none.
  EXPECT_EQ(world.frames, 30 * 60);
}

TEST_F(ScriptTest, ExpectWaitsForTheTrimmedTextAndNamesWhatTheTargetShowed) {
  world.onFrame = [](FakeWorld& w) {
    // The blanks around the text must not matter: the script expects it without them, and the
    // failure message further down quotes it trimmed.
    if (w.frames == 120) w.items[3].text = " Season 2 ";  // two seconds in
  };
  ASSERT_TRUE(runner.Run("expect Title \"Season 1\"\nexpect Row3/Challenge/Label Challenge\n")) << runner.Failure();
  EXPECT_EQ(world.frames, 0) << "a text already shown takes no frame";
  ASSERT_TRUE(runner.Run("expect Title Season 2\n")) << runner.Failure();
  EXPECT_EQ(world.frames, 120);

  EXPECT_FALSE(runner.Run("expect Title Season 3\n"));
  EXPECT_EQ(world.frames, 120 + 30 * 60) << "the limit of wait";
  EXPECT_NE(runner.Failure().find("Home/Title shows \"Season 2\", not \"Season 3\", after 30 s"), std::string::npos)
      << runner.Failure();
  EXPECT_FALSE(runner.Run("expect Missing \"Season 2\" 2\n"));
  // The command before took the default 30 seconds and this one names 2, which makes 32 seconds on
  // top of the first 120 frames.
  EXPECT_EQ(world.frames, 120 + 32 * 60);
  EXPECT_NE(runner.Failure().find("Missing is not visible after 2 s"), std::string::npos) << runner.Failure();
}

TEST_F(ScriptTest, CountWaitsForAsManyMatchingTextsAsItNamesAndSaysHowManyThereWere) {
  // Two rows show "Challenge" at first; a third comes two seconds in, and one of the first changes its text.
  world.onFrame = [](FakeWorld& w) {
    if (w.frames != 120) return;
    w.items.push_back(Item("Home/List/Row14/Challenge", {10, 400, 200, 50}, "Challenge", true));
    w.items.push_back(Item("Home/List/Row15/Challenge", {10, 500, 200, 50}, "Challenge", true));
    // The pushes went to the end, so index 2 is still Row13's button. From now on four objects
    // match the path and three of them show "Challenge", the two figures that the failure below
    // has to name.
    w.items[2].text = "Played";
  };
  ASSERT_TRUE(runner.Run("count Title \"Challenge\" 0\ncount Challenge \"Challenge\" 2\n")) << runner.Failure();
  EXPECT_EQ(world.frames, 0) << "a count already right takes no frame";
  // The number right after the quoted text is the count and the next one the limit in seconds, so
  // 3 is awaited for up to 5 seconds and comes true after 2. The star in the second command stands
  // for the rest of a text, here "Played".
  ASSERT_TRUE(runner.Run("count Challenge \"Challenge\" 3 5\ncount Challenge \"P*\" 1\n")) << runner.Failure();
  EXPECT_EQ(world.frames, 120);

  EXPECT_FALSE(runner.Run("count Challenge \"Challenge\" 4 2\n"));
  EXPECT_EQ(world.frames, 120 + 2 * 60);
  EXPECT_NE(runner.Failure().find("3 of 4 items matching Challenge show \"Challenge\", not 4, after 2 s"),
            std::string::npos)
      << runner.Failure();
  // Refused are a text without quotes, a missing count, a fraction and a negative count.
  for (const char* wrong : {"count Challenge Challenge 2\n", "count Challenge \"Challenge\"\n",
                            "count Challenge \"Challenge\" 1.5\n", "count Challenge \"Challenge\" -1\n"})
    EXPECT_FALSE(runner.Run(wrong)) << wrong;
}

TEST_F(ScriptTest, PictureWaitsForTheSpriteAnImageDrawsAndNamesTheOneShown) {
  world.items.push_back(Item("Card/Ban", {0, 400, 50, 50}));
  world.onFrame = [](FakeWorld& w) {
    if (w.frames == 60) w.items.back().picture = "Champions/Bans/Img_Bans_Champ_14";  // loaded a second in
  };
  // An empty quoted name asks for an object that draws no sprite, which holds before the hook has
  // run. The second command then waits for the sprite, so the order of the two matters.
  ASSERT_TRUE(runner.Run("picture Card/Ban \"\"\npicture Ban Champions/Bans/Img_Bans_Champ_14\n")) << runner.Failure();
  EXPECT_EQ(world.frames, 60);
  EXPECT_FALSE(runner.Run("picture Ban \"Champions/Bans/Img_Bans_Champ_3\" 1\n"));
  EXPECT_NE(runner.Failure().find("Card/Ban shows the picture \"Champions/Bans/Img_Bans_Champ_14\", not "
                                  "\"Champions/Bans/Img_Bans_Champ_3\", after 1 s"),
            std::string::npos)
      << runner.Failure();
  EXPECT_FALSE(runner.Run("picture Title \"Season 1\" 0\n")) << "a text is no picture";
}

TEST_F(ScriptTest, InsideNamesEveryMatchingObjectThatReachesOutsideTheBox) {
  world.items.push_back(Item("Home/Panel", {0, 90, 540, 400}, ""));
  // The rows lie within the panel; the title above it does not, and the labels only by the half pixel of rounding.
  world.items[1].rect = {20, 89.6f, 520.4f, 30};
  ASSERT_TRUE(runner.Run("inside Challenge Panel\ninside Challenge/Label Panel\n")) << runner.Failure();
  EXPECT_EQ(world.frames, 0) << "it looks at the screen as it stands";
  // From 500 it reaches 700 across, well past the panel's edge at 540, while its height still
  // fits. One side outside is enough to be named.
  world.items.push_back(Item("Home/List/Row14/Challenge", {500, 420, 200, 50}, "Challenge", true));
  EXPECT_FALSE(runner.Run("inside Challenge Panel\n"));
  const std::string& why = runner.Failure();
  EXPECT_NE(why.find("1 of 3 items matching Challenge reach outside Home/Panel at 0,90 540 x 400"), std::string::npos)
      << why;
  EXPECT_NE(why.find("Home/List/Row14/Challenge at 500,420 200 x 50"), std::string::npos) << why;
  EXPECT_FALSE(runner.Run("inside Title Panel\n"));
  EXPECT_FALSE(runner.Run("inside Challenge Dialog\n"));
  EXPECT_NE(runner.Failure().find("nothing visible matches Dialog"), std::string::npos) << runner.Failure();
  // A target that matches nothing is a failure. Otherwise a misspelt path would make the command
  // pass without looking at anything.
  EXPECT_FALSE(runner.Run("inside Missing Panel\n"));
}

TEST_F(ScriptTest, TextSizeNamesEveryTextDrawnUnderItsPixels) {
  world.texts = {{"SEASON 1", 12, {0, 0, 80, 14}},
                 {"Caption", 8.5f, {10, 200, 60, 10}},
                 {"Hint", 9, {0, 300, 30, 11}},
                 {"Lv 2", 5.3f, {40, 410, 12, 7}}};
  // The smallest text is 5.3 pixels, so a bound of 5 finds nothing to name.
  ASSERT_TRUE(runner.Run("textsize 5\n")) << runner.Failure();
  EXPECT_FALSE(runner.Run("textsize 9\n"));
  const std::string& why = runner.Failure();
  EXPECT_NE(why.find("2 texts drawn under 9 px"), std::string::npos) << why;
  EXPECT_NE(why.find("\"Caption\" 8.50 px at 10,200"), std::string::npos) << why;
  EXPECT_NE(why.find("\"Lv 2\" 5.30 px at 40,410"), std::string::npos) << why;
  EXPECT_EQ(why.find("Hint"), std::string::npos) << "exactly the size passes: " << why;
  EXPECT_EQ(why.find("SEASON"), std::string::npos) << why;
}

TEST_F(ScriptTest, UncutNamesEveryTextDrawnCutShort) {
  // The first text ends in the ellipsis character, which is the sign of a cut. The second is whole
  // and must not be counted.
  world.texts = {{"Their tactic boo\u2026", 31, {217, 394, 60, 10}}, {"Powder Jack", 27, {0, 0, 40, 10}}};
  EXPECT_FALSE(runner.Run("uncut\n"));
  EXPECT_NE(runner.Failure().find("1 texts drawn cut short:\n  \"Their tactic boo\u2026\" at 217,394"),
            std::string::npos)
      << runner.Failure();
  // With the cut text gone the same command passes, so the failure after this can only come from
  // the list of spilled words.
  world.texts.erase(world.texts.begin());
  EXPECT_TRUE(runner.Run("uncut\n")) << runner.Failure();
  // A word wider than its box carries no ellipsis: its ends run past the box's edges.
  world.spilled = {{"Collected", 0, {12, 930, 62, 14}}};
  EXPECT_FALSE(runner.Run("uncut\n"));
  EXPECT_NE(runner.Failure().find("1 texts drawn cut short:\n  \"Collected\" wider than its box at 12,930"),
            std::string::npos)
      << runner.Failure();
}

// The game's world over a real UI: a word wider than its box and with no way to fit it is named, with the box's
// place; a word that fits, one that ends in an ellipsis and one that is hidden are not.
TEST(UiScriptWorldTexts, SpilledNamesAWordWiderThanItsBoxAndNothingThatFitsOrShowsItsCut) {
  fakes::FakeText text;
  test::TempDir dir;
  std::filesystem::create_directories(dir.path / "scenes");
  std::ofstream(dir.path / "scenes/Strip.yaml") << R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Day
      anchor: bottom-left
      size: [124, 60]
      children:
        - {name: Word, anchor: fill, label: {text: Collected, size: 40, wrap: false, align: center}}
        - {name: Short, anchor: fill, label: {text: Day 1, size: 40, wrap: false}}
        - {name: Cut, anchor: fill, label: {text: Collected, size: 40, wrap: false, ellipsis: true}}
        - {name: Hidden, anchor: fill, active: false, label: {text: Collected, size: 40, wrap: false}}
)";
  Runtime rt(std::make_unique<ManualClock>());
  ContentLibrary lib(dir.path.string());
  lib.LoadAll();
  UiSystem::Get().SetViewport({540, 1080});
  lib.Populate(rt.AddScene("Strip"), "Strip");
  rt.Frame(1 / 60.f);
  // The frame callback drives the real runtime by a sixtieth of a second. The other one stands in
  // for taking a picture and just reports success.
  UiScriptWorld world(
      UiSystem::Get(), [&] { rt.Frame(1 / 60.f); }, [](const std::string&, std::string&) { return true; });
  auto spilled = world.Spilled();
  ASSERT_EQ(spilled.size(), 1u);
  EXPECT_EQ(spilled[0].text, "Collected");
  EXPECT_FLOAT_EQ(spilled[0].rect.x, 0);
  EXPECT_FLOAT_EQ(spilled[0].rect.w, 62) << "the box, 124 units at half a pixel each";
}

TEST(ScriptTexts, ADrawListsTextsAtTheirPlacesAndSizesLeavingOutSpritesBlanksAndWhatNoClipShows) {
  // Each run is 10 high with its baseline 8 below its top, so an origin at 18 puts the top at 10.
  // The style carries the rounded size and `asked` the original one: 8.67 becomes 9 in the style,
  // yet has to be listed as 8.67.
  auto run = [](std::string text, float size, TextureId sprite = 0) {
    auto r = std::make_shared<TextRun>();
    r->text = std::move(text);
    r->style.size = std::round(size);  // the face's whole pixels
    r->asked = size;
    r->sprite = sprite;
    r->width = 50;
    r->ascent = 8;
    r->height = 10;
    return r;
  };
  auto text = [](std::shared_ptr<TextRun> r, Vec2 origin, float alpha = 1) {
    TextCmd t;
    t.origin = origin;
    t.run = std::move(r);
    t.alpha = alpha;
    return t;
  };
  DrawList list;
  list.Text(text(run("Title", 20), {10, 18}));
  list.PushOffset({0, 100});
  // The clip moves with the offset pushed before it and covers 200 to 250 down. "Row" has its top
  // at 120 + 100 - 8 = 212 and shows; the text after it starts at 272 and doesn't.
  list.PushClip({0, 100, 200, 50});
  list.Text(text(run("Row", 8.67f), {10, 120}));         // at 10,212 once moved
  list.Text(text(run("Below the clip", 8), {10, 180}));  // drawn under the clip's bottom
  list.Text(text(run("", 8, 7), {10, 120}));             // an inline sprite
  list.Text(text(run("   ", 8), {10, 120}));             // a blank
  list.Text(text(run("Faded", 8), {10, 120}, 0));        // transparent
  list.PopClip();
  list.PopOffset();
  // Offset and clip are popped by now, so plain window places count. This one starts at 692, past
  // the window's height of 640, while the footer spans 622 to 632 and fits.
  list.Text(text(run("Off the window", 8), {10, 700}));
  list.Text(text(run("Footer", 9), {10, 630}));
  auto texts = TextsOf(list, {360, 640});
  std::vector<std::string> names;
  for (auto& t : texts) names.push_back(fmt::format("{} {:.2f} {},{}", t.text, t.size, t.rect.x, t.rect.y));
  EXPECT_EQ(names, (std::vector<std::string>{"Title 20.00 10,10", "Row 8.67 10,212", "Footer 9.00 10,622"}))
      << "a size as asked for, not as the face rounded it";
}

TEST_F(ScriptTest, AdvanceTypeAndShot) {
  ASSERT_TRUE(runner.Run("advance 1.5\ntype Nova Five\nshot out/home.png\n")) << runner.Failure();
  // Ninety frames for the second and a half and one for the typed text. The shot runs none.
  EXPECT_EQ(world.frames, 91);
  ASSERT_EQ(world.posted.size(), 1u);
  EXPECT_EQ(world.posted[0].event.type, InputEvent::Type::Text);
  EXPECT_EQ(world.posted[0].event.text, "Nova Five");
  EXPECT_EQ(world.shots, std::vector<std::string>{"out/home.png"});
}

TEST_F(ScriptTest, BackPressesTheBackKeyAndRunsAFrame) {
  ASSERT_TRUE(runner.Run("back\n")) << runner.Failure();
  ASSERT_EQ(world.posted.size(), 1u);
  EXPECT_EQ(world.posted[0].event.type, InputEvent::Type::Key);
  EXPECT_EQ(world.posted[0].event.key, 0x1B) << "Escape";
  EXPECT_EQ(world.frames, 1);
  EXPECT_FALSE(runner.Run("back now\n")) << "it takes no argument";
}

TEST_F(ScriptTest, AParseMistakeRunsNothing) {
  EXPECT_FALSE(runner.Run("advance 1\nfly away\n"));
  // The whole text is parsed before the first command runs, so even the valid advance ahead of the
  // mistake has no effect.
  EXPECT_EQ(world.frames, 0);
  EXPECT_NE(runner.Failure().find("line 2"), std::string::npos) << runner.Failure();
}

TEST_F(ScriptTest, MemoryWritesTheAllocatorsFiguresAsOneLine) {
  // Past the largest bound the allocator ever sets for its heap: mapped apart, whatever ran before, or counted in
  // use by an allocator that keeps no blocks apart.
  std::unique_ptr<char[]> block(new char[64 << 20]);
  asm volatile("" : : "r"(block.get()) : "memory");  // kept, though nothing reads it
  ASSERT_TRUE(runner.Run("memory\n")) << runner.Failure();
  std::string text = out.str();
  // The first line break must also be the last character: the output is one line and that line is
  // ended.
  ASSERT_EQ(text.find('\n'), text.size() - 1) << "one line";
  auto figures = boost::json::parse(text).as_object();
  auto bytes = [&](const char* key) { return figures.at(key).to_number<double>(); };
  EXPECT_GT(bytes("inUse"), 0);
  // Not an equality: the heap may hold bytes that are neither in use nor free, such as the
  // allocator's own.
  EXPECT_GE(bytes("heap"), bytes("inUse") + bytes("free"));
  EXPECT_GE(bytes("mapped") + bytes("inUse"), 64 << 20);
}

TEST_F(ScriptTest, DumpWritesOneLineOfValidJson) {
  // Quotes, a backslash, a line break, a tab, a control character and a letter outside ASCII all
  // have to survive the trip through JSON. A line break written raw would also split the output in
  // two.
  world.items = {Item("A/\"Quoted\"\\Name", {1.5f, 2, 3, 4}, "line\nbreak\ttab \x01 é", true), Item("B", {}, "")};
  world.items[1].picture = "Icons/Atlas[Coin]";
  ASSERT_TRUE(runner.Run("dump\n")) << runner.Failure();
  std::string text = out.str();
  ASSERT_EQ(text.find('\n'), text.size() - 1) << "one line";
  boost::json::array items = boost::json::parse(text).as_array();
  ASSERT_EQ(items.size(), 2u);
  auto& a = items[0].as_object();
  EXPECT_EQ(a.at("path").as_string(), "A/\"Quoted\"\\Name");
  EXPECT_EQ(a.at("text").as_string(), "line\nbreak\ttab \x01 é");
  EXPECT_EQ(a.at("rect").as_array()[0].to_number<double>(), 1.5);
  EXPECT_EQ(a.at("rect").as_array()[3].to_number<double>(), 4);
  EXPECT_TRUE(a.at("tappable").as_bool());
  EXPECT_FALSE(items[1].as_object().at("tappable").as_bool());
  EXPECT_FALSE(a.contains("picture")) << "only an object that draws a sprite names one";
  EXPECT_EQ(items[1].as_object().at("picture").as_string(), "Icons/Atlas[Coin]");
}

// ---- the monkey -------------------------------------------------------------------------------------------------

namespace {

/// The taps the monkey made, as paths hit, for comparing two runs.
std::vector<std::string> TapsOf(FakeWorld& w) {
  std::vector<std::string> out;
  for (auto& p : w.posted)
    if (p.event.type == InputEvent::Type::PointerDown) out.push_back(w.HitTest(p.event.pos));
  return out;
}

}  // namespace

TEST_F(ScriptTest, MonkeyRepeatsItsGameFromTheSameSeedAndJumpsTheClock) {
  double jumped = 0;
  // Each run gets a world and options of its own, so the seed is the only thing that differs
  // between two calls. The jumps of both the clock and all runs add up in one sum, which is read
  // after the first.
  auto play = [&](uint64_t seed) {
    FakeWorld w;
    w.items = world.items;
    MonkeyOptions o;
    o.seed = seed;
    o.actions = 300;
    o.jump = [&](double s) { jumped += s; };
    EXPECT_EQ(RunMonkey(w, o), "");
    return TapsOf(w);
  };
  auto first = play(7);
  EXPECT_GT(jumped, 0);
  EXPECT_EQ(first, play(7));
  EXPECT_NE(first, play(8));
  // Taps land on what takes them.
  for (auto& hit : first) EXPECT_FALSE(hit.empty());
}

TEST_F(ScriptTest, MonkeyNamesThePlacesItReachedAndFailsOnOneItNeverReached) {
  // Beneath Screens/SafeArea the next name is the place; elsewhere it is the first name of the
  // path. Screens/Loader has no such part and stays Screens.
  EXPECT_EQ(MonkeyPlace("Screens/SafeArea/MatchSetupRoot/Body/Prep/Bans"), "MatchSetupRoot");
  EXPECT_EQ(MonkeyPlace("BansModal/Frame/Panel/Slots/Slot1/Tap"), "BansModal");
  EXPECT_EQ(MonkeyPlace("Screens/Loader"), "Screens");
  world.items.push_back(Item("BansModal/Frame/Panel/Save", {10, 500, 200, 50}, "Save", true));
  std::vector<std::string> reached;
  MonkeyOptions o;
  o.actions = 60;
  o.reached = [&](const std::vector<std::string>& places) { reached = places; };
  o.mustReach = {"BansModal", "Home"};
  EXPECT_EQ(RunMonkey(world, o), "");
  // Compared as a set, because the order in which random taps reach the places is of no interest.
  EXPECT_EQ(std::set<std::string>(reached.begin(), reached.end()), (std::set<std::string>{"BansModal", "Home"}));

  // Home is reached again, so the message must leave it out of the missing ones and name just the
  // other two.
  o.mustReach = {"Home", "PicksModal", "ScoutingModal"};
  std::string why = RunMonkey(world, o);
  EXPECT_NE(why.find("never reached PicksModal, ScoutingModal; reached "), std::string::npos) << why;
  EXPECT_TRUE(ParseScript("monkey 3 20 BansModal PicksModal\n", why).has_value()) << why;
  // The two leading numbers are taken off, and the places that must be reached stay together as
  // the command's text.
  EXPECT_EQ(ParseScript("monkey 3 20 BansModal PicksModal\n", why)->front().text, "BansModal PicksModal");
}

TEST_F(ScriptTest, MonkeyStopsAtALoggedErrorAndAtAScreenWithoutAWayOut) {
  world.onFrame = [](FakeWorld& w) {
    for (auto& p : w.posted)
      if (p.event.type == InputEvent::Type::PointerUp && p.frame == w.frames - 1) {
        log::Error("a tap broke something");
        w.onFrame = nullptr;
      }
  };
  MonkeyOptions o;
  o.actions = 500;
  std::string why = RunMonkey(world, o);
  EXPECT_NE(why.find("an error was logged"), std::string::npos) << why;
  EXPECT_NE(why.find(" Home/List/Row"), std::string::npos) << why;

  // A tap leads to a screen with nothing to tap: the monkey waits out its patience, then names the screen.
  FakeWorld dead;
  dead.items = world.items;
  dead.onFrame = [](FakeWorld& w) {
    // Any posted event swaps the whole screen for one hint that takes no taps, which leaves the
    // monkey with nowhere to go.
    if (!w.posted.empty()) w.items = {Item("Loading/Hint", {0, 0, 540, 80}, "Opening the club house")};
  };
  o.patience = 2;
  why = RunMonkey(dead, o);
  EXPECT_NE(why.find("nothing to tap for 2 s; the screen shows: Opening the club house"), std::string::npos) << why;
}

TEST_F(ScriptTest, RestartStopsTheRunWhereTheNextGameGoesOn) {
  std::string error;
  auto commands = ParseScript("advance 1\nrestart\nadvance 2\n", error);
  ASSERT_TRUE(commands) << error;
  EXPECT_TRUE(runner.Run(*commands));
  EXPECT_EQ(world.frames, 60);
  // An index into the commands, counted from zero: advance is 0, restart is 1, and the next game
  // goes on with 2. The run itself counts as a success, and the later run without a restart leaves
  // this empty again.
  EXPECT_EQ(runner.RestartFrom(), 2u);
  EXPECT_FALSE(ParseScript("restart now\n", error));
  EXPECT_TRUE(runner.Run("advance 1\n"));
  EXPECT_FALSE(runner.RestartFrom());
}

// A kept text waits for the target to show one and then stands for its name in a text target, an expected text and
// a typed one; of several objects that match, the one named is kept, in drawing order; a name nothing was kept as
// stops the script, and what was kept goes on to the next runner.
TEST_F(ScriptTest, KeepWaitsForATextThatLaterCommandsNameAndGoesOnAfterARestart) {
  world.items[3].text = "";
  world.items.push_back(Item("Home/List/Row13/Team", {10, 360, 200, 40}, " Law of Blood Pigs ", true));
  world.onFrame = [](FakeWorld& w) {
    // The title starts out blank, so the first `keep` must run 60 frames until this text comes.
    // The other two find theirs at once.
    if (w.frames == 60) w.items[3].text = "Season 2";
  };
  ASSERT_TRUE(
      runner.Run("keep Season Title\nkeep Rival Row13/Team\nkeep Second Challenge 2\nexpect Title \"$Season\"\n"
                 "tap \"$Rival\"\ntype $Rival of $Season$\ncount Team \"$Rival\" 1\n"))
      << runner.Failure();
  EXPECT_EQ(world.frames, 60 + 2 + 1) << "the title's text came a second in; a tap takes two frames, a typed text one";
  EXPECT_EQ(runner.Kept().at("Rival"), "Law of Blood Pigs") << "kept trimmed";
  world.items[2].text = "Challenge 13";
  EXPECT_EQ(runner.Kept().at("Second"), "Challenge") << "as it was when kept";
  ASSERT_TRUE(runner.Run("keep Second Challenge 2\n")) << runner.Failure();
  // Keeping under a name already used replaces the old text. The change to the button alone did
  // not reach the kept copy, as the check two lines up shows.
  EXPECT_EQ(runner.Kept().at("Second"), "Challenge 13") << "Row13's, the second of the two, kept anew";
  ASSERT_EQ(world.posted.size(), 3u);
  // The tap posted events 0 and 1. Both names are replaced inside the longer text, and the last $
  // has no name after it.
  EXPECT_EQ(world.posted[2].event.text, "Law of Blood Pigs of Season 2$") << "a $ before no name stays";

  // The name is read as far as it goes, so $Rivals isn't taken for $Rival with an s behind it.
  EXPECT_FALSE(runner.Run("expect Title \"$Rivals\"\n"));
  EXPECT_NE(runner.Failure().find("nothing is kept as $Rivals"), std::string::npos) << runner.Failure();
  EXPECT_FALSE(runner.Run("keep Third Challenge 3\n"));
  EXPECT_NE(runner.Failure().find("Challenge matches 2 visible objects, not 3, after 30 s"), std::string::npos)
      << runner.Failure();
  // A text of blanks is trimmed to nothing and so counts as no text: the command waits out its
  // limit and fails instead of keeping an empty one.
  world.items.push_back(Item("Home/Blank", {0, 500, 10, 10}, "  "));
  EXPECT_FALSE(runner.Run("keep Empty Blank\n"));
  EXPECT_NE(runner.Failure().find("Blank shows no text after 30 s"), std::string::npos) << runner.Failure();

  std::ostringstream again;
  ScriptRunner next{world, again};
  next.SetKept(runner.Kept());
  EXPECT_TRUE(next.Run("expect Row13/Team \"$Rival\"\n")) << next.Failure();
}

TEST_F(ScriptTest, PauseAndLatencyReachTheWorldAndPauseRunsTheFrameBack) {
  ASSERT_TRUE(runner.Run("latency 1\nadvance 0.5\npause 90\nlatency 0\n")) << runner.Failure();
  // Half a second brings the count to 30, where the pause is reported. The 90 seconds are handed
  // to the world as a number and not run as frames, so the last command comes at 31.
  EXPECT_EQ(world.calls, (std::vector<std::string>{"latency 1 @0", "pause 90 @30", "latency 0 @31"}));
  EXPECT_EQ(world.frames, 31) << "one frame after the return, in which the game catches up";
}

TEST(ScriptWorldDefaults, AWorldWithoutBackgroundOrBackendRefusesTheCommands) {
  // Overrides neither `Background` nor `Latency`, so what the two commands meet are the base
  // type's own answers, which refuse.
  struct Bare : ScriptWorld {
    std::vector<VisibleItem> Visible() override { return {}; }
    std::string HitTest(Vec2) override { return ""; }
    void Post(const InputEvent&) override {}
    void Frame() override {}
    bool Shot(const std::string&, std::string&) override { return true; }
  } world;
  std::ostringstream out;
  for (const char* line : {"pause 1\n", "latency 1\n"}) {
    ScriptRunner runner(world, out);
    EXPECT_FALSE(runner.Run(line)) << line;
    EXPECT_NE(runner.Failure().find("cannot"), std::string::npos) << runner.Failure();
  }
}
