// Small pieces that follow navigation: the current-screen test, the selected colour and the visited marks.
#include "engine/anim/tween.h"
#include "framework/basic_payloads.h"
#include "shell/navigation/match_prep_status.h"
#include "shell/navigation/navigation.h"

namespace tolva {
namespace {

/// Whether the screen of `_screen` is the configured one; never empty.
class IsCurrentScreen : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_screen", _screen)("_currentScreen", _currentScreen); }
  NavigationScreenReference _screen;
  Handle<NavigationScreen> _currentScreen;

 protected:
  std::optional<bool> Compute() override { return _screen.Value().get() == _currentScreen.get(); }
};

/// The selected colour while the current screen is the target, the other one otherwise; none before any screen.
class ColorFromSelectedScreen : public SceneColorViewBase {
 public:
  void Describe(Fields& f) override {
    f.Required("_currentScreen", _currentScreen)("_targetScreen", _targetScreen);
    f("_selectedColor", _selectedColor)("_deselectedColor", _deselectedColor);
  }
  Handle<NavigationScreenGlobalVariable> _currentScreen;
  Handle<NavigationScreen> _targetScreen;
  Color _selectedColor{1, 1, 1, 1}, _deselectedColor{1, 1, 1, 1};

 protected:
  Sources EventSources() override { return {_currentScreen.get()}; }
  std::optional<Color> Compute() override {
    Handle<NavigationScreen> current = _currentScreen->Value();
    if (!current) return std::nullopt;
    return current.get() == _targetScreen.get() ? _selectedColor : _deselectedColor;
  }
};

}  // namespace

void BottomNavBarVisitedStatusWI::MatchPrepStatusUpdated() {
  // A pending mark of an earlier status must not come on after this one.
  for (auto& t : pending_) t.Kill();
  pending_.clear();
  auto status = _currentMatchPrepStatus.Value();
  auto visited = status ? status->buttonsVisited : nullptr;
  for (size_t i = 0; i < _visitedIcons.size(); ++i) {
    Handle<Object> icon = _visitedIcons[i];
    bool on = visited && std::ranges::find(*visited, static_cast<int32_t>(i)) != visited->end();
    if (on)
      pending_.push_back(TweenSystem::Get().DelayedCall(
          this, 0.5f,
          [icon] {
            if (icon) icon->SetActive(true);
          },
          true));
    else if (icon)
      icon->SetActive(false);
  }
}

TOLVA_COMPONENT(IsCurrentScreen);
TOLVA_COMPONENT(ColorFromSelectedScreen);
TOLVA_COMPONENT(BottomNavBarVisitedStatusWI);

}  // namespace tolva
