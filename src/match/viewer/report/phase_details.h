#pragma once
// The phase details of the match report: both teams' tactics in the phase, then every play of it in full, one
// entry a frame behind a loading bar. A newer request cancels a build still running, so one phase's entries never
// mix with another's; the build holds the match output it reads, since the report may be handed a new one while
// it waits for the next frame. Entries outlive their phase: a new build switches the earlier ones off and paints
// them anew for its own plays, making only those it lacks.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/task.h"
#include "engine/ui/canvas.h"
#include "framework/loca.h"
#include "match/prep/selection/play_selection_utils.h"
#include "match/viewer/hud/match_hud.h"
#include "match/viewer/intro/intro_summary.h"
#include "shell/debug/debug_overlay.h"

namespace tolva {

/// The phase-details modal's list: its two fixed children (the tactics and header block, and the plays' caption),
/// then one entry per play that took place or was called off after it began.
class PhaseDetailsModalWI : public WidgetInterface {
 public:
  /// The loading weights of one entry: a cancelled play, a play without a fight, and what a fight adds.
  static constexpr float kLoadingWeightCanceledPlay = 1, kLoadingWeightNonCombatPlay = 5, kLoadingWeightCombatPlay = 7;
  /// The children the list keeps across builds.
  static constexpr size_t kFixedChildren = 2;

  void Describe(Fields& f) override;
  /// Builds the entries of the phase at that position of the output's phases, over the following frames. Nothing
  /// without an output or a number; a number outside the phases is logged and leaves the list as it is.
  void Set(std::optional<int> phaseNumber);
  /// The total loading weight of a phase's entries.
  static float ReferenceWeight(const proto::matchcalc::PhaseLog& phase);
  float CurrentLoadingProgress() const { return currentLoadingProgress; }
  /// Whether a build is still running.
  bool Building() const { return building_.Valid() && !building_.IsDone(); }

  MatchOutputReference _matchOutput;
  Handle<ChosenTacticsWI> _chosenTacticsWI;
  Handle<match::ModalLoadingScreenWI> _loadingScreen;
  Handle<Object> _parent;
  Handle<LocalizationParams> _titleParams;
  Handle<CanvasGroup> _header, _tips;
  std::string _canceledPlayTemplate, _playInitiatedTemplate;
  /// An inactive object outside the list where each template is built once; entries are copies of it, which
  /// is several times cheaper than building a template. Without it each entry is built from its template.
  Handle<Object> _prototypes;

 private:
  /// Content calls `Set` with the number an event carries.
  void SetFromEvent(std::optional<int32_t> phaseNumber) { Set(phaseNumber); }
  Task<void> Build(MatchOutputPtr output, int phaseNumber, int generation);
  /// Adds to the progress, shows it and waits for the end of the frame; false when a newer build took over.
  Task<bool> AddLoadingProgress(float value, int generation);
  /// An entry of the template after the ones this build made: a switched-off one of an earlier build when one is
  /// left, else a new one.
  Object& NewEntry(const std::string& templateName);
  /// Whether the loading screen, drawn after the list, hides all of it from view: solid and at full opacity,
  /// with the list's scroll view inside its rectangle at its own size.
  bool LoadingCoversList() const;
  /// Keeps the list out of the draw while the loading screen covers it (the list's own group, when it has one):
  /// nothing of the entries being built could be seen, and the list is drawn once the screen lifts.
  void HideListWhileCovered();
  std::map<std::string, Handle<Object>, std::less<>> prototypes_;
  /// The entries of each template in the list, those of the running build first (`inUse_` of them).
  struct Pool {
    std::vector<Handle<Object>> entries;
    size_t inUse = 0;
  };
  std::map<std::string, Pool, std::less<>> pools_;
  /// The entries the running build made so far.
  size_t built_ = 0;
  float currentLoadingProgress = 0;
  int generation_ = 0;
  Task<void> building_;
};

}  // namespace tolva
