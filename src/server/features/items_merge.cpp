// Combining owned items of one kind into a loot box: one handler for the combine route of every merge kind. A
// combine takes exactly the items sent, each once, all owned and mergeable, whose merge values together reach a
// threshold; it grants the box of the highest threshold reached, once, and answers what it gave as "lastRewards".
#include <algorithm>
#include <optional>
#include <set>

#include "server/call.h"
#include "server/features/items_merge.h"
#include "server/game/league.h"
#include "server/routes.h"

namespace tolva::server {

namespace {

std::vector<const MergeKind*>& Kinds() {
  static std::vector<const MergeKind*> kinds;
  return kinds;
}

/// The ids of every kind under its own key; a combine reads its kind's.
struct CombineBody {
  std::optional<std::vector<int64_t>> gearIds, vanityIds, showcaseIds;
  void Describe(Fields& f) { f("gearIds", gearIds)("vanityIds", vanityIds)("showcaseIds", showcaseIds); }
  const std::optional<std::vector<int64_t>>* Of(std::string_view key) const {
    if (key == "gearIds") return &gearIds;
    if (key == "vanityIds") return &vanityIds;
    if (key == "showcaseIds") return &showcaseIds;
    return nullptr;
  }
};

Reply Combine(Call& call, const MergeKindSpec& kind) {
  const auto body = call.Body<CombineBody>();
  const auto* ids = body.Of(kind.idsKey);
  if (!ids || !*ids) throw Refusal(400, "no ids to combine");
  if ((*ids)->empty()) throw Refusal(400, "nothing to combine");
  if (std::set<int64_t>((*ids)->begin(), (*ids)->end()).size() != (*ids)->size())
    throw Refusal(400, "an item is sent twice");
  game::Sync(call, true);
  const auto owned = kind.owned(call);
  int64_t sum = 0;
  for (int64_t id : **ids) {
    auto it = std::ranges::find_if(owned, [&](const MergeStock& s) { return s.id == id; });
    if (it == owned.end()) throw Refusal(400, "no such item");
    if (!it->mergeable) throw Refusal(400, "the item is not combined");
    sum += std::max(0, it->mergeValue);
  }
  const auto steps = kind.thresholds(call);
  const MergeStep* step = ReachedStep(steps, sum);
  if (!step) throw Refusal(400, "the items reach no threshold");
  kind.combine(call, **ids, step->lootBox);
  // The client shows the box reached, as it opens it.
  model::EffectResult opened;
  opened.effectType = step->lootBox.effectType;
  opened.subType = step->lootBox.subType;
  opened.value = 1;
  call.state.Set("lastRewards", std::vector<model::EffectResult>{opened});
  call.Changed();
  return Reply::State();
}

void RegisterMerge(Routes& routes) {
  for (const MergeKind* kind : Kinds()) {
    const MergeKindSpec* spec = &kind->Spec();
    routes.Post(spec->route, [spec](Call& call) { return Combine(call, *spec); }, {.once = true});
  }
}

const Feature kFeature{"merge", {.after = {"gear"}}, RegisterMerge};

}  // namespace

MergeKind::MergeKind(MergeKindSpec spec) : spec_(std::move(spec)) { Kinds().push_back(this); }
MergeKind::~MergeKind() { std::erase(Kinds(), this); }

const std::vector<const MergeKind*>& MergeKinds() { return Kinds(); }

const MergeStep* ReachedStep(const std::vector<MergeStep>& steps, int64_t sum) {
  const MergeStep* best = nullptr;
  for (auto& s : steps)
    if (s.threshold > 0 && s.threshold <= sum && (!best || s.threshold > best->threshold)) best = &s;
  return best;
}

model::MergingThreshold BoxThreshold(int32_t threshold, const char* effectType, const std::string& box) {
  model::MergingThreshold m;
  m.threshold = threshold;
  m.lootBox = std::make_shared<model::Effect>();
  m.lootBox->effectType = std::string(effectType);
  m.lootBox->subType = box;
  m.lootBox->minValue = m.lootBox->maxValue = m.lootBox->value = 1;
  return m;
}

}  // namespace tolva::server
