/*
 * Signs devices in through the login route and checks what their sessions may do afterwards, from
 * reading the state to expiry. A login yields a Signed with the account's id, session and state
 * version; later posts send it whole, or its session with a version picked by hand, and the tests
 * judge the status and the JSON that come back. Time is the fixture's clock, moved by hand, so
 * idle days pass at once. Some checks look past the answers, into the data directory's files and
 * the database.
 */
#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "server/db.h"
#include "server_fixture.h"

using namespace tolva::server;
using tolva::server::test::ServerTest;
using tolva::server::test::Signed;

namespace {

// Reads raw bytes, so text inside a binary database file can be searched. A file that can't be
// opened gives an empty string and no error.
std::string FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST_F(ServerTest, LoginFindsOrCreatesTheDeviceAccount) {
  Signed a1 = Login("device-a"), a2 = Login("device-a"), b = Login("device-b");
  EXPECT_EQ(a1.userId, a2.userId);
  EXPECT_NE(a1.userId, b.userId);
  EXPECT_NE(a1.session, a2.session);
  // Both sessions of the account work, and each reaches its own account.
  for (auto* who : {&a1, &a2, &b}) {
    auto state = Json(Post("/state/get", "", who->session));
    EXPECT_EQ(state["user"].as_object()["userId"].as_int64(), who->userId);
    EXPECT_EQ(state["session"].as_object()["id"].as_string(), who->session);
  }
}

TEST_F(ServerTest, LoginAnswersTheFullStateWhateverTheRequestCarried) {
  // The account exists before the login under test, which then carries a wrong session and a
  // version the server knows; neither may shorten the answer to a delta.
  Signed first = Login("device-a");
  Answer a = Post("/user/login", R"({"authId":"device-a","trackingSessionId":"t-1","deviceInfo":{"platform":"Linux"}})",
                  "stale-session", first.version);
  ASSERT_EQ(a.status, 200);
  auto state = Json(a);
  for (const char* part : {"stateVersion", "user", "session", "tutorialCheckpoints", "cdn"})
    EXPECT_TRUE(state.contains(part)) << part;
  EXPECT_FALSE(state["stateVersion"].as_string().empty());
  EXPECT_EQ(state["user"].as_object()["authType"].as_string(), "GUEST");
  auto& session = state["session"].as_object();
  EXPECT_EQ(session["trackingSessionId"].as_string(), "t-1");
  EXPECT_EQ(session["deviceInfo"].as_object()["platform"].as_string(), "Linux");
  // Until the tutorial exists, a new team starts with its checkpoints complete.
  EXPECT_TRUE(std::ranges::any_of(state["tutorialCheckpoints"].as_array(), [](auto& c) { return c == 299; }));
}

TEST_F(ServerTest, StateGetSendsEverythingOnlyToAClientThatLacksIt) {
  Signed me = Login("device-a");
  auto upToDate = Json(Post("/state/get", "", me));
  EXPECT_EQ(upToDate.size(), 1u) << "only the version";
  EXPECT_EQ(upToDate["stateVersion"].as_string(), me.version);
  // No version, a foreign one and an empty one each count as lacking the state.
  for (std::optional<std::string> header :
       {std::optional<std::string>(), std::optional<std::string>("other-1"), std::optional<std::string>("")}) {
    auto full = Json(Post("/state/get", "", me.session, header));
    EXPECT_TRUE(full.contains("user") && full.contains("session") && full.contains("cdn"));
    EXPECT_EQ(full["stateVersion"].as_string(), me.version);
  }
  // A change moves the version on; its answer to an up-to-date client is a delta.
  Ping(me, 1);
  auto delta = Json(Post("/state/get", "", me));
  EXPECT_EQ(delta.size(), 1u);
  EXPECT_EQ(delta["stateVersion"].as_string(), me.version);
}

TEST_F(ServerTest, AuthIdsAndSessionsAreNeitherStoredNorLogged) {
  server.reset();
  auto options = Options();
  options.logRequests = true;
  server = std::make_unique<Server>(options);
  std::string logged;
  int token = tolva::log::Subscribe([&](const tolva::LogEntry& e) { logged += e.text + "\n"; });
  const std::string authId = "secret-device-7f3a9c";
  Signed me = Login(authId);
  Post("/state/get", "", me);
  Post("/state/get", "", me.session + "x");
  tolva::log::Unsubscribe(token);
  // Finding the refused request proves that logging was on, so the searches below can't pass on an
  // empty log.
  EXPECT_NE(logged.find("state/get 401"), std::string::npos) << logged;
  std::string stored;
  for (auto& e : std::filesystem::directory_iterator(dir.path / "data")) stored += FileBytes(e.path());
  // Guards the search in the same way: an empty or unread directory would hold no secret either.
  ASSERT_GT(stored.size(), 1000u);
  for (const std::string& secret : {authId, me.session}) {
    EXPECT_EQ(stored.find(secret), std::string::npos) << "stored: " << secret;
    EXPECT_EQ(logged.find(secret), std::string::npos) << "logged: " << secret;
  }
}

TEST_F(ServerTest, SessionsExpireWhenIdleAndOnlyTheNewestFewAreKept) {
  Signed oldest = Login("device-a");
  Ping(oldest, 1);
  auto replays = [&] {
    Db reader(dir.path / "data" / "server.db");
    auto& q = reader.Prepare("SELECT count(*) FROM replays");
    return q.Step() ? q.Int(0) : -1;
  };
  EXPECT_EQ(replays(), 1);
  clock->Advance(10);
  std::vector<Signed> later;
  // The clock moves after each login, so the sessions differ in age. These eight make nine with
  // the first, and the oldest is the one dropped.
  for (int i = 0; i < 8; ++i) later.push_back(Login("device-a")), clock->Advance(10);
  EXPECT_EQ(Post("/state/get", "", oldest.session).status, 401);
  EXPECT_EQ(replays(), 0) << "its stored answer went with it";
  EXPECT_EQ(Post("/state/get", "", later.front().session).status, 200);
  // The front session was last used just before this step and the back one is used right after it.
  // Two more days leave the front idle for 31 days and the back for two.
  clock->Advance(29LL * 86'400'000);
  EXPECT_EQ(Post("/state/get", "", later.back().session).status, 200) << "still fresh; touched now";
  clock->Advance(2LL * 86'400'000);
  EXPECT_EQ(Post("/state/get", "", later.front().session).status, 401) << "idle for 31 days";
  EXPECT_EQ(Post("/state/get", "", later.back().session).status, 200) << "used two days ago";
}

TEST_F(ServerTest, NewAccountsAreRateLimited) {
  // The clock stands still during the loop, so all thirty accounts fall in the same minute; 60'001
  // ms later none of them counts any more.
  for (int i = 0; i < 30; ++i)
    ASSERT_EQ(Post("/user/login", R"({"authId":"d)" + std::to_string(i) + "\"}").status, 200);
  EXPECT_EQ(Post("/user/login", R"({"authId":"one-too-many"})").status, 429);
  EXPECT_EQ(Post("/user/login", R"({"authId":"d3"})").status, 200) << "existing accounts still sign in";
  clock->Advance(60'001);
  EXPECT_EQ(Post("/user/login", R"({"authId":"one-too-many"})").status, 200);
}
