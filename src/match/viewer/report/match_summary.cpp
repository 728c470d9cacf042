/*
 * Loads a finished match into shared report variables, or copies the match scene's own data there,
 * then has the report's sections appear one by one. Metadata is stored before the output, and the
 * event that starts the reveal is raised only once both are set. The loading progress is one
 * shared variable: the system moves it through the load, the modal carries it on through the
 * reveal and feeds it to the loading screen. Two widgets mirror the metadata's teams onto the
 * context stacks, so their pushes and pops must stay in balance.
 */
#include "match/viewer/report/match_summary.h"

#include <exception>

#include "backend/request.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "match/prep/match/match_analytics.h"
#include "match/viewer/hud/match_hud.h"

namespace tolva::match {

namespace {

/// The entry the player stack takes for a report: Blue's Top with Blue; with no metadata an entry of nobody.
model::Ptr<model::Player> TopOf(const model::Ptr<model::Team>& team) {
  return team ? team->GetPlayerByRole(proto::ROLE_TOP) : nullptr;
}

}  // namespace

// ---- the system
// ------------------------------------------------------------------------------------------------------

void MatchSummarySystem::Describe(Fields& f) {
  // The analytics system, the own team id and the match scene flag are described without Required.
  // The code therefore copes with their absence: a null check, an empty optional, and false as the
  // default.
  f.Required("_api", _api)("_analyticsSystem", _analyticsSystem)("_ownTeamId", _ownTeamId);
  f.Required("_matchSummaryLoadingProgress", _matchSummaryLoadingProgress)
      .Required("_matchOutput", _matchOutput)
      .Required("_matchMetadata", _matchMetadata)("_isInMatchVis", _isInMatchVis)
      .Required("_currentlyViewedMatchId", _currentlyViewedMatchId)
      .Required("_openAlertModalEvent", _openAlertModalEvent)
      .Required("_closeAlertModalEvent", _closeAlertModalEvent)
      .Required("_enableElementsInMatchSummaryModalEvent", _enableElementsInMatchSummaryModalEvent)
      .Required("_loadFailedEvent", _loadFailedEvent)
      .Required("_matchVisMetadata", _matchVisMetadata)
      .Required("_matchVisOutput", _matchVisOutput);
  f.Op("OpenMatchSummaryModal", &MatchSummarySystem::OpenMatchSummaryModal);
  f.Op("OpenMatchEndSummary", &MatchSummarySystem::OpenMatchEndSummary);
  f.Op("OnOpenPhaseSummary", &MatchSummarySystem::OnOpenPhaseSummary);
  f.Op("OnCloseMatchSummaryModal", &MatchSummarySystem::OnCloseMatchSummaryModal);
}

void MatchSummarySystem::SetProgress(float value) { _matchSummaryLoadingProgress->Set(value); }

void MatchSummarySystem::OpenMatchSummaryModal(std::optional<int64_t> matchId) {
  if (!matchId) return;
  opening_ = Open(*matchId);
}

Task<void> MatchSummarySystem::Open(int64_t matchId) {
  // Both kinds of failure are only noted in the handlers, so that the reset of the progress and
  // the failed event below are written once for the two of them.
  std::exception_ptr failure;
  bool noMatch = false;
  try {
    co_await UpdateMatchSummaryData(matchId);
  } catch (const backend::NoMatchException&) {
    noMatch = true;
  } catch (...) {
    failure = std::current_exception();
  }
  if (noMatch || failure) {
    SetProgress(0);
    _loadFailedEvent->Invoke();
  }
  if (noMatch) co_return ShowNoMatchErrorAlertModal();
  if (failure) {
    // Rethrowing is the way to reach the message of a stored exception. It is caught again right
    // here, so a failed load ends in the log and not in the task.
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      log::Error(std::string("MatchSummarySystem: the report of a match did not load: ") + e.what());
    } catch (...) {
      log::Error("MatchSummarySystem: the report of a match did not load");
    }
    co_return;
  }
  // Reached only when metadata and output are both in their variables, because the sections paint
  // from those as they come up.
  _enableElementsInMatchSummaryModalEvent->Invoke();
}

Task<void> MatchSummarySystem::UpdateMatchSummaryData(int64_t matchId) {
  auto metadataRequest = std::make_shared<backend::MetadataGetRequest>(matchId);
  co_await send(_api, metadataRequest);
  model::Ptr<model::MatchMetadata> metadata = metadataRequest->matchMetadata;
  // This is a plain error, which Open logs without an alert; the exception for an unfinished match
  // below leads to the alert instead.
  if (!metadata) throw std::runtime_error("the answer carried no match metadata");
  // A match still to be played or decided has no report yet; the variables keep the report before.
  if (!metadata->HasEnded()) throw backend::NoMatchException("Match not finished");
  std::optional<int32_t> own = _ownTeamId.Value();
  // With own id 12 and a Red team of id 12 the sides are swapped. Without an own id or a Red team
  // the match stays as it was delivered.
  bool ownTeamIsRed = own && metadata->teamRed && metadata->teamRed->teamId == *own;
  // Must come before the details request, which passes the metadata's swap flag on so that the
  // output has the same sides as the metadata.
  metadata->SetTeamSwapped(ownTeamIsRed);
  metadata->AddStatModsToTeams();
  // Published only after the swap and the stat mods, so whoever follows the variable gets metadata
  // that is ready to show.
  _matchMetadata->Set(metadata);
  SetProgress(0.1f);

  auto detailsRequest =
      std::make_shared<backend::Matchv3GetDetailsRequest>(matchId, nullptr, metadata->teamsHaveBeenSwapped, false);
  co_await send(_api, detailsRequest);
  _matchOutput->Set(detailsRequest->matchOutcome);
  SetProgress(0.15f);
  // Comes last, so a load that throws on the way leaves the viewed id as it was.
  _currentlyViewedMatchId->Set(matchId);
}

void MatchSummarySystem::OnMatchEndSummaryOpened(int64_t matchId) { _currentlyViewedMatchId->Set(matchId); }

void MatchSummarySystem::OpenMatchEndSummary() {
  _matchMetadata->Set(_matchVisMetadata->Value());
  _matchOutput->Set(_matchVisOutput->Value());
  // No request runs here, so the progress jumps to where a load would end, which is also the value
  // the reveal starts from.
  SetProgress(0.15f);
  _enableElementsInMatchSummaryModalEvent->Invoke();
}

void MatchSummarySystem::ShowNoMatchErrorAlertModal() {
  AlertModalUtils::SendStandardAlert("Popup/Fixtures/NoMatchErrorTitle", "Popup/Fixtures/NoMatchError",
                                     _openAlertModalEvent.get(), _closeAlertModalEvent.get());
}

std::optional<int64_t> MatchSummarySystem::ReportMatchId() const {
  if (_isInMatchVis.Value().value_or(false)) {
    // While the match scene shows, missing metadata gives no id; the id of the viewed report is
    // not used as a substitute.
    auto meta = _matchVisMetadata->Value();
    return meta ? std::optional<int64_t>(meta->matchId) : std::nullopt;
  }
  return _currentlyViewedMatchId->Value();
}

void MatchSummarySystem::OnOpenPhaseSummary(std::optional<int32_t> phase) {
  if (_analyticsSystem)
    _analyticsSystem->Raise<analytics::OnMatchEndPhaseSummaryOpened>(ReportMatchId(), phase.value_or(-2));
}

void MatchSummarySystem::OnCloseMatchSummaryModal() {
  // Must precede the reset below: outside the match scene ReportMatchId reads the very variable
  // that is cleared there.
  if (_analyticsSystem) _analyticsSystem->Raise<analytics::OnMatchReportClosed>(ReportMatchId());
  _currentlyViewedMatchId->Set(std::nullopt);
}

// ---- the context of a report
// ------------------------------------------------------------------------------------------

void MatchSummaryContextWI::Describe(Fields& f) {
  f.Required("_contextSystem", _contextSystem)("_matchMetaData", _matchMetaData);
}

void MatchSummaryContextWI::Setup() {
  // The entries are pushed before subscribing, because the handler replaces entries and may
  // already run as the widget comes up.
  InitContext();
  Subscribe(_matchMetaData, &MatchSummaryContextWI::UpdatedMatchMetaData);
}

void MatchSummaryContextWI::InitContext() {
  auto m = _matchMetaData.Value();
  auto blue = m ? m->teamBlue : nullptr;
  _contextSystem->PushOpponentTeam(m ? m->teamRed : nullptr);
  _contextSystem->PushOwnTeam(blue);
  _contextSystem->PushPlayerTeam(TopOf(blue), blue, false);
}

// Replaces instead of pushing, so that however often the metadata changes, each stack holds one
// entry of this widget and the single pops in OnDisable match.
void MatchSummaryContextWI::UpdatedMatchMetaData() {
  auto m = _matchMetaData.Value();
  auto blue = m ? m->teamBlue : nullptr;
  _contextSystem->ReplaceOwnTeam(blue);
  _contextSystem->ReplaceOpponentTeam(m ? m->teamRed : nullptr);
  _contextSystem->ReplacePlayerTeam(TopOf(blue), blue, false);
}

void MatchSummaryContextWI::OnDisable() {
  WidgetInterface::OnDisable();
  _contextSystem->PopOwnTeam();
  _contextSystem->PopOpponentTeam();
  _contextSystem->PopPlayerTeam();
}

// ---- the modal ------------------------------------------------------------------------------------------------------

void MatchSummaryModalWI::Describe(Fields& f) {
  f.Required("_contextSystem", _contextSystem)
      .Required("_matchSummaryLoadingProgress", _matchSummaryLoadingProgress)("_matchMetaData", _matchMetaData)
      .Required("_loadingScreen", _loadingScreen)
      .Required("_parent", _parent)("_canvasElements", _canvasElements);
  f.Op("EnableElements", &MatchSummaryModalWI::EnableElements);
  f.Op("DisableElements", &MatchSummaryModalWI::DisableElements);
}

void MatchSummaryModalWI::Setup() {
  InitContext();
  Subscribe(*_matchSummaryLoadingProgress, &MatchSummaryModalWI::LoadingProgressChanged);
  Subscribe(_matchMetaData, &MatchSummaryModalWI::UpdatedMatchMetaData);
}

void MatchSummaryModalWI::InitContext() {
  auto m = _matchMetaData.Value();
  auto blue = m ? m->teamBlue : nullptr;
  _contextSystem->PushOwnTeam(blue);
  _contextSystem->PushOpponentTeam(m ? m->teamRed : nullptr);
  _contextSystem->PushPlayerTeam(TopOf(blue), blue, false);
}

void MatchSummaryModalWI::UpdatedMatchMetaData() {
  auto m = _matchMetaData.Value();
  auto blue = m ? m->teamBlue : nullptr;
  _contextSystem->ReplaceOpponentTeam(m ? m->teamRed : nullptr);
  _contextSystem->ReplaceOwnTeam(blue);
  _contextSystem->ReplacePlayerTeam(TopOf(blue), blue, false);
}

void MatchSummaryModalWI::OnDisable() {
  WidgetInterface::OnDisable();
  ++run_;  // a reveal still running stops at its next frame
  _contextSystem->PopOpponentTeam();
  _contextSystem->PopOwnTeam();
  _contextSystem->PopPlayerTeam();
}

void MatchSummaryModalWI::LoadingProgressChanged() {
  _loadingScreen->Set(_matchSummaryLoadingProgress->Value().value_or(0));
}

void MatchSummaryModalWI::DisableElements() {
  // Makes a running reveal outdated, otherwise it would switch further sections on after this call
  // had switched them off.
  ++run_;
  for (auto& section : _canvasElements)
    if (CanvasGroup* g = section.get()) g->object().SetActive(false);
  if (Object* parent = _parent.get()) parent->SetActive(false);
}

void MatchSummaryModalWI::EnableElements() {
  // Off first: a section that stayed on from the last report would keep what it painted then.
  DisableElements();
  // DisableElements has just raised the counter. If it went from 3 to 4, this reveal runs as 4,
  // and one still holding 3 stops after its current wait.
  revealing_ = Reveal(run_);
}

Task<void> MatchSummaryModalWI::Reveal(int run) {
  try {
    _parent->SetActive(true);
    const size_t n = _canvasElements.size();
    for (size_t i = 0; i < n; ++i) {
      // The sections are content's: one may be gone since the last frame.
      if (CanvasGroup* g = _canvasElements[i].get()) {
        g->object().SetActive(true);
        g->SetAlpha(1);
      }
      // With four sections the bar shows 0.15, 0.3625, 0.575 and 0.7875, and 1 after the last
      // wait. An empty list skips the loop, so nothing is divided by zero.
      _matchSummaryLoadingProgress->Set(0.15f + 0.85f * static_cast<float>(i) / static_cast<float>(n));
      co_await wait::EndOfFrame{};
      // Leaves without touching the progress, which may by now belong to a newer reveal.
      if (run != run_) co_return;
    }
    _matchSummaryLoadingProgress->Set(1.f);
  } catch (...) {
    _matchSummaryLoadingProgress->Set(0.f);
  }
}

// ---- the mirrored mark
// ------------------------------------------------------------------------------------------------

void MatchMetadataWI::Describe(Fields& f) {
  f("_matchMetaData", _matchMetaData).Required("swappedIndicator", swappedIndicator);
  f.Op("OnMetaDataChanged", &MatchMetadataWI::OnMetaDataChanged);
}

void MatchMetadataWI::Setup() {
  // Hidden up front, because the handler leaves the marker alone as long as there is no metadata.
  swappedIndicator->SetActive(false);
  // Called on each change of the metadata, and once as the widget comes up.
  Subscribe(_matchMetaData, &MatchMetadataWI::OnMetaDataChanged);
}

void MatchMetadataWI::OnMetaDataChanged() {
  auto m = _matchMetaData.Value();
  if (m) swappedIndicator->SetActive(m->teamsHaveBeenSwapped);
}

TOLVA_ASSET(MatchSummarySystem);
TOLVA_COMPONENT(MatchSummaryContextWI);
TOLVA_COMPONENT(MatchSummaryModalWI);
TOLVA_COMPONENT(MatchMetadataWI);

}  // namespace tolva::match
