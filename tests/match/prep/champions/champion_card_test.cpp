// The champion card built from the game's template: a champion and the empty card, the ban veil, the proficiency
// borders, the comfort picks by role and the levels of a match in their place, the quality icon of the player
// details, the tap; and the class colours and class line.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "match/prep/champions/champion_card.h"
#include "model/model_vars.h"
#include "tests/game_assets.h"
#include "tests/match/prep/champions/champion_fixture.h"

using namespace tolva;
using namespace tolva::champions_test;

namespace {

// Each test gets its own runtime, assets, own team and card, so it may change the card's fields or
// the global variables freely. The card is driven in two ways: directly through Set, and
// indirectly by setting a global variable, after which the card is expected to redraw without
// another Set.
class ChampionCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    Scene& s = rt->AddScene("S");
    s.Activate();
    // The catalogue and the own team are in their variables before the card is built, so it can
    // find both from its first frame.
    game->Get<IAlgorithmSettingsGlobalVariable>("AlgorithmSettings").Set(ShippedCatalogue());
    // No strong aspect and no proficiency: five players with ids 11 to 15 and every attribute at
    // 15, so a test adds just the proficiency it is about.
    own = MakeTeam(1, {}, 15, 15);
    game->Get<TeamGlobalVariable>("OwnTeam").Set(own);
    champion = ChampionExtensions::Find(ShippedCatalogue().get(), 1);
    card = &game->Library().Instantiate("ChampionCard", s.Root());
    rt->Frame(1 / 60.f);
    wi = card->Get<ChampionWI>();
  }
  void TearDown() override {
    // The assets were created while the runtime existed, so they are released before it.
    game.reset();
    rt.reset();
  }
  // The path is relative to the card and must exist in the template, because the result is
  // dereferenced without a check.
  Object& Part(const char* path) { return *card->Find(path); }
  bool Active(const char* path) { return Part(path).ActiveSelf(); }
  // Replaces the whole stack by a new list of one entry instead of pushing onto it. Calling it
  // again with the same player therefore still sets a new value, which the border test uses after
  // changing that player in place.
  void SetContext(model::Ptr<model::Player> player, model::Ptr<model::Team> team) {
    auto stack = std::make_shared<std::vector<model::Ptr<model::PlayerWithTeam>>>();
    stack->push_back(std::make_shared<model::PlayerWithTeam>(model::PlayerWithTeam{player, team, false}));
    game->Get<PlayerWithTeamListGlobalVariable>("PlayerTeamContextStack").Set(stack);
  }
  // The id in plain decimal without padding, which serves both as the end of the large image's
  // address and as the specifier of a CHAMPION proficiency.
  std::string Id() const { return std::to_string(static_cast<int>(champion->id)); }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  model::Ptr<model::Team> own;
  model::Ptr<rules::Champion> champion;
  // Neither pointer owns anything: the card hangs under the scene's root and wi is a component of
  // the card, so both are unusable once TearDown has run.
  Object* card = nullptr;
  ChampionWI* wi = nullptr;
};

TEST_F(ChampionCardTest, AChampionFillsTheCardAndNoneLeavesTheEmptyCard) {
  // The second argument is a match state or null. The fourth says whether a ban greys the image,
  // and the last whether a tap may open the details.
  wi->Set(champion, nullptr, nullptr, true, true);
  EXPECT_EQ(wi->_championImage->sprite.address, "Champions/Large/Img_Champ_" + Id());
  EXPECT_EQ(wi->_championName->Shown(), *champion->name);
  EXPECT_TRUE(Active("ClassImage"));
  EXPECT_TRUE(Active("ChampionImage"));
  // Looks only for the icon's name inside the address, with the class name in capitals: a mage
  // gives Ico_Class_MAGE.
  EXPECT_NE(wi->_classImage->sprite.address.find(
                "Ico_Class_" + StringExtensions::ToUpperInvariant(proto::TextName(champion->championClass))),
            std::string::npos);

  wi->Set(nullptr, nullptr, nullptr, true, true);  // an empty ban slot
  EXPECT_TRUE(wi->_championImage->sprite.empty());
  EXPECT_FALSE(Active("ChampionImage")) << "an image without a sprite would draw a white box";
  EXPECT_EQ(wi->_championName->Shown(), "");
  EXPECT_FALSE(Active("ClassImage"));
  EXPECT_FALSE(Active("AspectImage"));
  EXPECT_FALSE(Active("BannedBG"));
  EXPECT_TRUE(Active("SilverBorder"));
  EXPECT_FALSE(Active("GoldBorder"));

  int raised = 0;
  // Counts the events instead of opening anything, so the three taps below show that both a
  // champion and the caller's permission are needed.
  InternalGameEventListenerOf<model::Ptr<rules::Champion>> listener([&](const auto&) { ++raised; });
  game->Get<ChampionEvent>("OpenChampionDetails").Subscribe(&listener);
  wi->OnClick();  // nothing to open
  EXPECT_EQ(raised, 0);
  wi->Set(champion, nullptr, nullptr, true, false);
  wi->OnClick();  // the caller does not allow it
  EXPECT_EQ(raised, 0);
  wi->Set(champion, nullptr, nullptr, true, true);
  wi->OnClick();
  EXPECT_EQ(raised, 1);
  // The listener is a local of this test while the event lives on with the assets until TearDown,
  // so it must leave the event before it is destroyed.
  game->Get<ChampionEvent>("OpenChampionDetails").Unsubscribe(&listener);
}

TEST_F(ChampionCardTest, ABannedChampionIsVeiledAndGreyedOnlyWhereAsked) {
  // The ban goes into the third slot, so a card that looked only at the first one would fail here.
  auto bans = std::make_shared<model::BanSetup>();
  (*bans->bans)[2] = static_cast<int32_t>(champion->id);
  game->Get<BanSetupGlobalVariable>("BanSetup").Set(bans);
  wi->Set(champion, nullptr, nullptr, false, true);
  EXPECT_TRUE(Active("BannedBG"));
  EXPECT_FALSE(wi->_championImage->greyed);
  wi->Set(champion, nullptr, nullptr, true, true);
  EXPECT_TRUE(wi->_championImage->greyed);
  // The same card is given a champion that is not banned, so the veil and the grey of the previous
  // one have to be taken back.
  wi->Set(ChampionExtensions::Find(ShippedCatalogue().get(), 2), nullptr, nullptr, true, true);
  EXPECT_FALSE(Active("BannedBG"));
  EXPECT_FALSE(wi->_championImage->greyed);
}

TEST_F(ChampionCardTest, TheBorderIsGoldExactlyForAProficientPlayerOfACardThatUpdatesBorders) {
  auto player = own->players->front();
  wi->Set(champion, nullptr, nullptr, true, true);
  SetContext(player, own);
  EXPECT_TRUE(Active("SilverBorder"));
  // This only appends to the player's list and announces nothing. The context is set again
  // afterwards so that the card judges the player anew.
  AddProficiency(*player, "CHAMPION", Id());
  SetContext(player, own);
  EXPECT_TRUE(Active("GoldBorder"));
  EXPECT_FALSE(Active("SilverBorder"));

  // The player in the context is still proficient, so silver here can only come from the
  // switched-off flag.
  wi->_isUpdatingBorder = false;
  wi->Set(champion, nullptr, nullptr, true, true);
  EXPECT_TRUE(Active("SilverBorder"));
  EXPECT_FALSE(Active("GoldBorder"));
}

TEST_F(ChampionCardTest, ComfortPicksTintTheRolesOfEachTeamUntilAMatchStateTakesTheirPlace) {
  AddProficiency(*(*own->players)[1], "CHAMPION", Id());  // the jungler
  auto theirs = MakeTeam(2, {}, 15, 15);
  AddProficiency(*(*theirs->players)[4], "CHAMPION", Id());  // their support
  game->Get<TeamGlobalVariable>("CurrentOpponent").Set(theirs);
  wi->Set(champion, nullptr, nullptr, true, true);
  const Color& ownColor = wi->_roleBlue;
  const Color& none = wi->_roleNone;
  // The picks are indexed in the lineup order of MakeTeam, from top at 0 to support at 4. Index 1
  // is lit for the own team and unlit for the opponent, so swapped sides would be noticed.
  EXPECT_EQ(wi->_comfortPicksBlue[1]->color, ownColor);
  EXPECT_EQ(wi->_comfortPicksBlue[0]->color, none);
  EXPECT_EQ(wi->_comfortPicksRed[4]->color, wi->_roleRed);
  EXPECT_EQ(wi->_comfortPicksRed[1]->color, none);
  EXPECT_TRUE(Active("BluePicks"));
  EXPECT_FALSE(Active("Levels"));

  proto::matchcalc::PlayerState state;
  state.set_xp_level(12);
  state.set_gold_level(7);
  wi->Set(champion, &state, nullptr, true, true);
  EXPECT_EQ(wi->_xpText->Shown(), "12 XP");
  EXPECT_EQ(wi->_itmText->Shown(), "7 ITM");
  EXPECT_TRUE(Active("Levels"));
  EXPECT_FALSE(Active("BluePicks"));
  EXPECT_FALSE(Active("RedPicks"));
  // A new opponent would normally redraw the comfort picks; while the card shows a match state,
  // that must not bring them back over the levels.
  game->Get<TeamGlobalVariable>("CurrentOpponent").Set(MakeTeam(3, {}, 15, 15));
  EXPECT_FALSE(Active("BluePicks"));
  EXPECT_EQ(wi->_xpText->Shown(), "12 XP");
}

TEST_F(ChampionCardTest, TheQualityIconShowsOnlyOnThePlayerDetailsInTheWordsOfTheSide) {
  auto player = own->players->front();
  SetContext(player, own);
  wi->Set(champion, nullptr, nullptr, true, true);
  EXPECT_FALSE(Active("PickIndicatorImage"));
  EXPECT_TRUE(Active("RedPicks"));

  // The icon takes the place of the red picks. Set is called again because the source is a plain
  // field that the card reads when it is filled.
  wi->_analyticsSource = SourceScreen::PlayerDetails;
  wi->Set(champion, nullptr, nullptr, true, true);
  EXPECT_TRUE(Active("PickIndicatorImage"));
  EXPECT_FALSE(Active("RedPicks"));
  // No class, champion or role proficiency: three negatives.
  EXPECT_EQ(wi->_pickIndicatorImage->sprite.address, "Icons/Atlas[Ico_Bad]");
  // This player lacks the same proficiencies but belongs to another team, so the same result turns
  // from Bad into Harmless. The new context alone changes the icon, without another Set.
  auto theirs = MakeTeam(2, {}, 15, 15);
  SetContext(theirs->players->front(), theirs);
  EXPECT_EQ(wi->_pickIndicatorImage->sprite.address, "Icons/Atlas[Ico_Harmless]");

  ChampionIndicators four;
  four.positive = 4;
  // The flag is true for an opponent: four positives make a dangerous enemy but a good pick for
  // the own side.
  EXPECT_EQ(ChampionWI::QualityWord(four, true), "Dangerous");
  EXPECT_EQ(ChampionWI::QualityWord(four, false), "Good");
  ChampionIndicators three;
  three.positive = 3;
  three.negative = 2;
  EXPECT_EQ(ChampionWI::QualityWord(three, true), "Minor_Threat");
  EXPECT_EQ(ChampionWI::QualityWord(three, false), "Average");
}

TEST_F(ChampionCardTest, ClassesHaveColoursAndTheClassLineNamesAndExplainsTheClass) {
  auto& config = game->Get<ChampionClassConfig>("ChampionClassConfig");
  for (auto c : {proto::CHAMPION_CLASS_ASSASSIN, proto::CHAMPION_CLASS_TANK, proto::CHAMPION_CLASS_MARKSMAN,
                 proto::CHAMPION_CLASS_MAGE, proto::CHAMPION_CLASS_SPECIALIST}) {
    EXPECT_TRUE(config.GetColorForChampionClass(c).has_value()) << proto::TextName(c);
    EXPECT_NE(config.GetStyleColorForChampionClass(c), nullptr) << proto::TextName(c);
  }
  EXPECT_FALSE(config.GetColorForChampionClass(proto::CHAMPION_CLASS_UNSPECIFIED).has_value());
  // 77 is none of the classes above; an unknown value must give null and not some other class's
  // style.
  EXPECT_EQ(config.GetStyleColorForChampionClass(static_cast<proto::ChampionClass>(77)), nullptr);

  Object& line = game->Library().Instantiate("ChampionClassLine", *card->Parent());
  rt->Frame(1 / 60.f);
  auto& classWI = *line.Get<ChampionClassWI>();
  classWI.Set(proto::CHAMPION_CLASS_MAGE);
  // The icon's name takes the class in capitals, MAGE, while the text keys below keep the mixed
  // case, Mage.
  EXPECT_EQ(classWI._classIcon->sprite.address, "Champions/Class/Atlas[Ico_Class_MAGE]");
  EXPECT_EQ(classWI._classLoca->GetTerm(), "Object/ChampionClass/Mage/Name");
  EXPECT_EQ(classWI._infoboxClickArea->TitleLocaKey, "Modal/Info/Proficiency/Class/Mage/Title");
}

}  // namespace
