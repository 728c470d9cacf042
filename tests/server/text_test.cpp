/*
 * Checks that text shortened to a byte limit never ends inside a UTF-8 character, first on CutText
 * itself and then through a login whose names end in a multi-byte character.
 */
#include "server/text.h"

#include "server_fixture.h"

using namespace tolva::server;
using tolva::server::test::ServerTest;

TEST(CutText, EndsBetweenCharacters) {
  struct Case {
    std::string_view text;
    // Counted in bytes: "aé" is three bytes, so a limit of 2 would split the é and leaves "a".
    size_t max;
    std::string_view cut;
  } cases[] = {
      {"abc", 5, "abc"},
      {"abc", 3, "abc"},
      {"abc", 2, "ab"},
      {"abc", 0, ""},
      {"a\xC3\xA9", 2, "a"},  // é: two bytes
      {"a\xC3\xA9", 3, "a\xC3\xA9"},
      {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},  // €: three bytes
      {"\xE2\x82\xAC", 1, ""},
      {"x\xF0\x9F\x8E\xAE", 4, "x"},  // a four-byte character
      {"x\xF0\x9F\x8E\xAE", 5, "x\xF0\x9F\x8E\xAE"},
      {"\x80\x80\x80", 2, ""},  // not UTF-8: still never inside a sequence
  };
  for (auto& c : cases) EXPECT_EQ(CutText(c.text, c.max), c.cut) << c.text << " to " << c.max;
}

TEST_F(ServerTest, NamesCutToTheirLimitStayValidText) {
  // 65 and 130 bytes; they come back as 63 and 127, each losing its whole last character.
  const std::string name = std::string(63, 'n') + "\xC3\xA9", tracking = std::string(127, 't') + "\xE2\x82\xAC";
  Answer a = Post("/user/login",
                  R"({"authId":"device-a","username":")" + name + R"(","trackingSessionId":")" + tracking + "\"}");
  ASSERT_EQ(a.status, 200);
  boost::system::error_code ec;
  auto state = boost::json::parse(a.body, ec);
  ASSERT_FALSE(ec) << "the answer is not valid UTF-8";
  EXPECT_EQ(state.at("user").at("username").as_string(), std::string(63, 'n'));
  EXPECT_EQ(state.at("session").at("trackingSessionId").as_string(), std::string(127, 't'));
}
