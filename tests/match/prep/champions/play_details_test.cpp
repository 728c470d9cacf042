// The play details built from the game's template: cycling through the five plays, the lines one dice outcome
// fills (none, which says so, too many, the team initiative's two texts), and the header's role icons.
#include <gtest/gtest.h>

#include <cctype>

#include "engine/core/build_paths.h"
#include "engine/scene/runtime.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "framework/loca.h"
#include "match/prep/champions/champion_card.h"
#include "match/prep/champions/play_details.h"
#include "model/model_vars.h"
#include "tests/game_scene.h"
#include "tests/match/prep/champions/champion_fixture.h"

using namespace tolva;
using namespace tolva::champions_test;
namespace mc = proto::matchcalc;

namespace {

class PlayDetailsTest : public tolva::testing::GameSceneTest {
 protected:
  // The base set-up runs first because it provides game. The catalogue and the own team are then
  // in place before a test instantiates a template.
  void SetUp() override {
    GameSceneTest::SetUp();
    game->Get<IAlgorithmSettingsGlobalVariable>("AlgorithmSettings").Set(ShippedCatalogue());
    game->Get<TeamGlobalVariable>("OwnTeam").Set(MakeTeam(1, {}, 15, 15));
  }
  // Collects terms, not translated texts, from the visible lines in line order. A line hidden by a
  // shorter outcome is left out even if it still holds an earlier term.
  std::vector<std::string> Shown(PlayEffectEntryWI& entry) {
    std::vector<std::string> terms;
    for (auto& l : entry._entries)
      if (l->object().ActiveSelf()) terms.push_back(l->GetTerm());
    return terms;
  }
};

TEST_F(PlayDetailsTest, NextAndPreviousCycleThroughTheFivePlays) {
  // The modal is handed no champion directly; the one on this stack is where its plays come from.
  auto stack = std::make_shared<std::vector<model::Ptr<rules::Champion>>>();
  stack->push_back(ChampionExtensions::Find(ShippedCatalogue().get(), 1));
  game->Get<ChampionListGlobalVariable>("ChampionContextStack").Set(stack);
  Object& modal = game->Library().Instantiate("PlayDetailsModal", *root);
  rt->Frame(1 / 60.f);
  auto& details = *modal.Find("Frame/Panel")->Get<PlayDetailsWI>();
  details.Set(std::nullopt);  // no index: nothing to show
  EXPECT_EQ(details._playName->GetTerm(), "");

  // Play 2, the middle of the five, is the power play, and stepping on to 3 must change the title
  // back to that of a standard play.
  details.Set(2);
  EXPECT_EQ(details._header->_title->GetTerm(), "Popup/PlayDetails/Title/PowerPlay");
  details.Next();
  EXPECT_EQ(details.CurrentIndex(), 3);
  EXPECT_EQ(details._header->_title->GetTerm(), "Popup/PlayDetails/Title/StandardPlay");
  // The expected name is read from the cached plays, so the check holds whichever play the
  // catalogue gives the champion in this slot.
  EXPECT_EQ(details._playName->GetTerm(),
            "Match/Play/" + proto::TextName(details.CachedPlays()[3].play->name) + "/Name");
  // Five plays have the indices 0 to 4: going back from 0 wraps to 4, and going forward from 4
  // wraps to 0.
  details.Set(0);
  details.Previous();
  EXPECT_EQ(details.CurrentIndex(), 4);
  details.Next();
  EXPECT_EQ(details.CurrentIndex(), 0);
  // The selected slot is the large one, the others are darkened.
  EXPECT_FALSE(modal.Find("Frame/Panel/Strip/Plays/S0/Darken")->ActiveSelf());
  EXPECT_TRUE(modal.Find("Frame/Panel/Strip/Plays/S1/Darken")->ActiveSelf());
  // Slot 0 is selected again after a detour over slot 4, so its size must be restored on return
  // and not just set once.
  EXPECT_FLOAT_EQ(modal.Find("Frame/Panel/Strip/Plays/S0")->transform().scale.x, 1.38f);
}

TEST_F(PlayDetailsTest, AnOutcomeShowsItsConsequencesInOrderAsFarAsTheLinesGo) {
  Object& o = game->Library().Instantiate("PlayEffectEntry", *root);
  rt->Frame(1 / 60.f);
  auto& entry = *o.Get<PlayEffectEntryWI>();
  ASSERT_EQ(entry._entries.size(), 4u);
  const auto good = mc::DICE_ROLL_OUTCOME_GOOD;

  rules::PlayData play;
  EXPECT_EQ(entry.FillList(good, play), 0);
  EXPECT_TRUE(Shown(entry).empty());
  ASSERT_NE(entry._emptyState.get(), nullptr);
  EXPECT_TRUE(entry._emptyState->ActiveSelf());  // an outcome that changes nothing says so, not an empty box

  // A negative change of initiative is the good one: -5 takes the bonus text and +5 the penalty
  // text. The choice of text carries the sign, so the number shown is a plain 5.
  play.teamInitiativeBonus.Insert(good, -5);
  // This value belongs to another outcome and must not take up a line of the good one.
  play.teamInitiativeBonus.Insert(mc::DICE_ROLL_OUTCOME_BAD, 5);
  play.levelupDelayRole.Insert(good, {proto::ROLE_TOP, proto::ROLE_MID});
  play.selfSurprised.Insert(good, true);
  play.opponentSurprised.Insert(good, true);
  play.fullHeal.Insert(good, true);  // the fifth: no line left for it
  // The result counts the lines filled, not the consequences: five apply here, four lines exist,
  // and the full heal comes last in the order and is dropped.
  EXPECT_EQ(entry.FillList(good, play), 4);
  EXPECT_FALSE(entry._emptyState->ActiveSelf());
  EXPECT_EQ(Shown(entry),
            (std::vector<std::string>{
                "Match/PlayConsequence/Blue/TeamIniBonus", "Match/PlayConsequence/Blue/LevelDelay",
                "Match/PlayConsequence/Blue/SelfSurprised", "Match/PlayConsequence/Blue/EnemySurprised"}));
  auto* params = entry._entriesParams[0].get();
  EXPECT_EQ(params->GetParameterValue("INT_VALUE"), "5");
  // Parameters are kept by the index of their line. Two delayed roles use the text for all roles
  // instead of naming one.
  EXPECT_EQ(entry._entriesParams[1]->GetParameterValue("ROLE"), "Match/PlayConsequence/Role/All");

  // The same entry is filled again with a single consequence, so the three lines left over from
  // before have to be hidden.
  EXPECT_EQ(entry.FillList(mc::DICE_ROLL_OUTCOME_BAD, play), 1);  // a later play of the penalty
  EXPECT_EQ(Shown(entry), std::vector<std::string>{"Match/PlayConsequence/Blue/TeamIniPenalty"});
}

// A line that names a role still reads as a sentence: it starts with a capital.
TEST_F(PlayDetailsTest, ALineNamingARoleStartsWithACapital) {
  // The shipped texts are loaded because this test reads the finished sentence, where the others
  // compare terms.
  for (const char* table : {"match_replay.csv", "champions.csv"})
    Loca::BuiltIn().LoadCsvFile((build_paths::SourceDir() / "content/loca" / table).string());
  Object& o = game->Library().Instantiate("PlayEffectEntry", *root);
  rt->Frame(1 / 60.f);
  auto& entry = *o.Get<PlayEffectEntryWI>();
  rules::PlayData play;
  const auto bad = mc::DICE_ROLL_OUTCOME_BAD;
  play.levelupDelayRole.Insert(bad, {proto::ROLE_BOT});
  ASSERT_EQ(entry.FillList(bad, play), 1);
  // One more frame lets the label take over the new text before it is read.
  rt->Frame(1 / 60.f);
  const std::string shown = o.Find("Lines/L0")->Get<Label>()->VisibleText();
  ASSERT_FALSE(shown.empty());
  // The cast is needed because isupper is undefined for a negative char.
  EXPECT_TRUE(std::isupper(static_cast<unsigned char>(shown[0]))) << shown;
  // The role is expected in lower case, so it stands inside the sentence and the capital has to
  // belong to the sentence's own beginning.
  EXPECT_NE(shown.find("bot laner"), std::string::npos) << shown;
}

TEST_F(PlayDetailsTest, FourLinesOfAnOutcomeFitInsideItsBox) {
  auto stack = std::make_shared<std::vector<model::Ptr<rules::Champion>>>();
  stack->push_back(ChampionExtensions::Find(ShippedCatalogue().get(), 1));
  game->Get<ChampionListGlobalVariable>("ChampionContextStack").Set(stack);
  Object& modal = game->Library().Instantiate("PlayDetailsModal", *root);
  rt->Frame(1 / 60.f);
  modal.Find("Frame/Panel")->Get<PlayDetailsWI>()->Set(0);
  Object& o = *modal.Find("Frame/Panel/Effects/Good");
  auto& entry = *o.Get<PlayEffectEntryWI>();
  // A hand-made play fills all four lines, the most an entry can show, whatever the champion's
  // real play would fill.
  rules::PlayData play;
  const auto good = mc::DICE_ROLL_OUTCOME_GOOD;
  play.teamInitiativeBonus.Insert(good, -1);
  play.levelupDelayRole.Insert(good, {proto::ROLE_JNG});
  play.selfSurprised.Insert(good, true);
  play.opponentSurprised.Insert(good, true);
  ASSERT_EQ(entry.FillList(good, play), 4);
  // Half a second of frames and then a forced layout let the rectangles settle before they are
  // measured.
  for (int i = 0; i < 30; ++i) rt->Frame(1 / 60.f);
  UiSystem::Get().LayoutNow();
  const Rect box = o.WorldRect();
  const Rect caption = o.Find("Caption")->WorldRect();
  // A box or line without height could pass the comparisons below without proving anything.
  ASSERT_GT(box.h, 0);
  for (auto& line : entry._entries) {
    Rect r = line->object().WorldRect();
    ASSERT_GT(r.h, 0) << line->object().name;
    // Here y is the lower edge and grows upwards. A line needs at least 8 units of room beneath
    // it, and its top may touch the caption's lower edge but not cross it.
    EXPECT_GE(r.y, box.y + 8) << line->object().name << " runs into the box's lower edge";
    EXPECT_LE(r.Top(), caption.y) << line->object().name << " runs into the caption";
  }
}

TEST_F(PlayDetailsTest, TheHeaderHidesARoleThatIsUnspecified) {
  Object& modal = game->Library().Instantiate("PlayDetailsModal", *root);
  rt->Frame(1 / 60.f);
  auto& header = *modal.Find("Frame/Panel/Header")->Get<PlayDetailsHeaderWI>();
  // The first argument says whether this is a power play; false keeps that marker hidden.
  header.Set(false, proto::ROLE_TOP, proto::ROLE_UNSPECIFIED);
  EXPECT_TRUE(modal.Find("Frame/Panel/Header/Role1")->ActiveSelf());
  EXPECT_FALSE(modal.Find("Frame/Panel/Header/Role2")->ActiveSelf());
  EXPECT_FALSE(modal.Find("Frame/Panel/Header/PowerPlay")->ActiveSelf());
  EXPECT_EQ(header._roleIcon1->sprite.address, "Champions/Role/Atlas[Ico_Position_Top]");
}

}  // namespace
