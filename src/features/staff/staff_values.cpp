#include "features/staff/staff_values.h"

#include "backend/content/reward_icons.h"
#include "engine/core/log.h"
#include "framework/loca_converters.h"
#include "model/attributes.h"
#include "model/staff_skip.h"
#include "model/training_attributes.h"

namespace tolva {

using staff_values::LocalTicks;

// ---- a slot --------------------------------------------------------------------------------------------------

std::optional<bool> staff_values::NextToOpen(const model::StaffSlot& s, const model::GamingHouse& house) {
  auto room = house.GetRoom(model::RoomType::ToWire(s.roomType).value_or(""));
  if (!room) return std::nullopt;
  if (room->IsIn(model::UpgradeState::UPGRADING)) return false;
  return s.slotNr == room->level + 1;
}

// ---- a staff member -------------------------------------------------------------------------------------------

TOLVA_VIEW(ProfilePictureSetupFromStaff, SceneProfilePictureSetupViewBase, StaffReference, "_staff", r.picture);
TOLVA_VIEW(RewardFromStaff, SceneRewardViewBase, StaffReference, "_staff",
           r.rewardEffect ? model::Reward::FromEffect(*r.rewardEffect) : nullptr);
TOLVA_VIEW(CurrencyAddressFromStaff, SceneStringViewBase, StaffReference, "_staff",
           r.rewardEffect&& r.rewardEffect->GetEffectType() == &model::EffectType::CURRENCY
               ? std::optional<std::string>("CURRENCY_" + r.rewardEffect->subType.value_or(""))
               : std::nullopt);
/// The term of the staff member's rarity, which the card and the details print.
TOLVA_VIEW(RarityTermFromStaff, SceneStringViewBase, StaffReference, "_staff",
           "Object/Rarity/" + proto::TextName(r.rarity));

std::optional<proto::Rarity> RarityFromStaff::Compute() {
  auto s = staff.Value();
  return s ? s->rarity : proto::RARITY_BASIC;
}
TOLVA_COMPONENT(RarityFromStaff);

Ticks staff_values::ReadyReading(const model::Staff& staff, const DateTime& now) {
  if (staff.isCollecting) return ClockFollower::kNever;
  const Ticks local = LocalTicks(now);
  const Ticks ready = model::TimestampToLocal(staff.cooldownExpireAt);
  if (ready <= local) return ClockFollower::kNever;
  return clock_times::ReadingAtLocal(now, local, ready);
}

TOLVA_COMPONENT(IsCollectableFromStaff);
TOLVA_COMPONENT(IsTimerSkippableFromStaff);

model::Ptr<model::Price> SkipTimerPriceFromStaff::Compute() {
  auto s = staff.Value();
  auto t = now.Value();
  auto own = team.Value();
  if (!s || !t || !own || s->isCollecting) return nullptr;
  const Ticks local = LocalTicks(*t);
  if (staff_values::LocalTimeOf(s->cooldownExpireAt, now) <= local) return nullptr;  // ready
  const int32_t hc = model::TimerSkipHc(*s, local, *own);
  if (!held_ || held_->hc != hc) {
    held_ = std::make_shared<model::Price>();
    held_->hc = hc;
  }
  return held_;
}
TOLVA_COMPONENT(SkipTimerPriceFromStaff);

std::optional<DateTime> StaffClockFromStaff::Compute() {
  // Woken by the server's clock, it reads nothing else: the staff member is the one held, and the reading on the
  // local clock is the one the clock worked out for every card.
  const ClockReading* handed = HandedReading();
  if (!handed) heldStaff_ = staff.Value();
  const model::Staff* s = heldStaff_.get();
  // The card's values compare local times: the reading is turned to the local clock here, once a second, for all.
  std::optional<DateTime> t = handed ? std::optional<DateTime>(handed->Time()) : now.Value();
  if (t && t->kind != DateKind::Local) {
    const Ticks utc = t->ticks;
    t = DateTime{handed ? handed->Local() : t->ToLocalTime().ticks, DateKind::Local};
    offset_ = t->ticks - utc;  // a zone that moved turns the times again (`TurnedTimestamp`)
  }
  // Ready at the held second after the same cooldown, the reward is ready at every later second.
  if (t && s && held_ && held_->ticks <= t->ticks && s->cooldownExpireAt == heldExpiry_ && !s->isCollecting) {
    WakeAt(kNever);
    return held_;
  }
  held_.reset();
  if (t && s && !s->isCollecting && LocalTimeOf(s->cooldownExpireAt) <= t->ticks) {
    held_ = t;
    heldExpiry_ = s->cooldownExpireAt;
  }
  // Held from here on, it gives this second at every later one; passing the clock on, it changes at each.
  WakeAt(held_ ? kNever : kNextReading);
  return t;
}

Ticks StaffClockFromStaff::LocalTimeOf(int64_t timestampMs) { return turned_.Of(timestampMs, offset_); }

TOLVA_COMPONENT(StaffClockFromStaff);
TOLVA_COMPONENT(TimeTillCollectionFromStaff);
TOLVA_COMPONENT(ProgressToCollectionFromStaff);

std::optional<TimeSpan> ContractTimeLeftFromStaff::Compute() {
  auto s = staff.Value();
  auto t = serverTime.Value();
  if (!s || !t) return std::nullopt;
  return TimeSpan{model::TimestampToLocal(s->contractExpireAt) - LocalTicks(*t)};
}
TOLVA_COMPONENT(ContractTimeLeftFromStaff);

std::optional<TimeSpan> ContractLengthFromStaff::Compute() {
  auto s = staff.Value();
  auto t = now.Value();
  if (!s || !t) return std::nullopt;
  if (showTotalLength.Value().value_or(false)) return TimeSpan::FromDays(s->contractLength);
  return TimeSpan{model::TimestampToLocal(s->contractExpireAt) - LocalTicks(*t)};
}
TOLVA_COMPONENT(ContractLengthFromStaff);

/// The reward's icon, drawn in the own team's colours where it wears them; none without a reward.
class SpriteDefinitionFromStaffReward : public SceneSpriteDefinitionViewBase {
 public:
  void Describe(Fields& f) override { f("_staff", staff)("_ownTeamBranding", ownTeamBranding); }
  model::Ptr<model::SpriteDefinition> Compute() override {
    auto s = staff.Value();
    if (!s || !s->rewardEffect) return nullptr;
    try {
      return backend::RewardIconAddressUtil::GetSpriteDefinitionFromEffect(*s->rewardEffect, false,
                                                                           ownTeamBranding.Value());
    } catch (const std::exception& e) {
      log::Error(std::string("SpriteDefinitionFromStaffReward: ") + e.what());
      return nullptr;
    }
  }
  StaffReference staff;
  BrandingReference ownTeamBranding;
};
TOLVA_COMPONENT(SpriteDefinitionFromStaffReward);

// ---- what a coach's training reward works on -----------------------------------------------------------------

namespace {

/// The reward's training plan, when the reward is one and the configuration is there.
const model::Effect* TrainingReward(const model::Staff* s, const model::GameConfigData* config) {
  if (!s || !config || !s->rewardEffect) return nullptr;
  if (s->rewardEffect->GetEffectType() != &model::EffectType::CREATE_TRAINING) return nullptr;
  return s->rewardEffect.get();
}

/// The distinct attributes the plan trains, first seen first; none when the configuration names no attribute.
std::optional<std::vector<model::PlayerAttributeType>> TrainedAttributes(const model::Effect& reward,
                                                                         const model::GameConfigData& config) {
  std::vector<model::PlayerAttributeType> names;
  try {
    model::IterTrainingAttributes(reward, config, [&](model::PlayerAttributeType a) {
      if (std::find(names.begin(), names.end(), a) == names.end()) names.push_back(a);
      return true;
    });
  } catch (const std::invalid_argument& e) {
    log::Error(std::string("a coach's training: ") + e.what());
    return std::nullopt;
  }
  return names;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (auto& t : texts) out += (out.empty() ? "" : " / ") + t;
  return out;
}

std::string Translated(const std::string& term) { return LocaUtils::GetTranslationWithParams(term, {}); }

}  // namespace

std::optional<std::string> AttributeTextFromStaff::Compute() {
  auto s = staff.Value();
  auto config = gameConfigData.Value();
  const model::Effect* reward = TrainingReward(s.get(), config.get());
  if (!reward) return std::nullopt;
  auto attributes = TrainedAttributes(*reward, *config);
  if (!attributes) return std::nullopt;
  std::vector<std::string> texts;
  for (auto a : *attributes) {
    std::string name(EnumName(a));
    name = FilterNaming(name, true, originalNaming.get(), targetNaming.get());
    texts.push_back(Translated("Object/Attribute/Short/" + name));
  }
  return Joined(texts);
}
TOLVA_COMPONENT(AttributeTextFromStaff);

std::optional<std::string> AspectNameFromStaff::Compute() {
  auto s = staff.Value();
  auto config = gameConfigData.Value();
  const model::Effect* reward = TrainingReward(s.get(), config.get());
  if (!reward) return std::nullopt;
  auto attributes = TrainedAttributes(*reward, *config);
  if (!attributes) return std::nullopt;
  std::vector<std::string> texts;
  for (auto a : *attributes)
    texts.push_back(
        Translated("Object/Attribute/Short/Aspect" + proto::TextName(model::PlayerAttributeExtensions::ToAspect(a))));
  return Joined(texts);
}
TOLVA_COMPONENT(AspectNameFromStaff);

model::RefArray<model::TacticConfig> TacticsFromStaff::Compute() {
  auto s = staff.Value();
  auto config = gameConfigData.Value();
  if (!s || !s->rewardEffect || !config) return nullptr;
  auto list = std::make_shared<std::vector<model::Ptr<model::TacticConfig>>>();
  if (!config->trainings) return list;
  auto add = [&](const model::RefArray<model::Effect>& effects) {
    if (!effects) return;
    for (auto& e : *effects) {
      if (!e || e->GetEffectType() != &model::EffectType::GAIN_TACTIC) continue;
      const std::string id = e->subType.value_or("");
      model::Ptr<model::TacticConfig> found;
      if (config->tactics)
        for (auto& t : *config->tactics)
          if (t && std::to_string(t->tacticId) == id) {
            found = t;
            break;
          }
      if (found)
        list->push_back(found);
      else
        log::Error("Invalid tactic id: " + id);
    }
  };
  for (auto& t : *config->trainings) {
    if (!t || t->trainingType != s->rewardEffect->subType) continue;
    add(t->effects);
    add(t->bonusEffects);
  }
  return list;
}
TOLVA_COMPONENT(TacticsFromStaff);

}  // namespace tolva
