/*
 * Writes small content folders to the temporary directory, instantiates a template from them and
 * checks the errors collected on the way. Each test adds its own template to the shared base
 * content, and the helper loads the folder, builds the template under a scene root and hands back
 * the messages. The folder must be complete before the helper runs, since it loads everything at
 * once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/library.h"
#include "engine/scene/runtime.h"
#include "framework/game_event.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

/// A content folder with two events of one class, so auto-linking cannot settle a listener's event by its class.
class ListenerLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs side by side out of each other's folders.
    dir = fs::temp_directory_path() / ("tolva-listener-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    for (const char* sub : {"templates", "assets", "scenes"}) fs::create_directories(dir / sub);
    Write("theme.yaml", "colors: {panel: \"#151c33\"}\n");
    Write("assets/events.yaml", "Opened: {GlobalGameEvent: {}}\nClosed: {GlobalGameEvent: {}}\n");
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }

  std::vector<std::string> InstantiateCollecting(const std::string& name) {
    ContentLibrary lib(dir.string());
    lib.LoadAll();
    Scene& s = rt.AddScene("Test");
    s.Activate();
    // Switched on after loading, so this mode covers the instantiation only.
    lib.SetCollectErrors(true);
    lib.Instantiate(name, s.Root());
    return lib.Errors();
  }

  Runtime rt{std::make_unique<ManualClock>()};
  fs::path dir;
};

}  // namespace

TEST_F(ListenerLinkTest, AListenerWhoseEventNothingGivesIsReportedAtItsLine) {
  Write("templates/wiring.yaml", R"(
Wiring:
  children:
    - name: Named
      GameEventListener: {Event: $Closed}
    - name: Unnamed
      GameEventListener: {}
)");
  std::vector<std::string> errors = InstantiateCollecting("Wiring");
  std::string all;
  for (const std::string& e : errors) all += e + "\n";
  ASSERT_EQ(errors.size(), 1u) << all;
  EXPECT_NE(all.find("wiring.yaml:7"), std::string::npos) << all;
  EXPECT_NE(all.find("GameEventListener needs Event"), std::string::npos) << all;
}

TEST_F(ListenerLinkTest, ATypedListenerWhoseEventNothingGivesIsReportedToo) {
  // Replaces the events written by SetUp; there are again two of one class, so the class cannot
  // settle the choice.
  Write("assets/events.yaml", "Opened: {CallbackGameEvent: {}}\nClosed: {CallbackGameEvent: {}}\n");
  Write("templates/wiring.yaml", "Wiring:\n  CallbackGameEventListener: {}\n");
  std::vector<std::string> errors = InstantiateCollecting("Wiring");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("CallbackGameEventListener needs Event"), std::string::npos) << errors[0];
}
