// The fight panel of a play built from the game's template: which card each wave, structure and monster lands
// on, and what a card says of its fighter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "match/replay/core/entity_utils.h"
#include "match/viewer/plays/combat_display.h"
#include "tests/match/viewer/plays/plays_fixture.h"

using namespace tolva;
using tolva::match::EntityUtils;
namespace pm = proto::matchcalc;

namespace {

/// A play of Blue whose fight has these participants, each on its own side, and no statistics yet.
pm::PlayLog Fight(const std::vector<pm::EntityId>& participants) {
  // The record is built only through mutable accessors, which create the nested success data and
  // combat on first use, so an empty list still yields a play that has a fight with nobody in it.
  pm::PlayLog play;
  play.set_side(proto::SIDE_BLUE);
  auto* combat = play.mutable_success_data()->mutable_combat();
  for (pm::EntityId id : participants) {
    auto* p = combat->add_participants();
    p->set_id(id);
    // The side comes from the entity id and not from the caller, so a participant can't be put on
    // the wrong team by a typo in a test.
    p->set_side(EntityUtils::GetSideFromEntityId(id));
  }
  // Each team gets an outcome entry that holds just its side, Blue first, whoever takes part in
  // the fight.
  for (proto::Side side : {proto::SIDE_BLUE, proto::SIDE_RED}) {
    auto* t = play.mutable_success_data()->add_team_outcome();
    t->set_side(side);
  }
  return play;
}

// Appends a new statistics entry on each call and does not look for an existing one, so call it
// once per entity. The reference points into the play and must not outlive it.
pm::CombatStats& Stats(pm::PlayLog& play, pm::EntityId entity) {
  auto* s = play.mutable_success_data()->mutable_combat()->add_combat_stats();
  s->set_entity(entity);
  return *s;
}

// Holds one fight panel, made afresh for each test, and reads it back through object paths below
// that panel. Tests hand a play to Panel().Set and then check cards, lines and terms without
// running another frame.
class CombatDisplayTest : public test::PlaysScene {
 protected:
  void SetUp() override {
    PlaysScene::SetUp();
    // The match must be in place before the panel is made and gets its first frame. It is only the
    // surroundings: the fights under test are written by hand.
    SetOutput(test::CalculatedMatch(3));
    panel = &Make("PlayerCombat");
    Frame();
  }
  PlayerCombatWI& Panel() { return *panel->Get<PlayerCombatWI>(); }
  /// The term of a card's shown lines, in order.
  std::vector<std::string> Lines(const std::string& card) {
    // Walks the line slots in order and skips hidden ones, so a gap would not show in the result.
    // The common term prefix is cut off by length without being compared:
    // "Match/Report/Phases/Details/Combat/Kills" becomes "Kills", and a term shorter than the
    // prefix throws.
    std::vector<std::string> terms;
    for (int i = 0; i < plays::kCombatLines; ++i) {
      std::string line = card + "/Content/Lines/L" + std::to_string(i);
      if (Shown(*panel, line))
        terms.push_back(Term(*panel, line).substr(std::string("Match/Report/Phases/Details/Combat/").size()));
    }
    return terms;
  }
  std::string Param(const std::string& line, const char* name) {
    // The value is dereferenced unchecked, so ask only for a parameter that the line has been
    // given.
    return *At(*panel, line).Get<LocalizationParams>()->GetParameterValue(name);
  }
  // A card is judged by its Content child, because a card can be empty while the row around it
  // shows.
  bool CardShown(const std::string& card) { return Shown(*panel, card + "/Content"); }
  std::string CardTerm(const std::string& card) { return Term(*panel, card + "/Content/EntityName"); }

  Object* panel = nullptr;
};

TEST_F(CombatDisplayTest, WavesStructuresAndMonstersLandOnTheirCards) {
  // card: the entity whose name the card shows; "" an emptied card; nullptr a card the fight leaves alone.
  struct Case {
    const char* what;
    std::vector<pm::EntityId> fighters;
    // Three states need a pointer: a name, "" for a card whose content must be hidden, and nullptr
    // for a card that is not checked at all.
    std::array<const char*, 4> cards;
    bool secondRow;
  };
  // The second case has four fighters but only three named cards: with the own wave on card 1, the
  // core gets none, and the lone tower goes to card 4, leaving card 3 empty. In the third case
  // there is no own wave, so the core takes card 1.
  const Case cases[] = {
      {"the own wave and a Red tower",
       {pm::ENTITY_ID_BLUE_MINIONWAVE, pm::ENTITY_ID_TOWER_R11},
       {"BlueMinionwave", "TowerR11", nullptr, nullptr},
       false},
      {"both waves, a Red tower and the own core",
       {pm::ENTITY_ID_BLUE_MINIONWAVE, pm::ENTITY_ID_RED_MINIONWAVE, pm::ENTITY_ID_TOWER_R21, pm::ENTITY_ID_BLUE_CORE},
       {"BlueMinionwave", "RedMinionwave", "", "TowerR21"},
       true},
      {"no own wave; the own core, the Red wave and a Red tower",
       {pm::ENTITY_ID_BLUE_CORE, pm::ENTITY_ID_RED_MINIONWAVE, pm::ENTITY_ID_TOWER_R12},
       {"BlueCore", "RedMinionwave", nullptr, nullptr},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pm::PlayLog play = Fight(c.fighters);
    // The cases share one panel, so their order matters: the second opens the second row, and the
    // third proves that a later fight closes it again.
    Panel().Set(play);
    for (int i = 0; i < 4; ++i) {
      // Two cards a row, numbered on across the rows: i = 1 gives MinionTowers1/MinionTower2, and
      // i = 2 gives MinionTowers2/MinionTower3.
      std::string card = "MinionTowers" + std::to_string(i / 2 + 1) + "/MinionTower" + std::to_string(i + 1);
      if (!c.cards[i]) continue;
      EXPECT_EQ(CardShown(card), *c.cards[i] != '\0') << card;
      if (*c.cards[i]) EXPECT_EQ(CardTerm(card), std::string("Match/Entity/") + c.cards[i]) << card;
    }
    EXPECT_TRUE(Shown(*panel, "MinionTowers1"));
    EXPECT_EQ(Shown(*panel, "MinionTowers2"), c.secondRow);
    EXPECT_FALSE(Shown(*panel, "HydraDragons"));
  }
}

TEST_F(CombatDisplayTest, BothMonstersShowOnlyTheHydraOnTheSecondCardAndLanesFollowTheirPlayers) {
  // The dragon is listed first, yet the Hydra must win the second card, so the result can't come
  // from the order of participants.
  pm::PlayLog play = Fight({pm::ENTITY_ID_DRAGON, pm::ENTITY_ID_HYDRA, pm::ENTITY_ID_RED_JNG});
  Panel().Set(play);
  EXPECT_TRUE(Shown(*panel, "HydraDragons"));
  EXPECT_FALSE(CardShown("HydraDragons/HydraDragon1"));
  EXPECT_EQ(CardTerm("HydraDragons/HydraDragon2"), "Match/Entity/Hydra");
  EXPECT_FALSE(Shown(*panel, "MinionTowers1"));
  // Only Red's jungler fights: its lane shows with the own card empty, the other lanes hide.
  EXPECT_TRUE(Shown(*panel, "JngPanel"));
  EXPECT_TRUE(CardShown("JngPanel/RedJng"));
  EXPECT_FALSE(CardShown("JngPanel/BlueJng"));
  for (const char* lane : {"TopPanel", "MidPanel", "BotPanel", "SupPanel"}) EXPECT_FALSE(Shown(*panel, lane)) << lane;
}

TEST_F(CombatDisplayTest, APlayerCardWritesFourLinesAtMostAndGreysOutWhoDied) {
  pm::PlayLog play = Fight({pm::ENTITY_ID_BLUE_TOP, pm::ENTITY_ID_BLUE_MID, pm::ENTITY_ID_BLUE_BOT,
                            pm::ENTITY_ID_RED_TOP, pm::ENTITY_ID_RED_JNG});
  // Five messages: the kills line is the fifth and is dropped.
  auto& busy = Stats(play, pm::ENTITY_ID_BLUE_TOP);
  busy.set_join_round(2);
  busy.set_damage_dealt(40);
  busy.set_damage_taken(12);
  busy.set_num_misses(1);
  busy.add_kills(pm::ENTITY_ID_RED_TOP);
  // Killed by Red's jungler in round 3.
  auto& dead = Stats(play, pm::ENTITY_ID_BLUE_MID);
  dead.set_killed_by(pm::ENTITY_ID_RED_JNG);
  dead.set_death_round(3);
  // Two kills, the dragon first.
  auto& killer = Stats(play, pm::ENTITY_ID_RED_TOP);
  killer.add_kills(pm::ENTITY_ID_DRAGON);
  killer.add_kills(pm::ENTITY_ID_BLUE_TOP);
  // Blue Bot has no statistics.
  Panel().Set(play);

  // Blue Top's damage dealt is the second line because the join round comes before it, hence L1
  // for the 40 below.
  EXPECT_EQ(Lines("TopPanel/BlueTop"), (std::vector<std::string>{"JoinRound", "DamageDealt", "DamageTaken", "Missed"}));
  EXPECT_EQ(Param("TopPanel/BlueTop/Content/Lines/L1", "DAMAGE_DEALT"), "40");

  // Statistics left at their defaults write no line, so the death is the only message and sits in
  // slot 0.
  EXPECT_EQ(Lines("MidPanel/BlueMid"), std::vector<std::string>{"GotKilled"});
  // The parameter is rich text: the killer's colour tag, the translated name and the closing tag.
  // The expected name is looked up, so the test holds when the translation changes.
  EXPECT_EQ(Param("MidPanel/BlueMid/Content/Lines/L0", "ENTITY"),
            "<color=#BF002C>" + *Loca::Current().Translate("Match/Entity/RedJng") + "</color>");
  EXPECT_EQ(Param("MidPanel/BlueMid/Content/Lines/L0", "DEATH_ROUND"), "3");
  EXPECT_TRUE(At(*panel, "MidPanel/BlueMid/Content/Champion").Get<ImageFromAddressableWI>()->IsGreyedOut());
  EXPECT_FALSE(At(*panel, "TopPanel/BlueTop/Content/Champion").Get<ImageFromAddressableWI>()->IsGreyedOut());

  // Kills are joined with a comma and a space, and each name carries its own tag, since one list
  // can mix monsters and players.
  EXPECT_EQ(Param("TopPanel/RedTop/Content/Lines/L0", "ENTITY"),
            "<color=#7F6926>" + *Loca::Current().Translate("Match/Entity/Dragon") + "</color>, <color=#1160D6>" +
                *Loca::Current().Translate("Match/Entity/BlueTop") + "</color>");

  // Taking part is enough for a card. Without statistics the card shows, but the object that holds
  // its lines is hidden as a whole.
  EXPECT_TRUE(CardShown("BotPanel/BlueBot"));
  EXPECT_TRUE(Lines("BotPanel/BlueBot").empty());
  EXPECT_FALSE(Shown(*panel, "BotPanel/BlueBot/Content/Lines"));
}

TEST(CombatNames, EachEntityIsNamedInItsOwnColour) {
  const std::pair<pm::EntityId, const char*> cases[] = {
      {pm::ENTITY_ID_DRAGON, "<color=#7F6926>"},      {pm::ENTITY_ID_HYDRA, "<color=#9929DF>"},
      {pm::ENTITY_ID_BLUE_SUP, "<color=#1160D6>"},    {pm::ENTITY_ID_BLUE_MINIONWAVE, "<color=#1160D6>"},
      {pm::ENTITY_ID_RED_TOP, "<color=#BF002C>"},     {pm::ENTITY_ID_TOWER_R11, "<color=#BF002C>"},
      {pm::ENTITY_ID_UNSPECIFIED, "<color=#BF002C>"},  // a side that is not Blue takes the other colour
  };
  // EntityColor yields just the opening tag; whoever builds the text has to close it.
  for (auto [id, colour] : cases) EXPECT_EQ(plays::EntityColor(id), colour) << EntityUtils::Name(id);
}

TEST_F(CombatDisplayTest, AMonsterHandsItsBuffToTheKillersTeamOnlyWhenKilled) {
  pm::PlayLog play = Fight({pm::ENTITY_ID_DRAGON, pm::ENTITY_ID_BLUE_JNG});
  // The buff line depends on the killer's side: Blue's jungler makes it Blue's tag, which the
  // fixture sets to OWN, in Blue's colour.
  Stats(play, pm::ENTITY_ID_DRAGON).set_killed_by(pm::ENTITY_ID_BLUE_JNG);
  Panel().Set(play);
  const std::string card = "HydraDragons/HydraDragon2";
  EXPECT_EQ(Lines(card), (std::vector<std::string>{"GotKilled", "GotDragonBuff"}));
  EXPECT_EQ(Param(card + "/Content/Lines/L1", "TEAM_TAG"), "<color=#1160D6>OWN</color>");

  // A dragon that survives the fight credits nobody.
  pm::PlayLog survived = Fight({pm::ENTITY_ID_DRAGON, pm::ENTITY_ID_RED_JNG});
  Stats(survived, pm::ENTITY_ID_DRAGON).set_damage_taken(30);
  // Set again on the same panel, so the two lines of the killed dragon must be gone and not merely
  // overwritten in slot 0.
  Panel().Set(survived);
  EXPECT_EQ(Lines(card), std::vector<std::string>{"DamageTaken"});
}

TEST_F(CombatDisplayTest, AFightWithNoParticipantsHidesEveryRow) {
  pm::PlayLog busy = Fight({pm::ENTITY_ID_BLUE_TOP, pm::ENTITY_ID_RED_MINIONWAVE, pm::ENTITY_ID_HYDRA});
  // A busy fight comes first to open a lane, the wave row and the monster row; otherwise the check
  // could pass on rows that had never been shown.
  Panel().Set(busy);
  Panel().Set(Fight({}));
  for (const char* row :
       {"TopPanel", "MidPanel", "JngPanel", "BotPanel", "SupPanel", "MinionTowers1", "MinionTowers2", "HydraDragons"})
    EXPECT_FALSE(Shown(*panel, row)) << row;
  EXPECT_TRUE(Panel().ActiveNPCPanels().empty());
}

TEST_F(CombatDisplayTest, TheCardOfAFighterWhoIsNotThereBuildsNothingOfItsContent) {
  Panel().Set(Fight({pm::ENTITY_ID_BLUE_TOP}));
  // Content itself exists in each case; only its children are built on demand. The checks cover an
  // absent opponent in a lane that shows, a lane that is hidden and a monster card. They need a
  // panel that has shown no other fight.
  EXPECT_GT(At(*panel, "TopPanel/BlueTop/Content").ChildCount(), 0u);
  EXPECT_EQ(At(*panel, "TopPanel/RedTop/Content").ChildCount(), 0u);
  EXPECT_EQ(At(*panel, "MidPanel/BlueMid/Content").ChildCount(), 0u);
  EXPECT_EQ(At(*panel, "HydraDragons/HydraDragon2/Content").ChildCount(), 0u);
}

}  // namespace

namespace {

/// Relative luminance, 0 for black to 1 for white.
double Luminance(Color c) {
  // Undoes the sRGB curve, which is linear near black and a power above that. A channel of 0.5
  // becomes about 0.214; channels are expected in the range 0 to 1.
  auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double Contrast(Color a, Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  // Taking the larger luminance on top makes the order of arguments irrelevant. Equal colours give
  // 1, black on white gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
/// The colour of a "<color=#rrggbb>" tag.
Color TagColor(const std::string& tag) {
  EXPECT_EQ(tag.rfind("<color=#", 0), 0u) << tag;
  // The prefix is eight characters long, so "<color=#1160D6>" yields "1160D6", read as
  // hexadecimal. The check above does not stop the function, and stoul throws if no hex digits
  // follow.
  return Color::Hex(static_cast<uint32_t>(std::stoul(tag.substr(8, 6), nullptr, 16)));
}

/// The two places where the side's colour lies behind text, laid out on a canvas: a card's coloured band and its
/// lines (whose names are coloured by side), and the dice roll's outcome band.
class PlayColoursLayoutTest : public test::PlaysScene {
 protected:
  void SetUp() override {
    PlaysScene::SetUp();
    canvas = &scene->Root().AddChild("Canvas");
    canvas->Add<Canvas>();
    // A fixed viewport keeps the measured rectangles independent of the machine the test runs on.
    UiSystem::Get().SetViewport({1080, 2160});
  }
  Object* canvas = nullptr;
};

TEST_F(PlayColoursLayoutTest, ACardsLinesReadOnTheirLightSheetAndTheOutcomeIsOneBand) {
  Object& card = game->Library().Instantiate("CombatOutcomeMonsterCard", *canvas);
  // No fight is set on this card, so its content has to be switched on by hand before it can be
  // measured.
  At(card, "Content").SetActive(true);
  Object& roll = game->Library().Instantiate("Diceroll", *canvas);
  roll.EditTransform().sizeDelta.x = 960;  // as an entry has it
  Frame();
  const Rect band = At(card, "Content/Background").WorldRect(), lines = At(card, "Content/Lines").WorldRect();
  // Here y is the lower edge and grows upwards, so the top of the lines may reach the band's y but
  // not pass it, give or take half a unit.
  EXPECT_LE(lines.Top(), band.y + 0.5f) << "the lines start below the band, not on the side's colour";
  EXPECT_GT(band.h, 0);
  // Every name's colour, and the lines' own text, stands out from the sheet under the lines as body text must.
  const Image* sheet = At(card, "Content/Lines").Get<Image>();
  ASSERT_TRUE(sheet) << "the lines lie on a sheet of their own";
  const Label& line = *At(card, "Content/Lines/L0").Get<Label>();
  ASSERT_TRUE(line.colorSet) << "the lines' text has a colour for the sheet";
  // 4.5 is the usual WCAG minimum for body text. Against pure white, for instance, the Red tag's
  // BF002C comes to about 6.5.
  EXPECT_GE(Contrast(line.color, sheet->color), 4.5);
  for (pm::EntityId id : {pm::ENTITY_ID_BLUE_TOP, pm::ENTITY_ID_RED_JNG, pm::ENTITY_ID_TOWER_R11, pm::ENTITY_ID_DRAGON,
                          pm::ENTITY_ID_HYDRA})
    EXPECT_GE(Contrast(TagColor(plays::EntityColor(id)), sheet->color), 4.5) << EntityUtils::Name(id);

  const Rect outcome = At(roll, "Outcome").WorldRect(), left = At(roll, "Outcome/DicerollOutcomeBGLeft").WorldRect();
  // Without a real width the equality checks below would pass on a band that isn't there.
  ASSERT_GT(outcome.w, 0);
  EXPECT_FLOAT_EQ(left.x, outcome.x);
  EXPECT_FLOAT_EQ(left.w, outcome.w) << "one band across the outcome, no seam of two halves";
  EXPECT_FLOAT_EQ(At(roll, "Outcome/DicerollOutcomeBGRight").WorldRect().w, 0);
}

TEST_F(PlayColoursLayoutTest, ALineTooLongForOneRowWrapsAndItsCardGrowsToHoldIt) {
  // Protobuf stores repeated enums as ints, so this is the form in which a record's kills reach
  // KillList.
  google::protobuf::RepeatedField<int> kills;
  for (pm::EntityId id : {pm::ENTITY_ID_RED_TOP, pm::ENTITY_ID_RED_MID, pm::ENTITY_ID_RED_JNG, pm::ENTITY_ID_RED_BOT})
    kills.Add(id);
  for (const char* kind : {"CombatOutcomeCard", "CombatOutcomeMonsterCard"}) {
    SCOPED_TRACE(kind);
    Object& card = game->Library().Instantiate(kind, *canvas);
    At(card, "Content").SetActive(true);
    auto& lines = *card.Get<CombatOutcomeLinesWI>();
    // The short text in slot 0 serves as the height of a single row, against which the long list
    // is measured.
    lines.SetOutcome(0, "Match/Report/Phases/Details/Combat/JoinRound", "JOIN_ROUND", "1");
    lines.SetOutcome(1, "Match/Report/Phases/Details/Combat/Kills", "ENTITY", plays::KillList(kills));
    Frame();
    const Rect content = At(card, "Content").WorldRect();
    const Rect first = At(card, "Content/Lines/L0").WorldRect(), list = At(card, "Content/Lines/L1").WorldRect();
    ASSERT_GT(first.h, 0);
    // An unwrapped list would be as high as the first line and a wrapped one about twice that, so
    // 1.5 lies between the two.
    EXPECT_GT(list.h, 1.5f * first.h) << "the kill list goes on in a second row, not cut off";
    // A list that grows downwards past the card would have its lower edge under the content's.
    EXPECT_GE(list.y, content.y - 0.5f) << "inside its card";
    EXPECT_GE(list.x, content.x);
    EXPECT_LE(list.x + list.w, content.x + content.w + 0.5f);
  }
}

}  // namespace
