// Reward particles: the burst's size by reward, the target each reward's particles fly to after the delay (a
// reward raises its own event; a component gone before the delay raises none), and one report per particle that
// arrives at its counter.
#include <gtest/gtest.h>

#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "model/string_enums.h"
#include "widgets/rewards/reward_particles.h"

using namespace tolva;
using model::EffectType;

namespace {

// These tests follow a reward from the scene variable that shows it to the events its particles
// raise, and also check how gains in a team's currencies become rewards. The fixture links a
// sucker to a reward variable and to two events, one for fame and one for everything else, with
// counting listeners on both. Setting the variable starts the delay, and stepping the runtime's
// frames lets it run out. The currency tests need no frames: they set one team after another and
// read the reward variable next to the gain widget.
model::Ptr<model::Reward> MakeReward(const EffectType& type, const char* subType, int32_t amount) {
  auto r = std::make_shared<model::Reward>();
  r->rewardItem = &type;
  // A null subType leaves the field unset, which is not the same as an empty string; the TEAMPLAY
  // and VANITY_ITEM rows below rely on it.
  if (subType) r->subType = std::string(subType);
  r->amount = amount;
  return r;
}

TEST(RewardParticles, TheBurstFollowsTheRewardsCurrencyAndAmount) {
  struct Case {
    const EffectType* type;
    const char* subType;
    int32_t amount, count;
  };
  const auto& C = EffectType::CURRENCY;
  // HC gives one particle per unit, held between 1 and 20: 0 gives 1, 7 gives 7 and 500 gives 20.
  // VC and FAME go by steps instead, so the rows sit on both sides of an edge: VC 999 gives 1 and
  // 1,000 gives 3, FAME 99 gives 3 and 100 gives 5.
  for (auto c :
       {Case{&C, "HC", 7, 7}, Case{&C, "HC", 0, 1}, Case{&C, "HC", 500, 20}, Case{&C, "VC", 999, 1},
        Case{&C, "VC", 1'000, 3}, Case{&C, "VC", 100'000, 20}, Case{&C, "FAME", 99, 3}, Case{&C, "FAME", 100, 5},
        Case{&C, "FAME", 999, 15}, Case{&C, "Fans", 5'000, 1}, Case{&EffectType::TICKET, "BasicTicket", 3, 1},
        Case{&EffectType::TEAMPLAY, nullptr, 4, 4}, Case{&EffectType::VANITY_ITEM, nullptr, 1, 20}})
    EXPECT_EQ(ParticleCountForReward(*MakeReward(*c.type, c.subType, c.amount)), c.count)
        << c.type->Name() << " " << (c.subType ? c.subType : "") << " " << c.amount;
}

struct Heard : IGameEventListenerOf<Handle<ParticleEmitter>> {
  int count = 0;
  void Invoke(const Handle<ParticleEmitter>&) override { ++count; }
};

struct RewardsHeard : IGameEventListenerOf<model::Ptr<model::Reward>> {
  std::vector<model::Ptr<model::Reward>> rewards;
  void Invoke(const model::Ptr<model::Reward>& r) override { rewards.push_back(r); }
};

class RewardParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.Activate();
    Object& burst = scene.Create("Burst");
    burst.SetActive(false);  // linked before it starts, as content links it
    emitter = &burst.Add<ParticleEmitter>();
    emitter->playOnStart = false;
    shown = &burst.Add<RewardSceneVariable>();
    sucker = &burst.Add<ParticleSuckerFromReward>();
    sucker->reward.UseScene(shown);
    sucker->suckerStartDelay = 0.5f;
    sucker->fameParticleSucker = &fame;
    sucker->defaultParticleSucker = &other;
    burst.SetActive(true);
    fame.Subscribe(&fameHeard);
    other.Subscribe(&otherHeard);
  }
  void TearDown() override {
    // The events hold pointers to the listeners, which are declared after them and so destroyed
    // first; unsubscribing here keeps an event from holding a dead listener.
    fame.Unsubscribe(&fameHeard);
    other.Unsubscribe(&otherHeard);
  }
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) rt.Frame(dt);
  }
  // Must stay above the scene, whose initializer uses it, since members are initialised in the
  // order of declaration.
  Runtime rt{std::make_unique<ManualClock>()};
  Scene& scene = rt.AddScene("Test");
  ParticleEmitter* emitter = nullptr;
  RewardSceneVariable* shown = nullptr;
  ParticleSuckerFromReward* sucker = nullptr;
  ParticleEmitterEvent fame, other;
  Heard fameHeard, otherHeard;
};

TEST_F(RewardParticlesTest, EachRewardSendsItsParticlesToItsTargetAfterTheDelay) {
  shown->Set(MakeReward(EffectType::CURRENCY, "FAME", 50));
  // Three frames of 0.1 make 0.3, short of the 0.5 delay; three more make 0.6 and pass it.
  Frames(3);
  EXPECT_EQ(fameHeard.count, 0) << "not before the delay";
  Frames(3);
  EXPECT_EQ(fameHeard.count, 1);
  shown->Set(MakeReward(EffectType::TICKET, "BasicTicket", 1));
  shown->Set(MakeReward(EffectType::CURRENCY, "FAME", 60));  // before the first's delay: both raise their own
  Frames(6);
  EXPECT_EQ(otherHeard.count, 1);
  EXPECT_EQ(fameHeard.count, 2);
}

TEST_F(RewardParticlesTest, ABurstGoneBeforeItsDelayRaisesNothing) {
  shown->Set(MakeReward(EffectType::CURRENCY, "FAME", 50));
  Frames(2);
  // The burst is the first object the fixture creates in the scene, hence child 0. It goes at 0.2,
  // and the ten frames that follow run well past the delay.
  scene.Root().Child(0).Destroy();
  Frames(10);
  EXPECT_EQ(fameHeard.count, 0);
}

TEST_F(RewardParticlesTest, EveryParticleThatReachesTheCounterIsReportedOnceAndVanishes) {
  Object& counter = scene.Create("Counter");
  auto& target = counter.Add<ParticleSuckerSetter>();
  RewardEvent arrived;
  RewardsHeard heard;
  arrived.Subscribe(&heard);
  auto reward = MakeReward(EffectType::CURRENCY, "VC", 500);
  shown->Set(reward);
  auto& handler = emitter->object().Add<ParticleCollisionHandler>();
  handler.reward.UseScene(shown);
  handler.rewardParticleCollisionEvent = &arrived;
  target.catchRadius = 1000;  // every particle is born inside the catch
  // Far longer than the two frames stepped here, so the particles can only be gone because they
  // were caught, not because they aged out.
  emitter->lifetime = {5, 5};
  target.Set(emitter);
  emitter->Emit(4);
  Frames(1);
  EXPECT_EQ(heard.rewards.size(), 4u);
  // Compares shared pointers, so each report must carry the very reward object that was set, not
  // an equal copy.
  for (auto& r : heard.rewards) EXPECT_EQ(r, reward);
  Frames(1);
  EXPECT_TRUE(emitter->Particles().empty());
  EXPECT_EQ(heard.rewards.size(), 4u) << "each is reported once";
  arrived.Unsubscribe(&heard);
}

TEST_F(RewardParticlesTest, EachRiseOfTheTeamsCurrencyIsARewardOfTheGainAndTheFirstTeamSeenNone) {
  Object& counter = scene.Create("Gain");
  counter.SetActive(false);
  auto& team = counter.Add<TeamSceneVariable>();
  auto& out = counter.Add<RewardSceneVariable>();
  auto& gain = counter.Add<RewardFromCurrencyGain>();
  gain.team.UseScene(&team);
  counter.SetActive(true);
  // Builds a new team on each call, so a gain has to be found by comparing amounts between two
  // team objects.
  auto at = [&](int32_t vc, int32_t hc) {
    auto t = std::make_shared<model::Team>();
    t->vc = vc, t->hc = hc;
    team.Set(t);
  };
  at(5'000, 100);
  EXPECT_FALSE(out.Value()) << "the team as it was loaded is no grant";
  at(5'150, 100);
  ASSERT_TRUE(out.Value());
  EXPECT_EQ(out.Value()->subType, "VC");
  EXPECT_EQ(out.Value()->amount, 150);
  // VC falls from 5,150 to 5,000 and HC rises from 100 to 130: the fall yields no reward, and the
  // rise yields one of 30.
  at(5'000, 130);  // coins spent, gems granted
  EXPECT_EQ(out.Value()->subType, "HC");
  EXPECT_EQ(out.Value()->amount, 30);
}

// Fame that rises bursts too, from a burst of its own that follows fame alone: the gain is a fame reward.
TEST_F(RewardParticlesTest, ARiseOfFameIsAFameRewardOfTheGain) {
  Object& counter = scene.Create("FameGain");
  counter.SetActive(false);
  auto& team = counter.Add<TeamSceneVariable>();
  auto& out = counter.Add<RewardSceneVariable>();
  auto& gain = counter.Add<RewardFromCurrencyGain>();
  gain.team.UseScene(&team);
  gain.currencies = {"FAME"};
  counter.SetActive(true);
  // The parameter fame hides the fixture's event of the same name inside this lambda.
  auto at = [&](int32_t vc, int32_t fame) {
    auto t = std::make_shared<model::Team>();
    t->vc = vc;
    t->fame = std::make_shared<model::Fame>(model::Fame{.fame = fame});
    team.Set(t);
  };
  at(100, 40);
  EXPECT_FALSE(out.Value());
  at(160, 65);  // coins too, which this burst leaves to the other
  ASSERT_TRUE(out.Value());
  EXPECT_EQ(out.Value()->subType, "FAME");
  EXPECT_EQ(out.Value()->amount, 25);
  // Empties the variable first, since the reward of 25 would otherwise still be there and hide
  // whether the next team produced one.
  out.Set(nullptr);
  at(200, 65);
  EXPECT_FALSE(out.Value()) << "no rise of fame, no burst";
}

}  // namespace
