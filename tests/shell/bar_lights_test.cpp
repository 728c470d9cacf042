// The bar lights the button a screen belongs to, on the game's own main scene: every screen the club hub opens
// lights the Club button, however the coach came to it.
#include <gtest/gtest.h>

#include "engine/content/node.h"
#include "engine/core/build_paths.h"
#include "engine/scene/runtime.h"
#include "engine/ui/image.h"
#include "shell/navigation/home.h"
#include "shell/navigation/navigation.h"
#include "tests/game_scene.h"

using namespace tolva;

namespace {

// The screens the club hub's entries open, as the main scene names them ("$GamingHouseNav" gives "GamingHouseNav").
std::vector<std::string> ClubHubScreens() {
  Node scene = ParseYamlFile((build_paths::SourceDir() / "content/scenes/Main.yaml").string());
  std::vector<std::string> names;
  auto walk = [&](auto& self, const Node& n) -> void {
    if (n.IsMapping()) {
      const Node* use = n.Get("use");
      const Node* opens = n.Get("opens");
      if (use && opens && use->text == "ClubEntry" && opens->text.starts_with('$'))
        names.push_back(opens->text.substr(1));
      for (auto& e : n.entries) self(self, e.second);
    } else if (n.IsSequence()) {
      for (auto& i : n.items) self(self, i);
    }
  };
  walk(walk, scene);
  return names;
}

struct BarLightsTest : tolva::testing::GameSceneTest {};

}  // namespace

TEST_F(BarLightsTest, EveryScreenTheClubHubOpensLightsTheClubButton) {
  auto screens = ClubHubScreens();
  ASSERT_GE(screens.size(), 10u) << "the hub's entries were not found";
  Scene& main = rt->AddScene("Main");
  game->Library().Populate(main, "Main");
  auto& nav = game->Get<NavigationSystem>("NavigationSystem");
  Object* buttons = main.Root().Find("BottomCanvas/BottomBar/Buttons");
  ASSERT_NE(buttons, nullptr);
  auto* mediator = buttons->Get<NavigationMediator>();
  ASSERT_NE(mediator, nullptr);
  Object* club = main.Root().Find("BottomCanvas/BottomBar/Buttons/Manage");
  Object* home = main.Root().Find("BottomCanvas/BottomBar/Buttons/Home");
  ASSERT_TRUE(club && home);
  for (const auto& name : screens) {
    SCOPED_TRACE(name);
    nav.ShowScreen(Handle<NavigationScreen>(&game->Get<NavigationScreen>("HomeNav")));
    ASSERT_EQ(mediator->currentTab.get(), home->Find("Face/Icon")->Get<Image>());
    nav.ShowScreen(Handle<NavigationScreen>(&game->Get<NavigationScreen>(name.c_str())));
    EXPECT_EQ(mediator->currentTab.get(), club->Find("Face/Icon")->Get<Image>());
  }
}
