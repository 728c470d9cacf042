/*
 * Raises alerts through the helper functions and checks what they carry and what their buttons
 * trigger. The fixture's listeners keep the raised alert data and write close, screen and room
 * events into one shared log. Press then runs a button's response on the latest alert, so a test
 * can follow the path from alert to button to event and check the sequence.
 */
#include "variables/alert_modal.h"

#include <gtest/gtest.h>

#include "engine/core/scheduler.h"
#include "engine/scene/runtime.h"

using namespace tolva;
using Style = AlertModalButton::ModalButtonStyle;

namespace {

struct AlertFixture : ::testing::Test {
  Runtime rt{std::make_unique<ManualClock>()};
  AlertModalDataEvent& open = rt.assets().Create<AlertModalDataEvent>("OpenAlert");
  GlobalGameEvent& close = rt.assets().Create<GlobalGameEvent>("CloseAlert");
  NavigationScreenEvent& openScreen = rt.assets().Create<NavigationScreenEvent>("OpenScreen");
  StringEvent& scrollToRoom = rt.assets().Create<StringEvent>("ScrollToRoom");
  NavigationScreen& house = rt.assets().Create<NavigationScreen>("GamingHouse");

  std::vector<std::shared_ptr<AlertModalData>> raised;
  // One log for all three events, because separate lists could not show which came first.
  std::vector<std::string> order;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> onOpen{[this](auto& d) { raised.push_back(d); }};
  InternalGameEventListener onClose{[this] { order.push_back("close"); }};
  InternalGameEventListenerOf<Handle<NavigationScreen>> onScreen{[this](auto&) { order.push_back("screen"); }};
  InternalGameEventListenerOf<std::optional<std::string>> onRoom{
      [this](auto& room) { order.push_back("room " + room.value_or("?")); }};

  void SetUp() override {
    open.Subscribe(&onOpen);
    close.Subscribe(&onClose);
    openScreen.Subscribe(&onScreen);
    scrollToRoom.Subscribe(&onRoom);
  }
  // Acts on the most recent alert, so one must have been raised before. An index without a button
  // throws from at() instead of reading past the end.
  void Press(int button) { raised.back()->buttons.at(button).modalResponse->OnButtonPressed(); }
};

}  // namespace

TEST_F(AlertFixture, StandardAlertHasOneOkButtonAndSharesItsParameters) {
  AlertModalUtils::SendStandardAlert("T", "C", &open, &close);
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_FALSE(raised[0]->titleParams || raised[0]->contentParams);
  ASSERT_EQ(raised[0]->buttons.size(), 1u);
  EXPECT_EQ(raised[0]->buttons[0].buttonStyle, Style::Normal);
  EXPECT_EQ(raised[0]->buttons[0].buttonText->text, "Nav/Button/OK");

  // The same helper is reached through AlertModalData here, this time with parameters.
  auto params = std::make_shared<model::LocaParams>(model::LocaParams{{"AMOUNT", "5"}});
  AlertModalData::SendStandardAlert("T", "C", &open, &close, params);
  EXPECT_EQ(raised[1]->titleParams, raised[1]->contentParams) << "one map object for both";
  EXPECT_EQ(raised[1]->title->text, "T");
  EXPECT_EQ(raised[1]->content->text, "C");
}

TEST_F(AlertFixture, RoomRedirectionShowsItsButtonOnlyWhenAskedAndRaisesInOrder) {
  // A room and a screen are passed in both calls; the last argument alone decides whether the
  // second button appears.
  AlertModalUtils::SendStandardAlertWithGamingHouseRoomRedirection("T", "C", &open, &close, "ANALYSTS", &house,
                                                                   &openScreen, &scrollToRoom, false);
  EXPECT_EQ(raised.back()->buttons.size(), 1u);
  AlertModalUtils::SendStandardAlertWithGamingHouseRoomRedirection("T", "C", &open, &close, "ANALYSTS", &house,
                                                                   &openScreen, &scrollToRoom, true);
  ASSERT_EQ(raised.back()->buttons.size(), 2u);
  EXPECT_EQ(raised.back()->buttons[1].buttonStyle, Style::CTA);
  // The screen must open before the scroll request names the room. The log holds no "close", so
  // this button does not raise the close event itself.
  Press(1);
  EXPECT_EQ(order, (std::vector<std::string>{"screen", "room ANALYSTS"}));

  order.clear();
  AlertModalUtils::SendStandardAlertWithRedirection("T", "C", "Go", &open, &close, &house, &openScreen);
  Press(1);
  EXPECT_EQ(order, (std::vector<std::string>{"screen"})) << "no scroll event, no room";
}

TEST_F(AlertFixture, WaitingAlertCompletesOnceAfterTheCloseEvent) {
  bool finished = false;
  // The coroutine uses the lambda's captures after it was suspended, so body has to outlive the
  // task; declaring it first ensures that.
  auto body = [&]() -> Task<void> {
    co_await AlertModalUtils::SendStandardAlertAndWaitForClose("T", "C", &open, &close);
    order.push_back("done");
    finished = true;
  };
  Task<void> t = body();
  ASSERT_EQ(raised.size(), 1u) << "raised before the caller gets the task";
  EXPECT_FALSE(finished);
  Press(0);
  rt.Frame(0.016f);
  EXPECT_TRUE(finished);
  // The button still raises the close event a second time, but the waiting task has already ended,
  // so the log gains another "close" and no second "done".
  Press(0);
  rt.Frame(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"close", "done", "close"}));
}
