// The mock backend's collections, and the mock in front of the transport.
#include <gtest/gtest.h>

#include "backend/endpoints.h"
#include "engine/core/clock.h"
#include "services/dev/mock_backend.h"

using namespace tolva;
using namespace tolva::backend;

namespace {

// Checks how prepared answers take the place of a server's. A collection maps exact paths to
// answers, a composite asks its collections in the order they were added, and an installed mock
// object puts them in front of the HTTP transport. The first two tests call collections directly
// and expect finished tasks; the last sends a request through the API client and runs frames until
// it completes.
ApiResponse Answer(std::string body, int64_t code = 200) {
  ApiResponse r;
  r.responseCode = code;
  r.data = std::move(body);
  return r;
}

/// Runs a task that must finish without frames.
template <class T>
T Now(Task<T> t) {
  // An ASSERT cannot be used in a function that returns a value, so a pending task is reported and
  // Result is still called.
  EXPECT_TRUE(t.IsDone());
  return t.Result();
}

HttpRequestData At(std::string url) {
  return {.uriToSend = std::move(url), .method = "POST", .dataToSend = "", .contentType = "", .headers = {}};
}

TEST(MockBackendTest, CollectionsMatchPathsExactlyAndTheFirstAddedAnswers) {
  auto first = std::make_shared<SimpleMockEndpointCollection>();
  auto second = std::make_shared<SimpleMockEndpointCollection>();
  first->SetOverride("/state/get", Answer("old"));
  // Within one collection the later override replaces the earlier; across collections the one
  // added first wins. The answer is therefore "first", neither "old" nor "second".
  first->SetOverride("/state/get", Answer("first"));
  second->SetOverride("/state/get", Answer("second"));
  second->SetOverride("/time", Answer("time"));
  CompositeMockEndpointCollection all;
  all.AddMockEndpointCollection(first);
  all.AddMockEndpointCollection(second);

  // Host, port and query take no part in the match; only the path does.
  EXPECT_EQ(Now(all.GetResponse(At("http://127.0.0.1:8787/state/get?x=1"), nullptr)).data, "first");
  EXPECT_EQ(Now(all.GetResponse(At("http://127.0.0.1:8787/time"), nullptr)).data, "time");
  EXPECT_FALSE(all.HasOverrideFor("/State/Get"));
  EXPECT_THROW(Now(all.GetResponse(At("http://127.0.0.1:8787/State/Get"), nullptr)), std::logic_error);
  // A single collection throws std::out_of_range, which is itself a std::logic_error, so a handler
  // for the latter catches both.
  EXPECT_THROW(Now(first->GetResponse(At("http://h/other"), nullptr)), std::out_of_range);
  AddressableMockEndpointCollection addressed;
  addressed.SetOverride("/a", "Mock/A");
  EXPECT_THROW(Now(addressed.GetResponse(At("http://h/a"), nullptr)), std::logic_error);
}

TEST(MockBackendTest, PreparedAnswersKeepTheFirstEntryAndTheirStatus) {
  MockApiRequests requests;
  requests.mockRequestsData = {
      {.endPoint = "/state/get", .errorResponseCode = "", .jsonAsBytes = "{\"a\":1}", .jsonFile = ""},
      {.endPoint = "/state/get", .errorResponseCode = "", .jsonAsBytes = "{\"a\":2}", .jsonFile = ""},
      {.endPoint = "/time", .errorResponseCode = "503", .jsonAsBytes = "{}", .jsonFile = ""}};
  // Unlike repeated calls of SetOverride, a repeated entry in this list loses to the earlier one,
  // and ToCollection has to keep that rule.
  EXPECT_EQ(requests.GetResponseJsonFile("/state/get")->jsonAsBytes, "{\"a\":1}");
  EXPECT_EQ(requests.GetResponseJsonFile("/nope"), nullptr);
  auto c = requests.ToCollection();
  EXPECT_EQ(Now(c->GetResponse(At("http://h/state/get"), nullptr)).data, "{\"a\":1}");
  EXPECT_EQ(Now(c->GetResponse(At("http://h/time"), nullptr)).responseCode, 503);
}

TEST(MockBackendTest, TheInstalledMockAnswersConfiguredEndpointsThroughTheClient) {
  Runtime runtime{std::make_unique<ManualClock>()};
  Http http{runtime};
  HttpRequestSystem transport{http};
  TolvaAPIEnvironment environment;
  // The .invalid domain is reserved and never resolves, so an answer can only come from the mock.
  environment.hostUrl = "https://backend.invalid/";
  TolvaAPI api{transport, environment};
  MockServerObject mock;
  auto answers = std::make_shared<SimpleMockEndpointCollection>();
  answers->SetOverride("/time", Answer("{\"time\":1234}"));
  mock.Collections().AddMockEndpointCollection(answers);
  mock.InstallOn(transport, http);
  mock._tolvaAPI = Handle<TolvaAPI>(&api);

  auto request = std::make_shared<TimeRequest>();
  Task<std::shared_ptr<TimeRequest>> t = api.ExecuteIgnoreQueue(request, false);
  for (int i = 0; i < 200 && !t.IsDone(); ++i) runtime.Frame(1.f / 60);
  ASSERT_TRUE(t.IsDone());
  EXPECT_EQ(request->response, 1234);
  // The mock is declared after the transport and so destroyed before it; the transport must not
  // keep a sender that leads to it.
  mock.Uninstall();
  EXPECT_FALSE(transport.sender);
}

}  // namespace
