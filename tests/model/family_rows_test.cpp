// The records' rows give them the typed variable family.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "model/model_vars.h"
#include "model/vars/inbox.h"
#include "model/vars/items.h"

using namespace tolva;
using namespace tolva::model;

// Checks that the model's variable, event and binding types are found in the registry by name, and
// that a team variable hands back the very record it was given, so later changes to that record
// show through it.
TEST(ModelFamily, RowsRegisterTheMembers) {
  for (const char* name :
       {"TeamGlobalVariable", "PlayerSceneVariable", "GearListGlobalVariable", "GearSlotSceneVariable",
        "PriceNeedEvent", "GearVariableBinding", "MessageDataListSceneVariable"})
    EXPECT_NE(Registry::Get().Find(name), nullptr) << name;
  EXPECT_EQ(Registry::Get().Find("UserEvent"), nullptr) << "users have no event";
}

TEST(ModelFamily, ATeamVariableSharesTheRecord) {
  Runtime rt(std::make_unique<ManualClock>());
  auto& variable = rt.assets().Create<TeamGlobalVariable>("Team");
  auto team = ReadRecord<Team>(R"({"teamId":1,"name":"Lynx"})");
  variable.Set(team);
  team->name = "Otters";
  EXPECT_EQ(variable.Value()->name, "Otters") << "held by identity, not copied";
  // A reference with nothing assigned yields null instead of failing.
  GearListReference gear;
  EXPECT_EQ(gear.Value(), nullptr);
}
