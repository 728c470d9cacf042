// The alert layer from the shipped templates: every look shows its records, its buttons follow their styles,
// a press runs the response, and a waiting alert ends however it goes away.
#include "engine/core/scheduler.h"
#include "shell/modals/alert_modal_system.h"
#include "tests/shell/modals/modal_scene.h"

using namespace tolva;
using Style = AlertModalButton::ModalButtonStyle;

namespace {

// Dialog is an ordinary modal that starts closed and that the alerts open above. Alerts brings the
// three looks the tests address by path: StandardAlert, CTAAlert and WarningAlert.
const char* kScene = R"(
- {name: Main, use: MainCanvas}
- {name: Dialog, use: KitModal, title: Under, order: 534}
- {name: Alerts, use: AlertModalLayer}
)";

// Writes its name to the log when its button is pressed and does nothing else: it raises no close
// event, so an alert built with it has to be closed by the test. The log is held by reference and
// must outlive the alert's record.
struct Pressed : AlertModalButton::AlertModalResponseHandler {
  explicit Pressed(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  void OnButtonPressed() override { log.push_back(name); }
  std::vector<std::string>& log;
  std::string name;
};

class AlertLayerTest : public modal_test::ModalScene {
 protected:
  void SetUp() override { Load(kScene); }
  // Each look has its own event: OpenAlertModal shows StandardAlert, OpenCTAModal shows CTAAlert
  // and OpenWarningModal shows WarningAlert.
  AlertModalDataEvent& Open(const char* name) { return Asset<AlertModalDataEvent>(name); }
  // One event serves all looks, so raising it closes whichever of them are open.
  GlobalGameEvent& Close() { return Asset<GlobalGameEvent>("CloseAlertModal"); }
  WidgetsFromAlertModalButtons& Buttons(const std::string& look) {
    return *Find("Alerts/" + look + "/Frame/Holder/Panel/Foot/Buttons")->Get<WidgetsFromAlertModalButtons>();
  }
  // Asks the transition and not the object's active flag, so the answer follows the opening and
  // closing of the look.
  bool Up(const std::string& look) { return !Find("Alerts/" + look + "/Frame")->Get<ModalTransition>()->IsHidden(); }
  /// The visible look of row `i`, with its caption (styled texts end in a space).
  std::string RowLook(const std::string& look, size_t i) {
    // A missing row becomes a text, so a wrong row count shows up as a readable mismatch instead
    // of a null access.
    Object* row = Buttons(look).Row(i);
    if (!row) return "<no row>";
    // A row carries one object for each style and shows the one its button asks for. The first
    // active one names the row, as in "Warning OK ".
    for (const char* style : {"Normal", "CTA", "Warning"})
      if (row->Find(std::string("Looks/") + style)->ActiveSelf())
        return std::string(style) + " " + row->Find(std::string("Looks/") + style + "/Caption")->Get<Label>()->text;
    return "<hidden>";
  }
  // Neither the row nor the style is checked, so call this only once the look is open and the row
  // is known to exist in that style.
  Object& RowButton(const std::string& look, size_t i, const char* style) {
    return *Buttons(look).Row(i)->Find(std::string("Looks/") + style);
  }
  // Row 0 is Cancel in the Normal style and logs "no"; row 1 is OK in the Warning style and logs
  // "yes". The title is raw text, while the body is a key whose AMOUNT parameter turns it into
  // "Confirm 300".
  std::shared_ptr<AlertModalData> Confirmation(std::vector<std::string>& log) {
    auto d = std::make_shared<AlertModalData>();
    d->title = model::MessageText::FromRawString("Release #player?");
    d->content = model::MessageText::FromLocaKey("Nav/Button/ConfirmPrice");
    d->contentParams = std::make_shared<model::LocaParams>(model::LocaParams{{"AMOUNT", "300"}});
    d->buttons.push_back(
        AlertModalUtils::Button(Style::Normal, "Nav/Button/Cancel", std::make_shared<Pressed>(log, "no")));
    d->buttons.push_back(
        AlertModalUtils::Button(Style::Warning, "Nav/Button/OK", std::make_shared<Pressed>(log, "yes")));
    return d;
  }
};

}  // namespace

TEST_F(AlertLayerTest, EachLookShowsItsRecordWithTextsAndStyledButtons) {
  std::vector<std::string> log;
  Open("OpenWarningModal").Invoke(Confirmation(log));
  // Twenty frames are the tests' usual wait for a transition to run to its end.
  Frames(20);
  EXPECT_TRUE(Up("WarningAlert"));
  EXPECT_FALSE(Up("StandardAlert") || Up("CTAAlert")) << "only the look whose event was raised";
  // Raw text is not translated, yet it is still styled: the word with the hash sign gets the
  // Hashtag style around it.
  EXPECT_EQ(Text("Alerts/WarningAlert/Frame/Holder/Panel/Head/Title"), "Release <style=Hashtag>#player?</style> ");
  EXPECT_EQ(Text("Alerts/WarningAlert/Frame/Holder/Panel/Scroll/Content/Body"), "Confirm 300 ");
  ASSERT_EQ(Buttons("WarningAlert").RowCount(), 2u);
  EXPECT_EQ(RowLook("WarningAlert", 0), "Normal Cancel ");
  EXPECT_EQ(RowLook("WarningAlert", 1), "Warning OK ");

  Tap(RowButton("WarningAlert", 1, "Warning"));
  EXPECT_EQ(log, (std::vector<std::string>{"yes"})) << "the press runs the pressed button's response only";

  // The standard alert builds its own single OK button from the close event, so no response is
  // passed in. The warning above is still open at this point, because its handler only wrote to
  // the log.
  AlertModalUtils::SendStandardAlert("Nav/Button/Gaminghouse", "Nav/Button/Cancel", &Open("OpenCTAModal"), &Close());
  Frames(20);
  EXPECT_TRUE(Up("CTAAlert"));
  EXPECT_EQ(Text("Alerts/CTAAlert/Frame/Holder/Panel/Head/Title"), "Gaming house ");
  ASSERT_EQ(Buttons("CTAAlert").RowCount(), 1u);
  EXPECT_EQ(RowLook("CTAAlert", 0), "Normal OK ");
  Tap(RowButton("CTAAlert", 0, "Normal"));
  Frames(20);
  EXPECT_FALSE(Up("CTAAlert") || Up("WarningAlert")) << "the shared close event closes every look";
  EXPECT_EQ(Buttons("CTAAlert").RowCount(), 0u) << "a closed look lets go of its record";
}

TEST_F(AlertLayerTest, AWaitingAlertEndsByOkByReplacementAndByCloseAll) {
  int finished = 0;
  // The lambda is kept in a named local because a coroutine made from a lambda reads its captures
  // through the lambda object, which must therefore live until the last wait has ended.
  auto wait = [&]() -> Task<void> {
    co_await AlertModalUtils::SendStandardAlertAndWaitForClose("Nav/Button/OK", "Nav/Button/Cancel",
                                                               &Open("OpenAlertModal"), &Close());
    ++finished;
  };
  Task<void> pressed = wait();
  Frames(20);
  Tap(RowButton("StandardAlert", 0, "Normal"));
  Frames(20);
  EXPECT_EQ(finished, 1) << "OK";
  EXPECT_FALSE(Up("StandardAlert"));

  Task<void> replaced = wait();
  Frames(20);
  // A plain alert on the same look pushes out the waiting record. The old wait must end then,
  // although neither its button nor the close event was used.
  AlertModalUtils::SendStandardAlert("Nav/Button/OK", "Nav/Button/OK", &Open("OpenAlertModal"), &Close());
  Frames(20);
  EXPECT_EQ(finished, 2) << "another record on the same look replaced it";
  EXPECT_TRUE(Up("StandardAlert"));

  // This wait replaces the plain alert from the step before. Nobody waited on that one, so
  // finished stays at 2 until all modals are closed.
  Task<void> closedAll = wait();
  Frames(20);
  CanvasUpdater::CloseAllModals();
  Frames(20);
  EXPECT_EQ(finished, 3) << "closed without a press";
  EXPECT_TRUE(CanvasUpdater::Stack().empty());
}

TEST_F(AlertLayerTest, AnAlertOverAModalKeepsItDrawnBehindItsDimmerAndReturnsToIt) {
  ModalTransition& dialog = *Find("Dialog")->Get<ModalTransition>();
  Canvas& dialogCanvas = *Find("Dialog")->Get<Canvas>();
  dialog.PlayIn();
  Frames(20);
  AlertModalUtils::SendStandardAlert("Nav/Button/OK", "Nav/Button/Cancel", &Open("OpenAlertModal"), &Close());
  Frames(20);
  EXPECT_TRUE(Up("StandardAlert"));
  EXPECT_TRUE(dialogCanvas.Enabled()) << "the modal below shows through the alert's dimmer";
  // The stack lists open canvases from the bottom up: the dialog was opened first and stays at the
  // front, with the alert behind it in the list.
  ASSERT_EQ(CanvasUpdater::Stack().size(), 2u);
  EXPECT_EQ(CanvasUpdater::Stack().front(), &dialogCanvas);

  Tap(RowButton("StandardAlert", 0, "Normal"));
  Frames(20);
  EXPECT_FALSE(Up("StandardAlert"));
  EXPECT_FALSE(dialog.IsHidden());
  EXPECT_TRUE(dialogCanvas.Enabled());
  // Only the alert's canvas leaves the stack, so the dialog is on top again without having been
  // opened a second time.
  EXPECT_EQ(CanvasUpdater::Stack(), std::vector<Canvas*>{&dialogCanvas});
  CanvasUpdater::CloseAllModals();
  Frames(20);
}

TEST_F(AlertLayerTest, AnAlertThatBeginsToCloseLeavesTheNextTapToWhatShowsBelowIt) {
  // A confirmation whose answer opens another alert: the first fades out while the game waits for its server (the
  // clock stands still then), and the second comes in below it. The fading one must take no tap meanwhile.
  std::vector<std::string> log;
  AlertModalUtils::SendStandardAlert("Nav/Button/Gaminghouse", "Nav/Button/Cancel", &Open("OpenCTAModal"), &Close());
  Frames(20);
  ASSERT_TRUE(Up("CTAAlert"));
  Tap(RowButton("CTAAlert", 0, "Normal"));
  auto& ui = UiSystem::Get();
  // The hit test reads laid-out rectangles, so the layout is brought up to date first. No frames
  // are run between the tap and this check, because the alert has to stop taking taps when it
  // begins to close, not when its fade ends.
  ui.LayoutNow();
  Object* hit = ui.HitTest(ui.ToPixels({270, 540}));
  EXPECT_FALSE(hit && hit->Path().starts_with("Alerts/CTAAlert")) << "the closing alert took a tap: " << hit->Path();

  Open("OpenAlertModal").Invoke(Confirmation(log));
  // Far fewer than the usual 20 frames, so the tap comes early in the second alert's life, soon
  // after the first began to fade.
  Frames(6);
  Tap(RowButton("StandardAlert", 1, "Warning"));
  EXPECT_EQ(log, (std::vector<std::string>{"yes"})) << "the next alert takes its taps";
  CanvasUpdater::CloseAllModals();
  Frames(20);
}

TEST_F(AlertLayerTest, APriceInTheBodyAndOnAButtonShowsItsCurrencyIconNotItsMarkup) {
  std::vector<std::string> log;
  auto d = std::make_shared<AlertModalData>();
  d->title = model::MessageText::FromRawString("Sell player");
  d->content = model::MessageText::FromRawString("Sell this player for <sprite name=\"VC\"> 520?");
  // The caption is a translated text with an AMOUNT parameter, so here the icon's markup arrives
  // through the parameter and not in the text itself as it does in the body.
  auto sell = AlertModalUtils::Button(Style::Warning, "Nav/Button/ConfirmPrice", std::make_shared<Pressed>(log, "yes"));
  sell.buttonTextParams =
      std::make_shared<model::LocaParams>(model::LocaParams{{"AMOUNT", "<sprite name=\"VC\"> 520"}});
  d->buttons.push_back(sell);
  Open("OpenWarningModal").Invoke(d);
  Frames(20);
  ASSERT_TRUE(Up("WarningAlert"));
  auto shown = [&](const std::string& path) { return Find(path)->Get<Label>()->VisibleText(); };
  // The markup leaves no characters behind, but the blanks on either side of it remain: "for
  // <sprite name="VC"> 520?" reads "for  520?" with two spaces.
  EXPECT_EQ(shown("Alerts/WarningAlert/Frame/Holder/Panel/Scroll/Content/Body"), "Sell this player for  520? ");
  const std::string caption = shown("Alerts/WarningAlert/Frame/Holder/Panel/Foot/Buttons/Row/Looks/Warning/Caption");
  // Only the parts that matter are compared, so the caption's translated wording may change
  // without breaking the test.
  EXPECT_EQ(caption.find("sprite"), std::string::npos) << caption;
  EXPECT_NE(caption.find("520"), std::string::npos) << caption;
  CanvasUpdater::CloseAllModals();
  Frames(20);
}

TEST_F(AlertLayerTest, AModalOpenedAgainWhileItFadesOutStaysOpenAndTakesTaps) {
  // A closing modal lets taps through, so what opened it can be tapped again before its fade ends.
  ModalTransition& dialog = *Find("Dialog")->Get<ModalTransition>();
  Canvas& canvas = *Find("Dialog")->Get<Canvas>();
  // Each length is well under the 20 frames given to a whole transition, so the second PlayIn
  // meets a fade that is at a different stage each time.
  for (int fade : {1, 2, 3, 5}) {
    dialog.PlayIn();
    Frames(20);
    dialog.PlayOut();
    Frames(fade);
    dialog.PlayIn();
    Frames(20);
    // The end of the abandoned fade must not hide the dialog afterwards. Waiting a full 20 frames
    // after the second PlayIn gives it time to do so if it still could.
    EXPECT_FALSE(dialog.IsHidden()) << "opened again " << fade << " frames into its fade";
    EXPECT_TRUE(canvas.Enabled()) << "opened again " << fade << " frames into its fade";
    auto& ui = UiSystem::Get();
    ui.LayoutNow();
    Object* hit = ui.HitTest(ui.ToPixels({270, 540}));
    EXPECT_TRUE(hit && hit->Path().starts_with("Dialog")) << fade << ": " << (hit ? hit->Path() : "nothing");
    // Leaves the dialog closed, so the next length starts from the same state.
    dialog.PlayOut();
    Frames(20);
  }
}

TEST_F(AlertLayerTest, AnAlertAskedForAgainWhileItFadesOutComesBack) {
  // Its first tap closes the question; a second tap on what asked it, before the fade ends, asks again.
  for (int fade : {0, 1, 2, 3, 5}) {
    std::vector<std::string> log;
    Open("OpenAlertModal").Invoke(Confirmation(log));
    Frames(20);
    ASSERT_TRUE(Up("StandardAlert"));
    // Pressing Cancel only logs "no". The close itself comes from the event raised next, standing
    // in for a response that closes the alert.
    Tap(RowButton("StandardAlert", 0, "Normal"));
    Close().Invoke();
    Frames(fade);
    Open("OpenAlertModal").Invoke(Confirmation(log));
    Frames(20);
    EXPECT_TRUE(Up("StandardAlert")) << "asked again " << fade << " frames into its fade";
    // A closing look lets go of its record, and that must not strike the record that came in
    // meanwhile: with fade 3, a late release would leave 0 rows instead of 2.
    ASSERT_EQ(Buttons("StandardAlert").RowCount(), 2u) << "asked again " << fade << " frames into its fade";
    auto& ui = UiSystem::Get();
    ui.LayoutNow();
    // Aims at the middle of the second button, so the check fails as well if the look is drawn but
    // something else takes its taps.
    const Rect& r = RowButton("StandardAlert", 1, "Warning").WorldRect();
    Object* hit = ui.HitTest(ui.ToPixels({r.x + r.w / 2, r.y + r.h / 2}));
    EXPECT_TRUE(hit && hit->Path().starts_with("Alerts/StandardAlert"))
        << fade << ": " << (hit ? hit->Path() : "nothing");
    Close().Invoke();
    Frames(20);
  }
}
