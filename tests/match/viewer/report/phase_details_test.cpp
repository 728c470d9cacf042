// The phase details modal built from the game's template, on calculated matches: one entry a frame behind the
// loading bar, a newer request taking over a build still running, and phase numbers outside the match.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "match/viewer/plays/initiated_play.h"
#include "match/viewer/report/phase_details.h"
#include "model/model_vars.h"
#include "tests/match/viewer/plays/plays_fixture.h"

using namespace tolva;
namespace pm = proto::matchcalc;

namespace {

/// What an entry of the list stands for: its kind and the play it names.
std::string EntryOf(Object& entry) {
  auto* title = entry.Find("Header/Title")->Get<LocalizationParams>();
  return entry.name + ":" + title->GetParameterValue("PLAY").value_or("?");
}

/// What the entries of a phase must be, in order.
std::vector<std::string> ExpectedEntries(const pm::PhaseLog& phase) {
  std::vector<std::string> entries;
  for (const auto& play : phase.plays()) {
    if (play.has_canceled_data() && play.duration() <= 0) continue;
    if (!play.has_canceled_data() && !play.has_success_data()) continue;
    entries.push_back(std::string(play.has_success_data() ? "InitiatedPlay" : "FailedPlay") + ":" +
                      Loca::Current().Translate("Match/Play/" + proto::TextName(play.name()) + "/Name").value_or(""));
  }
  return entries;
}

/// Everything an entry shows: the texts and pictures of its objects that are active in the hierarchy.
std::string Look(const Object& o) {
  if (!o.ActiveInHierarchy()) return {};
  std::string look;
  if (auto* label = o.Get<Label>()) look += label->Shown() + "|";
  if (auto* image = o.Get<Image>()) look += image->sprite.address + "|";
  for (const auto& child : o.Children()) look += Look(*child);
  return look;
}

class PhaseDetailsTest : public test::PlaysScene {
 protected:
  void SetUp() override {
    PlaysScene::SetUp();
    output = test::CalculatedMatch(11);
    ASSERT_EQ(output->match().phases_size(), 6);
    SetOutput(output);
    modal = &Make("PhaseDetailsModal");
    Frame();
  }
  Object& List() { return At(*modal, "Frame/Panel/Scroll/Content"); }
  PhaseDetailsModalWI& Details() { return *List().Get<PhaseDetailsModalWI>(); }
  std::vector<std::string> Entries() {
    std::vector<std::string> entries;
    for (size_t i = PhaseDetailsModalWI::kFixedChildren; i < List().ChildCount(); ++i)
      if (!List().Child(i).PendingDestroy() && List().Child(i).ActiveSelf())
        entries.push_back(EntryOf(List().Child(i)));
    return entries;
  }
  void BuildOut() {
    for (int i = 0; i < 200 && Details().Building(); ++i) Frame();
    ASSERT_FALSE(Details().Building());
    Frame();
  }

  std::shared_ptr<pm::MatchOutput> output;
  Object* modal = nullptr;
};

TEST_F(PhaseDetailsTest, EntriesComeOneAFrameWhileTheBarClimbsByTheirWeights) {
  // A cancelled play that lasted, one that did not, a play without a fight and one with a fight.
  auto* phase = output->mutable_match()->mutable_phases(0);
  pm::PhaseLog kept = *phase;
  phase->clear_plays();
  auto add = [&](int from) -> pm::PlayLog& { return *phase->add_plays() = kept.plays(from); };
  int withFight = -1, quiet = -1;
  for (int i = 0; i < kept.plays_size(); ++i) {
    if (!kept.plays(i).has_success_data()) continue;
    (kept.plays(i).success_data().has_combat() ? withFight : quiet) = i;
  }
  ASSERT_GE(withFight, 0);
  ASSERT_GE(quiet, 0);
  pm::PlayLog& lasted = *phase->add_plays();
  lasted.set_side(proto::SIDE_RED);
  lasted.set_duration(2);
  lasted.mutable_canceled_data()->set_reason(pm::PLAY_CANCEL_REASON_OUTNUMBERED);
  phase->add_plays()->mutable_canceled_data();
  add(quiet);
  add(withFight);
  EXPECT_FLOAT_EQ(PhaseDetailsModalWI::ReferenceWeight(*phase), 18);

  Details().Set(0);
  // The progress and the number of entries at the end of each frame, one record for each new progress.
  std::vector<std::pair<float, size_t>> steps;
  while (Details().Building()) {
    Frame();
    float p = Details().CurrentLoadingProgress();
    if (p > 0 && (steps.empty() || steps.back().first != p)) steps.emplace_back(p, Entries().size());
  }
  const std::vector<std::pair<float, size_t>> expected = {{0.95f * 1 / 18, 1}, {0.95f * 6 / 18, 2}, {0.95f, 3}};
  ASSERT_EQ(steps.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(steps[i].first, expected[i].first, 1e-5) << "after entry " << i + 1;
    EXPECT_EQ(steps[i].second, expected[i].second) << "one entry a frame";
  }
  EXPECT_FLOAT_EQ(At(*modal, "Frame/Loading/Bar/Fill").Get<Image>()->fillAmount, 1.f);
  EXPECT_FALSE(Shown(*modal, "Frame/Loading")) << "the bar lifts once the phase is built";
  EXPECT_EQ(Entries(), ExpectedEntries(*phase));
  // The fight's entry shows its fight; the quiet one does not.
  EXPECT_FALSE(Shown(List().Child(3), "PlayerCombat"));
  EXPECT_TRUE(Shown(List().Child(4), "PlayerCombat"));
  EXPECT_TRUE(Shown(List(), "Parent"));
}

TEST_F(PhaseDetailsTest, ANewerRequestReplacesABuildStillRunningAndOutlivesANewOutput) {
  Details().Set(0);
  for (int i = 0; i < 4; ++i) Frame();
  ASSERT_TRUE(Details().Building()) << "phase 0 is half built";
  ASSERT_FALSE(Entries().empty());
  Details().Set(1);
  // The report is handed another match meanwhile; the build reads the match it started on.
  SetOutput(test::CalculatedMatch(12));
  BuildOut();
  EXPECT_EQ(Entries(), ExpectedEntries(output->match().phases(1)));
  EXPECT_EQ(Text(List(), "Parent/Header/Blue/BlueTag"), "OWN");
  EXPECT_EQ(Text(List(), "Parent/Header/Red/Figures/Level/RedTacticsLevel"),
            std::to_string(output->match().phases(1).tactics().red().level()));
  EXPECT_EQ(At(*modal, "Frame/Panel/Title").Get<Label>()->Shown(), *Loca::Current().Translate("Object/Phase/1/Name"));

  // Every phase builds: no entry is left over from the one before.
  for (int k = 0; k < output->match().phases_size(); ++k) {
    SetOutput(output);
    Details().Set(k);
    BuildOut();
    EXPECT_EQ(Entries(), ExpectedEntries(output->match().phases(k))) << "phase " << k;
  }
}

TEST_F(PhaseDetailsTest, ASecondReportShowsNothingOfTheFirstFromTheFrameItIsAskedFor) {
  Details().Set(2);
  BuildOut();
  // What each entry of the first report shows.
  std::set<std::string> first;
  for (size_t i = PhaseDetailsModalWI::kFixedChildren; i < List().ChildCount(); ++i)
    first.insert(Look(List().Child(i)));
  ASSERT_GT(first.size(), 2u);
  ASSERT_EQ(Text(List(), "Parent/Header/Blue/BlueTag"), "OWN");

  // The report of another match between other teams asks for its phase details.
  auto other = std::make_shared<model::MatchMetadata>(*metadata);
  other->teamBlue = test::TaggedTeam(3, "NEW");
  other->teamRed = test::TaggedTeam(4, "NXT");
  game->Get<MatchMetadataGlobalVariable>("MatchSummaryMetadata").Set(other);
  auto second = test::CalculatedMatch(12);
  SetOutput(second);
  Details().Set(0);
  const std::vector<std::string> expected = ExpectedEntries(second->match().phases(0));
  // What is laid out and drawn, from the frame of the request (as it stands now) to the frame of the last entry:
  // the second report's entries in order as far as it got, none showing what an entry of the first showed.
  auto leftovers = [&] {
    int shown = 0;
    size_t n = 0;
    for (size_t i = PhaseDetailsModalWI::kFixedChildren; i < List().ChildCount(); ++i) {
      Object& entry = List().Child(i);
      if (!entry.ActiveInHierarchy()) continue;
      if (n >= expected.size() || EntryOf(entry) != expected[n++] || first.contains(Look(entry))) ++shown;
    }
    if (Shown(List(), "Parent") && Text(List(), "Parent/Header/Blue/BlueTag") == "OWN") ++shown;
    return shown;
  };
  int frame = 0;
  EXPECT_EQ(leftovers(), 0) << "frame " << frame;
  while (Details().Building() && frame < 200) {
    Frame();
    EXPECT_EQ(leftovers(), 0) << "frame " << ++frame;
  }
  EXPECT_EQ(Text(List(), "Parent/Header/Blue/BlueTag"), "NEW");
  EXPECT_EQ(Entries(), expected) << "the second match's own phase";
}

TEST_F(PhaseDetailsTest, EntriesLaidOutOneAFrameStandWhereAWholeLayoutPutsThem) {
  UiSystem::Get().SetViewport({1080, 2160});
  Frame();
  // Two builds: the second replaces entries laid out before and scrolled from.
  for (int k : {1, 4}) {
    Details().Set(k);
    BuildOut();
    At(*modal, "Frame/Panel/Scroll").Get<ScrollView>()->SetOffset({0, 900});
    Frame();
  }
  UiSystem::Get().LayoutNow();
  std::vector<std::pair<Object*, Rect>> incremental;
  std::function<void(Object&)> collect = [&](Object& o) {
    if (!o.ActiveInHierarchy()) return;
    incremental.emplace_back(&o, o.WorldRect());
    for (auto& c : o.Children()) collect(*c);
  };
  collect(List());
  ASSERT_GT(incremental.size(), 500u);
  runtime->layoutDirty = true;
  UiSystem::Get().LayoutNow();
  int wrong = 0;
  for (auto& [o, got] : incremental) {
    const Rect& r = o->WorldRect();
    if (std::abs(got.x - r.x) < 1e-3f && std::abs(got.y - r.y) < 1e-3f && std::abs(got.w - r.w) < 1e-3f &&
        std::abs(got.h - r.h) < 1e-3f)
      continue;
    if (++wrong <= 5)
      ADD_FAILURE() << o->Path() << " at " << got.x << "," << got.y << " " << got.w << "x" << got.h
                    << ", a whole layout puts it at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }
  EXPECT_EQ(wrong, 0);
}

// The close bar stands inside the panel it closes, in a tall window and a short one, clear of the list above it.
TEST_F(PhaseDetailsTest, TheCloseBarStaysInsideItsPanel) {
  for (Vec2 window : {Vec2{1080, 2160}, Vec2{360, 640}}) {
    UiSystem::Get().SetViewport(window);
    Frame();
    UiSystem::Get().LayoutNow();
    const Rect panel = At(*modal, "Frame/Panel").WorldRect();
    const Rect close = At(*modal, "Frame/Panel/CloseButton").WorldRect();
    const Rect list = At(*modal, "Frame/Panel/Scroll").WorldRect();
    EXPECT_GT(close.w, 0) << window.x;
    EXPECT_GE(close.x, panel.x) << window.x << ": the bar starts left of its panel";
    EXPECT_LE(close.Right(), panel.Right()) << window.x << ": the bar ends right of its panel";
    const float overlap = std::min(close.y + close.h, list.y + list.h) - std::max(close.y, list.y);
    EXPECT_LE(overlap, 0.5f) << window.x << ": the bar lies over the list";
  }
}

TEST_F(PhaseDetailsTest, TheListLeavesTheDrawOnlyWhileTheLoadingScreenHidesAllOfIt) {
  UiSystem::Get().SetViewport({1080, 2160});
  CanvasGroup* list = List().Get<CanvasGroup>();
  ASSERT_NE(list, nullptr);
  CanvasGroup& frame = *At(*modal, "Frame").Get<CanvasGroup>();
  const Transform& panel = At(*modal, "Frame/Panel").transform();
  auto entering = [&] { return frame.alpha < 1 || panel.scale.x != 1; };
  // Builds a phase; returns the frames in which the loading screen showed, and how many of them drew the list.
  auto build = [&](int phase) {
    std::pair<int, int> frames;
    Details().Set(phase);
    while (Details().Building()) {
      Frame();
      if (!Shown(*modal, "Frame/Loading")) continue;
      ++frames.first;
      frames.second += list->alpha == 1;
    }
    EXPECT_EQ(Entries(), ExpectedEntries(output->match().phases(phase)));
    EXPECT_EQ(list->alpha, 1) << "drawn once the screen lifts";
    return frames;
  };
  // The first build brings the modal in, fading and growing: a second one at once draws the list under the
  // screen while the entrance lasts.
  build(2);
  Frame();
  ASSERT_TRUE(entering());
  auto [during, drawn] = build(4);
  EXPECT_GT(during, 2);
  EXPECT_GE(drawn, 8) << "the entrance's frames";
  for (int i = 0; i < 120 && entering(); ++i) Frame();
  ASSERT_FALSE(entering());

  // At rest the screen covers the list from the first entry on, and the list stays out of the draw until the
  // screen lifts.
  auto [covered, shown] = build(1);
  EXPECT_GT(covered, 2);
  EXPECT_EQ(shown, 0);

  // A scroll view drawn at another size, a fading frame or a screen one sees through would let the list show:
  // it stays in the draw.
  Transform& scroll = At(*modal, "Frame/Panel/Scroll").EditTransform();
  Image& screen = *At(*modal, "Frame/Loading").Get<Image>();
  const std::vector<std::pair<std::string, std::function<void(bool)>>> uncovering = {
      {"scaled scroll view", [&](bool on) { scroll.scale = on ? Vec3{1.02f, 1.02f, 1} : Vec3{1, 1, 1}; }},
      {"fading frame", [&](bool on) { frame.SetAlpha(on ? 0.6f : 1.f); }},
      {"see-through screen", [&](bool on) { screen.color.a = on ? 0.9f : 1.f; }},
  };
  for (const auto& [name, uncover] : uncovering) {
    uncover(true);
    auto [loading, withList] = build(3);
    EXPECT_GT(loading, 2) << name;
    EXPECT_EQ(withList, loading) << name;
    uncover(false);
  }
}

TEST_F(PhaseDetailsTest, TheOpenEventBuildsItsPhase) {
  const int errors = log::ErrorCount();
  for (int i = 0; i < 30; ++i) Frame();  // the closed modal settles
  game->Get<IntEvent>("OpenPhaseDetails").Invoke(std::optional<int32_t>(2));
  BuildOut();
  for (int i = 0; i < 30; ++i) Frame();  // the modal comes in
  EXPECT_EQ(Entries(), ExpectedEntries(output->match().phases(2)));
  EXPECT_TRUE(Shown(List(), "Parent"));
  EXPECT_TRUE(At(*modal, "Frame").Get<Canvas>()->Enabled());
  EXPECT_EQ(log::ErrorCount(), errors);
}

TEST_F(PhaseDetailsTest, APhaseOutsideTheMatchIsLoggedAndChangesNothing) {
  Details().Set(2);
  BuildOut();
  const std::vector<std::string> before = Entries();
  for (int number : {-1, 6}) {
    const int errors = log::ErrorCount();
    Details().Set(number);
    BuildOut();
    EXPECT_EQ(log::ErrorCount(), errors + 1) << number;
    EXPECT_EQ(Entries(), before) << number;
  }
  // Nothing at all without a number or an output.
  Details().Set(std::nullopt);
  SetOutput(nullptr);
  Details().Set(0);
  EXPECT_FALSE(Details().Building());
}

TEST_F(PhaseDetailsTest, AModalGoneWhileBuildingStopsTheBuild) {
  const int errors = log::ErrorCount();
  Details().Set(3);
  Frame();
  Frame();
  Frame();
  modal->Destroy();
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(log::ErrorCount(), errors) << "the build did not go on in a modal that is gone";
}

}  // namespace
