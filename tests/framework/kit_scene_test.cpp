// The UI kit from YAML alone: modals stack and close in any order, opaque ones hiding what lies below, buttons show
// their looks, click and sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/content/library.h"
#include "engine/core/build_paths.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"
#include "framework/kit_buttons.h"
#include "framework/sound.h"
#include "framework/transitions.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

// The tests address objects by these names and paths, so renaming one here breaks them. Children
// listed under Main are reached at Main/SafeArea/..., both by the tests and by the onClick
// targets. The modals, the toast and the sound are roots of their own. Locked is not interactable
// and raises the toast through _onDisabledClick.
const char* kScene = R"(
- name: Main
  use: MainCanvas
  children:
    - name: Tabs
      use: KitTabs
      ArboButtonSingleSelectionGroup: {_preSelectedButton: "@Main/SafeArea/Tabs/Daily"}
      children:
        - {use: KitSecondaryButton, name: Daily, text: Daily, onClick: [{call: "@Main/SafeArea/Tabs.Select", with: "@Main/SafeArea/Tabs/Daily"}]}
        - {use: KitSecondaryButton, name: Weekly, text: Weekly, onClick: [{call: "@Main/SafeArea/Tabs.Select", with: "@Main/SafeArea/Tabs/Weekly"}]}
    - name: Open
      use: KitPrimaryButton
      text: Open
      anchor: bottom
      onClick: [{call: "@A.PlayIn"}]
    - name: Locked
      use: KitPrimaryButton
      text: Locked
      anchor: top
      interactable: false
      _onDisabledClick: [{call: "@Toast.PlayIn"}]
- {name: A, use: KitModal, title: First}
- {name: B, use: KitModal, title: Second, order: 11}
- {name: C, use: KitModal, title: Third, order: 12}
- {name: Toast, use: KitToast, text: Not yet}
- {name: Sound, use: KitSound}
)";

}  // namespace

// Runs the kit's real theme, templates and assets with one scene written for the test, in a
// temporary content directory. Tests drive it by taps or PlayIn/PlayOut, let frames pass, then
// read the canvas stack, canvas state and alphas.
class KitSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the runtime exists, so that audio runs on SDL's dummy driver and needs no sound
    // device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The process id keeps test processes running side by side out of each other's directory;
    // remove_all then clears what an earlier run with the same id may have left.
    dir = fs::temp_directory_path() / ("tolva-kit-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::path content = tolva::build_paths::SourceDir() / "content";
    for (const char* part : {"theme.yaml", "templates", "assets", "art", "vendor"})
      fs::create_symlink(content / part, dir / part);
    // The temporary stream closes at the end of this statement, so the scene is completely on disk
    // before LoadAll reads it.
    std::ofstream(dir / "scenes/Kit.yaml") << kScene;
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    lib = std::make_unique<ContentLibrary>(dir.string());
    lib->LoadAll();
    lib->Populate(rt->AddScene("Kit"), "Kit");
    UiSystem::Get().SetViewport({540, 1080});
    Frames(2);
  }
  void TearDown() override {
    lib.reset();
    rt.reset();
    unsetenv("SDL_AUDIODRIVER");
    // remove_all deletes the symbolic links themselves and does not follow them, so the real
    // content stays untouched.
    fs::remove_all(dir);
  }
  // The result is dereferenced directly, so the path must exist in kScene or its templates.
  Object& Find(const char* path) { return *rt->FindScene("Kit")->Root().Find(path); }
  ModalTransition& Modal(const char* name) { return *Find(name).Get<ModalTransition>(); }
  bool CanvasOn(const char* name) { return Find(name).Get<Canvas>()->Enabled(); }
  float MainAlpha() { return Find("Main").Get<CanvasGroup>()->alpha; }
  /// Without its blurred backdrop a modal hides whatever lies below it.
  void Opaque(std::initializer_list<const char*> modals) {
    for (const char* m : modals) Find((std::string(m) + "/Backdrop").c_str()).SetActive(false);
  }
  // Names run from the bottom of the stack to the top, the last being the modal on top.
  std::vector<std::string> Stack() {
    std::vector<std::string> names;
    for (Canvas* c : CanvasUpdater::Stack()) names.push_back(c->object().name);
    return names;
  }
  // Each frame is 0.05 s: Frames(20) is one second, time enough for a transition to finish.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(0.05f);
  }
  /// A tap at the centre of the object, through hit testing.
  void Tap(const char* path, bool release = true) {
    auto& ui = UiSystem::Get();
    // Brings the rectangle up to date before it is measured; a stale one would send the tap to the
    // wrong place.
    ui.LayoutNow();
    const Rect& r = Find(path).WorldRect();
    Vec2 at = ui.ToPixels({r.x + r.w / 2, r.y + r.h / 2});
    InputEvent e;
    e.type = InputEvent::Type::PointerDown;
    e.pos = at;
    ui.Post(e);
    // Down and up are handled in separate frames, as with a real touch, so the pressed state
    // exists for a frame.
    Frames(1);
    // The pointer is then still down, and the caller must post the PointerUp itself.
    if (!release) return;
    e.type = InputEvent::Type::PointerUp;
    ui.Post(e);
    Frames(1);
  }
  UITransitionModifier* Look(const char* name) { return rt->assets().Find<UITransitionModifier>(name); }
  bool Shows(const char* button, const char* look) {
    return Find(button).Get<UITransitionController>()->IsActive(Look(look));
  }

  fs::path dir;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<ContentLibrary> lib;
};

TEST_F(KitSceneTest, ModalsStackAndCloseInAnyOrder) {
  // Opaque modals are what hides the main UI; with the blurred backdrop left on, MainAlpha would
  // stay 1.
  Opaque({"A", "B"});
  Tap("Main/SafeArea/Open");
  Frames(20);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"A"}));
  EXPECT_FALSE(Modal("A").IsHidden());
  EXPECT_EQ(MainAlpha(), 0) << "a shown modal hides the main UI";
  EXPECT_FLOAT_EQ(Find("A").Get<CanvasGroup>()->alpha, 1);

  Modal("B").PlayIn();
  Frames(20);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(CanvasOn("A")) << "the modal below the top is switched off";

  // A leaves from below B. Its canvas must stay off and B's must stay on, because closing a lower
  // modal uncovers nothing.
  Modal("A").PlayOut();  // the lower one first
  Frames(20);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"B"}));
  EXPECT_FALSE(CanvasOn("A"));
  EXPECT_TRUE(CanvasOn("B"));
  EXPECT_EQ(MainAlpha(), 0) << "B still covers the main UI";

  Modal("B").PlayOut();
  Frames(20);
  EXPECT_TRUE(Stack().empty());
  EXPECT_EQ(MainAlpha(), 1);
  EXPECT_TRUE(Modal("A").IsHidden() && Modal("B").IsHidden());
}

TEST_F(KitSceneTest, ModalsOverABlurredBackdropKeepWhatIsBelowDrawn) {
  // The kit's modal blurs what lies below: the main UI stays drawn for it; the modal below the top still goes.
  Modal("A").PlayIn();
  Frames(20);
  EXPECT_FALSE(Modal("A").IsHidden());
  EXPECT_EQ(MainAlpha(), 1);
  Modal("B").PlayIn();
  Frames(20);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(CanvasOn("A"));
  EXPECT_EQ(MainAlpha(), 1);
  // Both modals are fully out before the second half, which shows A again and needs it to start
  // from hidden.
  CanvasUpdater::CloseAllModals();
  Frames(20);

  // Over an opaque modal, which hid the main UI, a blurred one brings it back to be blurred.
  Opaque({"C"});
  Modal("C").PlayIn();
  Frames(20);
  EXPECT_EQ(MainAlpha(), 0);
  // C was shown first and so is the lower modal, although its scene entry sets order 12. A
  // switches C's canvas off, and the main UI takes over as the picture behind the blur.
  Modal("A").PlayIn();
  Frames(20);
  EXPECT_FALSE(CanvasOn("C"));
  EXPECT_EQ(MainAlpha(), 1);
  Modal("A").PlayOut();
  Frames(20);
  EXPECT_TRUE(CanvasOn("C"));
  CanvasUpdater::CloseAllModals();
  Frames(20);
  EXPECT_EQ(MainAlpha(), 1);
}

TEST_F(KitSceneTest, CloseAllModalsHidesEveryStackedModal) {
  Opaque({"A", "B", "C"});
  for (const char* m : {"A", "B", "C"}) {
    Modal(m).PlayIn();
    Frames(20);
  }
  EXPECT_EQ(Stack(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(CanvasOn("A"));
  EXPECT_FALSE(CanvasOn("B"));
  CanvasUpdater::CloseAllModals();
  // Checked before any frame runs: the stack empties within the call, while the fades take the
  // frames that follow.
  EXPECT_TRUE(Stack().empty()) << "each hide releases its canvas at once";
  Frames(20);
  for (const char* m : {"A", "B", "C"}) {
    EXPECT_TRUE(Modal(m).IsHidden()) << m;
    EXPECT_FALSE(CanvasOn(m)) << m;
    EXPECT_FLOAT_EQ(Find(m).Get<CanvasGroup>()->alpha, 0) << m;
  }
  EXPECT_EQ(MainAlpha(), 1);
}

TEST_F(KitSceneTest, AHideInTheShowsFrameCancelsTheShow) {
  Modal("A").PlayIn();
  // No frame separates the two calls, so the hide arrives while the show is still waiting to
  // start.
  Modal("A").PlayOut();
  Frames(20);
  EXPECT_TRUE(Modal("A").IsHidden());
  EXPECT_TRUE(Stack().empty());
  EXPECT_FALSE(CanvasOn("A")) << "nothing of a cancelled show stays up outside the stack";
  // A canvas left taking raycasts would swallow taps for the main UI without anything being
  // visible.
  EXPECT_FALSE(Find("A").Get<Canvas>()->raycast);
  EXPECT_EQ(MainAlpha(), 1);
}

TEST_F(KitSceneTest, AShowAfterACompletedHideComesBackOnTop) {
  Modal("A").PlayIn();
  Frames(20);
  Modal("A").PlayOut();
  Frames(2);  // the hide's fade has started and ends during the next show's two-frame wait
  // The hide's late end must not switch off the canvas or raycasts of this new show, which the
  // checks below would reveal.
  Modal("A").PlayIn();
  Frames(20);
  EXPECT_FALSE(Modal("A").IsHidden());
  EXPECT_EQ(Stack(), (std::vector<std::string>{"A"}));
  EXPECT_TRUE(CanvasOn("A"));
  EXPECT_TRUE(Find("A").Get<Canvas>()->raycast) << "the shown modal takes taps";
  EXPECT_FLOAT_EQ(Find("A").Get<CanvasGroup>()->alpha, 1);
}

// A modal shown and hidden outside the stack (the loading overlay over a blocking request) shows again after a hide
// has ended, and takes the taps meant for what lies below from the frame it is asked to show.
TEST_F(KitSceneTest, AModalShownOutsideTheStackShowsAgainAfterAHideAndTakesTapsAtOnce) {
  auto& ui = UiSystem::Get();
  ui.LayoutNow();
  const Rect& r = Find("Main/SafeArea/Open").WorldRect();
  // Measured once while no modal is up, so each later hit test asks about the same point on the
  // screen.
  const Vec2 open = ui.ToPixels({r.x + r.w / 2, r.y + r.h / 2});
  // A miss gives an empty string, so a failed comparison prints a path or nothing instead of
  // dereferencing null.
  auto taken = [&] {
    Object* hit = ui.HitTest(open);
    return hit ? hit->Path() : std::string();
  };
  ASSERT_EQ(taken(), "Main/SafeArea/Open");
  // The second round is the point: it shows the modal after a completed hide.
  for (int round = 0; round < 2; ++round) {
    Modal("A").PlayInIgnoreCanvasOptimization();
    EXPECT_TRUE(CanvasOn("A")) << round;
    EXPECT_TRUE(Find("A").Get<Canvas>()->raycast) << round;
    // Tested with no frame after the call. The "A/" prefix accepts any descendant of A, as the
    // object hit depends on the template.
    EXPECT_TRUE(taken().starts_with("A/")) << round << ": " << taken();
    Frames(20);
    EXPECT_FLOAT_EQ(Find("A").Get<CanvasGroup>()->alpha, 1) << round;
    Modal("A").PlayOutIgnoreCanvasOptimization();
    Frames(20);
    EXPECT_FALSE(CanvasOn("A")) << round;
    EXPECT_EQ(taken(), "Main/SafeArea/Open") << round;
  }
}

TEST_F(KitSceneTest, ButtonsShowTheirLooksClickAndSound) {
  auto* click = SoundController::Instance();
  ASSERT_NE(click, nullptr);
  EXPECT_TRUE(Shows("Main/SafeArea/Tabs/Daily", "ButtonSelected")) << "the preselected tab";

  // Held down, so that the pressed look and the touch-down sound can be seen before any click
  // happens.
  Tap("Main/SafeArea/Tabs/Weekly", false);
  EXPECT_TRUE(Shows("Main/SafeArea/Tabs/Weekly", "ButtonPressed")) << "held";
  int playing = Audio::Get().Playing();
  EXPECT_GE(playing, 1) << "the click plays through the mixer at touch-down";
  // Completes the held tap by hand at the button's centre; the click, and with it the selection,
  // comes only with this release.
  InputEvent up;
  up.type = InputEvent::Type::PointerUp;
  const Rect& r = Find("Main/SafeArea/Tabs/Weekly").WorldRect();
  up.pos = UiSystem::Get().ToPixels({r.x + r.w / 2, r.y + r.h / 2});
  UiSystem::Get().Post(up);
  Frames(1);
  EXPECT_FALSE(Shows("Main/SafeArea/Tabs/Weekly", "ButtonPressed"));
  EXPECT_TRUE(Shows("Main/SafeArea/Tabs/Weekly", "ButtonSelected")) << "the click selected it";
  EXPECT_FALSE(Shows("Main/SafeArea/Tabs/Daily", "ButtonSelected"));

  EXPECT_TRUE(Shows("Main/SafeArea/Locked", "CTADisabled"));
  Tap("Main/SafeArea/Locked");
  // 1.5 seconds, for the toast to fade in fully.
  Frames(30);
  EXPECT_FLOAT_EQ(Find("Toast/Card").Get<CanvasGroup>()->alpha, 1) << "the refusal raised the disabled callbacks";
  EXPECT_TRUE(Modal("A").IsHidden()) << "a disabled button raises no click";
  // The entry is picked by index, so its name is checked first. A count of 1 shows that the one
  // refused tap played this sound once.
  auto& sfx = *rt->FindScene("Kit")->Root().Find("Sound")->Get<SoundController>()->sfxs[1];
  EXPECT_EQ(sfx.name, "DisableClick");
  EXPECT_EQ(sfx.source->OneShots(), 1);
}
