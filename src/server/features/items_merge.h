#pragma once
// Combining items of one kind into a loot box: what the one combine handler needs of each kind. A kind declares
// itself once in its own file, `const MergeKind kGearMerge{{...}};`, and its combine route is served from then on.
#include <cstdint>
#include <string>
#include <vector>

#include "model/effects.h"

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
  /// parts into the call's state; returns what the box gave, for the client to show.
  std::vector<model::EffectResult> (*combine)(Call&, const std::vector<int64_t>& ids,
                                              const model::Effect& lootBox) = nullptr;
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

/// The threshold that a sum reaches: the highest at most the sum; null below the lowest.
const MergeStep* ReachedStep(const std::vector<MergeStep>& steps, int64_t sum);

}  // namespace tolva::server
