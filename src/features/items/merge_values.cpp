// The merge modal's values, one line each where they read one field.
#include "features/items/merge_values.h"

#include <algorithm>

#include "framework/one_field_view.h"

namespace tolva {

namespace {

// Adds up the merge values in 64 bits and skips null entries. The shown value, the threshold check
// and the reward all rest on this sum.
int64_t SumOf(const std::vector<model::Ptr<model::MergeableItem>>& items) {
  int64_t sum = 0;
  for (auto& i : items)
    if (i) sum += i->mergeValue;
  return sum;
}

// Picks the key of the info text for a kind, or null for a kind that has none, such as NONE.
const char* InfoKey(MergingType type, bool title) {
  switch (type) {
    case MergingType::GEAR: return title ? "Modal/Info/Gear/GearMerging/Title" : "Modal/Info/Gear/GearMerging/Content";
    case MergingType::VANITY:
      return title ? "Modal/Info/PlayerVanity/ItemCombination/Title"
                   : "Modal/Info/PlayerVanity/ItemCombination/Content";
    case MergingType::SHOWCASE:
      return title ? "Modal/Info/Showcase/ItemCombination/Title" : "Modal/Info/Showcase/ItemCombination/Content";
    default: return nullptr;
  }
}
// Turns a null key into no value, since a std::string must not be built from a null pointer.
std::optional<std::string> KeyOf(MergingType type, bool title) {
  const char* key = InfoKey(type, title);
  return key ? std::optional<std::string>(key) : std::nullopt;
}

}  // namespace

// Narrowed to 32 bits for the view only; the comparisons with thresholds below use the full sum.
TOLVA_VIEW(MergeValueFromMergeableItems, SceneIntViewBase, MergeableItemListReference, "_mergeableItemList",
           static_cast<int32_t>(SumOf(r)));
TOLVA_VIEW(ThresholdFromMergeThreshold, SceneIntViewBase, MergingThresholdReference, "_mergingThreshold", r.threshold);
// A threshold without a loot box has no reward to show.
TOLVA_VIEW(RewardFromProgressMergingThreshold, SceneRewardViewBase, MergingThresholdReference, "_mergingThreshold",
           r.lootBox ? model::Reward::FromEffect(*r.lootBox) : nullptr);
TOLVA_VIEW(LocaInfoTitleFromMergingType, SceneStringViewBase, MergingTypeReference, "_currentMergingType",
           KeyOf(r, true));
TOLVA_VIEW(LocaInfoContentFromMergingType, SceneStringViewBase, MergingTypeReference, "_currentMergingType",
           KeyOf(r, false));
namespace {

/// True when the selection's sum reaches the threshold; false without either.
class ThresholdReachedFromMergingThreshold : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override {
    f("_mergingThreshold", _mergingThreshold)("_mergeableItemList", _mergeableItemList);
  }
  std::optional<bool> Compute() override {
    auto t = _mergingThreshold.Value();
    auto list = _mergeableItemList.Value();
    // Reaching the threshold exactly is enough: a sum of 50 meets 50, and 49 does not.
    return t && list && SumOf(*list) >= t->threshold;
  }
  MergingThresholdReference _mergingThreshold;
  MergeableItemListReference _mergeableItemList;
};

/// Whether the current item is in the selection, by id.
class IsInMergeStateFromMergeableItems : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_mergeableItems", _mergeableItems)("_currentItem", _currentItem); }
  std::optional<bool> Compute() override {
    auto list = _mergeableItems.Value();
    auto item = _currentItem.Value();
    // Checked before the list, so an empty cell is simply not selected even while there is no
    // list. An item without a list gives no value.
    if (!item) return false;
    if (!list) return std::nullopt;
    return std::ranges::any_of(*list, [&](auto& i) { return i && i->id == item->id; });
  }
  MergeableItemListReference _mergeableItems;
  MergeableItemReference _currentItem;
};

/// Whether the item is the one held by `_selectedItem` (the previewed item), by id and template.
class SelectedFromMergeableItem : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_mergeableItem", _mergeableItem)("_selectedItem", _selectedItem); }
  std::optional<bool> Compute() override {
    auto item = _mergeableItem.Value();
    // The handle may be unset, and nothing then counts as selected.
    auto selected = _selectedItem ? _selectedItem->Value() : nullptr;
    return item && selected && item->id == selected->id && item->templateId == selected->templateId;
  }
  MergeableItemReference _mergeableItem;
  Handle<MergeableItemGlobalVariable> _selectedItem;

 protected:
  // The selected item is held by a handle and not a reference, so it is added to the sources by
  // hand. Without it the value would go stale when the preview moves to another item.
  Sources EventSources() override {
    Sources s{_mergeableItem};
    if (_selectedItem) s.push_back(_selectedItem.get());
    return s;
  }
};

}  // namespace

// The reward the current selection would bring: the loot box of the highest threshold reached. The
// thresholds need no order, since each is compared with the best so far. With thresholds of 10, 50
// and 100, a sum of 60 picks 50.
model::Ptr<model::Reward> RewardCurrentMergingValueFromMergeData::Compute() {
  auto data = _mergeData.Value();
  if (!data || !data->items || !data->thresholds) return nullptr;
  auto selection = _mergeableItems.Value();
  // No selection counts as a sum of 0.
  const int64_t sum = selection ? SumOf(*selection) : 0;
  model::Ptr<model::MergingThreshold> best;
  for (auto& t : *data->thresholds)
    if (t && t->threshold <= sum && (!best || t->threshold > best->threshold)) best = t;
  if (best && best->lootBox) return model::Reward::FromEffect(*best->lootBox);
  // Reached when no threshold is met or the best one has no loot box. The result is a reward of
  // amount 0, not null, and takes its item type from the first threshold's loot box where there is
  // one.
  auto nothing = std::make_shared<model::Reward>();
  if (!data->thresholds->empty() && data->thresholds->front() && data->thresholds->front()->lootBox)
    nothing->rewardItem = data->thresholds->front()->lootBox->GetEffectType();
  nothing->subType = std::string("NOTHING");
  nothing->amount = 0;
  return nothing;
}

// The selection's value as a share of the highest threshold: 30 against 120 gives 0.25. The share
// is not capped, so 150 against 100 gives 1.5.
std::optional<float> MergeProgressFromMergeData::Compute() {
  auto value = _vanityItemMergeValue.Value();
  auto data = _mergeData.Value();
  if (!value || !data || !data->thresholds || data->thresholds->empty()) return std::nullopt;
  // Starts at 0, so a list of null entries or thresholds of 0 or less ends without a value instead
  // of dividing by zero.
  int32_t highest = 0;
  for (auto& t : *data->thresholds)
    if (t) highest = std::max(highest, t->threshold);
  if (highest <= 0) return std::nullopt;  // no threshold to measure against
  return static_cast<float>(*value) / static_cast<float>(highest);
}

WidgetsFromMergeDataMergeableItems::Items WidgetsFromMergeDataMergeableItems::GetItems() {
  auto data = _mergeData.Value();
  if (!data || !data->items) return nullptr;
  auto filter = _rarityFilter.Value();
  // Bucketed by rarity from the highest number down: a stable order among equals.
  auto items = std::make_shared<std::vector<model::Ptr<model::MergeableItem>>>();
  // Each pass walks all items and takes those of one rarity, so a rarity outside the enum's range
  // is never listed. Rarities 1, 3, 2, 3 come out as 3, 3, 2, 1, with the two of rarity 3 in their
  // original order.
  for (int rarity = proto::Rarity_MAX; rarity >= proto::Rarity_MIN; --rarity)
    for (auto& i : *data->items)
      if (i && i->Mergable() && i->rarity == rarity && (!filter || i->rarity == *filter)) items->push_back(i);
  return items;
}

// Refreshes the rows and then shows placeholder cells for the places no item fills. With 5 cells
// and 3 items, the first three cells are hidden and the last two shown.
void WidgetsFromMergeDataMergeableItems::OnValueChanged() {
  WidgetsFrom::OnValueChanged();
  // Counts the filtered items, so the placeholders also follow a change of the rarity filter.
  auto items = GetItems();
  const size_t listed = items ? items->size() : 0;
  for (size_t i = 0; i < emptyCells.size(); ++i)
    if (Object* cell = emptyCells[i].get()) cell->SetActive(i >= listed);
}

// Places a threshold's mark along the bar at its share of the highest threshold, so 50 of 200
// stands at 0.25.
void RelativeXPositionFromMergingThreshold::OnValueChanged() {
  auto threshold = _mergingThreshold.Value();
  auto highest = _maxMergingThreshold.Value();
  // Leaves the mark where it is when there is nothing to measure against, which also keeps the
  // division below from zero.
  if (!threshold || !highest || *highest <= 0) return;
  const float x = static_cast<float>(threshold->threshold) / static_cast<float>(*highest);
  auto& t = object().EditTransform();
  // Both anchors get the same x, which pins the mark to one point instead of stretching it; their
  // y values are kept.
  t.anchorMin = {x, t.anchorMin.y};
  t.anchorMax = {x, t.anchorMax.y};
  // Sets the offset anew, so no earlier horizontal shift adds to the anchor.
  t.position = {0, -6, 0};
}

TOLVA_COMPONENT(RewardCurrentMergingValueFromMergeData);
TOLVA_COMPONENT(MergeProgressFromMergeData);
TOLVA_COMPONENT(WidgetsFromMergeDataMergeableItems);
TOLVA_COMPONENT(WidgetsFromMergeDataThresholds);
TOLVA_COMPONENT(RelativeXPositionFromMergingThreshold);
TOLVA_COMPONENT(IsTypeOfMergingType);
TOLVA_COMPONENT(ThresholdReachedFromMergingThreshold);
TOLVA_COMPONENT(IsInMergeStateFromMergeableItems);
TOLVA_COMPONENT(SelectedFromMergeableItem);

}  // namespace tolva
