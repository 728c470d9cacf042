/*
 * Keeps tab rows, pages and labels in step through index variables. TabViewSystem writes a row's
 * index and then raises the show event with the chosen screen. TabViewManagement steps its own
 * index variable and, through its subscription to that variable, hides and shows its child pages.
 * TabViewSetWI follows an index to scroll and restyle the labels. The widgets do their visible
 * work in their index-changed handlers, so a change made elsewhere to the same variable has the
 * same effect as a step made here.
 */
#include "shell/navigation/tab_views.h"

#include "engine/ui/ui_system.h"

namespace tolva {

void TabViewSystem::Describe(Fields& f) {
  f("_tabViewSets", _tabViewSets)("_showTabView", _showTabView);
  f.Op("NavigateLeft", &TabViewSystem::NavigateLeft);
  f.Op("NavigateRight", &TabViewSystem::NavigateRight);
  f.Op("NavigateTo", &TabViewSystem::NavigateTo);
}

void TabViewSystem::Move(NavigationTabViewSet* set, int step) {
  if (!set || !set->tabViewSetCurrentIndex) return;
  auto index = set->tabViewSetCurrentIndex->Value();
  // An empty row gives -1, which makes the range check below turn down every index. The signed
  // cast is what allows that; an unsigned size minus one would wrap to a huge number.
  int32_t last = static_cast<int32_t>(set->tabViewNavScreens.size()) - 1;
  // An index set from outside the row stays where it is rather than reading past the list.
  if (!index || *index < 0 || *index > last) return;
  int32_t next = *index + step;
  // The ends don't wrap round. With three screens, stepping right from index 2 gives 3, which is
  // above 2, so neither the index nor the event changes anything.
  if (next < 0 || next > last) return;
  // The index is written before the event is raised, so a listener that reads it during the event
  // finds the new tab.
  set->tabViewSetCurrentIndex->Set(next);
  _showTabView->Invoke(set->tabViewNavScreens[static_cast<size_t>(next)]);
}

void TabViewSystem::NavigateLeft(NavigationTabViewSet* set) { Move(set, -1); }
void TabViewSystem::NavigateRight(NavigationTabViewSet* set) { Move(set, +1); }

void TabViewSystem::NavigateTo(Handle<NavigationScreen> tabView) {
  for (auto& set : _tabViewSets) {
    if (!set || !set->tabViewSetCurrentIndex) continue;
    auto& screens = set->tabViewNavScreens;
    for (size_t i = 0; i < screens.size(); ++i)
      if (screens[i].get() == tabView.get()) {
        set->tabViewSetCurrentIndex->Set(static_cast<int32_t>(i));
        // Ends the search of this row only: the first match counts within a row, and the remaining
        // rows are still searched.
        break;
      }
  }
  // Raised once per call, after the loop, so listeners find every matching row already updated.
  _showTabView->Invoke(tabView);
}

void TabViewMediator::Describe(Fields& f) {
  f("tabIndex", tabIndex);
  VisibilityRoot::Describe(f);
  f.Op("Open", &TabViewMediator::Open);
}

void TabViewMediator::Open(int32_t index) {
  auto own = tabIndex.Value();
  // A mediator with no index of its own passes false for whatever index it hears.
  Apply(own && *own == index);
}

void TabViewWI::Describe(Fields& f) {
  f("_canvasGroup", _canvasGroup)("_graphicRaycaster", _graphicRaycaster)("_tabViewOpened", _tabViewOpened);
}

void TabViewWI::SetShown(bool shown) {
  if (CanvasGroup* g = _canvasGroup.get()) {
    // Alpha changes only what is drawn, so both input flags are switched with it; a page at alpha
    // 0 is then also marked as taking no input.
    g->SetAlpha(shown ? 1.f : 0.f);
    g->blocksInput = shown;
    g->interactable = shown;
  }
  if (Component* r = _graphicRaycaster.get()) r->SetEnabled(shown);
}

void TabViewWI::DisableTabView() { SetShown(false); }

void TabViewWI::EnableTabView() {
  SetShown(true);
  // Runs after the page has been made visible and interactive, so callbacks act on an open page.
  // Hiding has no counterpart.
  _tabViewOpened.Invoke();
}

void TabViewManagement::Describe(Fields& f) {
  f.Required("_currentIndex", _currentIndex)("_tabViews", _tabViews);
  f.Op("NextTabView", &TabViewManagement::NextTabView);
  f.Op("PreviousTabView", &TabViewManagement::PreviousTabView);
}

void TabViewManagement::Setup() { Subscribe(*_currentIndex, &TabViewManagement::CurrentIndexChanged); }

void TabViewManagement::NextTabView() {
  auto index = _currentIndex->Value();
  // With three children, index 1 may step to 2, and 2 stops here. Without children the bound is
  // -1, so index 0 stays put. The pages themselves change in CurrentIndexChanged, once the new
  // value is heard.
  if (!index || *index >= NumberOfTabViews() - 1) return;
  _currentIndex->Set(*index + 1);
}

void TabViewManagement::PreviousTabView() {
  auto index = _currentIndex->Value();
  if (!index || *index <= 0) return;
  _currentIndex->Set(*index - 1);
}

void TabViewManagement::CurrentIndexChanged() {
  auto index = _currentIndex->Value();
  if (!index) return;
  // All pages are hidden before one is shown, so two are never left open together and no previous
  // index has to be remembered. An empty index has returned above and leaves the pages as they
  // were.
  for (auto& t : _tabViews)
    if (TabViewWI* w = t.get()) w->DisableTabView();
  // An index outside the children shows none of them.
  if (*index >= 0 && *index < NumberOfTabViews())
    if (TabViewWI* w = _tabViews[static_cast<size_t>(*index)].get()) w->EnableTabView();
}

void TabViewSetWI::Describe(Fields& f) {
  Follow(f, "_currentIndex", _currentIndex, &TabViewSetWI::CurrentIndexChanged);
  f("_scroll", _scroll)("_labels", _labels);
  f("_highlightedStyle", _highlightedStyle)("_highlightedColourStyle", _highlightedColourStyle);
  f("_unhighlightedStyle", _unhighlightedStyle)("_unhighlightedColourStyle", _unhighlightedColourStyle);
}

void TabViewSetWI::SnapTo(Object& target) {
  ScrollView* scroll = _scroll.get();
  if (!scroll) return;
  // Both rectangles below depend on finished layout; measured before it, the distance could belong
  // to old label positions.
  UiSystem::Get().LayoutNow();
  // The label row scrolls sideways: the content moves by the target's distance from the row's left edge.
  Rect view = scroll->object().WorldRect(), t = target.WorldRect();
  Vec2 offset = scroll->Offset();
  // With the row's left edge at 100, the label at 260 and an offset of 40, the new offset is 200.
  // The vertical offset is kept.
  scroll->SetOffset({offset.x + (t.x - view.x), offset.y});
}

void TabViewSetWI::CurrentIndexChanged() {
  auto index = _currentIndex.Value();
  if (!index || *index < 0 || *index >= static_cast<int32_t>(_labels.size())) return;
  if (TextWithStylesheet* current = _labels[static_cast<size_t>(*index)].get()) SnapTo(current->object());
  for (size_t i = 0; i < _labels.size(); ++i) {
    TextWithStylesheet* label = _labels[i].get();
    if (!label) continue;
    bool on = static_cast<int32_t>(i) == *index;
    // Each label loses one pair of sheets and gains the opposite pair. Doing this for the whole
    // row clears the old highlight without knowing which label had it.
    auto* lose1 = on ? _unhighlightedStyle.get() : _highlightedStyle.get();
    auto* lose2 = on ? _unhighlightedColourStyle.get() : _highlightedColourStyle.get();
    auto* gain1 = on ? _highlightedStyle.get() : _unhighlightedStyle.get();
    auto* gain2 = on ? _highlightedColourStyle.get() : _unhighlightedColourStyle.get();
    label->RemoveStyle(lose1);
    label->RemoveStyle(lose2);
    // Removed first, so a sheet never sits in the list twice however often the index changes.
    label->RemoveStyle(gain1);
    label->RemoveStyle(gain2);
    label->AddStyle(gain1);
    label->AddStyle(gain2);
    label->ApplyStyles();
  }
}

TOLVA_ASSET(TabViewSystem);
TOLVA_COMPONENT(TabViewMediator);
TOLVA_COMPONENT(TabViewWI);
TOLVA_COMPONENT(TabViewManagement);
TOLVA_COMPONENT(TabViewSetWI);

}  // namespace tolva
