// The showcase's actions as content wires them: a slot edited on a copy that leaves the team's showcase until it is
// sent, the equip or unequip it sends, the inventory's list for a slot, the badges of unseen items, and a catalogue
// that did not come.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "features/items/items_requests.h"
#include "features/items/showcase_system.h"
#include "features/items/showcase_widgets.h"
#include "match/prep/scouting/scouting_requests.h"
#include "shell/cta/cta.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::Ptr;
using model::ShowcaseSlotId;
using model::ShowcaseSlotType;

namespace {

Ptr<model::ShowcaseItem> Item(int64_t id, const char* templateId, ShowcaseSlotType type,
                              proto::Rarity rarity = proto::RARITY_ROOKIE, bool seen = true) {
  auto i = std::make_shared<model::ShowcaseItem>();
  i->id = id;
  i->templateId = std::string(templateId);
  i->slotType = type;
  i->rarity = rarity;
  i->seen = seen;
  i->includeInShowAll = true;
  return i;
}

/// The eight slots, the background holding `background`.
Ptr<model::Showcase> Showcase(Ptr<model::ShowcaseItem> background) {
  auto s = std::make_shared<model::Showcase>();
  s->slots = std::make_shared<std::vector<Ptr<model::ShowcaseSlot>>>();
  for (int i = 0; i < 8; ++i) {
    auto slot = std::make_shared<model::ShowcaseSlot>();
    slot->slotId = static_cast<ShowcaseSlotId>(i);
    slot->slotType = i == 0   ? ShowcaseSlotType::BACKGROUND
                     : i <= 5 ? ShowcaseSlotType::TROPHY
                              : ShowcaseSlotType::DECORATION;
    if (i == 0) slot->item = background;
    s->slots->push_back(slot);
  }
  return s;
}

Ptr<model::ShowcaseItem> InSlot(const Ptr<model::Showcase>& s, ShowcaseSlotId id) {
  for (auto& slot : *s->slots)
    if (slot->slotId == id) return slot->item;
  return nullptr;
}

std::vector<std::string> Templates(const WidgetsFromShowcaseItems::Items& items) {
  std::vector<std::string> out;
  if (items)
    for (auto& i : *items) out.push_back(*i->templateId + (i->equipped ? "*" : ""));
  return out;
}

}  // namespace

class ShowcaseSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<ShowcaseSystem>("ShowcaseSystem");
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) { return Record(std::move(r)); };
  }
  void TearDown() override {
    game.reset();
    rt.reset();
  }
  Task<void> Record(std::shared_ptr<backend::TolvaHttpRequest> r) {
    if (auto* e = dynamic_cast<backend::ShowcaseEquipRequest*>(r.get()))
      sent.push_back("equip " + std::to_string(e->body.id) + " " + std::to_string(static_cast<int>(e->body.slot)));
    if (auto* u = dynamic_cast<backend::ShowcaseUnequipRequest*>(r.get()))
      sent.push_back("unequip " + std::to_string(static_cast<int>(u->body.value)));
    if (auto* s = dynamic_cast<backend::ShowcaseSeenRequest*>(r.get()))
      sent.push_back("seen " + std::to_string(s->body.value));
    co_return;
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  ShowcaseSystem* sys = nullptr;
  std::vector<std::string> sent;
};

// The game state's showcase reaches the system through its event; a slot's edit is made on a copy, so trying items
// leaves the team's showcase as the backend sent it, and starting again takes a fresh copy.
TEST_F(ShowcaseSystemTest, AnEditNotSentLeavesTheTeamsShowcase) {
  auto loft = Item(1, "Loft", ShowcaseSlotType::BACKGROUND),
       arena = Item(2, "Arena", ShowcaseSlotType::BACKGROUND, proto::RARITY_STAR, false);
  game->Get<ShowcaseEvent>("ShowcaseChanged").Invoke(Showcase(loft));
  auto live = sys->_showcasePreviewLiveState->Value();
  ASSERT_TRUE(live);

  sys->PrepareInventory(ShowcaseSlotId::BACKGROUND);
  EXPECT_EQ(sys->_currentSelectedPreviewItem->Value(), loft);
  sys->InventoryItemClicked(arena);
  EXPECT_EQ(InSlot(sys->_showcasePreview->Value(), ShowcaseSlotId::BACKGROUND), arena);
  EXPECT_EQ(*InSlot(live, ShowcaseSlotId::BACKGROUND)->templateId, "Loft") << "the team's showcase is untouched";
  EXPECT_EQ(sent, (std::vector<std::string>{"seen 2"})) << "only the unseen item's sighting is sent";

  // Tried again, the same item empties the slot of the preview; the live state still holds its background.
  sys->InventoryItemClicked(arena);
  EXPECT_EQ(InSlot(sys->_showcasePreview->Value(), ShowcaseSlotId::BACKGROUND), nullptr);
  EXPECT_EQ(sys->_currentSelectedPreviewItem->Value(), nullptr);
  EXPECT_EQ(InSlot(live, ShowcaseSlotId::BACKGROUND), loft);

  sys->PrepareInventory(ShowcaseSlotId::BACKGROUND);
  EXPECT_EQ(*InSlot(sys->_showcasePreview->Value(), ShowcaseSlotId::BACKGROUND)->templateId, "Loft");
  EXPECT_NE(sys->_showcasePreview->Value(), live) << "a copy, not the live state itself";
}

// Sending an edit equips the previewed item in the current slot; with the worn item previewed, or none, it empties
// the slot; a catalogue item sends nothing. Editing another slot turns the wardrobe off; the same slot keeps it.
TEST_F(ShowcaseSystemTest, SendingTheEditEquipsThePreviewedItemOrEmptiesTheSlot) {
  auto lamp = Item(7, "Lamp", ShowcaseSlotType::DECORATION), loft = Item(1, "Loft", ShowcaseSlotType::BACKGROUND);
  game->Get<ShowcaseEvent>("ShowcaseChanged").Invoke(Showcase(loft));
  sys->PrepareInventory(ShowcaseSlotId::DECORATION_RIGHT);
  sys->ToggleWardrobe();
  sys->PrepareInventory(ShowcaseSlotId::DECORATION_RIGHT);
  EXPECT_EQ(sys->_toggleWardrobe->Value(), true);
  sys->InventoryItemClicked(lamp);
  sys->EquipShowcaseItem();
  EXPECT_EQ(sys->_toggleWardrobe->Value(), false);

  sys->PrepareInventory(ShowcaseSlotId::BACKGROUND);
  EXPECT_TRUE(loft->equipped) << "the worn item is marked as worn";
  sys->EquipShowcaseItem();
  sys->InventoryItemClicked(loft);  // takes the worn item out
  sys->EquipShowcaseItem();
  EXPECT_EQ(sent, (std::vector<std::string>{"equip 7 7", "unequip 0", "unequip 0"}));

  // A catalogue item is only tried on: confirming it sends nothing the backend would refuse.
  auto arena = Item(100, "Arena", ShowcaseSlotType::BACKGROUND);
  arena->isWardrobeItem = true;
  sent.clear();
  sys->InventoryItemClicked(arena);
  sys->EquipShowcaseItem();
  EXPECT_TRUE(sent.empty()) << sent.front();
}

// The list of a slot: the slot's item first and worn even when the owned list lacks it, only items of the slot's
// type, Basic past every filter, and with the wardrobe on the catalogue's templates the club does not own.
TEST_F(ShowcaseSystemTest, TheInventoryListsTheSlotsItemFirstAndTheWardrobesNewTemplates) {
  auto worn = Item(3, "Medal", ShowcaseSlotType::TROPHY, proto::RARITY_PRO);
  auto showcase = Showcase(nullptr);
  (*showcase->slots)[1]->item = worn;
  auto owned = std::make_shared<std::vector<Ptr<model::ShowcaseItem>>>(std::vector<Ptr<model::ShowcaseItem>>{
      Item(4, "Star", ShowcaseSlotType::TROPHY, proto::RARITY_BASIC),
      Item(5, "Cup", ShowcaseSlotType::TROPHY, proto::RARITY_LEGEND), Item(6, "Lamp", ShowcaseSlotType::DECORATION)});
  auto wardrobe = std::make_shared<std::vector<Ptr<model::ShowcaseItem>>>(
      std::vector<Ptr<model::ShowcaseItem>>{Item(100, "Cup", ShowcaseSlotType::TROPHY, proto::RARITY_LEGEND),
                                            Item(101, "Shield", ShowcaseSlotType::TROPHY, proto::RARITY_PRO),
                                            Item(102, "Medal", ShowcaseSlotType::TROPHY, proto::RARITY_PRO)});
  struct Case {
    std::optional<proto::Rarity> filter;
    bool wardrobe;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {std::nullopt, false, {"Medal*", "Star", "Cup"}},
      {proto::RARITY_LEGEND, false, {"Star", "Cup"}},
      {std::nullopt, true, {"Medal*", "Star", "Cup", "Shield"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Templates(WidgetsFromShowcaseItems::List(showcase, ShowcaseSlotId::TROPHY_1, c.filter, c.wardrobe, owned,
                                                       wardrobe)),
              c.listed);
  EXPECT_EQ(WidgetsFromShowcaseItems::List(showcase, ShowcaseSlotId::TROPHY_1, std::nullopt, true, nullptr, wardrobe),
            nullptr);
}

// The badges list the unseen items of each slot type by id.
TEST_F(ShowcaseSystemTest, TheBadgesListTheUnseenItemsOfEachSlotType) {
  auto items = std::make_shared<std::vector<Ptr<model::ShowcaseItem>>>(std::vector<Ptr<model::ShowcaseItem>>{
      Item(1, "Loft", ShowcaseSlotType::BACKGROUND, proto::RARITY_BASIC, false),
      Item(2, "Lamp", ShowcaseSlotType::DECORATION),
      Item(3, "Plant", ShowcaseSlotType::DECORATION, proto::RARITY_BASIC, false)});
  game->Get<ShowcaseItemListEvent>("ShowcaseItemsChanged").Invoke(items);
  EXPECT_EQ(sys->_showcaseBackgroundCTA->activeItems, (std::set<std::string>{"1"}));
  EXPECT_EQ(sys->_showcaseDecorationCTA->activeItems, (std::set<std::string>{"3"}));
  EXPECT_TRUE(sys->_showcaseTrophyCTA->activeItems.empty());
}

// The content cache raises none for a catalogue it has no address for: the wardrobe is then empty, and the
// inventory with the wardrobe on lists the owned items.
TEST_F(ShowcaseSystemTest, ACatalogueThatDidNotComeIsAnEmptyWardrobe) {
  game->Get<ShowcaseItemListEvent>("RemoteShowcaseItemsChanged").Invoke(nullptr);
  auto wardrobe = sys->_allShowcaseItems->Value();
  ASSERT_TRUE(wardrobe);
  EXPECT_TRUE(wardrobe->empty());
  auto owned = std::make_shared<std::vector<Ptr<model::ShowcaseItem>>>(
      std::vector<Ptr<model::ShowcaseItem>>{Item(1, "Loft", ShowcaseSlotType::BACKGROUND)});
  EXPECT_EQ(Templates(WidgetsFromShowcaseItems::List(Showcase(nullptr), ShowcaseSlotId::BACKGROUND, std::nullopt, true,
                                                     owned, wardrobe)),
            (std::vector<std::string>{"Loft"}));

  auto catalogue = std::make_shared<std::vector<Ptr<model::ShowcaseItem>>>(
      std::vector<Ptr<model::ShowcaseItem>>{Item(100, "Arena", ShowcaseSlotType::BACKGROUND)});
  game->Get<ShowcaseItemListEvent>("RemoteShowcaseItemsChanged").Invoke(catalogue);
  EXPECT_TRUE((*sys->_allShowcaseItems->Value())[0]->isWardrobeItem);
}

// Until the tutorial's match is done the opponent's showcase is the tutorial's own, read from content, and nothing
// is sent; afterwards the opponent's showcase is fetched.
TEST_F(ShowcaseSystemTest, TheTutorialOpponentsShowcaseComesFromContentUntilItsMatchIsDone) {
  auto opponent = std::make_shared<model::Team>();
  opponent->teamId = -3;
  opponent->botId = std::string("bot-3");
  std::vector<std::string> scouted;
  sys->send = [&](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
    if (auto* s = dynamic_cast<backend::ShowcaseScoutRequest*>(r.get())) {
      scouted.push_back(*s->body.botId);
      s->response = Showcase(nullptr);
    }
    co_return;
  };
  sys->CheckEnemyShowcase(opponent);
  auto tutorial = sys->_enemyShowcase->Value();
  ASSERT_TRUE(tutorial);
  ASSERT_EQ(tutorial->slots->size(), 8u);
  EXPECT_TRUE(InSlot(tutorial, ShowcaseSlotId::BACKGROUND));
  EXPECT_TRUE(scouted.empty());

  game->Get<IntListGlobalVariable>("CheckpointsCompleted")
      .Set(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{99, 299}));
  sys->CheckEnemyShowcase(opponent);
  EXPECT_EQ(scouted, (std::vector<std::string>{"bot-3"}));
  EXPECT_FALSE(InSlot(sys->_enemyShowcase->Value(), ShowcaseSlotId::BACKGROUND));
}
