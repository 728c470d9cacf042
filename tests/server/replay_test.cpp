/*
 * Sends the same request more than once and checks which copies get the kept answer back and which
 * are applied anew. Where pings are counted, a resend repeats an old count and a new request
 * answers the next one, so the session and state version are held fixed while one thing varies.
 * The last tests also open the server's database beside it to see what the replays table holds.
 */
#include "server/db.h"
#include "server_fixture.h"

using namespace tolva::server;
using tolva::server::test::ServerTest;
using tolva::server::test::Signed;

namespace {

// A body without a debugPing count throws here and fails the test, rather than passing as 0.
int64_t Count(const Answer& a) {
  return boost::json::parse(a.body).as_object()["debugPing"].as_object()["count"].as_int64();
}

}  // namespace

TEST_F(ServerTest, AResentRequestGetsItsFirstAnswerAndAppliesOnce) {
  Signed me = Login("device-a");
  // The same device id gives a second session of the same account: it shares the counter, but its
  // requests are not resends of the first session's.
  Signed otherSession = Login("device-a");
  const std::string v0 = me.version;
  Answer first = Post("/debug/ping", R"({"n":1})", me.session, v0);
  ASSERT_EQ(Count(first), 1);
  EXPECT_EQ(Post("/debug/ping", R"({"n":1})", me.session, v0).body, first.body);
  EXPECT_EQ(Post("/1-0/debug/ping", R"({"n":1})", me.session, v0).body, first.body) << "another version prefix";
  const std::string v1(boost::json::parse(first.body).as_object()["stateVersion"].as_string());

  // Anything that differs is a new request; a copy of any recent one is a resend, whatever came between.
  struct Case {
    const char* what;
    std::string session, body;
    std::optional<std::string> version;
    // A new request takes the counter's next number and a resend repeats its first one, so the
    // rows depend on their order: 2, 1, 3, 4, 4, 5.
    int64_t count;
  } cases[] = {
      {"another body", me.session, R"({"n":2})", v0, 2},
      {"the first again, after another", me.session, R"({"n":1})", v0, 1},
      {"the version of an applied answer", me.session, R"({"n":1})", v1, 3},
      {"no version", me.session, R"({"n":1})", std::nullopt, 4},
      {"the same, resent", me.session, R"({"n":1})", std::nullopt, 4},
      {"another session of the account", otherSession.session, R"({"n":1})", std::nullopt, 5},
  };
  for (auto& c : cases) EXPECT_EQ(Count(Post("/debug/ping", c.body, c.session, c.version)), c.count) << c.what;
}

TEST_F(ServerTest, TheLastAnswerOutlivesTheServer) {
  Signed me = Login("device-a");
  Answer first = Post("/debug/ping", R"({"n":1})", me);
  // The old server has to go first: plain assignment would build the new one on the same data
  // folder while the old was still alive.
  server.reset();
  server = std::make_unique<Server>(Options());
  EXPECT_EQ(Post("/debug/ping", R"({"n":1})", me).body, first.body);
  EXPECT_EQ(Count(Post("/debug/ping", R"({"n":2})", me)), 2);
}

TEST_F(ServerTest, RefusedRequestsAreNotReplayed) {
  server.reset();
  auto options = Options();
  int calls = 0;
  options.extraRoutes = [&](Routes& r) {
    r.Post("test/flaky",
           [&](Call&) -> Reply {
             // Only the first call refuses. Had the 409 been kept, the second post would get it
             // again and calls would stop at 1.
             if (++calls == 1) throw Refusal(409, "not yet");
             return Reply::Json("{\"ok\":true}");
           },
           {.once = true});
  };
  server = std::make_unique<Server>(options);
  Signed me = Login("device-a");
  EXPECT_EQ(Post("/test/flaky", "{}", me).status, 409);
  EXPECT_EQ(Post("/test/flaky", "{}", me).status, 200);
  EXPECT_EQ(Post("/test/flaky", "{}", me).status, 200);
  EXPECT_EQ(calls, 2) << "the third is the second's answer again";
}

TEST_F(ServerTest, ResendsAreKnownForAWhileAndUpToACountPerSession) {
  Signed me = Login("device-a");
  auto ping = [&](int n) {
    return Count(Post("/debug/ping", "{\"n\":" + std::to_string(n) + "}", me.session, me.version));
  };
  // The version is never taken from the answers, so n alone tells these requests apart. After 17
  // of them the newest 16 are n = 2 to 17.
  for (int n = 1; n <= 17; ++n) ASSERT_EQ(ping(n), n);
  EXPECT_EQ(ping(2), 2) << "among the newest 16: its first answer";
  EXPECT_EQ(ping(1), 18) << "the 17th newest is forgotten";
  // By count, n = 3 is still among the newest 16 (3 to 17, then the repeated 1), so only its age
  // can make it new again.
  clock->Advance(16 * 60'000);
  EXPECT_EQ(ping(1), 18) << "the newest outlives the window";
  EXPECT_EQ(ping(3), 19) << "the others do not";
}

// A state answer is tens of kilobytes of text, kept deflated; an answer kept as text, as before, answers its
// resend the same.
TEST_F(ServerTest, AnswersAreKeptDeflatedAndThoseKeptAsTextStillAnswerResends) {
  Signed me = Login("device-a");
  Answer first = Post("/debug/ping", R"({"n":1})", me.session);
  ASSERT_EQ(first.status, 200);
  std::string stored;
  {
    Db reader(dir.path / "data" / "server.db");
    auto& q = reader.Prepare("SELECT answer FROM replays");
    ASSERT_TRUE(q.Step());
    stored = q.Bytes(0);
  }
  EXPECT_LT(stored.size() * 4, first.body.size()) << "kept whole";
  EXPECT_EQ(Post("/debug/ping", R"({"n":1})", me.session).body, first.body);
  // Puts the readable text in place of the deflated bytes; the temporary connection closes at the
  // end of this statement, before the resend.
  Db(dir.path / "data" / "server.db").Prepare("UPDATE replays SET answer = ?1").Bind(Blob{KeptAnswer(stored)}).Run();
  EXPECT_EQ(Post("/debug/ping", R"({"n":1})", me.session).body, first.body) << "kept as text";
}

TEST_F(ServerTest, SavedAnswersHoldNoSessionId) {
  Signed me = Login("device-a");
  // Without a state version the answer is the full state, the session part included.
  Answer first = Post("/debug/ping", R"({"n":1})", me.session);
  ASSERT_EQ(Json(first)["session"].as_object()["id"].as_string(), me.session);
  {
    Db reader(dir.path / "data" / "server.db");
    auto& q = reader.Prepare("SELECT answer FROM replays");
    ASSERT_TRUE(q.Step());
    // The search needs the text from KeptAnswer: in deflated bytes the id could go unseen even if
    // it were there.
    EXPECT_EQ(KeptAnswer(q.Bytes(0)).find(me.session), std::string::npos);
  }
  EXPECT_EQ(Post("/debug/ping", R"({"n":1})", me.session).body, first.body) << "a resend gets it whole";
}
