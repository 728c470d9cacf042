// The intro summary's figures and bars, the composition frames, the chosen tactics and the odds count-up.
#include "match/viewer/intro/intro_summary.h"

#include "model/model_vars.h"
#include "tests/match/viewer/intro/intro_fixture.h"

using namespace tolva;
using namespace tolva::test;

namespace {

// Puts one summary widget on hand-made data. A test changes the teams or the output first, calls
// Build once, then moves the fill and odds variables and reads the labels and images at once,
// without running a frame.
class IntroSummaryTest : public SceneFixture {
 protected:
  // Wires the whole widget while its object is inactive and activates it last, so that when it
  // comes to life its handles, both match variables and the three fractions are already in place.
  // Changes to the players have to come before this call, because the tests read the figures
  // straight after it.
  void Build() {
    teamplay = &rt->assets().Create<FloatGlobalVariable>("Teamplay");
    condition = &rt->assets().Create<FloatGlobalVariable>("Condition");
    odds_ = &rt->assets().Create<FloatGlobalVariable>("Odds");
    Object& o = Child("Summary");
    o.SetActive(false);
    summary = &o.Add<MatchIntroSummaryWI>();
    summary->_blueCondition = Text("BlueCondition", &o);
    summary->_redCondition = Text("RedCondition", &o);
    summary->_blueTeamplayBonus = Text("BlueTeamplay", &o);
    summary->_redTeamplayBonus = Text("RedTeamplay", &o);
    summary->_blueTeamPower = Text("BluePower", &o);
    // The four bars are separate objects that share the name Fill. They are told apart by the
    // handles stored here, not by a path.
    for (auto* fill : {&summary->_blueTeamplayFill, &summary->_redTeamplayFill, &summary->_blueConditionFill,
                       &summary->_redConditionFill})
      *fill = Handle<Image>(&Child("Fill", &o).Add<Image>());
    Object& odds = Child("Odds", &o);
    auto& compare = odds.Add<OddsCompareWI>();
    compare._blueText = Text("Blue", &odds);
    compare._redText = Text("Red", &odds);
    summary->_oddsComparison = Handle<OddsCompareWI>(&compare);
    auto metadata = std::make_shared<model::MatchMetadata>();
    metadata->teamBlue = blue;
    metadata->teamRed = red;
    auto& metaVar = rt->assets().Create<MatchMetadataGlobalVariable>("Metadata");
    metaVar.Set(metadata);
    auto& outVar = rt->assets().Create<MatchOutputGlobalVariable>("Output");
    // A chance of 0.57 gives 57% to blue, and red gets the remaining 43%.
    output->set_win_chance_blue(0.57f);
    outVar.Set(output);
    summary->_matchMetadata.UseGlobal(&metaVar);
    summary->_matchOutput.UseGlobal(&outVar);
    summary->_teamplayFillPercent.UseGlobal(teamplay);
    summary->_conditionFillPercent.UseGlobal(condition);
    summary->_oddsValue.UseGlobal(odds_);
    o.SetActive(true);
  }
  // The drawn share of a bar, where 1 is its full length.
  float FillOf(const Handle<Image>& i) { return i->fillAmount; }

  // Shared with the metadata made in Build, so a test can drop or edit players here beforehand.
  model::Ptr<model::Team> blue = Team("NFX"), red = Team("IRB");
  std::shared_ptr<pm::MatchOutput> output = Output();
  // Null until Build creates them in the runtime's assets. They are not to be used once TearDown
  // has reset rt.
  FloatGlobalVariable* teamplay = nullptr;
  FloatGlobalVariable* condition = nullptr;
  FloatGlobalVariable* odds_ = nullptr;
  MatchIntroSummaryWI* summary = nullptr;
};

TEST_F(IntroSummaryTest, ConditionDividesByFiveAndBarsGrowToTheBonusLength) {
  // Blue's condition is 4 x 100 / 5 = 80 and red's is 5 x 80 / 5 = 80. The missing player
  // therefore counts as zero instead of shrinking the divisor.
  blue->players->pop_back();  // four active players of condition 100
  for (auto& p : *blue->players) p->playBonus = 20;
  for (auto& p : *red->players) p->condition = 80;
  Build();
  EXPECT_EQ(summary->_blueCondition->text, "80%");
  EXPECT_EQ(summary->_redCondition->text, "80%");
  // Four bonuses of 20 still read 20%. Dividing their sum by five, as for the condition, would
  // give 16%.
  EXPECT_EQ(summary->_blueTeamplayBonus->text, "20%");
  EXPECT_EQ(summary->_redTeamplayBonus->text, "0%");
  // Four players with a power level of 100 each.
  EXPECT_EQ(summary->_blueTeamPower->text, "400");

  // Each bar is its figure times its fraction: 20% x 1 = 0.2 for the teamplay, and 80% x 0.5 = 0.4
  // for the condition.
  teamplay->Set(1);
  condition->Set(0.5f);
  EXPECT_NEAR(FillOf(summary->_blueTeamplayFill), 0.2f, 1e-6);
  EXPECT_EQ(FillOf(summary->_redTeamplayFill), 0);
  EXPECT_NEAR(FillOf(summary->_blueConditionFill), 0.4f, 1e-6);
  EXPECT_NEAR(FillOf(summary->_redConditionFill), 0.4f, 1e-6);
}

TEST_F(IntroSummaryTest, TheOddsCountUpWithTheirFraction) {
  Build();
  odds_->Set(1);
  EXPECT_EQ(summary->_oddsComparison->_blueText->text, "57%");
  EXPECT_EQ(summary->_oddsComparison->_redText->text, "43%");
  // Half of 57 is 28.5 and half of 43 is 21.5. Both are ties, so they show the rounding rule: one
  // goes down to 28, the other up to 22.
  odds_->Set(0.5f);
  EXPECT_EQ(summary->_oddsComparison->_blueText->text, "28%") << "28.5 goes to the even neighbour";
  EXPECT_EQ(summary->_oddsComparison->_redText->text, "22%") << "21.5 goes to the even neighbour";
}

TEST(OddsCompare, PercentsKeepTheirDividersFraction) {
  // With a divider of 10 a tenth survives: 57 x 0.5 x 10 = 285, shown as 28.5.
  EXPECT_EQ(OddsCompareWI::PercentText(57.f, 0.5f, 10), "28.5%");
  EXPECT_EQ(OddsCompareWI::PercentText(57.f, 1, 0), "0%") << "no division by zero";
  EXPECT_EQ(MatchIntroSummaryWI::PercentText(12.5f), "13%") << "the summary rounds halves away from zero";
}

TEST_F(IntroSummaryTest, CompositionFramesPreferredChampionsGoldAndPreferredClassesSilver) {
  Object& o = Child("Composition");
  auto& comp = o.Add<ChampionCompositionWI>();
  auto champ = Img("Champ", &o), gold = Img("Gold", &o), silver = Img("Silver", &o), none = Img("None", &o);
  // A marker address, so that a border left alone can be told from one that was cleared.
  none->Set("kept");
  auto config = std::make_shared<model::GameConfigData>();
  config->champions = std::make_shared<std::vector<model::Ptr<model::ChampionConfig>>>();
  auto c = std::make_shared<model::ChampionConfig>();
  c->championId = 4;
  c->championClass = proto::CHAMPION_CLASS_TANK;
  config->champions->push_back(c);
  pm::PickAndBanResult pick;
  pick.set_picked_champion(static_cast<proto::ChampionId>(4));
  auto player = Player("TOP");
  // The pick is champion 4, a tank. With only the class preferred the border turns silver. Adding
  // the champion itself below makes it gold, although the class entry still comes first in the
  // list.
  player->proficiencies->push_back(Proficiency("CLASS", "TANK"));

  comp.SetChampion(champ, silver, pick, player, config.get());
  EXPECT_EQ(Address(champ), "Champions/Slanted/Atlas[Img_PickandBan_Summary_Champ_4]");
  EXPECT_EQ(Address(silver), "Match/MatchUI/Atlas[Img_FX_PickandBan_Summary_Border_Silver]");
  player->proficiencies->push_back(Proficiency("CHAMPION", "4"));
  comp.SetChampion(champ, gold, pick, player, config.get());
  EXPECT_EQ(Address(gold), "Match/MatchUI/Atlas[Img_FX_PickandBan_Summary_Border_Gold]") << "champion wins over class";
  // A fresh player has no proficiencies, so neither frame applies.
  comp.SetChampion(champ, none, pick, Player("MID"), config.get());
  EXPECT_EQ(Address(none), "kept") << "no preference leaves the border";

  Object& blueLoca = Child("BlueLoca", &o);
  blueLoca.Add<Label>();
  auto* blueTerm = &blueLoca.Add<Localize>();
  comp._blueLoca = Handle<Localize>(blueTerm);
  auto* entry = output->mutable_match()->add_team_composition();
  entry->set_side(proto::SIDE_BLUE);
  entry->set_composition(proto::TEAM_COMPOSITION_SCALING);
  // The term is put together from both values, the power spike first and the composition after it.
  entry->set_power_spike(proto::META_PHASE_LATE);
  auto metadata = std::make_shared<model::MatchMetadata>();
  metadata->teamBlue = blue;
  metadata->teamRed = red;
  comp.Set(output, metadata, config);
  EXPECT_EQ(blueTerm->GetTerm(), "Match/Composition/Late/Scaling");
}

TEST_F(IntroSummaryTest, ChosenTacticsShowDragonsAndTheEvenRoundedBonus) {
  Object& o = Child("Tactics");
  auto& tactics = o.Add<ChosenTacticsWI>();
  tactics._blueMonsters = Text("BlueMonsters", &o);
  tactics._redMonsters = Text("RedMonsters", &o);
  tactics._blueStatAllValue = Text("BlueAll", &o);
  tactics._redStatAllValue = Text("RedAll", &o);
  tactics._blueStat1Value = Text("BlueStat", &o);
  tactics._redTacticsLevel = Text("RedLevel", &o);
  tactics._redTactic = Img("RedTactic", &o);
  Object& redName = Child("RedName", &o);
  redName.Add<Label>();
  tactics._redStatAllName = Handle<Localize>(&redName.Add<Localize>());
  pm::PhaseLog phase;
  // 0.125 is 12.5%, a tie that ends at 12 here, while the summary's own PercentText would turn it
  // into 13.
  phase.mutable_tactics()->mutable_blue()->set_attribute_increase(0.125f);
  phase.mutable_tactics()->mutable_red()->set_tactic_id(3);
  phase.mutable_tactics()->mutable_red()->set_level(7);
  auto* b = phase.add_teams_at_start();
  b->set_side(proto::SIDE_BLUE);
  auto* r = phase.add_teams_at_start();
  r->set_side(proto::SIDE_RED);
  // Two dragons read X2 and a bonus of 10%. Blue's entry sets no dragons, so its count and bonus
  // stay empty rather than showing zeros.
  r->set_dragons(2);
  tactics.Set(phase);
  EXPECT_EQ(tactics._redMonsters->text, "<sprite name=Monster_White> X2");
  EXPECT_EQ(tactics._redStatAllValue->text, "10%");
  EXPECT_TRUE(redName.ActiveSelf());
  EXPECT_EQ(tactics._blueMonsters->text, "");
  EXPECT_EQ(tactics._blueStatAllValue->text, "");
  EXPECT_EQ(tactics._blueStat1Value->text, "12%") << "12.5 goes to the even neighbour";
  EXPECT_EQ(tactics._redTacticsLevel->text, "7");
  EXPECT_EQ(Address(tactics._redTactic), "Tactics/Atlas[Ico_Tactics_3]");
}

}  // namespace
