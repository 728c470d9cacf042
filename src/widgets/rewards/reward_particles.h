#pragma once
// Reward particles: a granted reward bursts into particles that then fly into the counter of the currency that
// grew (hard or soft currency, fame, or a default target for anything else). The burst restarts on each reward,
// its size follows the reward's amount, the attraction to the matching target starts after a delay, and every
// particle that arrives is reported once with the reward.
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/particles.h"
#include "engine/anim/tween.h"
#include "framework/binding.h"
#include "framework/variables.h"
#include "model/model_vars.h"

TOLVA_PAYLOAD_ALIASES(ParticleEmitter, ::tolva::HandlePayload<::tolva::ParticleEmitter>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)

namespace tolva {

/// How many particles a reward shows at most at once.
int32_t ParticleCountForReward(const model::Reward& reward);

/// Restarts the burst on every reward: cleared, shown and playing.
class ParticleResetter : public Binding {
 public:
  void Describe(Fields& f) override { f("_reward", reward)("_particleSystem", particleSystem); }
  void OnValueChanged() override;
  RewardReference reward;
  Handle<ParticleEmitter> particleSystem;
};

/// Keeps the burst within the reward's count: the surplus, newest first, ends each frame while it plays.
class ParticleCountFromReward : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  void Update(float dt) override;
  RewardReference reward;
  Handle<ParticleEmitter> particleSystem;
  int32_t targetParticleCount = 20;
};

/// Takes the burst's attraction away on every reward, and after `suckerStartDelay` seconds of real time raises
/// the event of the target that the reward's currency belongs to. The wait ends with the component.
class ParticleSuckerFromReward : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  RewardReference reward;
  Handle<ParticleEmitter> particleSystem;
  Handle<ParticleEmitterEvent> hcParticleSuckerEvent, vcParticleSucker, fameParticleSucker, defaultParticleSucker;
  float suckerStartDelay = 0.6f;
};

/// On the burst: every particle that arrives at a counter vanishes there and is reported once with the reward.
class ParticleCollisionHandler : public Component {
 public:
  void Describe(Fields& f) override {
    f("_reward", reward)("_rewardParticleCollisionEvent", rewardParticleCollisionEvent);
  }
  void OnParticlesEntered(const std::vector<Particle*>& entered);
  RewardReference reward;
  Handle<RewardEvent> rewardParticleCollisionEvent;
};

/// A counter that catches a burst's particles: their attraction and the circle where they arrive, at this object;
/// the burst's `ParticleCollisionHandler` hears them arrive.
class ParticleSuckerSetter : public Component {
 public:
  void Describe(Fields& f) override;
  void Set(Handle<ParticleEmitter> particleSystem);
  float attraction = 3000;
  float catchRadius = 40;
};

/// Hands the burst's live particles to the particle view on its object each frame while it has any.
class RewardParticleView : public Component {
 public:
  void OnEnable() override { WantUpdates(true); }
  void Update(float dt) override;
};

/// Turns each rise of the own team's soft or hard currency or fame (those of `_currencies`: "VC", "HC", "FAME")
/// into a reward of the amount gained, for the burst beside it; the first team seen only sets where the counting
/// starts.
class RewardFromCurrencyGain : public Binding {
 public:
  void Describe(Fields& f) override { f("_team", team)("_output", output)("_currencies", currencies); }
  void OnValueChanged() override;
  TeamReference team;
  Handle<RewardSceneVariable> output;
  std::vector<std::string> currencies = {"VC", "HC"};

 private:
  std::optional<int32_t> vc_, hc_, fame_;
};

}  // namespace tolva
