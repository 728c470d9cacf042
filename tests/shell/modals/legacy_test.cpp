// The legacy bridge: notifications through the facade become alert-modal and infobox events.
#include "shell/modals/legacy_mediators.h"

#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "model/model_vars.h"

using namespace tolva;

namespace {

// Wires one LegacyAlertModalMediator to five event assets and records what those events raise.
// Notifications go out through the facade singleton; modal data ends up in last, closes and
// infoboxes in log, so a test compares order as plain strings.
class LegacyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.Activate();
    auto& m = scene.Create("Bridge").Add<LegacyAlertModalMediator>();
    m._openAlertModal = Handle<AlertModalDataEvent>(&open);
    m._openWarningModal = Handle<AlertModalDataEvent>(&openWarning);
    m._closeAlertModal = Handle<GlobalGameEvent>(&close);
    m._closeWarningModal = Handle<GlobalGameEvent>(&closeWarning);
    m._openInfobox = Handle<InfoboxConfigEvent>(&infobox);
    // Both open events share one listener, so last shows that modal data arrived but not through
    // which event. The warning look shows up in log, through its separate close event.
    for (auto* e : {&open, &openWarning}) e->Subscribe(&onData);
    close.Subscribe(&onClose);
    closeWarning.Subscribe(&onCloseWarning);
    infobox.Subscribe(&onInfobox);
  }
  void Send(AppNotification& n) { AppFacade::Instance().SendNotification(n); }

  // Must stay ahead of scene and the event references: members are initialised in declaration
  // order, and those references are obtained from rt.
  Runtime rt{std::make_unique<ManualClock>()};
  Scene& scene = rt.AddScene("S");
  AlertModalDataEvent& open = rt.assets().Create<AlertModalDataEvent>("Open");
  AlertModalDataEvent& openWarning = rt.assets().Create<AlertModalDataEvent>("OpenWarning");
  GlobalGameEvent& close = rt.assets().Create<GlobalGameEvent>("Close");
  GlobalGameEvent& closeWarning = rt.assets().Create<GlobalGameEvent>("CloseWarning");
  InfoboxConfigEvent& infobox = rt.assets().Create<InfoboxConfigEvent>("Infobox");
  std::vector<std::string> log;
  std::shared_ptr<AlertModalData> last;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> onData{[this](auto& d) { last = d; }};
  InternalGameEventListener onClose{[this] { log.push_back("close"); }};
  InternalGameEventListener onCloseWarning{[this] { log.push_back("close warning"); }};
  InternalGameEventListenerOf<std::shared_ptr<model::InfoboxConfig>> onInfobox{
      [this](auto& c) { log.push_back("infobox " + c->titleLoca.value_or("?")); }};
};

}  // namespace

TEST_F(LegacyTest, ADangerousConfirmationRunsTheCallbackThenClosesTheWarningLook) {
  DangerousConfirmNotification n;
  n.titleLocaKey = "T";
  n.contentParams = std::make_shared<model::LocaParams>();
  n.onConfirm = [this] { log.push_back("confirm"); };
  n.onCancel = [this] { log.push_back("cancel"); };
  Send(n);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->titleParams, n.contentParams) << "the title uses the content parameters";
  ASSERT_EQ(last->buttons.size(), 2u);
  EXPECT_EQ(last->buttons[1].buttonStyle, AlertModalButton::ModalButtonStyle::Warning);
  // Button 0 is cancel and button 1 is confirm. Each press runs its own callback first and raises
  // the warning close event after it, so two presses leave four log entries.
  last->buttons[0].modalResponse->OnButtonPressed();
  last->buttons[1].modalResponse->OnButtonPressed();
  EXPECT_EQ(log, (std::vector<std::string>{"cancel", "close warning", "confirm", "close warning"}));
}

TEST_F(LegacyTest, ModalsErrorsClosesAndInfoboxesAreBridged) {
  OpenErrorModalNotification error;
  error.title = "Oops";
  Send(error);
  ASSERT_NE(last, nullptr) << "an error modal reaches the handler of its own class through its base's name";
  EXPECT_TRUE(last->buttons.empty());
  // Closing an error modal raises the ordinary close event, so log gets "close" and not "close
  // warning".
  CloseErrorModalNotification closeError;
  Send(closeError);
  OpenInfoboxNotification info;
  info.titleLocaKey = "Info";
  Send(info);
  EXPECT_EQ(log, (std::vector<std::string>{"close", "infobox Info"}));
}

TEST_F(LegacyTest, ALegacyButtonWithoutCallbackOnlyWarns) {
  // The button is converted directly, without a notification. With a null callback the response
  // must still exist and be pressable, and here the text falls back to the key itself.
  ModalButtonDefinition plain{"Nav/Button/OK", nullptr};
  AlertModalButton b = plain.ConvertToAlertModalButton();
  EXPECT_EQ(b.buttonText->GetText(false), "Nav/Button/OK");
  EXPECT_NO_THROW(b.modalResponse->OnButtonPressed());
  EXPECT_TRUE(log.empty());
}
