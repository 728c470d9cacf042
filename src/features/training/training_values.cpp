/*
 * Derives what the screens show of a training plan: texts, gains, rarity, aspect, icon, price and
 * video limit. The functions in training_values work from the plan and the data handed to them and
 * keep no state between calls, apart from constant tables. The Compute methods at the end read
 * their bound variables, settle what a missing plan means and mostly pass the work on to those
 * functions. Absent data gives an empty value or a default rather than an error.
 */
#include "features/training/training_values.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "framework/loca.h"
#include "model/string_enums.h"

namespace tolva {

namespace training_values {

namespace {
// Lowers every letter and then raises the first: "RECREATION" becomes "Recreation". The casts to
// unsigned char matter, since tolower and toupper are undefined for negative char values. An empty
// name stays empty.
std::string Capitalised(std::string_view name) {
  std::string out(name);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

/// The effect of that type most likely to happen, the earliest on a tie; null when none.
const model::Effect* MostLikely(const model::RefArray<model::Effect>& effects, const model::EffectType& type) {
  const model::Effect* best = nullptr;
  if (effects)
    for (auto& e : *effects)
      if (e && e->GetEffectType() == &type && (!best || e->chance > best->chance)) best = e.get();
  return best;
}

// Accepts a text only if the whole of it is a number within 32 bits: "7" gives 7, while "7x" and
// an empty text give none.
std::optional<int32_t> IntOf(const model::Str& text) {
  if (!text || text->empty()) return std::nullopt;
  int32_t v = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return v;
}

bool IsSession(const model::TrainingConfig& plan, const model::TrainingSessionType& type) {
  return plan.GetTrainingSessionType() == &type;
}

// Takes the first effect in list order with a chance of 1 or more, whatever its type. MinGain and
// MaxGain both start from it, so the two ends of the range describe the same effect.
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
  // The effects come before the bonus effects, which fixes the order of the names in the text.
  for (auto* list : {&plan.effects, &plan.bonusEffects}) {
    if (!*list) continue;
    for (auto& e : **list) {
      if (!e || e->GetEffectType() != &model::EffectType::ATTRIBUTE) continue;
      const std::string sub = e->subType.value_or("");
      const auto* group = sub == "MECHANICS" ? &kMechanics : sub == "PERSONALITY" ? &kPersonality : nullptr;
      // Only the two group names are spelled out; an effect on any other subtype adds nothing to
      // the text.
      if (!group) continue;
      for (auto& a : *group) {
        const std::string term = "Object/Attribute/Short/" + Capitalised(a);
        // Without a translation the key itself is shown, such as
        // "Object/Attribute/Short/Precision". Duplicates are found by the final text, so a group
        // present in both lists is named once.
        std::string text = Loca::Current().Translate(term).value_or(term);
        if (std::find(names.begin(), names.end(), text) == names.end()) names.push_back(std::move(text));
      }
    }
  }
  std::string out;
  // The separator is added only once something has been written, so a single name stands alone and
  // two read "A / B".
  for (auto& n : names) out += (out.empty() ? "" : " / ") + n;
  return out;
}

// The bonus effects do not raise the minimum. A plan with no certain effect has a minimum of 0.
int32_t MinGain(const model::TrainingConfig& plan) {
  const model::Effect* e = FirstCertain(plan);
  return e ? e->minValue : 0;
}

int32_t MaxGain(const model::TrainingConfig& plan) {
  const model::Effect* e = FirstCertain(plan);
  // The sum is kept in 64 bits and clamped at the end, so large values cannot overflow on the way.
  // A certain effect of at most 5 with bonuses of at most 2 and 3 gives 10; bonuses count whatever
  // their chance.
  int64_t sum = e ? e->maxValue : 0;
  if (plan.bonusEffects)
    for (auto& b : *plan.bonusEffects)
      if (b) sum += b->maxValue;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

proto::Rarity Rarity(const backend::TrainingConstants& constants, int32_t trainingOptionId) {
  const auto* entry = constants.DataForTraining(trainingOptionId);
  return entry ? entry->rarity : proto::RARITY_BASIC;
}

// An attribute effect decides first, a gained tactic second, and a plan with neither is named
// after condition. The result is a localisation key, not a translated text. None is returned when
// the subtype cannot be read, or when a tactic is to be looked up without rules.
std::optional<std::string> AspectName(const model::TrainingConfig& plan, const rules::IAlgorithmSettings* rules) {
  const std::string prefix = "Object/Attribute/Short/";
  if (const model::Effect* a = MostLikely(plan.effects, model::EffectType::ATTRIBUTE)) {
    const std::string sub = a->subType.value_or("");
    if (sub == "MECHANICS") return prefix + "Mechanics";
    if (sub == "PERSONALITY") return prefix + "Personality";
    auto attribute = model::PlayerAttributeExtensions::Parse(sub);
    if (!attribute) return std::nullopt;
    return prefix + "Aspect" + proto::TextName(model::PlayerAttributeExtensions::ToAspect(*attribute));
  }
  const model::Effect* t = MostLikely(plan.effects, model::EffectType::GAIN_TACTIC);
  if (!t) return "Object/Effect/Condition/Short";
  auto id = IntOf(t->subType);
  if (!id || !rules) return std::nullopt;
  try {
    return prefix + "Aspect" + proto::TextName(rules->GetTacticConfig(*id).boostAspect);
  } catch (const std::exception&) {
    return std::nullopt;  // a tactic the catalogue does not hold names no aspect
  }
}

model::Ptr<model::SpriteDefinition> Icon(const model::TrainingConfig& plan) {
  try {
    return backend::RewardIconAddressUtil::TrainingIconFor(plan.trainingOptionId);
  } catch (const std::exception&) {
    return nullptr;  // a plan newer than the client's table shows no picture rather than a wrong one
  }
}

// The cost may be stored as a negative change, so its size is taken: -50 and 50 both give a price
// of 50 hc. A cost of zero gives no price at all rather than a price of 0.
model::Ptr<model::Price> Price(const model::TrainingConfig& plan) {
  if (!IsSession(plan, model::TrainingSessionType::RECREATION) || !plan.cost || plan.cost->minValue == 0)
    return nullptr;
  auto price = std::make_shared<model::Price>();
  price->hc = std::abs(plan.cost->minValue);
  return price;
}

// Returns the limit even when no watches are left, so the caller must read currentValue itself.
// TrainingSystem::IsVideoRecreation asks for the same session and boost type but also for a value
// above 0.
model::Ptr<model::VideoLimit> RecreationVideoLimit(const model::TrainingConfig& plan,
                                                   const std::vector<model::Ptr<model::VideoLimit>>& limits) {
  if (!IsSession(plan, model::TrainingSessionType::RECREATION) ||
      plan.GetTrainingBoostType() != &model::TrainingBoostType::COST)
    return nullptr;
  for (auto& l : limits)
    if (l && l->type == model::VideoType::RECREATION_COST.ToString()) return l;
  return nullptr;
}

}  // namespace training_values

std::optional<std::string> ModalInfoLocaFromTrainingConfig::Compute() {
  auto plan = _trainingConfig.Value();
  if (!plan) return std::nullopt;
  // The session type decides the wording, not playersNeeded. A tactics plan with title set gives
  // "Modal/Info/Training/SelectPlayers/All/Title".
  const bool all = training_values::IsSession(*plan, model::TrainingSessionType::RECREATION) ||
                   training_values::IsSession(*plan, model::TrainingSessionType::TACTICS);
  return std::string("Modal/Info/Training/SelectPlayers/") + (all ? "All/" : "Single/") + (title ? "Title" : "Content");
}

std::optional<proto::Rarity> RarityFromTrainingConfig::Compute() {
  auto plan = _trainingConfig.Value();
  // Without a plan the id -1 is looked up, and an id with no entry falls back to the basic rarity,
  // so this method returns a value in either case.
  return training_values::Rarity(*_trainingConstants, plan ? plan->trainingOptionId : -1);
}

std::optional<std::string> AspectNameFromTrainingConfig::Compute() {
  auto plan = _trainingConfig.Value();
  if (!plan) return std::nullopt;
  auto rules = _algorithmSettings.Value();
  // Missing rules are passed on as null. Plans named after an attribute or condition still get
  // their name; only a gained tactic needs the rules.
  return training_values::AspectName(*plan, rules ? rules.get() : nullptr);
}

// Null means there is no tactics plan, while an empty list means the plan's tactics could not be
// found. The list follows the order of the effects, then the bonus effects, and a tactic named by
// two of them appears twice.
model::RefArray<model::TacticConfig> TacticsFromTrainingConfig::Compute() {
  auto plan = _trainingConfig.Value();
  if (!plan || !training_values::IsSession(*plan, model::TrainingSessionType::TACTICS)) return nullptr;
  auto out = std::make_shared<std::vector<model::Ptr<model::TacticConfig>>>();
  auto config = _gameConfigData.Value();
  for (auto* list : {&plan->effects, &plan->bonusEffects}) {
    if (!*list) continue;
    for (auto& e : **list) {
      if (!e || (e->GetEffectType() != &model::EffectType::GAIN_TACTIC &&
                 e->GetEffectType() != &model::EffectType::BOOST_TACTIC))
        continue;
      auto id = training_values::IntOf(e->subType);
      if (!id || !config || !config->tactics) continue;
      for (auto& t : *config->tactics)
        if (t && t->tacticId == *id) {
          out->push_back(t);
          break;
        }
    }
  }
  return out;
}

TOLVA_COMPONENT(IsTrainingConfigNull);
TOLVA_COMPONENT(ModalInfoLocaFromTrainingConfig);
TOLVA_COMPONENT(RarityFromTrainingConfig);
TOLVA_COMPONENT(AspectNameFromTrainingConfig);
TOLVA_COMPONENT(TacticsFromTrainingConfig);

}  // namespace tolva
