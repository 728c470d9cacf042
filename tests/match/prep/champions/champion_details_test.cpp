// The champion details: paging through the catalogue over gaps in the ids, a champion's plays in play-index
// order with a play of two phases on one card, the contest bars where nobody has power, the analysis verdict, and
// the modal built from the game's template: opened with a champion and a player, paged, closed.
#include <gtest/gtest.h>

#include "app/content_check.h"
#include "engine/content/library.h"
#include "engine/scene/runtime.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "engine/world/transform_math.h"
#include "match/prep/champions/champion_analysis.h"
#include "match/prep/champions/champion_card.h"
#include "match/prep/champions/champion_details.h"
#include "model/model_vars.h"
#include "tests/game_assets.h"
#include "tests/match/prep/champions/champion_fixture.h"
#include "widgets/team/team_values.h"

using namespace tolva;
using namespace tolva::champions_test;

namespace {

/// A catalogue of champions 1, 2 and 5 only.
std::shared_ptr<const rules::AlgorithmSettings> GappedCatalogue() {
  // Champions are inserted out of id order, and the paging test expects neighbours by id all the
  // same. The other tables stay empty because paging needs only the champions.
  rules::OrderedMap<proto::ChampionId, rules::Champion> champions;
  for (int id : {2, 5, 1}) {
    rules::Champion c;
    c.id = static_cast<proto::ChampionId>(id);
    champions.Insert(c.id, c);
  }
  return std::make_shared<rules::AlgorithmSettings>(
      rules::OrderedMap<int, rules::TacticConfig>{}, rules::OrderedMap<rules::PlayKey, rules::PlayData>{},
      rules::OrderedMap<rules::PowerPlayKey, rules::PowerPlay>{},
      rules::OrderedMap<rules::StandardPlayVariant::Index, std::string>{}, std::move(champions), std::vector<int>{});
}

TEST(ChampionPagingTest, PagesOverAGapInTheIdsAndWrapsAtBothEnds) {
  auto catalogue = GappedCatalogue();
  // From 2 one step forward finds neither 3 nor 4 and lands on 5. From 5 it wraps to 1, and from 1
  // one step back wraps to 5.
  struct {
    int from, step, to;
  } cases[] = {{1, 1, 2}, {2, 1, 5}, {5, 1, 1}, {5, -1, 2}, {2, -1, 1}, {1, -1, 5}};
  for (auto& c : cases) {
    auto next = ChampionPlays::Neighbour(*catalogue, static_cast<proto::ChampionId>(c.from), c.step);
    // Stops the test here, because the next line reads through the pointer.
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->id, static_cast<proto::ChampionId>(c.to)) << c.from << " by " << c.step;
  }
}

TEST(ChampionPlaysTest, FivePlaysInPlayIndexOrderAndAPlayOfTwoPhasesIsOneEntry) {
  auto settings = ShippedCatalogue();
  // Becomes true once some role has fewer cards than play entries. Without it the checks on
  // merging could pass on a catalogue in which nothing is ever merged.
  bool merged = false;
  for (const rules::Champion& champion : settings->AllChampions()) {
    auto plays = ChampionPlays::FivePlays(settings, champion);
    EXPECT_FALSE(plays[2].phases.has_value()) << "the power play has no phase list";
    // Slot 2 holds the power play; the four slots around it hold standard plays, each of which
    // must carry at least one phase.
    for (int i : {0, 1, 3, 4}) {
      ASSERT_TRUE(plays[i].phases.has_value()) << "a standard play of champion " << champion.id;
      EXPECT_FALSE(plays[i].phases->empty());
    }
    for (proto::Role role : champion.preferredRoles) {
      auto collected = ChampionPlays::GetStandardPlays(settings, role, champion);
      // Merging must lose no phase: if one play is listed for two phases and another for one, that
      // is three entries, two cards and 2 + 1 = 3 phases. The pairwise check on ids then makes
      // sure that no play got two cards.
      size_t phases = 0;
      for (auto& p : collected) phases += p.phases->size();
      EXPECT_EQ(phases, champion.standardPlays.At(role).Size()) << "every phase lands on one card";
      for (size_t a = 0; a < collected.size(); ++a)
        for (size_t b = a + 1; b < collected.size(); ++b) EXPECT_NE(collected[a].play->id, collected[b].play->id);
      merged = merged || collected.size() < champion.standardPlays.At(role).Size();
    }
  }
  EXPECT_TRUE(merged) << "the shipped champions use some standard play in two phases";
}

TEST(ChampionPlaysTest, TheContestBarsStayEvenWhereNobodyHasPower) {
  // With no power on either side the bar stands at 0.3 instead of being empty; 3 against 1 lifts
  // it to 0.55.
  EXPECT_FLOAT_EQ(ChampionDetailsPlayCardWI::FillOf(0, 0, 1), 0.3f);
  EXPECT_FLOAT_EQ(ChampionDetailsPlayCardWI::FillOf(3, 1, 1), 0.55f);
  EXPECT_FLOAT_EQ(ChampionDetailsPlayCardWI::FillOf(1, 0, 2), 1.f);  // at most full
}

TEST(ChampionVerdictTest, WordsByTheCountsOfPositivesAndNegatives) {
  // Three negatives make the pick bad even against three positives, while four positives are still
  // good with two negatives. One positive and no negative stays neutral, so a lack of negatives is
  // not enough for a good word.
  struct {
    int positive, negative;
    const char* word;
  } cases[] = {{3, 3, "Bad"}, {6, 0, "Perfect"}, {5, 1, "Good"}, {4, 2, "Good"}, {3, 2, "Neutral"}, {1, 0, "Neutral"}};
  for (auto& c : cases)
    EXPECT_EQ(ChampionDetailsPlayerAnalysisWI::VerdictWord(c.positive, c.negative), c.word)
        << c.positive << " positive, " << c.negative << " negative";
}

TEST(ChampionVerdictTest, BarsShowAnOpponentsStrengthAsAThreatAndAWeaknessPlainlyOnEitherSide) {
  // Four different colours, so that a mix-up between any two of them shows.
  ContextualColorConfig config;
  config.Positive = Color{0, 1, 0, 1};
  config.Negative = Color{1, 0, 0, 1};
  config.Neutral = Color{1, 1, 0, 1};
  config.Default = Color{1, 1, 1, 1};
  using I = ChampionDetailsIndicator;
  auto colour = ChampionDetailsPlayerAnalysisWI::GetColourFromIndicator;
  EXPECT_EQ(colour(config, I::Positive, false), config.Positive);
  // The last argument is true for an opponent, whose strength is drawn in the negative colour
  // because it is bad news for the own side.
  EXPECT_EQ(colour(config, I::Positive, true), config.Negative);
  // A weakness takes the default colour on both sides, not the negative one, which is kept for an
  // opponent's strength.
  EXPECT_EQ(colour(config, I::Negative, false), config.Default);
  EXPECT_EQ(colour(config, I::Negative, true), config.Default);
  EXPECT_EQ(colour(config, I::Neutral, true), config.Neutral);
  // An indicator without a value is drawn like a neutral one.
  EXPECT_EQ(colour(config, std::nullopt, false), config.Neutral);
}

/// The smallest size a label may draw its text at in its own units: its size or its style's, or the size it may
/// shrink to.
float SmallestSize(const Label& label) {
  float full = 32;  // a label's size without a style
  // An unknown style, or one without a size, leaves the 32 above in place.
  if (const Node* style = ContentLibrary::Current().ThemeEntry("text", label.style))
    if (const Node* size = style->Get("size")) full = std::strtof(size->text.c_str(), nullptr);
  // A size set on the label itself wins over the size of its style.
  if (label.size > 0) full = label.size;
  // A label shrinks but does not grow: with a minimum of 20 and a full size of 32 the answer is
  // 20, with a full size of 16 it is 16. A minimum of 0 means that the label does not shrink.
  return label.minSize > 0 ? std::min(label.minSize, full) : full;
}

// Drives the modal as the game does, through the open and close events, and reads the result from
// its objects and from the global variables. Open and Close each run frames, so the tests can look
// at the settled state directly afterwards.
class ChampionDetailsModalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    Scene& s = rt->AddScene("S");
    s.Activate();
    game->Get<IAlgorithmSettingsGlobalVariable>("AlgorithmSettings").Set(ShippedCatalogue());
    own = MakeTeam(1, {}, 15, 15);
    game->Get<TeamGlobalVariable>("OwnTeam").Set(own);
    // The analysis system is initialised before the modal is built, since the verdict and the
    // indicators read by the tests depend on it.
    auto& analysis = game->Get<ChampionDetailsPlayerAnalysisSystem>("ChampionDetailsPlayerAnalysisSystem");
    Task<void> started = analysis.Initialize();
    modal = &game->Library().Instantiate("ChampionDetailsModal", s.Root());
    rt->Frame(1 / 60.f);
    // The component sits on the panel inside the frame, not on the modal's root object.
    details = modal->Find("Frame/Panel")->Get<ChampionDetailsWI>();
  }
  void TearDown() override {
    modal = nullptr;
    game.reset();
    rt.reset();
  }
  // Raises the same event as a tap on a champion card, then runs 60 frames of 1/60 second, which
  // gives the modal one second to open.
  void Open(int id) {
    game->Get<ChampionEvent>("OpenChampionDetails").Invoke(ChampionExtensions::Find(ShippedCatalogue().get(), id));
    for (int i = 0; i < 60; ++i) rt->Frame(1 / 60.f);
  }
  void Close() {
    game->Get<GlobalGameEvent>("CloseChampionDetails").Invoke();
    for (int i = 0; i < 60; ++i) rt->Frame(1 / 60.f);
  }
  // A variable that holds no list counts as 0, so a stack never filled and a stack emptied again
  // look the same.
  size_t StackSize(const char* name) {
    auto list = game->Get<ChampionListGlobalVariable>(name).Value();
    return list ? list->size() : 0;
  }
  // Null when no player is in context, which the tests use to see that the details have cleaned up
  // after themselves.
  model::Ptr<model::PlayerWithTeam> PlayerContext() {
    return game->Get<PlayerWithTeamFromContext>("PlayerTeamContext").Value();
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  model::Ptr<model::Team> own;
  Object* modal = nullptr;
  ChampionDetailsWI* details = nullptr;
};

TEST_F(ChampionDetailsModalTest, OpensForTheOwnPlayerOfTheChampionsRolePagesAndGivesBackBothContexts) {
  // Nothing has put a player into the context yet, so the details must choose one themselves: the
  // own team's player in the champion's first preferred role.
  Open(1);
  ASSERT_NE(details->Shown(), nullptr);
  EXPECT_EQ(details->Shown()->id, static_cast<proto::ChampionId>(1));
  // The wide image pads the id to three digits, while the name's key uses it as it is.
  EXPECT_EQ(details->_championImage->sprite.address, "Champions/Wide/Img_ChampWide_001");
  EXPECT_EQ(details->_championNameLoca->GetTerm(), "Object/Champion/1/Name");
  auto context = PlayerContext();
  ASSERT_NE(context, nullptr);
  // Compares pointers, so the context must hold the very player of the own team and not an equal
  // copy.
  EXPECT_EQ(context->player, own->GetPlayerByRole(details->Shown()->preferredRoles[0]));
  auto top = game->Get<ChampionFromContext>("ChampionContext").Value();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->id, static_cast<proto::ChampionId>(1));

  // A player without class, champion or role proficiency: a poor pick, and every play card darkened.
  auto* word = modal->Find("Frame/Panel/Verdict/Word")->Get<Localize>();
  EXPECT_EQ(word->GetTerm(), "Popup/ChampionDetails/Indicator/OwnTeam/Bad");
  for (const char* card : {"A1", "A2", "P", "B1", "B2"}) {
    Object* o = modal->Find(std::string("Frame/Panel/Plays/") + card);
    EXPECT_TRUE(o->ActiveSelf()) << card;
    EXPECT_TRUE(o->Find("Darken")->ActiveSelf()) << card;
  }

  details->SwitchChampionLeft();  // from the first champion to the last
  const auto& all = ShippedCatalogue()->AllChampions();
  // The last champion is found as the highest id, so the check does not depend on the order of the
  // catalogue's list.
  proto::ChampionId last = all.front().id;
  for (auto& c : all) last = std::max(last, c.id);
  EXPECT_EQ(details->Shown()->id, last);
  // Paging swaps the entry on the stack instead of adding one. Otherwise closing would leave the
  // champions paged through behind.
  EXPECT_EQ(StackSize("ChampionContextStack"), 1u);
  details->SwitchChampionRight();
  EXPECT_EQ(details->Shown()->id, static_cast<proto::ChampionId>(1));

  Close();
  EXPECT_EQ(StackSize("ChampionContextStack"), 0u);
  EXPECT_EQ(PlayerContext(), nullptr);
}

TEST_F(ChampionDetailsModalTest, APlaysBarsStartRightOfTheirAspectIcons) {
  Open(1);
  // The rectangles compared below come from the layout, so it is brought up to date first.
  UiSystem::Get().LayoutNow();
  struct {
    const char *row, *icon, *fill;
  } bars[] = {{"Offence", "OffensiveAspectIcon", "OffensiveFill"}, {"Defence", "DefensiveAspectIcon", "DefensiveFill"}};
  for (const char* card : {"A1", "A2", "P", "B1", "B2"})
    for (auto& bar : bars) {
      Object* row = modal->Find(std::string("Frame/Panel/Plays/") + card + "/" + bar.row);
      ASSERT_NE(row, nullptr) << card << " " << bar.row;
      Rect icon = row->Find(bar.icon)->WorldRect();
      // An icon without width would make the comparison with its right edge meaningless.
      ASSERT_GT(icon.w, 0) << card << " " << bar.icon;
      // Both the empty track and the coloured fill must begin at or after the icon's right edge
      // and end within the row.
      for (const char* part : {"Track", bar.fill}) {
        Rect r = row->Find(part)->WorldRect();
        EXPECT_GE(r.x, icon.Right()) << card << " " << part << " covers the aspect icon";
        EXPECT_LE(r.Right(), row->WorldRect().Right()) << card << " " << part;
      }
    }
}

// The comfort pick tile shows the player's role and the roles of the team's other four at one size, on one line,
// inside the tile: not a large mark beside a block of small ones.
TEST_F(ChampionDetailsModalTest, TheComfortPickTilesRoleIconsStandInOneRowAtOneSize) {
  Open(1);
  UiSystem::Get().LayoutNow();
  Object* tile = modal->Find("Frame/Panel/Topics/Proficiency");
  ASSERT_NE(tile, nullptr);
  const Rect player = tile->Find("Marks/Player")->WorldRect();
  ASSERT_GT(player.h, 0);
  const Rect inside = tile->WorldRect();
  // Holds the right edge of the icon before. Each team icon must start beyond it, which proves the
  // order from left to right and the absence of overlap in one check.
  float left = player.Right();
  for (const char* name : {"T0", "T1", "T2", "T3"}) {
    const Rect r = tile->Find(std::string("Marks/Team/") + name)->WorldRect();
    EXPECT_FLOAT_EQ(r.w, player.w) << name;
    EXPECT_FLOAT_EQ(r.h, player.h) << name;
    // Compares the vertical centres, so the icons must share one line and not just one size.
    EXPECT_FLOAT_EQ(r.y + r.h / 2, player.y + player.h / 2) << name << " is off the player's line";
    EXPECT_GT(r.x, left) << name << " is not right of the one before";
    EXPECT_GE(r.x, inside.x) << name;
    EXPECT_LE(r.Right(), inside.Right()) << name;
    left = r.Right();
  }
}

TEST_F(ChampionDetailsModalTest, AnOpponentsPlayerSeesTheVerdictAsAThreatAndKeepsTheirOwnContext) {
  auto theirs = MakeTeam(2, {}, 15, 15);
  auto player = theirs->players->front();
  const rules::Champion& champion = ShippedCatalogue()->GetChampion(static_cast<proto::ChampionId>(1));
  // Proficient in the champion's class, the champion and its role, so all three count in favour.
  // Class and role are written as the player data has them, in capitals and as the wire name.
  AddProficiency(*player, "CLASS", StringExtensions::ToUpperInvariant(proto::TextName(champion.championClass)));
  AddProficiency(*player, "CHAMPION", "1");
  AddProficiency(*player, "ROLE", WireRole(champion.preferredRoles[0]));
  auto& contexts = game->Get<ContextSystem>("ContextSystem");
  // The opponent's player is in the context before the modal opens, so the details must keep that
  // player and not fall back to one of the own team.
  contexts.PushPlayerTeam(player, theirs, false);
  Open(1);
  EXPECT_EQ(PlayerContext()->player, player);
  auto* word = modal->Find("Frame/Panel/Verdict/Word")->Get<Localize>();
  // Finding the prefix at position 0 is a test for how the key starts. Only the opponent's family
  // of words matters here, not which word is chosen.
  EXPECT_EQ(word->GetTerm().rfind("Popup/ChampionDetails/Indicator/Opponent/", 0), 0u) << word->GetTerm();
  EXPECT_FALSE(modal->Find("Frame/Panel/Accent/Own")->ActiveSelf());
  EXPECT_TRUE(modal->Find("Frame/Panel/Accent/Opponent")->ActiveSelf());
  EXPECT_EQ(game->Get<ChampionDetailsIndicatorGlobalVariable>("ChampionClassIndicator").Value(),
            ChampionDetailsIndicator::Positive);
  Close();
  EXPECT_EQ(PlayerContext()->player, player) << "the details pop only what they pushed";

  // With no champion shown, another player changes nothing of the last verdict.
  auto& classIndicator = game->Get<ChampionDetailsIndicatorGlobalVariable>("ChampionClassIndicator");
  // This own player has no class proficiency, so a fresh analysis would no longer give a positive
  // class indicator. That it stays positive shows that nothing is judged while the modal is
  // closed.
  contexts.ReplacePlayerTeam(own->players->front(), own, false);
  EXPECT_EQ(classIndicator.Value(), ChampionDetailsIndicator::Positive);
}

TEST_F(ChampionDetailsModalTest, TheContextSwitchShowsEachSideAndMakesAPressedPlayerTheContext) {
  auto theirs = MakeTeam(2, {}, 15, 15);
  game->Get<TeamGlobalVariable>("CurrentOpponent").Set(theirs);
  Open(1);
  auto* context = modal->Find("Frame/Panel/Context")->Get<ContextSwitchWI>();
  // Looks the button up on each call. The same seven buttons serve both teams, and a change of tab
  // gives them other players.
  auto button = [&](const char* name) {
    return modal->Find(std::string("Frame/Panel/Context/Players/") + name)->Get<ContextSwitchButtonWI>();
  };
  // Without a context beforehand the details take an own player, so the switch opens on the own
  // team's tab.
  EXPECT_EQ(context->_tabSelectionGroup->Current(), context->_ownTeamTab.get());
  EXPECT_EQ(button("Jng")->Shown()->player, (*own->players)[1]);
  // A reserve slot without a reserve stays with an empty card, and pressing it changes nothing.
  ASSERT_TRUE(button("Reserve1")->object().ActiveSelf());
  EXPECT_EQ(button("Reserve1")->Shown()->player, nullptr);
  auto before = PlayerContext()->player;
  button("Reserve1")->OnClickRole();
  EXPECT_EQ(PlayerContext()->player, before);

  context->OnClickOpponentTeamTab();
  EXPECT_EQ(context->_tabSelectionGroup->Current(), context->_opponentTeamTab.get());
  EXPECT_EQ(button("Mid")->Shown()->player, (*theirs->players)[2]);
  // The tab only chooses whose players are on the buttons; the press is what makes one of them the
  // context.
  button("Mid")->OnClickRole();
  EXPECT_EQ(PlayerContext()->player, (*theirs->players)[2]);
  EXPECT_TRUE(button("Mid")->_selected->ActiveSelf());
  EXPECT_FALSE(modal->Find("Frame/Panel/Accent/Own")->ActiveSelf()) << "the details follow the switched context";
  auto* word = modal->Find("Frame/Panel/Verdict/Word")->Get<Localize>();
  EXPECT_EQ(word->GetTerm().rfind("Popup/ChampionDetails/Indicator/Opponent/", 0), 0u) << word->GetTerm();

  context->OnClickOwnTeamTab();
  EXPECT_EQ(button("Mid")->Shown()->player, (*own->players)[2]);
  // The opponent's mid player is still the context, but this button now shows the own one. The
  // mark follows the player and not the slot.
  EXPECT_FALSE(button("Mid")->_selected->ActiveSelf());
  Close();
  // The press must not leave an extra entry behind: after closing, the context is as empty as it
  // was before opening.
  EXPECT_EQ(PlayerContext(), nullptr);
}

TEST_F(ChampionDetailsModalTest, AnOfferIsAloneOnItsTab) {
  // An offer has no role and no team; the true passed with it to the context marks it as an offer.
  auto offer = MakePlayer(77, "", {}, 15, 15);
  offer->name = std::string("Nova");
  game->Get<ContextSystem>("ContextSystem").PushPlayerTeam(offer, nullptr, true);
  Open(1);
  auto* context = modal->Find("Frame/Panel/Context")->Get<ContextSwitchWI>();
  EXPECT_TRUE(context->_offerTab->object().ActiveSelf());
  // The tab shows the name in quotation marks.
  EXPECT_EQ(context->_offerTabText->Shown(), "\"Nova\"");
  EXPECT_EQ(context->_tabSelectionGroup->Current(), context->_offerTab.get());
  // Each active button adds 1, so the sum is the number of buttons shown.
  int shown = 0;
  for (const char* name : {"Top", "Jng", "Mid", "Bot", "Sup", "Reserve1", "Reserve2"})
    shown += modal->Find(std::string("Frame/Panel/Context/Players/") + name)->ActiveSelf();
  EXPECT_EQ(shown, 1);
  // Having no role, the offer takes the first button.
  EXPECT_EQ(modal->Find("Frame/Panel/Context/Players/Top")->Get<ContextSwitchButtonWI>()->Shown()->player, offer);
}

}  // namespace

TEST_F(ChampionDetailsModalTest, TheContextSwitchsPlayersReadAtFullSizeAndFitThePanel) {
  auto theirs = MakeTeam(2, {}, 15, 15);
  game->Get<TeamGlobalVariable>("CurrentOpponent").Set(theirs);
  Open(1);
  UiSystem::Get().LayoutNow();
  Object* panel = modal->Find("Frame/Panel");
  Object* players = modal->Find("Frame/Panel/Context/Players");
  std::vector<Label*> labels;
  players->GetAllInChildren(labels);
  // With no labels found the loop below would pass without checking anything.
  ASSERT_FALSE(labels.empty());
  for (Label* label : labels) {
    // The panel's own units: a short window draws the whole panel smaller, which is not the card's doing.
    const float shown = SmallestSize(*label) * ScaleToAncestor(label->object(), panel).y;
    EXPECT_GE(shown, kMinTextSize) << label->object().Path() << " \"" << label->Shown() << "\"";
  }
  const Rect inside = panel->WorldRect();
  // Only the horizontal edges are compared, for the first and the last lineup role and for the
  // last reserve.
  for (const char* name : {"Top", "Sup", "Reserve2"}) {
    Rect r = modal->Find(std::string("Frame/Panel/Context/Players/") + name)->WorldRect();
    EXPECT_GE(r.x, inside.x) << name;
    EXPECT_LE(r.Right(), inside.Right()) << name;
  }
}
