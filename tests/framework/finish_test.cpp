// Converters, layout helpers, the typewriter, flag toggles and sprite-definition images, each in a small scene.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"
#include "framework/animations.h"
#include "framework/engine_ext.h"
#include "framework/feature_flags.h"
#include "framework/fill_bars.h"
#include "framework/kit_converters.h"
#include "framework/loca.h"
#include "framework/occlusion.h"
#include "model/model_vars.h"
#include "model/vars/items.h"
#include "model/vars/staff.h"
#include "variables/image_bindings.h"

using namespace tolva;

namespace {

// Gives each test a runtime on a ManualClock with one active scene, and collects the log text that
// appears while it runs. Time moves when a test calls rt->Frame(seconds), so durations below can
// be worked out exactly from the frames run.
class FinishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    scene = &rt->AddScene("T");
    scene->Activate();
    token = log::Subscribe([this](const LogEntry& e) { logs.push_back(e.text); });
  }
  void TearDown() override {
    // The callback captures this, so it must be gone before the fixture is. Dropping it ahead of
    // rt also keeps anything logged during the runtime's destruction out of logs.
    log::Unsubscribe(token);
    rt.reset();
  }
  /// An inactive object: add components and set fields, then activate it.
  Object& Make(const char* name, Object* parent = nullptr) {
    Object& o = parent ? parent->AddChild(name) : scene->Create(name);
    o.SetActive(false);
    return o;
  }
  // Matches a substring of any entry since SetUp, so an earlier line in the same test satisfies it
  // too.
  bool Logged(std::string_view text) const {
    for (auto& l : logs)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::unique_ptr<Runtime> rt;
  Scene* scene = nullptr;
  std::vector<std::string> logs;
  int token = 0;
};

// The hooks are empty because the toggle test looks only at the objects that ToggleFromFeature
// switches, not at what a flag system does for itself.
class Flags : public FeatureToggleSystemBase {
 protected:
  void OnEnableFeature(const std::string&) override {}
  void OnDisableFeature(const std::string&) override {}
};

class Table : public SpriteTable {
 public:
  // An empty name and "NONE" both mean no sprite. Other names come back prefixed, so "Gear" gives
  // "row:Gear" and a result is recognisable as having gone through the table.
  std::optional<std::string> GetSprite(const std::string& name) const override {
    if (name.empty() || name == "NONE") return std::nullopt;
    return "row:" + name;
  }
};

}  // namespace

TOLVA_ASSET(Flags);
TOLVA_ASSET(Table);

TEST_F(FinishTest, StylesheetFromBoolKeepsOneSheetHoweverOftenItHears) {
  auto& on = rt->assets().Create<Stylesheet>("On");
  auto& off = rt->assets().Create<Stylesheet>("Off");
  auto& flag = rt->assets().Create<BoolGlobalVariable>("Flag");
  Object& o = Make("Label");
  auto& label = o.Add<TextWithStylesheet>();
  auto& binding = o.Add<TextStylesheetFromBool>();
  binding._bool.UseGlobal(&flag);
  binding._trueStyle = Handle<Stylesheet>(&on);
  binding._falseStyle = Handle<Stylesheet>(&off);
  o.SetActive(true);
  // The values hold a repeat, a change to false and a change back. A binding that added its new
  // sheet without removing the previous one would end with several. The last value is true, hence
  // _trueStyle in the final check.
  for (bool v : {true, true, false, true}) flag.Set(v);
  // ASSERT rather than EXPECT, because the next check indexes the list and must not run when it is
  // empty.
  ASSERT_EQ(label.Styles().size(), 1u) << "the sheet list must not grow with every notification";
  EXPECT_EQ(label.Styles()[0].get(), &on);
}

TEST_F(FinishTest, LineColourFallsBackOnTheChosenReference) {
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, grey{.5f, .5f, .5f, 1};
  // The rows separate two kinds of absence. With no bool value, nullIsTrue picks the side: green
  // if set, red if not. With a value, nullIsTrue plays no part, so {false, true, ...} is still
  // red. When the chosen side has no colour of its own, as in the third row, the result is the
  // grey fallback and not the other side's colour.
  struct Case {
    std::optional<bool> value;
    bool nullIsTrue, trueHasColour;
    Color expected;
  } cases[] = {{std::nullopt, true, true, green},
               {std::nullopt, false, true, red},
               {true, false, false, grey},
               {false, true, false, red}};
  for (const Case& c : cases) {
    LineColorFromBool line;
    // Leaving the reference unset is how a row expresses "no value"; a constant false would test a
    // different case.
    if (c.value) line._bool.UseConstant(*c.value);
    line._nullIsTrue = c.nullIsTrue;
    line._falseColor.UseConstant(red);
    if (c.trueHasColour) line._trueColor.UseConstant(green);
    line._fallbackColor = grey;
    EXPECT_EQ(line.CurrentColor(), c.expected);
  }
}

TEST_F(FinishTest, ButtonFromRectTransformClicksTheButtonBelowIt) {
  Object& panel = Make("Panel");
  Object& child = Make("Button", &panel);
  child.SetActive(true);
  auto& button = child.Add<Button>();
  // Set on purpose: the trigger raises onClick directly, so a button that refuses touches still
  // counts the click.
  button.interactable = false;
  int clicks = 0;
  Callbacks::Call call;
  call.target = Handle<Entity>(&button);
  call.op.call = [&](Entity*, const Arg&) { ++clicks; };
  button.onClick.Add(call);
  Object& o = Make("Trigger");
  auto& trigger = o.Add<ButtonFromRectTransform>();
  // Comes before _rectTransform is assigned, to cover the case with nothing to search: it logs and
  // raises no click.
  trigger.Click();
  EXPECT_TRUE(Logged("Couldn't find Button!"));
  EXPECT_EQ(clicks, 0);
  // The reference names the panel, which has no Button itself, so the trigger has to find the one
  // on the child.
  trigger._rectTransform.UseConstant(Handle<Object>(&panel));
  panel.SetActive(true);
  o.SetActive(true);
  trigger.Click();
  EXPECT_EQ(clicks, 1) << "clicked directly, interactable or not";
}

TEST_F(FinishTest, LevelStringNeedsKeyNameAndNumber) {
  // The placeholder name must equal the _locaParamName given below, or the number would have
  // nowhere to go.
  Loca::BuiltIn().SetTerm("en", "Level/Text", "Level {LEVEL}");
  Loca::BuiltIn().SetLanguage("en");
  Object& o = Make("Level");
  auto& level = o.Add<LevelStringFromInt>();
  o.SetActive(true);
  // With key, parameter name and number all absent the result is no value, not an empty or
  // half-filled string.
  EXPECT_EQ(level.Value(), std::nullopt);
  level._locaKey.UseConstant("Level/Text");
  level._locaParamName.UseConstant("LEVEL");
  level._int.UseConstant(7);
  // The constants were set after activation, so the recalculation is asked for by hand. "Level
  // {LEVEL}" with LEVEL = 7 becomes "Level 7".
  level.OnValueChanged();
  EXPECT_EQ(level.Value(), "Level 7");
}

TEST_F(FinishTest, FeatureToggleShowsOneSideAndFollowsTheFlag) {
  auto& flags = rt->assets().Create<Flags>("Flags");
  Object& on = Make("On");
  Object& off = Make("Off");
  Object& o = Make("Toggle");
  auto& toggle = o.Add<ToggleFromFeature>();
  toggle._features = Handle<FeatureToggleSystemBase>(&flags);
  toggle._featureId = "NewShop";
  toggle._onObjects = {Handle<Object>(&on)};
  toggle._offObjects = {Handle<Object>(&off)};
  // Starts both objects in the wrong state for a disabled flag: On is active and Off is inactive.
  // The checks after activation therefore prove that the toggle switched both, not that they
  // happened to be right.
  on.SetActive(true);
  o.SetActive(true);
  EXPECT_FALSE(on.ActiveSelf());
  EXPECT_TRUE(off.ActiveSelf());
  // No frame runs before the next checks, so the toggle must react within this call.
  flags.EnableFeatureForThisSession("NewShop");
  EXPECT_TRUE(on.ActiveSelf());
  EXPECT_FALSE(off.ActiveSelf());
}

TEST_F(FinishTest, PlayAnimIfFalseNeedsAValue) {
  auto& flag = rt->assets().Create<BoolGlobalVariable>("Flag");
  // The trigger activates while the flag is null, and null must not be taken for false.
  flag.Set(std::nullopt);
  Object& o = Make("Anim");
  auto& anim = o.Add<EmptyAnimation>();
  anim.DelayOnComplete = 5;
  int done = 0;
  anim.AddCompleteHandler(nullptr, [&] { ++done; });
  auto& trigger = o.Add<PlayAnimIfFalse>();
  trigger.arboAnimation = Handle<ArboAnimation>(&anim);
  trigger._playBool.UseGlobal(&flag);
  o.SetActive(true);
  flag.Set(false);
  // One step of 6 seconds passes the delay of 5. The short frame after it gives the completion
  // handler a further frame to run in.
  rt->Frame(6);
  rt->Frame(0.01f);
  EXPECT_EQ(done, 1) << "played once, when the value became false";
  // A compile-time check: the binding is valid only while PlayAnimIfFalse derives publicly from
  // PlayAnimBase.
  PlayAnimBase& base = trigger;
  (void)base;
}

TEST_F(FinishTest, TypewriterFadesItsFrontAndGivesTheTextBack) {
  Object& o = Make("Text");
  auto& label = o.Add<Label>();
  label.SetText("abcdefghijklmnopqrstuvwxyz0123");  // 30 characters
  auto& writer = o.Add<WriteTextAnimation>();
  writer.Target = Handle<Label>(&label);
  writer.IgnoreTimeScale = false;
  int done = 0;
  writer.AddCompleteHandler(nullptr, [&] { ++done; });
  o.SetActive(true);
  // 30 characters plus a fade front 5 characters wide, at 15 characters per second: 35 / 15, about
  // 2.33 seconds. The extra 5 let the last character finish fading.
  EXPECT_NEAR(writer.TotalDuration(), 35.f / 15, 1e-5);
  writer.Play();
  for (int i = 0; i < 20; ++i) rt->Frame(0.05f);
  ASSERT_EQ(writer.CharacterAlphas().size(), 30u);
  const auto& a = writer.CharacterAlphas();
  EXPECT_EQ(a[10], 255);
  // After 20 frames of 0.05 s one second has passed and the front stands at character 15. Alpha
  // falls by 255 / 5 = 51 per character towards it: character 10 is full, 11 has 204, 14 has 51
  // and 15 has 0.
  EXPECT_EQ((std::vector<int>{a[11], a[12], a[13], a[14], a[15]}), (std::vector<int>{204, 153, 102, 51, 0}));
  EXPECT_EQ(label.VisibleText(), "abcdefghijklmnopqrstuvwxyz0123") << "markup changes alphas, never the text";
  EXPECT_TRUE(writer.IsPlaying());
  // Brings the total to 3 seconds, past the 2.33 the animation lasts. Completion must then put the
  // plain text back and switch rich text off again, or the label would keep the alpha markup.
  for (int i = 0; i < 40; ++i) rt->Frame(0.05f);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(writer.IsComplete());
  EXPECT_EQ(label.text, "abcdefghijklmnopqrstuvwxyz0123");
  EXPECT_FALSE(label.rich);
}

TEST_F(FinishTest, TypewriterSkipAndHide) {
  Object& o = Make("Text");
  auto& label = o.Add<Label>();
  label.SetText("a<b");
  auto& writer = o.Add<WriteTextAnimation>();
  // Called before activation and with no Target, so it can only log.
  writer.HideText();
  EXPECT_TRUE(Logged("Can't call WriteTextAnimation.HideText before enabling it!"));
  writer.Target = Handle<Label>(&label);
  o.SetActive(true);
  writer.HideText();
  // Hiding works through the label's colour alpha and leaves its text alone, which is why
  // SkipToEnd must restore the alpha as well.
  EXPECT_EQ(label.color.a, 0);
  writer.Play();
  rt->Frame(0.1f);
  EXPECT_EQ(writer.CharacterAlphas().size(), 3u) << "a markup character in plain text stays a character";
  // The state is checked with no frame in between, so skipping has to finish everything itself.
  writer.SkipToEnd();
  EXPECT_EQ(label.color.a, 1);
  EXPECT_EQ(label.text, "a<b");
  EXPECT_TRUE(writer.IsComplete());
  EXPECT_FALSE(writer.IsPlaying());
}

TEST_F(FinishTest, ClockWaitCountsOnItsOwnClock) {
  bool finished = false;
  // The lambda is kept in a named variable because a coroutine reads its captures through the
  // closure object. Calling a temporary lambda would leave finished dangling after the first
  // suspension.
  auto body = [&]() -> Task<void> {
    co_await ClockWait(0.5f, false);
    finished = true;
  };
  Task<void> t = body();
  rt->Frame(0.3f);
  EXPECT_FALSE(finished);
  // 0.3 s is short of the 0.5 s wait and 0.6 s is past it; the short frame that follows leaves
  // room for the coroutine to resume.
  rt->Frame(0.3f);
  rt->Frame(0.01f);
  EXPECT_TRUE(finished);
}

TEST_F(FinishTest, CameraTakesTheSafeArea) {
  // The source is process-wide, so it is put back at the end for later tests. The checks are
  // EXPECTs, which carry on after a failure; an ASSERT here would skip the restore.
  auto saved = SafeAreaSource();
  Object& o = Make("Cam");
  auto& camera = o.Add<Camera>();
  o.Add<CameraSafeAreaSetter>();
  SafeAreaSource() = [] { return ScreenSafeArea{{1125, 2436}, {0, 102, 1125, 2202}}; };
  o.SetActive(true);
  rt->Frame(0.01f);
  // The expected y is 102 / 2436, the area's own offset. Measured from the opposite edge it would
  // be 2436 - 102 - 2202 = 132, so a flipped axis would fail here.
  EXPECT_NEAR(camera.viewport.y, 102.f / 2436, 1e-6);
  EXPECT_NEAR(camera.viewport.w, 2202.f / 2436, 1e-6);
  Object& empty = Make("Empty");
  auto& other = empty.Add<Camera>();
  empty.Add<CameraSafeAreaSetter>();
  // Zero width alone makes the area empty, despite the full height. The camera then logs and keeps
  // its whole viewport instead of collapsing to nothing.
  SafeAreaSource() = [] { return ScreenSafeArea{{1125, 2436}, {0, 0, 0, 2436}}; };
  empty.SetActive(true);
  rt->Frame(0.01f);
  EXPECT_TRUE(Logged("Camera: Safe Area is empty!!!"));
  EXPECT_EQ(other.viewport, (Vec4{0, 0, 1, 1}));
  SafeAreaSource() = saved;
}

TEST(FitAspect, CoversTheWidthOrWidensByTheHeight) {
  auto [low, high] = AdjustRectSizeToFitAspect::Offsets({1080, 1920}, {1080, 1920}, 1, 0, 0);
  EXPECT_EQ(low, (Vec2{-1920, 0}));
  EXPECT_EQ(high, (Vec2{1920, 0}));
  // A picture narrower than the screen at full height: full width, C / a tall, centred in the band.
  auto [l2, h2] = AdjustRectSizeToFitAspect::Offsets({1000, 1000}, {1000, 1000}, 0.5f, 100, 100);
  // At aspect 0.5 a width of 1000 needs a height of 2000. The band between the two 100 margins is
  // 800 tall, so 1200 is left over, f = 600 on each side. Taking the margin off gives offsets of
  // -500 and 500.
  float f = (1000 - 800 * 0.5f) / 0.5f / 2;
  EXPECT_EQ(l2, (Vec2{0, 100 - f}));
  EXPECT_EQ(h2, (Vec2{0, f - 100}));
}

TEST_F(FinishTest, AdjustedScrollViewHandleIsATenth) {
  Object& view = Make("View");
  view.EditTransform().sizeDelta = {400, 400};
  Object& content = Make("Content", &view);
  content.EditTransform().sizeDelta = {400, 4000};
  Object& handle = Make("Handle", &view);
  auto& scroll = view.Add<AdjustedScrollView>();
  scroll.content = Handle<Object>(&content);
  scroll.verticalScrollbar = Handle<Object>(&handle);
  content.SetActive(true);
  handle.SetActive(true);
  view.SetActive(true);
  rt->Frame(0.01f);
  const Transform& t = handle.EditTransform();
  // The view shows 400 of 4000 units of content, so the handle covers 400 / 4000 = 0.1 of the
  // track. That share is read from the distance between its anchors.
  EXPECT_NEAR(t.anchorMax.y - t.anchorMin.y, 0.1f, 1e-6);
}

TEST(MatchMetadataReference, HoldsNoConstantAndNumbersItsModesApart) {
  static_assert(!MatchMetadataReference::kHasStatic);
  // The numbers are pinned because anything holding a mode as an integer would change meaning if
  // the enumerators were reordered or renumbered.
  EXPECT_EQ(static_cast<int>(MatchMetadataReference::ModeOf::GlobalVariable), 1);
  EXPECT_EQ(static_cast<int>(MatchMetadataReference::ModeOf::SceneVariable), 2);
  EXPECT_EQ(TeamReference::kHasStatic, true);
}

TEST_F(FinishTest, ActionReadablesInvokeWhatTheyHold) {
  auto& action = rt->assets().Create<ActionGlobalVariable>("OnDone");
  int calls = 0;
  action.Set([&] { ++calls; });
  // The same action is raised through two routes, its readable base and a reference. Value()
  // returns the callable and the second pair of parentheses runs it, making two calls.
  ReadableGlobalAction& readable = action;
  readable.Invoke();
  ActionReference ref;
  ref.UseGlobal(&action);
  ref.Value()();
  EXPECT_EQ(calls, 2);
  // Types are looked up by string, so this catches one that compiles but is not registered under
  // exactly this name.
  for (const char* name :
       {"ActionGlobalVariable", "ActionSceneVariable", "MatchMetadataGlobalVariable", "StringVariableBinding",
        "GearVariableBinding", "PlayerVariableBinding", "MessageIconVariableBinding", "StaffVariableBinding",
        "StatModMapVariableBinding", "DateTimeEventTrigger", "SpriteSceneVariable", "MaterialGlobalVariable"})
    EXPECT_NE(Registry::Get().Find(name), nullptr) << name;
}

TEST(BuildDetails, NamesTheBuildAndTheIds) {
  // The short name is what follows the last dash; a name without a dash stays whole.
  for (auto [target, shortName] :
       {std::pair{"tolva-client-android-release", "release"}, {"tolva-client-ios-qa", "qa"}, {"nightly", "nightly"}})
    EXPECT_EQ(BuildDetailsFromBuildManifest::GetShortTargetName(target), shortName);
  BuildDetailsFromBuildManifest details;
  EXPECT_EQ(details.BuildFormattedString(), "(no data)");
  auto m = std::make_shared<BuildManifest>();
  m->cloudBuildTargetName = "Custom";
  m->scmBranch = "develop";
  m->buildStartTime = "now";
  m->kilnarVersion = "1.0";
  details._cloudBuildManifest.UseConstant(m);
  // Fields left unset still take their place in the text: the build number shows as 0, the commit
  // as empty parentheses and both ids as question marks.
  EXPECT_EQ(details.BuildFormattedString(),
            "Custom build #0\ndevelop ()\nBuilt on now\nKilnar 1.0\nUserId ? / TeamId ?");
}
