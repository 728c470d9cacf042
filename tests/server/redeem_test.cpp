// The bundled server's gift codes: a code grants what it holds once per team, through the team's inbox; a resend
// after a lost answer grants nothing more; rejected codes answer with a reason and a term and change nothing; the
// codes come from the data folder's file or the developer's route, and the server knows none of its own.
#include <gtest/gtest.h>

#include <fstream>

#include "server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

class RedeemTest : public ServerTest {
 protected:
  static std::string Code(std::string_view code) { return R"({"code":")" + std::string(code) + "\"}"; }
  static std::string Hc(int hc) {
    return R"([{"effectType":"CURRENCY","subType":"HC","value":)" + std::to_string(hc) + "}]";
  }
  void Make(Signed& who, std::string_view code, int hc) {
    Answer a =
        Post("/debug/redeem_codes/create", R"({"code":")" + std::string(code) + R"(","rewards":)" + Hc(hc) + "}", who);
    ASSERT_EQ(a.status, 200) << a.body;
  }
  static int64_t HcOf(const bj::object& state) { return IntOf(state.at("team").as_object(), "hc"); }
  static const bj::array& Inbox(const bj::object& state) { return state.at("inbox").as_array(); }
  /// The rejection's reason; fails unless the answer is a 400 with a reason above 0 and a term.
  static int64_t Rejected(const Answer& a) {
    EXPECT_EQ(a.status, 400) << a.body;
    if (a.status != 400) return 0;
    auto o = Json(a);
    EXPECT_GT(IntOf(o, "errorcode"), 0) << a.body;
    EXPECT_TRUE(o.contains("locaKey") && !o.at("locaKey").as_string().empty()) << a.body;
    return IntOf(o, "errorcode");
  }
};

TEST_F(RedeemTest, ACodeIsGrantedOnceThroughTheInboxAndAResendGetsTheFirstAnswer) {
  Signed me = Login("redeem-me");
  Make(me, "SPRING-27", 40);
  auto before = Full(me);
  const size_t messages = Inbox(before).size();

  const std::string version = me.version;
  Answer first = Post("/redeem_codes/redeem", Code("SPRING-27"), me);
  ASSERT_EQ(first.status, 200) << first.body;
  auto got = Json(first);
  ASSERT_EQ(Inbox(got).size(), messages + 1);
  const auto& gift = Inbox(got).back().as_object();
  EXPECT_EQ(gift.at("locaParams").at("GROUP"), "SPRING-27");
  me.version = std::string(got.at("stateVersion").as_string());

  // The answer was lost and the same request goes again: its first answer, no second message.
  Answer resent = Post("/redeem_codes/redeem", Code("SPRING-27"), me.session, version);
  EXPECT_EQ(resent.status, 200);
  EXPECT_EQ(resent.body, first.body);
  EXPECT_EQ(Inbox(Full(me)).size(), messages + 1);

  // The reward is the inbox's to grant; the code itself grants nothing.
  EXPECT_EQ(HcOf(Full(me)), HcOf(before));
  Ok("/inbox/collect", R"({"messageId":)" + std::to_string(gift.at("id").as_int64()) + "}", me);
  EXPECT_EQ(HcOf(Full(me)), HcOf(before) + 40);

  // Sent again on the new state: already used, nothing posted.
  EXPECT_EQ(Rejected(Post("/redeem_codes/redeem", Code("SPRING-27"), me)), 5);
  EXPECT_EQ(Inbox(Full(me)).size(), messages);
  EXPECT_EQ(HcOf(Full(me)), HcOf(before) + 40);
}

TEST_F(RedeemTest, EachTeamRedeemsACodeOnceAndAnotherTeamsUseChangesNothingHere) {
  Signed me = Login("redeem-a");
  Signed other = Login("redeem-b");
  Make(me, "FRIENDS", 15);
  Ok("/redeem_codes/redeem", Code("FRIENDS"), me);
  auto mine = Full(me);
  const std::string inbox = bj::serialize(mine.at("inbox"));

  Ok("/redeem_codes/redeem", Code("FRIENDS"), other);
  EXPECT_EQ(Rejected(Post("/redeem_codes/redeem", Code("FRIENDS"), other)), 5);
  auto now = Full(me);
  EXPECT_EQ(bj::serialize(now.at("inbox")), inbox);
  EXPECT_EQ(HcOf(now), HcOf(mine));
  EXPECT_EQ(Post("/redeem_codes/redeem", Code("FRIENDS")).status, 401);
}

TEST_F(RedeemTest, BadCodesAndHostileBodiesAreRejectedWithAReasonAndChangeNothing) {
  Signed me = Login("redeem-bad");
  Make(me, "ABC", 10);
  auto before = Full(me);
  const std::string inbox = bj::serialize(before.at("inbox"));
  const std::string version = me.version;
  // A code is capitals, figures and dashes: the modal types capitals, so lower case is no code the server gives
  // out and it is refused as malformed, not folded to capitals; so are markup and inner spaces.
  struct Case {
    std::string body;
    int64_t reason;
  };
  const Case cases[] = {
      {Code(""), 1},
      {Code(std::string(25, 'A')), 2},
      {Code("abc"), 3},
      {Code("A BC"), 3},
      {Code("<b>ABC</b>"), 3},
      {Code("ABC\\u0000"), 3},
      {Code("NOPE"), 4},
      {R"({"code":5})", 3},
      {R"({"code":["ABC"]})", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(Rejected(Post("/redeem_codes/redeem", c.body, me)), c.reason) << c.body;
  // Bodies no client sends meet the server's own refusal.
  for (const std::string& body : {std::string("not json"), std::string("[1]"), Code(std::string(1 << 20, 'A'))}) {
    const Answer a = Post("/redeem_codes/redeem", body, me);
    EXPECT_GE(a.status, 400) << body.substr(0, 20);
    EXPECT_LT(a.status, 500) << body.substr(0, 20);
  }

  auto now = Full(me);
  EXPECT_EQ(now.at("stateVersion"), bj::value(version));
  EXPECT_EQ(bj::serialize(now.at("inbox")), inbox);
  EXPECT_EQ(HcOf(now), HcOf(before));
  // None was used up: the good code still grants.
  Ok("/redeem_codes/redeem", Code("ABC"), me);
}

TEST_F(RedeemTest, CodesComeFromTheDataFoldersFileAndNoneIsBuiltIn) {
  Signed me = Login("redeem-file");
  EXPECT_EQ(Rejected(Post("/redeem_codes/redeem", Code("WELCOME"), me)), 4);
  std::ofstream(dir.path / "data" / "redeem_codes.json")
      << R"({"codes":[{"code":"WELCOME","rewards":[{"effectType":"CURRENCY","subType":"VC","value":300}]}]})";
  auto got = Ok("/redeem_codes/redeem", Code("WELCOME"), me);
  auto data = bj::parse(Inbox(got).back().at("data").as_string()).as_object();
  EXPECT_EQ(data.at("rewards").at(0).at("subType"), "VC");
  EXPECT_EQ(data.at("rewards").at(0).at("value").as_int64(), 300);

  // The developer's route makes only codes the redeem can take, and grants only currency.
  for (const std::string body : {R"({"code":"low","rewards":[{"effectType":"CURRENCY","subType":"HC","value":1}]})",
                                 R"({"code":"X","rewards":[]})",
                                 R"({"code":"X","rewards":[{"effectType":"CURRENCY","subType":"HC","value":-1}]})",
                                 R"({"code":"X","rewards":[{"effectType":"RANDOM_GEAR","value":1}]})"})
    EXPECT_EQ(Post("/debug/redeem_codes/create", body, me).status, 400) << body;
}

}  // namespace
}  // namespace tolva::server::test
