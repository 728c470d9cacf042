/*
 * Turns values held in references into texts, fills, colours and a camera size. The header ties a
 * handler to each of its references in Setup, while the gold lead, the camera and the debug line
 * bind theirs as they describe their fields. The handlers take no argument and read the current
 * values again, so a repeated call with unchanged values writes the same result. Header and lead
 * share GoldText, so their amounts read alike. The loading overlay follows no reference: progress
 * is pushed in through Set, and a real-time stopwatch paces its texts.
 */
#include "match/viewer/hud/match_hud.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"
#include "framework/text_format.h"
#include "match/replay/core/entity_utils.h"

namespace tolva::match {

namespace {

// Stands at 0 while there is no current runtime, so a stopwatch both started and read then
// measures 0 ms.
double RealNow() { return Runtime::HasCurrent() ? Runtime::Current().clock().RealTime() : 0; }

void Write(const Handle<Label>& label, std::string text) {
  if (label) label->SetText(std::move(text));
}

}  // namespace

// ---- the header -----------------------------------------------------------------------------------------------------

void MatchHeaderWI::Describe(Fields& f) {
  f("_numTowersOwn", _numTowersOwn)("_numTowersOpponent", _numTowersOpponent)("_goldOwn", _goldOwn);
  f("_goldOpponent", _goldOpponent)("_numDragonsOwn", _numDragonsOwn)("_numDragonsOpponent", _numDragonsOpponent);
  f("_currentDisplayedPhaseNumber", _currentDisplayedPhaseNumber)("_match", _match)("_matchOutput", _matchOutput);
  f("_numKillsOwn", _numKillsOwn)("_numKillsOpponent", _numKillsOpponent);
  f("_blueTeamEmblem", _blueTeamEmblem)("_redTeamEmblem", _redTeamEmblem);
  f("_blueTeamTagText", _blueTeamTagText)("_redTeamTagText", _redTeamTagText);
  f("_goldOwnText", _goldOwnText)("_goldOpponentText", _goldOpponentText)("_towersOwnText", _towersOwnText);
  f("_towersOpponentText", _towersOpponentText)("_dragonsOwnText", _dragonsOwnText);
  f("_dragonsOpponentText", _dragonsOpponentText)("_numKillsOwnText", _numKillsOwnText);
  f("_numKillsOpponentText", _numKillsOpponentText)("_matchTypeLocalize", _matchTypeLocalize);
  f("_phaseNameLocalize", _phaseNameLocalize)("_onlineStatusBlue", _onlineStatusBlue);
  f("_onlineStatusRed", _onlineStatusRed)("_onlineStatusRedText", _onlineStatusRedText)("_phaseIcon", _phaseIcon);
  f("_matchTypeOriginalNaming", _matchTypeOriginalNaming)("_matchTypeTargetNaming", _matchTypeTargetNaming);
  f("_onlineColor", _onlineColor)("_offlineColor", _offlineColor);
}

// The counters of one side share a handler because their text is a sum over the whole list. The
// loops cover the counters that the lists hold at this moment, so the lists must be filled before
// Setup runs.
void MatchHeaderWI::Setup() {
  Subscribe(_goldOwn, &MatchHeaderWI::GoldOwnChanged);
  Subscribe(_goldOpponent, &MatchHeaderWI::GoldOpponentChanged);
  Subscribe(_numTowersOwn, &MatchHeaderWI::NumTowersOwnChanged);
  Subscribe(_numTowersOpponent, &MatchHeaderWI::NumTowersOpponentChanged);
  Subscribe(_numDragonsOwn, &MatchHeaderWI::NumDragonsOwnChanged);
  Subscribe(_numDragonsOpponent, &MatchHeaderWI::NumDragonsOpponentChanged);
  Subscribe(_match, &MatchHeaderWI::MatchChanged);
  Subscribe(_currentDisplayedPhaseNumber, &MatchHeaderWI::PhaseChanged);
  Subscribe(_matchOutput, &MatchHeaderWI::OnMatchOutputChanged);
  for (auto& counter : _numKillsOwn) Subscribe(counter, &MatchHeaderWI::NumKillsOwnChanged);
  for (auto& counter : _numKillsOpponent) Subscribe(counter, &MatchHeaderWI::NumKillsOpponentChanged);
}

proto::PhaseName MatchHeaderWI::PhaseNameFromPhaseNr(int phaseNr) {
  if (phaseNr < -1 || phaseNr > 5)
    throw std::out_of_range("Phase number " + std::to_string(phaseNr) + " has no corresponding PhaseName");
  // The offset maps -1..5 onto enum values 2..8, so phase 0 becomes value 3. It relies on the enum
  // keeping these phases consecutive and in this order.
  return static_cast<proto::PhaseName>(phaseNr + 3);
}

proto::MetaPhase MatchHeaderWI::MetaPhaseFromPhaseNr(int phaseNr) {
  static constexpr proto::MetaPhase kTable[] = {
      proto::META_PHASE_UNSPECIFIED, proto::META_PHASE_EARLY, proto::META_PHASE_EARLY, proto::META_PHASE_MID,
      proto::META_PHASE_MID,         proto::META_PHASE_LATE,  proto::META_PHASE_LATE};
  if (phaseNr < -1 || phaseNr > 5)
    throw std::out_of_range("Phase number " + std::to_string(phaseNr) + " has no corresponding MetaPhase");
  // Shifted by one because the table starts at phase -1: phase 3 reads entry 4, which is Mid.
  return kTable[phaseNr + 1];
}

// Negative amounts would fall into the first branch and print unabbreviated, so the lead passes
// its absolute value.
std::string MatchHeaderWI::GoldText(std::optional<int64_t> gold) {
  if (!gold) return "0";
  const int64_t g = *gold;
  if (g < 1000) return std::to_string(g);
  // Rounded to the nearest hundred, so that 9,960 does not read as a 9.9k beside a 10.0k.
  const int64_t tenths = (g + 50) / 100;
  // Tenths of a thousand: 9,960 gives 100 and reads "10.0k", while 14,120 gives 141 and reads
  // "14.1k".
  if (tenths < 1000) return fmt::format("{}.{}k", tenths / 10, tenths % 10);
  // Amounts from 99,950 to 99,999 round up to 1000 tenths. They are written as "100k" here,
  // because the decimal format would give "100.0k" just below the range that has no decimals.
  return g < 100000 ? "100k" : NumericExtensions::ToAbbreviatedString(g);
}

std::string MatchHeaderWI::KillsText(const std::vector<IntReference>& counters) {
  int64_t sum = 0;
  for (auto& counter : counters) {
    auto v = counter.Value();
    // One missing counter blanks the whole text, so a partial sum is never shown as the team's
    // kills. An empty list has nothing missing and gives "0".
    if (!v) return "";
    sum += *v;
  }
  return std::to_string(sum);
}

void MatchHeaderWI::UpdateGold(const Handle<Label>& text, const IntReference& value) {
  Write(text, GoldText(value.Value()));
}

// A missing value reads as "0" here, unlike the kills, which stay blank.
void MatchHeaderWI::UpdateCount(const Handle<Label>& text, const IntReference& value) {
  Write(text, std::to_string(value.Value().value_or(0)));
}

void MatchHeaderWI::UpdateNumKills(const Handle<Label>& text, const std::vector<IntReference>& counters) {
  Write(text, KillsText(counters));
}

// Without a team the emblem and tag keep what they showed before; a team without a tag clears the
// tag text.
void MatchHeaderWI::SetTeam(const model::Ptr<model::Team>& team, const Handle<EmblemFromBrandingWI>& emblem,
                            const Handle<Label>& tag) {
  if (!team) return;
  if (emblem) emblem->Set(team->branding, false);
  Write(tag, team->tag.value_or(""));
}

void MatchHeaderWI::MatchChanged() {
  auto match = _match.Value();
  if (!match) return;
  if (_matchTypeLocalize) {
    auto wire = model::MatchType::ToWire(match->GetMatchType());
    std::string converted;
    if (wire) {
      converted = *wire;
      // The wire name is converted only when both naming schemes are wired; otherwise it goes into
      // the term unchanged.
      if (_matchTypeOriginalNaming && _matchTypeTargetNaming)
        converted = NamingSchemeUtils::Convert(*wire, *_matchTypeOriginalNaming, *_matchTypeTargetNaming);
    }
    _matchTypeLocalize->SetTerm("Object/MatchType/" + converted);
  }
  SetTeam(match->teamBlue, _blueTeamEmblem, _blueTeamTagText);
  SetTeam(match->teamRed, _redTeamEmblem, _redTeamTagText);
}

void MatchHeaderWI::PhaseChanged() {
  auto n = _currentDisplayedPhaseNumber.Value();
  // Keeps out the numbers for which the two lookups below would throw. It also drops -1, which
  // they accept, so during picks and bans the header keeps its last phase name and icon.
  if (!n || *n < 0 || *n > 5) return;
  if (_phaseNameLocalize) _phaseNameLocalize->SetTerm("Object/Phase/" + proto::TextName(PhaseNameFromPhaseNr(*n)));
  if (!_phaseIcon) return;
  proto::MetaPhase meta = MetaPhaseFromPhaseNr(*n);
  if (meta == proto::META_PHASE_UNSPECIFIED) return _phaseIcon->Set("");
  _phaseIcon->Set("ChampionSpikes/Img_Gen_Powerspike_" + StringExtensions::ToUpperInvariant(proto::TextName(meta)));
}

void MatchHeaderWI::OnMatchOutputChanged() {
  auto output = _matchOutput.Value();
  // An output without an online status leaves the dots and the text as they were, rather than
  // showing the opponent as offline.
  if (!output || !output->has_online_status()) return;
  bool redOnline = output->online_status().red();
  // The own team is watching, so it is online whatever the backend says.
  auto paint = [](const Handle<Image>& dot, Color c) {
    // Skips the write when the colour is already right, since this runs on every change of the
    // output.
    if (dot && !(dot->color == c)) dot->SetColor(c);
  };
  paint(_onlineStatusBlue, _onlineColor);
  paint(_onlineStatusRed, redOnline ? _onlineColor : _offlineColor);
  if (_onlineStatusRedText) _onlineStatusRedText->SetTerm(redOnline ? "Match/User/Online" : "Match/User/Offline");
}

// ---- the gold lead ------------------------------------------------------------------------------------------------

void MatchLeadWI::Describe(Fields& f) {
  Follow(f, "_goldOwn", _goldOwn, &MatchLeadWI::Refresh);
  Follow(f, "_goldOpponent", _goldOpponent, &MatchLeadWI::Refresh);
  Follow(f, "_match", _match, &MatchLeadWI::Refresh);
  f("_ownShare", _ownShare);
  f("_leadText", _leadText);
  f("_leadParams", _leadParams)("_leadLabel", _leadLabel)("_ownColor", _ownColor);
  f("_opponentColor", _opponentColor)("_evenColor", _evenColor);
}

float MatchLeadWI::OwnShare(std::optional<int32_t> own, std::optional<int32_t> opponent) {
  // Negative gold counts as 0, which keeps the share within 0 to 1. Doubles also keep the sum of
  // two large 32-bit values from overflowing. For example, 3000 against 1000 gives 0.75.
  double a = std::max(0, own.value_or(0)), b = std::max(0, opponent.value_or(0));
  return a + b > 0 ? static_cast<float>(a / (a + b)) : 0.5f;
}

void MatchLeadWI::Refresh() {
  // Widened to 64 bits so that neither the subtraction nor the negation below can overflow.
  int64_t own = _goldOwn.Value().value_or(0), opponent = _goldOpponent.Value().value_or(0);
  if (_ownShare) _ownShare->SetFillAmount(OwnShare(_goldOwn.Value(), _goldOpponent.Value()));
  int64_t lead = own - opponent;
  Color tone = lead > 0 ? _ownColor : lead < 0 ? _opponentColor : _evenColor;
  if (_leadLabel && !(_leadLabel->color == tone)) _leadLabel->SetColor(tone);
  if (_leadParams) {
    _leadParams->SetParameterValue("AMOUNT", MatchHeaderWI::GoldText(lead < 0 ? -lead : lead));
    // Who leads, by the tag the header shows for them.
    auto match = _match.Value();
    auto leader = match ? (lead < 0 ? match->teamRed : match->teamBlue) : nullptr;
    _leadParams->SetParameterValue("TEAM", leader ? leader->tag.value_or("") : "");
  }
  if (_leadText) _leadText->SetTerm(lead == 0 ? "Match/Header/GoldEven" : "Match/Header/GoldLead");
  // Comes last, so that the amount, the tag and the term are all in place when the text is
  // localized.
  if (_leadParams) _leadParams->OnLocalize();
}

// ---- camera and debug line ------------------------------------------------------------------------------------------

void MatchCameraWI::OnOrthoSizeChanged() {
  auto size = _orthoSize.Value();
  // Written as a negated comparison so that NaN is rejected along with sizes up to 5.
  if (!size || !(*size > 5) || !Worldcam) return;
  // An unchanged size returns before the object is marked for drawing, which spares a needless
  // redraw.
  if (Worldcam->size == *size) return;
  Worldcam->size = *size;
  Worldcam->object().MarkDrawDirty();
}

void MatchDebugInfoWI::OnMetadataChanged() {
  auto match = _matchMetadata.Value();
  if (!match) return;
  Write(_matchId, "Match ID: " + std::to_string(match->matchId));
}

// ---- the loading overlay --------------------------------------------------------------------------------------------

void ModalLoadingScreenWI::Stopwatch::Restart() {
  running = true;
  startedAt = RealNow();
}

// Goes on growing after Stop, because only the flag is cleared. Callers therefore have to test
// `running` first, as SetRandomText does.
double ModalLoadingScreenWI::Stopwatch::ElapsedMilliseconds() const { return (RealNow() - startedAt) * 1000; }

// The watch runs from construction, so a Setup within the first second leaves the loading text
// untouched.
ModalLoadingScreenWI::ModalLoadingScreenWI() { stopWatch.Restart(); }

void ModalLoadingScreenWI::Describe(Fields& f) {
  f("_progress", _progress)("_modalTransition", _modalTransition)("_modalCanvas", _modalCanvas)("_blur", _blur);
  f("_loadingText", _loadingText);
  f.Op("Set", &ModalLoadingScreenWI::Set);
}

// Clearing the done flag lets a later completion play the transition again. The stopwatch is not
// reset: if it is stopped, text 0 appears at once.
void ModalLoadingScreenWI::Setup() {
  _loadingDone = false;
  currentLoadingText = 0;
  if (_progress) _progress->SetFillAmount(0);
  if (_modalCanvas) _modalCanvas->SetEnabled(true);
  SetRandomText();
}

void ModalLoadingScreenWI::Set(float progress) {
  // Both ends are exclusive, so a progress of exactly 0 or 1 hides the overlay.
  object().SetActive(progress > 0 && progress < 1);
  if (_progress) _progress->SetFillAmount(progress);
  SetRandomText();
  if (progress >= 1 && !_loadingDone) {
    // Raised before the transition starts, so further calls with a progress of 1 or more, even
    // from within PlayIn, do not play it twice.
    _loadingDone = true;
    if (_blur) _blur->SetEnabled(true);
    if (_modalTransition) _modalTransition->PlayIn();
    // A stopped watch lets the next SetRandomText through without the one-second wait.
    stopWatch.Stop();
  }
}

// Steps through the numbered terms in order, starting at 0. The counter holds the number to show
// next; it stops at 5, so the last text stays for the rest of a long load.
void ModalLoadingScreenWI::SetRandomText() {
  if (stopWatch.running && stopWatch.ElapsedMilliseconds() <= 1000) return;
  if (_loadingText)
    _loadingText->SetTerm("Match/Report/Phases/Details/LoadingText/" + std::to_string(currentLoadingText));
  if (currentLoadingText <= 4) ++currentLoadingText;
  stopWatch.Restart();
}

TOLVA_COMPONENT(MatchHeaderWI);
TOLVA_COMPONENT(MatchLeadWI);
TOLVA_COMPONENT(MatchCameraWI);
TOLVA_COMPONENT(MatchDebugInfoWI);
TOLVA_COMPONENT(ModalLoadingScreenWI);

}  // namespace tolva::match
