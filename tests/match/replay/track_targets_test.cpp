/*
 * Checks that a naming rule is resolved into objects when a scene is populated from YAML. Each
 * test writes a small house scene to its own temporary folder, adds an empty scene to a runtime
 * and lets the content library fill it. The `Lamps` component on `Switch` links to `Section`, and
 * the rule's paths are looked up below that object.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/library.h"
#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"
#include "match/replay/core/track_targets.h"

using namespace tolva;
using namespace tolva::match;
namespace fs = std::filesystem;

namespace {

/// A room's lamps by a rule: `<R>Glow` is the bulb of room R, `Door` the hall's door.
struct Lamps : Component {
  static const NamingRule& Rule() {
    // One room name fills every `{}` of its row: Hall gives `HallGlow` at `House/Hall/HallBulb`.
    // `Door` has no names to insert and stays one entry, so the rule holds 2 + 1 = 3 targets.
    static const NamingRule rule = Expand({
        {"{}Glow", "House/{}/{}Bulb", {"Hall", "Attic"}},
        {"Door", "House/Hall/Door", {}},
    });
    return rule;
  }
  RuleTargets lamps{Rule()};
  void Describe(Fields& f) override { f("lamps", lamps); }
};
TOLVA_COMPONENT(Lamps);

class TrackTargetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests running in parallel out of each other's folders.
    dir = fs::temp_directory_path() / ("tolva-rules-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
  }
  void TearDown() override { fs::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // `Populate`.
  void WriteScene(const std::string& text) { std::ofstream(dir / "scenes/Test.yaml") << text; }

  fs::path dir;
};

// The house; `attic` is the attic room's children.
std::string House(const std::string& attic) {
  return R"(
- name: Section
  children:
    - name: House
      children:
        - name: Hall
          children: [{name: HallBulb}, {name: Door}]
        - name: Attic
          children: )" +
         attic + R"(
- name: Switch
  Lamps: {lamps: "@Section"}
)";
}

}  // namespace

TEST_F(TrackTargetsTest, EachNameOfTheRuleFindsItsObjectBelowTheLinkedRoot) {
  Runtime rt(std::make_unique<ManualClock>());
  ContentLibrary lib(dir.string());
  WriteScene(House("[{name: AtticBulb}]"));
  Scene& s = rt.AddScene("Test");
  lib.Populate(s, "Test");
  auto& found = s.Root().Find("Switch")->Get<Lamps>()->lamps.found;
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found.at("HallGlow").get(), s.Root().Find("Section/House/Hall/HallBulb"));
  EXPECT_EQ(found.at("AtticGlow").get(), s.Root().Find("Section/House/Attic/AtticBulb"));
  EXPECT_EQ(found.at("Door").get(), s.Root().Find("Section/House/Hall/Door"));
}

TEST_F(TrackTargetsTest, ANameWhoseObjectIsMissingIsAnErrorAtTheLink) {
  Runtime rt(std::make_unique<ManualClock>());
  WriteScene(House("[{name: Bulb}]"));
  ContentLibrary lib(dir.string());
  Scene& s = rt.AddScene("Test");
  try {
    lib.Populate(s, "Test");
    // Without this, a `Populate` that throws nothing would let the test pass.
    ADD_FAILURE() << "the attic's bulb was not missed";
  } catch (const ContentError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("Test.yaml:11:"), std::string::npos) << what;
    EXPECT_NE(what.find("AtticGlow finds no object at House/Attic/AtticBulb below Section"), std::string::npos) << what;
  }
}
