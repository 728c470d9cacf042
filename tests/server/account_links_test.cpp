/*
 * Drives the server's login routes to check which account an outside identity leads to. E-mail
 * logins can meet a conflict, which the caller settles by keeping its own account or switching to
 * the other, while a platform identity held elsewhere is refused outright. The steps within a test
 * build on one another, since each request changes the links that the next one meets.
 */
#include "server_fixture.h"

using namespace tolva::server;
using tolva::server::test::ServerTest;
using tolva::server::test::Signed;

namespace {

// The token is spliced into the JSON unescaped, so it must hold no quote or backslash.
std::string AddEmail(const std::string& token) { return R"({"authId":")" + token + R"(","authType":"EMAIL"})"; }
std::string Team(int64_t id) { return R"({"teamId":)" + std::to_string(id) + "}"; }

}  // namespace

TEST_F(ServerTest, AnEmailLoginHeldByAnotherAccountIsAConflictUntilKeptOrSwitched) {
  Signed a = Login("device-a"), b = Login("device-b");
  auto added = Json(Post("/user/login/add", AddEmail("mail-1"), a));
  EXPECT_FALSE(added["conflict"].as_bool());
  EXPECT_FALSE(Json(Post("/user/login/add", AddEmail("mail-1"), a))["conflict"].as_bool()) << "its own login";
  EXPECT_EQ(Post("/user/login/add", AddEmail("mail-2"), a).status, 409) << "a second e-mail for one account";

  // A login held by another account is reported in the answer's body, with both teams named from
  // the caller's side: current is b, other is a. A second e-mail for one account is instead
  // refused by status 409.
  auto conflict = Json(Post("/user/login/add", AddEmail("mail-1"), b));
  ASSERT_TRUE(conflict["conflict"].as_bool());
  EXPECT_EQ(conflict["current"].as_object()["teamId"].as_int64(), b.userId);
  int64_t other = conflict["other"].as_object()["teamId"].as_int64();
  EXPECT_EQ(other, a.userId);

  // Keep must name the team in conflict. The wrong number changes nothing, so the right one still
  // succeeds on the next line.
  EXPECT_FALSE(Json(Post("/user/login/conflict/keep", Team(other + 100), b))["success"].as_bool()) << "wrong team";
  EXPECT_TRUE(Json(Post("/user/login/conflict/keep", Team(other), b))["success"].as_bool());
  EXPECT_FALSE(Json(Post("/user/login/conflict/keep", Team(other), b.session, "later"))["success"].as_bool())
      << "the conflict is resolved";
  // The e-mail login now belongs to b, so a meets the conflict, and switches its device over to b.
  auto back = Json(Post("/user/login/add", AddEmail("mail-1"), a));
  ASSERT_TRUE(back["conflict"].as_bool());
  EXPECT_TRUE(Json(Post("/user/login/conflict/switch", Team(b.userId), a))["success"].as_bool());
  // The switch moved the device login itself: device-a now signs in to b's account.
  EXPECT_EQ(Login("device-a").userId, b.userId);
}

TEST_F(ServerTest, APlatformIdentityFindsTheAccountItIsLinkedTo) {
  Signed a = Login("device-a"), b = Login("device-b");
  const std::string token = R"({"token":"player-42"})";
  EXPECT_EQ(Post("/user/login/googleplay/get", token).status, 404);
  EXPECT_EQ(Post("/user/login/googleplay/link", R"({"token":""})", a).status, 401);
  EXPECT_EQ(Post("/user/login/googleplay/link", token, a).status, 200);
  // The refused link leaves the identity with a, as the lookup below shows.
  EXPECT_EQ(Post("/user/login/googleplay/link", token, b).status, 409);
  auto found = Json(Post("/user/login/googleplay/get", token));
  EXPECT_EQ(found["userId"].as_string(), std::to_string(a.userId));
  std::string authId(found["authId"].as_string());
  EXPECT_EQ(Json(Post("/user/login/googleplay/get", token))["authId"].as_string(), authId) << "stable";
  // The authId handed out by the lookup is itself a login, and it opens the linked account.
  EXPECT_EQ(Login(authId).userId, a.userId);

  const std::string kit = R"({"playerId":"G:77","signature":"s","salt":"x","timestamp":5})";
  EXPECT_EQ(Post("/user/login/gamekit/link", kit, b).status, 200);
  EXPECT_EQ(Json(Post("/user/login/gamekit/get", kit))["userId"].as_string(), std::to_string(b.userId));
}

TEST_F(ServerTest, WithoutAVerifierNoIdentityIsTakenOnTrust) {
  // The old server is destroyed first. Assigning the new one directly would build it while the old
  // one was still running.
  server.reset();
  auto options = Options();
  options.developer = false;
  server = std::make_unique<Server>(options);
  Signed a = Login("device-a");
  EXPECT_EQ(Post("/user/login/googleplay/link", R"({"token":"player-42"})", a).status, 401);
  // The answer is 401 and not the 404 of an unlinked identity: the token is refused before any
  // question of a link.
  EXPECT_EQ(Post("/user/login/googleplay/get", R"({"token":"player-42"})").status, 401);
  EXPECT_EQ(Post("/user/login/add", AddEmail("mail-1"), a).status, 409);
}
