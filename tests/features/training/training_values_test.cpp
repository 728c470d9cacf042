// What a plan's card shows of it: the uses left, the cost or gain, the range of the gain with its bonus, and the
// attributes a group effect trains.
#include <gtest/gtest.h>

#include "features/training/training_values.h"
#include "tests/engine/ui/scene_fixture.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::Ptr;

namespace {

Ptr<model::Effect> MakeEffect(const char* type, const char* subType, int32_t lo, int32_t hi, float chance = 1) {
  auto e = std::make_shared<model::Effect>();
  e->effectType = std::string(type);
  e->subType = std::string(subType);
  e->minValue = lo;
  e->maxValue = hi;
  e->chance = chance;
  return e;
}

Ptr<model::TrainingConfig> MakePlan(const char* unlock, int32_t usesLeft, Ptr<model::Effect> cost,
                                    std::vector<Ptr<model::Effect>> effects,
                                    std::vector<Ptr<model::Effect>> bonus = {}) {
  auto t = std::make_shared<model::TrainingConfig>();
  t->trainingOptionId = 7;
  t->sessionType = std::string("MECHANICS");
  t->unlockCondition = std::string(unlock);
  t->usesLeft = usesLeft;
  t->cost = std::move(cost);
  t->effects = std::make_shared<std::vector<Ptr<model::Effect>>>(std::move(effects));
  t->bonusEffects = std::make_shared<std::vector<Ptr<model::Effect>>>(std::move(bonus));
  return t;
}

class TrainingValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    root = &rt->AddScene("S").Root();
    plan = &root->Add<TrainingConfigSceneVariable>();
  }
  template <class V>
  V& Value() {
    auto& v = root->AddChild("V").Add<V>();
    v.source.UseScene(plan);
    return v;
  }
  std::unique_ptr<Runtime> rt;
  Object* root = nullptr;
  TrainingConfigSceneVariable* plan = nullptr;
};

}  // namespace

// A plan always there shows no count, a limited one its uses; a condition cost shows itself, a gem cost the
// first effect's gain; the range runs from the first certain effect's least to its most plus every bonus; and a
// plan with no plan shows nothing.
TEST_F(TrainingValuesTest, ACardShowsUsesCostAndTheRangeOfItsGain) {
  auto& uses = Value<AmountLeftTextFromTrainingConfig>();
  auto& cost = Value<CostTextFromTrainingConfig>();
  auto& available = Value<IsTrainingConfigAvailable>();
  auto& lo = Value<TrainingMinValueFromTrainingConfig>();
  auto& hi = Value<TrainingMaxValueFromTrainingConfig>();
  EXPECT_FALSE(uses.Value());
  EXPECT_FALSE(lo.Value());

  plan->Set(MakePlan("ALWAYS", -1, MakeEffect("CONDITION", "", -10, -10),
                     {MakeEffect("ATTRIBUTE", "PRECISION", 9, 9, 0.5f), MakeEffect("ATTRIBUTE", "PRECISION", 1, 3)},
                     {MakeEffect("ATTRIBUTE", "PRECISION", 0, 2)}));
  EXPECT_EQ(uses.Value(), std::optional<std::string>("\u221e"));
  EXPECT_EQ(cost.Value(), std::optional<std::string>("-10"));
  EXPECT_EQ(available.Value(), std::optional<bool>(true));
  EXPECT_EQ(lo.Value(), std::optional<int32_t>(1));
  EXPECT_EQ(hi.Value(), std::optional<int32_t>(5));

  plan->Set(MakePlan("LIMITED", 0, MakeEffect("CURRENCY", "HC", -30, -30), {MakeEffect("CONDITION", "", 40, 40)}));
  EXPECT_EQ(uses.Value(), std::optional<std::string>("0"));
  EXPECT_EQ(cost.Value(), std::optional<std::string>("+40"));
  EXPECT_EQ(available.Value(), std::optional<bool>(false)) << "a limited plan with no uses left";
}

// A group effect trains its four attributes and a bonus of the other group adds four more; two of one group list
// four; an effect naming one attribute lists none.
TEST_F(TrainingValuesTest, AGroupEffectListsItsFourAttributesOnce) {
  auto text = [](std::vector<Ptr<model::Effect>> effects, std::vector<Ptr<model::Effect>> bonus = {}) {
    return training_values::AttributeText(*MakePlan("ALWAYS", -1, nullptr, std::move(effects), std::move(bonus)));
  };
  EXPECT_EQ(text({MakeEffect("ATTRIBUTE", "MECHANICS", 1, 1)}, {MakeEffect("ATTRIBUTE", "PERSONALITY", 1, 1)}),
            "Object/Attribute/Short/Perception / Object/Attribute/Short/Positioning / Object/Attribute/Short/Precision "
            "/ Object/Attribute/Short/Survival / Object/Attribute/Short/Aggression / Object/Attribute/Short/Discipline "
            "/ Object/Attribute/Short/Knowledge / Object/Attribute/Short/Leadership");
  EXPECT_EQ(text({MakeEffect("ATTRIBUTE", "MECHANICS", 1, 1), MakeEffect("ATTRIBUTE", "MECHANICS", 2, 2)}),
            "Object/Attribute/Short/Perception / Object/Attribute/Short/Positioning / Object/Attribute/Short/Precision "
            "/ Object/Attribute/Short/Survival");
  EXPECT_EQ(text({MakeEffect("ATTRIBUTE", "PRECISION", 1, 1)}), "");
}

// The game's plan table is the one the reward icons read as soon as it loads: a plan's picture follows its
// session and rarity (the basic recreation by its number), and a plan the table does not know shows none.
TEST(TrainingIconsTest, ThePlanTableLoadedIsTheOneThePicturesRead) {
  Runtime rt(std::make_unique<ManualClock>());
  tolva::testing::GameAssets game;
  auto recreation = MakePlan("ALWAYS", -1, nullptr, {});
  recreation->trainingOptionId = 131;
  auto icon = training_values::Icon(*recreation);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->sprite, std::optional<std::string>("TrainingIcon/TP_RECREATION_Basic_1"));
  recreation->trainingOptionId = 9999;
  EXPECT_FALSE(training_values::Icon(*recreation));
}
