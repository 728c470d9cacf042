// The content host serves only regular files inside the game's content folder: a link may lead elsewhere in it
// (the match rules are linked from the tables' own folder), never out of it.
#include <gtest/gtest.h>

#include <fstream>

#include "../engine/services/temp_dir.h"
#include "engine/services/files.h"
#include "server/content_host.h"

namespace tolva::server {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

TEST(ContentHostFiles, AreRegularFilesInsideTheContentFolder) {
  tolva::test::TempDir dir;
  const fs::path root = dir.path / "content", folder = root / "server";
  Write(folder / "cdn/banners.json", "[]");
  Write(root / "rules/Tactics.tsv", "tactics");
  Write(dir.path / "elsewhere/secret.txt", "not content");
  fs::create_symlink("../../rules/Tactics.tsv", folder / "cdn/match_tactics.tsv");
  fs::create_symlink(dir.path / "elsewhere/secret.txt", folder / "cdn/linked.json");
  fs::create_symlink("../../../elsewhere/secret.txt", folder / "cdn/relative.json");
  fs::create_directory_symlink(dir.path / "elsewhere", folder / "out");
  fs::create_directory(folder / "cdn/folder.json");

  ContentHost host;
  host.Load(folder, {{"banners", "cdn/banners.json"}, {"matchTactics", "cdn/match_tactics.tsv"}}, root);
  ASSERT_EQ(host.Files().size(), 2u);
  EXPECT_EQ(host.Files()[1].bytes, "tactics");
  EXPECT_EQ(host.Files()[1].name, "match_tactics.tsv") << "served under the manifest's name";
  for (const char* file : {"cdn/linked.json", "cdn/relative.json", "out/secret.txt", "cdn/folder.json"}) {
    EXPECT_THROW(host.Load(folder, {{"banners", file}}, root), FileError) << file;
    ASSERT_EQ(host.Files().size(), 2u) << "a refused load keeps what was served";
  }
}

}  // namespace
}  // namespace tolva::server
