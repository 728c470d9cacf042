// The UI kit's parts one by one: transition state and controller, buttons and groups, sound, animations, fill
// bars, occlusion, grids, gradients, palettes and converters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"
#include "framework/animations.h"
#include "framework/feature_flags.h"
#include "framework/fill_bars.h"
#include "framework/kit_buttons.h"
#include "framework/kit_converters.h"
#include "framework/occlusion.h"
#include "framework/sound.h"

using namespace tolva;

namespace {

// Time moves only when a test calls rt->Frame, because the runtime runs on a manual clock. The
// scene is already active, so an object starts to work as soon as the test activates it.
class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the runtime is built, so that whatever opens the audio device later already finds
    // SDL's dummy driver and the tests need no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    scene = &rt->AddScene("T");
    scene->Activate();
    // The callback holds this fixture, so the subscription must not outlive it; TearDown ends it
    // by the token.
    token = log::Subscribe([this](const LogEntry& e) { logs.push_back(e.text); });
  }
  void TearDown() override {
    // Comes before the runtime goes, so lines logged during its destruction no longer reach the
    // collected logs.
    log::Unsubscribe(token);
    rt.reset();
    unsetenv("SDL_AUDIODRIVER");
  }
  /// An inactive object: add components and set fields, then activate it.
  Object& Make(const char* name, Object* parent = nullptr) {
    Object& o = parent ? parent->AddChild(name) : scene->Create(name);
    o.SetActive(false);
    return o;
  }
  // Runs whole frames, rounded to the nearest count. The float 0.05f is slightly more than 0.05,
  // so 1.1 s divided by it is just under 22; cutting off the fraction would lose a frame, while
  // lround gives 22. A time shorter than half a step runs no frame at all.
  void Advance(double seconds, float step = 0.05f) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / step)); i < n; ++i) rt->Frame(step);
  }
  template <class T>
  T& Asset(const char* name) {
    return rt->assets().Create<T>(name);
  }

  std::unique_ptr<Runtime> rt;
  Scene* scene = nullptr;
  std::vector<std::string> logs;
  int token = 0;
};

/// Raises a counter when invoked, as a scene-wired call would.
void CountCalls(Callbacks& list, Entity& owner, int& count) {
  // The counter is captured by reference and must therefore live as long as the list can still be
  // invoked. The target and the argument are ignored; each invocation adds one.
  Callbacks::Call c;
  c.target = Handle<Entity>(&owner);
  c.op.call = [&count](Entity*, const Arg&) { ++count; };
  list.Add(std::move(c));
}

}  // namespace

// ---- transitions ----------------------------------------------------------------------------------------------------

TEST(TransitionState, AlphaBlendIsSourceOver) {
  // The middle case in numbers: black at alpha 0.5 over opaque white gives alpha 0.5 + 1 * 0.5 = 1
  // and each channel 0 * 0.5 + 1 * 0.5 = 0.5. In the last case the resulting alpha is 0, so
  // dividing the colour by it would give NaN.
  struct Case {
    Color below, over, want;
  } cases[] = {
      {{1, 1, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}},              // opaque replaces
      {{1, 1, 1, 1}, {0, 0, 0, 0.5f}, {0.5f, 0.5f, 0.5f, 1}},  // half mixes
      {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}},              // nothing over nothing: no NaN
  };
  for (auto& c : cases) {
    Color got = UITransitionState::AlphaBlend(c.below, c.over);
    EXPECT_FLOAT_EQ(got.r, c.want.r);
    EXPECT_FLOAT_EQ(got.g, c.want.g);
    EXPECT_FLOAT_EQ(got.b, c.want.b);
    EXPECT_FLOAT_EQ(got.a, c.want.a);
  }
}

// The pressed look has an in-timing of 0.1 s and no out-timing, so one test covers both the
// animated way in and the immediate way back.
TEST_F(KitTest, ControllerTweensInAndOutByTheChangedModifier) {
  auto& rest = Asset<UITransitionModifier>("Rest");
  auto& pressed = Asset<UITransitionModifier>("Pressed");
  pressed.Priority = 10;
  pressed.HasScale = true;
  pressed.Scale = 0.9f;
  pressed.ScaleTiming.hasIn = true;
  pressed.ScaleTiming.inSeconds = 0.1f;
  Object& o = Make("Button");
  auto& c = o.Add<UITransitionController>();
  c._defaultModifier = Handle<UITransitionModifier>(&rest);
  c._scaleTarget = Handle<Object>(&o);
  o.SetActive(true);
  EXPECT_EQ(o.transform().scale.x, 1);

  // Two counters tell the callbacks of the two adds apart: the first must run once at the end of
  // the tween, the second not at all.
  int done = 0, second = 0;
  c.AddMod(&pressed, [&] { ++done; });
  c.AddMod(&pressed, [&] { ++second; });
  // Two frames of 0.025 s are half of the 0.1 s tween, so the scale must lie strictly between 1
  // and 0.9. The four frames after that carry it past its end.
  Advance(0.05, 0.025f);
  EXPECT_GT(o.transform().scale.x, 0.9f);
  EXPECT_LT(o.transform().scale.x, 1.f);
  Advance(0.1, 0.025f);
  EXPECT_FLOAT_EQ(o.transform().scale.x, 0.9f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(second, 0) << "a second add of an active modifier is ignored";

  c.RemoveMod(&pressed);  // no out-animation: back at once
  EXPECT_FLOAT_EQ(o.transform().scale.x, 1);
}

// A modal's look shown, hidden and shown again plays the transitions it built the first time: nothing is built for
// a transition made before, each starts from where its element stands, each completion runs its own caller's
// callback once, and one cut short by the next runs none.
TEST_F(KitTest, AControllerPlaysATransitionItMadeBeforeAgainAsBuilt) {
  auto& rest = Asset<UITransitionModifier>("Rest");
  rest.HasContentAlpha = true;
  rest.ContentAlpha = 0;
  auto& shown = Asset<UITransitionModifier>("Shown");
  shown.HasContentAlpha = shown.HasScale = true;
  shown.ContentAlpha = 1;
  shown.Scale = 1;
  // Both directions of both timings are switched on, but only the alpha gets explicit durations.
  // The scale is 1 throughout and is there so that a transition has two parts.
  for (TransitionTiming* t : {&shown.AlphaTiming, &shown.ScaleTiming}) t->hasIn = t->hasOut = true;
  shown.AlphaTiming.inSeconds = shown.AlphaTiming.outSeconds = 0.2f;
  Object& o = Make("Modal");
  auto& group = o.Add<CanvasGroup>();
  auto& c = o.Add<UITransitionController>();
  c._defaultModifier = Handle<UITransitionModifier>(&rest);
  c._alphaTarget = Handle<CanvasGroup>(&group);
  c._scaleTarget = Handle<Object>(&o);
  o.SetActive(true);
  // Making a sequence uses up an id itself, so the difference between two probes is the number of
  // tweens made between them plus one. A difference of 1 therefore means that nothing else was
  // built.
  auto made = [] { return TweenSystem::Get().Sequence().Id(); };  // ids count every tween made

  std::vector<std::string> heard;
  uint64_t before = made();
  c.AddMod(&shown, [&] { heard.push_back("in 1"); });
  Advance(0.5);
  c.RemoveMod(&shown, [&] { heard.push_back("out 1"); });
  Advance(0.5);
  const uint64_t firstTime = made() - before;  // the two transitions and the probe

  before = made();
  c.AddMod(&shown, [&] { heard.push_back("in 2"); });
  // Halfway through the 0.2 s fade. The bounds are wide so that the check holds without assuming a
  // linear ease.
  Advance(0.1);
  EXPECT_GT(group.alpha, 0.2f);
  EXPECT_LT(group.alpha, 0.8f);
  const float cut = group.alpha;
  // Interrupts the way in, so the callback of "in 2" must stay silent. The add that follows 0.05 s
  // later interrupts this way out in turn, which is why "cut short" must be missing from the list
  // too.
  c.RemoveMod(&shown, [&] { heard.push_back("cut short"); });
  Advance(0.05);
  EXPECT_LT(group.alpha, cut) << "the way out starts where the way in stood";
  c.AddMod(&shown, [&] { heard.push_back("in 3"); });
  Advance(0.5);
  EXPECT_FLOAT_EQ(group.alpha, 1);
  EXPECT_EQ(made() - before, 1u) << "only the probe: the transitions were made the first time (" << firstTime << ")";
  EXPECT_EQ(heard, (std::vector<std::string>{"in 1", "out 1", "in 3"}));
}

// ---- buttons and groups ---------------------------------------------------------------------------------------------

class KitButtonTest : public KitTest {
 protected:
  // The base SetUp comes first because it creates the runtime and the scene. The sound object then
  // gets one frame to start before any test reads a source from its effects.
  void SetUp() override {
    KitTest::SetUp();
    Object& s = Make("Sound");
    sound = &s.Add<SoundController>();
    // The order matters: Plays expects Click at index 0 and DisableClick at index 1.
    for (const char* n : {"Click", "DisableClick"}) {
      auto fx = std::make_shared<Sound>();
      fx->name = fx->clip = n;
      sound->sfxs.push_back(fx);
    }
    s.SetActive(true);
    rt->Frame(0.01f);  // starts
    for (const char* n : {"Pressed", "PressedDisabled", "Disabled", "Selected"})
      looks[n] = &Asset<UITransitionModifier>(n);
  }
  // Styles and the interactable flag are filled in while the object is inactive, because a button
  // that starts disabled must show its disabled look as soon as it is activated.
  ArboButton& MakeButton(const char* name, bool interactable = true) {
    Object& o = Make(name);
    auto& b = o.Add<ArboButton>();
    o.Add<UITransitionController>();
    b.interactable = interactable;
    b._pressedStyle = Handle<UITransitionModifier>(looks["Pressed"]);
    b._pressedStyleDisabled = Handle<UITransitionModifier>(looks["PressedDisabled"]);
    b._disabledStyle = Handle<UITransitionModifier>(looks["Disabled"]);
    b._selectedStyle = Handle<UITransitionModifier>(looks["Selected"]);
    o.SetActive(true);
    return b;
  }
  // Asks the controller whether the modifier is active, not what is drawn. The name must be one of
  // the four made in SetUp; the map's operator would insert a null pointer for another.
  bool Shows(ArboButton& b, const char* look) { return b.Controller()->IsActive(looks[look]); }
  // Tells the two effects apart by their first letter. The count is a running total since the
  // start, so later checks in a test include the earlier plays.
  int Plays(const char* effect) { return sound->sfxs[effect[0] == 'C' ? 0 : 1]->source->OneShots(); }

  SoundController* sound = nullptr;
  std::map<std::string, UITransitionModifier*> looks;
};

// Follows one touch through a disabled button: the look and the sound answer at touch-down, while
// the refusal callback waits for the click itself.
TEST_F(KitButtonTest, ADisabledButtonRefusesATouch) {
  ArboButton& b = MakeButton("Locked", false);
  int clicks = 0, refusals = 0;
  CountCalls(b.onClick, b, clicks);
  CountCalls(b.onDisabledClick, b, refusals);
  EXPECT_TRUE(Shows(b, "Disabled"));
  b.OnPointerDown({});
  EXPECT_TRUE(Shows(b, "PressedDisabled"));
  EXPECT_FALSE(Shows(b, "Pressed"));
  EXPECT_EQ(Plays("DisableClick"), 1) << "at touch-down";
  EXPECT_EQ(refusals, 0);
  b.OnPointerUp({}, true);
  b.OnClick();
  EXPECT_FALSE(Shows(b, "PressedDisabled"));
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(clicks, 0);

  // The sound total of 2 is one from the touch-down and one from this call, so the pointer's
  // OnClick added none. The effect depends on the button being disabled, even though onClick runs.
  b.Click();  // code may click a disabled button
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Plays("DisableClick"), 2);
  EXPECT_EQ(Plays("Click"), 0);
}

// The press happens while the button is disabled and the release after it was enabled. Releasing
// only the look that fits the present state would leave PressedDisabled on for good.
TEST_F(KitButtonTest, ABreakingStateChangeWhileHeldReleasesBothPressedLooks) {
  ArboButton& b = MakeButton("Late", false);
  b.OnPointerDown({});
  b.SetInteractable(true);
  EXPECT_FALSE(Shows(b, "Disabled"));
  b.OnPointerUp({}, true);
  EXPECT_FALSE(Shows(b, "Pressed") || Shows(b, "PressedDisabled"));
}

// The group keeps its own list of choices and the buttons show the look; each step checks that the
// two agree.
TEST_F(KitButtonTest, MultipleSelectionKeepsOneEntryPerButton) {
  ArboButton* btn[3] = {&MakeButton("A"), &MakeButton("B"), &MakeButton("C")};
  auto& g = Make("Group").Add<ArboButtonMultiSelectionGroup>();
  g.maxSelections = 2;
  // One letter per button: S is selected and shown, ? is selected without the look, ! is the look
  // without being selected, and - is neither. A mismatch thus appears in the failure text at the
  // button concerned.
  auto state = [&] {
    std::string s;
    for (auto* b : btn)
      s += g.IsSelected(b) ? (Shows(*b, "Selected") ? "S" : "?") : (Shows(*b, "Selected") ? "!" : "-");
    return s;
  };
  // With room for two, the third choice pushes out A, the first one made.
  g.Select(btn[0]);
  g.Select(btn[1]);
  g.Select(btn[2]);
  EXPECT_EQ(state(), "-SS") << "the oldest choice gives way";
  g.Select(btn[2]);  // again: no second entry, so B is not pushed out
  EXPECT_EQ(state(), "-SS");
  g.Deselect(btn[2]);
  EXPECT_EQ(state(), "-S-") << "deselected means not selected and no look";
  // Only B is left in the group, so A fits in beside it and nothing is pushed out.
  g.Select(btn[0]);
  EXPECT_EQ(state(), "SS-");

  // B is still selected when the limit drops to 0 and is not deselected by the test. The attempt
  // to choose C must end with B gone as well and with C not taken in.
  g.maxSelections = 0;
  g.Deselect(btn[0]);
  g.Select(btn[2]);
  EXPECT_EQ(state(), "---") << "with no room nothing is selected or shown";
}

// B gets its selected look without the group knowing, so the group's current button stays A.
// Deselecting B through the group must clear that look, log a message naming B, and leave A alone.
TEST_F(KitButtonTest, SingleSelectionRefusesToDeselectAnotherButton) {
  ArboButton& a = MakeButton("A");
  ArboButton& b = MakeButton("B");
  auto& g = Make("Tabs").Add<ArboButtonSingleSelectionGroup>();
  g.Select(&a);
  b.SetSelected_BypassGroup();
  g.Deselect(&b);
  EXPECT_EQ(g.Current(), &a);
  EXPECT_TRUE(Shows(a, "Selected"));
  EXPECT_FALSE(Shows(b, "Selected"));
  EXPECT_NE(std::find(logs.begin(), logs.end(), "B is not the currently selected button"), logs.end());
  EXPECT_THROW(g.Select(nullptr), std::invalid_argument);
}

// ---- sound ----------------------------------------------------------------------------------------------------------

class SoundTest : public KitTest {
 protected:
  // Builds a controller with two tracks and one effect and runs the frame in which it starts. A
  // null storedMusic leaves the preference unset, which counts as music on.
  SoundController& Start(const char* storedMusic) {
    // Stored before the controller is activated, since it decides at its start whether the first
    // track may sound.
    if (storedMusic) SettingsStore().SetString("Music", storedMusic);
    Object& o = Make("Sound");
    auto& c = o.Add<SoundController>();
    // Both tracks use the same clip, so only the name tells them apart. The volume of 0.8 is the
    // level at which a fade-in has to end.
    for (const char* n : {"Intro", "Menu"}) {
      auto m = std::make_shared<Sound>();
      m->name = n;
      m->clip = "Theme";
      m->loop = true;
      m->volume = 0.8f;
      c.musics.push_back(m);
    }
    auto fx = std::make_shared<Sound>();
    fx->name = fx->clip = "Click";
    c.sfxs.push_back(fx);
    c.startMusic = "Intro";
    o.SetActive(true);
    rt->Frame(0.01f);
    return c;
  }
  // Usable only after Start, whose frame lets the controller start up.
  SoundSource& Source(SoundController& c, int i) { return *c.musics[i]->source; }
};

TEST_F(SoundTest, TheStartTrackFadesInFromSilence) {
  auto& c = Start(nullptr);
  EXPECT_EQ(c.MusicEnabled(), true);
  EXPECT_EQ(c.CurrentMusic(), c.musics[0].get());
  EXPECT_TRUE(Audio::Get().IsPlaying(Source(c, 0).Current())) << "a real voice on the mixer";
  // The fade takes more than 1 s and at most 2.1 s: at the first check the volume is on its way,
  // and at the second it has reached the track's own 0.8.
  Advance(1);
  EXPECT_GT(Source(c, 0).volume, 0.1f);
  EXPECT_LT(Source(c, 0).volume, 0.8f);
  Advance(1.1);
  EXPECT_FLOAT_EQ(Source(c, 0).volume, 0.8f);
}

// With music off the start track is still remembered as the current one, so that switching music
// on knows what to play.
TEST_F(SoundTest, MusicOffKeepsTheTrackForLater) {
  auto& c = Start("0");
  EXPECT_EQ(c.MusicEnabled(), false);
  EXPECT_FALSE(Source(c, 0).IsPlaying());
  EXPECT_EQ(c.CurrentMusic(), c.musics[0].get());
  // Turning music on saves the preference as "1" and starts the remembered track without a fade
  // and without a frame in between.
  c.ToggleMusic();
  EXPECT_EQ(SettingsStore().GetString("Music"), "1");
  EXPECT_TRUE(Source(c, 0).IsPlaying());
  EXPECT_FLOAT_EQ(Source(c, 0).volume, 0.8f) << "at once, at its own volume";
  // An unknown name leaves the current track in place.
  c.PlayMusic("Nothing");
  EXPECT_EQ(c.CurrentMusic(), c.musics[0].get());
}

TEST_F(SoundTest, ANewFadeReplacesTheRunningOne) {
  auto& c = Start(nullptr);
  // Lets the fade of the start track finish, so the next call meets a track at full volume.
  Advance(2.1);
  c.PlayMusic("Intro");  // the same track: fade out, then at once fade in again
  Advance(2.5);
  EXPECT_TRUE(Source(c, 0).IsPlaying()) << "the fade-in killed the fade-out";

  Sound& intro = *c.musics[0];
  // The three calls come half a second apart, so that each can meet the fade of the one before.
  // The final wait of 2.5 s is longer than a fade-in, so both the playing state and the volume
  // must have settled.
  intro.Stop(false, &c);
  Advance(0.5);
  intro.Stop(false, &c);  // a second faded stop: the first fade must not fight it
  Advance(0.5);
  intro.Play(true, &c);
  Advance(2.5);
  EXPECT_TRUE(Source(c, 0).IsPlaying()) << "no orphaned fade-out silences the restarted track";
  EXPECT_FLOAT_EQ(Source(c, 0).volume, 0.8f);
}

TEST_F(SoundTest, EffectsFollowTheirPreferenceAndOverlap) {
  auto& c = Start(nullptr);
  SoundSource& click = *c.sfxs[0]->source;
  // Effects are on at first: this call turns them off, and the play after it must not reach the
  // source. The second toggle turns them on again.
  c.ToggleSFX();
  c.PlaySFX("Click");
  EXPECT_EQ(click.OneShots(), 0);
  c.ToggleSFX();
  // The music is already playing on the mixer, so the voices are compared with this count and not
  // with zero.
  int before = Audio::Get().Playing();
  c.PlaySFX("Click");
  c.PlaySFX("Click");
  EXPECT_EQ(click.OneShots(), 2);
  EXPECT_EQ(Audio::Get().Playing(), before + 2) << "two voices at once";
}

// ---- animations -----------------------------------------------------------------------------------------------------

TEST_F(KitTest, OneShotCompletionHonoursItsDelayOnce) {
  // A skipAt of -1 means that the case does not skip. The fade itself lasts 1 s, so delays of
  // -0.25 and 0.5 raise the callback at 0.75 and 1.5 s. A skip at 0.3 s raises it at once and
  // drops the delay.
  struct Case {
    float delay, skipAt, raisedAt;
  } cases[] = {{-0.25f, -1, 0.75f}, {0.5f, -1, 1.5f}, {0.5f, 0.3f, 0.3f}};
  for (auto& k : cases) {
    Object& o = Make("Fade");
    auto& g = o.Add<CanvasGroup>();
    auto& fade = o.Add<FadeAnimationOnce>();
    fade.start = 0;
    fade.end = 1;
    fade.DelayOnComplete = k.delay;
    fade.target = Handle<CanvasGroup>(&g);
    int raised = 0;
    double at = -1, t = 0;
    CountCalls(fade.OnComplete, fade, raised);
    o.SetActive(true);
    fade.Play();
    // Runs on to 2.5 s, well past the latest expected 1.5 s, so that a second completion would be
    // counted.
    for (; t < 2.5; t += 0.05) {
      // The time is a sum of steps and may not be exactly 0.3, so the frame is found by being less
      // than half a step away; just one frame of the loop qualifies.
      if (k.skipAt >= 0 && std::fabs(t - k.skipAt) < 0.025) {
        fade.SkipToEnd();
        EXPECT_FLOAT_EQ(g.alpha, 1);
      }
      // Checked before the frame is run, so a completion raised inside a frame is noticed one step
      // later. The tolerance of 0.06 covers that step of 0.05. A skip in this same pass is seen
      // immediately.
      if (raised && at < 0) at = t;
      rt->Frame(0.05f);
    }
    EXPECT_EQ(raised, 1) << k.delay;
    EXPECT_NEAR(at, k.raisedAt, 0.06) << k.delay;
    // The callback refers to this pass's counter, so the object is destroyed before the next case
    // makes its own.
    o.Destroy();
  }
}

TEST_F(KitTest, CounterCountsAndSkipsToItsEndNumber) {
  Object& o = Make("Count");
  auto& label = o.Add<Label>();
  auto& count = o.Add<CountNumberAnimation>();
  count.Target = Handle<Label>(&label);
  o.SetActive(true);
  count.Play();
  // Half of the 1 s count from 0 to 1000. One frame of 0.05 s is worth 50, so the tolerance of 60
  // allows for a frame either way.
  Advance(0.5);
  EXPECT_NEAR(std::stoi(label.text), 500, 60);
  count.SkipToEnd();
  EXPECT_EQ(label.text, "1000") << "the player reads the true amount";
  EXPECT_TRUE(count.IsComplete());
  Advance(0.2);  // the stopped routine ends without writing again
  EXPECT_EQ(label.text, "1000");
  EXPECT_FALSE(count.IsPlaying());

  // Counting down, the distance covered is truncated and then added to the start: at 0.15 it is
  // -1.5, cut to -1, which gives 9. Truncating the finished number 8.5 would give 8, and 0.05
  // would show 9 where 10 is expected.
  count.StartNumber = 10;
  count.EndNumber = 0;
  std::vector<int> shown;
  for (double e : {0.0, 0.05, 0.15, 0.95, 1.0}) shown.push_back(count.NumberAt(e));
  EXPECT_EQ(shown, (std::vector<int>{10, 10, 9, 1, 0})) << "truncated toward zero";
}

TEST_F(KitTest, EmptyAnimationReplaysOnEveryEnable) {
  Object& o = Make("Wait");
  auto& empty = o.Add<EmptyAnimation>();
  empty.DelayOnComplete = 2;
  auto& onEnable = o.Add<PlayOnEnable>();
  onEnable.Animation = Handle<ArboAnimation>(&empty);
  int raised = 0;
  CountCalls(empty.OnComplete, empty, raised);
  o.SetActive(true);
  // The animation has nothing to play, so its completion comes from the delay alone: not yet at
  // 1.9 s, but once at 2.1 s.
  Advance(1.9);
  EXPECT_EQ(raised, 0);
  Advance(0.2);
  EXPECT_EQ(raised, 1);
  // Off and on again without a frame between. The second wait starts from zero and must raise the
  // callback a second time.
  o.SetActive(false);
  o.SetActive(true);
  Advance(2.1);
  EXPECT_EQ(raised, 2);
}

TEST_F(KitTest, FlipBookNeverShowsAFramePastTheLast) {
  Object& o = Make("Flip");
  auto& image = o.Add<Image>();
  auto& flip = o.Add<FrameByFrameAnimationLoop>();
  flip.Target = Handle<Image>(&image);
  flip.Frames = {"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7"};
  auto& linear = rt->assets().Create<AnimationCurveAtom>("Linear");
  // A linear curve spreads the eight frames evenly over the loop, so each one gets its turn within
  // the run.
  linear._animationCurve = *Curve::Preset("linear");
  flip.CurveAtom = Handle<AnimationCurveAtom>(&linear);
  o.SetActive(true);
  flip.Play();
  std::set<std::string> seen;
  // Sixty frames of 1/30 s make 2 s. The set keeps each address once, so its size of exactly 8
  // means that the whole list was shown and that no other address, such as an empty one, appeared.
  for (int i = 0; i < 60; ++i) {
    rt->Frame(1 / 30.f);
    seen.insert(image.sprite.address);
  }
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_TRUE(seen.count("F7"));
  // Emptied while the animation is still playing, so the next frame has to cope with a list of
  // length zero.
  flip.Frames.clear();
  rt->Frame(0.05f);  // no frames: nothing to show, nothing to index
  flip.Stop();
  EXPECT_FALSE(flip.IsPlaying());
}

// ---- fill bars ------------------------------------------------------------------------------------------------------

TEST_F(KitTest, FillBarShowsGainsAndLossesInTwoLayers) {
  auto& level = Asset<FloatGlobalVariable>("Level");
  Object& bar = Make("Bar");
  Object& back = Make("Back", &bar);
  Object& front = Make("Front", &bar);
  auto& backImage = back.Add<Image>();
  auto& frontImage = front.Add<Image>();
  auto& backFill = back.Add<FillAnimationOnce>();
  auto& frontFill = front.Add<FillAnimationOnce>();
  // Both animations last 1 s, which is what the waits below are measured against.
  backFill.duration = frontFill.duration = 1;
  back.SetActive(true);
  front.SetActive(true);
  auto& fill = bar.Add<ImageFillAnimatedFromFloats>();
  fill._endValue.UseGlobal(&level);
  fill.foregroundFill = Handle<FillAnimationOnce>(&frontFill);
  fill.backgroundFill = Handle<FillAnimationOnce>(&backFill);
  bar.SetActive(true);
  // The first value is the front bar and the second the back bar, copied at the moment of the
  // call.
  auto shown = [&] { return std::pair{frontImage.fillAmount, backImage.fillAmount}; };

  // The first level ever received is not a gain to show off: both layers stand at it at once.
  level.Set(0.4f);
  EXPECT_EQ(shown(), (std::pair{0.4f, 0.4f}));
  Advance(1.1);
  level.Set(0.7f);
  Advance(0.5);
  EXPECT_FLOAT_EQ(shown().second, 0.7f) << "the back bar jumps up";
  EXPECT_GT(shown().first, 0.4f);
  EXPECT_LT(shown().first, 0.7f);
  // The front bar is halfway to 0.7 at this point. The next 0.6 s finish that growth and begin the
  // one to 0.9; the 0.5 in between gets no animation of its own.
  level.Set(0.5f);  // both arrive while the front bar grows
  level.Set(0.9f);
  Advance(0.6);
  EXPECT_FLOAT_EQ(shown().second, 0.9f) << "one later animation to the newest level";
  Advance(1.1);
  EXPECT_EQ(shown(), (std::pair{0.9f, 0.9f}));
  // A loss from 0.9 to 0.2. The back bar is still above 0.2 after half of its 1 s and has arrived
  // after 1.1 s.
  level.Set(0.2f);
  EXPECT_FLOAT_EQ(shown().first, 0.2f) << "the front bar drops at once";
  Advance(0.5);
  EXPECT_GT(shown().second, 0.2f);
  Advance(0.6);
  EXPECT_FLOAT_EQ(shown().second, 0.2f);
}

// ---- occlusion and grids
// ---------------------------------------------------------------------------------------------

class OcclusionTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // Set before the list is built, because the canvas fills the viewport and the list takes its
    // width from the canvas.
    UiSystem::Get().SetViewport({1080, 2160});
    Build(true);
  }
  /// A list 600 units high of 50 rows of 100, each with a canvas group if `groups`.
  void Build(bool groups) {
    // The list hangs from the top edge of the canvas, and its content grows downward from the top
    // to 50 * 100 = 5000 units, of which 600 are in view. Objects are activated from the rows
    // outward, so each parent wakes with its children ready. A second call points the fixture at a
    // new list.
    Object& canvas = Make("Canvas");
    canvas.Add<Canvas>();
    canvas.EditTransform().Fill();
    view = &Make("List", &canvas);
    view->EditTransform().anchorMin = {0, 1};
    view->EditTransform().anchorMax = {1, 1};
    view->EditTransform().pivot = {0.5f, 1};
    view->EditTransform().sizeDelta = {0, 600};
    Object& content = Make("Content", view);
    content.EditTransform().anchorMin = {0, 1};
    content.EditTransform().anchorMax = {1, 1};
    content.EditTransform().pivot = {0.5f, 1};
    auto& col = content.Add<Column>();
    col.fit = true;
    for (int i = 0; i < 50; ++i) {
      Object& row = Make("Row", &content);
      row.EditTransform().sizeDelta = {0, 100};
      row.Add<LayoutElement>().preferredHeight = 100;
      if (groups) row.Add<CanvasGroup>();
      row.SetActive(true);
    }
    content.SetActive(true);
    scroll = &view->Add<ScrollView>();
    scroll->content = Handle<Object>(&content);
    occlusion = &view->Add<ScrollViewOcclusion>();
    view->SetActive(true);
    canvas.SetActive(true);
    // Gives the layout and the first evaluation of the rows time to finish before a test looks at
    // them.
    Advance(0.2);
  }
  // Returns the indices of the rows at full alpha; a hidden row is recognised by any other alpha.
  std::vector<int> Shown() {
    std::vector<int> out;
    for (size_t i = 0; i < occlusion->Items().size(); ++i)
      if (occlusion->Items()[i].canvasGroup->alpha == 1) out.push_back(static_cast<int>(i));
    return out;
  }
  Object* view = nullptr;
  ScrollView* scroll = nullptr;
  ScrollViewOcclusion* occlusion = nullptr;
};

TEST_F(OcclusionTest, OnlyRowsInTheViewportShow) {
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5})) << "row 6 touches the bottom edge only";
  // The window now covers 100 to 700. Row 0 ends at 100 and row 7 begins at 700, so both only
  // touch an edge and stay hidden. No frame runs in between: the scroll itself must update the
  // rows.
  scroll->SetOffset({0, 100});
  EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(OcclusionTest, ADisableDuringAnEvaluationDoesNotBlockTheNextEnable) {
  // Starts an evaluation that is still pending when the list is disabled. If its running mark
  // outlived the disable, the next enable would take it for work in progress and start nothing.
  occlusion->Init(true);
  view->SetActive(false);  // the pending evaluation is lost
  view->SetActive(true);
  EXPECT_TRUE(occlusion->Updating()) << "the enable started a new evaluation";
  Advance(0.2);
  // The window covers 1000 to 1600, which is rows 10 to 15. This shows that the new evaluation
  // really finished.
  scroll->SetOffset({0, 1000});
  EXPECT_EQ(Shown(), (std::vector<int>{10, 11, 12, 13, 14, 15}));
}

// A glide ends once slower than the occlusion's stop (20 units a second; the view alone glides on to 5), whether
// or not the list has rows to hide; a list without any is not told of each step.
TEST_F(OcclusionTest, SlowGlidesEndAndAListWithoutRowsIsNotToldOfEachStep) {
  for (bool groups : {true, false}) {
    // The first pass uses the list from SetUp, whose rows have canvas groups; the second builds
    // one without them.
    if (!groups) Build(false);
    EXPECT_EQ(scroll->onChanged.Count(), groups ? 1u : 0u);
    scroll->OnDragBegin({});
    // Releases the drag at 600 units a second, which starts the glide.
    scroll->OnDragEnd({0, 600});
    Advance(0.5);
    EXPECT_GT(scroll->Velocity().y, 20) << groups;
    // At 2 s the speed would be about 11, below the occlusion's 20 but still above the view's own
    // 5. A velocity of 0 here can therefore only come from the occlusion's stop.
    Advance(1.5);  // 600 units a second fall under 20 after 1.7 s, and under 5 after 2.4 s
    EXPECT_EQ(scroll->Velocity().y, 0) << groups;
    float at = scroll->Offset().y;
    EXPECT_GT(at, 200) << groups;
    Advance(0.5);
    EXPECT_EQ(scroll->Offset().y, at) << groups;
  }
}

TEST_F(KitTest, GridCellsFillTheirRectangle) {
  Object& area = Make("Area");
  area.SetWorldRect({0, 0, 1000, 400});
  Object& o = Make("Grid");
  auto& grid = o.Add<Grid>();
  grid.columns = 4;
  grid.gap = {10, 10};
  grid.pad.left = 15;
  grid.pad.right = 16;
  grid.cell = {1, 50};
  auto& adjust = o.Add<AdjustGridLayoutCellSize>();
  adjust.layoutRect = Handle<Object>(&area);
  o.SetActive(true);
  adjust.UpdateCellSize();
  // In full: 1000 / 4 = 250 per column, less 3 gaps of 10 shared by 4 columns = 7.5, less 7 for
  // the padding. Without the truncation the share would be 7.75 and the cell 234.75. The height is
  // left as it was.
  EXPECT_FLOAT_EQ(grid.cell.x, 235.5f) << "250 - 7.5 - the padding share 31 / 4 truncated to 7";
  EXPECT_FLOAT_EQ(grid.cell.y, 50);
  grid.columns = 0;
  adjust.UpdateCellSize();  // no division by a zero count
  EXPECT_FLOAT_EQ(grid.cell.x, 235.5f);
}

// ---- gradients, palettes and sprites
// ---------------------------------------------------------------------------------

TEST_F(KitTest, GradientStylesComeFromTheTable) {
  auto& config = Asset<GradientConfig>("Gradients");
  // The image holds only two colours, so of the three keys the red one and the blue one are used
  // and the green one in the middle is not.
  config.complexGradients["CTANormal"].colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  Object& o = Make("Panel");
  auto& image = o.Add<Image>();
  auto& g = o.Add<TolvaGradient>();
  o.SetActive(true);
  g.ChangeGradient(GradientStyles::CTANormal, false);
  EXPECT_EQ(image.color.r, 1) << "without a table only the style changes";
  EXPECT_EQ(g.gradient(), GradientStyles::CTANormal);

  g.m_Config = Handle<GradientConfig>(&config);
  // The same style as before, yet it must be applied again now that there is a table to read from.
  g.ChangeGradient(GradientStyles::CTANormal, false);
  EXPECT_EQ(image.color.g, 0);
  EXPECT_EQ(image.to.b, 1) << "first and last keys";
  // The style is stored before the lookup fails, so after the exception the gradient names Footer
  // while the image keeps the colours of the last style found.
  EXPECT_THROW(g.ChangeGradient(GradientStyles::Footer, false), std::out_of_range);
  EXPECT_EQ(g.gradient(), GradientStyles::Footer);
  EXPECT_EQ(image.to.b, 1) << "the colours stay";
}

TEST_F(KitTest, PaletteEffectsNeedEveryPalette) {
  Object& o = Make("Icon");
  auto& image = o.Add<Image>();
  auto& icon = o.Add<PalettedTeamIcon>();
  icon.basePalette = "Emblem_BaseColours";
  icon.teamColorA = "Red";
  icon.greyedOut = true;
  o.SetActive(true);
  EXPECT_TRUE(image.palette.empty()) << "team colour B is missing";
  icon.teamColorB = "Blue";
  // Writing the field alone changes nothing on the image; this call makes the icon collect its
  // palettes again, in the order base, team colour A, team colour B.
  icon.SetVerticesDirty();
  EXPECT_EQ(image.palette, (std::vector<std::string>{"Emblem_BaseColours", "Red", "Blue"}));
  EXPECT_TRUE(image.greyed);
}

TEST_F(KitTest, ANewPaletteRedrawsTheImage) {
  auto& palette = Asset<StringGlobalVariable>("Palette");
  Object& o = Make("Portrait");
  auto& image = o.Add<Image>();
  o.Add<PalettedImage>();
  auto& bind = o.Add<PalettedImageFromSprite>();
  bind._palette.UseGlobal(&palette);
  o.SetActive(true);
  palette.Set("Skin_01");
  EXPECT_EQ(image.palette, (std::vector<std::string>{"Skin_01"}));
  // The new palette replaces the old one in the list and is not added behind it.
  palette.Set("Hair_Blonde");
  EXPECT_EQ(image.palette, (std::vector<std::string>{"Hair_Blonde"}));
}

namespace {
// A visibility group whose state is switched by hand through Set, which then tells its listeners.
class Screen : public Component, public IVisibilityGroup {
 public:
  // The token is the listener's position plus one, so the first listener gets 1.
  int AddVisibilityListener(VisibilityCallback cb) override {
    cbs.push_back(std::move(cb));
    return static_cast<int>(cbs.size());
  }
  // The slot is emptied, not erased, because erasing would shift the later listeners and make
  // their tokens point at the wrong entries.
  void RemoveVisibilityListener(int t) override { cbs[t - 1] = nullptr; }
  bool Visible() const override { return visible; }
  void Set(bool v) {
    visible = v;
    // Goes through a copy, so a callback that adds or removes listeners cannot invalidate the
    // loop. Emptied slots are skipped.
    for (auto& cb : std::vector(cbs))
      if (cb) cb(v);
  }
  bool visible = true;
  std::vector<VisibilityCallback> cbs;
};
}  // namespace

TEST_F(KitTest, AFixedSpriteComesBackWhenItsScreenShowsAgain) {
  Object& o = Make("Screen");
  auto& screen = o.Add<Screen>();
  auto& image = o.Add<Image>();
  auto& sprite = o.Add<SpriteFromAddressable>();
  // With both switches on, the address is the format with {0} replaced by the reference: "Coin"
  // becomes "Icons/Atlas[Coin]".
  sprite._useReference = sprite._useFormat = true;
  sprite._addressReference = "Coin";
  sprite._format = "Icons/Atlas[{0}]";
  o.SetActive(true);
  EXPECT_EQ(image.sprite.address, "Icons/Atlas[Coin]");
  // Hiding the screen releases the sprite and disables the image. The address is fixed, so no
  // change of value will bring it back; showing the screen has to do that.
  screen.Set(false);
  EXPECT_EQ(image.sprite.address, "");
  EXPECT_FALSE(image.Enabled());
  screen.Set(true);
  EXPECT_EQ(image.sprite.address, "Icons/Atlas[Coin]");
  EXPECT_TRUE(image.Enabled());
}

// ---- converters -----------------------------------------------------------------------------------------------------

TEST_F(KitTest, DerivedNumbersAndStrings) {
  auto& a = Asset<IntGlobalVariable>("A");
  auto& b = Asset<IntGlobalVariable>("B");
  auto& text = Asset<StringGlobalVariable>("Text");
  Object& o = Make("Values");
  auto& percent = o.Add<PercentFromInt>();
  percent._sourceInt.UseGlobal(&a);
  percent._maxInt.UseGlobal(&b);
  auto& none = o.Add<HasNoString>();
  none._string.UseGlobal(&text);
  o.SetActive(true);
  struct Case {
    int a, b;
    float want;
  } cases[] = {{3, 4, 0.75f}, {1, 0, INFINITY}};
  for (auto& c : cases) {
    a.Set(c.a);
    b.Set(c.b);
    EXPECT_EQ(percent.Value(), c.want);
  }
  // The maximum is still 0 from the last case, so this is 0 / 0. NaN is not equal to itself, which
  // is why it cannot be a row in the table above.
  a.Set(0);
  EXPECT_TRUE(std::isnan(*percent.Value())) << "0 of 0";

  text.Set("");
  EXPECT_EQ(none.Value(), true);
  struct Listener : IValueChangedListener {
    int heard = 0;
    void OnValueChanged() override { ++heard; }
  } l;
  // Subscribed after the first value was set, so only the change to "x" is counted. The listener
  // lives on the stack and must be unsubscribed before the test returns.
  none.Subscribe(&l);
  text.Set("x");
  EXPECT_EQ(none.Value(), false);
  EXPECT_EQ(l.heard, 1);
  none.Unsubscribe(&l);
}

TEST_F(KitTest, AValueOfSeveralInputsWaitsForEachAndFollowsEach) {
  // Content refers to components by name, so the class must be found in the registry under its own
  // name, as a component and not as an asset.
  const ClassInfo* info = Registry::Get().Find("RatioFromFloats");
  ASSERT_NE(info, nullptr) << "content names the class";
  EXPECT_FALSE(info->isAsset);
  EXPECT_EQ(info->type, std::type_index(typeid(RatioFromFloats)));
  auto& a = Asset<FloatGlobalVariable>("A");
  auto& b = Asset<FloatGlobalVariable>("B");
  Object& o = Make("Ratio");
  auto& ratio = o.Add<RatioFromFloats>();
  ratio._a.UseGlobal(&a);
  ratio._b.UseGlobal(&b);
  o.SetActive(true);
  struct Listener : IValueChangedListener {
    int heard = 0;
    void OnValueChanged() override { ++heard; }
  } l;
  ratio.Subscribe(&l);
  // The listener must not hear of this, as there is still no value to report; the count of 2
  // further down depends on it.
  a.Set(1.f);
  EXPECT_EQ(ratio.Value(), std::nullopt) << "no value while one input has none";
  b.Set(3.f);
  // The ratio is the first input's share of the sum: 1 / (1 + 3) = 0.25, and later 3 / (3 + 3) =
  // 0.5.
  EXPECT_EQ(ratio.Value(), 0.25f);
  a.Set(3.f);
  EXPECT_EQ(ratio.Value(), 0.5f) << "the first input is followed too";
  EXPECT_EQ(l.heard, 2);
  // Taking one input away takes the result away as well, so the old 0.5 must not linger.
  b.Set(std::nullopt);
  EXPECT_EQ(ratio.Value(), std::nullopt);
  ratio.Unsubscribe(&l);
}
