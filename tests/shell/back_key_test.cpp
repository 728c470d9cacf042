// The back key over the shipped modal templates: it closes what the player can close, top first, the way the
// player would, and leaves an alert that waits for an answer, and all below it, alone.
#include "shell/navigation/back_key.h"

#include "shell/modals/alert_modal_system.h"
#include "tests/shell/modals/modal_scene.h"

using namespace tolva;

namespace {

// An overlay's worth of screen, a modal closed by its button, one closed by a tap outside, and the alerts.
const char* kScene = R"(
- {name: Main, use: MainCanvas}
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

  NavigationSystem* nav = nullptr;
  Handle<NavigationOverlay> overlay;
  int hides = 0;
  InternalGameEventListenerOf<Handle<NavigationOverlay>> hidden{[this](auto&) { ++hides; }};
};

}  // namespace

TEST_F(BackKeyTest, ClosesTheTopModalThenTheOverlayButNeverAnAlertThatWaitsForAnAnswer) {
  Open("Details");
  AlertModalUtils::SendStandardAlert("Nav/Button/OK", "Nav/Button/Cancel",
                                     &Asset<AlertModalDataEvent>("OpenAlertModal"),
                                     &Asset<GlobalGameEvent>("CloseAlertModal"));
  Frames(20);
  ASSERT_EQ(Shown(), "overlay Details Alerts/StandardAlert/Frame");
  Press(BackKey::kEscape);
  EXPECT_EQ(Shown(), "overlay Details Alerts/StandardAlert/Frame") << "the alert waits for its answer";

  Tap("Alerts/StandardAlert/Frame/Holder/Panel/Foot/Buttons/Row/Looks/Normal");
  Frames(20);
  ASSERT_EQ(Shown(), "overlay Details");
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
