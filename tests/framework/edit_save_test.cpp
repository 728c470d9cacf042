// Saving an edit: through a test's sender or the API client, and what a failed or abandoned save leaves in the log.
#include "framework/edit_save.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "engine/scene/runtime.h"
#include "framework/request_sender.h"
#include "tests/engine/log_lines.h"

using namespace tolva;

namespace {

struct Request {
  int value = 0;
};

struct Api {
  std::vector<int> executed;
  // The body awaits nothing, so the value is recorded during the call itself and the tests can
  // read executed without running a frame.
  Task<void> Execute(std::shared_ptr<Request> r) {
    executed.push_back(r->value);
    co_return;
  }
};

}  // namespace

TEST(EditSave, ATestsSenderTakesTheRequestInPlaceOfTheApiClient) {
  Runtime rt(std::make_unique<ManualClock>());
  Api api;
  RequestSender<Request> send;
  Task<void> first = send(&api, std::make_shared<Request>(Request{1}));
  EXPECT_EQ(api.executed, std::vector<int>{1}) << "no sender: the API client";
  std::vector<int> sent;
  // Holds sent by reference, so sent must be alive whenever the sender is called.
  send = [&](std::shared_ptr<Request> r) -> Task<void> {
    sent.push_back(r->value);
    co_return;
  };
  // With a sender assigned the client is not needed, so a null pointer will do: sent gains 2 and
  // executed stays {1}.
  Task<void> second = send(static_cast<Api*>(nullptr), std::make_shared<Request>(Request{2}));
  EXPECT_EQ(sent, std::vector<int>{2});
  EXPECT_EQ(api.executed, std::vector<int>{1});
}

TEST(EditSave, AFailedSaveIsAWarningAndAnAbandonedOneSaysNothing) {
  Runtime rt(std::make_unique<ManualClock>());
  tolva::testing::LogLines lines;
  // Held in optionals so that one source can be destroyed without a result while its save still
  // waits on it.
  std::optional<Completion<void>> refused{std::in_place}, abandoned{std::in_place}, done{std::in_place};
  Task<void> a = SaveEdit(refused->task(), "BansSystem", "the bans");
  Task<void> b = SaveEdit(abandoned->task(), "PicksSystem", "the pick strategy");
  Task<void> c = SaveEdit(done->task(), "TacticSystem", "the set-up");
  refused->SetException(std::make_exception_ptr(std::runtime_error("the server said no")));
  abandoned.reset();
  done->SetResult();
  // The three outcomes are set first; one frame then gives the waiting saves a turn before they
  // are checked.
  rt.Frame(1 / 60.f);
  for (Task<void>* t : {&a, &b, &c}) {
    EXPECT_TRUE(t->IsDone());
    EXPECT_FALSE(t->Failed()) << "a save's failure goes no further";
  }
  // The line joins the system's name, the words for what was saved and the exception's message.
  EXPECT_EQ(lines.Count(LogLevel::Warning, "BansSystem: saving the bans stopped: the server said no"), 1);
  EXPECT_EQ(lines.Count("PicksSystem"), 0) << "a save whose owner went away ends quietly";
  EXPECT_EQ(lines.Count("TacticSystem"), 0);
}
