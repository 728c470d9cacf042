// The player's attribute, aspect, play-bonus and gear values with the worked numbers of their rules.
#include <gtest/gtest.h>

#include "proto/enum_text_count.h"
#include "tests/model/fixtures.h"

using namespace tolva;
using namespace tolva::model;
using namespace tolva::model::testing;
using A = PlayerAttributeType;

// The expected values follow base × factor × (1 + increased) + flat, cut to an integer: 10 × 1 ×
// 1.5 + 2 = 17, and 7 × 0.5 = 3.5 gives 3. The third case tells a product from a sum: factor 0
// makes the value 0, while adding factor and increased would leave 9.
TEST(PlayerFormulas, StatModsApplyToTheFirstRoleInSinglePrecision) {
  struct Case {
    float factor, increased, flat;
    int32_t base, value;
  } cases[] = {{1, 0.5f, 2, 10, 17}, {0.5f, 0, 0, 7, 3}, {0, 1, 0, 9, 0}};
  for (auto& c : cases) {
    auto player = PlayerBuilder().Role("MID").Attr(A::PRECISION, c.base).Build();
    StatModMap mods(std::make_shared<std::vector<Ptr<StatMod>>>(
        std::vector{Mod(proto::stats::STATID_PLAYER_MID_ATTRIBUTE_PRE, c.factor, c.increased, c.flat)}));
    EXPECT_EQ(player->GetAttributeValue(A::PRECISION, &mods), c.value) << c.base;
    EXPECT_EQ(player->GetAttributeValue(A::PRECISION, nullptr), c.base);
  }
  // The modifier's id is resolved once: a value looks it up without making the names of roles or stats again.
  auto player = PlayerBuilder().Role("TOP").Attr(A::PRECISION, 10).Build();
  StatModMap mods(std::make_shared<std::vector<Ptr<StatMod>>>(
      std::vector{Mod(proto::stats::STATID_PLAYER_TOP_ATTRIBUTE_PRE, 2, 0, 1)}));
  EXPECT_EQ(player->GetAttributeValue(A::PRECISION, &mods), 21);
  // The counter is read after the lookup above, so names made by that first call are not held
  // against the loop; the three lookups that follow may make none.
  const uint64_t made = proto::TextNamesMade();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(player->GetAttributeValue(A::PRECISION, &mods), 21);
  EXPECT_EQ(proto::TextNamesMade(), made);
  // GetValue keeps the fraction. The cut to 3 for the same numbers in the second case above
  // belongs to GetAttributeValue.
  EXPECT_EQ(Mod(proto::stats::STATID_UNSPECIFIED, 0.5f, 0, 0)->GetValue(7), 3.5f);
  EXPECT_EQ(StatModMapUtils::GetPlayerAttributeStatMod(proto::ROLE_SUP, A::TIMING), "PlayerSupAttributeTme");
}

TEST(PlayerFormulas, AspectPowersAndTheStrongestAspect) {
  // PerKnw 30, PosLds 28, PreDis 30, SrvAgr 12, TmeCre 29: PreDis ties PerKnw and the later one wins.
  auto player = PlayerBuilder()
                    .Attr(A::PERCEPTION, 15)
                    .Attr(A::KNOWLEDGE, 15)
                    .Attr(A::POSITIONING, 14)
                    .Attr(A::LEADERSHIP, 14)
                    .Attr(A::PRECISION, 10)
                    .Attr(A::DISCIPLINE, 20)
                    .Attr(A::SURVIVAL, 6)
                    .Attr(A::AGGRESSION, 6)
                    .Attr(A::TIMING, 20)
                    .Attr(A::CREATIVITY, 9)
                    .Build();
  EXPECT_EQ(player->GetAspectPower(proto::ASPECT_TME_CRE, nullptr), 29);
  EXPECT_EQ(player->GetStrongestAspect(nullptr), proto::ASPECT_PRE_DIS);
  EXPECT_EQ(player->GetPowerLevel(nullptr, false), 100);
  // The flag adds TmeCre to the sum of the other four aspects: 30 + 28 + 30 + 12 = 100 without it,
  // 129 with its 29.
  EXPECT_EQ(player->GetPowerLevel(nullptr, true), 129);
  // An unspecified aspect is an error here, whereas GetGearAspectPower answers it with 0.
  EXPECT_THROW(player->GetAspectPower(proto::ASPECT_UNSPECIFIED, nullptr), std::invalid_argument);

  // Without timing, TmeCre is a quarter of the other four aspects, truncated: 2 × (10 + 11 + 10 + 10) / 4.
  auto noTiming = PlayerBuilder().Basics(10).Attr(A::KNOWLEDGE, 11).Attr(A::CREATIVITY, 50).Build();
  // The creativity of 50 leaves no trace in the result, and the integer division gives 20, not
  // 20.5.
  EXPECT_EQ(noTiming->GetAspectPower(proto::ASPECT_TME_CRE, nullptr), 82 / 4);
}

// The increase is the factor times what is missing to 100: 95 leaves 5 × 0.5 = 2.5, which goes
// down to 2, while 97 gives 1.5 and 93 gives 3.5, which go up to 2 and 4. The first case rules out
// rounding halves up, the other two rule out truncation. A reward amount of 6 gives 6 instead of
// the computed 2.
TEST(PlayerFormulas, PlayBonusIncreaseRoundsHalvesToEven) {
  struct Case {
    int32_t playBonus;
    float factor;
    int32_t amount, increase;
  } cases[] = {{95, 0.5f, 0, 2}, {97, 0.5f, 0, 2}, {93, 0.5f, 0, 4}, {95, 0.5f, 6, 6}};
  for (auto& c : cases) {
    Reward reward;
    reward.amount = c.amount;
    EXPECT_EQ(PlayerBuilder().Bonus(c.playBonus).Build()->GetTpbIncrease(c.factor, reward), c.increase) << c.playBonus;
  }
}

TEST(PlayerFormulas, GearCountsForTheNamedPositionAndAttributes) {
  // Builds an effect with a single parameter called VALUE; the position and attribute it counts
  // for are read from the id.
  auto effect = [](const char* id, int32_t value) {
    auto e = std::make_shared<GearEffect>();
    e->effectId = id;
    auto param = std::make_shared<GearEffectParam>();
    param->name = "VALUE";
    param->value = value;
    e->effectParams = std::make_shared<std::vector<Ptr<GearEffectParam>>>(std::vector{param});
    return e;
  };
  Gear gear;
  gear.effects = std::make_shared<std::vector<Ptr<GearEffect>>>(
      std::vector{effect("Top_Perception_Up", 5), effect("All_Mechanics", 3), effect("Mid_Timing", 100)});
  auto top = PlayerBuilder().Role("TOP").Build(), jungler = PlayerBuilder().Role("JUNGLER").Build();
  // Top_Perception_Up and All_Mechanics add up to 5 + 3. The jungler below gets just the 3, and
  // the 100 for Mid_Timing reaches neither of them.
  EXPECT_EQ(top->GetGearAspectPower(gear, proto::ASPECT_PER_KNW), 8);
  EXPECT_EQ(jungler->GetGearAspectPower(gear, proto::ASPECT_PER_KNW), 3);
  EXPECT_EQ(jungler->GetGearAspectPower(gear, proto::ASPECT_SRV_AGR), 3) << "All and Mechanics count everywhere";
  EXPECT_EQ(top->GetGearAspectPower(gear, proto::ASPECT_UNSPECIFIED), 0);
  // The whole gear is worth 8 to the top player: the 3 from All_Mechanics goes in once, not once
  // for each aspect it shows up in.
  EXPECT_EQ(top->GetGearPower(gear), 8);
}

TEST(PlayerFormulas, Proficiencies) {
  auto player = PlayerBuilder().Proficiency("CHAMPION", "12").Proficiency("CLASS", "MAGE").Role("SUPPORT").Build();
  EXPECT_EQ(player->GetAllProficiencyRoles(), std::vector{proto::ROLE_SUP});
  EXPECT_TRUE(player->IsProficientWithChampion(12));
  EXPECT_TRUE(player->IsProficientWithClass(proto::CHAMPION_CLASS_MAGE));
  // A player with nothing set still yields one role, the unspecified one, so callers don't get an
  // empty list; for champions the answer is no list at all.
  Player bare;
  EXPECT_EQ(bare.GetAllProficiencyRoles(), std::vector{proto::ROLE_UNSPECIFIED});
  EXPECT_EQ(bare.GetAllProficiencyChampions(), std::nullopt);
}
