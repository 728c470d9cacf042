/*
 * Checks the id and encoding helpers: fresh GUIDs, gzip and Base64. Each encoding is taken there
 * and back, then given damaged input, which the decoders must answer with an empty result and not
 * with partial data.
 */
#include "engine/services/ids.h"

#include <gtest/gtest.h>

#include <set>

using namespace tolva;

TEST(Ids, GuidsAreVersionFourAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string g = ids::NewGuid();
    ASSERT_TRUE(ids::IsGuid(g)) << g;
    // In the 8-4-4-4-12 form, character 14 is the version and character 19 holds the variant,
    // which leaves 8, 9, a or b.
    EXPECT_EQ(g[14], '4') << g;
    EXPECT_NE(std::string("89ab").find(g[19]), std::string::npos) << g;
    for (char c : g) EXPECT_FALSE(c >= 'A' && c <= 'Z') << g;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 200u);
  // The right length of 36, but without the hyphens.
  EXPECT_FALSE(ids::IsGuid("0123456789abcdef0123456789abcdef0123"));
}

TEST(Ids, GzipRoundTripAndLimits) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data += "player " + std::to_string(i % 17) + ";";
  std::string gz = ids::GzipCompress(data);
  EXPECT_LT(gz.size(), data.size() / 4);
  EXPECT_EQ(gz.substr(0, 2), "\x1f\x8b");
  EXPECT_EQ(ids::GzipDecompress(gz), data);
  // An empty text is a valid result and differs from a failed one.
  EXPECT_EQ(ids::GzipDecompress(ids::GzipCompress("")), "");
  // A limit one byte below the real size is enough to refuse.
  EXPECT_FALSE(ids::GzipDecompress(gz, data.size() - 1));          // over the size limit
  EXPECT_FALSE(ids::GzipDecompress(gz.substr(0, gz.size() - 4)));  // cut short
  EXPECT_FALSE(ids::GzipDecompress(gz + "x"));                     // bytes after the member
  EXPECT_FALSE(ids::GzipDecompress("not gzip at all"));
}

TEST(Ids, Base64) {
  struct Case {
    std::string bytes, text;
  };
  // The last case starts with a NUL, hence the explicit length, and its text uses both / and +.
  for (auto& [bytes, text] : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                              Case{std::string("\0\xff\xfe", 3), "AP/+"}}) {
    EXPECT_EQ(ids::Base64Encode(bytes), text);
    EXPECT_EQ(ids::Base64Decode(text), bytes);
  }
  // Refused are missing or short padding, blanks and line ends, the URL alphabet with - and _, and
  // anything after the padding.
  for (auto bad : {"Zg", "Zg=", "Z m9v", "Zm9v\n", "Zm-_", "Zg==Zg=="}) EXPECT_FALSE(ids::Base64Decode(bad)) << bad;
}
