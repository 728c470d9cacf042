// Gift codes on the client as content wires them: a blank code sends nothing; a redeemed one closes the modal
// before the success alert, whose second button opens the inbox; a refused one shows the backend's message and
// leaves the modal open; the rejection is read from the 400 answer's body; the modal's field types capitals.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "engine/services/json.h"
#include "engine/ui/label.h"
#include "features/redeem/redeem_requests.h"
#include "features/redeem/redeem_system.h"
#include "tests/engine/ui/scene_fixture.h"
#include "tests/game_assets.h"

using namespace tolva;

namespace {

// A null message and one without text both read as "", so a wrong alert fails a comparison instead
// of crashing the test.
std::string Text(const model::Ptr<model::MessageText>& m) { return m ? m->text.value_or("") : ""; }

// Writes "close" into a list it shares with the alert handler, which is how a test sees which
// event came first. Invoke doesn't check the pointer, so order must be set before the event can be
// raised.
struct Count : IGameEventListener {
  std::vector<std::string>* order = nullptr;
  void Invoke() override { order->push_back("close"); }
};

class RedeemCodeSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<RedeemCodeSystem>("RedeemCodeSystem");
    // The code is recorded before the refusal is thrown, so a refused code still counts as sent.
    // The exception is the type that RedeemCodeRequest::ProcessResponse throws for a 400, built
    // from the same kind of JSON body.
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
      if (auto* redeem = dynamic_cast<backend::RedeemCodeRequest*>(r.get())) sent.push_back(redeem->body.code);
      if (!refusal.empty()) throw backend::RedeemCodeException(refusal);
      co_return;
    };
    alerts.handler = [this](const std::shared_ptr<AlertModalData>& a) {
      alert = a;
      order.push_back("alert");
    };
    sys->_openAlertModalEvent->Subscribe(&alerts);
    closes.order = &order;
    sys->_closeRedeemCodeModalEvent->Subscribe(&closes);
    screens.handler = [this](const Handle<NavigationScreen>& s) { shown = s.get(); };
    sys->_openScreenEvent->Subscribe(&screens);
  }
  // The three listeners are members of this fixture and the events are reached through sys, so
  // they are unsubscribed while game still holds the system.
  void TearDown() override {
    sys->_openAlertModalEvent->Unsubscribe(&alerts);
    sys->_closeRedeemCodeModalEvent->Unsubscribe(&closes);
    sys->_openScreenEvent->Unsubscribe(&screens);
    game.reset();
    rt.reset();
  }
  // RedeemCodeAsync takes no argument: the code has to be in the _redeemCode variable before the
  // call. The frame afterwards lets work left for the next tick finish before a test checks
  // anything.
  void Redeem(const std::string& code) {
    sys->_redeemCode->Set(code);
    sys->RedeemCodeAsync();
    rt->Frame(0.016f);
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  RedeemCodeSystem* sys = nullptr;
  std::vector<std::string> sent, order;
  std::string refusal;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> alerts;
  InternalGameEventListenerOf<Handle<NavigationScreen>> screens;
  Count closes;
  std::shared_ptr<AlertModalData> alert;
  NavigationScreen* shown = nullptr;
};

TEST_F(RedeemCodeSystemTest, ABlankCodeSendsNothingAndShowsNothing) {
  // Empty, spaces only, and a tab between spaces: a tab counts as blank too. Since order collects
  // both closes and alerts, its being empty rules out either.
  for (const std::string code : {"", "   ", " \t "}) Redeem(code);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(order.empty());
}

TEST_F(RedeemCodeSystemTest, ARedeemClosesTheModalBeforeTheSuccessAlertWhoseSecondButtonOpensTheInbox) {
  Redeem("SPRING 27");  // sent exactly as held, inner space included: the backend judges it
  ASSERT_EQ(sent, std::vector<std::string>{"SPRING 27"});
  EXPECT_EQ(order, (std::vector<std::string>{"close", "alert"}));
  ASSERT_TRUE(alert);
  EXPECT_EQ(Text(alert->title), "Modal/Confirm/RedeemCodeSuccess/Title");
  EXPECT_EQ(Text(alert->content), "Modal/Confirm/RedeemCodeSuccess/Content");
  ASSERT_TRUE(alert->contentParams);
  // The alert's text is a key, and the code reaches it as the GROUP parameter, unchanged.
  EXPECT_EQ(alert->contentParams->at("GROUP"), "SPRING 27");
  ASSERT_EQ(alert->buttons.size(), 2u);
  EXPECT_EQ(Text(alert->buttons[1].buttonText), "Nav/Button/Inbox");
  // No frame runs between the press and the check, so the response has to raise the screen event
  // within this call.
  alert->buttons[1].modalResponse->OnButtonPressed();
  EXPECT_EQ(shown, &game->Get<NavigationScreen>("InboxNav"));
}

TEST_F(RedeemCodeSystemTest, ARefusalShowsTheBackendsMessageAndLeavesTheModalOpen) {
  // This body has no locaParams, so the alert's contentParams stay null; the second refusal below
  // carries DAYS and must hand it on.
  refusal = R"({"errorcode":5,"locaKey":"Modal/Error/RedeemCode/AlreadyUsed"})";
  Redeem("SPRING-27");
  EXPECT_EQ(order, std::vector<std::string>{"alert"}) << "the modal is not closed";
  ASSERT_TRUE(alert);
  EXPECT_EQ(Text(alert->title), "Modal/Error/RedeemCode/Title");
  EXPECT_EQ(Text(alert->content), "Modal/Error/RedeemCode/AlreadyUsed");
  EXPECT_FALSE(alert->contentParams);

  refusal = R"({"errorcode":9,"locaKey":"Modal/Error/RedeemCode/Later","locaParams":{"DAYS":"2"}})";
  Redeem("SPRING-27");
  // The handler replaced alert during the second Redeem, so these checks read the new alert, not
  // the one above.
  ASSERT_TRUE(alert->contentParams);
  EXPECT_EQ(alert->contentParams->at("DAYS"), "2");
}

TEST(RedeemCodeRequestTest, A400IsTheCodesRejectionReadFromItsBody) {
  backend::RedeemCodeRequest request("ABC");
  backend::ApiResponse refused;
  refused.responseCode = 400;
  refused.data = R"({"errorcode":4,"locaKey":"K"})";
  try {
    request.ProcessResponse(refused);
    ADD_FAILURE() << "a 400 is a rejection";
  } catch (const backend::RedeemCodeException& e) {
    EXPECT_EQ(e.GetErrorCode(), 4);
    EXPECT_EQ(e.GetLocaKey(), "K");
    // Parameters absent from the body come back as null, not as an empty map.
    EXPECT_FALSE(e.GetLocaParams());
  }
  // A body that holds no error record is the API client's unreadable answer, not a rejection without a message.
  for (const std::string body : {"", "null", "  null ", "not json", "[1]"}) {
    backend::ApiResponse bad;
    bad.responseCode = 400;
    bad.data = body;
    // "null" and "[1]" are valid JSON, so a parse that succeeds isn't enough: the body must also
    // hold an object. Anything else has to end in JsonError.
    EXPECT_THROW(request.ProcessResponse(bad), JsonError) << body;
  }
}

class RedeemCodeModalTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override {
    Load(R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Panel
      anchor: fill
      RedeemCodeModalWI: {}
      children:
        - name: CodeInput
          size: [800, 120]
          image: {raycast: true}
          textField: {label: "@Canvas/Panel/CodeInput/Text"}
          children:
            - {name: Text, anchor: fill, label: {wrap: false}}
)");
    // The tap selects the field first, because the text events that Type posts name no target of
    // their own.
    Tap(Centre("Canvas/Panel/CodeInput"));
  }
  TextField& field() { return Get<TextField>("Canvas/Panel/CodeInput"); }
  // Posts the whole string as a single text event; the frame that follows lets the field take it
  // in before the caller looks.
  void Type(const std::string& utf8) {
    InputEvent e{};
    e.type = InputEvent::Type::Text;
    e.text = utf8;
    UiSystem::Get().Post(e);
    Frame();
  }
};

TEST_F(RedeemCodeModalTest, TypedLettersGoInAsCapitalsAndReopeningKeepsOneValidator) {
  // The bytes C3 A9 are é in UTF-8 and must become C3 89, É. Capitals are therefore made per
  // character, not per byte, while the hyphen, space and digits pass through.
  Type("spring-\xC3\xA9t\xC3\xA9 27");
  EXPECT_EQ(field().text, "SPRING-\xC3\x89T\xC3\x89 27");
  EXPECT_EQ(Get<Label>("Canvas/Panel/CodeInput/Text").VisibleText(), "SPRING-\xC3\x89T\xC3\x89 27");
  EXPECT_EQ(field().ValidatorCount(), 1u);
  Object& panel = *Find("Canvas/Panel");
  panel.SetActive(false);
  // The modal takes its validator off when it's deactivated. Without that, each reopening would
  // add another, and the count after the two activations below would be 3 instead of 1.
  EXPECT_EQ(field().ValidatorCount(), 0u);
  panel.SetActive(true);
  panel.SetActive(false);
  panel.SetActive(true);
  EXPECT_EQ(field().ValidatorCount(), 1u);
}

// The cases rule out a plain shift by 0x20. It suits é (E9 to C9), but would turn the division
// sign F7 into the multiplication sign D7, and ÿ (FF) into ß (DF), where the right capital is
// U+0178, outside Latin-1. Greek and Cyrillic letters are covered by one case each, and characters
// without a capital come back as they are.
TEST(UpperCaseInvariantTest, LettersOfEveryLanguageSettingGoUpTheSameWay) {
  // The Turkish dotless and dotted i are the locale's business, not a code's: "i" is always "I".
  const std::pair<char32_t, char32_t> cases[] = {{U'a', U'A'},           {U'z', U'Z'},           {U'i', U'I'},
                                                 {U'A', U'A'},           {U'7', U'7'},           {U'-', U'-'},
                                                 {U'\u00E9', U'\u00C9'}, {U'\u00F7', U'\u00F7'}, {U'\u00FF', U'\u0178'},
                                                 {U'\u03B1', U'\u0391'}, {U'\u0436', U'\u0416'}};
  // The cast prints a failing character as its code point number.
  for (auto [in, out] : cases) EXPECT_EQ(UpperCaseInvariant(in), out) << static_cast<uint32_t>(in);
}

}  // namespace
