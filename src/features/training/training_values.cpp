#include "features/training/training_values.h"

#include <algorithm>
#include <vector>

#include "framework/loca.h"
#include "model/string_enums.h"

namespace tolva {

namespace training_values {

namespace {
std::string Capitalised(std::string_view name) {
  std::string out(name);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

const model::Effect* FirstCertain(const model::TrainingConfig& plan) {
  if (!plan.effects) return nullptr;
  for (auto& e : *plan.effects)
    if (e && e->chance >= 1) return e.get();
  return nullptr;
}
}  // namespace

std::string CapitalisedSession(const model::TrainingConfig& plan) { return Capitalised(plan.sessionType.value_or("")); }

std::string AttributeText(const model::TrainingConfig& plan) {
  static const std::vector<std::string> kMechanics = {"PERCEPTION", "POSITIONING", "PRECISION", "SURVIVAL"};
  static const std::vector<std::string> kPersonality = {"AGGRESSION", "DISCIPLINE", "KNOWLEDGE", "LEADERSHIP"};
  std::vector<std::string> names;
  for (auto* list : {&plan.effects, &plan.bonusEffects}) {
    if (!*list) continue;
    for (auto& e : **list) {
      if (!e || e->GetEffectType() != &model::EffectType::ATTRIBUTE) continue;
      const std::string sub = e->subType.value_or("");
      const auto* group = sub == "MECHANICS" ? &kMechanics : sub == "PERSONALITY" ? &kPersonality : nullptr;
      if (!group) continue;
      for (auto& a : *group) {
        const std::string term = "Object/Attribute/Short/" + Capitalised(a);
        std::string text = Loca::Current().Translate(term).value_or(term);
        if (std::find(names.begin(), names.end(), text) == names.end()) names.push_back(std::move(text));
      }
    }
  }
  std::string out;
  for (auto& n : names) out += (out.empty() ? "" : " / ") + n;
  return out;
}

int32_t MinGain(const model::TrainingConfig& plan) {
  const model::Effect* e = FirstCertain(plan);
  return e ? e->minValue : 0;
}

int32_t MaxGain(const model::TrainingConfig& plan) {
  const model::Effect* e = FirstCertain(plan);
  int64_t sum = e ? e->maxValue : 0;
  if (plan.bonusEffects)
    for (auto& b : *plan.bonusEffects)
      if (b) sum += b->maxValue;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace training_values

}  // namespace tolva
