#pragma once
// Where the player lands in the main scene: the bottom bar's first screen and highlight, and the home system
// that opens home once the latest fixtures are in.
#include "engine/core/task.h"
#include "engine/ui/image.h"
#include "model/model_vars.h"
#include "shell/navigation/navigation.h"

namespace tolva {

/// The latest-fixtures refresh that home and the way back to the main scene wait for. The fixtures system
/// implements it.
class IFixturesRefresh : public Asset {
 public:
  /// Fetches and stores the latest fixtures with input blocked; fails with the request's failure.
  virtual Task<void> RefreshLatestFixturesBlocking() = 0;
};

/// What home shows from its first frame besides the latest fixtures (the league's table): the boot finds every
/// asset that implements it and awaits each refresh behind the loading screen, after the fixtures.
class IHomeDataRefresh {
 public:
  virtual ~IHomeDataRefresh() = default;
  /// Fetches and publishes it; fails with the request's failure.
  virtual Task<void> RefreshForHome() = 0;
};

/// Opens the home screen after the fixtures refresh, and offers that refresh on its own.
class HomeSystem : public Asset {
 public:
  void Describe(Fields& f) override;
  /// Fire-and-forget: the unlock guard, the refresh, then the screen request. A failed refresh requests nothing.
  void OpenHomeScreen();
  /// Completes when the latest fixtures are stored; at once when no fixtures system is configured.
  Task<void> RefreshFixturesBlocking();
  /// The fixtures, then everything else home shows from its first frame (every `IHomeDataRefresh`).
  Task<void> RefreshHomeData();

  Handle<UnlockSystem> _unlockSystem;
  Handle<IFixturesRefresh> _fixturesSystem;
  Handle<NavigationScreen> _homeScreen;
  Handle<NavigationScreenEvent> _requestNavigationScreen;

 private:
  Task<void> OpenHome();
  Task<void> opening_;
};

/// The bottom bar: chooses the first screen after every load of the main scene, and moves the highlight.
class NavigationMediator : public Component {
 public:
  void Describe(Fields& f) override;
  void Start() override { starting_ = FirstScreen(); }
  /// Highlights a screen button: the pointer slides under it, its image turns white, the previous one fades.
  void HighlightButtonByIndexScreen(Image* image);
  /// The same for an overlay button; the second press in a row goes back to the last screen button.
  void HighlightButtonByIndexOverlay(Image* image);
  /// After an overlay's close: while no other overlay is up, the highlight goes back to the last screen button.
  void OverlayClosed();
  /// Scene calls name the image's object.
  void HighlightScreenObject(Object* o) { HighlightButtonByIndexScreen(o ? o->Get<Image>() : nullptr); }
  void HighlightOverlayObject(Object* o) { HighlightButtonByIndexOverlay(o ? o->Get<Image>() : nullptr); }
  /// The screen the bar opens first: the task screen after a scrim or tutorial match, or in the tutorial.
  Handle<NavigationScreen> ChooseFirstScreen() const;

  Handle<NavigationScreenEvent> _openScreenEvent;
  Handle<NavigationScreen> homeScreen, taskScreen;
  MatchMetadataReference lastMatch;
  TeamReference ownTeam;
  Handle<Image> startTab;
  Handle<Object> pointer;
  /// The navigation's current overlay, which says whether an overlay is still up.
  Handle<NavigationOverlayGlobalVariable> currentOverlay;
  Handle<Image> currentTab;
  Color deselectedColor{1, 1, 1, 1};
  Handle<Image> lastScreen, lastOverlay;

 private:
  Task<void> FirstScreen();
  void Highlight(Image& image);
  void TweenColor(Image& image, Color to);
  Task<void> starting_;
};

}  // namespace tolva
