#pragma once
// The phases of the match report, one summary each: both teams' tactics, the successful plays in order with
// their playmakers and power plays, each team's kills, towers and monsters of the phase, and the own team's tips
// for it. Also the phase intro of a running match: the active play of each side in the current phase.
#include <optional>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "framework/basic_payloads.h"
#include "framework/described_widget.h"
#include "framework/loca.h"
#include "match/prep/selection/play_selection_map.h"
#include "match/prep/selection/play_selection_widgets.h"
#include "match/viewer/intro/play_list.h"
#include "match/viewer/report/summary_header.h"
#include "shell/debug/debug_overlay.h"

namespace tolva {

/// One phase's summary.
class PhaseSummaryWI : public WidgetInterface {
 public:
  static constexpr int kMaximumPlays = 8;

  void Describe(Fields& f) override;
  void Set(const proto::matchcalc::PhaseLog& phaseLog);
  /// Opens the phase details of this slot's phase.
  void OpenDetails();

  MatchOutputReference _matchOutput;
  /// The slot's position in the output's phases, which the phase details take.
  int32_t _phasePosition = 0;
  Handle<IntEvent> _openPhaseDetails;
  Handle<PlaySelectionAspectsTacticWI> _blueTactic, _redTactic;
  std::vector<Handle<PlaySelectionAspectsTimelinePlayerWI>> _playList;
  std::vector<Handle<match::MatchTipWI>> _matchTips;
  Handle<Localize> _phaseName, _blueTacticName, _redTacticName;
  Handle<Label> _blueKills, _redKills, _blueTowers, _redTowers, _blueMonsters, _redMonsters;
};

/// The summaries of all phases, one slot each; refilled whenever the output changes.
class PhaseSummaryListWI : public DescribedWidget {
 public:
  static constexpr int kMaximumPhases = 6;

  void Describe(Fields& f) override;
  void OnMatchOutputChanged();

  MatchOutputReference _matchOutput;
  std::vector<Handle<PhaseSummaryWI>> _phases;
};

/// One side's active play in the phase intro: the play's entry, name and initiative.
class PhaseIntroPlayListEntryWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  /// Shows the play, or clears the entry for none.
  void Set(model::Ptr<proto::matchcalc::PlayLog> playLog);
  void InitiativeTextAlphaChanged();

  FloatReference _InitiativeTextAlpha;
  Handle<Localize> _playNameLocalize;
  Handle<PlayListEntryWI> _playEntryWI;
  Handle<Label> _playInitiativeText;
};

/// Both sides' active plays of the current phase.
class PhaseIntroPlayListWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void PlaysChanged();
  void SetPlayEntries(proto::Side side, PhaseIntroPlayListEntryWI& entry);

  MatchOutputReference _matchOutput;
  IntReference _currentPhaseNumber;
  Handle<PhaseIntroPlayListEntryWI> _blueActivePlayEntry, _redActivePlayEntry;
};

}  // namespace tolva
