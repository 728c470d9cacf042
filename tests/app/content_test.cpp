// The game's own content: every template and scene builds, and every value passes its check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/content_check.h"
#include "engine/core/build_paths.h"
#include "framework/loca.h"

using namespace tolva;

TEST(Content, EverythingInstantiates) {
  ContentReport r = CheckContent((tolva::build_paths::SourceDir() / "content").string());
  std::string all;
  for (auto& e : r.errors) all += e + "\n";
  EXPECT_TRUE(r.errors.empty()) << all;
}

// The bundled server hosts a table of terms that replaces the game's own as it is downloaded: a term it shares
// with the game must say what the game says, or a text changed in the game goes back to the old one on screen.
TEST(Content, TheHostedTermsSayWhatTheGameSays) {
  const auto content = tolva::build_paths::SourceDir() / "content";
  LocaTables game;
  for (const auto& file : std::filesystem::directory_iterator(content / "loca"))
    if (file.path().extension() == ".csv") game.LoadCsvFile(file.path().string());
  std::ifstream in(content / "server" / "cdn" / "loca.csv");
  ASSERT_TRUE(in) << "the hosted table";
  const std::string hosted((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto rows = ParseCsv(hosted);
  ASSERT_GT(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 2u) << "key and en";
  for (size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].size() < 2 || !game.HasTerm(rows[i][0])) continue;
    EXPECT_EQ(game.Translate(rows[i][0]).value_or(""), rows[i][1]) << rows[i][0];
  }
}
