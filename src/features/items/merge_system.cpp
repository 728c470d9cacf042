/*
 * Takes owned items through a merge, from the candidates to the rewards. A prepare step clears the
 * selection, publishes the kind and its threshold range, and opens the modal with the candidates.
 * Clicks then rewrite the selection, and Merge reads the kind, the selection and the lowest
 * threshold back from the same variables, so a prepare has to come first. While a request is under
 * way, merging_ blocks further clicks and merges. A successful answer prepares the same kind again
 * and then shows what was won.
 */
#include "features/items/merge_system.h"

#include <algorithm>

#include "backend/request.h"
#include "features/items/items_requests.h"

namespace tolva {

namespace {

/// A kind's combine that keeps what the box gave, which the game state does not keep.
template <class Base>
class CombineRequest : public Base {
 public:
  using Base::Base;
  // The base class has to run first, since the state changes read below come from its handling of
  // the response. The rewards are then moved out and their place in the changes is set to null, so
  // that this request alone holds them.
  void ProcessResponse(const backend::ApiResponse& response) override {
    Base::ProcessResponse(response);
    if (!this->ReturnedStateDelta()) return;
    auto& results = (*this->StateChanges())[backend::kLastRewardsPart];
    rewards = std::move(results);
    results = nullptr;
  }
  // Stays null until a response with a state delta has been processed.
  model::RefArray<model::EffectResult> rewards;
};

// Builds the request for one kind and hands back a pointer to its rewards, because the returned
// base type no longer shows them. The request owns that member, so the pointer is good only while
// the request lives.
template <class Request>
std::shared_ptr<backend::TolvaHttpRequest> Combine(std::vector<int64_t> ids,
                                                   model::RefArray<model::EffectResult>*& rewards) {
  auto r = std::make_shared<CombineRequest<Request>>(std::move(ids));
  rewards = &r->rewards;
  return r;
}

// Builds a new list, since a list of one item type does not convert to a list of its base type.
// The records themselves are shared, not copied. A null list becomes an empty one and null entries
// are dropped.
template <class T>
model::RefArray<model::MergeableItem> AsMergeable(const model::RefArray<T>& list) {
  auto items = std::make_shared<std::vector<model::Ptr<model::MergeableItem>>>();
  if (list)
    for (auto& i : *list)
      if (i) items->push_back(i);
  return items;
}

}  // namespace

// The methods use these variables and events without null checks, so all of them are Required. The
// Op names are the strings under which the methods can be called.
void MergeSystem::Describe(Fields& f) {
  f.Required("_api", _api).Required("_ownedVanityItems", _ownedVanityItems);
  f.Required("_ownedGearItems", _ownedGearItems).Required("_ownedShowcaseItems", _ownedShowcaseItems);
  f.Required("_teamGearSlots", _teamGearSlots).Required("_currentSelectedPreviewItem", _currentSelectedPreviewItem);
  f.Required("_mergeableItemsList", _mergeableItemsList);
  f.Required("_mergingThresholdsVanity", _mergingThresholdsVanity);
  f.Required("_mergingThresholdsGear", _mergingThresholdsGear);
  f.Required("_mergingThresholdsShowcase", _mergingThresholdsShowcase);
  f.Required("_mergeRarityFilter", _mergeRarityFilter).Required("_mergingType", _mergingType);
  f.Required("_openMergeModalEvent", _openMergeModalEvent);
  f.Required("_mergeMaxThreshold", _mergeMaxThreshold).Required("_mergeMinThreshold", _mergeMinThreshold);
  f.Required("_openGearInfo", _openGearInfo).Required("_showRewards", _showRewards);
  f.Op("PrepareGearMerge", &MergeSystem::PrepareGearMerge);
  f.Op("PrepareVanityMerge", &MergeSystem::PrepareVanityMerge);
  f.Op("PrepareShowcaseMerge", &MergeSystem::PrepareShowcaseMerge);
  f.Op("PrepareMerge", &MergeSystem::PrepareMerge);
  f.Op("MergeableInventoryItemClicked", &MergeSystem::MergeableInventoryItemClicked);
  f.Op("MergeRarityFilterChanged", &MergeSystem::MergeRarityFilterChanged);
  f.Op("Merge", &MergeSystem::Merge);
  f.Op("OpenMergeItemDetails", &MergeSystem::OpenMergeItemDetails);
}

// Owns a merge that is still waiting, so that its coroutine is not destroyed under it. Finished
// tasks are cleared only on the next call, so Running() may still list some that are done.
void MergeSystem::Keep(Task<void> task) {
  std::erase_if(running_, [](const Task<void>& t) { return t.IsDone(); });
  if (!task.IsDone()) running_.push_back(std::move(task));
}

// Resets the shared state for one kind and opens the modal. The event comes last, so its listeners
// find the selection, thresholds and kind already set.
void MergeSystem::Prepare(MergingType type, const model::RefArray<model::MergingThreshold>& thresholds,
                          model::RefArray<model::MergeableItem> items) {
  _mergeableItemsList->Set(std::make_shared<std::vector<model::Ptr<model::MergeableItem>>>());
  _currentSelectedPreviewItem->Set(nullptr);
  _mergeRarityFilter->Set(std::nullopt);
  // Thresholds of nothing are left out: nothing would be reached by them, and the progress divides by the highest.
  std::optional<int32_t> lowest, highest;
  if (thresholds)
    for (auto& t : *thresholds)
      if (t && t->threshold > 0) {
        // On the first threshold value_or supplies the threshold itself, so both bounds start from
        // it. Thresholds of 10, 0 and 50 give 10 and 50; with none above zero both bounds stay
        // empty, and MergeAsync then sends nothing.
        lowest = std::min(lowest.value_or(t->threshold), t->threshold);
        highest = std::max(highest.value_or(t->threshold), t->threshold);
      }
  _mergeMaxThreshold->Set(highest);
  _mergeMinThreshold->Set(lowest);
  auto data = std::make_shared<model::MergeData>();
  data->thresholds = thresholds;
  data->items = std::move(items);
  _mergingType->Set(type);
  _openMergeModalEvent->Invoke(data);
}

void MergeSystem::PrepareGearMerge() {
  auto owned = _ownedGearItems->Value();
  auto slots = _teamGearSlots->Value();
  auto items = std::make_shared<std::vector<model::Ptr<model::MergeableItem>>>();
  if (owned)
    for (auto& g : *owned) {
      if (!g) continue;
      auto equipped = slots ? slots->GetGear(g->slot) : nullptr;
      // The item equipped in its slot is not offered, so a merge cannot use it up.
      if (!equipped || equipped->id != g->id) items->push_back(g);
    }
  Prepare(MergingType::GEAR, _mergingThresholdsGear->Value(), items);
}

// Passes on all owned records; the modal's widget list is what leaves out those that are not
// Mergable().
void MergeSystem::PrepareVanityMerge() {
  Prepare(MergingType::VANITY, _mergingThresholdsVanity->Value(), AsMergeable(_ownedVanityItems->Value()));
}

void MergeSystem::PrepareShowcaseMerge() {
  Prepare(MergingType::SHOWCASE, _mergingThresholdsShowcase->Value(), AsMergeable(_ownedShowcaseItems->Value()));
}

// NONE matches no branch and changes nothing.
void MergeSystem::PrepareMerge(MergingType type) {
  if (type == MergingType::GEAR) PrepareGearMerge();
  if (type == MergingType::VANITY) PrepareVanityMerge();
  if (type == MergingType::SHOWCASE) PrepareShowcaseMerge();
}

void MergeSystem::MergeableInventoryItemClicked(model::Ptr<model::MergeableItem> mergeableItem) {
  if (merging_ || !mergeableItem) return;  // the items on their way to a combine stay as they were sent
  auto current = _mergeableItemsList->Value();
  auto next = std::make_shared<std::vector<model::Ptr<model::MergeableItem>>>();
  // Works on a copy, so whoever still holds the old list does not see it change.
  if (current) *next = *current;
  if (auto it = std::ranges::find(*next, mergeableItem); it != next->end())
    next->erase(it);
  else
    next->push_back(mergeableItem);
  _mergeableItemsList->Set(next);
  // The preview follows the end of the list. An added item is previewed at once; taking B out of
  // A, B, C leaves A, C and previews C.
  _currentSelectedPreviewItem->Set(next->empty() ? nullptr : next->back());
}

void MergeSystem::MergeRarityFilterChanged(std::optional<proto::Rarity> rarity) {
  if (_mergeRarityFilter->Value() == rarity) return;
  _mergeRarityFilter->Set(rarity);
}

void MergeSystem::Merge() {
  if (merging_) return;
  Keep(MergeAsync());
}

Task<void> MergeSystem::MergeAsync() {
  // Copied before the wait, so the same kind is prepared again afterwards whatever the variable
  // holds by then.
  const auto type = _mergingType->Value();
  auto selection = _mergeableItemsList->Value();
  if (!type || *type == MergingType::NONE || !selection) co_return;
  std::vector<int64_t> ids;
  // Summed in 64 bits, so that many merge values cannot overflow it.
  int64_t sum = 0;
  for (auto& i : *selection)
    if (i) ids.push_back(i->id), sum += i->mergeValue;
  const auto lowest = _mergeMinThreshold->Value();
  // With a lowest threshold of 10, values of 4 and 5 stop here, while 4 and 6 are sent.
  if (!lowest || sum < *lowest) co_return;  // the server would refuse it
  std::shared_ptr<backend::TolvaHttpRequest> request;
  // Points into the request once one is built, so the request must stay alive until the results
  // are read at the end.
  model::RefArray<model::EffectResult>* results = nullptr;
  if (*type == MergingType::GEAR) request = Combine<backend::GearCombineRequest>(ids, results);
  if (*type == MergingType::VANITY) request = Combine<backend::VanityCombineRequest>(ids, results);
  if (*type == MergingType::SHOWCASE) request = Combine<backend::ShowcaseCombineRequest>(ids, results);
  if (!request) co_return;
  // Set only after the last early return, as a return past this point must clear it again.
  merging_ = true;
  try {
    co_await send(_api, request);
  } catch (const std::exception&) {
    merging_ = false;  // the API client has told the player; the selection stays for another try
    co_return;
  }
  merging_ = false;
  // The items sent are gone: nothing of them stays selected or previewed, and the candidates are the kind's new
  // inventory, which the answer has brought.
  _mergeableItemsList->Set(std::make_shared<std::vector<model::Ptr<model::MergeableItem>>>());
  _currentSelectedPreviewItem->Set(nullptr);
  // Has to follow the clearing flag and the answer: it reads the owned items afresh and raises the
  // modal's event once more.
  PrepareMerge(*type);
  if (!*results || (*results)->empty()) co_return;
  auto rewards = std::make_shared<std::vector<model::Ptr<model::Reward>>>();
  // An effect that yields no reward is left out.
  for (auto& r : **results)
    if (auto reward = model::Reward::FromEffectResult(r)) rewards->push_back(reward);
  _showRewards->Invoke(rewards);
}

void MergeSystem::OpenMergeItemDetails(model::Ptr<model::MergeableItem> item) {
  // The cast gives null for other kinds and for a null item, and then no event is raised.
  if (auto gear = std::dynamic_pointer_cast<model::Gear>(item)) _openGearInfo->Invoke(gear);
}

TOLVA_ASSET(MergeSystem);

}  // namespace tolva

using namespace tolva;
TOLVA_PAYLOAD_REGISTER_VARIABLES(MergingType);
