#pragma once
// Merging: owned items of one kind (gear, vanity items or showcase items) chosen in the merge modal, their summed
// merge values against the kind's thresholds, and the combine that turns them into the loot box they reach. One
// merge runs at a time; a merge that succeeds leaves nothing selected.
#include <optional>
#include <vector>

#include "backend/api.h"
#include "engine/core/enum_members.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/request_sender.h"
#include "model/model_vars.h"
#include "model/vars/items.h"
#include "variables/rarity.h"
#include "variables/state_rows.h"

namespace tolva {

enum class MergingType : int32_t { NONE, GEAR, VANITY, SHOWCASE };

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::MergingType, NONE, GEAR, VANITY, SHOWCASE);

#include "model/model_rows.h"
TOLVA_MODEL_ENUM_ROW(MergingType, ::tolva::MergingType)

namespace tolva {

class MergeSystem : public Asset {
 public:
  void Describe(Fields& f) override;

  void PrepareGearMerge();
  void PrepareVanityMerge();
  void PrepareShowcaseMerge();
  /// The prepare of the kind; what an inventory's merge button calls.
  void PrepareMerge(MergingType type);
  /// Adds the item to the selection, or takes it out when it is in it already (the same record).
  void MergeableInventoryItemClicked(model::Ptr<model::MergeableItem> mergeableItem);
  /// Notifies only when the filter changes; none shows every rarity.
  void MergeRarityFilterChanged(std::optional<proto::Rarity> rarity);
  /// Sends the combine of the current kind; ignored while one is in flight and below the lowest threshold.
  void Merge();
  Task<void> MergeAsync();
  /// The gear information modal for a gear item; nothing for another kind.
  void OpenMergeItemDetails(model::Ptr<model::MergeableItem> item);

  /// Whether a combine is waiting for its answer.
  bool Merging() const { return merging_; }
  const std::vector<Task<void>>& Running() const { return running_; }

  Handle<backend::TolvaAPI> _api;
  Handle<VanityItemListGlobalVariable> _ownedVanityItems;
  Handle<GearListGlobalVariable> _ownedGearItems;
  Handle<ShowcaseItemListGlobalVariable> _ownedShowcaseItems;
  Handle<TeamGearSlotsGlobalVariable> _teamGearSlots;
  Handle<MergeableItemGlobalVariable> _currentSelectedPreviewItem;
  Handle<MergeableItemListGlobalVariable> _mergeableItemsList;
  Handle<MergingThresholdListGlobalVariable> _mergingThresholdsVanity, _mergingThresholdsGear,
      _mergingThresholdsShowcase;
  Handle<RarityGlobalVariable> _mergeRarityFilter;
  Handle<MergingTypeGlobalVariable> _mergingType;
  Handle<MergeDataEvent> _openMergeModalEvent;
  Handle<IntGlobalVariable> _mergeMaxThreshold, _mergeMinThreshold;
  Handle<GearEvent> _openGearInfo;
  /// Shows what a combine gave.
  Handle<RewardListEvent> _showRewards;

  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  void Prepare(MergingType type, const model::RefArray<model::MergingThreshold>& thresholds,
               model::RefArray<model::MergeableItem> items);
  void Keep(Task<void> task);
  bool merging_ = false;
  std::vector<Task<void>> running_;
};

}  // namespace tolva
