#pragma once
// The match report: the system that loads a finished match into the report's two variables and reports what the
// player opens and closes, the modal that reveals its sections one a frame behind a loading bar, the context
// entries both teams and a player take while the report shows, and the mark of a match seen from the other side.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "backend/api.h"
#include "backend/endpoints_match.h"
#include "engine/core/task.h"
#include "engine/ui/canvas.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "match/replay/scene/match_scene.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_system.h"
#include "shell/context/context.h"
#include "shell/debug/debug_overlay.h"
#include "variables/alert_modal.h"

namespace tolva::match {

class ModalLoadingScreenWI;

/// Loads the report of a match by id (or takes the match scene's own data), holds the id of the report on show
/// and drives the report's loading progress: 0.1 with the metadata, 0.15 with the output, then the modal's
/// sections up to 1; 0 after a failure.
class MatchSummarySystem : public IMatchSummaryOpened {
 public:
  void Describe(Fields& f) override;

  /// Fire-and-forget: loads the match and raises `_enableElementsInMatchSummaryModalEvent`. A match the team may
  /// not see opens the no-match alert; any failure raises `_loadFailedEvent`; nothing happens without an id.
  void OpenMatchSummaryModal(std::optional<int64_t> matchId);
  /// Fetches metadata and output, the own team on Blue, into the report's variables.
  Task<void> UpdateMatchSummaryData(int64_t matchId);
  /// The match scene shows its end summary of this match.
  void OnMatchEndSummaryOpened(int64_t matchId) override;
  /// Opens the report of the match the match scene holds: its metadata and output (already on Blue's side) become
  /// the report's, and the modal reveals its sections.
  void OpenMatchEndSummary();
  void ShowNoMatchErrorAlertModal();
  /// Reports a phase summary opened; −2 stands for none given.
  void OnOpenPhaseSummary(std::optional<int32_t> phase);
  void OnCloseMatchSummaryModal();
  /// The match id analytics hears: the match scene's match while it shows, else the report on show.
  std::optional<int64_t> ReportMatchId() const;

  Handle<backend::TolvaAPI> _api;
  Handle<AnalyticsSystem> _analyticsSystem;
  IntReference _ownTeamId;
  Handle<FloatGlobalVariable> _matchSummaryLoadingProgress;
  Handle<MatchOutputGlobalVariable> _matchOutput;
  Handle<MatchMetadataGlobalVariable> _matchMetadata;
  BoolReference _isInMatchVis;
  Handle<LongGlobalVariable> _currentlyViewedMatchId;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
  Handle<GlobalGameEvent> _enableElementsInMatchSummaryModalEvent;
  /// Raised when a load fails either way, so that the content that came up for it goes away with its context
  /// entries.
  Handle<GlobalGameEvent> _loadFailedEvent;
  /// What the match scene plays: the report of its end summary shows these.
  Handle<MatchMetadataGlobalVariable> _matchVisMetadata;
  Handle<MatchOutputGlobalVariable> _matchVisOutput;

  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  Task<void> Open(int64_t matchId);
  void SetProgress(float value);
  Task<void> opening_;
};

/// Pushes the report's teams and its first player on the context stacks while it shows, and pops them when it goes.
/// Blue is the own team, Red the opponent, and the player entry Blue's Top (empty before any metadata).
class MatchSummaryContextWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void OnDisable() override;
  void InitContext();
  void UpdatedMatchMetaData();

  Handle<ContextSystem> _contextSystem;
  MatchMetadataReference _matchMetaData;

 protected:
  void Setup() override;
};

/// The report modal's content: the context entries, the loading bar, and the sections switched on one a frame
/// each time a report opens, so that every section paints the match now in the variables.
class MatchSummaryModalWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void OnDisable() override;
  void InitContext();
  void UpdatedMatchMetaData();
  void LoadingProgressChanged();
  /// Fire-and-forget: switches the content and its sections off, then on again one a frame; the progress climbs
  /// from 0.15 to 1. A newer call takes over from one still running.
  void EnableElements();
  /// Switches the content and its sections off (the report closes).
  void DisableElements();

  Handle<ContextSystem> _contextSystem;
  Handle<FloatGlobalVariable> _matchSummaryLoadingProgress;
  MatchMetadataReference _matchMetaData;
  Handle<ModalLoadingScreenWI> _loadingScreen;
  Handle<Object> _parent;
  std::vector<Handle<CanvasGroup>> _canvasElements;

 protected:
  void Setup() override;

 private:
  Task<void> Reveal(int run);
  int run_ = 0;
  Task<void> revealing_;
};

/// Shows its marker when the report's match is seen from the other side (the own team played Red).
class MatchMetadataWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void OnMetaDataChanged();

  MatchMetadataReference _matchMetaData;
  Handle<Object> swappedIndicator;

 protected:
  void Setup() override;
};

}  // namespace tolva::match
