/*
 * Finds which player attributes a kind of training improves, by matching the subtype of an effect
 * or reward against the configured trainings. Both entry points share Walk and differ only in the
 * effect types they accept; attributes reach the caller through a callback, repeated when several
 * effects name the same one.
 */
#include "model/training_attributes.h"

#include <stdexcept>

namespace tolva::model {

namespace {

/// Walks the trainings of `trainingType` and yields the attributes of the effects `counts` accepts.
template <class Counts>
void Walk(const Str& trainingType, const GameConfigData& config, Counts counts,
          const std::function<bool(PlayerAttributeType)>& yield) {
  if (!config.trainings) return;
  std::vector<Ptr<TrainingConfig>> selected;
  for (auto& t : *config.trainings)
    if (t && t->trainingType == trainingType) selected.push_back(t);
  for (auto& t : selected) {
    if (!t->effects) continue;
    for (auto& e : *t->effects) {
      if (!e || !counts(e->GetEffectType())) continue;
      auto& members = TypeOf<PlayerAttributeType>().enumInfo->members;
      // Only the first ten enum members count as attributes, so the enum must have at least that
      // many; a later name or a missing subtype throws.
      auto it = std::find_if(members.begin(), members.begin() + 10,
                             [&](auto& m) { return e->subType && m.first == *e->subType; });
      if (it == members.begin() + 10)
        throw std::invalid_argument("training effect subtype " + e->subType.value_or("(none)") + " is no attribute");
      // A false from the callback ends the whole walk, including the remaining trainings.
      if (!yield(static_cast<PlayerAttributeType>(it->second))) return;
    }
  }
}

}  // namespace

void IterTrainingAttributes(const Effect& effect, const GameConfigData& gameConfigData,
                            const std::function<bool(PlayerAttributeType)>& yield) {
  Walk(effect.subType, gameConfigData, [](const EffectType* t) { return t == &EffectType::ATTRIBUTE; }, yield);
}

void IterTrainingAttributes(const Reward& reward, const GameConfigData& gameConfigData,
                            const std::function<bool(PlayerAttributeType)>& yield) {
  // Tactic gains count here too, so their subtype must also name an attribute.
  Walk(
      reward.subType, gameConfigData,
      [](const EffectType* t) { return t == &EffectType::ATTRIBUTE || t == &EffectType::GAIN_TACTIC; }, yield);
}

}  // namespace tolva::model
