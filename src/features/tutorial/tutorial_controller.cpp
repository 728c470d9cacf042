/*
 * Runs the tutorial as a tree: the controller collects the sequences below it, a sequence shows
 * its child objects as steps one after another, and a step puts up the dimming, the input block
 * and the cut-outs. An advance waits for the frame's end, hides the step, completes its checkpoint
 * and shows the next; past the last step the controller ends the sequence and cleans up.
 * `CurrentSequence` says whose the shared layers are, so late tasks compare their key with it.
 * `Register` must run before a sequence can be found by key.
 */
#include "features/tutorial/tutorial_controller.h"

#include <algorithm>

#include "engine/content/library.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/scene/runtime.h"
#include "features/tutorial/tutorial_analytics.h"
#include "features/tutorial/tutorial_notifications.h"
#include "features/tutorial/tutorial_requests.h"
#include "features/tutorial/tutorial_tracking.h"
#include "framework/animations.h"

namespace tolva {

std::string TutorialSequenceData::ToString() const { return Name() + " [" + std::to_string(_id) + "]"; }

namespace {

// Searches depth first. An inactive object ends the search of its whole subtree, since nothing
// below it can be on show.
Object* FindTagged(Object& o, const std::string& tag) {
  if (!o.ActiveInHierarchy()) return nullptr;
  if (o.HasTag(tag)) return &o;
  for (auto& c : o.Children())
    if (Object* hit = FindTagged(*c, tag)) return hit;
  return nullptr;
}

}  // namespace

namespace {

/// The first object on show along the path of names below `at`: of several children of one name (the modals of a
/// scene share theirs), each is tried in turn.
Object* FindShown(Object& at, std::string_view path) {
  // For "BottomCanvas/BottomBar" the cut is 12: the name is "BottomCanvas" and the search goes on
  // below that child with "BottomBar". That call finds no slash, so its name is the whole rest and
  // the matching child is the answer.
  const size_t cut = path.find('/');
  const std::string_view name = path.substr(0, cut);
  for (auto& c : at.Children()) {
    if (c->name != name || !c->ActiveSelf()) continue;
    if (cut == std::string_view::npos) return c.get();
    if (Object* hit = FindShown(*c, path.substr(cut + 1))) return hit;
  }
  return nullptr;
}

}  // namespace

Object* TutorialTarget::Resolve() {
  // The last hit is reused while it is on show. Once hidden or destroyed it is dropped and the
  // search starts afresh, so a target can move on to another object with the same tag or path.
  if (Object* o = found.get(); o && o->ActiveInHierarchy()) return o;
  found.reset();
  if (id.empty() || !Runtime::HasCurrent()) return nullptr;
  // A path of names from a scene's root ("BottomCanvas/BottomBar/Buttons/Scrims"), else a tag.
  const bool path = id.find('/') != std::string::npos;
  // The first scene with a hit wins. `FindShown` tests the active flag of each object below the
  // root but not the root's own, hence the extra check of the hierarchy.
  for (auto& s : Runtime::Current().Scenes())
    if (Object* hit = path ? FindShown(s->Root(), id) : FindTagged(s->Root(), id); hit && hit->ActiveInHierarchy()) {
      found = hit;
      return hit;
    }
  return nullptr;
}

void TutorialCheckpoint::Complete(TutorialController& controller) {
  // Set before the request is sent, so the checkpoint counts as done while the server's answer is
  // still out.
  Completed = true;
  controller.CompleteCheckpointInBackground(UniqueId);
}

// ---- step

void TutorialStep::Describe(Fields& f) {
  f("Sequence", Sequence)("HasCheckpoint", HasCheckpoint)("_checkpoint", _checkpoint);
  f("HighlightTargets", HighlightTargets)("MaskingTargets", MaskingTargets)("Cutouts", Cutouts);
  f("CutoutTemplate", CutoutTemplate)("CutoutMaskTemplate", CutoutMaskTemplate)("DarkOverlayCanvas", DarkOverlayCanvas);
  f("IsBlockingInput", IsBlockingInput, true)("HasDarkOverlay", HasDarkOverlay, true);
  f("OnEnterStep", OnEnterStep)("OnLeaveStep", OnLeaveStep)("SkippableIntroAnimations", SkippableIntroAnimations);
  f.Op("Show", &TutorialStep::Show).Op("Hide", &TutorialStep::Hide);
  f.Op("SkipIntroAnimation", &TutorialStep::SkipIntroAnimation);
}

void TutorialStep::OnAfterLoad() {
  // A checkpoint resumes at the step that carries it unless the author named another.
  if (HasCheckpoint && !_checkpoint.StepToEnable) _checkpoint.StepToEnable = this;
}

TutorialController* TutorialStep::Controller() const { return object().GetInParent<TutorialController>(); }

// The place among the siblings is the step's number, so reordering the children in the scene
// renumbers the steps.
int TutorialStep::Number() const { return object().SiblingIndex(); }

bool TutorialStep::HasIntroAnimationCompleted() const {
  // Empty entries count as complete, and so does an empty list: a step without intro animations
  // advances on the first tap.
  return std::ranges::all_of(SkippableIntroAnimations, [](auto& a) { return !a || a->IsComplete(); });
}

void TutorialStep::SkipIntroAnimation() {
  for (auto& a : SkippableIntroAnimations)
    if (a) a->SkipToEnd();
}

void TutorialStep::Show() {
  // Taken from the parent at each showing; a step whose parent is no sequence keeps the value it
  // was given.
  if (auto* seq = object().Parent() ? object().Parent()->Get<TutorialSequence>() : nullptr) Sequence = seq->Id;
  shown_ = true;
  // Numbers this showing. If a step is shown, hidden and shown again, a cut-out task from showing
  // 1 finds the count at 2 and stops, although `shown_` is true once more.
  const uint64_t showing = ++shows_;
  // A step that does not block input leaves the blocker as it is; taking the block away is the job
  // of the blocking step's `Hide`.
  if (TutorialController* c = Controller()) {
    c->SetDarkOverlay(HasDarkOverlay);
    if (IsBlockingInput) c->SetInputBlocked(true);
  }
  object().SetActive(true);
  // Drops finished tasks so the list does not grow with each showing. Those still waiting stay and
  // end themselves by the show count.
  std::erase_if(creating_, [](const Task<void>& t) { return t.IsDone(); });
  // Each target has a task of its own, so one that is slow to appear does not hold up the others.
  for (auto& t : HighlightTargets) creating_.push_back(CreateCutout(CutoutTemplate, t, showing));
  for (auto& t : MaskingTargets) creating_.push_back(CreateCutout(CutoutMaskTemplate, t, showing));
  for (auto& c : Cutouts)
    if (c) c->Show(DarkOverlayCanvas);
  // Comes last, so the callbacks find the step active and its layers set; cut-outs may still be
  // waiting for their targets.
  OnEnterStep.Invoke();
}

// The arguments are taken by value because the task can outlive the loop in `Show` that started
// it. The target's copy also keeps its own cached hit.
Task<void> TutorialStep::CreateCutout(Handle<Object> templ, TutorialTarget target, uint64_t showing) {
  if (!templ || !DarkOverlayCanvas) co_return;
  Object& copy = ContentLibrary::Clone(*templ, *DarkOverlayCanvas);
  // Stays off until there is a target to follow; otherwise a hole would appear at the template's
  // own place.
  copy.SetActive(false);
  Handle<Object> held(&copy);
  // Lets `Hide` destroy the copy while this task is still waiting.
  pendingCopies_.push_back(held);
  Object* on = nullptr;
  while (!(on = target.Resolve())) {
    co_await wait::EndOfFrame{};
    // Hidden meanwhile (or shown anew): `Hide` has taken the copy away with the showing it belonged to.
    if (!shown_ || shows_ != showing || !held) co_return;
  }
  auto* cut = held->Get<DarkOverlayCutout>();
  // Follows before it is switched on, so the cut-out is not shown before it has its target.
  if (cut) cut->Follow(on);
  held->SetActive(true);
  std::erase(pendingCopies_, held);
  if (cut) DynamicallyCreatedCutouts.emplace_back(cut);
}

void TutorialStep::Hide() {
  // Makes a second call harmless: after the last step both `ShowNextStep` and `End` hide the same
  // step, and `OnLeaveStep` must run once.
  if (!shown_) return;
  shown_ = false;
  log::Info("Hide Tutorial Step " + (Sequence ? Sequence->ToString() : std::string("-")) + " / " + object().name);
  TutorialController* c = Controller();
  // Lifts the block if this step set it. When a blocking step follows, its `Show` sets it again.
  if (IsBlockingInput && c) c->SetInputBlocked(false);
  object().SetActive(false);
  for (auto& cut : Cutouts)
    if (cut) cut->Hide();
  // Authored cut-outs are hidden and used again, but these copies are destroyed, as the next
  // `Show` makes new ones.
  for (auto& cut : DynamicallyCreatedCutouts)
    if (cut) cut->object().Destroy();
  DynamicallyCreatedCutouts.clear();
  // Copies whose target never came: they go with the step, not some frames later.
  for (auto& copy : pendingCopies_)
    if (copy) copy->Destroy();
  pendingCopies_.clear();
  // Runs after the lists are emptied, so a callback may show this step again without its new
  // cut-outs being swept away.
  OnLeaveStep.Invoke();
}

// ---- sequence

void TutorialSequence::Describe(Fields& f) {
  f("Id", Id)("CurrentStepId", CurrentStepId)("_AnalyticsSystem", _AnalyticsSystem);
  f("_sequenceEndCheckpointId", _sequenceEndCheckpointId)("SupportsCheckpoints", SupportsCheckpoints);
  f("SuppressAutoPopupMessages", SuppressAutoPopupMessages)("PreventAllowAutoPopupAtEnd", PreventAllowAutoPopupAtEnd);
  f("OnEnded", OnEnded);
}

void TutorialSequence::OnEnable() {
  if (!Id) log::Error("TutorialSequence Id = null - " + object().name);
  for (size_t i = 0; i < object().ChildCount(); ++i)
    if (!object().Child(i).Get<TutorialStep>())
      log::Warn("Child " + std::to_string(i) + " (" + object().Child(i).name +
                ") has no TutorialStep component - this will crash!");
}

// Counts children, not step components, so that step numbers and child indices stay the same
// thing.
int TutorialSequence::StepCount() const { return static_cast<int>(object().ChildCount()); }

TutorialStep* TutorialSequence::GetStep(int n) const {
  // With three children, 0 to 2 are valid, while -1 and 3 give null. A child without a step
  // component gives null too, so callers must test the result.
  if (n < 0 || n >= StepCount()) return nullptr;
  return object().Child(static_cast<size_t>(n)).Get<TutorialStep>();
}

void TutorialSequence::ConfigureSteps(Handle<Object> highlight, Handle<Object> mask, Handle<Object> canvas) {
  for (int i = 0; i < StepCount(); ++i)
    if (TutorialStep* s = GetStep(i)) {
      s->CutoutTemplate = highlight;
      s->CutoutMaskTemplate = mask;
      s->DarkOverlayCanvas = canvas;
    }
}

// Switches the objects off directly instead of through `Hide`, so no `OnLeaveStep` callbacks run.
void TutorialSequence::DisableAllSteps() {
  for (int i = 0; i < StepCount(); ++i) object().Child(static_cast<size_t>(i)).SetActive(false);
}

const std::vector<TutorialCheckpoint*>& TutorialSequence::Checkpoints() {
  // Built on first use and then kept, so steps or checkpoints added later are not seen. The list
  // holds plain pointers into the steps and to `end_`, so both must outlive it. After the error
  // below it stays empty, and the next call tries again.
  if (!checkpoints_.empty()) return checkpoints_;
  end_.UniqueId = _sequenceEndCheckpointId;
  end_.Name = (Id ? Id->ToString() : object().name) + " Completed";
  if (!SupportsCheckpoints) {
    // With the end checkpoint as the sole entry it is both first and last, so `HasStarted` and
    // `HasEnded` change together.
    checkpoints_ = {&end_};
    return checkpoints_;
  }
  TutorialStep* first = GetStep(0);
  if (!first || !first->Checkpoint()) {
    log::Error("First step of tutorial sequence " + object().name +
               " has no checkpoint. Either add the checkpoint, or set SupportsCheckpoints to false");
    return checkpoints_;
  }
  // Keeps child order with the end last, which `HasStarted` and `HasEnded` rely on: checkpoints on
  // steps 0 and 2 give step 0, step 2, end.
  for (int i = 0; i < StepCount(); ++i)
    if (TutorialStep* s = GetStep(i); s && s->Checkpoint()) checkpoints_.push_back(s->Checkpoint());
  checkpoints_.push_back(&end_);
  return checkpoints_;
}

bool TutorialSequence::HasStarted() {
  auto& list = Checkpoints();
  // An empty list counts as neither started nor ended.
  return !list.empty() && list.front()->Completed;
}

bool TutorialSequence::HasEnded() {
  auto& list = Checkpoints();
  return !list.empty() && list.back()->Completed;
}

TutorialCheckpoint* TutorialSequence::LastCompleteCheckpoint() {
  // A finished sequence has nothing to resume.
  if (HasEnded()) return nullptr;
  auto& list = Checkpoints();
  // Searches from the back, so the furthest one wins: with steps 0 and 2 done and the end open,
  // the answer is step 2's.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->Completed) return *it;
  return nullptr;
}

void TutorialSequence::Begin() { SkipToStep(0); }

void TutorialSequence::SkipToStep(int step) {
  // Clears the mark of an earlier end; with it set, `ShowNextStep` would ignore the new run.
  ending_ = false;
  DisableAllSteps();
  CurrentStepId = step;
  // The sequence's object goes on before the step is shown, so the step is not held inactive by
  // its parent when `OnEnterStep` runs. A number out of range leaves the sequence on with no step
  // showing.
  object().SetActive(true);
  if (TutorialStep* s = GetStep(step)) s->Show();
}

void TutorialSequence::ShowNextStep() {
  // Advances that arrive while the end checkpoint is being stored are ignored.
  if (ending_) return;
  TutorialStep* step = GetStep(CurrentStepId);
  if (step) {
    step->Hide();
    // A checkpoint is completed on leaving its step, so a player who quits during the step has not
    // passed it.
    if (TutorialCheckpoint* cp = step->Checkpoint(); cp && Controller) cp->Complete(*Controller);
  }
  // Raised before the number goes up, so it names the step just finished.
  if (_AnalyticsSystem && Id) _AnalyticsSystem->Raise<analytics::OnTutorialStepComplete>(Id->Id(), CurrentStepId);
  // With three steps, number 2 is the last: 2 + 1 reaches the count and the sequence ends, while 1
  // moves on to 2.
  if (CurrentStepId + 1 >= StepCount()) {
    if (Controller) Controller->EndSequence(Id);
    return;
  }
  ++CurrentStepId;
  if (TutorialStep* next = GetStep(CurrentStepId)) next->Show();
}

Task<void> TutorialSequence::End() {
  if (ending_) co_return;
  // Set before the step is hidden, since its `OnLeaveStep` callbacks may ask for the next step or
  // the end again.
  ending_ = true;
  if (TutorialStep* s = GetStep(CurrentStepId)) s->Hide();
  object().SetActive(false);
  Handle<TutorialController> controller = Controller;
  try {
    // The `true` asks for input to be blocked during this request, unlike the checkpoints
    // completed in the background.
    if (controller) co_await controller->CompleteCheckpoint(_sequenceEndCheckpointId, true);
  } catch (...) {
    // Takes the mark back so the sequence can be ended again, then passes the failure on to the
    // controller.
    ending_ = false;
    throw;
  }
  ending_ = false;
}

// ---- controller

void TutorialController::Describe(Fields& f) {
  f("_api", _api)("OverlayCanvas", OverlayCanvas)("RenderTextureCanvas", RenderTextureCanvas);
  f("DarkOverlay", DarkOverlay)("InputBlocker", InputBlocker);
  f("CutoutTemplate", CutoutTemplate)("CutoutMaskTemplate", CutoutMaskTemplate);
  f("DarkOverlayFadeDuration", DarkOverlayFadeDuration, 0.5f)("DarkOverlayAlpha", DarkOverlayAlpha, 0.75f);
  f("_suppressAutoPopupMessagesEvent", _suppressAutoPopupMessagesEvent);
  f("_allowAutoPopupMessagesEvent", _allowAutoPopupMessagesEvent);
  f.Op("EnableTutorial", &TutorialController::EnableTutorial)
      .Op("DisableTutorial", &TutorialController::DisableTutorial);
  f.Op("CompleteCheckpointInBackground", &TutorialController::CompleteCheckpointInBackground);
}

void TutorialController::OnEnable() { Register(); }

void TutorialController::Register() {
  // The cut-outs are the holes of both layers.
  for (CutoutOverlay* layer : {DarkOverlay.get(), InputBlocker.get()})
    if (layer && !layer->holes) layer->holes = RenderTextureCanvas;
  std::vector<TutorialSequence*> found;
  object().GetAllInChildren(found, true);
  for (TutorialSequence* s : found) {
    // A sequence without an id could not be looked up by key, so it gets no controller and is not
    // switched off here.
    if (!s->Id) continue;
    // One entry per id: a second sequence with the same id, or the same one registered again,
    // replaces the first and leaves a warning.
    auto it = std::ranges::find_if(TutorialSequences, [&](auto& e) { return e.first == s->Id; });
    if (it != TutorialSequences.end()) {
      log::Warn("TutorialSequence " + s->Id->ToString() + " registered more than once!");
      it->second = s;
    } else {
      TutorialSequences.emplace_back(s->Id, s);
    }
    s->Controller = this;
    // Stays off until `SkipToStep` switches it on.
    s->object().SetActive(false);
    s->ConfigureSteps(CutoutTemplate, CutoutMaskTemplate, RenderTextureCanvas);
  }
}

TutorialSequence* TutorialController::GetSequence(const Handle<TutorialSequenceData>& key) const {
  if (!key) return nullptr;
  for (auto& [k, s] : TutorialSequences)
    if (k == key) return s.get();
  return nullptr;
}

bool TutorialController::IsSequenceComplete(const Handle<TutorialSequenceData>& key) const {
  return key && std::ranges::find(complete_, key.get()) != complete_.end();
}

bool TutorialController::IsInputBlocked() const { return InputBlocker && InputBlocker->Enabled(); }

void TutorialController::SetInputBlocked(bool blocked) {
  if (InputBlocker) InputBlocker->SetEnabled(blocked);
}

float TutorialController::DarkOverlayLevel() const {
  // A hidden overlay counts as 0 whatever alpha its colour still holds.
  return DarkOverlay && DarkOverlay->object().ActiveSelf() ? DarkOverlay->color.a : 0.f;
}

void TutorialController::SetDarkOverlay(bool on) {
  if (!DarkOverlay) return;
  // The last request decides, also while a fade the other way still runs (its end would hide the overlay).
  if (on == overlayWanted_ && (fade_.IsPlaying() || DarkOverlay->object().ActiveSelf() == on)) return;
  overlayWanted_ = on;
  // The old fade must go first: the end of a fade-out would switch off the overlay that is being
  // turned on.
  fade_.Kill();
  // The tween's functions capture a handle and test it at each call, so an overlay destroyed in
  // mid-fade is skipped.
  Handle<CutoutOverlay> overlay = DarkOverlay;
  auto set = [overlay](float a) {
    if (!overlay) return;
    Color c = overlay->color;
    c.a = a;
    overlay->SetColor(c);
  };
  auto get = [overlay] { return overlay ? overlay->color.a : 0.f; };
  auto& tweens = TweenSystem::Get();
  // Each fade starts from its own end of the range, even if it interrupts the other: in from 0,
  // out from `DarkOverlayAlpha`, 0.75 by default.
  if (on) {
    DarkOverlay->object().SetActive(true);
    set(0);
    fade_ = tweens.To<float>(this, get, set, DarkOverlayAlpha, DarkOverlayFadeDuration);
  } else {
    set(DarkOverlayAlpha);
    fade_ = tweens.To<float>(this, get, set, 0.f, DarkOverlayFadeDuration).OnComplete([overlay] {
      if (overlay) overlay->object().SetActive(false);
    });
  }
}

void TutorialController::EnableTutorial() {
  if (OverlayCanvas) OverlayCanvas->SetActive(true);
}

void TutorialController::DisableTutorial() {
  // `CurrentSequence` stays set, so a later `EnableTutorial` finds the same sequence current.
  if (OverlayCanvas) OverlayCanvas->SetActive(false);
  SetDarkOverlay(false);
}

// Holds the tasks that callers start without awaiting. Finished ones are swept out at each call,
// and a task already done is not stored.
void TutorialController::Keep(Task<void> t) {
  std::erase_if(running_, [](const Task<void>& r) { return r.IsDone(); });
  if (!t.IsDone()) running_.push_back(std::move(t));
}

void TutorialController::RequestEndOfCurrent() {
  if (!CurrentSequence) return;
  TutorialNotification n;
  n.action = "EndSequence";
  n.sender = this;
  AppFacade::Instance().SendNotification(n);
}

void TutorialController::BeginSequence(Handle<TutorialSequenceData> sequence) {
  // Must come before `CurrentSequence` changes, as it acts on the old one. If that one's end
  // completes later, `CleanUpAfter` sees another key and leaves the layers to the new sequence.
  RequestEndOfCurrent();
  EnableTutorial();
  CurrentSequence = sequence;
  TutorialSequence* s = GetSequence(sequence);
  if (s) s->Begin();
  if (s && s->SuppressAutoPopupMessages && _suppressAutoPopupMessagesEvent) _suppressAutoPopupMessagesEvent->Invoke();
}

void TutorialController::BeginSequenceIfNotDoneYet(Handle<TutorialSequenceData> sequence,
                                                   const std::vector<Handle<TutorialSequenceData>>& done) {
  if (!sequence) return;
  // A sequence on the list is noted as complete here instead of being begun, so later calls skip
  // it even without the list.
  if (std::ranges::find(done, sequence) != done.end()) {
    if (!IsSequenceComplete(sequence)) complete_.push_back(sequence.get());
    return;
  }
  // The sequence that is already running is not started over.
  if (CurrentSequence != sequence && !IsSequenceComplete(sequence)) BeginSequence(sequence);
}

void TutorialController::SkipToStep(Handle<TutorialSequenceData> key, int step) {
  // A jump within the current sequence does not end it.
  if (CurrentSequence && CurrentSequence != key) RequestEndOfCurrent();
  CurrentSequence = key;
  EnableTutorial();
  if (TutorialSequence* s = GetSequence(key)) s->SkipToStep(step);
}

void TutorialController::ShowNextStep(Handle<TutorialSequenceData> key) { Keep(ShowNextStepAwaitable(key)); }

Task<void> TutorialController::ShowNextStepAwaitable(Handle<TutorialSequenceData> key) {
  co_await wait::EndOfFrame{};
  // Tested after the wait, because the current sequence may have ended or changed by the end of
  // the frame.
  if (!key || CurrentSequence != key) co_return;
  if (TutorialSequence* s = GetSequence(key)) s->ShowNextStep();
}

void TutorialController::EndSequence(Handle<TutorialSequenceData> key) { Keep(EndSequenceAwaitable(key)); }

Task<void> TutorialController::EndSequenceAwaitable(Handle<TutorialSequenceData> key) {
  TutorialSequence* found = GetSequence(key);
  // A second request during the end finds `ending_` set and leaves the work to the first.
  if (!found || found->IsEnding()) co_return;
  // The sequence may be destroyed while the request is out; the handle is tested before the
  // clean-up uses it.
  Handle<TutorialSequence> sequence(found);
  bool stored = true;
  try {
    co_await found->End();
  } catch (const TaskCancelled&) {
    throw;
  } catch (const std::exception&) {
    // The API client has told the player; what is left is to give the game back.
    stored = false;
  }
  // A failed end checkpoint leaves nothing of the sequence on: no dimming, no blocker, no popup hold.
  if (sequence) CleanUpAfter(*sequence, key, stored);
}

void TutorialController::CleanUpAfter(TutorialSequence& sequence, const Handle<TutorialSequenceData>& key,
                                      bool stored) {
  // The test prevents a double entry, since `CompleteCheckpoint` may have listed the sequence
  // before its request went out.
  if (stored && !IsSequenceComplete(key)) complete_.push_back(key.get());
  if (sequence.SuppressAutoPopupMessages && !sequence.PreventAllowAutoPopupAtEnd && _allowAutoPopupMessagesEvent)
    _allowAutoPopupMessagesEvent->Invoke();
  // Another sequence began while the end checkpoint was in flight: the tutorial's layers are its now.
  if (CurrentSequence != key) return;
  SetInputBlocked(false);
  SetDarkOverlay(false);
  if (OverlayCanvas) OverlayCanvas->SetActive(false);
  // Cleared before `OnEnded` runs, so a callback can begin another sequence without that one being
  // wiped here or this one being asked to end again.
  CurrentSequence.reset();
  if (stored) sequence.OnEnded.Invoke();
}

void TutorialController::MarkCompleteSequences() {
  // Asks for the first checkpoint as well as the end. Sequences already listed are passed over, so
  // it can run after each change.
  for (auto& [key, s] : TutorialSequences)
    if (s && s->HasStarted() && s->HasEnded() && !IsSequenceComplete(key)) complete_.push_back(key.get());
}

Task<void> TutorialController::CompleteCheckpoint(int32_t id, bool blockInput) {
  // Local flags come first, so progress holds while the request is out and stays if it fails. Each
  // checkpoint with this id is marked, whichever sequence it is in.
  for (auto& [key, s] : TutorialSequences)
    if (s)
      for (TutorialCheckpoint* cp : s->Checkpoints())
        if (cp->UniqueId == id) cp->Completed = true;
  MarkCompleteSequences();
  co_await send(_api,
                std::make_shared<backend::TutorialCheckpointsCompleteRequest>(std::vector<int32_t>{id}, blockInput));
}

void TutorialController::CompleteCheckpointInBackground(int32_t id) { Keep(CompleteCheckpoint(id, false)); }

void TutorialController::CompleteCheckpointsLocally(const std::vector<int32_t>& ids) {
  // Replaces the flags instead of adding to them: with ids 4 and 7, checkpoint 4 becomes complete
  // and checkpoint 9 is cleared even if it was set. Sequences already noted as complete stay so.
  for (auto& [key, s] : TutorialSequences)
    if (s)
      for (TutorialCheckpoint* cp : s->Checkpoints()) cp->Completed = std::ranges::find(ids, cp->UniqueId) != ids.end();
  MarkCompleteSequences();
}

TutorialSequence* TutorialController::FindIncompleteSequence() {
  // The first match in registration order wins. Sequences without checkpoint support are passed
  // over, having no step to resume at.
  for (auto& [key, s] : TutorialSequences)
    if (s && s->SupportsCheckpoints && s->HasStarted() && !s->HasEnded()) return s.get();
  return nullptr;
}

TOLVA_ASSET(TutorialSequenceData);
TOLVA_COMPONENT(TutorialStep);
TOLVA_COMPONENT(TutorialSequence);
TOLVA_COMPONENT(TutorialController);

}  // namespace tolva
