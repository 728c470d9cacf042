// The tutorial's tree run as the game runs it: a controller with two sequences, the mediator beside it that
// carries the controller's own requests, and a sender whose answers the test gives when it likes.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>

#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "features/tutorial/tutorial_actions.h"
#include "features/tutorial/tutorial_requests.h"
#include "features/tutorial/tutorial_system.h"
#include "features/tutorial/tutorial_tracking.h"
#include "tests/engine/log_lines.h"

using namespace tolva;

namespace {

struct Count : IGameEventListener {
  int raised = 0;
  void Invoke() override { ++raised; }
};

/// A call that counts how often it runs.
Callbacks::Call Counting(Entity& target, int& count) {
  Callbacks::Call call;
  call.target = Handle<Entity>(&target);
  call.op.call = [&count](Entity*, const Arg&) { ++count; };
  return call;
}

class TutorialControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    Scene& s = rt->AddScene("Tutorial_Main");
    s.Activate();
    tree = &s.Create("Tutorial");
    tree->SetActive(false);
    controller = &tree->Add<TutorialController>();
    mediator = &tree->Add<TutorialTriggerMediator>();
    Object& overlay = tree->AddChild("Overlay");
    controller->OverlayCanvas = &overlay;
    controller->DarkOverlay = &overlay.AddChild("Dark").Add<CutoutOverlay>();
    controller->DarkOverlay->object().SetActive(false);
    controller->InputBlocker = &overlay.AddChild("Blocker").Add<CutoutOverlay>();
    controller->InputBlocker->SetEnabled(false);
    controller->RenderTextureCanvas = &overlay.AddChild("Holes");
    controller->CutoutTemplate = &tree->AddChild("CutoutTemplate");
    controller->CutoutTemplate->SetActive(false);
    controller->CutoutTemplate->Add<DarkOverlayCutout>();
    suppress = &rt->assets().Create<GlobalGameEvent>("Suppress");
    allow = &rt->assets().Create<GlobalGameEvent>("Allow");
    allow->Subscribe(&allowed);
    controller->_suppressAutoPopupMessagesEvent = suppress;
    controller->_allowAutoPopupMessagesEvent = allow;
    checkpoints = &rt->assets().Create<IntListGlobalVariable>("CheckpointsCompleted");
    mediator->controller = controller;
    mediator->_checkpointsCompleted = checkpoints;
    a = Sequence("A", 10, 2, true);
    b = Sequence("B", 20, 1, false);
    controller->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
      auto* cp = dynamic_cast<backend::TutorialCheckpointsCompleteRequest*>(r.get());
      if (!cp) co_return;
      sent.push_back(cp->body.value.front());
      blocking.push_back(cp->IsBlockingInput());
      if (!hold) co_return;
      pending.emplace_back();
      Task<void> answer = pending.back().task();
      co_await answer;
    };
    tree->SetActive(true);
  }
  void TearDown() override {
    allow->Unsubscribe(&allowed);
    pending.clear();
    rt.reset();
  }

  /// A sequence of `steps` steps under the controller; the first carries checkpoint `end` + 1 when it takes part
  /// in resuming.
  TutorialSequenceData* Sequence(const std::string& name, int end, int steps, bool checkpoints) {
    auto& key = rt->assets().Create<TutorialSequenceData>(name);
    key._id = end;
    Object& o = tree->AddChild(name);
    auto& seq = o.Add<TutorialSequence>();
    seq.Id = &key;
    seq._sequenceEndCheckpointId = end;
    seq.SupportsCheckpoints = checkpoints;
    seq.SuppressAutoPopupMessages = true;
    for (int i = 0; i < steps; ++i) {
      auto& step = o.AddChild(name + std::to_string(i)).Add<TutorialStep>();
      if (i == 0 && checkpoints) {
        step.HasCheckpoint = true;
        step._checkpoint.UniqueId = end + 1;
        step._checkpoint.StepToEnable = &step;
      }
    }
    return &key;
  }
  TutorialSequence& Seq(TutorialSequenceData* key) { return *controller->GetSequence(key); }
  TutorialStep& StepOf(TutorialSequenceData* key, int n) { return *Seq(key).GetStep(n); }
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) rt->Frame(dt);
  }
  void Answer(bool fail = false) {
    auto c = std::move(pending.front());
    pending.pop_front();
    if (fail)
      c.SetException(std::make_exception_ptr(std::runtime_error("refused")));
    else
      c.SetResult();
  }

  std::unique_ptr<Runtime> rt;
  Object* tree = nullptr;
  TutorialController* controller = nullptr;
  TutorialTriggerMediator* mediator = nullptr;
  GlobalGameEvent *suppress = nullptr, *allow = nullptr;
  IntListGlobalVariable* checkpoints = nullptr;
  Count allowed;
  TutorialSequenceData *a = nullptr, *b = nullptr;
  std::vector<int> sent;
  std::vector<bool> blocking;
  bool hold = false;
  std::deque<Completion<void>> pending;
};

TEST_F(TutorialControllerTest, StepsAdvanceReportTheirCheckpointsAndTheEndBlocksInput) {
  controller->BeginSequence(a);
  EXPECT_EQ(controller->CurrentSequence.get(), a);
  EXPECT_TRUE(controller->OverlayCanvas->ActiveSelf());
  EXPECT_TRUE(controller->IsInputBlocked());
  EXPECT_TRUE(StepOf(a, 0).IsShown());
  controller->ShowNextStep(a);
  Frames(1);
  EXPECT_TRUE(StepOf(a, 1).IsShown());
  EXPECT_FALSE(StepOf(a, 0).IsShown());
  controller->ShowNextStep(a);
  Frames(1);
  EXPECT_EQ(sent, (std::vector<int>{11, 10}));
  EXPECT_EQ(blocking, (std::vector<bool>{false, true}));
  EXPECT_TRUE(controller->IsSequenceComplete(a));
  EXPECT_FALSE(controller->CurrentSequence);
  EXPECT_FALSE(controller->OverlayCanvas->ActiveSelf());
  EXPECT_FALSE(controller->IsInputBlocked());
  EXPECT_EQ(allowed.raised, 1);
}

// The clean-up of a sequence that a new one replaced arrives when its end checkpoint returns: it must leave the
// new sequence's canvas, blocker and key as they are.
TEST_F(TutorialControllerTest, TheEndOfAReplacedSequenceLeavesTheNewOneRunning) {
  hold = true;
  controller->BeginSequence(a);
  controller->BeginSequence(b);
  ASSERT_EQ(sent, (std::vector<int>{10}));
  EXPECT_EQ(controller->CurrentSequence.get(), b);
  Answer();
  Frames(1);
  EXPECT_EQ(controller->CurrentSequence.get(), b);
  EXPECT_TRUE(controller->OverlayCanvas->ActiveSelf());
  EXPECT_TRUE(controller->IsInputBlocked());
  EXPECT_TRUE(controller->HasDarkOverlay());
  EXPECT_TRUE(StepOf(b, 0).IsShown());
  // The same through resuming at a checkpoint of another sequence.
  controller->SkipToStep(a, 1);
  ASSERT_EQ(sent.back(), 20);
  Answer();
  Frames(1);
  EXPECT_EQ(controller->CurrentSequence.get(), a);
  EXPECT_TRUE(controller->IsInputBlocked());
}

// Advancing from the last step hides it once; a further advance or end while the end checkpoint is in flight
// changes nothing, and the popup hold is released once.
TEST_F(TutorialControllerTest, AnEndingSequenceHidesItsLastStepOnceAndEndsOnce) {
  tolva::testing::LogLines log;
  hold = true;
  int left = 0;
  TutorialStep& last = StepOf(a, 1);
  last.OnLeaveStep.Add(Counting(last, left));
  Object& authored = last.object().AddChild("Frame");
  auto& cut = authored.Add<DarkOverlayCutout>();
  last.Cutouts.emplace_back(&cut);
  controller->SkipToStep(a, 1);
  controller->ShowNextStep(a);
  Frames(1);
  ASSERT_EQ(pending.size(), 1u);
  controller->ShowNextStep(a);
  controller->EndSequence(a);
  Frames(1);
  Answer();
  Frames(1);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Trying to Hide cutout"), 0);
  EXPECT_EQ(sent, (std::vector<int>{10}));
  EXPECT_EQ(allowed.raised, 1);
  EXPECT_FALSE(controller->CurrentSequence);
}

TEST_F(TutorialControllerTest, AFailedEndCheckpointLeavesNoOverlayCanvasOrPopupHold) {
  hold = true;
  controller->BeginSequence(b);
  controller->ShowNextStep(b);
  Frames(1);
  ASSERT_EQ(pending.size(), 1u);
  Answer(true);
  Frames(10);
  EXPECT_FALSE(controller->CurrentSequence);
  EXPECT_FALSE(controller->OverlayCanvas->ActiveSelf());
  EXPECT_FALSE(controller->IsInputBlocked());
  EXPECT_FALSE(controller->DarkOverlay->object().ActiveSelf());
  EXPECT_EQ(allowed.raised, 1);
}

// A lesson hands over to the next through its end callbacks: they run once its end checkpoint is stored and it is
// still the current one, never after a refused end or once another sequence has replaced it.
TEST_F(TutorialControllerTest, TheEndCallbacksRunOnceTheEndIsStoredOnly) {
  hold = true;
  int ended = 0;
  Seq(b).OnEnded.Add(Counting(Seq(b), ended));
  controller->BeginSequence(b);
  controller->ShowNextStep(b);
  Frames(1);
  EXPECT_EQ(ended, 0) << "before the end checkpoint is answered";
  Answer();
  Frames(1);
  EXPECT_EQ(ended, 1);
  controller->BeginSequence(b);
  controller->ShowNextStep(b);
  Frames(1);
  Answer(true);
  Frames(1);
  EXPECT_EQ(ended, 1) << "a refused end";
  controller->BeginSequence(b);
  controller->BeginSequence(a);
  Answer();
  Frames(1);
  EXPECT_EQ(ended, 1) << "replaced by another";
  EXPECT_EQ(controller->CurrentSequence.get(), a);
}

TEST_F(TutorialControllerTest, TheLastOverlayRequestWinsOverARunningFade) {
  controller->SetDarkOverlay(true);
  Frames(10);
  EXPECT_FLOAT_EQ(controller->DarkOverlayLevel(), 0.75f);
  controller->SetDarkOverlay(false);
  Frames(2);
  controller->SetDarkOverlay(true);
  Frames(10);
  EXPECT_TRUE(controller->DarkOverlay->object().ActiveSelf());
  EXPECT_FLOAT_EQ(controller->DarkOverlayLevel(), 0.75f);
  // Asked for what it already shows: no new fade.
  controller->SetDarkOverlay(true);
  EXPECT_FLOAT_EQ(controller->DarkOverlayLevel(), 0.75f);
}

// A step's waits end with it: a cut-out for a target that comes only after the step was hidden is never made, and
// a press asked for by a hidden step never reaches the button.
TEST_F(TutorialControllerTest, AHiddenStepsWaitsNeitherCutNorPress) {
  TutorialStep& first = StepOf(a, 0);
  first.HighlightTargets.push_back({"HomeScrims", {}});
  auto& action = first.object().Add<TutorialAction>();
  action._buttonToClickReference.id = "HomeScrims";
  controller->BeginSequence(a);
  action.ClickButtonReference();
  Frames(2);
  controller->ShowNextStep(a);
  Frames(2);
  ASSERT_FALSE(first.IsShown());
  Scene& main = rt->AddScene("Main");
  main.Activate();
  Object& target = main.Create("Scrims");
  target.tags.push_back("HomeScrims");
  int pressed = 0;
  auto& button = target.Add<Button>();
  button.onClick.Add(Counting(button, pressed));
  Frames(5);
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(controller->RenderTextureCanvas->ChildCount(), 0u);
  EXPECT_TRUE(first.DynamicallyCreatedCutouts.empty());
}

TEST_F(TutorialControllerTest, AStepCutsOutItsTargetWhileItShows) {
  Scene& main = rt->AddScene("Main");
  main.Activate();
  Object& target = main.Create("Scrims");
  target.tags.push_back("HomeScrims");
  StepOf(a, 0).HighlightTargets.push_back({"HomeScrims", {}});
  controller->BeginSequence(a);
  Frames(2);
  ASSERT_EQ(StepOf(a, 0).DynamicallyCreatedCutouts.size(), 1u);
  EXPECT_EQ(controller->DarkOverlay->Holes().size(), 1u);
  controller->ShowNextStep(a);
  Frames(2);
  EXPECT_EQ(controller->DarkOverlay->Holes().size(), 0u);
}

TEST_F(TutorialControllerTest, AFeatureTutorialAskedForAgainWhileItRunsGoesOn) {
  hold = true;
  mediator->BeginFeatureTutorial(b);
  ASSERT_EQ(controller->CurrentSequence.get(), b);
  mediator->BeginFeatureTutorial(b);
  Frames(1);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(controller->CurrentSequence.get(), b);
  EXPECT_TRUE(StepOf(b, 0).IsShown());
  EXPECT_TRUE(TheTutorialProxy().completedSequences.empty());
}

TEST_F(TutorialControllerTest, ResumingStartsAtTheLastCompletedCheckpoint) {
  checkpoints->Set(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{11}));
  mediator->ResumeTutorial();
  EXPECT_EQ(controller->CurrentSequence.get(), a);
  EXPECT_TRUE(StepOf(a, 0).IsShown());
  // A sequence whose end checkpoint is stored does not come back.
  checkpoints->Set(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{11, 10}));
  controller->DisableTutorial();
  controller->CurrentSequence.reset();
  mediator->ResumeTutorial();
  EXPECT_FALSE(controller->CurrentSequence);
}

}  // namespace

namespace {

// Ending the tutorial (a skip at its first step) forgets the tutorial's own match, never the league match home
// shows; it stores 299 before it ends the tutorial with the backend.
TEST(TutorialSystemTest, CompletingForgetsTheTutorialMatchOnlyAndStoresItsEndFirst) {
  Runtime rt(std::make_unique<ManualClock>());
  auto& sys = rt.assets().Create<TutorialSystem>("TutorialSystem");
  auto& current = rt.assets().Create<MatchMetadataGlobalVariable>("CurrentMatch");
  sys._currentMatch = &current;
  std::vector<std::string> sent;
  sys.send = [&](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
    sent.push_back(r->Name());
    co_return;
  };
  struct Case {
    int64_t id;
    const char* type;
    bool kept;
  } cases[] = {{42, "SEASON_GROUP", true}, {-1, "TUTORIAL", false}};
  for (const Case& c : cases) {
    auto match = std::make_shared<model::MatchMetadata>();
    match->matchId = c.id;
    match->type = c.type;
    current.Set(match);
    sys.Complete();
    EXPECT_EQ(current.Value() != nullptr, c.kept) << c.type;
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"TutorialCheckpointsCompleteRequest", "TutorialCompleteRequest",
                                            "TutorialCheckpointsCompleteRequest", "TutorialCompleteRequest"}));
}

// The start applies the state's checkpoints before its team: a team not known yet is taken for one in the
// tutorial, so that the fixed checkpoints of a team past it do not end the lessons it has still to play.
TEST(TutorialSystemTest, CheckpointsOfATeamNotKnownYetGetNoneOfTheFixedOnes) {
  Runtime rt(std::make_unique<ManualClock>());
  auto& sys = rt.assets().Create<TutorialSystem>("TutorialSystem");
  auto& done = rt.assets().Create<IntListGlobalVariable>("CheckpointsCompleted");
  auto& team = rt.assets().Create<TeamGlobalVariable>("OwnTeam");
  sys._checkpointsCompleted = &done;
  sys._ownTeam.UseGlobal(&team);
  auto sorted = [&] {
    auto v = *done.Value();
    std::sort(v.begin(), v.end());
    return v;
  };
  sys.CompleteCheckpointsLocally({299});
  EXPECT_EQ(sorted(), (std::vector<int32_t>{0, 299, 300}));
  team.Set(std::make_shared<model::Team>());  // known, and past the tutorial
  sys.CompleteCheckpointsLocally({});
  EXPECT_EQ(sorted(), (std::vector<int32_t>{0, 99, 299, 300, 399, 400, 499, 500, 599}));
}

}  // namespace
