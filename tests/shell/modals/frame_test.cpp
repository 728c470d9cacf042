// The modal frame, scrolling to rows, fades and the rewards queue, on small scenes with known sizes.
#include "engine/ui/ui_system.h"
#include "model/model_vars.h"
#include "shell/modals/fades.h"
#include "shell/modals/legacy_mediators.h"
#include "shell/modals/modal_frame.h"
#include "tests/shell/modals/modal_scene.h"
#include "widgets/rewards/reward_display.h"

using namespace tolva;

namespace {

// A frame in a 1000-unit-high area of the 2160-unit screen: a 100-unit title, a scroll view and a switched-off
// 50-unit part; the content holds rows of 300 units, one switched off.
const char* kScene = R"(
- name: Canvas
  anchor: fill
  canvas: {}
  children:
    - name: Area
      anchor: center
      size: [1000, 1000]
      children:
        - name: Frame
          anchor: fill
          VerticallyScalingModal: {_verticalPadding: 20, _content: "@Canvas/Area/Frame/Scroll/Content", _scrollView: "@Canvas/Area/Frame/Scroll"}
          ModalMediator: {_scroll: "@Canvas/Area/Frame/Scroll"}
          children:
            - {name: Title, anchor: top, height: 100}
            - name: Scroll
              anchor: fill
              scroll: {content: "@Canvas/Area/Frame/Scroll/Content"}
              ScrollToRect: {scrollView: "@Canvas/Area/Frame/Scroll"}
              children:
                - name: Content
                  anchor: top
                  column: {fit: true}
                  children:
                    - {name: Row0, height: 300}
                    - {name: Row1, height: 300}
                    - {name: Row2, height: 300, active: false}
            - {name: Hidden, anchor: bottom, height: 50, active: false}
)";

// Works on real layout with round sizes, so the expected numbers can be worked out by hand. The
// tests set row heights and frame settings first and then call Resize or run frames.
class FrameTest : public modal_test::ModalScene {
 protected:
  void SetUp() override { Load(kScene); }
  // Paths are given from the area, and an empty path stands for the area itself.
  Object& O(const std::string& p) { return *Find("Canvas/Area/" + p); }
  VerticallyScalingModal& frame() { return *O("Frame").Get<VerticallyScalingModal>(); }
  ScrollView& scroll() { return *O("Frame/Scroll").Get<ScrollView>(); }
  ScrollToRect& scroller() { return *O("Frame/Scroll").Get<ScrollToRect>(); }
  Rect FrameRect() {
    // Sizes changed by a test reach the world rectangles only through a layout pass, so one is
    // forced before reading.
    UiSystem::Get().LayoutNow();
    const Rect& f = O("Frame").WorldRect();
    const Rect& a = O("").WorldRect();
    // Given relative to the area, so the expected values do not depend on where the area sits on
    // the screen. The y value is the distance of the frame's bottom edge from the area's.
    return {f.x - a.x, f.y - a.y, f.w, f.h};
  }
  void SetRows(int n) {
    // Also sizes the switched-off row, so it already has the right height when a test turns it on.
    for (int i = 0; i < 3; ++i) O("Frame/Scroll/Content/Row" + std::to_string(i)).EditTransform().sizeDelta.y = n;
  }
};

}  // namespace

TEST_F(FrameTest, TheScrollAreaTakesTheContentWithinTheRoomAndAboveTheLeastHeight) {
  // fixed = 100 + 50 (switched off, still counted); available = 1000 - 150 - 40 = 810.
  struct Case {
    int rowHeight;
    float minimumPercent, pivot;
    float height, bottom;
    bool scrolls;
  } cases[] = {
      {100, 0, 0.5f, 150 + 40 + 300, 255, false},  // three rows of 100, one switched off: 300
      {400, 0, 0.5f, 150 + 40 + 810, 0, true},     // 1200 > 810: the available height
      {100, 0, 1.0f, 150 + 40 + 300, 510, false},  // the top edge stays
      {100, 0.5f, 0.5f, 1080, -40, false},         // 2160 x 0.5: the least height wins
      {100, 0.5f, 0.0f, 1080, 0, false},           // and grows beyond the parent, keeping the bottom
  };
  // The same frame is used throughout, so each case sets all three inputs again before it resizes.
  for (const Case& c : cases) {
    SetRows(c.rowHeight);
    frame()._minimumHeightPercent = c.minimumPercent;
    O("Frame").EditTransform().pivot.y = c.pivot;
    frame().Resize();
    Rect r = FrameRect();
    SCOPED_TRACE(testing::Message() << "rows " << c.rowHeight << " min " << c.minimumPercent << " pivot " << c.pivot);
    EXPECT_FLOAT_EQ(r.h, c.height);
    EXPECT_FLOAT_EQ(r.y, c.bottom);
    EXPECT_FLOAT_EQ(r.x, 20);
    // The padding of 20 also applies to the sides: 1000 - 2 x 20 = 960, whatever the height.
    EXPECT_FLOAT_EQ(r.w, 960);
    // Scrolling is switched on only where the content is cut, as with 1200 units of rows in 810
    // units of room.
    EXPECT_EQ(scroll().vertical, c.scrolls);
  }
}

TEST_F(FrameTest, AResizeRequestWaitsFiveFrameEndsAndANudgeRunsOnce) {
  SetRows(100);
  // The request only starts a wait. The frame still fills the area at 1000 after four frames and
  // takes its 490 with the fifth.
  frame().ResizeToFitContent();
  Frames(4);
  EXPECT_FLOAT_EQ(FrameRect().h, 1000) << "not yet";
  Frames(1);
  EXPECT_FLOAT_EQ(FrameRect().h, 490);

  ModalMediator& m = *O("Frame").Get<ModalMediator>();
  m.JiggleScroll();
  // The second call comes while the first nudge is running and must not start another: the flag is
  // down again two frames later.
  m.JiggleScroll();
  EXPECT_TRUE(m._isJiggeling);
  Frames(2);
  EXPECT_FALSE(m._isJiggeling);
  EXPECT_FLOAT_EQ(scroll().NormalizedPosition().y, 1);
}

TEST_F(FrameTest, TargetPositionsAlignRowsAndStayInRange) {
  // Three active rows of 400 make 1200 units of content in a viewport of 1000, so target positions
  // range from 0 to 200.
  O("Frame/Scroll/Content/Row2").SetActive(true);
  SetRows(400);
  frame().Resize();  // the viewport is the whole 1000-unit frame here; content 1200
  ScrollToRect& s = scroller();
  Object& first = O("Frame/Scroll/Content/Row0");
  Object& last = O("Frame/Scroll/Content/Row2");
  s.alignment = ScrollToRect::Alignment::Center;
  // Centring the first row would need 0 - 500 + 200 = -300, which is held at 0.
  EXPECT_FLOAT_EQ(s.TargetPosition(first), 0);
  // The row starts at 400. Taking off half the viewport and adding half the row gives 100, which
  // lies in range and is not clamped.
  EXPECT_FLOAT_EQ(s.TargetPosition(O("Frame/Scroll/Content/Row1")), 400 - 500 + 200);
  s.alignment = ScrollToRect::Alignment::Top;
  // The last row starts at 800, but the content can scroll no further than 200.
  EXPECT_FLOAT_EQ(s.TargetPosition(last), 1200 - 1000) << "clamped to the end";
  s.alignment = ScrollToRect::Alignment::Bottom;
  EXPECT_FLOAT_EQ(s.TargetPosition(first), 0);
  // The title is not a row of the content, so the scroller falls back on the row it found last.
  // That is the first row from the line before, which makes the order of these calls matter.
  EXPECT_FLOAT_EQ(s.TargetPosition(O("Frame/Title")), 0) << "no direct child: the row found before";
  // To rest the last row on the lower edge: 800 - 1000 + 400 = 200, exactly the end of the range.
  EXPECT_FLOAT_EQ(s.TargetPosition(last), 800 - 1000 + 400);
  s.alignment = static_cast<ScrollToRect::Alignment>(7);
  // An alignment outside the enum is refused and not treated as one of the three.
  EXPECT_THROW(s.TargetPosition(first), std::invalid_argument);

  SetRows(100);
  frame().Resize();
  s.alignment = ScrollToRect::Alignment::Top;
  // The last row starts at 200, but 300 units of content leave nothing to scroll, so the upper
  // limit must not fall below 0.
  EXPECT_FLOAT_EQ(s.TargetPosition(last), 0) << "content shorter than the viewport";
}

TEST_F(FrameTest, ANewScrollStopsTheOldOneWhichNoLongerCompletesIt) {
  O("Frame/Scroll/Content/Row2").SetActive(true);
  SetRows(400);
  frame().Resize();
  ScrollToRect& s = scroller();
  s.ScrollToYPos(300, 0.1f);
  Frames(1);
  // Starts while the short scroll is still on its way and takes over from it.
  s.ScrollToYPos(100, 1.0f);
  Frames(4);  // past the end of the first scroll
  // If the replaced scroll still ran to its end, it would set the flag here, long before the
  // second one arrives.
  EXPECT_FALSE(s.IsComplete);
  Frames(20);
  EXPECT_TRUE(s.IsComplete);
  EXPECT_FLOAT_EQ(scroll().Offset().y, 100);
}

TEST_F(FrameTest, CurvesByNameAndPosition) {
  CurveUtils& c = O("").Add<CurveUtils>();
  c.defaultCurve = *Curve::Preset("linear");
  // The name "A" appears twice on purpose: a lookup by name stops at the first match, while a
  // lookup by position can reach all three entries.
  c.curves = {{*Curve::Preset("outQuad"), "A"}, {*Curve::Preset("inQuad"), "A"}, {*Curve::Preset("outBack"), "B"}};
  // The new component is available through Instance() once a frame has run.
  Frames(1);
  EXPECT_EQ(CurveUtils::Instance(), &c);
  EXPECT_EQ(c.GetCurve("A"), *Curve::Preset("outQuad")) << "the first of a name";
  // An unknown name falls back to the default curve, whereas a position outside the list throws.
  EXPECT_EQ(c.GetCurve("nope"), c.defaultCurve);
  EXPECT_EQ(c.GetCurve(2), *Curve::Preset("outBack"));
  EXPECT_THROW(c.GetCurve(3), std::out_of_range);
  EXPECT_THROW(c.GetCurve(-1), std::out_of_range);
}

TEST_F(FrameTest, FadesRestartAndAFadeOutCallsBackAfterItsLength) {
  Object& o = O("Frame/Title");
  CanvasGroup& g = o.Add<CanvasGroup>();
  ObjectFader& fader = o.Add<ObjectFader>();
  fader.canvasToFade = Handle<CanvasGroup>(&g);
  fader.speed = 0.5f;
  int called = 0;
  fader.FadeOut([&] { ++called; });
  // Stops partway through the fade, so the group is neither opaque nor gone when the fade-in cuts
  // across it.
  Frames(4);
  EXPECT_GT(g.alpha, 0);
  EXPECT_LT(g.alpha, 1);
  fader.FadeIn();
  // The fade-in does not carry on from the alpha reached so far, so a group that was half visible
  // jumps to 0 first.
  EXPECT_FLOAT_EQ(g.alpha, 0) << "a fade-in restarts from 0";
  Frames(12);
  EXPECT_FLOAT_EQ(g.alpha, 1);
  // Starting a fade-in takes over the alpha but does not cancel the callback, so code that passes
  // one must expect it even after the object has come back.
  EXPECT_EQ(called, 1) << "the fade-out's wait still ends";
  // The callback is required: an empty one is refused at the call and not when the fade ends.
  EXPECT_THROW(fader.FadeOut(nullptr), std::invalid_argument);

  Image& image = O("Frame/Hidden").Add<Image>();
  // The component sits on the title and fades an image on another object, one that starts switched
  // off. Play has to switch that object on, and switching it off at the end does not touch the
  // component itself.
  EnableFadeOut& flash = o.Add<EnableFadeOut>();
  flash._image = Handle<Image>(&image);
  flash._fadeTime = 0.5f;
  flash.Play();
  Frames(6);
  EXPECT_LT(image.color.a, 1);
  // Play is called again in the middle of the fade, so the alpha has to go back up to 1 and not on
  // from its current value.
  flash.Play();
  EXPECT_FLOAT_EQ(image.color.a, 1) << "a second Play restarts at full alpha";
  EXPECT_TRUE(image.object().ActiveSelf());
  Frames(12);
  EXPECT_FALSE(image.object().ActiveSelf()) << "switched off when the fade ends";
}

// ---- the rewards modal
// -----------------------------------------------------------------------------------------------

namespace {

const char* kRewardsScene = R"(
- {name: Main, use: MainCanvas}
- {name: Rewards, use: RewardsModal}
)";

// Runs the shipped rewards modal and reads its state from the animator and from the reward widget
// on the card.
class RewardsModalTest : public modal_test::ModalScene {
 protected:
  void SetUp() override { Load(kRewardsScene); }
  RewardsModalMediator& modal() { return *Find("Rewards/Mediator")->Get<RewardsModalMediator>(); }
  Animator& anim() { return *Find("Rewards/Screen")->Get<Animator>(); }
  // Reads the reward from the widget's own source, so it tells what the player sees and not what
  // the queue holds.
  model::Ptr<model::Reward> OnDisplay() {
    return Find("Rewards/Screen/Card/Item/Reward")->Get<RewardWI>()->_source.Value();
  }
  // The amount serves as the reward's label in these tests, so rewards 1, 2 and 3 can be told
  // apart on the card.
  static model::Array<model::Ptr<model::Reward>> Rewards(std::initializer_list<int> amounts) {
    auto list = std::make_shared<std::vector<model::Ptr<model::Reward>>>();
    for (int a : amounts) {
      auto r = std::make_shared<model::Reward>();
      r->amount = a;
      list->push_back(r);
    }
    return list;
  }
};

}  // namespace

TEST_F(RewardsModalTest, TheQueueShowsOneRewardAtATimeAndClosesAfterTheLast) {
  int closed = 0;
  InternalGameEventListener onClosed{[&] { ++closed; }};
  Asset<GlobalGameEvent>("RewardsClosed").Subscribe(&onClosed);
  auto& show = Asset<RewardListEvent>("ShowRewards");
  // An empty list must not open the screen, since there would be no reward to close it with.
  show.Invoke(Rewards({}));
  EXPECT_FALSE(Shown("Rewards/Screen")) << "nothing to show";

  show.Invoke(Rewards({1, 2}));
  EXPECT_TRUE(Shown("Rewards/Screen"));
  EXPECT_EQ(anim().State(), RewardsModalMediator::kScreenIn);
  EXPECT_EQ(OnDisplay()->amount, 1);
  // Reward 3 goes to the back of the queue behind 2. The card moves from 1 to 2 at once, without
  // the item's out-state, and 3 is left waiting.
  show.Invoke(Rewards({3}));
  EXPECT_EQ(OnDisplay()->amount, 2) << "a show while one is up takes the next queued reward at once";

  modal().Close();
  Frames(1);
  // The second call comes one frame after the first and must not use up another step: reward 3
  // still gets its turn below instead of being skipped.
  modal().Close();
  EXPECT_EQ(anim().State(), RewardsModalMediator::kItemOut);
  Frames(10);  // the item's out-state ends and the next one comes in
  EXPECT_EQ(anim().State(), RewardsModalMediator::kItemIn);
  EXPECT_EQ(OnDisplay()->amount, 3);
  // Nothing is queued behind reward 3, so the next press has to end the modal and raise the closed
  // event, and raise it just once.
  EXPECT_FALSE(modal().HasNextEffect());

  Tap("Rewards/Screen/Card/Continue");
  Frames(20);
  EXPECT_FALSE(Shown("Rewards/Screen"));
  EXPECT_EQ(closed, 1);
}
