// The remote calculator against a local HTTP server, the mock service and the fixed-input endpoint.
#include "rules/calculator.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "tests/rules/shipped_rules.h"

using namespace tolva;
using namespace tolva::rules;
using namespace std::chrono_literals;
using proto::matchcalc::MatchInput;
using proto::matchcalc::MatchOutput;

namespace {

/// Answers "/calc" with a match output whose winner tells what arrived: Red for a binary input with the
/// protocol's content type, Blue for JSON; "/fail" with 500.
class CalcServer {
 public:
  CalcServer() {
    // The answer is always 200. If the header or the body is not as expected the winner stays
    // unset, so the test sees a wrong winner instead of a failed request.
    server.Post("/calc", [this](const httplib::Request& req, httplib::Response& res) {
      // Handlers run on the server's threads while the test reads the counter from its own, hence
      // the atomic.
      ++requests;
      MatchOutput out;
      MatchInput in;
      // The body is parsed only if the header matches, and the id must be the 31 that Input()
      // sets. This proves that the content arrived, not just some parsable bytes.
      if (req.get_header_value("Content-Type") == RemoteMatchAlgorithm::kProtobufContentType &&
          in.ParseFromString(req.body) && in.match_id() == 31)
        out.set_winner(proto::SIDE_RED);
      // rfind with position 0 is a prefix test: the JSON must open with matchId.
      if (req.get_header_value("Content-Type") == "application/json" && req.body.rfind("{\"matchId\":31,", 0) == 0)
        out.set_winner(proto::SIDE_BLUE);
      res.set_content(out.SerializeAsString(), "application/x-protobuf");
    });
    // Two 0xFF bytes are a varint that never ends, so the reply succeeds as HTTP but cannot be
    // read as a match output.
    server.Post("/junk", [](const httplib::Request&, httplib::Response& res) { res.set_content("\xff\xff", "x/y"); });
    server.Post("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("boom", "text/plain");
    });
    server.set_keep_alive_max_count(1);
    // The system chooses a free port, and binding happens before the thread starts, so the port is
    // known by the time Url() is called.
    port = server.bind_to_any_port("127.0.0.1");
    // Listening blocks, so it gets its own thread. The constructor then waits until the server
    // runs, so that neither a request nor the destructor's stop can come too early.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~CalcServer() {
    // Stopping makes the listening call return, and only then can the join finish. Destroying a
    // thread that has not been joined would end the program.
    server.stop();
    thread.join();
  }
  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  httplib::Server server;
  std::atomic<int> requests{0};
  int port = 0;
  std::thread thread;
};

// The result depends on the input alone: match id 31 gives a win chance of 0.31. Nothing in it
// waits, so the tests find the task done without running a frame.
class FixedCalculator : public IMatchAlgorithm {
 public:
  Task<MatchOutput> Calculate(const MatchInput& input) override {
    ++calls;
    MatchOutput out;
    out.set_win_chance_blue(static_cast<float>(input.match_id()) / 100);
    co_return out;
  }
  int calls = 0;
};

class CalculatorTest : public ::testing::Test {
 protected:
  // The runtime must stay declared before http, which is constructed from it and destroyed before
  // it.
  Runtime runtime;
  Http http{runtime};
  std::shared_ptr<const IAlgorithmSettings> rules = tolva::testing::ShippedCatalogue();

  /// Runs frames until the task ends; the wall-clock bound only keeps a broken build from hanging.
  template <class T>
  void Await(const Task<T>& task) {
    auto giveUp = std::chrono::steady_clock::now() + 15s;
    while (!task.IsDone() && std::chrono::steady_clock::now() < giveUp) {
      // The task advances with the runtime's frames, while the server works in real time on its
      // own threads; the short sleep gives it room between frames.
      runtime.Frame(0.016f);
      std::this_thread::sleep_for(1ms);
    }
    // A fatal assertion needs a function returning void, and it leaves only Await, not the test
    // that called it.
    ASSERT_TRUE(task.IsDone());
  }
  MatchInput Input() {
    MatchInput in;
    in.set_match_id(31);
    return in;
  }
};

}  // namespace

TEST_F(CalculatorTest, SendsTheInputInEitherFormAndReadsTheOutput) {
  CalcServer server;
  // Each format is paired with the winner the server gives for it, so a request sent in the wrong
  // form shows up as the other side or none.
  for (auto [format, winner] : {std::pair{RemoteMatchAlgorithm::InputFormat::Protobuf, proto::SIDE_RED},
                                std::pair{RemoteMatchAlgorithm::InputFormat::Json, proto::SIDE_BLUE}}) {
    RemoteMatchAlgorithm calculator(http, server.Url("/calc"), HttpMethod::Post, format, rules);
    auto task = calculator.Calculate(Input());
    Await(task);
    EXPECT_EQ(task.Result().winner(), winner);
  }
  RemoteMatchAlgorithm junk(http, server.Url("/junk"), HttpMethod::Post, RemoteMatchAlgorithm::InputFormat::Protobuf,
                            rules);
  auto task = junk.Calculate(Input());
  Await(task);
  // Calculate itself does not throw for an unreadable reply; the error is kept in the task and
  // comes out of Result().
  EXPECT_THROW(task.Result(), std::runtime_error);
}

TEST_F(CalculatorTest, FailuresArriveAsTheirErrors) {
  CalcServer server;
  RemoteMatchAlgorithm none(http, server.Url("/calc"), HttpMethod::Post, RemoteMatchAlgorithm::InputFormat::None,
                            rules);
  auto unsent = none.Calculate(Input());
  // No frame has run, yet the task is done: an unsupported format is refused before anything is
  // sent.
  ASSERT_TRUE(unsent.IsDone());
  try {
    unsent.Result();
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Unsupported InputFormat: None");
  }

  std::vector<std::string> errors;
  // The callback holds a reference to the local list and must be unsubscribed before that list
  // goes away. Unsubscribing right after the first failure also keeps the later network error out
  // of the count.
  int token = log::Subscribe([&](const LogEntry& e) {
    if (e.level == LogLevel::Error) errors.push_back(e.text);
  });
  // Raising the console level only quiets the output; subscribers still receive the error entry.
  log::SetConsoleLevel(LogLevel::Exception);
  RemoteMatchAlgorithm failing(http, server.Url("/fail"), HttpMethod::Post, RemoteMatchAlgorithm::InputFormat::Json,
                               rules);
  auto task = failing.Calculate(Input());
  Await(task);
  log::Unsubscribe(token);
  try {
    task.Result();
    ADD_FAILURE();
  } catch (const RemoteMatchAlgorithm::ServiceError& e) {
    EXPECT_EQ(e.StatusCode(), 500);
  }
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.at(0).rfind("Matchcalc returned error 500: ", 0), 0u) << errors.at(0);
  // Only "/calc" counts requests, so zero shows that the calculator without a format never reached
  // the server.
  EXPECT_EQ(server.requests, 0);

  // Nothing is expected to listen on port 1, so no HTTP status ever arrives. That is a network
  // error, kept apart from the service error above.
  RemoteMatchAlgorithm nobody(http, "http://127.0.0.1:1/calc", HttpMethod::Post,
                              RemoteMatchAlgorithm::InputFormat::Json, rules);
  auto lost = nobody.Calculate(Input());
  Await(lost);
  EXPECT_THROW(lost.Result(), RemoteMatchAlgorithm::NetworkError);
}

TEST_F(CalculatorTest, TheServiceKeepsOneBuilderAndTheEndpointCalculatesFromItsInput) {
  auto calculator = std::make_shared<FixedCalculator>();
  MockMatchService service(rules, calculator);
  // Comparing addresses shows that repeated calls return the same builder, so what one caller sets
  // is seen by the next.
  EXPECT_EQ(&service.InputBuilder(), &service.InputBuilder());
  auto served = service.Calculate(Input());
  ASSERT_TRUE(served.IsDone());
  EXPECT_FLOAT_EQ(served.Result().win_chance_blue(), 0.31f);

  StaticInputMatchMEC endpoint(calculator);
  EXPECT_TRUE(endpoint.HasOverrideFor("/matchv3/getDetails"));
  // The path is compared with exact case.
  EXPECT_FALSE(endpoint.HasOverrideFor("/matchv3/getdetails"));
  EXPECT_FALSE(endpoint.HasOverrideFor(""));
  // Without an input there is nothing to calculate from, so the endpoint reports an error and does
  // not call the calculator.
  EXPECT_THROW(endpoint.GetResponse("http://mock/matchv3/getDetails").Result(), std::logic_error);
  endpoint.SetInput(Input());
  // The second round shows that the input stays set after use.
  for (int i = 0; i < 2; ++i) {
    auto response = endpoint.GetResponse("http://mock/matchv3/getDetails");
    ASSERT_TRUE(response.IsDone());
    EXPECT_EQ(response.Result().url, "http://mock/matchv3/getDetails");
    EXPECT_EQ(response.Result().status, 200);
    EXPECT_EQ(response.Result().method, "POST");
    MatchOutput out;
    ASSERT_TRUE(out.ParseFromString(response.Result().body));
    EXPECT_FLOAT_EQ(out.win_chance_blue(), 0.31f);
  }
  // One call came from the service and two from the endpoint. The endpoint therefore calculates
  // anew for each request, and the attempt without an input added none.
  EXPECT_EQ(calculator->calls, 3);
}
