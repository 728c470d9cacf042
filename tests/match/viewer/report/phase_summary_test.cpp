// The report's phase summaries and the phase intro built from the game's templates, on calculated matches and
// on outputs cut or stretched past what the screens hold.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "match/viewer/report/phase_summary.h"
#include "tests/match/viewer/plays/plays_fixture.h"

using namespace tolva;
namespace pm = proto::matchcalc;

namespace {

// Puts calculated matches, some of them edited first, through the scene's match output and reads
// the resulting widgets back by path. The fixture builds one phase summary list per test, and its
// helpers turn a phase index into paths such as Phase3/Tips/Tip0 and count what is visible there.
// Each test sets the output, runs a frame and only then reads the widgets or presses on. The test
// with two outputs keeps the same list for both, so anything left over from the first would show.
int Successes(const pm::PhaseLog& phase) {
  int n = 0;
  for (const auto& play : phase.plays()) n += play.has_success_data();
  return n;
}

class PhaseSummaryTest : public test::PlaysScene {
 protected:
  // The base scene is set up first, and one frame runs with the list in place before a test hands
  // over an output.
  void SetUp() override {
    PlaysScene::SetUp();
    list = &Make("PhaseSummaryList");
    Frame();
  }
  bool PhaseShown(int k) { return Shown(*list, "Phase" + std::to_string(k)); }
  std::string Of(int k, const std::string& path) { return Text(*list, "Phase" + std::to_string(k) + "/" + path); }
  int TipsShown(int k) {
    int n = 0;
    for (int i = 0; i < 3; ++i) n += Shown(*list, "Phase" + std::to_string(k) + "/Tips/Tip" + std::to_string(i));
    return n;
  }
  /// The own team's tips of the phase become `count` copies of its first one.
  static void OwnTips(pm::PhaseLog& phase, int count) {
    // Tips are grouped by side; only Blue's group is rewritten and Red's stays as calculated.
    for (auto& t : *phase.mutable_tips()) {
      if (t.side() != proto::SIDE_BLUE) continue;
      // Taken by value, because clear_tips below would destroy the tip a reference points to. A
      // group without tips starts from a default one, whose empty key is then filled in.
      pm::MatchTip tip = t.tips_size() ? t.tips(0) : pm::MatchTip();
      if (tip.loca_key().empty()) tip.set_loca_key("Match/Tips/Phase/Any");
      t.clear_tips();
      for (int i = 0; i < count; ++i) *t.add_tips() = tip;
    }
  }
  // Looks at kMaximumPlays slots only, so ten successful plays can never count as more than the
  // slots hold.
  int PlaysShown(int k) {
    int n = 0;
    for (int i = 0; i < PhaseSummaryWI::kMaximumPlays; ++i)
      n += Shown(*list, "Phase" + std::to_string(k) + "/Plays/Row/P" + std::to_string(i));
    return n;
  }

  Object* list = nullptr;
};

TEST_F(PhaseSummaryTest, EachPhaseShowsItsPlaysTacticsAndNumbers) {
  auto output = test::CalculatedMatch(21);
  SetOutput(output);
  Frame();
  const auto& phases = output->match().phases();
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE("phase " + std::to_string(k));
    ASSERT_TRUE(PhaseShown(k));
    EXPECT_EQ(Of(k, "Title/PhaseName"), *Loca::Current().Translate("Object/Phase/" + std::to_string(k) + "/Name"));
    // Only plays with success data get a row, up to eight: three successes show three rows, ten
    // show eight.
    EXPECT_EQ(PlaysShown(k), std::min(Successes(phases[k]), 8));
    for (const auto& t : phases[k].tips())
      if (t.side() == proto::SIDE_BLUE) EXPECT_EQ(TipsShown(k), t.tips_size());
    for (const auto& s : phases[k].stats()) {
      const char* side = s.side() == proto::SIDE_BLUE ? "Blue" : "Red";
      EXPECT_EQ(Of(k, std::string("Stats/Kills/") + side), std::to_string(s.champion_kills()));
      EXPECT_EQ(Of(k, std::string("Stats/Towers/") + side), std::to_string(s.tower_kills()));
      EXPECT_EQ(Of(k, std::string("Stats/Monsters/") + side), std::to_string(s.monster_kills()));
    }
    EXPECT_TRUE(Shown(*list, "Phase" + std::to_string(k) + "/Tactics/BlueTactic"));
    // Red's tactic only has to carry some term; which one is not compared.
    EXPECT_FALSE(Term(*list, "Phase" + std::to_string(k) + "/Tactics/RedTactic/Name").empty());
  }
}

TEST_F(PhaseSummaryTest, PhasesAndPlaysBeyondTheSlotsAreLoggedAndFewerHideTheRest) {
  auto stretched = test::CalculatedMatch(22);
  auto* match = stretched->mutable_match();
  *match->add_phases() = match->phases(5);
  // Ten successful plays in the first phase.
  auto* first = match->mutable_phases(0);
  // A copy of the last successful play, so that it survives clear_plays and can fill the cut match
  // further down as well.
  pm::PlayLog success;
  for (const auto& play : first->plays())
    if (play.has_success_data()) success = play;
  first->clear_plays();
  for (int i = 0; i < 10; ++i) *first->add_plays() = success;
  // A phase number the six summaries do not know: no tactic, nothing else from any phase.
  match->mutable_phases(1)->set_phase_nr(6);
  // Fills all three tip slots, so that the cut match with its single tip has two to clear away.
  OwnTips(*first, 3);

  // The counter keeps running across the process, so the test compares the growth and not the
  // total.
  const int errors = log::ErrorCount();
  SetOutput(stretched);
  Frame();
  // Seven phases for six summaries give one error, ten plays for eight rows give two: three in
  // all.
  EXPECT_EQ(log::ErrorCount(), errors + 3) << "one phase and two plays too many";
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(PhaseShown(k)) << k;
  EXPECT_EQ(PlaysShown(0), 8);
  EXPECT_EQ(TipsShown(0), 3);
  EXPECT_FALSE(Shown(*list, "Phase1/Tactics/BlueTactic"));
  EXPECT_TRUE(Term(*list, "Phase1/Tactics/BlueTactic/Name").empty());

  // A cut output of four phases, the first with three successful plays, after the long one.
  auto cut = test::CalculatedMatch(23);
  // Removes everything from index 4 on; of six phases the last two go and 0 to 3 stay.
  cut->mutable_match()->mutable_phases()->DeleteSubrange(4, cut->match().phases_size() - 4);
  auto* three = cut->mutable_match()->mutable_phases(0);
  three->clear_plays();
  for (int i = 0; i < 3; ++i) *three->add_plays() = success;
  OwnTips(*three, 1);
  SetOutput(cut);
  Frame();
  EXPECT_EQ(PlaysShown(0), 3);
  EXPECT_EQ(TipsShown(0), 1) << "the long match's other two tips are gone";
  EXPECT_TRUE(PhaseShown(3));
  EXPECT_FALSE(PhaseShown(4));
  EXPECT_FALSE(PhaseShown(5));
  EXPECT_TRUE(Shown(*list, "Phase1/Tactics/BlueTactic")) << "the new phase 1 has its tactic again";
}

TEST_F(PhaseSummaryTest, TheDetailsButtonOpensItsPhase) {
  SetOutput(test::CalculatedMatch(24));
  Frame();
  // Starts empty, so an event that never arrives cannot pass for a phase number.
  std::optional<int32_t> opened;
  InternalGameEventListenerOf<std::optional<int32_t>> listener([&](const std::optional<int32_t>& v) { opened = v; });
  auto& event = game->Get<IntEvent>("OpenPhaseDetails");
  event.Subscribe(&listener);
  At(*list, "Phase4").Get<PhaseSummaryWI>()->OpenDetails();
  // The event was given the address of a local listener, which must be taken off before it goes
  // out of scope.
  event.Unsubscribe(&listener);
  EXPECT_EQ(opened, 4);
}

TEST_F(PhaseSummaryTest, ThePhaseIntroShowsEachSidesActivePlayOrADash) {
  auto output = test::CalculatedMatch(25);
  auto* phase = output->mutable_match()->mutable_phases(0);
  // Blue's second play is its active one; Red has none.
  const pm::PlayLog* blue = nullptr;
  int bluePlays = 0;
  for (auto& play : *phase->mutable_plays()) {
    const bool own = play.side() == proto::SIDE_BLUE;
    // Writes the flag on every play, which also clears the calculated ones. The counter moves only
    // for Blue's plays, since && skips the increment for Red's.
    play.set_is_active_play(own && ++bluePlays == 2);
    if (play.is_active_play()) blue = &play;
  }
  // Stops here if Blue has fewer than two plays in the phase, as the pointer is read below.
  ASSERT_NE(blue, nullptr);
  Object& intro = Make("PhaseIntroPlays");
  game->Get<IntGlobalVariable>("CurrentDisplayedPhaseNumber").Set(0);
  // The intro belongs to the running match, which reads the match scene's output.
  game->Get<MatchOutputGlobalVariable>("MatchOutput").Set(output);
  Frame();
  EXPECT_EQ(Text(intro, "Blue/Initiative"), std::to_string(blue->initiative()));
  EXPECT_EQ(Term(intro, "Blue/PlayName"), "Match/Play/" + proto::TextName(blue->name()) + "/Name");
  EXPECT_EQ(Text(intro, "Red/Initiative"), "-");
  EXPECT_FALSE(Shown(intro, "Red/PlayName"));
}

}  // namespace
