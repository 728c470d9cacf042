// The club's collections in the game state, received for the screens to come: the emblem inventory, the gear
// inventory, the vanity items, each with its merging steps, the achievements, and the showcase with its items.
#include "backend/game_state.h"
#include "model/vars/items.h"

namespace tolva {

namespace {

using backend::RaisesEvent;
using backend::SetsVariable;
using backend::StatePart;
using model::Ptr;
using model::RefArray;

// The only part here that sets a phase; the others leave that option out.
const StatePart<Ptr<model::EmblemInventory>> kEmblemInventory{
    "emblemInventory",
    {.phase = backend::StatePhase::OwnTeam},
    SetsVariable<EmblemInventoryGlobalVariable>("EmblemInventory")};
// Parts reach the rest of the game in two ways: some raise an event that carries the new value,
// others set a global variable that can be read later.
const StatePart<RefArray<model::Gear>> kInventory{"inventory", RaisesEvent<GearListEvent>("RemoteInventoryChanged")};
// The three threshold lists share one variable type, so only the quoted names keep gear, vanity
// and showcase apart.
const StatePart<RefArray<model::MergingThreshold>> kGearMergingThresholds{
    "gearMergingThresholds", SetsVariable<MergingThresholdListGlobalVariable>("GearMergingThresholds")};
const StatePart<RefArray<model::VanityItem>> kVanityItems{
    "vanityItems", RaisesEvent<VanityItemListEvent>("RemoteVanityInventoryChanged")};
// Has neither an event nor a variable, so this declaration announces nothing when the part
// arrives.
const StatePart<RefArray<model::VanityItem>> kAllVanityItems{"allVanityItems"};
const StatePart<RefArray<model::MergingThreshold>> kVanityMergingThresholds{
    "vanityMergingThresholds", SetsVariable<MergingThresholdListGlobalVariable>("VanityMergingThresholds")};
const StatePart<RefArray<model::Achievement>> kAchievements{
    "achievements", SetsVariable<AchievementListGlobalVariable>("Achievements")};
// The part's key and the variable's name are spelled differently, and each has to match its own
// side.
const StatePart<RefArray<model::AchievementProgress>> kAchievementProgresses{
    "achievementProgresses", SetsVariable<AchievementProgressListGlobalVariable>("AchievementsProgress")};
// A single record, whereas the showcase's items arrive as a list in a part and event of their own.
const StatePart<Ptr<model::Showcase>> kShowcase{"showcase", RaisesEvent<ShowcaseEvent>("ShowcaseChanged")};
const StatePart<RefArray<model::ShowcaseItem>> kShowcaseInventory{
    "showcaseInventory", RaisesEvent<ShowcaseItemListEvent>("ShowcaseItemsChanged")};
const StatePart<RefArray<model::MergingThreshold>> kShowcaseMergingThresholds{
    "showcaseMergingThresholds", SetsVariable<MergingThresholdListGlobalVariable>("ShowcaseMergingThresholds")};

}  // namespace

}  // namespace tolva
