#pragma once
// Tab views: pages that replace each other inside a screen. A row's index lives in its asset variable, so a row
// remembers its tab for the whole run.
#include "framework/described_widget.h"
#include "framework/stylesheet.h"
#include "shell/navigation/navigation.h"

namespace tolva {

/// Moves a row left or right, or jumps to a tab view, and raises the show-tab-view event.
class TabViewSystem : public Asset {
 public:
  void Describe(Fields& f) override;
  void NavigateLeft(NavigationTabViewSet* tabViewSet);
  void NavigateRight(NavigationTabViewSet* tabViewSet);
  /// Sets the index of every row holding the tab view; raises the event also when no row holds it.
  void NavigateTo(Handle<NavigationScreen> tabView);

  std::vector<Handle<NavigationTabViewSet>> _tabViewSets;
  Handle<NavigationScreenEvent> _showTabView;

 private:
  void Move(NavigationTabViewSet* set, int step);
};

/// The root of one tab view: shown when the index it hears equals its own.
class TabViewMediator : public VisibilityRoot {
 public:
  void Describe(Fields& f) override;
  void Open(int32_t tabIndex);
  IntReference tabIndex;
};

/// One child tab view of a `TabViewManagement`.
class TabViewWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void EnableTabView();
  void DisableTabView();
  Handle<CanvasGroup> _canvasGroup;
  Handle<Component> _graphicRaycaster;
  Callbacks _tabViewOpened;

 private:
  void SetShown(bool shown);
};

/// Shows exactly the child tab view at the current index.
class TabViewManagement : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void NextTabView();
  void PreviousTabView();
  int32_t NumberOfTabViews() const { return static_cast<int32_t>(_tabViews.size()); }
  void CurrentIndexChanged();
  Handle<IntGlobalVariable> _currentIndex;
  std::vector<Handle<TabViewWI>> _tabViews;

 protected:
  void Setup() override;
};

/// Highlights the current tab's label and scrolls the label row to it.
class TabViewSetWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  /// Brings the target to the row's origin at once.
  void SnapTo(Object& target);
  void CurrentIndexChanged();
  IntReference _currentIndex;
  Handle<ScrollView> _scroll;
  std::vector<Handle<TextWithStylesheet>> _labels;
  Handle<Stylesheet> _highlightedStyle, _highlightedColourStyle, _unhighlightedStyle, _unhighlightedColourStyle;
};

}  // namespace tolva
