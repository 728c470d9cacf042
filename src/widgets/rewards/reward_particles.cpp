/*
 * A reward drives one particle emitter through several bindings: one clears and replays it, one
 * works out how many particles may stay alive, and one drops the old pull and schedules a new one.
 * The delayed event carries the emitter as its payload, which is what ParticleSuckerSetter::Set
 * takes; Set then installs the attractor and a trigger that calls the ParticleCollisionHandler on
 * the emitter's object. Both the surplus and the arrivals are ended by zeroing a particle's
 * lifetime. Per-frame components switch their updates off when the emitter has nothing for them,
 * so each new burst has to wake them.
 */
#include "widgets/rewards/reward_particles.h"

#include <algorithm>

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/world/mesh_graphic.h"
#include "model/string_enums.h"

namespace tolva {

using model::EffectType;

namespace {

// An unassigned field falls back to the emitter on the component's own object and keeps it for
// later calls. The result can still be null, so callers check it.
ParticleEmitter* EmitterOf(Component& self, Handle<ParticleEmitter>& field) {
  if (!field) field = self.object().Get<ParticleEmitter>();
  return field.get();
}

// One particle per unit, held within 1 to 20: 7 gives 7, 0 gives 1, 250 gives 20.
int32_t HardCurrencyCount(int32_t a) { return a >= 20 ? 20 : std::max(1, a); }

// Upper bounds are exclusive and the first match wins, so the checks must stay in ascending order:
// 999 gives 1, 1,000 gives 3.
int32_t SoftCurrencyCount(int32_t a) {
  if (a < 1'000) return 1;
  if (a < 5'000) return 3;
  if (a < 10'000) return 5;
  if (a < 50'000) return 8;
  if (a < 100'000) return 15;
  return 20;
}

int32_t FameCount(int32_t a) {
  if (a < 100) return 3;
  if (a < 500) return 5;
  if (a < 750) return 10;
  if (a < 1'000) return 15;
  return 20;
}

/// The reward's currency name ("HC", "VC", "FAME", ...) for a currency or ticket reward; none otherwise.
std::optional<std::string> CurrencyOf(const model::Reward& r) {
  // Types are compared by address, so rewardItem must point at the shared EffectType constants. A
  // missing subtype becomes "None", which matches no known currency and ends up as a single
  // particle.
  if (r.rewardItem != &EffectType::CURRENCY && r.rewardItem != &EffectType::TICKET) return std::nullopt;
  return r.subType.value_or("None");
}

Vec2 CentreOf(const Object& o) {
  const Rect& r = o.WorldRect();
  return {r.x + r.w / 2, r.y + r.h / 2};
}

}  // namespace

int32_t ParticleCountForReward(const model::Reward& r) {
  if (auto currency = CurrencyOf(r)) {
    if (*currency == "HC") return HardCurrencyCount(r.amount);
    if (*currency == "VC") return SoftCurrencyCount(r.amount);
    if (*currency == "FAME") return FameCount(r.amount);
    return 1;
  }
  // Here the amount is the count, with no clamping; a negative one is only raised to zero in
  // ParticleCountFromReward::Update.
  if (r.rewardItem == &EffectType::CREATE_TRAINING || r.rewardItem == &EffectType::RANDOM_GEAR ||
      r.rewardItem == &EffectType::RANDOM_PLAYER_VANITY || r.rewardItem == &EffectType::TEAMPLAY)
    return r.amount;
  return 20;
}

void ParticleResetter::OnValueChanged() {
  ParticleEmitter* emitter = EmitterOf(*this, particleSystem);
  if (!reward.Value() || !emitter) return;
  emitter->Clear();
  if (!emitter->object().ActiveSelf()) emitter->object().SetActive(true);
  emitter->Play();
  // The view stops its own updates once a burst has run out, and OnEnable does not run again on an
  // object that stayed active, so it is woken here.
  if (auto* view = emitter->object().Get<RewardParticleView>()) view->WantUpdates(true);
}

void ParticleCountFromReward::Describe(Fields& f) {
  f("_particleSystem", particleSystem)("_reward", reward)("targetParticleCount", targetParticleCount);
}

void ParticleCountFromReward::OnValueChanged() {
  auto r = reward.Value();
  if (!r) return;
  targetParticleCount = ParticleCountForReward(*r);
  // Update turns itself off if the emitter is not playing, so the burst must have started by the
  // next Update for the limit to apply.
  WantUpdates(true);
}

void ParticleCountFromReward::Update(float) {
  ParticleEmitter* emitter = EmitterOf(*this, particleSystem);
  if (!emitter || !emitter->IsPlaying()) return WantUpdates(false);
  auto& live = emitter->Particles();
  // The floor at zero comes before the cast: a negative count would turn into a huge size_t and
  // nothing would be trimmed. With 8 live and a count of 5, indices 5 to 7 end.
  const auto keep = static_cast<size_t>(std::max(0, targetParticleCount));
  // The newest come last: the surplus ends from the end of the order.
  for (size_t i = keep; i < live.size(); ++i) live[i].lifetime = 0;
}

void ParticleSuckerFromReward::Describe(Fields& f) {
  f("_reward", reward)("_particleSystem", particleSystem)("_hcParticleSuckerEvent", hcParticleSuckerEvent);
  f("_vcParticleSucker", vcParticleSucker)("_fameParticleSucker", fameParticleSucker);
  f("_defaultParticleSucker", defaultParticleSucker)("suckerStartDelay", suckerStartDelay);
}

void ParticleSuckerFromReward::OnValueChanged() {
  auto r = reward.Value();
  ParticleEmitter* emitter = EmitterOf(*this, particleSystem);
  if (!r || !emitter) return;
  // Set appends its attractor, so the previous one has to go first or the new burst would be drawn
  // towards two points.
  emitter->attractors.clear();
  emitter->ClearTrigger();
  // Unlike CurrencyOf, this leaves tickets out, so they go to the default target, as does a
  // currency reward without a subtype.
  auto currency = r->rewardItem == &EffectType::CURRENCY ? r->subType : std::nullopt;
  Handle<ParticleEmitterEvent> event = !currency             ? defaultParticleSucker
                                       : *currency == "HC"   ? hcParticleSuckerEvent
                                       : *currency == "VC"   ? vcParticleSucker
                                       : *currency == "FAME" ? fameParticleSucker
                                                             : defaultParticleSucker;
  // Each reward raises its own event; the wait belongs to this component and ends with it.
  Handle<ParticleEmitter> target = emitter;
  TweenSystem::Get().DelayedCall(
      this, suckerStartDelay,
      [event, target] {
        // Either handle may have become empty during the wait, so both are tested when the call
        // fires.
        if (event && target) event->Invoke(target);
      },
      true);
}

void ParticleCollisionHandler::OnParticlesEntered(const std::vector<Particle*>& entered) {
  for (Particle* p : entered) {
    p->lifetime = 0;  // it vanishes at the counter
    // The reward is read on arrival, not when the burst began, so a change in mid-flight shows up
    // in the remaining reports.
    if (rewardParticleCollisionEvent) rewardParticleCollisionEvent->Invoke(reward.Value());
  }
}

void ParticleSuckerSetter::Describe(Fields& f) {
  f("attraction", attraction)("catchRadius", catchRadius);
  f.Op("Set", &ParticleSuckerSetter::Set);
}

void ParticleSuckerSetter::Set(Handle<ParticleEmitter> particleSystem) {
  ParticleEmitter* emitter = particleSystem.get();
  if (!emitter) return;
  // The target is an offset from the emitter's centre: a counter at (300, 500) and an emitter at
  // (100, 100) give (200, 400). It is taken once per call, so later movement of either object is
  // not followed.
  const Vec2 at = CentreOf(object()) - CentreOf(emitter->object());
  emitter->attractors.push_back(at);
  emitter->attraction = attraction;
  Handle<ParticleCollisionHandler> handler = emitter->object().Get<ParticleCollisionHandler>();
  emitter->SetTrigger(at, catchRadius, [handler](const std::vector<Particle*>& entered) {
    if (ParticleCollisionHandler* h = handler.get()) h->OnParticlesEntered(entered);
  });
}

void RewardParticleView::Update(float) {
  const ParticleEmitter* emitter = object().Get<ParticleEmitter>();
  auto* view = object().Get<ParticleGraphic>();
  // The list is handed over before the stop check, so the last update passes an empty one and no
  // old particles stay on the graphic.
  if (view) view->SetParticles(emitter ? emitter->Particles() : std::vector<Particle>{});
  // Nothing left to show: no more frames until the next burst.
  if (!emitter || (!emitter->IsPlaying() && emitter->Particles().empty())) WantUpdates(false);
}

void RewardFromCurrencyGain::OnValueChanged() {
  auto t = team.Value();
  if (!t) return;
  if (!output) output = object().Get<RewardSceneVariable>();
  // Only a rise over a known value counts: 100 to 150 yields a reward of 50, while a drop to 120
  // just moves the baseline, so 130 then yields 10. The baseline moves before the output is set,
  // so a nested call would not count the same gain twice.
  auto gained = [&](std::optional<int32_t>& last, int32_t now, const char* currency) {
    const bool rose = last && now > *last;
    const int32_t by = rose ? now - *last : 0;
    last = now;
    if (rose && output)
      output->Set(model::Reward::FromEffect(
          model::Effect{.subType = std::string(currency), .value = by, .effectType = std::string("CURRENCY")}));
  };
  auto follows = [&](std::string_view currency) { return std::ranges::find(currencies, currency) != currencies.end(); };
  if (follows("VC")) gained(vc_, t->vc, "VC");
  if (follows("HC")) gained(hc_, t->hc, "HC");
  // Without fame data the old baseline stays, and the next known value is compared with it.
  if (follows("FAME") && t->fame) gained(fame_, t->fame->fame, "FAME");
}

TOLVA_PAYLOAD_REGISTER_VARIABLES(ParticleEmitter);
TOLVA_PAYLOAD_REGISTER_EVENTS(ParticleEmitter);
TOLVA_COMPONENT(ParticleResetter);
TOLVA_COMPONENT(ParticleCountFromReward);
TOLVA_COMPONENT(ParticleSuckerFromReward);
TOLVA_COMPONENT(ParticleSuckerSetter);
TOLVA_COMPONENT(ParticleCollisionHandler);
TOLVA_COMPONENT(RewardParticleView);
TOLVA_COMPONENT(RewardFromCurrencyGain);

}  // namespace tolva
