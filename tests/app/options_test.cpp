/*
 * Checks how command-line arguments become the game's options, through a helper that puts a
 * program name in front so that a case lists only its own arguments. An empty result means that
 * the options are filled and the caller may go on; a number is a status that comes with a message.
 */
#include "app/options.h"
#include "engine/core/build_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tolva;

namespace {

std::optional<int> Parse(std::vector<const char*> args, Options& o, std::string& message) {
  // `args` is a copy, so the insertion leaves the caller's list as it was, also when it comes from
  // a constant table of cases.
  args.insert(args.begin(), "tolva");
  return ParseOptions(static_cast<int>(args.size()), args.data(), o, message);
}

}  // namespace

TEST(Options, DefaultsFindTheSourceContentAndAUserDataFolder) {
  Options o;
  std::string message;
  ASSERT_FALSE(Parse({}, o, message)) << message;
  EXPECT_EQ(o.size, (Vec2{540, 1080}));
  EXPECT_FALSE(o.headless || o.developer || o.checkContent || o.seedGiven);
  EXPECT_EQ(std::filesystem::path(o.contentDir), tolva::build_paths::SourceDir() / "content");
  EXPECT_FALSE(o.dataDir.empty());
}

TEST(Options, ReadsEveryOption) {
  Options o;
  std::string message;
  ASSERT_FALSE(Parse({"--data-dir", "/tmp/d", "--backend", "http://localhost:8080", "--size", "720x1280", "--seed",
                      "42", "--developer", "--headless", "--script", "-", "--content", "/tmp/c", "--check-content",
                      "--report", "uniformity", "--script-rate", "10"},
                     o, message))
      << message;
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.backend, "http://localhost:8080");
  EXPECT_EQ(o.size, (Vec2{720, 1280}));
  EXPECT_EQ(o.seed, 42u);
  EXPECT_TRUE(o.seedGiven && o.developer && o.headless && o.checkContent);
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.contentDir, "/tmp/c");
  EXPECT_EQ(o.scriptRate, 10);
  EXPECT_EQ(o.report, "uniformity");
}

TEST(Options, MistakesAndHelpReturnAStatus) {
  // Help asked for gives 0, a mistake gives 2. A script rate of 10 passes in the test above, while
  // 0 and 61 are refused here.
  const std::pair<std::vector<const char*>, int> cases[] = {
      {{"--help"}, 0},
      {{"--size", "540"}, 2},
      {{"--size", "0x100"}, 2},
      {{"--size", "12x34x5"}, 2},
      {{"--seed", "many"}, 2},
      {{"--fly"}, 2},
      {{"--script"}, 2},
      {{"--script-rate", "0"}, 2},
      {{"--script-rate", "61"}, 2},
      {{"--report", "everything"}, 2},
  };
  for (auto& [args, status] : cases) {
    Options o;
    std::string message;
    auto got = Parse(args, o, message);
    ASSERT_TRUE(got) << args.front();
    EXPECT_EQ(*got, status) << args.front();
    EXPECT_FALSE(message.empty()) << args.front();
  }
}

TEST(Options, SizeNeedsTwoWholeSides) {
  Vec2 v;
  EXPECT_TRUE(ParseSize("1x16384", v));
  EXPECT_EQ(v, (Vec2{1, 16384}));
  // Each entry breaks one thing: a missing side, a sign, a fraction, blanks, or a side of 20000
  // where 16384 still passes.
  for (const char* bad : {"", "x", "10x", "x10", "-5x10", "10x20000", "1.5x2", "10 x 20"}) {
    EXPECT_FALSE(ParseSize(bad, v)) << bad;
  }
  EXPECT_EQ(v, (Vec2{1, 16384})) << "a bad size leaves the value alone";
}
