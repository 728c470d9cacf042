#pragma once
// What the merge modal reads of its merge data and the selection: the summed merge value, the progress and the
// reward it reaches, the threshold markers and the candidate grid.
#include <optional>
#include <vector>

#include "features/items/merge_system.h"
#include "framework/binding.h"
#include "framework/one_field_view.h"
#include "framework/widget_list.h"
#include "model/model_vars.h"
#include "model/vars/items.h"
#include "variables/rarity.h"

namespace tolva {

/// Whether the merge value reaches the lowest threshold: the merge button takes taps only then.
TOLVA_VIEW2(CanMergeFromMergeValue, SceneBoolViewBase, IntReference, "_mergeValue", _mergeValue, IntReference,
            "_minThreshold", _minThreshold, _minThreshold > 0 && _mergeValue >= _minThreshold);

/// The reward that the selection's sum reaches: the loot box of the highest threshold at most the sum, else a
/// reward of nothing typed after the first threshold's box.
class RewardCurrentMergingValueFromMergeData : public SceneRewardViewBase {
 public:
  void Describe(Fields& f) override { f("_mergeData", _mergeData)("_mergeableItems", _mergeableItems); }
  model::Ptr<model::Reward> Compute() override;
  MergeDataReference _mergeData;
  MergeableItemListReference _mergeableItems;
};

/// The sum of merge values over the selection divided by the highest threshold; none without thresholds or with
/// none above zero.
class MergeProgressFromMergeData : public SceneFloatViewBase {
 public:
  void Describe(Fields& f) override { f("_vanityItemMergeValue", _vanityItemMergeValue)("_mergeData", _mergeData); }
  std::optional<float> Compute() override;
  IntReference _vanityItemMergeValue;
  MergeDataReference _mergeData;
};

/// The candidates of the merge data that may be combined, of the filter's rarity (every rarity without one), by
/// rarity from the highest number down, keeping the data's order among equals; the empty cells after them show.
class WidgetsFromMergeDataMergeableItems
    : public WidgetsFrom<model::Ptr<model::MergeableItem>, MergeableItemSceneVariable> {
 public:
  void Describe(Fields& f) override {
    WidgetsFrom::Describe(f);
    f("_mergeData", _mergeData)("_rarityFilter", _rarityFilter)("emptyCells", emptyCells);
  }
  void OnValueChanged() override;
  Items GetItems() override;
  MergeDataReference _mergeData;
  RarityReference _rarityFilter;
  std::vector<Handle<Object>> emptyCells;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  bool UsePresetInventoryLogic() const override { return true; }
  /// Cells are named by place: "Item1".
  void SetWidget(MergeableItemSceneVariable& row, const model::Ptr<model::MergeableItem>& item, int index) override {
    row.object().name = "Item" + std::to_string(index);
    row.Set(item);
  }
};

class WidgetsFromMergeDataThresholds
    : public WidgetsFrom<model::Ptr<model::MergingThreshold>, MergingThresholdSceneVariable> {
 public:
  void Describe(Fields& f) override {
    WidgetsFrom::Describe(f);
    f("_mergeData", _mergeData);
  }
  MergeDataReference _mergeData;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override {
    auto data = _mergeData.Value();
    return data ? data->thresholds : nullptr;
  }
  void SetWidget(MergingThresholdSceneVariable& row, const model::Ptr<model::MergingThreshold>& item, int) override {
    row.Set(item);
  }
};

/// Places a threshold's marker along its bar at the threshold's share of the highest.
class RelativeXPositionFromMergingThreshold : public Binding {
 public:
  void Describe(Fields& f) override {
    f("_maxMergingThreshold", _maxMergingThreshold)("_mergingThreshold", _mergingThreshold);
  }
  void OnValueChanged() override;
  IntReference _maxMergingThreshold;
  MergingThresholdReference _mergingThreshold;
};

/// Whether the current kind is one of `_mergingTypesToCheck`.
class IsTypeOfMergingType : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override {
    f("_currentMergingType", _currentMergingType)("_mergingTypesToCheck", _mergingTypesToCheck);
  }
  std::optional<bool> Compute() override {
    auto type = _currentMergingType.Value();
    return type && std::ranges::find(_mergingTypesToCheck, *type) != _mergingTypesToCheck.end();
  }
  MergingTypeReference _currentMergingType;
  std::vector<MergingType> _mergingTypesToCheck;
};

}  // namespace tolva
