// The player details modal built from the game's template: paging and the player context it keeps, the value
// widgets, the potential bar and the full proficiency list.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"
#include "match/prep/players/player_details.h"
#include "match/prep/players/player_traits.h"
#include "model/model_vars.h"
#include "shell/modals/infobox.h"
#include "tests/game_assets.h"
#include "tests/match/prep/players/player_fixture.h"
#include "tests/rules/shipped_rules.h"

using namespace tolva;
using model::Ptr;
using tolva::testing::MakePlayer;
using tolva::testing::MakeTeam;

namespace {

// The fixture builds the modal in an active scene on a runtime with a manual clock, so time moves
// only through the frames a test runs itself. Tests call the panel's own methods (Set,
// SwitchPlayerLeft, SwitchPlayerRight, Close) and then read the results from its widgets and from
// the context stack held in a global variable. modal and wi are plain pointers into that scene and
// must not be used once TearDown has reset the runtime.
class PlayerDetailsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    Scene& s = rt->AddScene("S");
    s.Activate();
    game->Get<IAlgorithmSettingsGlobalVariable>("AlgorithmSettings").Set(tolva::testing::ShippedCatalogue());
    // The reserve is the player with an empty role, since MakePlayer then leaves currentRole
    // unset. Names follow the ids, so page 0 is "Player 1", page 1 "Player 2" and page 2 "Player
    // 3".
    own = MakeTeam(7, {MakePlayer(1, "TOP", "TOP"), MakePlayer(2, "MID", "MID"), MakePlayer(3, "", "SUPPORT")});
    game->Get<TeamGlobalVariable>("OwnTeam").Set(own);
    // The settings and the own team are stored before the modal is built, so its widgets find both
    // from their first frame on.
    modal = &game->Library().Instantiate("PlayerDetailsModal", s.Root());
    rt->Frame(1 / 60.f);
    wi = modal->Find("Frame/Panel")->Get<PlayerDetailsWI>();
  }
  void TearDown() override {
    // The assets are released before the runtime, the reverse of the order in which SetUp made
    // them.
    game.reset();
    rt.reset();
  }
  // The index is passed on unchecked, so a test can also ask for a page past the end, such as 3
  // for the three players.
  OpenPlayerDetailsArgs Pages(int32_t index) {
    OpenPlayerDetailsArgs args = player_pages::PagesOfTeam(own, 0, PlayerScoutedSource::MatchSetup);
    args.currentDataIndex = index;
    return args;
  }
  // A variable that holds no list reads as an empty stack, so a test need not tell a stack never
  // filled from one that was emptied.
  std::vector<model::Ptr<model::PlayerWithTeam>> Stack() {
    auto s = game->Get<PlayerWithTeamListGlobalVariable>("PlayerTeamContextStack").Value();
    return s ? *s : std::vector<model::Ptr<model::PlayerWithTeam>>{};
  }
  // Needs an entry on the stack: at(0) throws on an empty one. With the single entry the paging
  // test expects, the first entry is also the top.
  int32_t TopId() { return Stack().at(0)->player->playerId; }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  Ptr<model::Team> own;
  Object* modal = nullptr;
  PlayerDetailsWI* wi = nullptr;
};

TEST_F(PlayerDetailsTest, PagingWrapsBothWaysAndKeepsOnePlayerOnTheContextStack) {
  wi->Set(Pages(0));  // Top, Mid, then the reserve
  EXPECT_EQ(wi->_nameText->text, "Player 1");
  // From page 0, left wraps to page 2; the two steps right below then go from 2 to 0 and on to 1.
  // Each step must replace the context entry, as a push per page would leave a stack of four here.
  wi->SwitchPlayerLeft();
  EXPECT_EQ(wi->_nameText->text, "Player 3");
  EXPECT_EQ(wi->_lineupStatusText->GetTerm(), "Object/Lineup/Reserve");
  EXPECT_EQ(TopId(), 3);
  wi->SwitchPlayerRight();
  wi->SwitchPlayerRight();
  EXPECT_EQ(wi->_nameText->text, "Player 2");
  EXPECT_EQ(wi->_roleText->GetTerm(), "Object/PlayerRole/Long/Mid");
  EXPECT_EQ(Stack().size(), 1u);
  wi->Set(Pages(1));  // opened again while open
  EXPECT_EQ(Stack().size(), 1u);
  wi->Close();
  EXPECT_TRUE(Stack().empty());
}

// Each page names its player's trait, as the trait table gives it for the player's name.
TEST_F(PlayerDetailsTest, EachPageNamesItsPlayersTrait) {
  const auto& traits = game->Get<TraitConfig>("TraitConfig");
  Object* line = modal->Find("Frame/Panel/Head/Info/Rarity/Trait");
  ASSERT_TRUE(line);
  auto* trait = line->Get<Localize>();
  for (int32_t page : {0, 1}) {
    wi->Set(Pages(page));
    rt->Frame(1 / 60.f);
    const auto expected = traits.GetTraitNameByPlayerId(own->players->at(page)->name.value_or(""));
    ASSERT_TRUE(expected);
    EXPECT_EQ(trait->GetTerm(), *expected) << page;
  }
}

// The stack already holds an entry of another view when the modal is used. Index 3 lies past the
// pages 0 to 2, so nothing is pushed, and Close must not pop an entry that the modal did not put
// there.
TEST_F(PlayerDetailsTest, ARefusedIndexChangesNothingAndClosingThenPopsNothingOfTheViewBeneath) {
  auto beneath = std::make_shared<model::PlayerWithTeam>(model::PlayerWithTeam{own->players->at(0), own, false});
  game->Get<PlayerWithTeamListGlobalVariable>("PlayerTeamContextStack")
      .Set(std::make_shared<std::vector<model::Ptr<model::PlayerWithTeam>>>(1, beneath));
  // The offer stack gets an entry of its own, so a stray pop by Close would show as a size of 0.
  auto& offers = game->Get<PlayerWithTeamListGlobalVariable>("OfferStack");
  offers.Set(std::make_shared<std::vector<model::Ptr<model::PlayerWithTeam>>>(1, beneath));
  wi->Set(Pages(3));  // logged, refused
  wi->Close();
  ASSERT_EQ(Stack().size(), 1u);
  // Comparing the shared pointers checks that this is the very same entry, not an equal copy.
  EXPECT_EQ(Stack()[0], beneath);
  // A player of the roster pushes no offer, so closing leaves the offer stack alone.
  wi->Set(Pages(0));
  wi->Close();
  EXPECT_EQ(Stack().size(), 1u);
  EXPECT_EQ(offers.Value()->size(), 1u);
}

TEST_F(PlayerDetailsTest, ValuesOfZeroShowTheirDigitAndTheFullPotentialFillsHalfTheBar) {
  Ptr<model::Player> p = own->players->at(0);
  p->condition = 0;
  p->playBonus = 0;
  // The potential is set to the player's own power level, and for two equal values the bar is
  // expected at half. The level is read after condition and play bonus are zeroed, so it matches
  // the player as shown.
  p->powerPotential = p->GetPowerLevel(nullptr, true);
  wi->Set(Pages(0));
  EXPECT_EQ(wi->_conditionWidget->_percentText->text, "0%");
  EXPECT_EQ(wi->_teamplayWidget->_percentText->text, "0%");
  EXPECT_FLOAT_EQ(wi->_potentialFill->fillAmount, 0.5f);
  // A potential of 0 (0 over 0) leaves the bar empty rather than undefined.
  p->powerPotential = 0;
  for (auto& a : *p->attributes) a->currentValue = 0;
  // The player was changed in place, so the page is set again before the bar is read.
  wi->Set(Pages(0));
  EXPECT_FLOAT_EQ(wi->_potentialFill->fillAmount, 0.f);
}

TEST_F(PlayerDetailsTest, TheFullListShowsChampionsByNumberThenClassesAndAPlayerWithoutAnyShowsTheNote) {
  Ptr<model::Player> p = own->players->at(0);
  using T = model::PlayerProficiencyType;
  // The list becomes MAGE, the role from MakePlayer, champion 12 and champion 3, an order unlike
  // the expected one. The role is left out of the result, and 3 comes before 12 because the
  // specifiers compare as numbers; as text, "12" would come first.
  p->proficiencies->insert(p->proficiencies->begin(), model::PlayerProficiency::Make(T::CLASS, "MAGE"));
  p->proficiencies->push_back(model::PlayerProficiency::Make(T::CHAMPION, "12"));
  p->proficiencies->push_back(model::PlayerProficiency::Make(T::CHAMPION, "3"));
  auto order = WidgetsFromPlayerProficiencyList2::Ordered(p.get());
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(*order[0]->specifier, "3");
  EXPECT_EQ(*order[1]->specifier, "12");
  EXPECT_EQ(*order[2]->specifier, "MAGE");

  wi->Set(Pages(0));
  for (int i = 0; i < 5; ++i) rt->Frame(1 / 60.f);
  Object& list = *modal->Find("Frame/Panel/ProficienciesList");
  ASSERT_EQ(list.Get<WidgetsFromPlayerProficiencyList2>()->RowCount(), 3u);
  auto* first = list.Get<WidgetsFromPlayerProficiencyList2>()->Row(0)->Get<PlayerProficiencyWI>();
  EXPECT_TRUE(first->_championWI->object().ActiveSelf());
  EXPECT_EQ(static_cast<int>(first->_championWI->Shown()->id), 3);
  EXPECT_FALSE(modal->Find("Frame/Panel/NoProficiencies")->ActiveSelf());

  // Player 2 has just the MID role that MakePlayer gives, and roles have no row in this list, so
  // the note appears.
  wi->SwitchPlayerRight();  // only a role proficiency
  EXPECT_TRUE(modal->Find("Frame/Panel/NoProficiencies")->ActiveSelf());
}

TEST(PlayerBuyTest, ThePriceNamesOnlyTheCurrenciesThatCost) {
  model::Offer offer;
  offer.costs = std::make_shared<std::vector<Ptr<model::Effect>>>();
  auto cost = std::make_shared<model::Effect>();
  cost->effectType = "CURRENCY";
  cost->subType = "VC";
  cost->minValue = 500;
  offer.costs->push_back(cost);
  // One cost of 500 in VC gives one sprite tag and its amount; the trailing space belongs to the
  // expected text.
  EXPECT_EQ(PlayerBuyWI::PriceText(offer), "<sprite name=VC> 500 ");
}

// Each radar axis explains the value of the player on show: its infobox names that player, also after paging.
TEST_F(PlayerDetailsTest, TheRadarsInfoboxesSpeakOfThePlayerOnShow) {
  wi->Set(Pages(0));
  // Paging away from the first player matters: an infobox still bound to the page first opened
  // would name "Player 1".
  wi->SwitchPlayerRight();
  rt->Frame(1 / 60.f);
  for (int i = 0; i < 5; ++i) {
    std::string axis = "Frame/Panel/AspectPlotWidget/Axes/A" + std::to_string(i);
    Object* label = modal->Find(axis);
    ASSERT_NE(label, nullptr) << axis;
    model::Dict<model::AnyValue> params = label->Get<InfoboxClickArea>()->BuildParams();
    ASSERT_TRUE(params && params->count("PLAYER_NAME")) << axis << " has no player to speak of";
    EXPECT_EQ(params->at("PLAYER_NAME").text, "Player 2") << axis;
    EXPECT_EQ(params->count("ASPECT"), 1u) << axis;
  }
}

}  // namespace

namespace {

// The context is a local variable instead of the modal's stack, so the test can put three cases
// before the button: an own player, the same player marked as an offer, and a player of team 9.
// Clicking with the last one must not raise the editor event.
TEST_F(PlayerDetailsTest, TheStyleButtonIsForAnOwnPlayerOnlyAndAnotherTeamsPlayerOpensNothing) {
  Object& o = game->Library().Build(ParseYaml("{name: Style}", "test.yaml"), *modal);
  auto& style = o.Add<PlayerDetailsStyleWI>();
  GlobalGameEvent openEditor;
  PlayerEvent selected;
  style._openVanityModalEvent = Handle<GlobalGameEvent>(&openEditor);
  style._selectVanityPlayer = Handle<PlayerEvent>(&selected);
  style._unlockSystem = Handle<UnlockSystem>(&game->Get<UnlockSystem>("UnlockSystem"));
  style._ownTeam.UseGlobal(&game->Get<TeamGlobalVariable>("OwnTeam"));
  PlayerWithTeamGlobalVariable context;
  style._playerContext.UseGlobal(&context);
  int opened = 0;
  InternalGameEventListener listener{[&] { ++opened; }};
  openEditor.Subscribe(&listener);

  auto with = [](Ptr<model::Player> p, Ptr<model::Team> t, bool offer) {
    return std::make_shared<model::PlayerWithTeam>(model::PlayerWithTeam{std::move(p), std::move(t), offer});
  };
  context.Set(with(own->players->at(0), own, false));
  EXPECT_TRUE(style.IsOwnPlayer());
  context.Set(with(own->players->at(0), own, true));  // an offer
  EXPECT_FALSE(style.IsOwnPlayer());
  auto other = MakeTeam(9, {MakePlayer(50, "TOP", "TOP")});
  context.Set(with(other->players->at(0), other, false));
  EXPECT_FALSE(style.IsOwnPlayer());
  style.OnClickToStyle();  // logged, nothing opens
  EXPECT_EQ(opened, 0);
  // The listener is declared after the event and so is destroyed first; it is taken off the event
  // before that happens.
  openEditor.Unsubscribe(&listener);
}

}  // namespace

// The head's lines (name, role, rarity, lineup, power) stand inside the head, clear of the facts row under it.
TEST_F(PlayerDetailsTest, TheHeadsLinesStayAboveTheFacts) {
  UiSystem::Get().SetViewport({1080, 2160});
  wi->Set(Pages(0));
  modal->Find("Frame")->SetActive(true);
  for (int i = 0; i < 3; ++i) rt->Frame(1 / 60.f);
  const Rect power = modal->Find("Frame/Panel/Head/Info/Power")->WorldRect();
  const Rect facts = modal->Find("Frame/Panel/Facts")->WorldRect();
  // Without these two checks, rects that were never laid out would pass the comparison below, as 0
  // >= 0 + 0 holds.
  ASSERT_GT(power.h, 0.f);
  ASSERT_GT(facts.h, 0.f);
  // y grows upwards: the power's lowest edge lies above the facts' highest.
  EXPECT_GE(power.y, facts.y + facts.h);
}
