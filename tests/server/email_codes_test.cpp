// The confirmation code of an e-mail sign-up: six digits for one account, used once, a few tries, a short life,
// new codes spaced and counted; a withdrawn sign-up frees its address; neither code nor address reaches the log.
#include <filesystem>
#include <fstream>

#include "../engine/log_lines.h"
#include "server_fixture.h"

using namespace tolva::server;
using tolva::server::test::ServerTest;

namespace {

// Signs accounts up over the server's HTTP paths and drives their codes through sending,
// confirming, expiry and withdrawal. Answers pass through Code, which folds both kinds of refusal
// into one number, with 0 for success, so tests compare plain integers. The code itself is read
// back from the mail files under data/outbox, as the answers are not used to learn it. Time moves
// only where a test advances the fixture's clock, so spacing, age and daily count are exact.
class EmailCodes : public ServerTest {
 protected:
  /// A new account's user token.
  std::string SignUp(const std::string& email) {
    // The address goes into the JSON unescaped, so it must hold no quote or backslash.
    Answer a = Post("/auth/signUp", R"({"email":")" + email + R"(","password":"long-secret-1"})");
    EXPECT_EQ(a.status, 200) << a.body;
    return std::string(Json(a)["userToken"].as_string());
  }
  static std::string Token(const std::string& userToken) { return R"({"userToken":")" + userToken + R"("})"; }
  /// The service's error code of a refusal, or 0 for a success.
  int64_t Send(const std::string& userToken) { return Code(Post("/auth/verify/send", Token(userToken))); }
  int64_t Verify(const std::string& userToken, const std::string& code) {
    return Code(Post("/auth/verify", R"({"userToken":")" + userToken + R"(","code":")" + code + R"("})"));
  }
  /// A refusal's code; a wrong confirmation code answers with success false and its code, so that it counts.
  int64_t Code(const Answer& a) {
    if (a.status == 200) {
      auto o = Json(a);
      // An answer of 200 without a success field counts as a success; only an explicit false
      // yields its code.
      return o.contains("success") && !o["success"].as_bool() ? o["code"].as_int64() : 0;
    }
    EXPECT_EQ(a.status, 400) << a.body;
    return Json(a)["code"].as_int64();
  }
  bool Verified(const std::string& userToken) {
    Answer a = Post("/auth/user", Token(userToken));
    // The status is tested first, so a refused lookup reads as not verified and its body is never
    // searched for a user.
    return a.status == 200 && Json(a)["user"].as_object()["emailVerified"].as_bool();
  }
  /// The code of the newest mail to that address.
  std::string MailedCode(const std::string& email) {
    std::filesystem::path newest;
    for (auto& e : std::filesystem::directory_iterator(dir.path / "data/outbox")) {
      std::ifstream in(e.path());
      std::string first;
      std::getline(in, first);
      // File names compare as text, and an empty path sorts below them all, so the first match is
      // always taken. With no match the stream below fails to open and the result is empty.
      if (first == "To: " + email && e.path().extension() == ".txt" && e.path().filename() > newest.filename())
        newest = e.path();
    }
    std::ifstream in(newest);
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("Code: ")) return line.substr(6);
    return "";
  }
  // Always six digits and never the code given, so a try fails for its value and not its form.
  static std::string Other(const std::string& code) { return code == "000000" ? "000001" : "000000"; }
};

}  // namespace

TEST_F(EmailCodes, TheCodeIsSixDigitsForItsOwnAccountAndConfirmsIt) {
  // Stands before the first sign-up so that the search at the end covers the whole exchange.
  tolva::testing::LogLines log;
  std::string ana = SignUp("ana@example.org"), bo = SignUp("bo@example.org");
  ASSERT_EQ(Send(ana), 0);
  ASSERT_EQ(Send(bo), 0);
  const std::string code = MailedCode("ana@example.org");
  ASSERT_EQ(code.size(), 6u);
  EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);

  // Two accounts may draw the same six digits by chance; the check is then skipped.
  if (code != MailedCode("bo@example.org")) EXPECT_EQ(Verify(bo, code), 5) << "another account's code";
  EXPECT_EQ(Code(Post("/auth/verify", R"({"code":")" + code + R"("})")), 6) << "a code alone confirms nothing";
  EXPECT_EQ(Verify(ana, "12345"), 5) << "not a code";
  EXPECT_FALSE(Verified(ana));
  EXPECT_EQ(Verify(ana, code.substr(0, 3) + " " + code.substr(3)), 0) << "grouped as the mail may be read";
  EXPECT_TRUE(Verified(ana));
  EXPECT_FALSE(Verified(bo));
  // No time has passed since the first send, yet the answer is 0 and not the spacing refusal 9: a
  // confirmed account is answered before that rule matters.
  EXPECT_EQ(Send(ana), 0);
  EXPECT_EQ(MailedCode("ana@example.org"), code) << "a confirmed address gets no more mail";

  for (auto& line : log.lines) {
    EXPECT_EQ(line.text.find(code), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("example.org"), std::string::npos) << line.text;
  }
}

TEST_F(EmailCodes, WrongTriesAreBoundedAndACodeExpires) {
  std::string ana = SignUp("ana@example.org");
  ASSERT_EQ(Send(ana), 0);
  std::string code = MailedCode("ana@example.org");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Verify(ana, Other(code)), 5) << "try " << i + 1;
  EXPECT_EQ(Verify(ana, Other(code)), 11) << "the fifth wrong try voids the code";
  EXPECT_EQ(Verify(ana, code), 5) << "void, even when right";

  clock->Advance(30'000);
  ASSERT_EQ(Send(ana), 0);
  code = MailedCode("ana@example.org");
  // 15 * 60'000 is 900,000 ms. No wrong try was made on this second code, so its age alone
  // explains the refusal.
  clock->Advance(15 * 60'000);
  EXPECT_EQ(Verify(ana, code), 5) << "a quarter of an hour later";
  EXPECT_FALSE(Verified(ana));
}

TEST_F(EmailCodes, NewCodesAreSpacedAndTenADay) {
  std::string ana = SignUp("ana@example.org");
  ASSERT_EQ(Send(ana), 0);
  std::string first = MailedCode("ana@example.org");
  EXPECT_EQ(Send(ana), 9) << "a moment later";
  // Nine more sends make ten with the first. The send refused above is not counted, or the last of
  // these would already answer 10.
  for (int sent = 1; sent < 10; ++sent) {
    clock->Advance(30'000);
    ASSERT_EQ(Send(ana), 0) << "code " << sent + 1;
  }
  // Passes the spacing, so that the refusal shows the daily count and not 9.
  clock->Advance(30'000);
  EXPECT_EQ(Send(ana), 10) << "the eleventh code of the day";
  std::string last = MailedCode("ana@example.org");
  if (last != first) EXPECT_EQ(Verify(ana, first), 5) << "only the newest code holds";
  // The refused eleventh send leaves the tenth code in force.
  EXPECT_EQ(Verify(ana, last), 0);

  std::string bo = SignUp("bo@example.org");
  for (int sent = 0; sent < 10; ++sent, clock->Advance(30'000)) ASSERT_EQ(Send(bo), 0);
  // The loop has already moved the clock 300,000 ms, so this lands exactly 24 hours after bo's
  // first send.
  clock->Advance(24 * 3'600'000 - 10 * 30'000);
  EXPECT_EQ(Send(bo), 0) << "a day later";
}

TEST_F(EmailCodes, AWithdrawnSignUpFreesItsAddress) {
  std::string ana = SignUp("ana@example.org");
  ASSERT_EQ(Send(ana), 0);
  EXPECT_TRUE(Json(Post("/auth/verify/cancel", Token(ana)))["success"].as_bool());
  EXPECT_EQ(Send(ana), 6) << "the account is gone";
  clock->Advance(1000);  // the mails' names start with the time they were written
  std::string again = SignUp("ana@example.org");

  // Only a second after the withdrawn account's send, so the spacing does not carry over to a new
  // account at the same address.
  ASSERT_EQ(Send(again), 0);
  ASSERT_EQ(Verify(again, MailedCode("ana@example.org")), 0);
  EXPECT_FALSE(Json(Post("/auth/verify/cancel", Token(again)))["success"].as_bool()) << "a confirmed account stays";
  EXPECT_TRUE(Verified(again));
}
