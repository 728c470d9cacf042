/*
 * Turns named replay signals into moments for tutorial triggers. `Relay` keeps the running counts,
 * picks the moment and calls a static method on the trigger class, and that method goes through
 * `Raise`, which walks the enabled triggers, runs the callbacks of those that match and sends at
 * most one "ShowNextStep" notification. The list of triggers and the replay's player are services
 * of the current runtime, so the components share them without knowing each other. The relay has
 * to find the player and bind to its signal track before any marker arrives here, and pausing or
 * resuming without a player of its own depends on that same search.
 */
#include "features/tutorial/tutorial_match.h"

#include <algorithm>

#include "engine/scene/runtime.h"
#include "features/tutorial/tutorial_notifications.h"

namespace tolva {

namespace {

/// The triggers listening now, for the runtime's whole life.
struct ActiveMatchvisTriggers {
  std::vector<Handle<TutorialMatchvisTrigger>> list;
};
// Hands out the live list, not a copy: code that runs callbacks while walking it must copy it
// first, as `Raise` does.
std::vector<Handle<TutorialMatchvisTrigger>>& Active() {
  return Runtime::Current().Service<ActiveMatchvisTriggers>().list;
}

// One slot for the whole runtime: the relay fills it and the pause and resume components read it.
struct MatchDirectorSlot {
  Handle<TimelinePlayer> player;
};

using Calls = Callbacks TutorialMatchvisTrigger::*;
using Flag = bool TutorialMatchvisTrigger::*;

/// Runs the moment's callbacks of every listening trigger that `selected` takes, then asks once for the next step
/// if any of them wants it. The walk is over a copy: a callback may switch triggers on or off, or destroy them.
template <class Selected>
void Raise(Calls calls, Flag flag, Selected selected) {
  // Since the walk is fixed here, a trigger that a callback enables misses the current moment and
  // hears from the next one on.
  const std::vector<Handle<TutorialMatchvisTrigger>> walk = Active();
  bool next = false;
  for (const auto& h : walk) {
    TutorialMatchvisTrigger* t = h.get();
    // Tested for each trigger just before its turn, so one that an earlier callback destroyed or
    // hid is passed over although the copy still lists it.
    if (!t || !t->object().ActiveInHierarchy() || !selected(*t)) continue;
    // Read before the callbacks run, because they may destroy the trigger and `t` would then
    // dangle.
    const bool wants = t->*flag;
    (t->*calls).Invoke();
    next = next || wants;
  }
  // The request waits until the walk is over, so it cannot change the step between two triggers'
  // callbacks. Three matching triggers with the flag set still send one notification.
  if (!next) return;
  TutorialNotification n;
  n.action = "ShowNextStep";
  AppFacade::Instance().SendNotification(n);
}

void RaiseAlways(Calls calls, Flag flag) {
  Raise(calls, flag, [](const TutorialMatchvisTrigger&) { return true; });
}

using T = TutorialMatchvisTrigger;

}  // namespace

// Each key spells its field's name letter for letter, `OnHighligthStart` included.
void TutorialMatchvisTrigger::Describe(Fields& f) {
  f("OnConditionsStart", OnConditionsStart)("OnConditionsStartNextStepWhenDone", OnConditionsStartNextStepWhenDone);
  f("OnConditionVisIndex", OnConditionVisIndex)("OnConditionVis", OnConditionVis);
  f("OnConditionVisNextStepWhenDone", OnConditionVisNextStepWhenDone);
  f("OnConditionsEnds", OnConditionsEnds)("OnConditionsEndsNextStepWhenDone", OnConditionsEndsNextStepWhenDone);
  f("OnTeamBonusStart", OnTeamBonusStart)("OnTeamBonusStartNextStepWhenDone", OnTeamBonusStartNextStepWhenDone);
  f("OnTeamBonusVisIndex", OnTeamBonusVisIndex)("OnTeamBonusVis", OnTeamBonusVis);
  f("OnTeamBonusVisNextStepWhenDone", OnTeamBonusVisNextStepWhenDone);
  f("OnTeamBonusEnds", OnTeamBonusEnds)("OnTeamBonusEndsNextStepWhenDone", OnTeamBonusEndsNextStepWhenDone);
  f("OnBansStart", OnBansStart)("OnBansStartNextStepWhenDone", OnBansStartNextStepWhenDone);
  f("OnBanVisIndex", OnBanVisIndex)("OnBanVis", OnBanVis)("OnBanVisNextStepWhenDone", OnBanVisNextStepWhenDone);
  f("OnBansEnd", OnBansEnd)("OnBansEndNextStepWhenDone", OnBansEndNextStepWhenDone);
  f("OnPicksStart", OnPicksStart)("OnPicksNextStepWhenDone", OnPicksNextStepWhenDone);
  f("OnPickVisIndex", OnPickVisIndex)("OnPickVis", OnPickVis)("OnPickVisNextStepWhenDone", OnPickVisNextStepWhenDone);
  f("OnPicksEnd", OnPicksEnd)("OnPicksEndNextStepWhenDone", OnPicksEndNextStepWhenDone);
  f("matchPhase", matchPhase)("OnPhaseStart", OnPhaseStart)("OnPhaseVisNextStepWhenDone", OnPhaseVisNextStepWhenDone);
  f("heartbeatPhase", heartbeatPhase)("heartbeatIndex", heartbeatIndex)("OnHeartbeatStart", OnHeartbeatStart);
  f("OnHeartbeatNextStepWhenDone", OnHeartbeatNextStepWhenDone);
  f("highlightPhase", highlightPhase)("highlightHeartbeatIndex", highlightHeartbeatIndex);
  f("OnHighligthStart", OnHighligthStart)("OnHighlightNextStepWhenDone", OnHighlightNextStepWhenDone);
  f("OnVictory", OnVictory)("OnVictoryNextStepWhenDone", OnVictoryNextStepWhenDone);
  f("OnResultsVis", OnResultsVis)("OnResultsNextStepWhenDone", OnResultsNextStepWhenDone);
}

void TutorialMatchvisTrigger::OnEnable() { Active().emplace_back(this, this); }

void TutorialMatchvisTrigger::OnDisable() {
  auto& list = Active();
  // Drops the handles of destroyed triggers along with this one, so the list does not gather dead
  // entries.
  std::erase_if(list, [this](const Handle<TutorialMatchvisTrigger>& h) { return !h || h.get() == this; });
}

const std::vector<Handle<TutorialMatchvisTrigger>>& TutorialMatchvisTrigger::ActiveTriggers() { return Active(); }

void T::OnConditionsStarted() { RaiseAlways(&T::OnConditionsStart, &T::OnConditionsStartNextStepWhenDone); }
void T::OnConditionVisSpecific(int32_t i) {
  // Compared without a shift, unlike phases and heartbeats: index 0 is the first one, and also
  // what a trigger holds by default.
  Raise(&T::OnConditionVis, &T::OnConditionVisNextStepWhenDone, [i](const T& t) { return t.OnConditionVisIndex == i; });
}
void T::OnConditionsEnded() { RaiseAlways(&T::OnConditionsEnds, &T::OnConditionsEndsNextStepWhenDone); }
void T::OnTeamBonusStarted() { RaiseAlways(&T::OnTeamBonusStart, &T::OnTeamBonusStartNextStepWhenDone); }
void T::OnTeamBonusVisSpecific(int32_t i) {
  Raise(&T::OnTeamBonusVis, &T::OnTeamBonusVisNextStepWhenDone, [i](const T& t) { return t.OnTeamBonusVisIndex == i; });
}
void T::OnTeamBonusEnded() { RaiseAlways(&T::OnTeamBonusEnds, &T::OnTeamBonusEndsNextStepWhenDone); }
void T::OnBansStarted() { RaiseAlways(&T::OnBansStart, &T::OnBansStartNextStepWhenDone); }
void T::OnBanVisSpecific(int32_t i) {
  Raise(&T::OnBanVis, &T::OnBanVisNextStepWhenDone, [i](const T& t) { return t.OnBanVisIndex == i; });
}
void T::OnBansEnded() { RaiseAlways(&T::OnBansEnd, &T::OnBansEndNextStepWhenDone); }
void T::OnPicksStarted() { RaiseAlways(&T::OnPicksStart, &T::OnPicksNextStepWhenDone); }
void T::OnPickVisSpecific(int32_t i) {
  Raise(&T::OnPickVis, &T::OnPickVisNextStepWhenDone, [i](const T& t) { return t.OnPickVisIndex == i; });
}
void T::OnPicksEnded() { RaiseAlways(&T::OnPicksEnd, &T::OnPicksEndNextStepWhenDone); }
void T::OnPhaseVis(int32_t phase) {
  // Phase 0 from the relay matches a trigger whose `matchPhase` is 1; a trigger left at 0 does not
  // match it.
  Raise(&T::OnPhaseStart, &T::OnPhaseVisNextStepWhenDone, [phase](const T& t) { return t.matchPhase == phase + 1; });
}
void T::OnHeartbeatVis(int32_t phase, int32_t index) {
  Raise(&T::OnHeartbeatStart, &T::OnHeartbeatNextStepWhenDone,
        [phase, index](const T& t) { return t.heartbeatPhase == phase + 1 && t.heartbeatIndex == index + 1; });
}
void T::OnHighlightVis(int32_t phase, int32_t index) {
  Raise(&T::OnHighligthStart, &T::OnHighlightNextStepWhenDone,
        [phase, index](const T& t) { return t.highlightPhase == phase + 1 && t.highlightHeartbeatIndex == index + 1; });
}
void T::OnFinishedMatchVis() { RaiseAlways(&T::OnVictory, &T::OnVictoryNextStepWhenDone); }
void T::OnMatchResultsVis() { RaiseAlways(&T::OnResultsVis, &T::OnResultsNextStepWhenDone); }

Handle<TimelinePlayer>& TutorialMatchDirector() { return Runtime::Current().Service<MatchDirectorSlot>().player; }

void PauseMatchVis::OnEnable() {
  // The component's own player comes first, then the shared one; with neither, nothing happens.
  if (TimelinePlayer* p = director ? director.get() : TutorialMatchDirector().get()) p->Pause();
}

void UnpauseMatchVis::OnEnable() {
  if (TimelinePlayer* p = director ? director.get() : TutorialMatchDirector().get()) p->Resume();
}

// Only records the return on the proxy; leaving the scene is up to the caller.
void TutorialMatchReturn::MarkReturn() {
  TutorialProxy& proxy = TheTutorialProxy();
  proxy.justReturnedFromMatch = true;
  proxy.justReturnedFromTutorialMatchIndex = 0;
  proxy.justReturnedFromMatchType = "TUTORIAL";
}

// ---- the relay

void TutorialMatchSignals::Update(float) {
  // Enabling the component again asks for updates again, and this check keeps a relay that is
  // still bound from binding a second time.
  if (bound_) return;
  Object* o = director.Resolve();
  auto* player = o ? o->Get<TimelinePlayer>() : nullptr;
  // The scene, its player or the track may not be there yet; each early return leaves updates on,
  // so the search repeats next frame.
  if (!player) return;
  TimelineTrack* track = player->timeline().Find("TutorialSignals");
  if (!track) return;
  track->Bind(Handle<TimelineReceiver>(this, this));
  bound_ = Handle<TimelinePlayer>(player, player);
  TutorialMatchDirector() = bound_;
  WantUpdates(false);
}

void TutorialMatchSignals::OnDestroy() {
  // Clears the shared slot only while it still holds this relay's player, so a player that another
  // relay has since put there stays.
  if (TutorialMatchDirector().get() == bound_.get()) TutorialMatchDirector() = {};
}

void TutorialMatchSignals::OnTimelineMarker(const std::string&, const TimelineMarker& marker) { Relay(marker.name); }

void TutorialMatchSignals::Relay(const std::string& signal) {
  constexpr std::string_view kPrefix = "TutorialSignal_";
  std::string_view s = signal;
  // The prefix is optional: "TutorialSignal_BANS_STARTING" and "BANS_STARTING" act alike. A name
  // that no branch knows is ignored.
  if (s.starts_with(kPrefix)) s.remove_prefix(kPrefix.size());
  if (s == "BANS_STARTING") {
    bans_ = 0;
    T::OnBansStarted();
  } else if (s == "CHAMPION_BANNED") {
    // Passes the count before raising it: the first ban after "BANS_STARTING" is 0, the second 1.
    T::OnBanVisSpecific(bans_++);
  } else if (s == "BANS_ENDING") {
    T::OnBansEnded();
  } else if (s == "PICKS_STARTING") {
    picks_ = 0;
    T::OnPicksStarted();
  } else if (s == "CHAMPION_PICKED") {
    T::OnPickVisSpecific(picks_++);
  } else if (s == "PICKS_ENDING") {
    T::OnPicksEnded();
  } else if (s == "AFTER_MATCH_INTRO") {
    // The intro summary has drawn both sides' condition and team bonus; the play choice before the first phase
    // takes its place.
    T::OnConditionsStarted();
    // The relay raises condition and team bonus with index 0 only. The four calls here are
    // separate walks, so this one signal can ask for the next step up to four times.
    T::OnConditionVisSpecific(0);
    T::OnTeamBonusStarted();
    T::OnTeamBonusVisSpecific(0);
  } else if (s == "PLAYSELECT_STARTING" && phases_ == 0) {
    // Taken only before the first phase; later play choices fall through and raise nothing.
    T::OnConditionsEnded();
    T::OnTeamBonusEnded();
  } else if (s == "PHASE_STARTING") {
    heartbeats_ = 0;
    // `phases_` now counts the phases begun, so the branches below subtract 1 to get the current
    // phase's index. In the second phase it is 2, and the first heartbeat goes out as phase 1,
    // heartbeat 0, which a trigger with `heartbeatPhase` 2 and `heartbeatIndex` 1 takes.
    T::OnPhaseVis(phases_++);
  } else if (s == "HEARTBEAT_STARTING") {
    T::OnHeartbeatVis(phases_ - 1, heartbeats_++);
  } else if (s == "HIGHLIGHT_STARTING") {
    // A highlight belongs to the heartbeat already counted, hence the second subtraction: after
    // three heartbeats it carries index 2 and matches `highlightHeartbeatIndex` 3.
    T::OnHighlightVis(phases_ - 1, heartbeats_ - 1);
  } else if (s == "VICTORY_SCREEN") {
    T::OnFinishedMatchVis();
  } else if (s == "MATCH_END_SUMMARY") {
    T::OnMatchResultsVis();
  }
}

TOLVA_COMPONENT(TutorialMatchvisTrigger);
TOLVA_COMPONENT(PauseMatchVis);
TOLVA_COMPONENT(UnpauseMatchVis);
TOLVA_COMPONENT(TutorialMatchSignals);
TOLVA_COMPONENT(TutorialMatchReturn);
TOLVA_ASSET(TutorialTeamShowcaseGenerator);

}  // namespace tolva
