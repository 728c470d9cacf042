// Asset links that content writes out although auto-linking would find them: the link's class has exactly one
// asset. Run by scripts/hand-wired-links.sh, which gives each its file and line; disabled until the loader links
// assets as it links scene objects, when the list must be empty.
#include <gtest/gtest.h>

#include <iostream>

#include "engine/scene/asset.h"
#include "tests/game_assets.h"

using namespace tolva;

namespace {

/// Lists the set top-level links of one asset whose target is the only asset that fits the link.
class UniqueLinkFinder : public Fields {
 public:
  UniqueLinkFinder(const Asset& owner, std::vector<std::string>& out) : owner_(owner), out_(out) {}
  void Field(const char* name, Slot s) override {
    if (s.type->kind != Kind::Link) return;
    Entity* set = s.type->linked(s.ptr);
    if (!set) return;
    Entity* only = nullptr;
    int fits = 0;
    for (Asset* a : Runtime::Current().assets().All())
      if (s.type->link(s.ptr, a) && ++fits == 1) only = a;
    s.type->link(s.ptr, set);
    if (fits == 1 && only == set) out_.push_back(owner_.Name() + " " + name + " $" + dynamic_cast<Asset*>(set)->Name());
  }

 private:
  const Asset& owner_;
  std::vector<std::string>& out_;
};

}  // namespace

TEST(AssetLinks, DISABLED_HandWiredLinksThatAutoLinkingFinds) {
  Runtime rt(std::make_unique<ManualClock>());
  tolva::testing::GameAssets game;
  std::vector<std::string> links;
  for (Asset* a : rt.assets().All()) {
    UniqueLinkFinder finder(*a, links);
    a->Describe(finder);
  }
  for (auto& l : links) std::cout << "LINK " << l << "\n";
  std::cout << "LINKS " << links.size() << "\n";  // the listing is complete
  EXPECT_TRUE(links.empty()) << links.size() << " links could go";
}
