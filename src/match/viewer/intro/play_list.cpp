/*
 * Looks up play records in the match output by phase and play number and paints them in a row of
 * entries, on the champion slots and as a marker on the map. PlayAt is the shared lookup: the row
 * hands its results to the entries, and CurrentPlayFromPlayNumber gives out the running play. Both
 * point into the output, so an entry recognises the running play by its address. Handlers run when
 * a followed value changes and read whatever else they need at that moment.
 */
#include "match/viewer/intro/play_list.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/registry.h"
#include "framework/loca.h"

namespace tolva {

using intro::pm::PlayLog;

model::Ptr<PlayLog> PlayAt(const model::Ptr<intro::pm::MatchOutput>& output, std::optional<int> phaseNr,
                           std::optional<int> playNr) {
  // Each index is checked before it is used, the phase before its plays are touched. With 3
  // phases, phase 3 gives null, and so does play 0 of a phase without plays.
  if (!output || !phaseNr || !playNr || *phaseNr < 0 || *playNr < 0 || !output->has_match()) return nullptr;
  const auto& phases = output->match().phases();
  if (*phaseNr >= phases.size()) return nullptr;
  const auto& plays = phases[*phaseNr].plays();
  if (*playNr >= plays.size()) return nullptr;
  // Shares the output's ownership: the play lives as long as anyone holds it.
  return model::Ptr<PlayLog>(output, const_cast<PlayLog*>(&plays[*playNr]));
}

void CurrentPlayFromPlayNumber::Describe(Fields& f) {
  f("_currentPhaseNr", _currentPhaseNr)("_currentPlayNr", _currentPlayNr)("_matchOutput", _matchOutput);
}

// ---- one entry -----------------------------------------------------------------------------------------------------

void PlayListEntryWI::Describe(Fields& f) {
  f("_currentPlay", _currentPlay)("_visibility", _visibility)("_whiteOverlayAlpha", _whiteOverlayAlpha);
  f("_blackOverlayAlpha", _blackOverlayAlpha)("_canceledAnimation", _canceledAnimation)("_playImage", _playImage);
  f("_border", _border)("_canceledImage", _canceledImage)("_backgroundImage", _backgroundImage);
  f("_blackOverlay", _blackOverlay)("_whiteOverlay", _whiteOverlay);
  f("_canceledImageCanvasGroup", _canceledImageCanvasGroup)("_canvasGroup", _canvasGroup);
  f("_blueSideColor", _blueSideColor)("_redSideColor", _redSideColor);
}

void PlayListEntryWI::Setup() {
  Subscribe(_visibility, &PlayListEntryWI::VisibilityChanged);
  Subscribe(_blackOverlayAlpha, &PlayListEntryWI::BlackOverlayAlphaChanged);
  Subscribe(_currentPlay, &PlayListEntryWI::BlackOverlayAlphaChanged);
  Subscribe(_whiteOverlayAlpha, &PlayListEntryWI::WhiteOverlayAlphaChanged);
  Subscribe(_canceledAnimation, &PlayListEntryWI::CanceledAnimationChanged);
  Subscribe(_currentPlay, &PlayListEntryWI::CanceledAnimationChanged);
}

// The overlay and the visibility are refreshed before the null check, so an emptied entry is still
// hidden: its canvas group goes to alpha 0 while the old images stay set underneath.
void PlayListEntryWI::Set(model::Ptr<PlayLog> playLog) {
  _playLog = std::move(playLog);
  BlackOverlayAlphaChanged();
  VisibilityChanged();
  if (!_playLog) return;
  if (_playLog->has_canceled_data()) intro::SetImage(_canceledImage, "Match/MatchUI/Atlas[Ico_Play_Canceled]");
  if (Image* bg = _backgroundImage.get()) bg->SetColor(GetColorFromSide(_playLog->side()));
  intro::SetImage(_playImage, "Match/MatchUI/Atlas[Ico_Play_" + proto::TextName(_playLog->name()) + "]");
  // The power test comes first, so a play flagged as both power and active gets the gold border.
  // Each branch sets an address, so a reused entry does not keep the border of its previous play.
  if (_playLog->is_power_play())
    intro::SetImage(_border, "Match/MatchUI/Atlas[Img_FX_Border_PickandBan_Gold]");
  else if (_playLog->is_active_play())
    intro::SetImage(_border, "Match/MatchUI/Atlas[Img_FX_Border_PickandBan_Silver]");
  else
    intro::SetImage(_border, "");
}

Color PlayListEntryWI::GetColorFromSide(proto::Side side) const {
  if (side == proto::SIDE_RED) return _redSideColor;
  if (side == proto::SIDE_BLUE) return _blueSideColor;
  return {1, 1, 1, 1};
}

// False for an emptied entry and while no play runs. After the output is replaced, the row has to
// be set again before an entry can match.
bool PlayListEntryWI::IsCurrentPlay() {
  if (!_playLog) return false;
  auto current = _currentPlay.Value();
  return current && current.get() == _playLog.get();
}

// With no running play or no animated value nothing is dimmed. If play 2 runs with an animated
// alpha of 0.3, entry 2 gets 0.3 and the other entries get 0.6.
float PlayListEntryWI::GetBlackOverlayAlpha() {
  auto alpha = _blackOverlayAlpha.Value();
  if (!_currentPlay.Value() || !alpha) return 0;
  if (!IsCurrentPlay()) return 0.6f;
  return *alpha;
}

void PlayListEntryWI::VisibilityChanged() {
  CanvasGroup* group = _canvasGroup.get();
  if (!group) return;
  if (!_playLog) return group->SetAlpha(0);
  auto visible = _visibility.Value();
  group->SetAlpha(visible && !*visible ? 0.f : 1.f);
}

namespace {
void SetAlphaKeepingColour(const Handle<Image>& image, float alpha) {
  if (Image* i = image.get()) {
    Color c = i->color;
    c.a = alpha;
    i->SetColor(c);
  }
}
}  // namespace

void PlayListEntryWI::BlackOverlayAlphaChanged() { SetAlphaKeepingColour(_blackOverlay, GetBlackOverlayAlpha()); }

void PlayListEntryWI::WhiteOverlayAlphaChanged() {
  if (auto alpha = _whiteOverlayAlpha.Value()) SetAlphaKeepingColour(_whiteOverlay, *alpha);
}

void PlayListEntryWI::CanceledAnimationChanged() {
  auto current = _currentPlay.Value();
  auto progress = _canceledAnimation.Value();
  if (!current || !progress || !_playLog) return;
  float a = 0;
  // Only the running play, if cancelled and with a positive duration, shows the stamp; for other
  // entries a stays 0, which hides it.
  if (IsCurrentPlay() && _playLog->has_canceled_data() && _playLog->duration() > 0) a = *progress;
  if (!std::isfinite(a)) a = 0;
  if (CanvasGroup* g = _canceledImageCanvasGroup.get()) g->SetAlpha(a);
  if (ImageFromAddressableWI* stamp = _canceledImage.get()) {
    // The stamp shrinks as it fades in: a of 0 gives scale 1, 0.5 gives 0.75 and 1 gives 0.5. The
    // clamp keeps the scale in that range even if the animation overshoots, while the alpha is
    // passed on as it is.
    float s = 1.f - 0.5f * std::clamp(a, 0.f, 1.f);
    stamp->object().EditTransform().scale = {s, s, s};
  }
}

// ---- the row -------------------------------------------------------------------------------------------------------

void PlayListWI::Describe(Fields& f) {
  Follow(f, "_currentPhaseNumber", _currentPhaseNumber, &PlayListWI::PlaysChanged);
  Follow(f, "_matchOutput", _matchOutput, &PlayListWI::PlaysChanged);
  f("_playListEntriesWI", _playListEntriesWI);
}

void PlayListWI::PlaysChanged() {
  auto output = _matchOutput.Value();
  auto phase = _currentPhaseNumber.Value();
  // A phase outside the output leaves the row as it was instead of emptying it. Inside a valid
  // phase PlayAt returns null past the last play: with 3 plays, entry 3 and those after it are
  // emptied.
  if (!output || !phase || !output->has_match() || *phase < 0 || *phase >= output->match().phases_size()) return;
  for (size_t i = 0; i < _playListEntriesWI.size(); ++i)
    if (PlayListEntryWI* entry = _playListEntriesWI[i].get()) entry->Set(PlayAt(output, phase, static_cast<int>(i)));
}

// ---- the champion slots --------------------------------------------------------------------------------------------

void PlayListTimelineWI::Describe(Fields& f) {
  f("_matchOutput", _matchOutput)("_matchMetadata", _matchMetadata)("_currentPhaseNr", _currentPhaseNr);
  f("_currentPlayNr", _currentPlayNr)("_championWidgets", _championWidgets);
}

void PlayListTimelineWI::InitializePlayerWidget(intro::pm::EntityId entityId,
                                                PlaySelectionAspectsTimelinePlayerWI& playerWidget) {
  playerWidget.Set(entityId);
  playerWidget.SetPlayDataMatch();
}

std::optional<int32_t> PlayListTimelineWI::SlotsPhase() const {
  for (const auto& slot : _championWidgets)
    if (auto* s = slot.get()) return s->_currentPhaseNr.Value();
  return std::nullopt;
}

void PlayListTimelineWI::InitializeSlots() {
  // Slot i gets the id ENTITY_ID_BLUE_TOP + i, so the ten player ids must be consecutive and in
  // slot order. Slots past the tenth are ignored.
  for (size_t i = 0; i < 10 && i < _championWidgets.size(); ++i)
    if (auto* slot = _championWidgets[i].get())
      InitializePlayerWidget(static_cast<intro::pm::EntityId>(intro::pm::ENTITY_ID_BLUE_TOP + i), *slot);
  slotsOutput_ = _matchOutput.Value();
  slotsPhase_ = SlotsPhase();
}

void PlayListTimelineWI::Setup() {
  InitializeSlots();
  auto metadata = _matchMetadata.Value();
  if (metadata && metadata->IsTutorialMatch()) {
    // Hiding runs the disable handling, which empties the subscriptions: subscribing after it would leave a
    // subscription that nothing removes.
    object().SetActive(false);
    return;
  }
  Subscribe(_currentPlayNr, &PlayListTimelineWI::OnPlayChanged);
}

void PlayListTimelineWI::OnPlayChanged() {
  auto output = _matchOutput.Value();
  auto phase = _currentPhaseNr.Value();
  auto play = _currentPlayNr.Value();
  // Numbers that name no play leave the slots as they are. These checks cover those in PlayAt, so
  // running below is never null.
  if (!output || !output->has_match() || output->match().phases_size() == 0) return;
  if (!phase || *phase < 0 || *phase >= output->match().phases_size()) return;
  if (!play || *play < 0 || *play > output->match().phases(*phase).plays_size() - 1) return;
  // The strip shows again with the map, when the choice is sent: before the next phase's data arrives. The slots
  // then hold the phase before (which champion made a power play, and the initiatives), so they are set anew once
  // the output or the phase they read has moved on.
  if (output != slotsOutput_ || SlotsPhase() != slotsPhase_) InitializeSlots();
  std::shared_ptr<const PlayLog> running = PlayAt(output, phase, play);
  for (auto& slot : _championWidgets)
    if (auto* s = slot.get()) s->OnPlayLogChanged(running);
}

// ---- the marker on the map -----------------------------------------------------------------------------------------

void PlayLocationOnMapWI::Describe(Fields& f) {
  Follow(f, "_currentPlay", _currentPlay, &PlayLocationOnMapWI::PlayChanged);
  Follow(f, "_playLocationOnMapAnimPercent", _playLocationOnMapAnimPercent, &PlayLocationOnMapWI::AnimPercentChanged);
  f("_mapWorldAlpha", _mapWorldAlpha)("_circleSprite", _circleSprite)("_mapLocationConfig", _mapLocationConfig);
  f("_playNameText", _playNameText)("_alphaCurve", _alphaCurve)("_scaleCurve", _scaleCurve);
  f("_textAlphaCurve", _textAlphaCurve)("_circleBlueColour", _circleBlueColour)("_circleRedColour", _circleRedColour);
}

void PlayLocationOnMapWI::PlayChanged() {
  auto play = _currentPlay.Value();
  if (!play) return;
  // A play without a location, or one the config has no position for, leaves the marker where it
  // was.
  if (play->location() != intro::pm::LOCATION_UNSPECIFIED)
    if (auto* locations = _mapLocationConfig.get())
      if (auto at = locations->GetWorldPosition(play->location())) object().EditTransform().position = *at;
  if (WorldText* text = _playNameText.get())
    text->SetText(Loca::Current().Translate("Match/Play/" + proto::TextName(play->name()) + "/Name").value_or(""));
  if (WorldSprite* circle = _circleSprite.get()) {
    // Any side but blue takes the red colour. The alpha is carried over because AnimPercentChanged
    // owns it; taking the configured one would make the circle jump to it until the next animation
    // step.
    Color c = play->side() == proto::SIDE_BLUE ? _circleBlueColour : _circleRedColour;
    c.a = circle->tint.a;
    circle->SetTint(c);
  }
}

// Both fades are the product of curve and map alpha: a curve value of 0.8 on a map at 0.5 gives
// 0.4. A missing map alpha counts as 0 and hides circle and text.
void PlayLocationOnMapWI::AnimPercentChanged() {
  float t = _playLocationOnMapAnimPercent.Value().value_or(0);
  float m = _mapWorldAlpha.Value().value_or(0);
  if (WorldSprite* circle = _circleSprite.get()) {
    Color c = circle->tint;
    c.a = _alphaCurve(t) * m;
    circle->SetTint(c);
    float s = _scaleCurve(t);
    circle->object().EditTransform().scale = {s, s, s};
  }
  if (WorldText* text = _playNameText.get()) {
    Color c = text->color;
    c.a = _textAlphaCurve(t) * m;
    // The colour is written straight to the field, so the object has to be marked for redrawing by
    // hand.
    text->color = c;
    text->object().MarkDrawDirty();
  }
}

TOLVA_ASSET(CurrentPlayFromPlayNumber);
TOLVA_COMPONENT(PlayListEntryWI);
TOLVA_COMPONENT(PlayListWI);
TOLVA_COMPONENT(PlayListTimelineWI);
TOLVA_COMPONENT(PlayLocationOnMapWI);

}  // namespace tolva
