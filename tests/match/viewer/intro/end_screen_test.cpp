// The end screen's art, title style and way home, and the result banner's object sets.
#include "match/viewer/end/end_screen.h"

#include "model/model_vars.h"
#include "tests/match/viewer/intro/intro_fixture.h"

using namespace tolva;
using namespace tolva::test;

namespace {

// Wires an end screen by hand to two global variables and replaces its request with a scripted
// answer. Tests drive it by setting the variables, mostly through Result, and read the images,
// texts and styles straight afterwards, without running a frame.
class EndScreenTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    outputVar = &rt->assets().Create<MatchOutputGlobalVariable>("Output");
    metaVar = &rt->assets().Create<MatchMetadataGlobalVariable>("Metadata");
    victory = &rt->assets().Create<Stylesheet>("Victory");
    defeat = &rt->assets().Create<Stylesheet>("Defeat");
    Object& o = Child("End");
    // Stays off until every field is wired; the activation at the end of SetUp is the screen's
    // first look at them.
    o.SetActive(false);
    screen = &o.Add<MatchEndScreenWI>();
    screen->_matchOutput.UseGlobal(outputVar);
    screen->_matchMetadata.UseGlobal(metaVar);
    screen->_backgroundImage = Img("Background", &o);
    screen->_bannerBottomImage = Img("Bottom", &o);
    screen->_bannerTopImage = Img("Top", &o);
    screen->_bannerBackgroundImage = Img("Glow", &o);
    Object& title = Child("Title", &o);
    screen->_matchResultText = Handle<TextWithStylesheet>(&title.Add<TextWithStylesheet>());
    screen->_matchResultLocalize = Handle<Localize>(&title.Add<Localize>());
    screen->_victoryTextStyle = Handle<Stylesheet>(victory);
    screen->_defeatTextStyle = Handle<Stylesheet>(defeat);
    Object& pay = Child("Pay", &o);
    screen->_settlement = Handle<Object>(&pay);
    screen->_rewards = Handle<RewardListSceneVariable>(&pay.Add<RewardListSceneVariable>());
    screen->_conditionCostText = Handle<Label>(&Child("Condition", &pay).Add<Label>());
    // Stands in for the backend: notes the match id asked for and hands `answer` to the request.
    // It never suspends, so the answer has been processed by the time the setter that caused the
    // request returns.
    screen->send = [this](std::shared_ptr<MatchSettlementGetRequest> request) -> Task<void> {
      asked.push_back(request->body.value);
      backend::ApiResponse response;
      response.responseCode = 200;
      response.data = answer ? answer : "";
      request->ProcessResponse(response);
      co_return;
    };
    o.SetActive(true);
  }
  // Sets the metadata first, so that the match type is already in place when the output with the
  // winner arrives.
  void Result(proto::Side winner, const model::MatchType& type) {
    auto metadata = std::make_shared<model::MatchMetadata>();
    metadata->SetMatchType(&type);
    metaVar->Set(metadata);
    auto output = std::make_shared<pm::MatchOutput>();
    output->set_winner(winner);
    outputVar->Set(output);
  }
  // The order is background, bottom banner, top banner, glow; the tests that look at index 1 mean
  // the bottom banner.
  std::vector<std::string> Images() {
    return {Address(screen->_backgroundImage), Address(screen->_bannerBottomImage), Address(screen->_bannerTopImage),
            Address(screen->_bannerBackgroundImage)};
  }

  // Match ids in the order they were requested, repeats included, so a test can tell how often the
  // screen asked.
  std::vector<int64_t> asked;
  // The default is the JSON text null, a description without a match. A null pointer would be sent
  // as an empty body instead.
  const char* answer = "null";
  MatchOutputGlobalVariable* outputVar = nullptr;
  MatchMetadataGlobalVariable* metaVar = nullptr;
  Stylesheet *victory = nullptr, *defeat = nullptr;
  MatchEndScreenWI* screen = nullptr;
};

// Nothing in the metadata names a side, and the screen then takes blue as the own team, so a win
// for red is a defeat.
TEST_F(EndScreenTest, ALostScrimShowsTheDefeatArtAndStyle) {
  Result(proto::SIDE_RED, model::MatchType::SCRIM);
  EXPECT_EQ(screen->_matchResultLocalize->GetTerm(), "Match/MatchState/Defeat");
  EXPECT_EQ(Images(),
            (std::vector<std::string>{"Match/End Result/Img_Background_Defeat", "Match/End Result/Img_Scrim_Defeat",
                                      "Match/End Result/Img_Defeat_Top", "Match/End Result/Img_Glow_Scrim_Defeat"}));
  ASSERT_EQ(screen->_matchResultText->Styles().size(), 1u);
  EXPECT_EQ(screen->_matchResultText->Styles()[0].get(), defeat);
}

// Setting the same result twice must leave one style, and the opposite result must replace it, not
// add to it.
TEST_F(EndScreenTest, AWonLeagueMatchUsesTournamentArtAndNeverStacksStyles) {
  Result(proto::SIDE_BLUE, model::MatchType::SEASON_GROUP);
  Result(proto::SIDE_BLUE, model::MatchType::SEASON_GROUP);
  EXPECT_EQ(Images()[1], "Match/End Result/Img_Tournament_Victory");
  ASSERT_EQ(screen->_matchResultText->Styles().size(), 1u);
  EXPECT_EQ(screen->_matchResultText->Styles()[0].get(), victory);
  Result(proto::SIDE_RED, model::MatchType::SEASON_GROUP);
  ASSERT_EQ(screen->_matchResultText->Styles().size(), 1u) << "the victory style went";
  EXPECT_EQ(screen->_matchResultText->Styles()[0].get(), defeat);
}

// Sets the same output four times: without a winner it asks nothing, with one it asks and gets an
// undecided match, then asks again and gets the decided one, and the last time it asks no more.
// That makes two requests for 42.
TEST_F(EndScreenTest, TheMatchsRewardsAndConditionCostShowOnceTheBackendStatesThem) {
  // The description of a decided league match, as the bundled server writes it.
  const char* decided = R"({"matchMetadata":{"matchId":42,"teamIdWinner":3,
      "rewards":[{"effectType":"CURRENCY","subType":"VC","value":100}],"conditionCost":10}})";
  auto metadata = std::make_shared<model::MatchMetadata>();
  metadata->SetMatchType(&model::MatchType::SEASON_GROUP);
  metadata->matchId = 42;
  metaVar->Set(metadata);
  auto output = std::make_shared<pm::MatchOutput>();
  outputVar->Set(output);
  EXPECT_TRUE(asked.empty()) << "nothing is asked before the output has a winner";
  // Changes the shared output in place; the screen learns of the winner only when the variable is
  // set again.
  output->set_winner(proto::SIDE_RED);
  // The scene starts on the output of the match before, with its winner: this match is undecided yet, and its
  // own output asks again.
  answer = R"({"matchMetadata":{"matchId":42,"conditionCost":0}})";
  outputVar->Set(output);
  EXPECT_FALSE(screen->_settlement->ActiveSelf());
  answer = decided;
  outputVar->Set(output);
  outputVar->Set(output);
  EXPECT_EQ(asked, (std::vector<int64_t>{42, 42})) << "asked until it is decided, then no more";
  ASSERT_TRUE(screen->_settlement->ActiveSelf());
  auto rewards = screen->_rewards->Value();
  ASSERT_TRUE(rewards && rewards->size() == 1);
  // Compares addresses, so the parsed reward must point at the shared CURRENCY constant and not at
  // a copy.
  EXPECT_EQ((*rewards)[0]->rewardItem, &model::EffectType::CURRENCY);
  EXPECT_EQ((*rewards)[0]->subType, "VC");
  EXPECT_EQ((*rewards)[0]->amount, 100);
  // The sign is the minus character U+2212, not the ASCII hyphen.
  EXPECT_EQ(screen->_conditionCostText->text,
            "<sprite name=Condition> \u2212"
            "10");

  // A description without the match (it was not found), the tutorial's local match and a replay show nothing.
  answer = "null";
  for (auto [id, replay] : {std::pair{43, false}, std::pair{-1, false}, std::pair{44, true}}) {
    // A copy keeps the match type and leaves the object the variable still holds unchanged until
    // the new one is set.
    metadata = std::make_shared<model::MatchMetadata>(*metadata);
    metadata->matchId = id;
    metadata->isReplay = replay;
    metaVar->Set(metadata);
    outputVar->Set(output);
    // The first round starts with the settlement of match 42 showing, so this also proves that it
    // is hidden again.
    EXPECT_FALSE(screen->_settlement->ActiveSelf()) << id;
  }
  // Only 43 was added: the local match and the replay are turned away before any request is made.
  EXPECT_EQ(asked, (std::vector<int64_t>{42, 42, 43}));
}

// The blue win is shown first, so that an undecided output has a title and art it could wrongly
// overwrite.
TEST_F(EndScreenTest, AnUndecidedResultLeavesTheScreenAsItWas) {
  Result(proto::SIDE_BLUE, model::MatchType::SCRIM);
  Result(proto::SIDE_UNSPECIFIED, model::MatchType::SCRIM);
  EXPECT_EQ(screen->_matchResultLocalize->GetTerm(), "Match/MatchState/Victory");
  EXPECT_EQ(Images()[1], "Match/End Result/Img_Scrim_Victory");
}

TEST_F(EndScreenTest, TheDissolveFollowsItsFactor) {
  screen->GoHome();  // nothing wired: nothing happens
  Object& end = screen->object();
  auto& dissolveGroup = end.Add<CanvasGroup>();
  auto& dissolve = end.Add<UIDissolveEffect>();
  dissolve.canvasGroup = Handle<CanvasGroup>(&dissolveGroup);
  auto& factor = rt->assets().Create<FloatGlobalVariable>("Dissolve");
  screen->_dissolveEffect = Handle<UIDissolveEffect>(&dissolve);
  screen->_dissolveFactor.UseGlobal(&factor);
  // The screen has been active since SetUp; switching it off and on makes it take up the dissolve
  // fields wired just now.
  end.SetActive(false);
  end.SetActive(true);
  factor.Set(0.25f);
  // The group's alpha is one minus the factor: 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(dissolveGroup.alpha, 0.75f);
  // One minus NaN would be NaN again. The group returns to fully opaque and does not keep the 0.75
  // from before.
  factor.Set(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(dissolveGroup.alpha, 1) << "no NaN reaches the screen";
}

// Blue is the own team here: its kills are 2 + 1 = 3 against 4 + 3 = 7, its towers 2 against 5.
// The 9 of the blue core is left out, and red's win does not change the order.
TEST_F(EndScreenTest, TheFinalScoreIsTheOutputsEndStateOwnTeamFirst) {
  Object& end = screen->object();
  end.SetActive(false);
  Label* labels[4];
  const char* names[4] = {"KillsOwn", "KillsOpponent", "TowersOwn", "TowersOpponent"};
  for (int i = 0; i < 4; ++i) labels[i] = &Child(names[i], &end).Add<Label>();
  screen->_killsOwnText = Handle<Label>(labels[0]);
  screen->_killsOpponentText = Handle<Label>(labels[1]);
  screen->_towersOwnText = Handle<Label>(labels[2]);
  screen->_towersOpponentText = Handle<Label>(labels[3]);
  end.SetActive(true);
  auto metadata = std::make_shared<model::MatchMetadata>();
  metadata->SetMatchType(&model::MatchType::SEASON_GROUP);
  metaVar->Set(metadata);
  auto output = std::make_shared<pm::MatchOutput>();
  output->set_winner(proto::SIDE_RED);
  auto* log = output->mutable_match();
  // Kills of the players at the end, by side; towers of the teams at the end. A non-player entry counts for none.
  const std::pair<pm::EntityId, int> kills[] = {{pm::ENTITY_ID_BLUE_TOP, 2},
                                                {pm::ENTITY_ID_BLUE_SUP, 1},
                                                {pm::ENTITY_ID_RED_MID, 4},
                                                {pm::ENTITY_ID_RED_JNG, 3},
                                                {pm::ENTITY_ID_BLUE_CORE, 9}};
  for (auto [entity, n] : kills) {
    auto* p = log->add_players_at_end();
    p->set_entity_id(entity);
    p->set_kills(n);
  }
  // Red is added before blue, so a score that went by position instead of by side would swap the
  // towers.
  auto* red = log->add_teams_at_end();
  red->set_side(proto::SIDE_RED);
  red->set_tower_kills(5);
  auto* blue = log->add_teams_at_end();
  blue->set_side(proto::SIDE_BLUE);
  blue->set_tower_kills(2);
  // Checks the sum by itself first, then the same four numbers as the labels show them.
  EXPECT_EQ(MatchFinalScore::Of(*output), (MatchFinalScore{3, 7, 2, 5}));
  outputVar->Set(output);
  std::vector<std::string> shown;
  for (Label* l : labels) shown.push_back(l->text);
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "7", "2", "5"}));
  EXPECT_FALSE(MatchFinalScore::Of(pm::MatchOutput{})) << "an output without an end state has no score";
}

TEST_F(EndScreenTest, TheBannerShowsOnlyTheWinnersSet) {
  Object& o = Child("Banner");
  o.SetActive(false);
  auto& banner = o.Add<MatchResultBannerWI>();
  // The banner listens to the same output variable as the fixture's end screen, so Result drives
  // both.
  banner._matchOutput.UseGlobal(outputVar);
  Object& undecided = Child("Undecided", &o);
  Object& blue = Child("Blue", &o);
  Object& red = Child("Red", &o);
  banner._resultUnspecifiedUIs = {Handle<Object>(&undecided)};
  banner._blueWinnerUIs = {Handle<Object>(&blue)};
  banner._redWinnerUIs = {};  // an empty set changes nothing
  // Red belongs to none of the sets, so it must still be on after blue's win.
  red.SetActive(true);
  o.SetActive(true);
  Result(proto::SIDE_UNSPECIFIED, model::MatchType::SCRIM);
  EXPECT_TRUE(undecided.ActiveSelf());
  EXPECT_FALSE(blue.ActiveSelf());
  Result(proto::SIDE_BLUE, model::MatchType::SCRIM);
  EXPECT_FALSE(undecided.ActiveSelf());
  EXPECT_TRUE(blue.ActiveSelf());
  EXPECT_TRUE(red.ActiveSelf());
  // A winner that is neither blue nor red is not treated as undecided: both filled sets go off.
  Result(proto::SIDE_NPC, model::MatchType::SCRIM);
  EXPECT_FALSE(undecided.ActiveSelf());
  EXPECT_FALSE(blue.ActiveSelf());
}

}  // namespace
