/*
 * Checks values computed from a team, a team preview or a stack of teams, along with the fame
 * infobox widget and the tactic lookup. Most tests add a component to an object in a fresh
 * runtime, feed its inputs constants or a global variable, call OnValueChanged by hand where the
 * result may be cached, and compare Value() with a figure worked out from MakeTeam. Several tests
 * rely on those shared figures, so changing a player, bonus or fame number there moves
 * expectations further down. Missing input is tested as well, since a value may answer it with
 * none, a null pointer, false or a fallback.
 */
#include <gtest/gtest.h>

#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"
#include "model/model_vars.h"
#include "widgets/team/team_values.h"

using namespace tolva;
using model::Ptr;

namespace {

// A null lineupRole leaves currentRole untouched, which makes the player a reserve. A null
// proficiencyRole gives an empty proficiency list, not a null one.
Ptr<model::Player> MakePlayer(int32_t id, const char* lineupRole, const char* proficiencyRole, int32_t bonus = 0) {
  auto p = std::make_shared<model::Player>();
  p->playerId = id;
  if (lineupRole) p->currentRole = lineupRole;
  p->playBonus = bonus;
  // Tying condition to the id gives the two lineup players 51 and 52, so their mean is 51.5.
  // Counting all six players would give about 54.7, so the condition test notices if reserves slip
  // in.
  p->condition = 50 + id;
  p->proficiencies = std::make_shared<std::vector<Ptr<model::PlayerProficiency>>>();
  if (proficiencyRole) {
    auto prof = std::make_shared<model::PlayerProficiency>();
    prof->type = "ROLE";
    prof->specifier = proficiencyRole;
    p->proficiencies->push_back(prof);
  }
  return p;
}

// Two lineup players and four reserves, the reserves listed as 9, 5, 8, 3 so that neither list
// order nor plain id order matches the sorted result. Each call builds new objects, so a test may
// alter its team freely.
Ptr<model::Team> MakeTeam() {
  auto t = std::make_shared<model::Team>();
  t->teamId = 7;
  t->name = "Ravens";
  t->tag = "RVN";
  t->vc = 1200;
  t->state = "TUTORIAL";
  // The initialiser is positional, so the order of the fields in Fame matters. The last number is
  // 340 / 500 = 0.68 and has to be kept in step by hand.
  t->fame = std::make_shared<model::Fame>(model::Fame{340, 4, 500, false, 0.68f});
  t->players = std::make_shared<std::vector<Ptr<model::Player>>>(std::vector<Ptr<model::Player>>{
      MakePlayer(1, "TOP", "TOP", 4), MakePlayer(2, "MID", "MID", 6), MakePlayer(9, nullptr, "MID"),
      MakePlayer(5, nullptr, "SUPPORT"), MakePlayer(8, nullptr, "TOP"), MakePlayer(3, nullptr, "MID")});
  return t;
}

/// Records the infobox content a widget writes.
class FakeInfoboxArea : public IInfoboxContent {
 public:
  void Draw(DrawContext&) override {}
  void SetContentLocaKey(std::string k) override { key = std::move(k); }
  void SetParamsOverride(std::map<std::string, std::string> p) override { params = std::move(p); }
  std::string key;
  std::map<std::string, std::string> params;
};

}  // namespace

class TeamValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { rt = std::make_unique<Runtime>(std::make_unique<ManualClock>()); }
  Object& Make() { return rt->AddScene("S").Root().AddChild("O"); }
  // Passing nullptr sets a constant that holds a null team, which differs from leaving the source
  // unset.
  template <class V>
  V& View(Ptr<model::Team> team) {
    auto& v = Make().Add<V>();
    v.source.UseConstant(std::move(team));
    v.OnValueChanged();  // constants signal nothing; a comparing value caches at this call
    return v;
  }
  template <class A>
  A& Asset(const char* name) {
    return rt->assets().Create<A>(name);
  }
  std::unique_ptr<Runtime> rt;
};

TEST_F(TeamValuesTest, TeamFiguresAreNoneWithoutATeam) {
  auto team = MakeTeam();
  EXPECT_EQ(View<NameFromTeam>(team).Value(), "Ravens");
  EXPECT_EQ(View<NameFromTeam>(nullptr).Value(), std::nullopt);
  EXPECT_EQ(View<VCFromTeam>(team).Value(), 1200);
  EXPECT_EQ(View<VCFromTeam>(nullptr).Value(), std::nullopt);
  EXPECT_EQ(View<FameMaxCurrentLevelFromTeam>(team).Value(), 500);
  EXPECT_EQ(View<FameProgressFromTeam>(team).Value(), 0.68f);
  EXPECT_EQ(View<IsTutorialFromTeam>(team).Value(), true);
  EXPECT_EQ(View<IsTutorialFromTeam>(nullptr).Value(), std::nullopt);
  EXPECT_EQ(View<TeamConditionFromTeam>(team).Value(), 51.5f) << "the mean of the two lineup players";
  EXPECT_EQ(View<StatModsFromTeam>(nullptr).Value(), nullptr);
  // Views made earlier share this team object, so the fame is removed only after their
  // expectations have run.
  team->fame = nullptr;
  EXPECT_EQ(View<FameLevelFromTeam>(team).Value(), std::nullopt) << "a team without fame has no fame level";
}

TEST_F(TeamValuesTest, OneLineValuesRegisterByTheirBaseAndDescribeTheirReference) {
  const ClassInfo* scene = Registry::Get().Find("NameFromTeam");
  const ClassInfo* global = Registry::Get().Find("TeamIdFromTeamGlobal");
  // Stops the test here if either class is not registered, because the lines below dereference
  // both pointers.
  ASSERT_TRUE(scene && global);
  EXPECT_FALSE(scene->isAsset);
  EXPECT_TRUE(global->isAsset);
  auto& name = dynamic_cast<NameFromTeam&>(Make().Add(*scene));
  // Collects the names a component reports through Describe. The reference is expected as "_team",
  // although the C++ member is called source.
  struct Names : Fields {
    std::vector<std::string> names;
    void Field(const char* n, Slot) override { names.push_back(n); }
  } described;
  name.Describe(described);
  EXPECT_EQ(described.names, std::vector<std::string>{"_team"});
  name.source.UseConstant(MakeTeam());
  name.OnValueChanged();
  EXPECT_EQ(name.Value(), "Ravens");
}

TEST_F(TeamValuesTest, PlayBonusIsAFactorAFractionAndAPercentage) {
  auto team = MakeTeam();  // lineup bonuses 4 and 6: 5 %
  EXPECT_EQ(View<TeamplayBonusFromTeam>(team).Value(), 1.05f);
  // Written as a subtraction because the comparison is exact: 1.05f - 1.f carries rounding error
  // and is not equal to 0.05f.
  EXPECT_EQ(View<TeamplayBonusExtraFromTeam>(team).Value(), 1.05f - 1.f);
  auto& percent = Asset<TeamplayBonusFromTeamGlobal>("Bonus");
  percent.source.UseConstant(team);
  EXPECT_EQ(percent.Value(), 5);
}

TEST_F(TeamValuesTest, BotAndNullTestsAreNeverNone) {
  auto team = MakeTeam();
  auto& bot = Make().Add<IsBotFromTeam>();
  bot.OnValueChanged();
  EXPECT_EQ(bot.Value(), false);
  team->state = "BOT";
  bot.team.UseConstant(team);
  bot.OnValueChanged();
  EXPECT_EQ(bot.Value(), true);
  // The constant holds the same team object, so the edit reaches the component, and OnValueChanged
  // makes it compare again.
  team->state = "bot";
  bot.OnValueChanged();
  EXPECT_EQ(bot.Value(), false) << "the state is compared exactly";
  auto& null = Make().Add<IsTeamNull>();
  null.OnValueChanged();
  EXPECT_EQ(null.Value(), true);
}

// Two missing ids count as equal, so no team and no own id gives true, while one missing side
// gives false. With both present the ids decide: 7 against 7 is true, 7 against 8 is false.
TEST_F(TeamValuesTest, OwnTeamComparesOptionalIds) {
  struct Case {
    bool team;
    std::optional<int32_t> ownId;
    bool own;
  } cases[] = {
      {false, std::nullopt, true}, {false, 7, false}, {true, std::nullopt, false}, {true, 7, true}, {true, 8, false}};
  auto& own = Make().Add<IsTeamOwnTeam>();
  for (auto& c : cases) {
    // One component serves all rows, so an absent input must be cleared explicitly or the previous
    // row's constant would remain.
    c.team ? own.team.UseConstant(MakeTeam()) : own.team.UseNothing();
    c.ownId ? own.ownTeamId.UseConstant(*c.ownId) : own.ownTeamId.UseNothing();
    own.OnValueChanged();
    EXPECT_EQ(own.Value(), c.own) << c.team << " " << c.ownId.value_or(-1);
  }
}

TEST_F(TeamValuesTest, PlayerFromTeamTakesTheRoleOrTheReserveSlot) {
  auto& player = Make().Add<PlayerFromTeam>();
  EXPECT_EQ(player.Value(), nullptr);
  player.team.UseConstant(MakeTeam());
  player.role = proto::ROLE_MID;
  EXPECT_EQ(player.Value()->playerId, 2);
  player.role = proto::ROLE_BOT;
  EXPECT_EQ(player.Value(), nullptr);
  // With no role specified, reserveSlot selects the player, as a zero-based index into the sorted
  // reserves. Slots 4 and -1 fall outside the four reserves and give null.
  player.role = proto::ROLE_UNSPECIFIED;
  // Reserves by first proficiency role, then id: 8 (top), 3, 9 (mid), 5 (support).
  int32_t expected[] = {8, 3, 9, 5};
  for (int32_t slot = 0; slot < 4; ++slot) {
    player.reserveSlot = slot;
    EXPECT_EQ(player.Value()->playerId, expected[slot]) << slot;
  }
  player.reserveSlot = 4;
  EXPECT_EQ(player.Value(), nullptr);
  player.reserveSlot = -1;
  EXPECT_EQ(player.Value(), nullptr);
}

TEST_F(TeamValuesTest, PreviewValues) {
  auto preview = std::make_shared<model::TeamPreview>();
  preview->teamId = 7;
  preview->wins = 3;
  auto& wins = Make().Add<WinsFromTeamPreview>();
  wins.source.UseConstant(preview);
  wins.OnValueChanged();
  EXPECT_EQ(wins.Value(), 3);
  auto& same = Make().Add<IsTeamPreviewSpecifiedTeam>();
  // The id is checked before the preview: without an id the answer is none, and with an id but no
  // preview it is false.
  same.OnValueChanged();
  EXPECT_EQ(same.Value(), std::nullopt) << "no id";
  same.teamId.UseConstant(7);
  same.OnValueChanged();
  EXPECT_EQ(same.Value(), false) << "no preview";
  same.teamPreview.UseConstant(preview);
  same.OnValueChanged();
  EXPECT_EQ(same.Value(), true);
  same.teamId.UseConstant(8);
  same.OnValueChanged();
  EXPECT_EQ(same.Value(), false);
}

TEST_F(TeamValuesTest, TeamFromContextFallsBackAndFollowsPushes) {
  // The two teams have equal contents but are separate objects. Shared pointers compare by
  // address, so the expectations can tell which one was returned.
  auto fallback = MakeTeam(), pushed = MakeTeam();
  auto& stack = Asset<TeamListGlobalVariable>("Stack");
  auto& context = Asset<TeamFromContext>("Context");
  context.teamContextStack.UseGlobal(&stack);
  EXPECT_EQ(context.Value(), nullptr);
  context.fallbackTeam.UseConstant(fallback);
  EXPECT_EQ(context.Value(), fallback);
  stack.Set(std::make_shared<std::vector<Ptr<model::Team>>>());
  EXPECT_EQ(context.Value(), fallback) << "an empty stack";
  int changes = 0;
  struct Counter : IValueChangedListener {
    int* n;
    void OnValueChanged() override { ++*n; }
  } counter;
  counter.n = &changes;
  // Subscribing after the earlier changes means only the next Set is counted.
  context.Subscribe(&counter);
  stack.Set(std::make_shared<std::vector<Ptr<model::Team>>>(std::vector{pushed, fallback}));
  EXPECT_EQ(context.Value(), pushed);
  EXPECT_EQ(changes, 1);
  // The counter is a local that dies before the runtime holding the context, so it must be
  // detached first.
  context.Unsubscribe(&counter);
}

TEST_F(TeamValuesTest, FameInfoboxNamesTheTermAndFourAmounts) {
  auto team = MakeTeam();
  auto& o = Make();
  auto& area = o.Add<FakeInfoboxArea>();
  auto& ownTeam = Asset<TeamGlobalVariable>("OwnTeam");
  ownTeam.Set(team);
  auto& widget = o.Add<OwnTeamFameInfoboxWI>();
  widget.ownTeam.UseGlobal(&ownTeam);
  widget.infoboxClickArea = Handle<IInfoboxContent>(&area);
  // The cycle runs OnEnable once both references are in place.
  widget.OnDisable();
  widget.OnEnable();
  EXPECT_EQ(area.key, "Modal/Info/Resource/Fame/Content");
  EXPECT_EQ(area.params.at("VALUE"), "<sprite name=\"Fame\"> 340");
  EXPECT_EQ(area.params.at("NEEDED_AMOUNT"), "<sprite name=\"Fame\"> 500");
  EXPECT_EQ(area.params.size(), 4u);
  auto maxed = MakeTeam();
  maxed->fame->isAtMaxLevel = true;
  // Replacing the global's team while the widget is enabled must rewrite the infobox without any
  // further call.
  ownTeam.Set(maxed);
  EXPECT_EQ(area.key, "Modal/Info/Resource/Fame/ContentMaxLevel");
  widget.OnDisable();
}

TEST_F(TeamValuesTest, FameInfoContentFollowsTheMaxLevelFlag) {
  auto& content = Make().Add<FameInfoContentFromTeam>();
  content.OnValueChanged();
  EXPECT_EQ(content.Value(), std::nullopt);
  content.isAtMaxFameLevel.UseConstant(true);
  content.OnValueChanged();
  EXPECT_EQ(content.Value(), "Modal/Info/Resource/Fame/ContentMaxLevel");
}

TEST(TacticConstantsTest, LooksUpTheFirstEntryAndGivesPlansTheDefault) {
  TacticConstants tactics;
  // Both entries use id 3, so the lookup must return the first. Id 4 has no entry and gives none,
  // whereas a plan given as a string gets the default sprite.
  tactics.entries = {{3, "Tactic/3", {"Tactics/Atlas[Ico_Tactics_3]"}}, {3, "Tactic/3b", {"Other"}}};
  tactics.defaultSprite = {"Tactics/Atlas[Ico_Tactics_Default]"};
  EXPECT_EQ(tactics.DataForTactic(3)->nameLoca, "Tactic/3");
  EXPECT_EQ(tactics.IconForTactic(3)->address, "Tactics/Atlas[Ico_Tactics_3]");
  EXPECT_EQ(tactics.IconForTactic(4), std::nullopt);
  EXPECT_EQ(tactics.IconForTactic(std::string("ANY_PLAN")).address, "Tactics/Atlas[Ico_Tactics_Default]");
}
