#pragma once
// Navigation between the main scene's screens: the system that owns the current screen and overlay, the roots
// that show and hide themselves, and the small pieces that follow the current screen.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/scene/callbacks.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/transitions.h"
#include "model/vars/items.h"
#include "shell/unlocks/unlocks.h"
#include "variables/navigation_ids.h"

namespace tolva {

/// One row of tab views inside a screen: its tab views in order and the index of the one shown.
class NavigationTabViewSet : public Asset {
 public:
  void Describe(Fields& f) override {
    f("tabViewSetCurrentIndex", tabViewSetCurrentIndex)("tabViewNavScreens", tabViewNavScreens);
  }
  Handle<IntGlobalVariable> tabViewSetCurrentIndex;
  std::vector<Handle<NavigationScreen>> tabViewNavScreens;
};

/// A saved pair of an overlay and a screen; nothing in the navigation reads or writes it.
struct CurrentNavigation {
  Handle<NavigationOverlay> currentOverlay;
  Handle<NavigationScreen> currentScreen;
  void Describe(Fields& f) { f("currentOverlay", currentOverlay)("currentScreen", currentScreen); }
};

class ScreenRoots;

/// Owns the current screen and overlay and raises the show and hide events. Overlays open one at a time: the
/// next opens when the previous one has reported the end of its close.
class NavigationSystem : public Asset {
 public:
  void Describe(Fields& f) override;

  /// Asks the unlock guard, closes the open overlay, builds the screen's root where it has none yet, sets the
  /// current screen and raises show-screen, also for the screen that is current already.
  void ShowScreen(Handle<NavigationScreen> screen);
  /// Leaves the current screen to its parent; false where it has none or no scene holding screens is loaded.
  bool ShowParent();
  /// Opens the overlay, or closes it when it is current; another open overlay closes first.
  void ToggleOverlay(Handle<NavigationOverlay> overlay);
  /// An overlay root's close has ended; the argument is not read.
  void OverlayClosed(Handle<NavigationOverlay> overlay);

  Handle<NavigationOverlayGlobalVariable> _currentOverlay;
  Handle<NavigationScreenGlobalVariable> _currentScreen;
  Handle<NavigationOverlayEvent> _showOverlay, _hideOverlay;
  Handle<NavigationScreenEvent> _showScreen;
  Handle<UnlockSystem> _unlockSystem;
  Handle<NavigationOverlay> delayedOpenOverlay;
  /// The loaded scene's screen roots; set by them while they are enabled.
  Handle<ScreenRoots> roots;

 private:
  bool Locked(const NavigationScreen* screen);
  bool Locked(const NavigationOverlay* overlay);
};

/// A visibility group with a listener list that callbacks may leave or join while it is being walked.
class VisibilityListeners {
 public:
  int Add(IVisibilityGroup::VisibilityCallback cb);
  void Remove(int token);
  /// Calls every callback registered before the walk that is still registered when its turn comes.
  void Invoke(bool visible);

 private:
  std::vector<std::pair<int, std::shared_ptr<IVisibilityGroup::VisibilityCallback>>> list_;
  int next_ = 1;
};

/// Shows a root through its group, raycaster and scroll, and tells its followers when its visibility changes:
/// the common work of screen and tab-view roots.
class VisibilityRoot : public Component, public IVisibilityGroup {
 public:
  void Describe(Fields& f) override;
  int AddVisibilityListener(VisibilityCallback cb) override { return listeners_.Add(std::move(cb)); }
  void RemoveVisibilityListener(int token) override { listeners_.Remove(token); }
  bool Visible() const override;

  Handle<CanvasGroup> canvasGroup;
  Handle<Component> graphicRaycaster;
  Handle<ScrollView> scroll;
  Callbacks _onOpen;

 protected:
  /// Shows (and runs the open steps) when `show`, else hides a visible root; raises a change of `Visible`.
  void Apply(bool show);

 private:
  void SetShown(bool shown);
  VisibilityListeners listeners_;
};

/// The root of one screen: shown when its screen is the one requested.
class ScreenMediator : public VisibilityRoot {
 public:
  void Describe(Fields& f) override;
  void Open(Handle<NavigationScreen> screenName) { Apply(screenName.get() == screen.get()); }
  Handle<NavigationScreen> screen;
};

/// The parent of a scene's screen roots. A screen's root is built from its template the first time the screen is
/// shown (those listed in `eager` as the scene loads) and stays for the rest of the scene, so the way back finds it
/// as it was left. A template whose root is no screen root is built into a `ScreenRoot` named after the screen.
class ScreenRoots : public Component {
 public:
  void Describe(Fields& f) override { f.Required("_navigation", _navigation)("eager", eager)("into", into); }
  void OnEnable() override;
  void OnDisable() override;
  /// The screen's root, built now when it has none yet; null for a screen without a template or root here.
  ScreenMediator* Ensure(NavigationScreen& screen);

  Handle<NavigationSystem> _navigation;
  std::vector<Handle<NavigationScreen>> eager;
  /// Where the roots stand (a canvas's safe area); the object itself where content gives none.
  Handle<Object> into;

 private:
  Object& Holder() { return into ? *into : object(); }
};

/// The root of one overlay: a canvas over a blurred picture of the screen, faded in and out; `hidden` is raised
/// when a close fade runs to its end.
class OverlayBase : public Component {
 public:
  void Describe(Fields& f) override;
  void Start() override;
  virtual void Close(Handle<NavigationOverlay> target);
  virtual void Open(Handle<NavigationOverlay> target);
  virtual void MoveIn() {}
  virtual void MoveOut() {}

  Handle<NavigationOverlay> overlay;
  Handle<NavigationOverlayEvent> hidden;
  Handle<Canvas> content;
  Handle<Object> blur;
  float time = 0.3f;
  Handle<CanvasGroup> blurImage;  // the group that fades the blurred picture; found on `blur`

 protected:
  /// Slides `panel` vertically to `y` over `time`; `owner` null leaves the slide unbound to this root.
  void Slide(Object* panel, float y, const Entity* owner);
  void Fade(CanvasGroup* group, float alpha, const Entity* owner);

 private:
  void CloseFinished();
};

/// The manage overlay: one panel sliding up from below.
class ManageOverlayMediator : public OverlayBase {
 public:
  void Describe(Fields& f) override;
  void OnCreate() override;
  void MoveIn() override { Slide(element1.get(), static_cast<float>(downOpenPos), this); }
  void MoveOut() override { Slide(element1.get(), static_cast<float>(downClosePos), this); }
  Handle<Object> element1;
  int downOpenPos = 114, downClosePos = -240;
};

/// The match overlay: a top and a bottom panel, and the showcase groups when there is a showcase. Its slides
/// are not bound to the root, so a new open or close does not stop them.
class MatchOverlayMediator : public OverlayBase {
 public:
  void Describe(Fields& f) override;
  void OnCreate() override;
  void MoveIn() override;
  void MoveOut() override;
  Handle<Object> top, down;
  Handle<CanvasGroup> showcase, showcaseHeader, showcaseHeader2;
  Handle<ShowcaseGlobalVariable> showcaseData;
  int topOpenPos = -64, topClosePos = 120, downOpenPos = 0, downClosePos = -320;

 private:
  void FadeShowcase(float alpha);
};

/// A bottom-bar button: wide with its label while highlighted, narrow without.
class NavigationButton : public Component {
 public:
  void Describe(Fields& f) override;
  void Open();
  void Close();
  int normalButtonSize = 106, highlightedButtonSize = 216;
  Handle<Object> description;
  Handle<LayoutElement> layoutElement;

 private:
  void SetElements();
};

/// Runs its actions once for every listed entry that is the screen opened.
class NavigationArrowMediator : public Component {
 public:
  void Describe(Fields& f) override;
  void ScreenOpened(Handle<NavigationScreen> screen);
  std::vector<Handle<NavigationScreen>> screensToListen;
  Callbacks highlightEventScreen;
};

/// Runs its actions when a feature id equal to its reference's arrives.
class UnlockableMediator : public Component {
 public:
  void Describe(Fields& f) override;
  void ExecuteFunction(std::optional<std::string> id);
  StringReference reference;
  Callbacks ev;
};

}  // namespace tolva
