// The content check's look across registries: the game-state parts' receivers against the assets content defines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "app/content_check.h"
#include "backend/game_state.h"
#include "engine/core/build_paths.h"
#include "engine/services/files.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

/// The errors of the parts' receivers in a copy of the game's asset files, with `from` in the daily rewards' assets
/// made `to`.
std::vector<std::string> ReceiverErrors(const std::string& from, const std::string& to) {
  fs::path dir = fs::temp_directory_path() / ("tolva-check-parts-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The check runs on a copy, so the game's own files stay as they are while one of them is
  // altered.
  fs::copy(build_paths::SourceDir() / "content" / "assets", dir / "assets", fs::copy_options::recursive);
  if (!from.empty()) {
    std::string text = files::ReadBytes(dir / "assets" / "daily" / "daily.yaml");
    auto at = text.find(from);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and this function has one
    // to return. The test after it keeps replace() from being called with npos, which would throw.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    // The unnamed stream closes at the end of the statement, so the text is on disk before
    // CheckContent reads it.
    std::ofstream(dir / "assets" / "daily" / "daily.yaml", std::ios::trunc) << text;
  }
  std::vector<std::string> errors;
  // The copy holds the assets alone, so errors about anything but the parts' receivers are dropped
  // here.
  for (auto& e : CheckContent(dir.string()).errors)
    if (e.find("game-state part") != std::string::npos) errors.push_back(e);
  fs::remove_all(dir);
  return errors;
}

}  // namespace

TEST(ContentCheckParts, AReceiverThatContentLacksOrGivesAsAnotherClassFailsNamingThePart) {
  EXPECT_EQ(ReceiverErrors("", ""), std::vector<std::string>{});
  const std::regex place(R"(^src/features/daily/daily_state\.cpp:\d+: )");
  struct Case {
    std::string from, to, why;
  };
  // The leading newline ties the first case to the key's definition at the start of a line, which
  // leaves the receiver's asset undefined. The second keeps the name but changes the class, so the
  // lookup finds an asset of the wrong kind.
  for (const Case& c : {Case{"\nDailyIncome:", "\nDailyIncom:", "which no asset file defines"},
                        Case{"DailyIncome: {DailyIncomeGlobalVariable: {}}", "DailyIncome: {IntGlobalVariable: {}}",
                             "which content has as another class"}}) {
    auto errors = ReceiverErrors(c.from, c.to);
    ASSERT_EQ(errors.size(), 1u) << c.to;
    EXPECT_TRUE(std::regex_search(errors[0], place)) << errors[0];
    EXPECT_NE(errors[0].find("game-state part dailyIncome looks up DailyIncome (DailyIncomeGlobalVariable), " + c.why),
              std::string::npos)
        << errors[0];
  }
}

TEST(ContentCheckParts, AnOptionalReceiverThatContentLacksPasses) {
  // Constructing the part is enough for the check to see it. Of its two absent receivers the
  // MayReceive one passes and the Receives one gives the single error.
  backend::StatePart<std::optional<int32_t>> waiting{
      "testWaiting",
      {.receives = {backend::MayReceive<IntGlobalVariable>("NotInContentYet"),
                    backend::Receives<IntGlobalVariable>("NotInContentEither")}}};
  auto errors = ReceiverErrors("", "");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("content_check_parts_test.cpp:"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("part testWaiting looks up NotInContentEither (IntGlobalVariable)"), std::string::npos)
      << errors[0];
}
