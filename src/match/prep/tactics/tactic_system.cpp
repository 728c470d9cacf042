/*
 * Edits a match's phase tactics and priority lane through shared global variables. Opening the
 * modal copies the saved set-up and lane into temporary ones, selecting moves highlights, choosing
 * writes the highlighted value into the temporary copy, and saving sends what differs.
 * ChooseTactic therefore needs a slot and a highlighted tactic first. The saved variables are only
 * read here; sending does not write them.
 */
#include "match/prep/tactics/tactic_system.h"

#include "engine/core/log.h"
#include "framework/edit_save.h"
#include "match/prep/match/match_analytics.h"

namespace tolva {

namespace tactics {

// The pointers refer to the shared MatchPhase constants, so callers own nothing. A null result may
// go straight into EntryOf, which then finds no entry.
const model::MatchPhase* PhaseOfSlot(int slot) {
  switch (slot) {
    case 0: return &model::MatchPhase::EARLY1;
    case 1: return &model::MatchPhase::MID1;
    case 2: return &model::MatchPhase::LATE1;
    default: return nullptr;
  }
}

// Must keep the same slot order as PhaseOfSlot: that one picks the entry to edit, this one the
// tactics to list for it.
proto::MetaPhase MetaPhaseOfSlot(int slot) {
  switch (slot) {
    case 0: return proto::META_PHASE_EARLY;
    case 1: return proto::META_PHASE_MID;
    case 2: return proto::META_PHASE_LATE;
    default: return proto::META_PHASE_UNSPECIFIED;
  }
}

// Phases are compared by their text, and null entries or entries without a phase are skipped. The
// result is the entry inside the set-up, not a copy, so writing to it edits the set-up.
model::Ptr<model::TacticPhaseSetup> EntryOf(const model::TacticSetup* setup, const model::MatchPhase* phase) {
  if (!setup || !setup->tacticPhaseSetups || !phase) return nullptr;
  for (const auto& e : *setup->tacticPhaseSetups)
    if (e && e->phase && *e->phase == phase->ToString()) return e;
  return nullptr;
}

// Widgets build sprite names and localisation terms from this text, so a changed spelling breaks
// those lookups as well as the analytics values.
std::string LaneName(std::optional<Lane> lane) {
  if (!lane) return "";
  switch (*lane) {
    case proto::matchcalc::LANE_TOP: return "Top";
    case proto::matchcalc::LANE_MID: return "Mid";
    case proto::matchcalc::LANE_BOT: return "Bot";
    default: return proto::TextName(*lane);
  }
}

}  // namespace tactics

void TacticSystem::Describe(Fields& f) {
  f.Required("_api", _api)
      .Required("_analyticsSystem", _analyticsSystem)
      .Required("_tacticSetup", _tacticSetup)
      .Required("_tempTacticSetup", _tempTacticSetup)("_selectedMenuTactic", _selectedMenuTactic)
      .Required("_selectedChosenTactic", _selectedChosenTactic)
      .Required("_selectedMenuSlot", _selectedMenuSlot)
      .Required("_lane", _lane)
      .Required("_tempLane", _tempLane)("_selectedMenuLane", _selectedMenuLane)
      .Required("_selectedChosenLane", _selectedChosenLane)("_opponentContext", _opponentContext)("_currentMatch",
                                                                                                  _currentMatch)
      .Required("_openTacticsModal", _openTacticsModal);
  f.Op("OpenTacticSetupModal", &TacticSystem::OpenTacticSetupModal);
  f.Op("SelectChosenTactic", &TacticSystem::SelectChosenTactic);
  f.Op("ChooseTactic", &TacticSystem::ChooseTactic);
  f.Op("SelectMenuLane", &TacticSystem::SelectMenuLane);
  f.Op("SelectChosenLane", &TacticSystem::SelectChosenLane);
  f.Op("ChooseLane", &TacticSystem::ChooseLane);
  f.Op("SaveTacticsAndLane", &TacticSystem::SaveTacticsAndLane);
}

namespace {
// A handle that is not set turns the write into a no-op.
template <class V, class T>
void SetIf(Handle<V>& v, T value) {
  if (v) v->Set(std::move(value));
}
// An unset handle reads like an empty variable: no value or a null pointer.
template <class V>
auto ValueOf(const Handle<V>& v) -> decltype(v->Value()) {
  return v ? v->Value() : decltype(v->Value()){};
}
}  // namespace

void TacticSystem::OpenTacticSetupModal() {
  // A deep copy: edits of the temporary set-up never reach the saved one.
  SetIf(_tempTacticSetup, model::TacticSetup::CopyFrom(ValueOf(_tacticSetup)));
  SetIf(_tempLane, ValueOf(_lane));
  SetIf(_selectedChosenLane, std::optional<Lane>{});
  SetIf(_selectedMenuLane, std::optional<Lane>{});
  SetIf(_selectedMenuSlot, std::optional<int32_t>{});
  SetIf(_selectedChosenTactic, std::optional<int32_t>{});
  SetIf(_selectedMenuTactic, std::optional<int32_t>{});
  // Raised last, so that what opens finds the temporary copy filled and no selection left from an
  // earlier edit.
  _openTacticsModal->Invoke();
}

// The order matters: TacticSelectionWI fills its list when the slot changes and skips that while
// no menu tactic is set, so the tactic goes before the slot. For example, (12, 1) selects the MID1
// slot and highlights tactic 12.
void TacticSystem::SelectMenuTactic(int32_t tacticId, int32_t slotId) {
  SetIf(_selectedMenuLane, std::optional<Lane>{});
  SetIf(_selectedMenuTactic, std::optional(tacticId));
  SetIf(_selectedMenuSlot, std::optional(slotId));
  SetIf(_selectedChosenTactic, std::optional(tacticId));
}

void TacticSystem::SelectChosenTactic(int32_t tacticId) { SetIf(_selectedChosenTactic, std::optional(tacticId)); }

// Replaces the tactic of an existing entry and never adds one: without a slot, a highlight, a
// set-up or an entry for the phase, nothing changes. With slot 1 selected, 12 highlighted and 7 in
// the MID1 entry, the entry becomes 12 and the report says 7 to 12.
void TacticSystem::ChooseTactic() {
  auto slot = ValueOf(_selectedMenuSlot);
  auto chosen = ValueOf(_selectedChosenTactic);
  auto setup = ValueOf(_tempTacticSetup);
  if (!slot || !chosen) return;
  const model::MatchPhase* phase = tactics::PhaseOfSlot(*slot);
  auto entry = tactics::EntryOf(setup.get(), phase);
  if (!entry) return;
  int32_t old = entry->tacticId;
  entry->tacticId = *chosen;
  // The edit bypasses Set, so the change is announced by hand; otherwise the menu cards would not
  // redraw for it.
  _tempTacticSetup->OnChange.Invoke();  // the same record, edited in place
  SetIf(_selectedChosenTactic, std::optional<int32_t>{});
  SetIf(_selectedMenuTactic, std::optional<int32_t>{});
  ReportTacticChange(phase, old, *chosen);
}

void TacticSystem::SelectMenuLane(Lane lane) { SelectMenuLaneOptional(lane); }

// Clears the slot too, so a ChooseTactic after a lane selection has no entry to overwrite.
void TacticSystem::SelectMenuLaneOptional(std::optional<Lane> lane) {
  SetIf(_selectedMenuTactic, std::optional<int32_t>{});
  SetIf(_selectedMenuLane, lane);
  SetIf(_selectedChosenLane, lane);
  SetIf(_selectedMenuSlot, std::optional<int32_t>{});
}

void TacticSystem::SelectChosenLane(Lane lane) { SelectChosenLaneOptional(lane); }

void TacticSystem::SelectChosenLaneOptional(std::optional<Lane> lane) { SetIf(_selectedChosenLane, lane); }

// The old lane is the temporary one, else the saved one. With no temporary lane, Top saved and Mid
// highlighted, the report says "Top" to "Mid". With nothing highlighted the temporary lane becomes
// empty, and a save then sends no lane.
void TacticSystem::ChooseLane() {
  auto temp = ValueOf(_tempLane);
  auto old = temp ? temp : ValueOf(_lane);
  if (!old) return;
  auto chosen = ValueOf(_selectedChosenLane);
  SetIf(_tempLane, chosen);
  ReportLaneChange(tactics::LaneName(old), tactics::LaneName(chosen));
}

void TacticSystem::ReportTacticChange(const model::MatchPhase* phase, int32_t oldId, int32_t newId) {
  // The opponent and the match may be null. Their raw pointers are backed by temporaries that last
  // only until this statement ends.
  _analyticsSystem->Raise<analytics::OnMatchPrepChangeTactic>(
      DetailCategory::Tactics, phase, oldId, newId, _opponentContext.Value().get(), _currentMatch.Value().get());
}

void TacticSystem::ReportLaneChange(const std::string& oldLane, const std::string& newLane) {
  _analyticsSystem->Raise<analytics::OnMatchPrepChangePriorityLane>(
      DetailCategory::Tactics, oldLane, newLane, _opponentContext.Value().get(), _currentMatch.Value().get());
}

// With 5, 7, 9 saved and 5, 8, 9 in the edit, only the MID1 entry with 8 is sent. Entries are
// copied by value, because ChooseTactic may edit the originals in place while a request is
// awaited.
Task<void> TacticSystem::SaveTacticsAndLaneAsync() {
  // Everything to send is taken now: an edit made while a request is on its way waits for the next save.
  auto saved = ValueOf(_tacticSetup);
  auto temp = ValueOf(_tempTacticSetup);
  std::vector<model::TacticPhaseSetup> changed;
  for (const model::MatchPhase* phase :
       {&model::MatchPhase::EARLY1, &model::MatchPhase::MID1, &model::MatchPhase::LATE1}) {
    auto t = tactics::EntryOf(temp.get(), phase);
    if (!t) continue;
    auto s = tactics::EntryOf(saved.get(), phase);
    // A phase missing from the saved set-up counts as changed; one missing from the temporary
    // set-up was skipped above.
    if (!s || s->tacticId != t->tacticId) changed.push_back(*t);
  }
  auto tempLane = ValueOf(_tempLane);
  bool laneChanged = tempLane && tempLane != ValueOf(_lane);
  for (const auto& entry : changed) co_await send(_api, std::make_shared<backend::SetupTacticRequest>(entry));
  if (laneChanged) co_await send(_api, std::make_shared<backend::SetupPriorityLaneRequest>(*tempLane));
}

// A failed request leaves the requests after it unsent.
void TacticSystem::SaveTacticsAndLane() { saving_ = SaveEdit(SaveTacticsAndLaneAsync(), "TacticSystem", "the set-up"); }

TOLVA_ASSET(TacticSystem);

}  // namespace tolva
