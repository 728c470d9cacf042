// The first seconds of a training's summaries, built from the game's own templates: the attribute gains counted
// up by aspect as the stages fill, the restored condition shown once the first stage has filled far enough, the
// tactics revealed a stage each, the skip, and a second training played after a first.
#include <gtest/gtest.h>

#include "engine/anim/tween.h"
#include "engine/gfx/draw_list.h"
#include "engine/ui/ui_system.h"
#include "features/training/training_animation.h"
#include "framework/loca.h"
#include "framework/transitions.h"
#include "tests/engine/ui/fake_text.h"
#include "tests/engine/ui/new_list_check.h"
#include "tests/features/training/training_records.h"
#include "tests/game_scene.h"

using namespace tolva;
using model::Ptr;

namespace {

using tolva::testing::Gain;
using tolva::testing::Result;

class TrainingAnimationTest : public tolva::testing::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    for (auto [term, text] : {std::pair{"Object/Attribute/AspectPerKnw", "Insight"},
                              {"Object/Attribute/AspectPreDis", "Focus"},
                              {"Object/Tactic/1/Name", "Early Scaling"},
                              {"Popup/Training/RewardAnimation/Tactic/Level", "+{VALUE} levels"}})
      Loca::BuiltIn().SetTerm("en", term, text);
  }
  /// Builds the summary's template, gives it the result and plays its animation.
  template <class Controller>
  Controller& Play(const char* summary, Ptr<model::TrainingResult> result) {
    Object& modal = game->Library().Instantiate(summary, *root);
    modal_ = &modal;
    modal.Get<TrainingResultSceneVariable>()->Set(std::move(result));
    auto& c = *modal.Find("Frame/Panel/Animated")->Get<Controller>();
    rt->Frame(1 / 60.f);
    c.PlayAnimation();
    return c;
  }
  /// Runs frames of a thirtieth of a second for that long.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += 1 / 30.f) rt->Frame(1 / 30.f);
  }
  static std::string Shown(const Handle<Label>& l) { return l->Shown(); }
  Object* modal_ = nullptr;
  static bool RowShown(const TrainingStatRow& row) {
    return row.Container->object().ActiveSelf() && row.Container->alpha > 0;
  }
};

}  // namespace

// A gain split over three stages adds up to the gain, each part whole and none negative; nothing splits no gain.
TEST(TrainingSplitTest, AGainSplitsOverTheStagesIntoPartsThatAddUpToIt) {
  Runtime rt(std::make_unique<ManualClock>());
  struct Case {
    int value, stages;
    std::vector<int> whenFixed;  // the split where it has only one answer
  };
  for (const Case& c : {Case{7, 3, {}}, Case{1, 3, {}}, Case{0, 3, {0, 0, 0}}, Case{-4, 3, {0, 0, 0}}, Case{5, 1, {5}},
                        Case{5, 0, {}}}) {
    for (int draw = 0; draw < 20; ++draw) {
      auto parts = TrainingAnimationController::SplitToStepEffects(c.value, c.stages);
      ASSERT_EQ(parts.size(), static_cast<size_t>(c.stages)) << c.value;
      int sum = 0;
      for (int p : parts) {
        EXPECT_GE(p, 0) << c.value;
        sum += p;
      }
      EXPECT_EQ(sum, c.stages == 0 ? 0 : std::max(c.value, 0)) << c.value;
      if (!c.whenFixed.empty()) EXPECT_EQ(parts, c.whenFixed);
    }
  }
}

// Gains of one aspect share a row, a gain of 0 adds nothing; each stage counts its share of every row in whole
// numbers, the rows reach their gains when the three stages stand full, the fills rise 480 units, and the end shows
// the completion text and the hint and hides the skip.
TEST_F(TrainingAnimationTest, TheAttributeGainsCountUpByAspectStageByStage) {
  auto& c = Play<TrainingAnimationController>(
      "TrainingAttributeSummary", Result({Gain("ATTRIBUTE", "PERCEPTION", 4, 1), Gain("ATTRIBUTE", "PRECISION", 5, 2),
                                          Gain("ATTRIBUTE", "KNOWLEDGE", 3, 2), Gain("ATTRIBUTE", "DISCIPLINE", 0, 1),
                                          Gain("CONDITION", "", 20, 1)}));
  ASSERT_EQ(c.StatResults().size(), 2u);  // insight (perception and knowledge) and focus (precision, discipline)
  EXPECT_EQ(c.StatResults()[0].first, "Insight");
  EXPECT_EQ(c.StatResults()[1].first, "Focus");
  EXPECT_EQ(Shown(c.stats[0].Title), "Insight");
  EXPECT_TRUE(c._skipButton->ActiveSelf());

  Run(0.5f + 2.05f);  // the first stage has grown its picture and filled
  ASSERT_EQ(c.StepsProgress()[0], 100);
  ASSERT_EQ(c.StepsProgress()[1], 0);
  for (size_t k = 0; k < 2; ++k) {
    const int first = c.StatResults()[k].second.ValueSteps[0];
    EXPECT_EQ(RowShown(c.stats[k]), first > 0) << k;
    if (first > 0) EXPECT_EQ(Shown(c.stats[k].Value), "+" + std::to_string(first)) << k;
  }
  EXPECT_FLOAT_EQ(c._trainingSteps[0].SwashContainer->transform().position.y, 480);
  EXPECT_EQ(c._continueText->alpha, 0);

  Run(7);
  EXPECT_FALSE(c.IsPlaying());
  EXPECT_EQ(Shown(c.stats[0].Value), "+7");
  EXPECT_EQ(Shown(c.stats[1].Value), "+5");
  EXPECT_EQ(c.Grown()[0], 7);  // what the row grew by, counted each time it grew, is its gain
  EXPECT_EQ(c.Grown()[1], 5);
  for (size_t k = 2; k < c.stats.size(); ++k) EXPECT_FALSE(c.stats[k].Container->object().ActiveSelf()) << k;
  EXPECT_EQ(c._descriptionText->GetTerm(), "Popup/Training/RewardAnimation/TrainingComplete");
  EXPECT_FALSE(c._skipButton->ActiveSelf());
  EXPECT_GE(c._continueText->alpha, 0.5f);
  for (auto& step : c._trainingSteps) EXPECT_FALSE(step.BorderContainer->ActiveSelf());
}

// The aspects' names are translated once per language: a second play names its rows as the first did, and a play
// after the language changed, while the summary showed or while it was
// hidden, names them in the new one.
TEST_F(TrainingAnimationTest, ThePlaysNameTheirRowsInTheLanguageOfTheDay) {
  Loca::BuiltIn().SetTerm("de", "Object/Attribute/AspectPerKnw", "Einsicht");
  Loca::BuiltIn().SetTerm("fr", "Object/Attribute/AspectPerKnw", "Perspicacité");
  auto& c = Play<TrainingAnimationController>(
      "TrainingAttributeSummary",
      Result({Gain("ATTRIBUTE", "PERCEPTION", 4, 1), Gain("ATTRIBUTE", "PRECISION", 2, 1)}));
  auto names = [&] {
    std::vector<std::string> out;
    for (auto& [name, steps] : c.StatResults()) out.push_back(name);
    return out;
  };
  ASSERT_EQ(names(), (std::vector<std::string>{"Insight", "Focus"}));
  c.PlayAnimation();
  EXPECT_EQ(names(), (std::vector<std::string>{"Insight", "Focus"}));

  Loca::BuiltIn().SetLanguage("de");
  c.PlayAnimation();
  EXPECT_EQ(names()[0], "Einsicht");
  EXPECT_EQ(Shown(c.stats[0].Title), "Einsicht");

  c.object().SetActive(false);
  Loca::BuiltIn().SetLanguage("fr");
  c.object().SetActive(true);
  c.PlayAnimation();
  EXPECT_EQ(names()[0], "Perspicacité");
  Loca::BuiltIn().SetLanguage("en");
}

// A skip in the first stage shows the final totals, the completion text and the hint, and hides the skip; the
// stage's line and the completion read in the description.
TEST_F(TrainingAnimationTest, ASkipShowsTheEndAtOnce) {
  for (int i = 1; i <= 15; ++i)
    Loca::BuiltIn().SetTerm("en", "Popup/Training/RewardAnimation/StageOne/" + std::to_string(i),
                            "Stage one, line " + std::to_string(i));
  Loca::BuiltIn().SetTerm("en", "Popup/Training/RewardAnimation/TrainingComplete", "Training complete");
  auto& c =
      Play<TrainingAnimationController>("TrainingAttributeSummary", Result({Gain("ATTRIBUTE", "AGGRESSION", 6, 1)}));
  Run(0.7f);
  EXPECT_EQ(c._descriptionText->GetTerm().rfind("Popup/Training/RewardAnimation/StageOne/", 0), 0u);
  const auto line = [&] { return Shown(c._descriptionText->label); };
  EXPECT_EQ(line().rfind("Stage one, line ", 0), 0u) << line();
  EXPECT_EQ(line(), Loca::Current().Translate(c._descriptionText->GetTerm()).value_or(""));
  EXPECT_TRUE(c._trainingSteps[0].BorderContainer->ActiveSelf());
  c.FinishAnimation();
  EXPECT_FALSE(c.IsPlaying());
  EXPECT_EQ(Shown(c.stats[0].Value), "+6");
  EXPECT_TRUE(c.stats[0].Container->object().ActiveSelf());
  EXPECT_EQ(c._descriptionText->GetTerm(), "Popup/Training/RewardAnimation/TrainingComplete");
  EXPECT_EQ(line(), "Training complete");
  EXPECT_FALSE(c._skipButton->ActiveSelf());
  EXPECT_FALSE(c._trainingSteps[0].BorderContainer->ActiveSelf());
  Run(0.6f);
  EXPECT_GE(c._continueText->alpha, 0.5f);  // it pulses
  c.FinishAnimation();                      // nothing left to skip
  EXPECT_EQ(Shown(c.stats[0].Value), "+6");

  // Turned to its details, the summary leaves nothing running: no pulse, no update, the game idles.
  c.object().SetActive(false);
  Run(0.1f);
  EXPECT_EQ(TweenSystem::Get().Count(), 0u);
  EXPECT_EQ(rt->BusyReason(), "");
}

// A second training played after a first shows no hint while its stages run, and leaves no tween of the first
// running: each summary stops the first one's pulse and sequences when it plays again. The generator is seeded
// alike for both plays, so that both run the same course.
TEST_F(TrainingAnimationTest, ASecondPlayShowsNoHintDuringItsStagesAndLeavesNoTweensBehind) {
  auto attribute = Result({Gain("ATTRIBUTE", "AGGRESSION", 6, 1)});
  auto rested = Result({Gain("CONDITION", "", 30, 1)});
  auto tactics =
      Result({Gain("GAIN_TACTIC", "1", 1, 1), Gain("GAIN_TACTIC", "2", 1, 1), Gain("GAIN_TACTIC", "3", 1, 1)});
  for (const char* name : {"TrainingAttributeSummary", "TrainingRecreationSummary", "TrainingTacticsSummary"}) {
    SCOPED_TRACE(name);
    rt->random().Seed(7);
    TrainingAnimationBase* c = nullptr;
    const std::string summary = name;
    if (summary == "TrainingAttributeSummary")
      c = &Play<TrainingAnimationController>(name, attribute);
    else if (summary == "TrainingRecreationSummary")
      c = &Play<RecreationTrainingAnimationController>(name, rested);
    else
      c = &Play<TacticsTrainingAnimationController>(name, tactics);
    Run(1);
    const size_t running = TweenSystem::Get().Count();
    c->FinishAnimation();
    Run(1);  // the hint pulses
    rt->random().Seed(7);
    c->PlayAnimation();
    Run(1);
    EXPECT_EQ(TweenSystem::Get().Count(), running);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(c->_continueText->alpha, 0) << i;
      Run(1);
    }
    c->FinishAnimation();
    modal_->Destroy();
    rt->Frame(1 / 60.f);
  }
}

// A summary closed while its stages run, or while its hint pulses, leaves nothing running and the game idle.
TEST_F(TrainingAnimationTest, ASummaryClosedWhileItPlaysLeavesNothingRunning) {
  for (float closeAt : {1.f, 11.f}) {
    SCOPED_TRACE(closeAt);
    auto& c = Play<RecreationTrainingAnimationController>("TrainingRecreationSummary",
                                                          Result({Gain("CONDITION", "", 30, 1)}));
    ModalTransition& frame = *modal_->Find("Frame")->Get<ModalTransition>();
    frame.PlayIn();
    Run(closeAt);
    ASSERT_TRUE(closeAt < 5 ? c.IsPlaying() : c._continueText->alpha >= 0.5f);
    frame.PlayOut();
    Run(1);
    EXPECT_FALSE(c.IsPlaying());
    EXPECT_EQ(TweenSystem::Get().Count(), 0u);
    EXPECT_EQ(rt->BusyReason(), "");
    modal_->Destroy();
    rt->Frame(1 / 60.f);
  }
}

// Each stage reveals the tactic gain of its place with its level gain in the one row, which leaves again; a stage
// without a gain of its own reveals no row and writes no stand-in text.
TEST_F(TrainingAnimationTest, EachStageRevealsItsOwnTacticGainAndAStageWithoutOneRevealsNothing) {
  auto& c = Play<TacticsTrainingAnimationController>(
      "TrainingTacticsSummary", Result({Gain("GAIN_TACTIC", "1", 2, 1), Gain("ATTRIBUTE", "AGGRESSION", 3, 1)}));
  TrainingStatRow& row = c.stats.front();
  Run(0.7f);  // the first stage has started to fill
  EXPECT_TRUE(RowShown(row));
  EXPECT_EQ(Shown(row.Title), "Early Scaling");
  EXPECT_EQ(Shown(row.Value), "+2 levels");
  Run(2);  // 1.5 s after it showed, the row leaves
  EXPECT_FALSE(RowShown(row));
  for (int i = 0; i < 14; ++i) {  // the second and third stages
    Run(0.5f);
    EXPECT_FALSE(RowShown(row)) << i;
    EXPECT_EQ(Shown(row.Title), "Early Scaling") << i;
    EXPECT_EQ(Shown(row.Value), "+2 levels") << i;
  }
  EXPECT_FALSE(c.IsPlaying());
}

// The recreation plays five frames after it is asked, shows the largest restored value once the first stage has
// filled past its share, and its stage texts change on their own clock to the completion text.
TEST_F(TrainingAnimationTest, TheRecreationShowsTheRestoredConditionOnceTheFirstStageHasFilledFarEnough) {
  auto& c = Play<RecreationTrainingAnimationController>(
      "TrainingRecreationSummary",
      Result({Gain("CONDITION", "", 20, 1), Gain("CONDITION", "", 35, 2), Gain("CONDITION", "", 10, 3)}));
  for (int i = 0; i < 4; ++i) rt->Frame(1 / 60.f);
  EXPECT_FALSE(c.IsPlaying());
  Run(0.2f);
  ASSERT_TRUE(c.IsPlaying());
  EXPECT_FALSE(c._conditionContainer->ActiveSelf());
  while (c.StepsProgress()[0] <= 30) Run(1 / 30.f);
  Run(1 / 30.f);
  EXPECT_TRUE(c._conditionContainer->ActiveSelf());
  EXPECT_EQ(c._conditionString->Value(), "+ 35 %");
  EXPECT_EQ(c._descriptionText->GetTerm().rfind("Popup/Training/RewardAnimation/Recreation/StageOne/", 0), 0u);
  Run(9);
  EXPECT_EQ(c._descriptionText->GetTerm(), "Popup/Training/RewardAnimation/TrainingComplete");
  EXPECT_FALSE(c._skipButton->ActiveSelf());
  EXPECT_TRUE(c._conditionContainer->ActiveSelf());
}

// A summary closed and opened again draws what a first opening draws: a new result shows its own rows and values,
// and each frame's kept list, the same result's or a new one's, draws as a list drawn from nothing.
TEST_F(TrainingAnimationTest, ASummaryOpenedAgainDrawsWhatAFirstOpeningDraws) {
  fakes::FakeText text;
  UiSystem::Get().SetViewport({1080, 2160});
  Object& modal = game->Library().Instantiate("TrainingAttributeSummary", *root);
  auto& c = *modal.Find("Frame/Panel/Animated")->Get<TrainingAnimationController>();
  ModalTransition& frame = *modal.Find("Frame")->Get<ModalTransition>();
  DrawList kept;
  auto expectAsANewList = [&](const char* after) {
    tolva::testing::CompareWithNewList(kept, after, [&](const DrawCmd& a, const DrawCmd& b, size_t i) {
      if (a.kind == DrawCmd::Kind::Quad) {
        const Rect &p = a.quad.rect, &q = b.quad.rect;
        EXPECT_TRUE(std::abs(p.x - q.x) < 1e-3f && std::abs(p.y - q.y) < 1e-3f && std::abs(p.w - q.w) < 1e-3f &&
                    std::abs(p.h - q.h) < 1e-3f && a.quad.color.a == b.quad.color.a)
            << after << ", quad " << i;
      }
      if (a.kind == DrawCmd::Kind::Text) EXPECT_EQ(a.text.run, b.text.run) << after << ", text " << i;
    });
  };
  auto frames = [&](int n, const char* after) {
    for (int i = 0; i < n; ++i) {
      rt->Frame(1 / 30.f);
      UiSystem::Get().BuildDrawList(kept);
      expectAsANewList(after);
    }
  };
  auto open = [&](Ptr<model::TrainingResult> result) {
    game->Get<TrainingResultEvent>("ShowAttributeTrainingSummary").Invoke(result);
    frames(3, "opening");
  };
  auto close = [&] {
    c.FinishAnimation();
    frame.PlayOut();
    frames(30, "closing");
    ASSERT_EQ(kept.Size(), 0u) << "closed, the summary draws nothing";
  };
  auto insight = Result({Gain("ATTRIBUTE", "PERCEPTION", 4, 1)});
  frames(2, "built");
  open(insight);
  ASSERT_GT(kept.Size(), 0u);
  frames(80, "counting");
  ASSERT_TRUE(RowShown(c.stats[0]));
  EXPECT_EQ(Shown(c.stats[0].Title), "Insight");
  close();

  // Another result: its own rows, counted from nothing.
  open(Result({Gain("ATTRIBUTE", "PRECISION", 5, 1), Gain("ATTRIBUTE", "KNOWLEDGE", 2, 2)}));
  for (auto& row : c.stats) EXPECT_FALSE(RowShown(row)) << "no row shows before its stage counts";
  c.FinishAnimation();
  frames(2, "finished");
  ASSERT_EQ(c.StatResults().size(), 2u);
  EXPECT_EQ(Shown(c.stats[0].Title), "Focus");
  EXPECT_EQ(Shown(c.stats[0].Value), "+5");
  EXPECT_EQ(Shown(c.stats[1].Title), "Insight");
  EXPECT_EQ(Shown(c.stats[1].Value), "+2");
  EXPECT_FALSE(c.stats[2].Container->object().ActiveSelf());
  close();

  // The first result again, played as the first was.
  open(insight);
  frames(80, "counting again");
  EXPECT_EQ(Shown(c.stats[0].Title), "Insight");
  EXPECT_FALSE(c.stats[1].Container->object().ActiveSelf());
  c.FinishAnimation();
  frames(2, "finished again");
  EXPECT_EQ(Shown(c.stats[0].Value), "+4");
}
