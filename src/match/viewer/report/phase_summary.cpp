/*
 * Fills the phase part of the match report and the play entries of the phase intro from the match
 * output. The list widget answers a new output by handing its phases to the summary slots in order
 * and hiding the slots left over. A summary takes its tactics from the output it references and
 * the rest from the phase log passed in. The intro widget listens to both the output and the
 * current phase number, looks up each side's active play and hands it, or null, to that side's
 * entry.
 */
#include "match/viewer/report/phase_summary.h"

#include "engine/scene/registry.h"
#include "framework/log_utils.h"
#include "match/prep/selection/play_selection_utils.h"
#include "model/string_enums.h"

namespace tolva {

namespace pm = proto::matchcalc;

namespace {

// The result points into the phase log passed in and must not outlive it. With two entries of one
// side the first counts; null means the side has none.
const pm::PhaseLog::TeamPhaseStats* StatsOf(const pm::PhaseLog& phase, proto::Side side) {
  for (const auto& s : phase.stats())
    if (s.side() == side) return &s;
  return nullptr;
}

// Takes the getter as a member pointer so that the six counters share one null check: a side
// without stats shows "0" instead of keeping an old figure.
void Count(const Handle<Label>& label, const pm::PhaseLog::TeamPhaseStats* stats,
           int32_t (pm::PhaseLog::TeamPhaseStats::*field)() const) {
  label->SetText(stats ? std::to_string((stats->*field)()) : "0");
}

}  // namespace

// ---- one phase -----------------------------------------------------------------------------------------------------

void PhaseSummaryWI::Describe(Fields& f) {
  // Handles passed to `Required` are dereferenced without a check in this class, while the entries
  // of `_playList` may be null and are tested first. Moving a handle from one group to the other
  // means changing its uses too.
  f("_matchOutput", _matchOutput).Required("_blueTactic", _blueTactic).Required("_redTactic", _redTactic);
  f("_playList", _playList)("_matchTips", _matchTips).Required("_phaseName", _phaseName);
  f.Required("_blueTacticName", _blueTacticName).Required("_redTacticName", _redTacticName);
  f.Required("_blueKills", _blueKills).Required("_redKills", _redKills).Required("_blueTowers", _blueTowers);
  f.Required("_redTowers", _redTowers).Required("_blueMonsters", _blueMonsters);
  f.Required("_redMonsters", _redMonsters)("_phasePosition", _phasePosition);
  f.Required("_openPhaseDetails", _openPhaseDetails).Op("OpenDetails", &PhaseSummaryWI::OpenDetails);
}

// Sends the slot's position and not the `phase_nr` that the name and the power plays use; the two
// need not be equal.
void PhaseSummaryWI::OpenDetails() { _openPhaseDetails->Invoke(std::optional<int32_t>(_phasePosition)); }

void PhaseSummaryWI::Set(const pm::PhaseLog& phaseLog) {
  const pm::PhaseLog::TeamPhaseStats* blue = StatsOf(phaseLog, proto::SIDE_BLUE);
  const pm::PhaseLog::TeamPhaseStats* red = StatsOf(phaseLog, proto::SIDE_RED);

  // Counts successful plays only, so they close up: successes at positions 0, 2 and 5 land in
  // slots 0, 1 and 2.
  int filled = 0;
  for (const auto& play : phaseLog.plays()) {
    if (!play.has_success_data()) continue;
    if (filled >= kMaximumPlays || filled >= static_cast<int>(_playList.size())) {
      LogUtils::LogError("More than 8 success plays detected - won't display");
      continue;
    }
    // A null slot still uses up its play, as `filled` goes up either way, so the later plays keep
    // their places.
    if (PlaySelectionAspectsTimelinePlayerWI* slot = _playList[filled].get()) {
      slot->object().SetActive(true);
      slot->Set(play.playmaker());
      slot->SetPowerPlay(phaseLog.phase_nr(), play.play_nr());
      slot->SetAspectView(true);
    }
    ++filled;
  }
  // With three plays filled, slots 3 and up are switched off, so a slot that showed more plays
  // before leaves none of them visible.
  for (size_t i = filled; i < _playList.size(); ++i)
    if (PlaySelectionAspectsTimelinePlayerWI* slot = _playList[i].get()) slot->object().SetActive(false);

  _phaseName->SetTerm("Object/Phase/" + std::to_string(phaseLog.phase_nr()) + "/Name");

  // A phase number outside the six gives no meta phase, so no tactic entry: both tactics hide.
  const proto::MetaPhase meta = model::MatchPhase::ToMetaPhase(model::MatchPhase::FromOrderIndex(phaseLog.phase_nr()));
  MatchOutputPtr output = _matchOutput.Value();
  const pm::TacticPhaseTeamInfo* blueTactic =
      output ? PlaySelectionAspectsUtils::GetTacticInfo(*output, proto::SIDE_BLUE, meta) : nullptr;
  const pm::TacticPhaseTeamInfo* redTactic =
      output ? PlaySelectionAspectsUtils::GetTacticInfo(*output, proto::SIDE_RED, meta) : nullptr;
  _blueTactic->Set(blueTactic, false, proto::SIDE_BLUE);
  _redTactic->Set(redTactic, false, proto::SIDE_RED);
  _blueTacticName->SetTerm(blueTactic ? "Object/Tactic/" + std::to_string(blueTactic->id()) + "/Name" : "");
  _redTacticName->SetTerm(redTactic ? "Object/Tactic/" + std::to_string(redTactic->id()) + "/Name" : "");

  using Stats = pm::PhaseLog::TeamPhaseStats;
  Count(_blueKills, blue, &Stats::champion_kills);
  Count(_redKills, red, &Stats::champion_kills);
  Count(_blueTowers, blue, &Stats::tower_kills);
  Count(_redTowers, red, &Stats::tower_kills);
  Count(_blueMonsters, blue, &Stats::monster_kills);
  Count(_redMonsters, red, &Stats::monster_kills);

  // The own team's tips for the phase; slots past them hide, so no tip of another phase or match stays.
  const google::protobuf::RepeatedPtrField<pm::MatchTip>* tips = nullptr;
  for (const auto& t : phaseLog.tips())
    if (t.side() == proto::SIDE_BLUE) {
      tips = &t.tips();
      break;
    }
  match::MatchTipListWI::Fill(_matchTips, tips);
}

// ---- the list ------------------------------------------------------------------------------------------------------

void PhaseSummaryListWI::Describe(Fields& f) {
  Follow(f, "_matchOutput", _matchOutput, &PhaseSummaryListWI::OnMatchOutputChanged);
  f("_phases", _phases);
}

void PhaseSummaryListWI::OnMatchOutputChanged() {
  MatchOutputPtr output = _matchOutput.Value();
  if (!output) return;
  // The smaller of the two limits guards the index below: with four slots, six phases fill slots 0
  // to 3 and log twice.
  const int slots = std::min<int>(kMaximumPhases, static_cast<int>(_phases.size()));
  int i = 0;
  for (const auto& phase : output->match().phases()) {
    if (i >= slots) {
      LogUtils::LogError("More than 6 phases detected - won't display");
      continue;
    }
    if (PhaseSummaryWI* slot = _phases[i].get()) {
      slot->object().SetActive(true);
      slot->Set(phase);
    }
    ++i;
  }
  for (size_t k = i; k < _phases.size(); ++k)
    if (PhaseSummaryWI* slot = _phases[k].get()) slot->object().SetActive(false);
}

// ---- the phase intro -----------------------------------------------------------------------------------------------

void PhaseIntroPlayListEntryWI::Describe(Fields& f) {
  Follow(f, "_InitiativeTextAlpha", _InitiativeTextAlpha, &PhaseIntroPlayListEntryWI::InitiativeTextAlphaChanged);
  f.Required("_playNameLocalize", _playNameLocalize);
  f.Required("_playEntryWI", _playEntryWI).Required("_playInitiativeText", _playInitiativeText);
}

void PhaseIntroPlayListEntryWI::Set(model::Ptr<pm::PlayLog> playLog) {
  _playEntryWI->Set(playLog);
  if (playLog) {
    _playNameLocalize->object().SetActive(true);
    _playNameLocalize->SetTerm("Match/Play/" + proto::TextName(playLog->name()) + "/Name");
    _playInitiativeText->SetText(std::to_string(playLog->initiative()));
  } else {
    _playNameLocalize->object().SetActive(false);
    _playNameLocalize->SetTerm("");
    _playInitiativeText->SetText("-");
  }
}

void PhaseIntroPlayListEntryWI::InitiativeTextAlphaChanged() {
  std::optional<float> alpha = _InitiativeTextAlpha.Value();
  if (!alpha) return;
  Color c = _playInitiativeText->color;
  // Only the alpha changes; the rest of the label's colour stays. NaN or infinity becomes 0, which
  // makes the text fully transparent.
  _playInitiativeText->SetColor(c.WithAlpha(std::isfinite(*alpha) ? *alpha : 0.f));
}

void PhaseIntroPlayListWI::Describe(Fields& f) {
  Follow(f, "_currentPhaseNumber", _currentPhaseNumber, &PhaseIntroPlayListWI::PlaysChanged);
  Follow(f, "_matchOutput", _matchOutput, &PhaseIntroPlayListWI::PlaysChanged);
  f.Required("_blueActivePlayEntry", _blueActivePlayEntry).Required("_redActivePlayEntry", _redActivePlayEntry);
}

// Runs when either source changes, so the other may still be unset. A negative number leaves the
// entries as they are, while one past the last phase passes this test and clears both entries
// through `SetPlayEntries`.
void PhaseIntroPlayListWI::PlaysChanged() {
  MatchOutputPtr output = _matchOutput.Value();
  std::optional<int32_t> phase = _currentPhaseNumber.Value();
  if (!output || !output->has_match() || !phase || *phase < 0) return;
  SetPlayEntries(proto::SIDE_BLUE, *_blueActivePlayEntry);
  SetPlayEntries(proto::SIDE_RED, *_redActivePlayEntry);
}

// Uses the phase number as a position in the output's phases, hence the check against their count.
// The first active play of the side wins. When there is none, the null pointer still goes to the
// entry, which then hides the name and shows "-" for the initiative.
void PhaseIntroPlayListWI::SetPlayEntries(proto::Side side, PhaseIntroPlayListEntryWI& entry) {
  auto output = _matchOutput.Value();
  std::optional<int32_t> phase = _currentPhaseNumber.Value();
  model::Ptr<pm::PlayLog> found;
  if (output && phase && *phase >= 0 && *phase < output->match().phases_size()) {
    const auto& plays = output->match().phases(*phase).plays();
    for (int i = 0; i < plays.size(); ++i)
      if (plays[i].side() == side && plays[i].is_active_play()) {
        found = PlayAt(output, *phase, i);
        break;
      }
  }
  entry.Set(found);
}

TOLVA_COMPONENT(PhaseSummaryWI);
TOLVA_COMPONENT(PhaseSummaryListWI);
TOLVA_COMPONENT(PhaseIntroPlayListEntryWI);
TOLVA_COMPONENT(PhaseIntroPlayListWI);

}  // namespace tolva
