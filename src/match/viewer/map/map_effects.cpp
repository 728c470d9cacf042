/*
 * Paints the effects that accompany a replay on the map: icons flying from a map position to a UI
 * element, floating texts, the fight panel, and the highlight card and tiles. The widgets keep no
 * clock of their own; fractions, alphas and the running play change from outside, and the
 * subscribed handler repaints its part. The flying icon is split in two: the base class computes
 * movement and size, and the derived one chooses the end point by the side that got the monster.
 * The highlight card takes its content from the running play and hands the player to a portrait
 * widget, which looks up the champion in the match output.
 */
#include "match/viewer/map/map_effects.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_system.h"
#include "engine/world/world_view.h"
#include "match/replay/core/entity_utils.h"

namespace tolva::match {

using proto::matchcalc::EntityId;
using proto::matchcalc::PlayLog;

namespace {

Vec2 Centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

void SetAlpha(const Handle<CanvasGroup>& group, float alpha) {
  if (group) group->SetAlpha(alpha);
}

/// The role name of a player entity ("Top" .. "Sup"), "Unspecified" for anything else.
std::string RoleName(EntityId id) { return proto::TextName(EntityUtils::GetRoleFromEntityId(id)); }

// The pointer is borrowed from the metadata, so callers keep their own reference to the match
// while they use it. It is null when the match or the team is missing.
const model::Team* TeamOf(const model::MatchMetadata* match, bool blue) {
  if (!match) return nullptr;
  return blue ? match->teamBlue.get() : match->teamRed.get();
}

}  // namespace

// ---- flying icons ---------------------------------------------------------------------------------------------------

void MapUIParticleWI::Describe(Fields& f) {
  f("_mapCamera", _mapCamera)("_animPercent", _animPercent)("_animCurve", _animCurve);
  f("_reverseDirection", _reverseDirection)("_mapCameraOrthoSize", _mapCameraOrthoSize);
  f("_matchCameraConfig", _matchCameraConfig)("_defaultOrthoSize", _defaultOrthoSize)("_alpha", _alpha);
  f("_alphaCanvasGroup", _alphaCanvasGroup);
}

void MapUIParticleWI::Setup() {
  Subscribe(_animPercent, &MapUIParticleWI::AnimPercentChanged);
  Subscribe(_alpha, &MapUIParticleWI::AlphaChanged);
  // The authored size is taken once: a later enable would read the size the zoom already scaled.
  if (!initialSizeStored_)
    if (Object* moving = _objectToMove()) {
      initialObjectToMoveSize = moving->transform().sizeDelta;
      initialSizeStored_ = true;
    }
  // Only a handle that was never set is filled by searching the scene; one whose target was
  // destroyed stays empty.
  if (!_matchCameraConfig && !_matchCameraConfig.Destroyed())
    if (Scene* scene = object().GetScene())
      if (auto* found = scene->Root().GetInChildren<MatchCameraConfig>(true))
        _matchCameraConfig = Handle<MatchCameraConfig>(found);
  // The zoom at which the element has its authored size comes from the config, else from the
  // reference, else from the camera's size at this moment. It has to be known before the zoom
  // subscription below, as MapCamOrthoSizeChanged scales with it.
  if (MatchCameraConfig* config = _matchCameraConfig.get())
    defaultOrthoSize = config->GetDefaultOrthSize();
  else
    defaultOrthoSize = _defaultOrthoSize.Value().value_or(_mapCamera ? _mapCamera->size : 0);
  Subscribe(_mapCameraOrthoSize, &MapUIParticleWI::MapCamOrthoSizeChanged);
}

void MapUIParticleWI::AnimPercentChanged() {
  float f = _animCurve(_animPercent.Value().value_or(0));
  // Reversing negates the curve's value and does not swap the ends: with the start at x 100, the
  // end at 300 and a curve value of 0.25, the goal is 50 instead of 150, on the far side of the
  // start.
  if (_reverseDirection) f = -f;
  Object* from = _mapStartPosition();
  Object* to = _uiEndPosition();
  Object* moving = _objectToMove();
  if (!from || !to || !moving || !_mapCamera || !moving->Parent()) return;
  Vec2 start = UiSystem::Get().ToUnits(_mapCamera->WorldToScreen(MapPosition(*from)));
  Vec2 end = Centre(to->WorldRect());
  Vec2 goal = start + (end - start) * f;
  // Where the element's centre lies now, from its parent's rectangle (current even before the next layout).
  const Rect& parent = moving->Parent()->WorldRect();
  Rect own = moving->transform().InParent({parent.w, parent.h});
  Vec2 now{parent.x + own.x + own.w / 2, parent.y + own.y + own.h / 2};
  // The element is shifted by the distance its centre still lacks, so its anchors need no solving
  // for an absolute position. A distance that is not finite is dropped, because once stored it
  // would spoil the centre measured at the next step.
  Vec2 d = goal - now;
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || (d.x == 0 && d.y == 0)) return;
  Transform& t = moving->EditTransform();
  t.position.x += d.x;
  t.position.y += d.y;
}

void MapUIParticleWI::MapCamOrthoSizeChanged() {
  auto size = _mapCameraOrthoSize.Value();
  Object* moving = _objectToMove();
  if (!size || !(*size > 0) || !moving || !initialSizeStored_) return;
  // The size runs against the zoom, so the icon keeps pace with the map: authored 40 wide at a
  // default of 10, it becomes 80 at 5. It starts from the authored size each time, so repeated
  // zooming does not add up. The check above turns away 0, negative sizes and NaN.
  Vec2 s = initialObjectToMoveSize * (defaultOrthoSize / *size);
  if (!std::isfinite(s.x) || !std::isfinite(s.y) || moving->transform().sizeDelta == s) return;
  moving->EditTransform().sizeDelta = s;
}

void MapUIParticleWI::AlphaChanged() {
  if (auto a = _alpha.Value()) SetAlpha(_alphaCanvasGroup, *a);
}

void MonsterEntityDeathParticleWI::Describe(Fields& f) {
  MapUIParticleWI::Describe(f);
  f("_entityId", _entityId)("_icon", _icon)("_mapWorldAlpha", _mapWorldAlpha);
  f("_highlightWorldAlpha", _highlightWorldAlpha)("_deathBorderSide", _deathBorderSide);
  f("_deathBorderWI", _deathBorderWI)("_deathBorderHighlightWI", _deathBorderHighlightWI);
  f("_deathBorderImg", _deathBorderImg)("_deathBorderHighlightImg", _deathBorderHighlightImg);
  f("_blueMonsterUI", _blueMonsterUI)("_redMonsterUI", _redMonsterUI);
  f("_monsterMapWorldPosition", _monsterMapWorldPosition);
}

void MonsterEntityDeathParticleWI::Setup() {
  MapUIParticleWI::Setup();
  Subscribe(_deathBorderSide, &MonsterEntityDeathParticleWI::DeathBorderSideChanged);
  Subscribe(_mapWorldAlpha, &MonsterEntityDeathParticleWI::MapAlphaChanged);
  Subscribe(_highlightWorldAlpha, &MonsterEntityDeathParticleWI::HighlightAlphaChanged);
  SetIcon();
}

std::string MonsterEntityDeathParticleWI::IconAddress(EntityId monster) {
  if (monster == proto::matchcalc::ENTITY_ID_HYDRA) return "Match/MatchWorld/Atlas[Map_Hydra]";
  if (monster == proto::matchcalc::ENTITY_ID_DRAGON) return "Match/MatchWorld/Atlas[Map_Dragon]";
  return "";
}

void MonsterEntityDeathParticleWI::SetIcon() {
  if (_icon) _icon->Set(IconAddress(_entityId));
}

Object* MonsterEntityDeathParticleWI::_uiEndPosition() {
  auto side = _deathBorderSide.Value();
  // Side 1 flies to the blue monster display and side 2 to the red one. A valid side also clears
  // the remembered warning, so a later invalid side is reported again.
  if (side == 1 || side == 2) {
    warnedSide_.reset();
    return side == 1 ? _blueMonsterUI.get() : _redMonsterUI.get();
  }
  // The timeline puts the flight at its start before the monster has died, with no side yet: nothing flies then.
  if (_animPercent.Value().value_or(0) <= 0) return _redMonsterUI.get();
  // Every step of the flight asks: one warning for each invalid side in a row is enough.
  int32_t shown = side.value_or(0);
  // The remembered side is empty at first and so differs from every number, even 0. With no side
  // on two steps of the flight, then side 1, then none again, the first and the last step warn; a
  // missing side and 0 count as the same.
  if (warnedSide_ != shown)
    log::Warn("Monster death side invalid: " + proto::TextName(static_cast<proto::Side>(shown)));
  warnedSide_ = shown;
  return _redMonsterUI.get();
}

std::string MonsterEntityDeathParticleWI::BorderAddress(std::optional<int32_t> side) {
  if (side == 2) return "Match/MatchWorld/Atlas[Img_MatchVis_Objective_BorderDeathOpponent]";
  if (side == 1) return "Match/MatchWorld/Atlas[Img_MatchVis_Objective_BorderDeathPlayer]";
  return "";
}

void MonsterEntityDeathParticleWI::DeathBorderSideChanged() {
  std::string address = BorderAddress(_deathBorderSide.Value());
  if (_deathBorderWI) _deathBorderWI->Set(address);
  if (_deathBorderHighlightWI) _deathBorderHighlightWI->Set(address);
}

// A missing alpha counts as 0 here, unlike in AlphaChanged, which then keeps the last one. The
// colour is set only if the alpha differs, so an unchanged value causes no update.
void MonsterEntityDeathParticleWI::MapAlphaChanged() {
  if (!_deathBorderImg) return;
  Color c = _deathBorderImg->color;
  c.a = _mapWorldAlpha.Value().value_or(0);
  if (!(c == _deathBorderImg->color)) _deathBorderImg->SetColor(c);
}

void MonsterEntityDeathParticleWI::HighlightAlphaChanged() {
  if (!_deathBorderHighlightImg) return;
  Color c = _deathBorderHighlightImg->color;
  c.a = _highlightWorldAlpha.Value().value_or(0);
  if (!(c == _deathBorderHighlightImg->color)) _deathBorderHighlightImg->SetColor(c);
}

// ---- floating texts -------------------------------------------------------------------------------------------------

void FloatingTextsWI::Describe(Fields& f) {
  f("_currentPhaseNumber", _currentPhaseNumber)("_currentPlay", _currentPlay)("_floatyAlpha", _floatyAlpha);
  f("_canvasGroups", _canvasGroups)("_params", _params)("_texts", _texts);
}

void FloatingTextsWI::Setup() {
  Subscribe(_currentPlay, &FloatingTextsWI::OnPlayChanged);
  for (auto& alpha : _floatyAlpha) Subscribe(alpha, &FloatingTextsWI::OnAlphaChanged);
}

// One handler serves all the alphas and goes over every slot, pairing alphas and groups by index
// up to the shorter list. Slots without a value are left alone; at alpha 0 the object is switched
// off as well.
void FloatingTextsWI::OnAlphaChanged() {
  for (size_t i = 0; i < _floatyAlpha.size() && i < _canvasGroups.size(); ++i) {
    auto a = _floatyAlpha[i].Value();
    CanvasGroup* group = _canvasGroups[i].get();
    if (!a || !group) continue;
    group->SetAlpha(*a);
    group->object().SetActive(*a > 0);
  }
}

void FloatingTextsWI::OnPlayChanged() {
  auto play = _currentPlay.Value();
  if (!play) return;
  bool cancelled = play->has_canceled_data();
  // The reason's name is part of the term, so a cancel without a reason gets no text.
  if (cancelled && play->canceled_data().reason() == proto::matchcalc::PLAY_CANCEL_REASON_UNSPECIFIED) return;
  // A phase may hold more plays than there are text slots: those plays get no floating text.
  int n = play->play_nr();
  if (n < 0 || n >= static_cast<int>(_params.size()) || n >= static_cast<int>(_texts.size())) return;
  LocalizationParams* params = _params[n].get();
  Localize* text = _texts[n].get();
  if (!params || !text) return;
  std::string side = play->side() == proto::SIDE_BLUE ? "Own" : "Enemy";
  params->SetParameterValue("PLAYMAKER", "Match/PlayerRole/Short/" + RoleName(play->playmaker()) + "/" + side, true);
  params->SetParameterValue("LOCATION", "Match/MapLocationShort/" + proto::TextName(play->location()), true);
  int p = _currentPhaseNumber.Value().value_or(0);
  // Two phases in a row share one meta phase: numbers 0 and 1 give 1, 2 and 3 give 2, 4 and 5 give
  // 3. A missing phase number counts as 0.
  int meta = static_cast<int>(std::ceil((p + 1) * 0.5));
  std::string phase = proto::TextName(static_cast<proto::MetaPhase>(meta));
  std::string sideName = proto::TextName(play->side());
  // Success data takes precedence over cancel data, and a play with neither keeps the slot's term.
  if (play->has_success_data()) {
    text->SetTerm("Match/PlayFloatyText/" + phase + "/" + proto::TextName(play->name()) + "/" +
                  proto::TextName(play->success_data().dice_roll().outcome()) + "/" + sideName);
  } else if (cancelled) {
    const auto& cancel = play->canceled_data();
    params->SetParameterValue("ENTITY", "Match/Entity/" + proto::TextName(cancel.unavailable_entity()), true);
    text->SetTerm("Match/PlayCancelReason/" + proto::TextName(cancel.reason()) + "/" + sideName + "/Short");
  }
  // Comes last, when the parameters and the term are both set, so that it works on values that
  // belong together.
  params->OnLocalize();
}

// ---- the fight panel ------------------------------------------------------------------------------------------------

void FightUIWI::Describe(Fields& f) {
  Follow(f, "_currentPlay", _currentPlay, &FightUIWI::PlayChanged);
  Follow(f, "_blueSliderProgress", _blueSliderProgress, &FightUIWI::BlueSliderProgressChanged);
  Follow(f, "_redSliderProgress", _redSliderProgress, &FightUIWI::RedSliderProgressChanged);
  Follow(f, "_currentHeartbeatNumber", _currentHeartbeatNumber, &FightUIWI::HeartbeatNumberChanged);
  f("_match", _match);
  f("_blueAspect", _blueAspect)("_redAspect", _redAspect)("_playSetupLocalize", _playSetupLocalize);
  f("_blueSlider", _blueSlider)("_redSlider", _redSlider)("_statsElements", _statsElements);
  f("_bypassBackgroundImage", _bypassBackgroundImage)("_bypassLocalize", _bypassLocalize);
  f("_bypassLocalizeParamsManager", _bypassLocalizeParamsManager)("_bypassObjects", _bypassObjects);
  f("_line", _line)("_blueSideColor", _blueSideColor)("_redSideColor", _redSideColor);
}

void FightUIWI::SetBypassVisibility(bool isVisible) {
  for (auto& o : _bypassObjects)
    if (o) o->SetActive(isVisible);
}

// The roll's outcome is seen from the side that plays, the result from blue. A good roll is good
// for blue only if blue plays; when red plays, every outcome but good counts as good for blue.
bool FightUIWI::IsBypassGood(const PlayLog& play) {
  bool good = play.success_data().dice_roll().outcome() == proto::matchcalc::DICE_ROLL_OUTCOME_GOOD;
  return play.side() == proto::SIDE_BLUE ? good : !good;
}

void FightUIWI::PlayChanged() {
  auto play = _currentPlay.Value();
  if (!play || !play->has_success_data()) return;
  const auto& roll = play->success_data().dice_roll();
  if (_blueAspect) _blueAspect->Set("Match/MatchUI/Atlas[Ico_Aspect_" + proto::TextName(roll.blue_aspect()) + "]");
  if (_redAspect) _redAspect->Set("Match/MatchUI/Atlas[Ico_Aspect_" + proto::TextName(roll.red_aspect()) + "]");
  if (_playSetupLocalize) _playSetupLocalize->SetTerm("Match/Play/" + proto::TextName(play->name()) + "/Name");
  bool bypass = roll.bypass() != proto::matchcalc::DICE_ROLL_BYPASS_UNSPECIFIED;
  // The bypass display and the stats replace each other, so both are switched for each play with a
  // roll, not only when a bypass occurs.
  SetBypassVisibility(bypass);
  if (_statsElements) _statsElements->SetActive(!bypass);
  Color line = play->side() == proto::SIDE_BLUE ? _blueSideColor : _redSideColor;
  if (bypass) {
    if (_bypassLocalizeParamsManager) {
      auto match = _match.Value();
      const model::Team* red = TeamOf(match.get(), false);
      // The opponent is the red team whichever side plays; a missing team or tag gives an empty
      // name.
      _bypassLocalizeParamsManager->SetParameterValue("OPPONENT_TAG", red ? red->tag.value_or("") : "");
    }
    if (_bypassLocalize)
      _bypassLocalize->SetTerm("Match/FightUI/Outcome/" + proto::TextName(roll.bypass()) + "/" +
                               proto::TextName(roll.outcome()) + "/" + proto::TextName(play->side()));
    if (_bypassLocalizeParamsManager) _bypassLocalizeParamsManager->OnLocalize();
    // In a bypass the line shows who gains, not who plays: a red play with a bad outcome turns it
    // blue.
    line = IsBypassGood(*play) ? _blueSideColor : _redSideColor;
    if (_bypassBackgroundImage) _bypassBackgroundImage->SetColor(line);
  }
  if (_line) _line->SetColor(line);
}

// A missing value leaves the slider where it is.
void FightUIWI::BlueSliderProgressChanged() {
  if (auto v = _blueSliderProgress.Value(); v && _blueSlider) _blueSlider->SetValueSilently(*v);
}

void FightUIWI::RedSliderProgressChanged() {
  if (auto v = _redSliderProgress.Value(); v && _redSlider) _redSlider->SetValueSilently(*v);
}

std::vector<Vec2> FightUIWI::LinePoints(int h) {
  // Heartbeats lie 79.5 apart, centred between 3 and 4: 3 gives x -39.75, 4 gives 39.75 and 6
  // gives 198.75. The small step s takes the sign of x, so that the line runs outwards from the
  // middle on either side.
  float x = (h - 3.5f) * 79.5f;
  float s = x >= 0 ? 6.f : -6.f;
  std::vector<Vec2> p{{0, 0}, {0, 0}, {0, -9}, {0, -9}, {0, -15}};
  // For heartbeat 4 the path drops from 0 to -15, passes (6, -15) and (33.75, -15), reaches
  // (39.75, -15) and ends at (39.75, -21). Points are repeated, which makes the count 17 for every
  // heartbeat, and s sets both inner points in from the corners.
  for (int i = 0; i < 3; ++i) p.push_back({s, -15});
  for (int i = 0; i < 3; ++i) p.push_back({x - s, -15});
  p.push_back({x, -15});
  for (int i = 0; i < 5; ++i) p.push_back({x, -21});
  return p;
}

void FightUIWI::HeartbeatNumberChanged() {
  auto h = _currentHeartbeatNumber.Value();
  if (h && _line) _line->SetPoints(LinePoints(*h));
}

// ---- highlights -----------------------------------------------------------------------------------------------------

void HighlightInterstitialWI::Describe(Fields& f) {
  f("_matchMetaData", _matchMetaData);
  Follow(f, "_currentPlay", _currentPlay, &HighlightInterstitialWI::CurrentPlayChanged);
  Follow(f, "_highlightInterstitialAnimPercent", _highlightInterstitialAnimPercent,
         &HighlightInterstitialWI::HighlightInterstitialAnimChanged);
  f("_loca", _loca)("_locaParams", _locaParams);
  f("_textBg", _textBg)("_mainImage", _mainImage)("_playerWI", _playerWI)("_backgroundParent", _backgroundParent);
  f("_mainImageParent", _mainImageParent)("_textBgParent", _textBgParent)("_extraBanner1", _extraBanner1);
  f("_extraBanner2", _extraBanner2)("_extraBanner1Rect", _extraBanner1Rect)("_extraBanner2Rect", _extraBanner2Rect);
  f("_backgroundAlphaCurve", _backgroundAlphaCurve)("_mainImageAlphaCurve", _mainImageAlphaCurve);
  f("_textBgParentAlphaCurve", _textBgParentAlphaCurve)("_extraBanner1Curve", _extraBanner1Curve);
  f("_extraBanner2Curve", _extraBanner2Curve)("_extraBanner1Offset", _extraBanner1Offset);
  f("_extraBanner2Offset", _extraBanner2Offset);
}

std::string HighlightInterstitialWI::TextBackgroundAddress(proto::Side panel) {
  if (panel == proto::SIDE_BLUE) return "Match/MatchUI/Atlas[Img_MatchVis_Feedback_Banner_Player]";
  if (panel == proto::SIDE_RED) return "Match/MatchUI/Atlas[Img_MatchVis_Feedback_Banner_Opponent]";
  return "Match/MatchUI/Atlas[Img_MatchVis_Feedback_Banner_Neutral]";
}

// The panel side sets the mood from blue's point of view, with neutral for neither side. A red top
// banner outside a scrim ends in "Ranked_Bad_Top", a blue bottom one in a scrim ends in
// "Scrim_Good_Bottom".
std::string HighlightInterstitialWI::BannerAddress(bool scrim, proto::Side panel, bool top) {
  std::string mood = panel == proto::SIDE_BLUE ? "_Good" : panel == proto::SIDE_RED ? "_Bad" : "_Neutral";
  return std::string("Match/MatchVisReactions/Img_MatchVis_InterstitialBanner_") + (scrim ? "Scrim" : "Ranked") + mood +
         (top ? "_Top" : "_Bottom");
}

// Only a successful play flagged for a highlight fills the card; for others the card keeps its
// content, and showing it is left to the animated fraction.
void HighlightInterstitialWI::CurrentPlayChanged() {
  auto play = _currentPlay.Value();
  if (!play || !play->has_success_data() || !play->success_data().show_highlight()) return;
  const auto& card = play->success_data().interstitial();
  if (_playerWI) _playerWI->SetPlayer(card.player());
  if (_locaParams) {
    auto match = _matchMetaData.Value();
    bool blue = play->side() == proto::SIDE_BLUE;
    const model::Team* att = TeamOf(match.get(), blue);
    const model::Team* def = TeamOf(match.get(), !blue);
    _locaParams->SetParameterValue("TEAM_ATT", StringExtensions::ToCapitalized(att ? att->tag.value_or("") : ""));
    _locaParams->SetParameterValue("TEAM_DEF", StringExtensions::ToCapitalized(def ? def->tag.value_or("") : ""));
    if (play->location() == proto::matchcalc::LOCATION_O2)
      _locaParams->SetParameterValue("MONSTER", "Match/MapLocation/O2", true);
    else if (play->location() == proto::matchcalc::LOCATION_O1)
      _locaParams->SetParameterValue("MONSTER", "Match/MapLocation/O1", true);
  }
  if (_loca) _loca->SetTerm(card.loca_key());
  if (_locaParams) _locaParams->OnLocalize();
  if (_textBg)
    _textBg->Set(TextBackgroundAddress(card.panel_color()), false, std::nullopt, ImageType::Sliced,
                 UnloadMode::WhenDisabled);
  if (_mainImage) {
    std::string image;
    // The first blue entry decides even if its name is empty: the search stops there and a later
    // blue entry is not considered. Entries for red are passed over.
    for (const auto& entry : card.images())
      if (entry.side() == proto::SIDE_BLUE) {
        if (!entry.image_name().empty())
          image = "Match/MatchVisReactions/Img_MatchVis_Interstitial_" + entry.image_name();
        break;
      }
    _mainImage->Set(image);
  }
  auto match = _matchMetaData.Value();
  // The match type is compared by address with the shared SCRIM object. Without metadata the
  // ranked banners are used.
  bool scrim = match && match->GetMatchType() == &model::MatchType::SCRIM;
  if (_extraBanner1) _extraBanner1->Set(BannerAddress(scrim, card.panel_color(), true));
  if (_extraBanner2) _extraBanner2->Set(BannerAddress(scrim, card.panel_color(), false));
}

void HighlightInterstitialWI::HighlightInterstitialAnimChanged() {
  float t = _highlightInterstitialAnimPercent.Value().value_or(0);
  SetAlpha(_backgroundParent, _backgroundAlphaCurve(t));
  SetAlpha(_mainImageParent, _mainImageAlphaCurve(t));
  SetAlpha(_textBgParent, _textBgParentAlphaCurve(t));
  // The curve value scales the whole offset and replaces x and y, so the banner's authored place
  // does not matter: value 0.25 with an offset of (400, 0) gives x 100, y 0. Only z is kept.
  // Writing is skipped if the banner is already there.
  auto slide = [](const Handle<Object>& rect, float k, Vec3 offset) {
    if (!rect) return;
    Vec3 p = rect->transform().position;
    Vec3 goal{k * offset.x, k * offset.y, p.z};
    if (!(p == goal)) rect->EditTransform().position = goal;
  };
  slide(_extraBanner1Rect, _extraBanner1Curve(t), _extraBanner1Offset);
  slide(_extraBanner2Rect, _extraBanner2Curve(t), _extraBanner2Offset);
}

void HighlightInterstitialPlayerWI::Describe(Fields& f) {
  f("_matchOutput", _matchOutput);
  Follow(f, "_highlightInterstitialAnimPercent", _highlightInterstitialAnimPercent,
         &HighlightInterstitialPlayerWI::HighlightInterstitialAnimChanged);
  f("_championImage", _championImage)("_borderImage", _borderImage)("_canvasGroup", _canvasGroup);
  f("_alphaCurve", _alphaCurve);
}

void HighlightInterstitialPlayerWI::SetPlayer(EntityId entityId) {
  // An id that is not a player hides the portrait, so the next call for a player has to switch it
  // on again before it fills it.
  if (EntityUtils::GetEntityTypeFromEntityId(entityId) != proto::matchcalc::ENTITY_TYPE_PLAYER)
    return object().SetActive(false);
  object().SetActive(true);
  std::optional<int> champion;
  if (auto output = _matchOutput.Value())
    for (const auto& pick : output->picks_and_bans())
      if (pick.entity() == entityId) {
        champion = static_cast<int>(pick.picked_champion());
        break;
      }
  // An output without this entity's pick shows no portrait rather than failing the card.
  if (_championImage)
    _championImage->Set(champion ? "Match/MatchWorld/Atlas[Map_Champ_" + std::to_string(*champion) + "]" : "");
  if (_borderImage)
    _borderImage->Set(EntityUtils::GetSideFromEntityId(entityId) == proto::SIDE_BLUE
                          ? "Match/MatchWorld/Atlas[Img_MatchVis_Border_Player]"
                          : "Match/MatchWorld/Atlas[Img_MatchVis_Border_Opponent]");
}

void HighlightInterstitialPlayerWI::HighlightInterstitialAnimChanged() {
  SetAlpha(_canvasGroup, _alphaCurve(_highlightInterstitialAnimPercent.Value().value_or(0)));
}

void HighlightTileWI::Describe(Fields& f) {
  Follow(f, "_currentLocation", _currentLocation, &HighlightTileWI::HighlightLocationChanged);
  Follow(f, "_highlightWorldAlpha", _highlightWorldAlpha, &HighlightTileWI::HighlightAlphaChanged);
  f("_spriteAddressable", _spriteAddressable)("_location", _location)("_addressReference", _addressReference);
  f("_tileSprite", _tileSprite);
}

// Finds the tile's own sprite on first use and keeps it. A handle whose target was destroyed is
// not looked up again.
WorldSprite* HighlightTileWI::TileSprite() {
  if (!_tileSprite && !_tileSprite.Destroyed())
    if (auto* own = object().Get<WorldSprite>()) _tileSprite = Handle<WorldSprite>(own);
  return _tileSprite.get();
}

void HighlightTileWI::HighlightLocationChanged() {
  auto at = _currentLocation.Value();
  // A tile without an address never lights up, even at the right location. With a loader the
  // address goes there and the sprite is left to it.
  bool here = at && *at == static_cast<int>(_location) && !_addressReference.empty();
  std::string address = here ? _addressReference : "";
  if (_spriteAddressable) return _spriteAddressable->Set(address);
  // Without a loader the tile's own sprite takes the address; a cleared tile draws nothing (an empty address
  // would draw a plain rectangle).
  if (WorldSprite* tile = TileSprite()) {
    tile->SetSprite(address);
    tile->SetEnabled(here);
  }
}

void HighlightTileWI::HighlightAlphaChanged() {
  auto a = _highlightWorldAlpha.Value();
  if (WorldSprite* tile = TileSprite(); a && tile) tile->SetAlpha(*a);
}

void HighlightZoomWI::HighlightMaskAlphaChanged() {
  if (auto a = _highlightMaskAlpha.Value()) SetAlpha(_canvasGroup, *a);
}

// MapUIParticleWI has no entry of its own; it is used through MonsterEntityDeathParticleWI, which
// supplies the end of the flight.
TOLVA_COMPONENT(MonsterEntityDeathParticleWI);
TOLVA_COMPONENT(FloatingTextsWI);
TOLVA_COMPONENT(FightUIWI);
TOLVA_COMPONENT(HighlightInterstitialWI);
TOLVA_COMPONENT(HighlightInterstitialPlayerWI);
TOLVA_COMPONENT(HighlightTileWI);
TOLVA_COMPONENT(HighlightZoomWI);

}  // namespace tolva::match
