/*
 * Plays an animator written in YAML through a whole runtime and checks what it writes to
 * components and which events it fires. The fixture writes a small content directory, the test
 * loads it into a scene, and frames of chosen length then move the state's time. AnimHits collects
 * the names of fired events, while Glow offers the float fields that the tracks drive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/animator.h"
#include "engine/content/library.h"
#include "engine/scene/asset.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

// Describe offers Hit by name, so the content's $Hits.Hit reaches it. The event's own name arrives
// as the argument, which lets one op record both half and beat.
struct AnimHits : Asset {
  std::vector<std::string> names;
  void Describe(Fields& f) override { f.Op("Hit", &AnimHits::Hit); }
  void Hit(std::string name) { names.push_back(name); }
};
TOLVA_ASSET(AnimHits);

struct Glow : Component {
  float alpha = 1;
  Vec2 offset;
  Color tint;
  void Describe(Fields& f) override { f("alpha", alpha)("offset", offset)("tint", tint); }
};
TOLVA_COMPONENT(Glow, "glow");

struct AnimatorTest : ::testing::Test {
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's files, and the
    // removal below clears what an earlier run may have left.
    dir = fs::temp_directory_path() / ("tolva-animator-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (auto* sub : {"templates", "assets", "scenes"}) fs::create_directories(dir / sub);
    std::ofstream(dir / "theme.yaml") << "colors: {}\n";
    std::ofstream(dir / "assets/hits.yaml") << "Hits: {AnimHits: {}}\n";
    std::ofstream(dir / "scenes/Test.yaml") << R"(
- name: Card
  glow: {}
  animator:
    initial: Pop
    states:
      Pop:
        length: 1
        tracks:
          - {field: alpha, curve: [[0, 0], [1, 1]]}
          - {path: Icon, field: offset.y, curve: [[0, 10, 0, inf], [0.5, 20]]}
        events: [{time: 0.5, name: half, calls: [{call: $Hits.Hit}]}]
      Pulse:
        loop: true
        tracks: [{field: tint.a, curve: [[0, 1], [0.5, 0.5], [1, 1]]}]
        events: [{time: 0, name: beat, calls: [{call: $Hits.Hit}]}]
  children:
    - name: Icon
      glow: {}
)";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

}  // namespace

TEST(AnimatorFields, FindsFloatsByDottedName) {
  Glow g;
  EXPECT_EQ(FindFloatField(g, "alpha"), &g.alpha);
  EXPECT_EQ(FindFloatField(g, "offset.y"), &g.offset.y);
  EXPECT_EQ(FindFloatField(g, "tint.b"), &g.tint.b);
  // A whole Vec2 is no float, and a dotted name must end on a part that the field's type has.
  for (auto* none : {"offset", "offset.z", "tint.x", "beta", "alpha.x"})
    EXPECT_EQ(FindFloatField(g, none), nullptr) << none;
}

TEST_F(AnimatorTest, PlaysStatesFromContentAndFiresEvents) {
  Runtime rt(std::make_unique<ManualClock>());
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  Scene& s = rt.AddScene("Test");
  lib.Populate(s, "Test");
  Object* card = s.Root().Find("Card");
  ASSERT_TRUE(card);
  auto* anim = card->Get<Animator>();
  auto* glow = card->Get<Glow>();
  auto* icon = card->Find("Icon")->Get<Glow>();
  auto& hits = *rt.assets().Find<AnimHits>("Hits");

  rt.Frame(0.25f);  // starts, then advances
  EXPECT_EQ(anim->State(), "Pop");
  EXPECT_NEAR(glow->alpha, 0.25f, 1e-6);
  EXPECT_EQ(icon->offset.y, 10.f) << "held by the infinite tangent";
  EXPECT_TRUE(hits.names.empty());
  rt.Frame(0.25f);
  EXPECT_EQ(icon->offset.y, 20.f);
  EXPECT_EQ(hits.names, std::vector<std::string>{"half"});
  // 0.5 + 0.75 runs past the length of 1, so the curve gives its last value.
  rt.Frame(0.75f);
  EXPECT_EQ(glow->alpha, 1.f);
  EXPECT_FALSE(anim->IsPlaying()) << "a state that does not loop ends";

  anim->SetTime(0.5f);
  EXPECT_EQ(glow->alpha, 0.5f);
  EXPECT_EQ(hits.names.size(), 1u) << "setting the time skips events";

  ASSERT_TRUE(anim->Play("Pulse"));
  EXPECT_EQ(hits.names.back(), "beat") << "an event at the start fires when the state starts";
  rt.Frame(0.5f);
  EXPECT_NEAR(glow->tint.a, 0.5f, 1e-6);
  // The time goes 0.5 + 0.75 = 1.25 and wraps to 0.25. Passing the end meets the event at time 0
  // again, so beat is counted twice.
  rt.Frame(0.75f);  // wraps past the end
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_NEAR(anim->Time(), 0.25f, 1e-6);
  EXPECT_EQ(std::count(hits.names.begin(), hits.names.end(), "beat"), 2);
  EXPECT_FALSE(anim->Play("Missing"));
}
