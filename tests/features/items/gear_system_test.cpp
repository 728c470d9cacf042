// The gear's actions as content wires them: the badges of unseen items per slot, a slot's inventory opened with its
// equipped item selected and seen, and equipping with its client checks (an already equipped item, the capacity of
// the slot's inventory, the fame level), with the equippable value that the equip button follows.
#include <gtest/gtest.h>

#include "engine/core/build_paths.h"
#include "engine/scene/runtime.h"
#include "features/items/gear_system.h"
#include "features/items/gear_values.h"
#include "features/items/items_requests.h"
#include "server/config.h"
#include "server/economy.h"
#include "shell/cta/cta.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::GearSlot;
using model::Ptr;

namespace {

Ptr<model::Gear> MakeGear(int64_t id, GearSlot slot, bool seen = true, int32_t fame = 1) {
  auto g = std::make_shared<model::Gear>();
  g->id = id;
  g->slot = slot;
  g->seen = seen;
  g->requiredFameLevel = fame;
  return g;
}

Ptr<model::Team> MakeTeam(int32_t fameLevel) {
  auto t = std::make_shared<model::Team>();
  t->fame = std::make_shared<model::Fame>();
  t->fame->level = fameLevel;
  return t;
}

std::string Text(const Ptr<model::MessageText>& m) { return m ? m->text.value_or("") : ""; }

}  // namespace

class GearSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<GearSystem>("GearSystem");
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) { return Record(std::move(r)); };
    alerts.handler = [this](const std::shared_ptr<AlertModalData>& a) { alert = a; };
    sys->_openAlertModalEvent->Subscribe(&alerts);
    slots = std::make_shared<model::TeamGearSlots>();
    game->Get<TeamGearSlotsGlobalVariable>("TeamGearSlots").Set(slots);
    game->Get<TeamGlobalVariable>("OwnTeam").Set(MakeTeam(3));
    root = &rt->AddScene("S").Root();
  }
  void TearDown() override {
    sys->_openAlertModalEvent->Unsubscribe(&alerts);
    game.reset();
    rt.reset();
  }
  Task<void> Record(std::shared_ptr<backend::TolvaHttpRequest> r) {
    if (auto* e = dynamic_cast<backend::GearEquipRequest*>(r.get()))
      sent.push_back("equip " + std::to_string(e->body.gearId) + " " + std::string(EnumName(e->body.slot)));
    if (auto* s = dynamic_cast<backend::GearSeenRequest*>(r.get()))
      sent.push_back("seen " + std::to_string(s->body.value));
    co_return;
  }
  /// An inventory of `pcs` PC items (ids 1...) and a mouse (id 100) that is not yet seen.
  model::RefArray<model::Gear> Inventory(int pcs) {
    auto list = std::make_shared<std::vector<Ptr<model::Gear>>>();
    for (int i = 1; i <= pcs; ++i) list->push_back(MakeGear(i, GearSlot::PC, i != 2));
    list->push_back(MakeGear(100, GearSlot::MOUSE, false));
    return list;
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  GearSystem* sys = nullptr;
  Object* root = nullptr;
  Ptr<model::TeamGearSlots> slots;
  std::vector<std::string> sent;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> alerts;
  std::shared_ptr<AlertModalData> alert;
};

// Each slot's badge lists the ids of its unseen items; a new inventory rebuilds them all.
TEST_F(GearSystemTest, EachSlotsBadgeListsItsUnseenItems) {
  sys->SetLocalInventory(Inventory(3));
  EXPECT_EQ(sys->_pcCTA->activeItems, (std::set<std::string>{"2"}));
  EXPECT_EQ(sys->_mouseCTA->activeItems, (std::set<std::string>{"100"}));
  EXPECT_TRUE(sys->_keyboardCTA->activeItems.empty());
  auto seen = Inventory(3);
  (*seen)[1]->seen = true;
  sys->SetLocalInventory(seen);
  EXPECT_TRUE(sys->_pcCTA->activeItems.empty());
  EXPECT_EQ(sys->_mouseCTA->activeItems.size(), 1u);
}

// Opening a slot selects its equipped item and marks it seen at once, telling the server; an empty slot selects
// nothing.
TEST_F(GearSystemTest, OpeningASlotSelectsItsEquippedItemAndMarksItSeen) {
  auto inventory = Inventory(3);
  sys->SetLocalInventory(inventory);
  slots->pc = (*inventory)[1];
  sys->OpenGearInventory(GearSlot::PC);
  EXPECT_EQ(sys->_selectedGear->Value(), 2);
  EXPECT_TRUE((*inventory)[1]->seen);
  EXPECT_EQ(sys->_openedSlot->Value(), GearSlot::PC);
  sys->OpenGearInventory(GearSlot::KEYBOARD);
  EXPECT_EQ(sys->_selectedGear->Value(), -1);
  EXPECT_EQ(sent, (std::vector<std::string>{"seen 2"}));
}

// The equipped item sends nothing; a slot at the capacity still equips and one item more shows the inventory-full
// alert; a level above the team's fame shows its alert. The equippable value agrees with each.
TEST_F(GearSystemTest, EquipChecksTheEquippedItemTheSlotsCapacityAndTheFameLevel) {
  const int capacity = sys->_inventoryCapacity->Value().value();
  auto& equippable = root->AddChild("E").Add<IsEquippableFromGear>();
  equippable._ownTeam.UseGlobal(&game->Get<TeamGlobalVariable>("OwnTeam"));
  equippable._inventory.UseGlobal(sys->_inventory.get());
  equippable._inventoryCapacity.UseGlobal(sys->_inventoryCapacity.get());
  equippable._teamGearSlots.UseGlobal(&game->Get<TeamGearSlotsGlobalVariable>("TeamGearSlots"));
  struct Case {
    int pcs;
    int32_t fame;
    bool equipped;
    const char* alert;
    bool sends;
  };
  for (const Case& c : std::vector<Case>{{capacity, 1, false, "", true},
                                         {capacity + 1, 1, false, "Modal/Error/Gear/InventoryFull/Title", false},
                                         {3, 4, false, "Modal/Error/GearLevelTooHigh/Title", false},
                                         {3, 3, false, "", true},
                                         {3, 1, true, "", false}}) {
    auto inventory = Inventory(c.pcs);
    sys->SetLocalInventory(inventory);
    auto gear = (*inventory)[0];
    gear->requiredFameLevel = c.fame;
    slots->pc = c.equipped ? gear : nullptr;
    sent.clear();
    alert = nullptr;
    equippable._gear.UseConstant(gear);
    EXPECT_EQ(equippable.Compute(), c.sends) << c.pcs << " items, fame " << c.fame;
    sys->EquipGear(gear);
    EXPECT_EQ(sent, c.sends ? std::vector<std::string>{"equip 1 PC"} : std::vector<std::string>{})
        << c.pcs << " items, fame " << c.fame;
    EXPECT_EQ(alert ? Text(alert->title) : "", c.alert) << c.pcs << " items, fame " << c.fame;
  }
  // Anything missing: not equippable.
  equippable._gear.UseNothing();
  EXPECT_EQ(equippable.Compute(), false);
}

// The client refuses an equip where the server would: its capacity is the server's, as the configuration sets it.
TEST_F(GearSystemTest, TheClientsCapacityIsTheServers) {
  const auto config = server::ServerConfig::Load(build_paths::SourceDir() / "content/server/config.json");
  server::Economy e;
  FromJson(config.gameNumbers, e);
  EXPECT_EQ(sys->_inventoryCapacity->Value(), e.gearSlotCapacity);
}
