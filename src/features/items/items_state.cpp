// The club's collections in the game state, received for the screens to come: the emblem inventory, the gear
// inventory and its merging steps, the achievements, and the showcase with its items.
#include "backend/game_state.h"
#include "model/vars/items.h"

namespace tolva {

namespace {

using backend::RaisesEvent;
using backend::SetsVariable;
using backend::StatePart;
using model::Ptr;
using model::RefArray;

const StatePart<Ptr<model::EmblemInventory>> kEmblemInventory{
    "emblemInventory", 130, SetsVariable<EmblemInventoryGlobalVariable>("EmblemInventory")};
const StatePart<RefArray<model::Gear>> kInventory{"inventory", 290,
                                                  RaisesEvent<GearListEvent>("RemoteInventoryChanged")};
const StatePart<RefArray<model::MergingThreshold>> kGearMergingThresholds{
    "gearMergingThresholds", 330, SetsVariable<MergingThresholdListGlobalVariable>("GearMergingThresholds")};
const StatePart<RefArray<model::Achievement>> kAchievements{
    "achievements", 350, SetsVariable<AchievementListGlobalVariable>("Achievements")};
const StatePart<RefArray<model::AchievementProgress>> kAchievementProgresses{
    "achievementProgresses", 360, SetsVariable<AchievementProgressListGlobalVariable>("AchievementsProgress")};
const StatePart<Ptr<model::Showcase>> kShowcase{"showcase", 370, RaisesEvent<ShowcaseEvent>("ShowcaseChanged")};
const StatePart<RefArray<model::ShowcaseItem>> kShowcaseInventory{
    "showcaseInventory", 380, RaisesEvent<ShowcaseItemListEvent>("ShowcaseItemsChanged")};
const StatePart<RefArray<model::MergingThreshold>> kShowcaseMergingThresholds{
    "showcaseMergingThresholds", 390, SetsVariable<MergingThresholdListGlobalVariable>("ShowcaseMergingThresholds")};

}  // namespace

}  // namespace tolva
