// The back key over the shipped modal templates: it closes what the player can close, top first, the way the
// player would (an alert by its OK), and leaves an alert that waits for an answer, and all below it, alone.
#include "shell/navigation/back_key.h"

#include "shell/modals/alert_modal_system.h"
#include "tests/shell/modals/modal_scene.h"

using namespace tolva;

namespace {

// An overlay's worth of screen with its way out, a view over it with its close, a modal closed by its button, one
// closed by a tap outside, and the alerts.
const char* kScene = R"(
- name: Main
  use: MainCanvas
  children:
    - name: Screen
      anchor: fill
      group: {}
      children:
        - {name: Leave, use: SecondaryButton, text: Leave, onClick: [{call: "@Left.Show"}], BackKeyButton: {}}
    - name: View
      anchor: fill
      active: false
      children:
        - {name: Close, use: SecondaryButton, text: Close, onClick: [{call: "@^View.Hide"}], BackKeyButton: {}}
- {name: Left, active: false}
- {name: Keys, BackKey: {}}
- name: Details
  use: KitModal
  title: Details
  order: 534
  children:
    - {name: Close, use: SecondaryButton, text: Close, onClick: [{call: "@Details.PlayOut"}]}
- name: Picker
  use: KitModalFrame
  order: 536
  panel: Panel
  children:
    - {name: Backdrop, use: KitBackdrop, Button: {onClick: [{call: "@Picker.PlayOut"}], pressScale: 1}}
    - {name: Panel, anchor: center, size: [600, 400], image: {color: panel}}
- {name: Alerts, use: AlertModalLayer}
)";

class BackKeyTest : public modal_test::ModalScene {
 protected:
  void SetUp() override {
    Load(kScene);
    nav = &Asset<NavigationSystem>("NavigationSystem");
    overlay = Handle<NavigationOverlay>(&Asset<NavigationOverlay>("ManageOverlayNav"));
    nav->_currentOverlay->Set(overlay);
    nav->_hideOverlay->Subscribe(&hidden);
  }
  void TearDown() override {
    nav->_hideOverlay->Unsubscribe(&hidden);
    ModalScene::TearDown();
  }
  void Press(int key) {
    InputEvent e;
    e.type = InputEvent::Type::Key;
    e.key = key;
    UiSystem::Get().Post(e);
    Frames(20);
  }
  bool Up(const std::string& modal) { return !Find(modal)->Get<ModalTransition>()->IsHidden(); }
  void Open(const std::string& modal) {
    Find(modal)->Get<ModalTransition>()->PlayIn();
    Frames(20);
  }
  /// What is up: the overlay, then each modal of the scene that is shown.
  std::string Shown() {
    std::string s = nav->_currentOverlay->Value() ? "overlay" : "-";
    if (hides) s += " (closing)";
    for (const char* m : {"Details", "Picker", "Alerts/StandardAlert/Frame"})
      if (Up(m)) s += std::string(" ") + m;
    return s;
  }
  /// With no overlay: the view over the screen, and whether the screen was left.
  std::string Screen() {
    std::string s = Find("Main/SafeArea/View")->ActiveSelf() ? "view" : "screen";
    if (Find("Left")->ActiveSelf()) s += " left";
    return s + " " + Shown();
  }

  NavigationSystem* nav = nullptr;
  Handle<NavigationOverlay> overlay;
  int hides = 0;
  InternalGameEventListenerOf<Handle<NavigationOverlay>> hidden{[this](auto&) { ++hides; }};
};

}  // namespace

/// A button that answers the alert with something else than closing it, as a retry or a choice does; or, as a
/// "stay", one that only closes it.
struct Answer final : AlertModalButton::AlertModalResponseHandler {
  explicit Answer(GlobalGameEvent* close, bool onlyCloses = false) : close(close), onlyCloses(onlyCloses) {}
  void OnButtonPressed() override {
    ++presses;
    close->Invoke();
  }
  bool OnlyCloses() const override { return onlyCloses; }
  GlobalGameEvent* close;
  bool onlyCloses;
  int presses = 0;
};

TEST_F(BackKeyTest, ClosesTheTopModalThenTheOverlayButNeverAnAlertThatWaitsForAnAnswer) {
  Open("Details");
  auto& openAlert = Asset<AlertModalDataEvent>("OpenAlertModal");
  auto& closeAlert = Asset<GlobalGameEvent>("CloseAlertModal");
  // An alert whose buttons each answer it: one that does something, or a question with two ways to close.
  auto question = std::make_shared<AlertModalData>();
  question->buttons = {AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::Normal, "Nav/Button/OK",
                                               std::make_shared<Answer>(&closeAlert))};
  auto twoWays = std::make_shared<AlertModalData>();
  for (bool answer : {true, false})
    twoWays->buttons.push_back(AlertModalUtils::Button(
        AlertModalButton::ModalButtonStyle::Normal, answer ? "Nav/Button/OK" : "Nav/Button/Cancel",
        std::make_shared<AlertModalButton::CloseAlertModalResponse>(answer, std::nullopt, &closeAlert)));
  for (auto& waiting : {question, twoWays}) {
    openAlert.Invoke(waiting);
    Frames(20);
    ASSERT_EQ(Shown(), "overlay Details Alerts/StandardAlert/Frame");
    Press(BackKey::kEscape);
    EXPECT_EQ(Shown(), "overlay Details Alerts/StandardAlert/Frame") << "the alert waits for its answer";
    Tap("Alerts/StandardAlert/Frame/Holder/Panel/Foot/Buttons/Row/Looks/Normal");
    Frames(20);
    ASSERT_EQ(Shown(), "overlay Details");
  }

  // An alert with an OK that only closes it closes by the back key, and only it.
  AlertModalUtils::SendStandardAlert("Nav/Button/OK", "Nav/Button/Cancel", &openAlert, &closeAlert);
  Frames(20);
  ASSERT_EQ(Shown(), "overlay Details Alerts/StandardAlert/Frame");
  Press(BackKey::kEscape);
  EXPECT_EQ(Shown(), "overlay Details") << "the alert closes by its OK";

  Press(BackKey::kBack);
  EXPECT_EQ(Shown(), "overlay") << "the modal closes by its close button; the overlay stays";

  Open("Picker");
  Open("Details");
  Find("Details/Panel/Body/Close")->SetActive(false);
  Press(BackKey::kEscape);
  EXPECT_EQ(Shown(), "overlay Details Picker") << "a modal with no close button shown and no backdrop to tap stays";
  Find("Details/Panel/Body/Close")->SetActive(true);
  Press(BackKey::kEscape);
  EXPECT_EQ(Shown(), "overlay Picker") << "the top modal first";
  Press(BackKey::kEscape);
  EXPECT_EQ(Shown(), "overlay") << "then the one closed by a tap outside";

  Press(BackKey::kEscape);
  EXPECT_EQ(Shown(), "overlay (closing)") << "no modal up: the overlay closes";
}

TEST_F(BackKeyTest, WithNothingOnTopLeavesTheScreenByTheWayOutShownLast) {
  nav->_currentOverlay->Set(Handle<NavigationOverlay>{});
  Find("Main/SafeArea/View")->SetActive(true);
  Open("Details");
  ASSERT_EQ(Screen(), "view - Details");
  Press(BackKey::kEscape);
  EXPECT_EQ(Screen(), "view -") << "the modal first";
  Press(BackKey::kEscape);
  EXPECT_EQ(Screen(), "screen -") << "then the view shown last, by its close";

  // A leave confirmation: its "stay" only closes it, so the back key presses that and not the leave.
  auto& closeAlert = Asset<GlobalGameEvent>("CloseAlertModal");
  auto stay = std::make_shared<Answer>(&closeAlert, true), leave = std::make_shared<Answer>(&closeAlert);
  auto confirm = std::make_shared<AlertModalData>();
  confirm->buttons = {AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::Normal, "Nav/Button/Cancel", stay),
                      AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::CTA, "Nav/Button/OK", leave)};
  Asset<AlertModalDataEvent>("OpenAlertModal").Invoke(confirm);
  Frames(20);
  ASSERT_EQ(Screen(), "screen - Alerts/StandardAlert/Frame");
  Press(BackKey::kEscape);
  EXPECT_EQ(Screen(), "screen -");
  EXPECT_EQ(std::pair(stay->presses, leave->presses), std::pair(1, 0));

  // A screen shown but out of reach of taps (a screen faded out, one behind another) keeps its way out.
  Find("Main/SafeArea/Screen")->Get<CanvasGroup>()->interactable = false;
  Press(BackKey::kEscape);
  EXPECT_EQ(Screen(), "screen -");
  Find("Main/SafeArea/Screen")->Get<CanvasGroup>()->interactable = true;
  Press(BackKey::kBack);
  EXPECT_EQ(Screen(), "screen left -") << "the screen's own way out";
}
