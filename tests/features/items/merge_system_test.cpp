// Merging as content wires it: the candidates of a gear merge, a vanity merge and a showcase merge, the selection's
// toggles, one combine at a time with the selection cleared once it succeeds and kept when it fails, nothing sent below
// the lowest threshold, and the modal's values of the sum: the reward it reaches, the progress and the candidate grid's
// order.
#include <gtest/gtest.h>

#include "engine/core/task.h"
#include "engine/scene/runtime.h"
#include "features/items/items_requests.h"
#include "features/items/merge_system.h"
#include "features/items/merge_values.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::Ptr;

namespace {

Ptr<model::Gear> MakeGear(int64_t id, model::GearSlot slot, int32_t mergeValue,
                          proto::Rarity rarity = proto::RARITY_ROOKIE) {
  auto g = std::make_shared<model::Gear>();
  g->id = id;
  g->templateId = "T" + std::to_string(id);
  g->slot = slot;
  g->mergeValue = mergeValue;
  g->rarity = rarity;
  return g;
}

Ptr<model::ShowcaseItem> MakeShowcaseItem(int64_t id, int32_t mergeValue, bool mergeable, bool equipped,
                                          proto::Rarity rarity = proto::RARITY_BASIC) {
  auto i = std::make_shared<model::ShowcaseItem>();
  i->id = id;
  i->templateId = "S" + std::to_string(id);
  i->mergeValue = mergeValue;
  i->mergeable = mergeable;
  i->equipped = equipped;
  i->rarity = rarity;
  return i;
}

Ptr<model::VanityItem> MakeVanityItem(int64_t id, int32_t mergeValue, bool equipped) {
  auto i = std::make_shared<model::VanityItem>();
  i->id = id;
  i->templateId = "V" + std::to_string(id);
  i->mergeValue = mergeValue;
  i->equipped = equipped;
  i->rarity = proto::RARITY_ROOKIE;
  return i;
}

Ptr<model::MergingThreshold> Threshold(int32_t at, const char* box, const char* type = "RANDOM_GEAR") {
  auto t = std::make_shared<model::MergingThreshold>();
  t->threshold = at;
  t->lootBox = std::make_shared<model::Effect>();
  t->lootBox->effectType = std::string(type);
  t->lootBox->subType = std::string(box);
  t->lootBox->minValue = t->lootBox->maxValue = 1;
  return t;
}

struct Heard : IValueChangedListener {
  int changes = 0;
  void OnValueChanged() override { ++changes; }
};

template <class T>
model::RefArray<T> List(std::vector<Ptr<T>> items) {
  return std::make_shared<std::vector<Ptr<T>>>(std::move(items));
}

}  // namespace

class MergeSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<MergeSystem>("MergeSystem");
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) { return Record(std::move(r)); };
    opened.handler = [this](const Ptr<model::MergeData>& d) { data = d; };
    sys->_openMergeModalEvent->Subscribe(&opened);
    gear = {MakeGear(1, model::GearSlot::PC, 12), MakeGear(2, model::GearSlot::PC, 12),
            MakeGear(3, model::GearSlot::MOUSE, 12), MakeGear(4, model::GearSlot::KEYBOARD, 12)};
    sys->_ownedGearItems->Set(List(gear));
    auto slots = std::make_shared<model::TeamGearSlots>();
    slots->pc = gear[0];
    sys->_teamGearSlots->Set(slots);
    sys->_mergingThresholdsGear->Set(
        List<model::MergingThreshold>({Threshold(36, "GEAR_ROOKIE"), Threshold(60, "GEAR_PRO")}));
    root = &rt->AddScene("S").Root();
  }
  void TearDown() override {
    sys->_openMergeModalEvent->Unsubscribe(&opened);
    game.reset();
    rt.reset();
  }
  /// Holds every combine until the test answers it.
  Task<void> Record(std::shared_ptr<backend::TolvaHttpRequest> r) {
    if (auto* c = dynamic_cast<backend::GearCombineRequest*>(r.get())) sent.push_back(c->body.value);
    if (auto* c = dynamic_cast<backend::ShowcaseCombineRequest*>(r.get())) sentShowcase.push_back(c->body.value);
    if (auto* c = dynamic_cast<backend::VanityCombineRequest*>(r.get())) sentVanity.push_back(c->body.value);
    pending.emplace_back();
    co_await pending.back().task();
  }
  std::vector<int64_t> Selection() const {
    std::vector<int64_t> ids;
    if (auto s = sys->_mergeableItemsList->Value())
      for (auto& i : *s) ids.push_back(i->id);
    return ids;
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  Object* root = nullptr;
  MergeSystem* sys = nullptr;
  std::vector<Ptr<model::Gear>> gear;
  std::vector<std::vector<int64_t>> sent, sentShowcase, sentVanity;
  std::vector<Completion<void>> pending;
  InternalGameEventListenerOf<Ptr<model::MergeData>> opened;
  Ptr<model::MergeData> data;
};

// A gear merge lists every item but the equipped one and starts from an empty selection; a second tap on an item
// takes it out again, and the preview is the last item selected.
TEST_F(MergeSystemTest, AGearMergeListsTheUnequippedItemsAndATapTogglesAnItem) {
  sys->PrepareGearMerge();
  ASSERT_TRUE(data);
  std::vector<int64_t> listed;
  for (auto& i : *data->items) listed.push_back(i->id);
  EXPECT_EQ(listed, (std::vector<int64_t>{2, 3, 4}));
  EXPECT_EQ(sys->_mergingType->Value(), MergingType::GEAR);
  EXPECT_EQ(sys->_mergeMinThreshold->Value(), 36);
  EXPECT_EQ(sys->_mergeMaxThreshold->Value(), 60);
  EXPECT_TRUE(Selection().empty());
  sys->MergeableInventoryItemClicked(gear[1]);
  sys->MergeableInventoryItemClicked(gear[2]);
  EXPECT_EQ(Selection(), (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(sys->_currentSelectedPreviewItem->Value(), gear[2]);
  sys->MergeableInventoryItemClicked(gear[2]);
  EXPECT_EQ(Selection(), (std::vector<int64_t>{2}));
  EXPECT_EQ(sys->_currentSelectedPreviewItem->Value(), gear[1]);
  sys->MergeableInventoryItemClicked(gear[1]);
  EXPECT_EQ(sys->_currentSelectedPreviewItem->Value(), nullptr);
}

// A second Merge while the first waits for its answer sends nothing: the ids are on their way to be consumed. Once
// the combine succeeds, nothing is selected or previewed, so a further tap cannot send them again.
TEST_F(MergeSystemTest, AMergeInFlightIgnoresAnotherAndASuccessClearsTheSelectionAndPreview) {
  sys->PrepareGearMerge();
  for (int i : {1, 2, 3}) sys->MergeableInventoryItemClicked(gear[i]);
  sys->Merge();
  sys->Merge();
  sys->MergeableInventoryItemClicked(gear[3]);
  EXPECT_EQ(sent, (std::vector<std::vector<int64_t>>{{2, 3, 4}}));
  EXPECT_EQ(Selection(), (std::vector<int64_t>{2, 3, 4})) << "the items sent stay as they were sent";
  ASSERT_EQ(pending.size(), 1u);
  pending[0].SetResult();
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(sys->_currentSelectedPreviewItem->Value(), nullptr);
  sys->Merge();
  EXPECT_EQ(sent.size(), 1u) << "nothing left to send";
}

// A refused combine leaves the selection for another try, which is sent.
TEST_F(MergeSystemTest, AFailedMergeKeepsTheSelectionAndMayBeSentAgain) {
  sys->PrepareGearMerge();
  for (int i : {1, 2, 3}) sys->MergeableInventoryItemClicked(gear[i]);
  sys->Merge();
  ASSERT_EQ(pending.size(), 1u);
  pending[0].SetException(std::make_exception_ptr(std::runtime_error("refused")));
  EXPECT_EQ(Selection(), (std::vector<int64_t>{2, 3, 4}));
  sys->Merge();
  EXPECT_EQ(sent.size(), 2u);
}

// Below the lowest threshold nothing is sent, and the merge button's value says it may not be pressed; at the
// threshold exactly it may.
TEST_F(MergeSystemTest, BelowTheLowestThresholdNothingIsSentAndTheButtonIsOff) {
  sys->PrepareGearMerge();
  auto& can = root->AddChild("Can").Add<CanMergeFromMergeValue>();
  can._minThreshold.UseGlobal(sys->_mergeMinThreshold.get());
  for (auto [value, allowed] : {std::pair{0, false}, {35, false}, {36, true}, {80, true}}) {
    can._mergeValue.UseConstant(value);
    EXPECT_EQ(can.Compute(), allowed) << value;
  }
  sys->MergeableInventoryItemClicked(gear[1]);
  sys->MergeableInventoryItemClicked(gear[2]);
  sys->Merge();
  EXPECT_TRUE(sent.empty()) << "24 is below 36";
  EXPECT_EQ(Selection(), (std::vector<int64_t>{2, 3}));
}

// The reward the selection's sum reaches: nothing typed after the first box below the lowest threshold, a
// threshold's box from its value exactly, the highest reached beyond; the progress is the sum over the highest.
TEST_F(MergeSystemTest, TheSumReachesTheBoxOfTheHighestThresholdAtMostItAndMeasuresItsProgress) {
  sys->PrepareGearMerge();
  auto& reward = root->AddChild("Reward").Add<RewardCurrentMergingValueFromMergeData>();
  auto& progress = root->AddChild("Progress").Add<MergeProgressFromMergeData>();
  reward._mergeData.UseConstant(data);
  progress._mergeData.UseConstant(data);
  struct Case {
    std::vector<int32_t> values;
    const char* box;
    float progress;
  };
  for (const Case& c : std::vector<Case>{{{}, "NOTHING", 0},
                                         {{12, 12}, "NOTHING", 0.4f},
                                         {{12, 24}, "GEAR_ROOKIE", 0.6f},
                                         {{30, 30}, "GEAR_PRO", 1},
                                         {{60, 60}, "GEAR_PRO", 2}}) {
    std::vector<Ptr<model::MergeableItem>> items;
    int32_t sum = 0;
    for (int32_t v : c.values) items.push_back(MakeGear(100 + sum, model::GearSlot::PC, v)), sum += v;
    reward._mergeableItems.UseConstant(List(items));
    progress._vanityItemMergeValue.UseConstant(sum);
    auto r = reward.Compute();
    ASSERT_TRUE(r) << sum;
    EXPECT_EQ(r->subType.value_or(""), c.box) << sum;
    EXPECT_EQ(r->rewardItem, &model::EffectType::RANDOM_GEAR) << sum;
    EXPECT_FLOAT_EQ(progress.Compute().value_or(-1), c.progress) << sum;
  }
  // Thresholds of nothing give no progress rather than a division by zero.
  auto none = std::make_shared<model::MergeData>();
  none->thresholds = List<model::MergingThreshold>({Threshold(0, "GEAR_ROOKIE")});
  progress._mergeData.UseConstant(none);
  EXPECT_FALSE(progress.Compute());
}

// The candidate grid lists what may be combined, of the filter's rarity, the highest rarity number first and the
// data's order among equals; choosing the filter that is set already notifies nobody.
TEST_F(MergeSystemTest, TheCandidateGridListsMergeableItemsByRarityStablyAndFiltersThem) {
  auto merge = std::make_shared<model::MergeData>();
  auto locked = std::make_shared<model::ShowcaseItem>();
  locked->id = 9;
  locked->mergeable = false;
  locked->rarity = proto::RARITY_LEGEND;
  merge->items = List<model::MergeableItem>({MakeGear(1, model::GearSlot::PC, 1, proto::RARITY_ROOKIE),
                                             MakeGear(2, model::GearSlot::PC, 1, proto::RARITY_LEGEND), locked,
                                             MakeGear(3, model::GearSlot::PC, 1, proto::RARITY_ROOKIE),
                                             MakeGear(4, model::GearSlot::PC, 1, proto::RARITY_BASIC)});
  auto& grid = root->AddChild("Grid").Add<WidgetsFromMergeDataMergeableItems>();
  grid._mergeData.UseConstant(merge);
  auto ids = [&] {
    std::vector<int64_t> out;
    auto items = grid.GetItems();
    for (auto& i : *items) out.push_back(i->id);
    return out;
  };
  EXPECT_EQ(ids(), (std::vector<int64_t>{4, 2, 1, 3}));
  grid._rarityFilter.UseConstant(proto::RARITY_ROOKIE);
  EXPECT_EQ(ids(), (std::vector<int64_t>{1, 3}));
  // Choosing the filter that is set notifies nobody.
  Heard heard;
  sys->_mergeRarityFilter->Subscribe(&heard);
  sys->MergeRarityFilterChanged(proto::RARITY_PRO);
  sys->MergeRarityFilterChanged(proto::RARITY_PRO);
  sys->MergeRarityFilterChanged(std::nullopt);
  sys->_mergeRarityFilter->Unsubscribe(&heard);
  EXPECT_EQ(heard.changes, 2);
}

// A showcase merge reads the showcase's own items and thresholds: it lists every owned item, a placed one too, and
// the candidate grid leaves out those that may not be merged. The sum reaches the showcase's boxes, the markers
// are the showcase's thresholds, and the combine sent is the showcase's, with the ids chosen.
TEST_F(MergeSystemTest, AShowcaseMergeListsTheShowcasesItemsReachesItsBoxesAndSendsItsCombine) {
  EXPECT_EQ(sys->_ownedShowcaseItems.get(), &game->Get<ShowcaseItemListGlobalVariable>("OwnedShowcaseItems"));
  EXPECT_EQ(sys->_mergingThresholdsShowcase.get(),
            &game->Get<MergingThresholdListGlobalVariable>("ShowcaseMergingThresholds"));
  auto showcase = List<model::ShowcaseItem>({MakeShowcaseItem(1, 10, true, true), MakeShowcaseItem(2, 10, true, false),
                                             MakeShowcaseItem(3, 15, false, false, proto::RARITY_ROOKIE),
                                             MakeShowcaseItem(4, 15, true, false, proto::RARITY_ROOKIE)});
  sys->_ownedShowcaseItems->Set(showcase);
  sys->_mergingThresholdsShowcase->Set(
      List<model::MergingThreshold>({Threshold(30, "SHOWCASE_ROOKIE", "RANDOM_SHOWCASE_ITEM"),
                                     Threshold(60, "SHOWCASE_PRO", "RANDOM_SHOWCASE_ITEM")}));
  sys->PrepareShowcaseMerge();
  ASSERT_TRUE(data);
  std::vector<int64_t> listed;
  for (auto& i : *data->items) listed.push_back(i->id);
  EXPECT_EQ(listed, (std::vector<int64_t>{1, 2, 3, 4})) << "the placed item is a candidate too";
  EXPECT_EQ(sys->_mergingType->Value(), MergingType::SHOWCASE);
  EXPECT_EQ(sys->_mergeMinThreshold->Value(), 30);
  EXPECT_EQ(sys->_mergeMaxThreshold->Value(), 60);

  auto& grid = root->AddChild("Grid").Add<WidgetsFromMergeDataMergeableItems>();
  grid._mergeData.UseConstant(data);
  std::vector<int64_t> shown;
  auto candidates = grid.GetItems();
  for (auto& i : *candidates) shown.push_back(i->id);
  std::ranges::sort(shown);
  EXPECT_EQ(shown, (std::vector<int64_t>{1, 2, 4})) << "an item that may not be merged is no candidate";
  EXPECT_EQ(data->thresholds, sys->_mergingThresholdsShowcase->Value()) << "the markers are the showcase's";

  auto& reward = root->AddChild("Reward").Add<RewardCurrentMergingValueFromMergeData>();
  reward._mergeData.UseConstant(data);
  for (int i : {0, 1}) sys->MergeableInventoryItemClicked((*showcase)[static_cast<size_t>(i)]);
  reward._mergeableItems.UseConstant(sys->_mergeableItemsList->Value());
  ASSERT_TRUE(reward.Compute());
  EXPECT_EQ(reward.Compute()->subType.value_or(""), "NOTHING");
  EXPECT_EQ(reward.Compute()->rewardItem, &model::EffectType::RANDOM_SHOWCASE_ITEM);
  sys->Merge();
  EXPECT_TRUE(sentShowcase.empty()) << "20 is below 30";
  sys->MergeableInventoryItemClicked((*showcase)[3]);
  reward._mergeableItems.UseConstant(sys->_mergeableItemsList->Value());
  EXPECT_EQ(reward.Compute()->subType.value_or(""), "SHOWCASE_ROOKIE");
  sys->Merge();
  EXPECT_EQ(sentShowcase, (std::vector<std::vector<int64_t>>{{1, 2, 4}}));
  EXPECT_TRUE(sent.empty()) << "no gear combine";
}

// A vanity merge reads the team's own vanity items, a worn one too, and the vanity thresholds; its combine is the
// vanity's, sent once while it is in flight, and its success clears the selection and the preview.
TEST_F(MergeSystemTest, AVanityMergeListsTheWornItemsTooSendsItsCombineOnceAndClearsTheSelection) {
  EXPECT_EQ(sys->_ownedVanityItems.get(), &game->Get<VanityItemListGlobalVariable>("OwnedVanityItems"));
  EXPECT_EQ(sys->_mergingThresholdsVanity.get(),
            &game->Get<MergingThresholdListGlobalVariable>("VanityMergingThresholds"));
  auto vanity = List<model::VanityItem>({MakeVanityItem(1, 1, true), MakeVanityItem(2, 1, false),
                                         MakeVanityItem(3, 1, false), MakeVanityItem(4, 3, false)});
  sys->_ownedVanityItems->Set(vanity);
  sys->_mergingThresholdsVanity->Set(List<model::MergingThreshold>(
      {Threshold(3, "VANITY_ROOKIE", "RANDOM_PLAYER_VANITY"), Threshold(9, "VANITY_PRO", "RANDOM_PLAYER_VANITY")}));
  sys->PrepareVanityMerge();
  ASSERT_TRUE(data);
  std::vector<int64_t> listed;
  for (auto& i : *data->items) listed.push_back(i->id);
  EXPECT_EQ(listed, (std::vector<int64_t>{1, 2, 3, 4})) << "the worn item is a candidate too";
  EXPECT_EQ(sys->_mergingType->Value(), MergingType::VANITY);
  EXPECT_EQ(sys->_mergeMinThreshold->Value(), 3);
  EXPECT_EQ(sys->_mergeMaxThreshold->Value(), 9);

  for (int i : {0, 1}) sys->MergeableInventoryItemClicked((*vanity)[static_cast<size_t>(i)]);
  sys->Merge();
  EXPECT_TRUE(sentVanity.empty()) << "2 is below 3";
  sys->MergeableInventoryItemClicked((*vanity)[2]);
  sys->Merge();
  sys->Merge();
  EXPECT_EQ(sentVanity, (std::vector<std::vector<int64_t>>{{1, 2, 3}}));
  EXPECT_TRUE(sent.empty() && sentShowcase.empty()) << "no other kind's combine";
  ASSERT_EQ(pending.size(), 1u);
  pending[0].SetResult();
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(sys->_currentSelectedPreviewItem->Value(), nullptr);
  EXPECT_EQ(sys->_mergingType->Value(), MergingType::VANITY) << "the modal goes on with the vanity's items";
}
