#pragma once
// Combining items of one kind into a loot box: what the one combine handler needs of each kind. A kind declares
// itself once in its own file, `const MergeKind kGearMerge{{...}};`, and its combine route is served from then on.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/effects.h"
#include "model/items.h"

namespace tolva::server {

class Call;

/// An owned item as a combine sees it.
struct MergeStock {
  int64_t id = 0;
  int32_t mergeValue = 0;
  /// False for an item that may not be combined (a showcase item that is not mergeable).
  bool mergeable = true;
};

/// A threshold of a kind: a sum of merge values and the loot box it grants.
struct MergeStep {
  int32_t threshold = 0;
  model::Effect lootBox;
};

struct MergeKindSpec {
  /// The route ("gear/combine") and the body's key of the ids ("gearIds").
  std::string route, idsKey;
  /// The team's items of the kind, the equipped or worn ones included.
  std::vector<MergeStock> (*owned)(Call&) = nullptr;
  /// The kind's thresholds.
  std::vector<MergeStep> (*thresholds)(Call&) = nullptr;
  /// Takes exactly these items, unequipping those equipped or worn, gives the loot box and writes the kind's
  /// parts into the call's state.
  void (*combine)(Call&, const std::vector<int64_t>& ids, const model::Effect& lootBox) = nullptr;
};

class MergeKind {
 public:
  explicit MergeKind(MergeKindSpec spec);
  ~MergeKind();
  MergeKind(const MergeKind&) = delete;
  MergeKind& operator=(const MergeKind&) = delete;
  const MergeKindSpec& Spec() const { return spec_; }

 private:
  MergeKindSpec spec_;
};

/// Every declared kind, in declaration order.
const std::vector<const MergeKind*>& MergeKinds();

/// A threshold as the client lists it: the sum and one loot box of `effectType` and `box`.
model::MergingThreshold BoxThreshold(int32_t threshold, const char* effectType, const std::string& box);

/// A kind's configured thresholds (records with `threshold` and `lootBox`) as the client lists them, in the order
/// configured. One of nothing would be reached by nothing and divide the progress by zero, and a box that is none
/// of `boxes` opens into nothing, so neither is listed; with none left, `fallback` of `fallbackBox`.
template <class Configured>
std::vector<model::MergingThreshold> BoxThresholds(const std::vector<Configured>& configured,
                                                   std::span<const char* const> boxes, const char* effectType,
                                                   int32_t fallback, const char* fallbackBox) {
  std::vector<model::MergingThreshold> list;
  for (auto& t : configured)
    if (t.threshold > 0 && std::ranges::find(boxes, t.lootBox) != boxes.end())
      list.push_back(BoxThreshold(t.threshold, effectType, t.lootBox));
  if (list.empty()) list.push_back(BoxThreshold(fallback, effectType, fallbackBox));
  return list;
}

/// The threshold that a sum reaches: the highest at most the sum; null below the lowest.
const MergeStep* ReachedStep(const std::vector<MergeStep>& steps, int64_t sum);

}  // namespace tolva::server
