// The vanity system as content wires it: items tried on a preview of a player's portrait, dropped when the slot's
// inventory closes without equipping, and kept on the player once equipped; the slot badges, the catalogue as the
// wardrobe, and the inventory's order.
#include <gtest/gtest.h>

#include "engine/content/node.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/layered_image.h"
#include "engine/ui/ui_system.h"
#include "features/items/items_requests.h"
#include "features/items/vanity_system.h"
#include "model/model_vars.h"
#include "shell/cta/cta.h"
#include "tests/game_assets.h"
#include "widgets/portrait/portrait.h"

using namespace tolva;
using model::Ptr;
using model::VanityItem;
using model::VanitySlot;

namespace {

Ptr<VanityItem> Item(int64_t id, const char* templateId, VanitySlot slot, proto::Rarity rarity = proto::RARITY_ROOKIE,
                     bool seen = true) {
  auto i = std::make_shared<VanityItem>();
  i->id = id;
  i->templateId = std::string(templateId);
  i->slot = slot;
  i->rarity = rarity;
  i->seen = seen;
  i->showInWardrobe = true;
  i->icon = model::SpriteDefinition::Make("Cap", std::nullopt, std::nullopt, std::nullopt, model::ImageType::RAW_IMAGE);
  return i;
}

model::RefArray<VanityItem> Items(std::vector<Ptr<VanityItem>> v) {
  return std::make_shared<std::vector<Ptr<VanityItem>>>(std::move(v));
}

class VanitySystemTest : public ::testing::Test {
 protected:
  Runtime rt{std::make_unique<ManualClock>()};
  tolva::testing::GameAssets game;
  VanitySystem& vanity = game.Get<VanitySystem>("VanitySystem");
  std::vector<std::string> sent;
  Ptr<model::Player> player = std::make_shared<model::Player>();

  void SetUp() override {
    vanity.send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
      if (auto e = std::dynamic_pointer_cast<backend::VanityEquipRequest>(r))
        sent.push_back("/vanity/equip " + std::to_string(e->body.vanityId) + " " + std::to_string(e->body.playerId));
      else if (auto u = std::dynamic_pointer_cast<backend::VanityUnequipRequest>(r))
        sent.push_back("/vanity/unequip " + std::to_string(u->body.playerId));
      else if (std::dynamic_pointer_cast<backend::VanitySeenRequest>(r))
        sent.push_back("/vanity/seen");
      co_return;
    };
    player->playerId = 7;
    player->profilePicture = std::make_shared<model::ProfilePictureSetup>();
  }
  Ptr<model::ProfilePictureSetup> Preview() {
    return game.Get<ProfilePictureSetupGlobalVariable>("VanityPreview").Value();
  }
};

// Items tried on and left without equip are not worn: the back button and the backdrop of the inventory both drop
// the tries, so the preview shows the portrait as the player wears it, and the player's own portrait never changed.
TEST_F(VanitySystemTest, ClosingTheInventoryDropsWhatWasTriedOn) {
  Scene& s = rt.AddScene("S");
  s.Activate();
  Object& modal = game.Library().Instantiate("VanityInventoryModal", s.Root());
  rt.Frame(1 / 60.f);
  vanity.SetLocalInventory(Items({Item(1, "Vanity_Head_Cap", VanitySlot::HEAD)}));
  for (const char* close : {"Frame/Panel/Actions/Back", "Frame/Backdrop"}) {
    vanity.SelectPlayerToCustomize(player);
    vanity.PrepareAndOpenInventoryModal(VanitySlot::HEAD);
    vanity.InventoryItemClicked(Item(1, "Vanity_Head_Cap", VanitySlot::HEAD));
    vanity.InventoryItemClicked(Item(5, "Vanity_Eye_Shades", VanitySlot::EYE));
    ASSERT_TRUE(vanity::WornIn(Preview().get(), VanitySlot::HEAD)) << "tried on";
    Object* button = modal.Find(close);
    ASSERT_TRUE(button) << close;
    button->Get<Button>()->Click();
    rt.Frame(1 / 60.f);
    EXPECT_FALSE(vanity::WornIn(Preview().get(), VanitySlot::HEAD)) << close;
    EXPECT_FALSE(vanity::WornIn(Preview().get(), VanitySlot::EYE)) << close;
    EXPECT_FALSE(vanity::WornIn(player->profilePicture.get(), VanitySlot::HEAD)) << close;
  }
  EXPECT_TRUE(sent.empty()) << "nothing was equipped, and every item tried was seen";
}

// Equip sends the item tried on for the player and, once answered, the player and the portrait as worn keep it;
// equip with the worn item selected takes the slot off.
TEST_F(VanitySystemTest, EquipKeepsTheTriedItemAndEquipOfTheWornItemTakesItOff) {
  vanity.SelectPlayerToCustomize(player);
  vanity.PrepareInventory(VanitySlot::HEAD);
  vanity.InventoryItemClicked(Item(1, "Vanity_Head_Cap", VanitySlot::HEAD));
  vanity.EquipVanityItem();
  ASSERT_EQ(sent, (std::vector<std::string>{"/vanity/equip 1 7"}));
  EXPECT_EQ(vanity::WornIn(player->profilePicture.get(), VanitySlot::HEAD)->id, 1);
  vanity.ResetProfilePreview();
  EXPECT_EQ(vanity::WornIn(Preview().get(), VanitySlot::HEAD)->id, 1) << "the reset keeps what is worn";

  vanity.PrepareInventory(VanitySlot::HEAD);  // the worn item is selected, marked equipped
  vanity.EquipVanityItem();
  EXPECT_EQ(sent.back(), "/vanity/unequip 7");
  EXPECT_FALSE(vanity::WornIn(player->profilePicture.get(), VanitySlot::HEAD));
}

// A slot's badge lists its unseen items once each; a catalogue that could not be had is an empty wardrobe, and
// the catalogue's items are marked as the wardrobe's.
TEST_F(VanitySystemTest, BadgesFollowUnseenItemsAndAMissingCatalogueIsAnEmptyWardrobe) {
  vanity.SetLocalInventory(Items({Item(1, "Vanity_Head_Cap", VanitySlot::HEAD, proto::RARITY_ROOKIE, false),
                                  Item(2, "Vanity_Head_Crown", VanitySlot::HEAD, proto::RARITY_LEGEND, false),
                                  Item(3, "Vanity_Eye_Shades", VanitySlot::EYE)}));
  EXPECT_EQ(game.Get<RuntimeCTA>("VanityHeadCTA").activeItems, (std::set<std::string>{"1", "2"}));
  EXPECT_EQ(game.Get<RuntimeCTA>("VanityEyeCTA").Count(), 0);
  vanity.SetLocalInventory(Items({Item(1, "Vanity_Head_Cap", VanitySlot::HEAD),
                                  Item(2, "Vanity_Head_Crown", VanitySlot::HEAD, proto::RARITY_LEGEND, false)}));
  EXPECT_EQ(game.Get<RuntimeCTA>("VanityHeadCTA").activeItems, (std::set<std::string>{"2"}));

  vanity.SetLocalWardrobe(nullptr);
  auto wardrobe = game.Get<VanityItemListGlobalVariable>("AllVanityItems").Value();
  ASSERT_TRUE(wardrobe);
  EXPECT_TRUE(wardrobe->empty());
  vanity.SetLocalWardrobe(Items({Item(9, "Vanity_Neck_Tie", VanitySlot::NECK)}));
  EXPECT_TRUE(game.Get<VanityItemListGlobalVariable>("AllVanityItems").Value()->at(0)->isWardrobeItem);
}

// The inventory lists the worn item first even when the team no longer owns it, then the slot's items by rarity
// (Basic above Legend), template and id, all descending; the wardrobe adds only templates the team has none of.
TEST(VanityInventoryList, PutsTheWornItemFirstSortsByRarityAndAddsOnlyNewTemplatesFromTheWardrobe) {
  Runtime rt(std::make_unique<ManualClock>());
  Scene& s = rt.AddScene("S");  // not shown: the list is asked for its items, it builds no rows
  auto& list = s.Root().AddChild("List").Add<WidgetsFromVanityItems>();
  auto portrait = std::make_shared<model::ProfilePictureSetup>();
  portrait->vanityitems->head = Item(40, "Vanity_Head_TopHat", VanitySlot::HEAD, proto::RARITY_STAR);
  list._profilePictureSetup.UseConstant(portrait);
  list._slot.UseConstant(VanitySlot::HEAD);
  list._ownedItemsList.UseConstant(Items({Item(1, "Vanity_Head_Cap", VanitySlot::HEAD, proto::RARITY_ROOKIE),
                                          Item(2, "Vanity_Head_Cap", VanitySlot::HEAD, proto::RARITY_ROOKIE),
                                          Item(3, "Vanity_Head_Crown", VanitySlot::HEAD, proto::RARITY_LEGEND),
                                          Item(4, "Vanity_Head_Plain", VanitySlot::HEAD, proto::RARITY_BASIC),
                                          Item(5, "Vanity_Eye_Shades", VanitySlot::EYE)}));
  list._wardrobeItemsList.UseConstant(Items({Item(1, "Vanity_Head_Cap", VanitySlot::HEAD),
                                             Item(2, "Vanity_Head_TopHat", VanitySlot::HEAD, proto::RARITY_STAR),
                                             Item(3, "Vanity_Head_PirateHat", VanitySlot::HEAD, proto::RARITY_PRO)}));
  auto ids = [&] {
    std::vector<std::string> out;
    auto items = list.GetItems();
    for (auto& i : *items) out.push_back(*i->templateId + "#" + std::to_string(i->id));
    return out;
  };
  list._includeWardrobe.UseConstant(false);
  EXPECT_EQ(ids(), (std::vector<std::string>{"Vanity_Head_TopHat#40", "Vanity_Head_Plain#4", "Vanity_Head_Crown#3",
                                             "Vanity_Head_Cap#2", "Vanity_Head_Cap#1"}));
  list._includeWardrobe.UseConstant(true);
  EXPECT_EQ(ids(), (std::vector<std::string>{"Vanity_Head_TopHat#40", "Vanity_Head_Plain#4", "Vanity_Head_Crown#3",
                                             "Vanity_Head_PirateHat#3", "Vanity_Head_Cap#2", "Vanity_Head_Cap#1"}));
  list._ownedItemsList.UseConstant(model::RefArray<VanityItem>());
  EXPECT_FALSE(list.GetItems()) << "no list without the team's items";
}

}  // namespace

// An item tried on and one taken off are written into the preview where it is held: a portrait of the preview
// composed again after each draws the item's layer, then the layer of the portrait as it was.
TEST_F(VanitySystemTest, APortraitOfThePreviewFollowsAnItemTriedOnAndTakenOff) {
  Object& face = rt.AddScene("S").Root().AddChild("Face");
  face.Add<LayeredImage>();
  auto& portrait = face.Add<PortraitFromProfilePictureSetupWI>();
  player->profilePicture->hat =
      model::SpriteDefinition::Make("Hat_01", "Skin_01", std::nullopt, std::nullopt, model::ImageType::PORTRAIT);
  Ptr<VanityItem> cap = Item(1, "Vanity_Head_Cap", VanitySlot::HEAD);
  auto over = std::make_shared<model::SpriteOverride>();
  over->layer = "Hat";
  over->definition =
      model::SpriteDefinition::Make("Vanity_Cap", "Skin_01", std::nullopt, std::nullopt, model::ImageType::PORTRAIT);
  cap->assets = std::make_shared<std::vector<Ptr<model::SpriteOverride>>>(1, over);
  const auto hat = [&] {
    portrait.Set(Preview(), nullptr, false, false);
    return *portrait.Layer("Hat")->GetSpriteDefinition()->sprite;
  };
  vanity.SelectPlayerToCustomize(player);
  vanity.PrepareInventory(VanitySlot::HEAD);
  EXPECT_EQ(hat(), "Portrait/Small/Hat/Atlas[Hat_01]");
  vanity.InventoryItemClicked(cap);
  EXPECT_EQ(hat(), "Portrait/Small/Hat/Atlas[Vanity_Cap]") << "tried on";
  vanity.EquipVanityItem();
  vanity.PrepareInventory(VanitySlot::HEAD);  // the worn item is selected: equip takes it off
  EXPECT_EQ(hat(), "Portrait/Small/Hat/Atlas[Vanity_Cap]");
  vanity.EquipVanityItem();
  EXPECT_EQ(sent.back(), "/vanity/unequip 7");
  EXPECT_EQ(hat(), "Portrait/Small/Hat/Atlas[Hat_01]") << "taken off";
}

// A full squad of ten, as the market lets a team sign, stands in the customisation modal's panel: its players'
// chips do not run past the panel's edges on the narrowest window, as a single row of ten would.
TEST_F(VanitySystemTest, EveryPlayerOfAFullSquadStandsInTheCustomisationPanel) {
  Scene& s = rt.AddScene("S");
  s.Activate();
  UiSystem::Get().SetViewport({1080, 1920});
  auto team = std::make_shared<model::Team>();
  team->players = std::make_shared<std::vector<Ptr<model::Player>>>();
  for (int i = 0; i < 10; ++i) {
    auto p = std::make_shared<model::Player>();
    p->playerId = 100 + i;
    p->name = "Player " + std::to_string(i);
    p->profilePicture = std::make_shared<model::ProfilePictureSetup>();
    team->players->push_back(p);
  }
  game.Get<TeamGlobalVariable>("OwnTeam").Set(team);
  Object& main = game.Library().Build(
      ParseYaml("{name: Main, use: MainCanvas, children: [{name: Style, use: VanityCustomizationModal}]}", "test.yaml"),
      s.Root());
  game.Get<GlobalGameEvent>("OpenStyleModal").Invoke();
  for (int i = 0; i < 90; ++i) rt.Frame(1 / 60.f);
  const Object* panel = main.Find("SafeArea/Style/Frame/Panel");
  ASSERT_TRUE(panel);
  const Rect& box = panel->WorldRect();
  int chips = 0;
  for (const auto& chip : panel->Find("Players")->Children()) {
    if (!chip->ActiveSelf()) continue;
    ++chips;
    const Rect& r = chip->WorldRect();
    EXPECT_GE(r.x, box.x) << chip->Path();
    EXPECT_LE(r.Right(), box.Right()) << chip->Path();
  }
  EXPECT_EQ(chips, 10);
}
