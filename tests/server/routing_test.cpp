/*
 * Checks how a request's path and method lead to a handler, and what the server answers when they
 * do not. The first tests work on RouteName, Routes and the feature registry alone, without a
 * server. The others drive a whole server through Handle and look at statuses, at the rollback of
 * failed handlers and at content addressed by its hash. Feature objects join a shared registry for
 * as long as they live, so their scope decides what RegisterFeatures and Features see.
 */
#include "server/routes.h"

#include <algorithm>

#include "server/call.h"
#include "server/db.h"
#include "server/secrets.h"
#include "server_fixture.h"

using namespace tolva::server;
using tolva::server::test::ServerTest;

// A prefix is digits, or digits, a dash and digits, with a further segment after it. "/1-0" alone
// stays a name because nothing follows it, "/1-/time" lacks the second number, and "/1-0/1-0/time"
// loses just the first prefix.
TEST(RouteName, StripsOneVersionPrefix) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"/1-0/state/get", "state/get"},
      {"/state/get", "state/get"},
      {"/2/state/get", "state/get"},
      {"/12-34/a/b", "a/b"},
      {"/1-0/1-0/time", "1-0/time"},
      {"/v1/time", "v1/time"},
      {"/1-/time", "1-/time"},
      {"/-1/time", "-1/time"},
      {"/1-0", "1-0"},
      {"/time", "time"},
  };
  for (auto& c : cases) EXPECT_EQ(RouteName(c.path), c.name) << c.path;
}

TEST(Routes, FindsByNameAndMethodAndRefusesDuplicates) {
  Routes routes;
  routes.Post("state/get", [](Call&) { return Reply::State(); });
  routes.Get("content", [](Call&) { return Reply::Json("{}"); });
  // Find reports a miss by returning null and puts the cause here, which lets the caller tell a
  // 405 from a 404.
  Routes::Lookup why;
  EXPECT_NE(routes.Find("state/get", Method::Post, why), nullptr);
  EXPECT_EQ(routes.Find("state/get", Method::Get, why), nullptr);
  EXPECT_EQ(why, Routes::Lookup::WrongMethod);
  EXPECT_EQ(routes.Find("state/gets", Method::Post, why), nullptr);
  EXPECT_EQ(why, Routes::Lookup::NoSuchPath);
  // The GET route "content" takes the paths below it, not its own bare name, and the match ends at
  // a slash, so "contents/x" misses. The POST name above matches only as a whole.
  EXPECT_NE(routes.Find("content/abc/x.json", Method::Get, why), nullptr);
  EXPECT_EQ(routes.Find("content", Method::Get, why), nullptr);
  EXPECT_EQ(routes.Find("contents/x", Method::Get, why), nullptr);
  EXPECT_THROW(routes.Post("state/get", [](Call&) { return Reply::State(); }), std::logic_error);
}

// The parts every answer has held so far keep their order; a later feature's parts may stand anywhere among them.
TEST(Features, WriteTheStatesPartsInTheOrderOfEveryAnswer) {
  const std::vector<std::string> held{
      "user",          "session",        "tutorialCheckpoints", "cdn",        "team",      "players", "tactics",
      "banSetup",      "tacticSetup",    "priorityLane",        "teamStats",  "gearSlots", "unlocks", "league",
      "conditionGain", "currentMatchId", "scrimOpponents",      "videoLimits"};
  Routes routes;
  RegisterFeatures(routes);
  std::vector<std::string> parts;
  // Names outside the list are skipped, so a new part cannot fail the test, while a held part that
  // is missing, moved or written twice does.
  for (auto& [name, write] : routes.Parts())
    if (std::find(held.begin(), held.end(), name) != held.end()) parts.push_back(name);
  EXPECT_EQ(parts, held);
}

namespace {

/// A feature of the tests that adds one part named after itself.
template <const char* kName>
void AddPartNamedAfter(Routes& routes) {
  // The writer stays empty: these tests look at the part's name and place and never write a state.
  routes.Part(kName, [](Call&, GameState&) {});
}
// These are arrays at namespace scope because a string literal cannot be a template argument for a
// const char*.
constexpr char kAlpha[] = "testAlpha", kBravo[] = "testBravo", kCharlie[] = "testCharlie";

// Keeps just the names starting with "test", so the server's own features, registered in the same
// pass, do not disturb the comparison.
std::vector<std::string> TestParts() {
  Routes routes;
  RegisterFeatures(routes);
  std::vector<std::string> parts;
  for (auto& [name, write] : routes.Parts())
    if (name.starts_with("test")) parts.push_back(name);
  return parts;
}

}  // namespace

TEST(Features, RegisterAfterTheFeaturesTheyNameThenByNameWhateverTheOrderOfDeclaration) {
  Feature charlie{kCharlie, {}, AddPartNamedAfter<kCharlie>};
  // Alpha would come first by name but has to wait for charlie. Bravo and charlie wait for nothing
  // and go by name, which gives bravo, charlie, alpha although charlie is declared first.
  Feature alpha{kAlpha, {.after = {kCharlie}}, AddPartNamedAfter<kAlpha>};
  Feature bravo{kBravo, {}, AddPartNamedAfter<kBravo>};
  EXPECT_EQ(TestParts(), (std::vector<std::string>{kBravo, kCharlie, kAlpha}));
}

TEST(Features, RefuseANameTakenTwiceAnAfterThatNamesNoFeatureAndACycle) {
  {
    Feature alpha{kAlpha, {}, AddPartNamedAfter<kAlpha>};
    // The part is named differently on purpose: only the feature's name clashes, so the throw
    // cannot come from two equal parts. Constructing the duplicate is allowed; Features() is what
    // refuses it.
    Feature again{kAlpha, {}, AddPartNamedAfter<kBravo>};
    EXPECT_THROW(Features(), std::logic_error);
  }
  {
    Feature alpha{kAlpha, {.after = {"testNobody"}}, AddPartNamedAfter<kAlpha>};
    EXPECT_THROW(Features(), std::logic_error);
  }
  {
    // Alpha waits for bravo, bravo for charlie and charlie for alpha, so none of the three can go
    // first.
    Feature alpha{kAlpha, {.after = {kBravo}}, AddPartNamedAfter<kAlpha>};
    Feature bravo{kBravo, {.after = {kCharlie}}, AddPartNamedAfter<kBravo>};
    Feature charlie{kCharlie, {.after = {kAlpha}}, AddPartNamedAfter<kCharlie>};
    EXPECT_THROW(Features(), std::logic_error);
  }
  EXPECT_NO_THROW(Features());  // a feature gone out of scope leaves the registry as it was
}

TEST_F(ServerTest, StatusOfBadRequests) {
  // The session is made before the restart and still holds afterwards, as the "good session" row
  // shows, since both servers use the same data folder.
  auto me = Login("device-1");
  server.reset();
  auto options = Options();
  options.developer = false;
  server = std::make_unique<Server>(options);
  struct Case {
    const char* what;
    // Rows that leave out the method go in as POST. Without developer mode a debug path answers
    // 404 even by GET and without a session, not 405 or 401.
    Incoming in;
    int status;
  } cases[] = {
      {"version prefix", {.path = "/1-0/time"}, 200},
      {"unknown path", {.path = "/1-0/nothing/here"}, 404},
      {"wrong method", {.method = Method::Get, .path = "/state/get", .session = me.session}, 405},
      {"other method", {.method = Method::Other, .path = "/time"}, 405},
      {"malformed JSON", {.path = "/time", .body = "{\"a\":"}, 400},
      {"not an object", {.path = "/time", .body = "[1]"}, 400},
      {"member of the wrong type", {.path = "/user/login", .body = R"({"authId":5})"}, 400},
      {"unknown auth type", {.path = "/user/login", .body = R"({"authId":"a","authType":"PIGEON"})"}, 400},
      {"empty auth id", {.path = "/user/login", .body = "{}"}, 400},
      {"auth id too long", {.path = "/user/login", .body = R"({"authId":")" + std::string(300, 'a') + "\"}"}, 400},
      {"body over the limit", {.path = "/time", .body = "{\"x\":\"" + std::string(70000, 'x') + "\"}"}, 413},
      {"no session", {.path = "/state/get"}, 401},
      {"wrong session", {.path = "/state/get", .session = me.session + "0"}, 401},
      {"developer path without --developer", {.path = "/debug/ping", .session = me.session}, 404},
      {"developer path by GET", {.method = Method::Get, .path = "/debug/ping"}, 404},
      {"good session", {.path = "/state/get", .session = me.session}, 200},
  };
  for (auto& c : cases) EXPECT_EQ(server->Handle(c.in).status, c.status) << c.what;
}

TEST_F(ServerTest, FailedHandlersChangeNothingAndTheServerGoesOn) {
  server.reset();
  auto options = Options();
  // Both routes count a ping first and then fail: one refuses, one breaks.
  auto countThen = [](auto fail) {
    // The returned handler runs long after countThen has ended, so it holds its own copy of fail.
    return [fail](Call& call) {
      call.Database()
          .Prepare("UPDATE debug_counters SET pings = pings + 100 WHERE account_id = ?1")
          .Bind(call.session.accountId)
          .Run();
      fail();
      // Never reached, as each fail throws, but it gives the lambda its Reply return type.
      return Reply::State();
    };
  };
  options.extraRoutes = [&](Routes& r) {
    r.Post("test/refuse", countThen([] { throw Refusal(409, "no"); }));
    r.Post("test/break", countThen([] { throw std::runtime_error("broken"); }));
    // An int is no std::exception, so a handler for that type alone would let it through; the
    // server must still answer 500.
    r.Post("test/throw-anything", countThen([] { throw 42; }));
  };
  server = std::make_unique<Server>(options);
  auto me = Login("device-1");
  // The UPDATE touches only a row that exists, so a ping comes first. Were any failed handler's
  // change kept, the last ping would answer at least 102 instead of 2.
  EXPECT_EQ(Ping(me, 1), 1);
  EXPECT_EQ(Post("/test/refuse", "", me).status, 409);
  EXPECT_EQ(Post("/test/break", "", me).status, 500);
  EXPECT_EQ(Post("/test/throw-anything", "", me).status, 500);
  EXPECT_EQ(Ping(me, 2), 2);
}

TEST_F(ServerTest, ConfigurationAndTimeNeedNoSession) {
  clock->Set(1'800'000'000'123);
  auto time = Post("/time");
  ASSERT_EQ(time.status, 200);
  EXPECT_EQ(Json(time)["time"].as_int64(), 1'800'000'000'123);
  auto config = Post("/1-0/config/get");
  ASSERT_EQ(config.status, 200);
  EXPECT_TRUE(Json(config)["globals"].is_object());
}

TEST_F(ServerTest, ContentIsServedAtTheHashOfItsBytes) {
  auto state = Json(Post("/user/login", R"({"authId":"device-1"})"));
  auto& cdn = state["cdn"].as_object();
  EXPECT_EQ(cdn.size(), 14u);
  for (auto& [kind, url] : cdn) {
    std::string u(url.as_string());
    ASSERT_TRUE(u.starts_with("http://localhost/content/")) << u;
    // Handle takes a path, so the base URL set in Options is cut off first.
    Answer a = server->Handle({.method = Method::Get, .path = u.substr(std::string("http://localhost").size())});
    ASSERT_EQ(a.status, 200) << kind;
    // Skips the 9 characters of "/content/" and takes the 64 hex digits of a SHA-256.
    std::string hash = u.substr(u.find("/content/") + 9, 64);
    EXPECT_EQ(hash, Sha256Hex(a.body)) << kind;
  }
  std::string banners(cdn["banners"].as_string());
  std::string path = banners.substr(std::string("http://localhost").size());
  std::string wrongHash = path;
  // Flipping the lowest bit of the hash's first character always changes it, '0' to '1' for
  // example, so the path names no content. The next path keeps the right hash under another file's
  // name, which must miss as well.
  wrongHash[std::string("/content/").size()] ^= 1;
  std::string wrongName = path.substr(0, path.rfind('/')) + "/shop.json";
  for (auto& p : {wrongHash, wrongName, std::string("/content/x")})
    EXPECT_EQ(server->Handle({.method = Method::Get, .path = p}).status, 404) << p;
  EXPECT_EQ(server->Handle({.method = Method::Post, .path = path}).status, 405);
}
