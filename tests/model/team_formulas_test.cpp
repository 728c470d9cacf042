// Team, staff, economy and text values with the worked numbers of their rules, and the faults mended in them.
#include <gtest/gtest.h>

#include "model/helpers.h"
#include "model/house.h"
#include "model/match.h"
#include "model/training_attributes.h"
#include "tests/model/fixtures.h"

using namespace tolva;
using namespace tolva::model;
using namespace tolva::model::testing;
using A = PlayerAttributeType;

TEST(TeamFormulas, MeansTruncateAndPreparationMixesConditionAndBonus) {
  // Builds a team with one top player per value, each in condition 80, so that only the play bonus
  // varies between the checks.
  auto bonuses = [](std::vector<int32_t> values) {
    std::vector<Ptr<Player>> players;
    for (int32_t v : values) players.push_back(PlayerBuilder().Role("TOP").Bonus(v).Condition(80).Build());
    return TeamOf(players);
  };
  EXPECT_EQ(bonuses({10, 11, 12})->GetPlayBonus(), 11);
  EXPECT_EQ(bonuses({10, 11})->GetPlayBonus(), 10) << "truncated, not rounded";
  // The preparation is the mean of condition 80 and bonus 20. The multiplier below takes the same
  // bonus as a percentage on top of 1.
  EXPECT_FLOAT_EQ(bonuses({20})->GetMatchPreparation(), 50.f);
  EXPECT_FLOAT_EQ(bonuses({20})->GetTeamplayBonusMultiplier(), 1.2f);

  // A reserve counts for nothing.
  auto team = TeamOf({PlayerBuilder().Role("TOP").Condition(60).Build(), PlayerBuilder().Condition(10).Build()});
  EXPECT_EQ(team->GetAverageCondition(), 60.f);
  EXPECT_EQ(team->GetMinCondition(), 60.f);
  EXPECT_EQ(team->GetReservePlayers().size(), 1u);
  // Asking for the unspecified role must not hand out the reserve, although he has no role.
  EXPECT_EQ(team->GetPlayerByRole(proto::ROLE_UNSPECIFIED), nullptr);
}

TEST(TeamFormulas, TacticValueGrowsWithTheLevel) {
  auto team = TeamOf({PlayerBuilder().Role("TOP").Attr(A::PERCEPTION, 50).Attr(A::DISCIPLINE, 0).Build()});
  TacticConfig tactic;
  tactic.testStat = "PERCEPTION";
  struct Case {
    int32_t level;
    // Level 2 gives 207.5 and level 3 about 215.28 before the cut. The value grows from 200 each
    // time, not from the truncated value of the level below.
    float value;
  } cases[] = {{1, 200}, {2, 207}, {3, 215}};  // 200 × 1.0375^(level - 1), truncated
  for (auto& c : cases) EXPECT_EQ(team->GetTacticValue(tactic, c.level), c.value) << c.level;
}

TEST(TeamFormulas, StaffSkipPriceAndContractGain) {
  Staff staff;
  staff.cooldown = 3600;
  staff.acceleratePriceStart = 10;
  staff.cooldownExpireAt = 1'700'000'000'000;
  Team team;
  // The moment is derived from the expiry with the same conversion the staff member's time uses,
  // so the checks hold in whatever time zone they run. 1800 of the 3600 seconds are left, hence
  // the progress of one half.
  Ticks halfHourLeft = TimestampToLocal(staff.cooldownExpireAt) - 1800 * kTicksPerSecond;
  EXPECT_EQ(staff.GetTimerSkipPrice(halfHourLeft, team)->hc, 6);
  EXPECT_FLOAT_EQ(staff.GetProgressToCollection(halfHourLeft), 0.5f);
  // The moment of expiry itself already counts as collectable. Without a known time nothing can be
  // collected, and a collection under way blocks another even after the expiry.
  EXPECT_TRUE(staff.IsCollectable(TimestampToLocal(staff.cooldownExpireAt)));
  EXPECT_FALSE(staff.IsCollectable(std::nullopt));
  staff.isCollecting = true;
  EXPECT_FALSE(staff.IsCollectable(TimestampToLocal(staff.cooldownExpireAt) + kTicksPerSecond));

  // A cooldown of 43200 seconds fits twice into a day, so a contract of 7 days allows 14
  // collections of 50, which is 700. A cooldown of zero gives 0 instead of a division by zero.
  staff.contractLength = 7;
  staff.cooldown = 43200;
  staff.rewardEffect = std::make_shared<Effect>();
  staff.rewardEffect->minValue = 50;
  EXPECT_EQ(staff.MaxCurrencyGain(), 0) << "only currency rewards";
  staff.rewardEffect->effectType = "CURRENCY";
  EXPECT_EQ(staff.MaxCurrencyGain(), 700);
  staff.cooldown = 0;
  EXPECT_EQ(staff.MaxCurrencyGain(), 0);
  EXPECT_EQ(staff.GetTimerSkipPrice(halfHourLeft, team)->hc, 0) << "no cooldown, no finite price";
}

TEST(TeamFormulas, NumberAndTimeTexts) {
  // Digits are cut, not rounded: 12345 gives 12.34K, and 999999999 stays at 999.99M instead of
  // turning into 1000M. Trailing zeros go, so 12005 is 12K while 12050 keeps 12.05K. Numbers below
  // 10000, negative ones and the one above a trillion are written out in full.
  struct Abbrev {
    int64_t n;
    const char* text;
  } numbers[] = {{9999, "9999"},
                 {10000, "10K"},
                 {12345, "12.34K"},
                 {12005, "12K"},
                 {12050, "12.05K"},
                 {1500000, "1.5M"},
                 {999999999, "999.99M"},
                 {123456789012, "123.45B"},
                 {1234567890123, "1234567890123"},
                 {-50000, "-50000"}};
  for (auto& a : numbers) EXPECT_EQ(AbbrevationUtility::AbbreviateNumber(a.n), a.text);
  EXPECT_THROW(AbbrevationUtility::AbbreviateString("12", 1), std::invalid_argument);

  // Two neighbouring units are shown at most, and a zero one is dropped. 90061 seconds are a day,
  // an hour, a minute and a second, shown as 1d, 1h; two days and 40 minutes become 2d, because
  // the hours are zero and minutes don't move up. The sign is ignored.
  struct Left {
    int64_t seconds;
    const char* text;
  } times[] = {{-90, "1min, 30sec"}, {3600, "1h"}, {0, "0"}, {90061, "1d, 1h"}, {172800 + 2400, "2d"}};
  for (auto& t : times) EXPECT_EQ(DateHelper::GetFormattedTimeLeft(t.seconds), t.text) << t.seconds;
  // Negating this value in 64 bits would overflow. Its size is 2^63 seconds, about 106.75 million
  // million days, which is where the leading digits come from.
  EXPECT_EQ(DateHelper::GetFormattedTimeLeft(INT64_MIN).substr(0, 3), "106") << "the smallest integer has a size";
  EXPECT_EQ(DateHelper::GetFormattedMinsLeft(119), "1m");
  // Timestamps are in milliseconds, and the part below a second is dropped.
  EXPECT_EQ(DateHelper::TimestampToDatetime(1999), DateHelper::TimestampToDatetime(1000));
}

TEST(TeamFormulas, EffectsPricesAndOffers) {
  Effect e;
  e.minValue = -25;
  // While value is unset the size of minValue counts, so a cost stored as -25 reads as 25. Once
  // value is set it wins, as the 3 below shows.
  EXPECT_EQ(e.GetValue(), 25);
  e.minValue = INT32_MIN;
  EXPECT_EQ(e.GetValue(), INT32_MAX) << "the smallest integer does not overflow";
  e.value = 3;
  EXPECT_EQ(e.GetValue(), 3);
  Price a, b;
  a.hc = INT32_MAX, a.vc = 2, b.hc = 1, b.vc = 3;
  EXPECT_EQ((a + b).vc, 5);
  EXPECT_EQ((a + b).hc, INT32_MIN) << "sums wrap instead of overflowing";
  // The subtype keeps its first capital and has the rest lowered, except HC, which stays as it is.
  // A type without a fragment of its own gives an empty text.
  EXPECT_EQ(Effect::GetLocaKeyFragment(&EffectType::CURRENCY, "BASIC_TICKET"), "CurrencyBasic_ticket");
  EXPECT_EQ(Effect::GetLocaKeyFragment(&EffectType::CURRENCY, "HC"), "CurrencyHC");
  EXPECT_EQ(Effect::GetLocaKeyFragment(&EffectType::MORALE, "X"), "");

  PriceNeed need;
  need.price = std::make_shared<Price>();
  need.price->hc = 10;
  // A need is multiple only when more than one kind of payment is above zero: hc alone is not, vc
  // together with tickets is.
  EXPECT_FALSE(need.HasMultipleNeeds());
  need.price->hc = 0, need.price->vc = 5, need.price->tickets = 1;
  EXPECT_TRUE(need.HasMultipleNeeds());

  auto offer = ReadRecord<Offer>(R"({"costs":[{"effectType":"CURRENCY","subType":"HC","minValue":0},
                                              {"effectType":"CURRENCY","subType":"HC","minValue":-300}]})");
  // Costs are stored as negative amounts and reported as positive ones; a currency without a cost
  // entry gives 0.
  EXPECT_EQ(offer->GetHcCost(), 300);
  EXPECT_EQ(offer->GetVcCost(), 0);
}

TEST(TeamFormulas, StyledTextsAndSnippets) {
  auto text = MessageText::FromRawString("Go #team  now");
  // The styled form is rebuilt word by word with a space after each, so the double space shrinks
  // to one and a trailing one appears. The unstyled form returns the raw text untouched.
  EXPECT_EQ(text->GetText(true), "Go <style=Hashtag>#team</style> now ");
  EXPECT_EQ(text->GetText(false), "Go #team  now");
  auto snippets = std::make_shared<std::vector<Ptr<MessageText>>>(
      std::vector{MessageText::FromRawString(""), MessageText::FromRawString("@coach")});
  // The empty snippet adds nothing. Of the two spaces at the end, one follows the styled word and
  // the other comes from joining.
  EXPECT_EQ(MessageText::JoinSnippets(snippets), "<style=Hashtag>@coach</style>  ");
  auto inline_ = ReadRecord<MessageText>(R"({"text":"fallback","textType":"InlineLoca","loca":{"de":"Hallo"}})");
  EXPECT_EQ(inline_->GetLocalizedString(), "fallback") << "no entry for the language nor for en";
}

TEST(TeamFormulas, SpriteDefinitions) {
  Branding b;
  b.jerseyPattern = "07__Raw";
  b.colorA = "Red";
  b.colorB = "Blue";
  EXPECT_EQ(b.JerseySpriteDefinition()->sprite, "Jersey07__Raw");
  EXPECT_EQ(b.JerseySpriteDefinition()->mode, ImageType::RAW_IMAGE);
  EXPECT_EQ(b.JerseyColorSpriteDefinition()->colorA, "Cloth_White_01");
  // The argument chooses between the two colours: false puts colorB first.
  EXPECT_EQ(b.ColorSpriteDefinition(false)->colorA, "Blue");
  auto clone = b.Clone();
  // Changing the clone must leave the original alone, so its emblem is still unset.
  clone->emblem = "Fox";
  EXPECT_EQ(b.emblem, std::nullopt);

  Gear gear;
  gear.rarity = proto::RARITY_STAR;
  EXPECT_EQ(gear.RoundedBackground()->sprite, "RarityBackgrounds/Atlas[Background_Star_Rounded_Big]");
  EXPECT_EQ(gear.Background()->sprite, "RarityBackgrounds/Atlas[Background_Star]");
  ShowcaseItem trophy;
  trophy.rarity = proto::RARITY_BASIC;
  EXPECT_EQ(trophy.Background()->sprite, "RarityBackgrounds/Atlas[Default_Rarity]");
  EXPECT_EQ(TeamGearSlots().GetGear(GearSlot::Unknown), nullptr);
}

TEST(TeamFormulas, MatchSidesSwapOnEveryCall) {
  MatchMetadata match;
  match.teamIdBlue = 1, match.teamIdRed = 2, match.teamBlueOnline = true;
  match.SetTeamSwapped(true);
  EXPECT_EQ(match.teamIdBlue, 2);
  EXPECT_FALSE(match.teamBlueOnline);
  // The swap is done on each call with true, whatever the flag says, so the flag tells that a swap
  // was made and not which side is blue now.
  match.SetTeamSwapped(true);
  EXPECT_EQ(match.teamIdBlue, 1) << "a second true swaps back";
  EXPECT_TRUE(match.teamsHaveBeenSwapped);
  match.currentPhase = MatchPhaseId::Ended;
  EXPECT_FALSE(match.HasEnded()) << "no winner yet";
  MatchPreview preview;
  preview.teamBlue = std::make_shared<TeamPreview>();
  // An id that belongs to neither side falls back to the blue team instead of null.
  EXPECT_EQ(preview.GetOpponentByTeamId(99), preview.teamBlue);
}

TEST(TeamFormulas, LoginCalendarAndTasks) {
  DailyLoginReward current;
  current.nextLoginRewardDay = 3;
  current.loginRewardAvailableAt = 1'700'000'000'000;
  Ticks due = TimestampToLocal(current.loginRewardAvailableAt);
  // Compares one calendar day with the next day due, which is 3. Earlier days count as collected
  // and later ones are not ready; day 3 itself depends on the clock, to the tick, and stays closed
  // when the time is unknown.
  auto state = [&](int32_t day, std::optional<Ticks> at) {
    DailyLoginRewardConfig config;
    config.day = day;
    return config.GetState(current, at);
  };
  EXPECT_EQ(state(2, due), DailyLoginRewardState::DID_COLLECT);
  EXPECT_EQ(state(4, due), DailyLoginRewardState::NOT_READY_TO_COLLECT);
  EXPECT_EQ(state(3, due), DailyLoginRewardState::CAN_COLLECT);
  EXPECT_EQ(state(3, due - 1), DailyLoginRewardState::NOT_READY_TO_COLLECT);
  EXPECT_EQ(state(3, std::nullopt), DailyLoginRewardState::NOT_READY_TO_COLLECT);

  DailyTask a, b;
  a.currentValue = b.currentValue = 5, a.targetValue = b.targetValue = 5, b.tier = 2;
  EXPECT_TRUE(a.IsCollectable());
  EXPECT_TRUE(a.IsEqual(b)) << "tier does not count";
  b.taskType = "WIN";
  EXPECT_FALSE(a.IsEqual(b));
}

TEST(TeamFormulas, TrainingAttributesWalkLazily) {
  auto config = ReadRecord<GameConfigData>(R"({"trainings":[
    {"trainingType":"MECHANICS","effects":[{"effectType":"ATTRIBUTE","subType":"PRECISION"},
                                           {"effectType":"CURRENCY","subType":"VC"}]},
    {"trainingType":"OTHER","effects":[{"effectType":"ATTRIBUTE","subType":"TIMING"}]},
    {"trainingType":"MECHANICS","effects":[{"effectType":"GAIN_TACTIC","subType":"SURVIVAL"},
                                           {"effectType":"ATTRIBUTE","subType":"nonsense"}]}]})");
  Effect effect;
  effect.subType = "MECHANICS";
  std::vector<A> seen;
  // The effect's subtype picks the trainings of type MECHANICS, and only their ATTRIBUTE effects
  // count. The walk delivers PRECISION, passes over the currency, the other training and the
  // gained tactic, and throws at the unreadable subtype.
  EXPECT_THROW(IterTrainingAttributes(effect, *config, [&](A a) { return seen.push_back(a), true; }),
               std::invalid_argument);
  EXPECT_EQ(seen, std::vector{A::PRECISION}) << "what came before the broken subtype stays delivered";

  Reward reward;
  reward.subType = "MECHANICS";
  seen.clear();
  // The callback answers whether to go on. After PRECISION one entry is held and the walk
  // continues; after SURVIVAL it returns false, and the broken subtype that follows is not
  // converted, so nothing is thrown.
  IterTrainingAttributes(reward, *config, [&](A a) { return seen.push_back(a), seen.size() < 2; });
  EXPECT_EQ(seen, (std::vector{A::PRECISION, A::SURVIVAL}))
      << "a reward counts gained tactics; stopping reads no further";
}
