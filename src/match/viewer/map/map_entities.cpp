/*
 * Keeps the tokens of a match map in step with shared variables for health, play alpha, animation
 * progress and the blend between plain map and close-up. A change of a variable runs a handler,
 * and most visible parts get their opacity from a small rule set that GetAlpha multiplies into one
 * number; champions and towers add rules of their own to the common ones. Champions also look up
 * their player and pick, and choose their draw order from side, role and death. A separate
 * per-frame pass pushes overlapping champion portraits apart, eases them towards the result, and
 * then places the names around the eased positions, so names depend on the shifts computed just
 * before.
 */
#include "match/viewer/map/map_entities.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/text.h"
#include "engine/scene/registry.h"
#include "engine/ui/ui_system.h"
#include "engine/world/transform_math.h"
#include "framework/loca.h"

namespace tolva::match {

using proto::matchcalc::EntityId;

namespace {

// The finite test comes first because std::clamp hands a NaN back unchanged; here NaN and both
// infinities become 0.
float Clamp01(float v) { return std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f); }

// False for the red side and equally for an entity of no side, so callers that choose a team from
// it must rule out non-players first, as GetPlayer does by role.
bool IsBlueEntity(EntityId id) { return EntityUtils::GetSideFromEntityId(id) == proto::SIDE_BLUE; }

/// Top 1 to Sup 5 for the ten players, 0 for everything else.
int RoleNumber(EntityId id) { return static_cast<int>(EntityUtils::GetRoleFromEntityId(id)); }

}  // namespace

// ---- death cross ----------------------------------------------------------------------------------------------------

void MapEntityDeathWI::Describe(Fields& f) {
  f("_deathXASprite", _deathXASprite)("_deathXFinalSprite", _deathXFinalSprite);
  f("_deathXPositionParent", _deathXPositionParent)("_startLocalPosition", _startLocalPosition);
  f("_endLocalPosition", _endLocalPosition)("_positionCurve", _positionCurve)("_startLocalScale", _startLocalScale);
  f("_endLocalScale", _endLocalScale)("_scaleCurve", _scaleCurve)("_startLocalRotation", _startLocalRotation);
  f("_endLocalRotation", _endLocalRotation)("_rotationCurve", _rotationCurve)("_alphaCurve", _alphaCurve);
}

// p is the progress of the death animation and alpha the visibility its owner has already worked
// out. Position, scale and rotation each follow their own curve, clamped to 0..1, so a curve that
// overshoots cannot carry the cross beyond its start or end pose.
void MapEntityDeathWI::DeathAnimChanged(float p, float alpha) {
  if (Object* parent = _deathXPositionParent.get()) {
    const Transform& now = parent->transform();
    Vec3 position = Lerp(_startLocalPosition, _endLocalPosition, Clamp01(_positionCurve(p)));
    Vec3 scale = Lerp(_startLocalScale, _endLocalScale, Clamp01(_scaleCurve(p)));
    // A straight blend of the three angles, not the shortest turn: halfway from 350 to 10 is 180.
    Vec3 rotation = Lerp(_startLocalRotation, _endLocalRotation, Clamp01(_rotationCurve(p)));
    // Only a real change edits the transform, so a still cross costs no layout.
    if (!(now.position == position) || !(now.scale == scale) || !(now.rotation == rotation)) {
      Transform& t = parent->EditTransform();
      t.position = position;
      t.scale = scale;
      t.rotation = rotation;
    }
  }
  // The moving cross fades by its curve, while the final one appears at full progress without a
  // fade. With alpha 0.8 the final sprite has 0 at p = 0.99 and 0.8 at p = 1. The alpha curve is
  // not clamped here, unlike the pose curves.
  if (_deathXASprite) _deathXASprite->SetAlpha(_alphaCurve(p) * alpha);
  if (_deathXFinalSprite) _deathXFinalSprite->SetAlpha(p >= 1 ? alpha : 0);
}

// ---- every entity ---------------------------------------------------------------------------------------------------

void MapEntityWI::AlphaConfig::Describe(Fields& f) {
  f("playAlpha", playAlpha)("aliveAlpha", aliveAlpha)("highlightAlpha", highlightAlpha);
  f("particpatingAlpha", particpatingAlpha)("activeChampionAlpha", activeChampionAlpha)("damagedAlpha", damagedAlpha);
}

void MapEntityWI::Describe(Fields& f) {
  f("_entityId", _entityId)("_alpha", _alpha)("_hp", _hp)("_mapWorldAlpha", _mapWorldAlpha);
  f("_highlightWorldAlpha", _highlightWorldAlpha)("_combatFXAnimPercent", _combatFXAnimPercent);
  f("_combatFXMissedAnimPercent", _combatFXMissedAnimPercent)("_deathFXAnimPercent", _deathFXAnimPercent);
  f("_healthbarColours", _healthbarColours)("spriteConfigs", spriteConfigs)("textConfigs", textConfigs);
  f("deathAnimSpritesConfig", deathAnimSpritesConfig)("deathAnim", deathAnim);
  f("_highlightHealthBar", _highlightHealthBar)("_mapHealthBar", _mapHealthBar)("combatFXList", combatFXList);
  f("combatFXParent", combatFXParent)("combatFXFireParent", combatFXFireParent);
  f("combatFXProjectileParent", combatFXProjectileParent)("combatFXHitParent", combatFXHitParent);
  f("combatFXMissedText", combatFXMissedText);
}

// Subclasses with a Setup of their own call this one first and then add their subscriptions. The
// combat effect type has no variable behind it, so it is chosen once here, before any
// subscription.
void MapEntityWI::Setup() {
  CombatFXTypeChanged();
  Subscribe(_mapWorldAlpha, &MapEntityWI::MapAlphaChanged);
  Subscribe(_highlightWorldAlpha, &MapEntityWI::HighlightAlphaChanged);
  Subscribe(_alpha, &MapEntityWI::PlayAlphaChanged);
  Subscribe(_hp, &MapEntityWI::HPChanged);
  Subscribe(_combatFXAnimPercent, &MapEntityWI::CombatFXChanged);
  Subscribe(_combatFXMissedAnimPercent, &MapEntityWI::CombatFXMissedAnimChanged);
  Subscribe(_deathFXAnimPercent, &MapEntityWI::DeathAnimChanged);
}

// The rules multiply, so one factor of 0 hides the part. With _alpha 0.5 and _mapWorldAlpha 0.8, a
// part that uses playAlpha and MapOnly gets 0.4. An unset variable counts as 0 when its rule is in
// use, and unset health counts as dead: it hides AliveOnly parts and shows DeadOnly ones.
float MapEntityWI::BaseAlpha(const AlphaConfig& c) const {
  float a = 1;
  if (c.playAlpha) a *= _alpha.Value().value_or(0);
  if (c.highlightAlpha == HighlightAlpha::MapOnly) a *= _mapWorldAlpha.Value().value_or(0);
  if (c.highlightAlpha == HighlightAlpha::HighlightOnly) a *= _highlightWorldAlpha.Value().value_or(0);
  auto hp = _hp.Value();
  if (c.aliveAlpha == AliveAlpha::AliveOnly) a *= hp && *hp > 0 ? 1.f : 0.f;
  if (c.aliveAlpha == AliveAlpha::DeadOnly) a *= !hp || *hp <= 0 ? 1.f : 0.f;
  return a;
}

// The common rules alone. Champions and towers start from BaseAlpha too and multiply their own
// factors onto it, so a new common rule belongs there rather than here.
float MapEntityWI::GetAlpha(const AlphaConfig& config) { return BaseAlpha(config); }

// The colour is written directly, so the object has to be marked for redraw by hand. An equal
// alpha returns early, which keeps repeated handler calls from causing redraws.
void MapEntityWI::SetTextAlpha(WorldText* text, float alpha) {
  if (!text || text->color.a == alpha) return;
  text->color.a = alpha;
  text->object().MarkDrawDirty();
}

// Compares before EditTransform, so setting the same scale again does not touch the transform.
void MapEntityWI::SetUniformScale(Object& o, float s) {
  Vec3 scale{s, s, s};
  if (!(o.transform().scale == scale)) o.EditTransform().scale = scale;
}

// Recomputes every configured sprite and text, because each may depend on several variables and
// the handler is not told which one changed. The death cross comes last as its opacity is built
// from the same rules.
void MapEntityWI::AlphaChanged() {
  for (auto& c : spriteConfigs)
    if (c.sprite) c.sprite->SetAlpha(GetAlpha(c.alphaConfig));
  for (auto& c : textConfigs) SetTextAlpha(c.worldText.get(), GetAlpha(c.alphaConfig));
  DeathAnimChanged();
}

void MapEntityWI::HighlightAlphaChanged() {
  AlphaChanged();
  // The combat effects switch rather than fade: at 0.49 they are off, at 0.5 on. An unset
  // highlight alpha counts as 0 and keeps them off.
  SetActive(combatFXParent, _highlightWorldAlpha.Value().value_or(0) >= 0.5f);
}

void MapEntityWI::HPChanged() {
  AlphaChanged();
  // Unset health draws a full bar, although BaseAlpha takes the same unset value for dead; whether
  // the bar shows is left to its alpha rules.
  SetHealthbars(_hp.Value().value_or(1));
}

// Colours and sizes both bars from one health fraction. The threshold tests are strict, so health
// exactly on either threshold gets the neutral colour. Without a colour config the bars keep their
// tint but are still resized.
void MapEntityWI::SetHealthbars(float hp) {
  auto paint = [&](WorldSprite* bar, float maxScale) {
    if (!bar) return;
    if (ContextualColorConfig* colours = _healthbarColours.get()) {
      Color c = hp > highHPColourThreshold  ? colours->Positive
                : hp < lowHPColourThreshold ? colours->Negative
                                            : colours->Neutral;
      // Takes over the alpha the bar has now, so a change of colour neither reveals a faded bar
      // nor hides a visible one.
      c.a = bar->tint.a;
      bar->SetTint(c);
    }
    // Only the x scale follows health; y and z stay as set up. Health 0.25 with a maximum scale of
    // 4 gives x = 1. The value is not clamped, so health above 1 makes the bar longer than its
    // maximum.
    float x = hp * maxScale;
    if (bar->object().transform().scale.x != x) bar->object().EditTransform().scale.x = x;
  };
  paint(_highlightHealthBar.get(), highlightHealthbarMaxScale);
  paint(_mapHealthBar.get(), mapHealthbarMaxScale);
}

// Each entry of the matching type is switched on and the others off, so with no match no effect
// remains active. Empty handles are skipped.
void MapEntityWI::ShowCombatFX(CombatFXType type) {
  for (auto& fx : combatFXList)
    if (fx) fx->object().SetActive(fx->FXType() == type);
}

// Turns one progress number into three on/off stages. At 0.4 fire and projectile are on; at 1 the
// projectile gives way to the hit while fire stays on. An unset percent becomes -1, which turns
// all three off, so 0 already means that the shot has begun.
void MapEntityWI::SetStages(const FloatReference& percent, const Handle<Object>& fire, const Handle<Object>& projectile,
                            const Handle<Object>& hit) {
  float x = percent.Value().value_or(-1);
  SetActive(fire, x >= 0);
  SetActive(projectile, x >= 0 && x < 1);
  SetActive(hit, x >= 1);
}

void MapEntityWI::CombatFXChanged() {
  SetStages(_combatFXAnimPercent, combatFXFireParent, combatFXProjectileParent, combatFXHitParent);
}

void MapEntityWI::CombatFXMissedAnimChanged() {
  // The progress value is itself the opacity of the text, so any fade in or out has to be in the
  // animated variable.
  SetTextAlpha(combatFXMissedText.get(), _combatFXMissedAnimPercent.Value().value_or(0));
}

// Also reached from AlphaChanged, so the cross follows changes of visibility even while its
// progress stands still. Unset progress counts as 0, the start pose.
void MapEntityWI::DeathAnimChanged() {
  if (deathAnim) deathAnim->DeathAnimChanged(_deathFXAnimPercent.Value().value_or(0), GetAlpha(deathAnimSpritesConfig));
}

// ---- champions ------------------------------------------------------------------------------------------------------

void PlayerEntityWI::Describe(Fields& f) {
  MapEntityWI::Describe(f);
  f("_matchMetaData", _matchMetaData)("_matchOutput", _matchOutput)("_xp", _xp)("_currentPlay", _currentPlay);
  f("_championSprite", _championSprite)("_championScaleParent", _championScaleParent);
  f("_playerLevelText", _playerLevelText)("_playerNameText", _playerNameText);
  f("_championMinimapScale", _championMinimapScale)("_championHighlightScale", _championHighlightScale);
  f("_allyFXAnimPercent", _allyFXAnimPercent)("_allyFXType", _allyFXType)("_allyFXList", _allyFXList);
  f("_allyFXParent", _allyFXParent)("_teleportFXAnimPercent", _teleportFXAnimPercent);
  f("_teleportFXWhiteFlash", _teleportFXWhiteFlash)("_teleportFXBlackFlash", _teleportFXBlackFlash);
  f("_teleportFXPing", _teleportFXPing)("_teleportFXScaleCurve", _teleportFXScaleCurve);
  f("_teleportFXWhiteFlashAlphaCurve", _teleportFXWhiteFlashAlphaCurve);
  f("_teleportFXBlackFlashAlphaCurve", _teleportFXBlackFlashAlphaCurve);
  f("_teleportFXBlackFlashScaleCurve", _teleportFXBlackFlashScaleCurve);
  f("_teleportFXPingAlphaCurve", _teleportFXPingAlphaCurve)("_teleportFXPingScaleCurve", _teleportFXPingScaleCurve);
  f("drawOrderGroup", drawOrderGroup);
}

void PlayerEntityWI::Setup() {
  MapEntityWI::Setup();
  Subscribe(_xp, &PlayerEntityWI::XPChanged);
  Subscribe(_teleportFXAnimPercent, &PlayerEntityWI::TeleportFXChanged);
  // Attached only when the percent comes from a global or scene variable. Otherwise the handler is
  // not subscribed and _allyFXParent keeps the state it has.
  if (_allyFXAnimPercent.UseGlobalVariable() || _allyFXAnimPercent.UseSceneVariable())
    Subscribe(_allyFXAnimPercent, &PlayerEntityWI::AllyFXChanged);
  // The participation rules read the play on screen.
  Subscribe(_currentPlay, &PlayerEntityWI::PlayAlphaChanged);
  SetPlayerUI();
  AllyFXTypeChanged();
}

// Finds the player by side and role and keeps the first one found: later calls return it whatever
// _matchMetaData then holds. A null result is not kept, so the next call looks again, which lets a
// caller ask before the match data has arrived. Entities without a role give null.
model::Ptr<model::Player> PlayerEntityWI::GetPlayer() {
  if (player) return player;
  auto match = _matchMetaData.Value();
  int role = RoleNumber(_entityId);
  if (!match || role == 0) return nullptr;
  auto& team = IsBlueEntity(_entityId) ? match->teamBlue : match->teamRed;
  if (!team) return nullptr;
  player = team->GetPlayerByRole(static_cast<proto::Role>(role));
  return player;
}

// Matches on the entity, not on the player, and the first pick with this id wins. An empty result
// means either no output yet or no pick for this entity.
std::optional<proto::ChampionId> PlayerEntityWI::PickedChampion() const {
  auto output = _matchOutput.Value();
  if (!output) return std::nullopt;
  for (const auto& pick : output->picks_and_bans())
    if (pick.entity() == _entityId) return pick.picked_champion();
  return std::nullopt;
}

// Champion number 12 asks for the atlas sprite Map_Champ_12. A player without a name gets an empty
// text; with no player at all the text is left as it was.
void PlayerEntityWI::SetPlayerUI() {
  auto champion = PickedChampion();
  // Without a pick (an incomplete output) the portrait stays empty rather than showing another champion.
  if (_championSprite)
    _championSprite->Set(
        champion ? "Match/MatchWorld/Atlas[Map_Champ_" + std::to_string(static_cast<int>(*champion)) + "]" : "");
  if (_playerNameText)
    if (auto p = GetPlayer()) _playerNameText->SetText(p->name.value_or(""));
}

// The first proficiency class of the player decides the effect. A missing player or an empty list
// passes on the unspecified class. GetPlayer searches on demand, so this can run before
// SetPlayerUI.
void PlayerEntityWI::CombatFXTypeChanged() {
  proto::ChampionClass cls = proto::CHAMPION_CLASS_UNSPECIFIED;
  if (auto p = GetPlayer())
    if (auto classes = p->GetAllProficiencyClasses(); classes && !classes->empty()) cls = classes->front();
  ShowCombatFX(EntityUtils::GetCombatFXTypeFromChampionClass(cls));
}

// An unset _xp leaves the badge with its last text.
void PlayerEntityWI::XPChanged() {
  // A bare number on a token says nothing: the badge names what it counts.
  if (auto xp = _xp.Value(); xp && _playerLevelText)
    _playerLevelText->SetText(LocaUtils::GetTranslationWithParam("Match/Map/Level", "LEVEL", std::to_string(*xp)));
}

// Decides who belongs to the play on screen. With no play everybody takes part, so the plain map
// dims nobody; a play without success data has no participants. If there was combat, its
// participant list alone decides and location is ignored. Otherwise the champion must have stood
// at the play's location when the play began.
bool PlayerEntityWI::IsParticipating() {
  auto play = _currentPlay.Value();
  if (!play) return true;
  if (!play->has_success_data()) return false;
  const auto& success = play->success_data();
  if (success.has_combat()) {
    for (const auto& p : success.combat().participants())
      if (p.id() == _entityId) return true;
    return false;
  }
  for (const auto& state : success.players_at_start())
    if (state.entity_id() == _entityId) return state.location() == play->location();
  return false;  // no state at the start of the play: not on the play's spot
}

// Compares champion numbers rather than entities, so it needs the pick: a champion whose pick is
// unknown is never the active one.
bool PlayerEntityWI::IsActiveChampion() {
  auto play = _currentPlay.Value();
  if (!play) return false;
  auto champion = PickedChampion();
  return champion && play->active_champion_id() == *champion;
}

// Adds the participation and active-champion rules to the common ones. Parts for non-participants
// are multiplied by _minimapNonParticipationAlpha instead of 1, so they appear dimmed: were it
// 0.5, a base alpha of 0.8 would give 0.4.
float PlayerEntityWI::GetAlpha(const AlphaConfig& c) {
  float a = BaseAlpha(c);
  if (c.particpatingAlpha == ParticpatingAlpha::ParticipatingOnly) a *= IsParticipating() ? 1.f : 0.f;
  if (c.particpatingAlpha == ParticpatingAlpha::NotParticpatingOnly)
    a *= IsParticipating() ? 0.f : _minimapNonParticipationAlpha;
  if (c.activeChampionAlpha == ActiveChampionAlpha::ActiveChampionOnly) a *= IsActiveChampion() ? 1.f : 0.f;
  if (c.activeChampionAlpha == ActiveChampionAlpha::NotActiveChampionOnly) a *= IsActiveChampion() ? 0.f : 1.f;
  return a;
}

// The two flags choose the factors. Callers that need the token's settled size, such as the
// spacing pass and the teleport flashes, leave the teleport factor out. With the highlight alpha
// unset the champion factor stays 1, and the two sizes swap at 0.5 without a blend.
float PlayerEntityWI::GetScale(bool champScale, bool teleportScale) {
  float s = 1;
  if (champScale)
    if (auto h = _highlightWorldAlpha.Value()) s = *h >= 0.5f ? _championHighlightScale : _championMinimapScale;
  if (teleportScale)
    if (auto q = _teleportFXAnimPercent.Value()) s *= _teleportFXScaleCurve(*q);
  return s;
}

void PlayerEntityWI::HighlightAlphaChanged() {
  MapEntityWI::HighlightAlphaChanged();
  if (_championScaleParent) SetUniformScale(*_championScaleParent, GetScale(true, true));
}

void PlayerEntityWI::HPChanged() {
  MapEntityWI::HPChanged();
  SetSortingOrder();
}

// The draw order depends on whether the death animation has finished, so it is checked again with
// each step of the cross. SetSortingOrder returns early while the number stays the same.
void PlayerEntityWI::DeathAnimChanged() {
  MapEntityWI::DeathAnimChanged();
  SetSortingOrder();
}

// An unset percent leaves flashes, ping and scale as they are instead of resetting them, so the
// animation has to end on values that hide its effects.
void PlayerEntityWI::TeleportFXChanged() {
  auto q = _teleportFXAnimPercent.Value();
  if (!q) return;
  if (_teleportFXWhiteFlash) _teleportFXWhiteFlash->SetAlpha(_teleportFXWhiteFlashAlphaCurve(*q));
  if (_teleportFXBlackFlash) _teleportFXBlackFlash->SetAlpha(_teleportFXBlackFlashAlphaCurve(*q));
  if (_teleportFXPing) _teleportFXPing->SetAlpha(_teleportFXPingAlphaCurve(*q));
  // The flashes and the ping take the champion's size without the teleport curve. The two with
  // scale curves of their own would otherwise be scaled twice; the portrait below does take the
  // teleport curve.
  float s = GetScale(true, false);
  if (_teleportFXWhiteFlash) SetUniformScale(_teleportFXWhiteFlash->object(), s);
  if (_teleportFXBlackFlash) SetUniformScale(_teleportFXBlackFlash->object(), s * _teleportFXBlackFlashScaleCurve(*q));
  if (_teleportFXPing) SetUniformScale(_teleportFXPing->object(), s * _teleportFXPingScaleCurve(*q));
  if (_championScaleParent) SetUniformScale(*_championScaleParent, GetScale(true, true));
}

void PlayerEntityWI::AllyFXTypeChanged() {
  for (auto& fx : _allyFXList)
    if (fx) fx->object().SetActive(fx->FXType() == _allyFXType);
}

void PlayerEntityWI::AllyFXChanged() {
  float p = _allyFXAnimPercent.Value().value_or(0);
  // Progress 0 is off and 1 still on, unlike SetStages, where 0 already counts as running. An
  // unset value is read as 0.
  SetActive(_allyFXParent, p > 0 && p <= 1);
}

// Gives each champion its own place in the stack. Living red champions get 18 plus the role, 19 to
// 23, and living blue ones five more, 24 to 28, so blue lies above red and roles never tie. Once
// the death animation reaches 1, lowerSpriteOrderLayers replaces the 18.
void PlayerEntityWI::SetSortingOrder() {
  auto death = _deathFXAnimPercent.Value();
  int order =
      (death && *death >= 1 ? lowerSpriteOrderLayers : 18) + (IsBlueEntity(_entityId) ? 5 : 0) + RoleNumber(_entityId);
  // The last order is remembered, so drawables added to the token later are not numbered until the
  // order changes.
  if (order == sortingOrder_) return;
  sortingOrder_ = order;
  std::vector<WorldDrawable*> drawables;
  if (drawOrderGroup.empty()) {
    object().GetAllInChildren(drawables, true);
  } else {
    for (auto& o : drawOrderGroup)
      if (o) o->GetAllInChildren(drawables, true);
  }
  // All collected drawables get the same number, so the token moves through the stack as one block
  // and parts of two champions do not interleave.
  for (WorldDrawable* d : drawables) d->order = order;
  object().MarkDrawDirty();
}

// ---- monsters -------------------------------------------------------------------------------------------------------

void MonsterEntityWI::ExtraCombatFX::Describe(Fields& f) {
  f("combatFXFireParent", combatFXFireParent)("combatFXHitParent", combatFXHitParent);
  f("combatFXProjectileParent", combatFXProjectileParent)("_combatFXAnimPercent", _combatFXAnimPercent);
  f("combatFXMissedText", combatFXMissedText)("_combatFXMissedAnimPercent", _combatFXMissedAnimPercent);
}

void MonsterEntityWI::Describe(Fields& f) {
  MapEntityWI::Describe(f);
  f("_combatFXType", _combatFXType)("minimapDeathAnim", minimapDeathAnim);
  f("_minimapDeathAnimSpritesConfig", _minimapDeathAnimSpritesConfig)("_deathBorderSide", _deathBorderSide);
  f("_deathBorderWI", _deathBorderWI)("_deathBorderHighlightWI", _deathBorderHighlightWI);
  f("_extraCombatFX", _extraCombatFX);
}

// All extra effects share two handlers, one for the stages and one for the missed texts. Neither
// learns which entry changed, so each goes through the whole list.
void MonsterEntityWI::Setup() {
  MapEntityWI::Setup();
  for (auto& extra : _extraCombatFX) {
    Subscribe(extra._combatFXAnimPercent, &MonsterEntityWI::ExtraCombatFXChanged);
    Subscribe(extra._combatFXMissedAnimPercent, &MonsterEntityWI::ExtraCombatFXMissedChanged);
  }
  Subscribe(_deathBorderSide, &MonsterEntityWI::DeathBorderSideChanged);
}

void MonsterEntityWI::ExtraCombatFXChanged() {
  for (auto& e : _extraCombatFX)
    SetStages(e._combatFXAnimPercent, e.combatFXFireParent, e.combatFXProjectileParent, e.combatFXHitParent);
}

void MonsterEntityWI::ExtraCombatFXMissedChanged() {
  for (auto& e : _extraCombatFX)
    SetTextAlpha(e.combatFXMissedText.get(), e._combatFXMissedAnimPercent.Value().value_or(0));
}

// The minimap's cross runs on the same progress as the main one but has its own alpha rules, so
// the two can show in different views.
void MonsterEntityWI::DeathAnimChanged() {
  MapEntityWI::DeathAnimChanged();
  if (minimapDeathAnim)
    minimapDeathAnim->DeathAnimChanged(_deathFXAnimPercent.Value().value_or(0),
                                       GetAlpha(_minimapDeathAnimSpritesConfig));
}

// An unset side equals neither number, so it ends at the empty address just as side 3 would.
std::string MonsterEntityWI::DeathBorderAddress(std::optional<int32_t> side) {
  if (side == 1) return "Match/MatchWorld/Atlas[Img_MatchVis_Objective_BorderDeathPlayer]";
  if (side == 2) return "Match/MatchWorld/Atlas[Img_MatchVis_Objective_BorderDeathOpponent]";
  return "";
}

void MonsterEntityWI::DeathBorderSideChanged() {
  std::string address = DeathBorderAddress(_deathBorderSide.Value());
  if (_deathBorderWI) _deathBorderWI->Set(address);
  if (_deathBorderHighlightWI) _deathBorderHighlightWI->Set(address);
}

// ---- minion waves, towers, cores, the map ---------------------------------------------------------------------------

void MinionWaveEntityWI::Describe(Fields& f) {
  MapEntityWI::Describe(f);
  f("_combatFXType", _combatFXType)("_minimapScale", _minimapScale)("_highlightScale", _highlightScale);
  f("_scaleParent", _scaleParent);
}

void MinionWaveEntityWI::HighlightAlphaChanged() {
  MapEntityWI::HighlightAlphaChanged();
  auto h = _highlightWorldAlpha.Value();
  // An unset highlight alpha keeps the present scale, whereas a champion's scale factor falls back
  // to 1.
  if (h && _scaleParent) SetUniformScale(*_scaleParent, *h >= 0.5f ? _highlightScale : _minimapScale);
}

void TowerEntityWI::Describe(Fields& f) {
  MapEntityWI::Describe(f);
  f("_combatFXType", _combatFXType);
}

// Health of exactly 1 is undamaged and 0.99 damaged. Unset health counts as full for these two
// rules, while the alive rule inside BaseAlpha still takes it as dead.
float TowerEntityWI::GetAlpha(const AlphaConfig& c) {
  float a = BaseAlpha(c);
  float hp = _hp.Value().value_or(1);
  if (c.damagedAlpha == DamagedAlpha::DamagedOnly) a *= hp < 1 ? 1.f : 0.f;
  if (c.damagedAlpha == DamagedAlpha::UndamagedChampionOnly) a *= hp >= 1 ? 1.f : 0.f;
  return a;
}

void CoreEntityWI::Describe(Fields& f) {
  MapEntityWI::Describe(f);
  f("_combatFXType", _combatFXType);
}

void MapWI::MapAlphaChanged() {
  // Without a value the map keeps its last alpha instead of vanishing.
  if (auto a = _mapWorldAlpha.Value(); a && _map) _map->SetAlpha(*a);
}

// ---- spacing --------------------------------------------------------------------------------------------------------

void MapChampionSpacing::Describe(Fields& f) {
  f("_portraitSize", _portraitSize)("_spacing", _spacing)("_maxShift", _maxShift)("_easeRate", _easeRate);
  f("_camera", _camera);
}

// Collects the champions once per enabling; one added below this object later is not spaced until
// the next. shown_ runs parallel to champions_ by index and must keep the same length. It restarts
// at zero, so a crowd spreads out again from its true positions.
void MapChampionSpacing::OnEnable() {
  champions_.clear();
  object().GetAllInChildren(champions_, true);
  shown_.assign(champions_.size(), Vec3{});
  WantUpdates(true);
}

// Returns one shift per token that pulls overlapping circles apart on the map plane. Each pair
// shares its overlap equally: radii of 10 and 10 at a distance of 12 overlap by 8, so each moves
// 4. No shift exceeds maxShift times the token's own radius. If the two lists differ in length,
// the shorter one counts.
std::vector<Vec3> MapChampionSpacing::Shifts(const std::vector<Vec3>& at, const std::vector<float>& radius,
                                             float maxShift) {
  const size_t n = std::min(at.size(), radius.size());
  std::vector<Vec3> shift(n, Vec3{});
  auto clampShift = [&](size_t i) {
    float limit = maxShift * radius[i], length = Length(shift[i]);
    if (length > limit) shift[i] = shift[i] * (limit / length);
  };
  // Rounds settle a crowd: each round mends the overlaps the last one left or made. A fight of both sides on one
  // spot needs some forty before no ring covers another.
  for (int round = 0; round < 40; ++round) {
    bool moved = false;
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = i + 1; j < n; ++j) {
        // A radius of 0 marks a token that is not shown: it neither pushes others nor moves.
        if (radius[i] <= 0 || radius[j] <= 0) continue;
        Vec3 d = (at[i] + shift[i]) - (at[j] + shift[j]);
        // Height is dropped, so tokens at different heights still count as overlapping when they
        // cover each other on the plane.
        d.y = 0;
        float length = Length(d), wanted = radius[i] + radius[j];
        // The tolerance lets the rounds finish: without it, rounding leftovers could keep a
        // settled crowd moving until the last round.
        if (length >= wanted - 0.01f) continue;
        // Two tokens on one spot have no direction between them, so one is made from the index: 0
        // gives (1, 0, 0), 1 about (-0.74, 0, 0.68). Being fixed per index, it is the same each
        // frame and the tokens do not jitter.
        Vec3 dir = length > 0.01f
                       ? d * (1 / length)
                       : Vec3{std::cos(2.4f * static_cast<float>(i)), 0, std::sin(2.4f * static_cast<float>(i))};
        float push = (wanted - length) / 2;
        shift[i] = shift[i] + dir * push;
        shift[j] = shift[j] - dir * push;
        // Clamping can bring back part of an overlap just removed. If the limits leave too little
        // room, the rounds run out and some overlap stays.
        clampShift(i);
        clampShift(j);
        moved = true;
      }
    }
    if (!moved) break;
  }
  return shift;
}

namespace {

/// The width and depth a name covers on the map: laid out at a pixel a unit, as text scales with its size.
Vec2 Extent(const WorldText& t) {
  if (t.text.empty() || t.size <= 0) return {};
  TextStyle st;
  st.face = t.font;
  st.size = t.size;
  TextBox box;
  // Measured as a single line; with wrapping on, the width could come out smaller than the name
  // needs.
  box.wrap = false;
  return TextEngine::Get().Layout(t.text, st, box, false)->size;
}

/// A name's rectangle on the map plane (x, z of its lower-left corner) around its centre.
Rect NameRect(Vec3 centre, Vec2 extent) {
  return {centre.x - extent.x / 2, centre.z - extent.y / 2, extent.x, extent.y};
}

// The comparisons are strict, so names that merely touch do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.Right() && b.x < a.Right() && a.y < b.Top() && b.y < a.Top();
}

// Measures from the circle's centre to the nearest point of the rectangle. For a rectangle
// spanning 0..10 by 0..4 and a centre at (13, 2) that distance is 3: radius 4 is covered, radius 3
// only touches and is not.
bool Covers(const Rect& r, Vec3 centre, float radius) {
  float dx = centre.x - std::clamp(centre.x, r.x, r.Right());
  float dz = centre.z - std::clamp(centre.z, r.y, r.Top());
  return dx * dx + dz * dz < radius * radius;
}

/// Moves the centre so that the rectangle lies inside the bounds (centred where it is wider than them).
Vec3 Inside(Vec3 c, Vec2 extent, const std::optional<Rect>& bounds) {
  if (!bounds) return c;
  // std::clamp needs its lower limit not to exceed the upper one, so a name wider than the range
  // is centred instead. In 0..100 a half width of 5 moves 98 to 95, and a half width of 60 gives
  // 50.
  auto fit = [](float v, float half, float lo, float hi) {
    return hi - lo < 2 * half ? (lo + hi) / 2 : std::clamp(v, lo + half, hi - half);
  };
  c.x = fit(c.x, extent.x / 2, bounds->x, bounds->Right());
  c.z = fit(c.z, extent.y / 2, bounds->y, bounds->Top());
  return c;
}

}  // namespace

// Places names one after another, in list order; a placed name is never moved again, so earlier
// entries get the better spots. The result holds the centres in the same order. choice carries the
// index of the spot each name took last time in and the new one out, with -1 for none.
std::vector<Vec3> MapChampionSpacing::PlaceNames(const std::vector<NameToPlace>& names, std::optional<Rect> bounds,
                                                 std::vector<int>& choice) {
  choice.resize(names.size(), -1);
  std::vector<Vec3> placed;
  std::vector<Rect> rects;
  for (size_t i = 0; i < names.size(); ++i) {
    const NameToPlace& n = names[i];
    const float gap = 2, w = n.extent.x, d = n.extent.y;
    // Distances from token centre to name centre. A radius of 20 and a name of 40 by 10 give 27
    // below, 42 to the side and 38 above.
    const float under = n.radius + d / 2 + gap, side = n.radius + w / 2 + gap;
    // Above the token stands its health bar: a name there keeps clear of it.
    const float over = n.radius * 1.55f + d / 2 + gap;
    // Listed by preference, since the first free spot wins: below, above, beside, then the slanted
    // ones, then the rows further out. The position in this list is what choice stores.
    const Vec3 offsets[] = {{0, 0, -under},
                            {0, 0, over},
                            {side, 0, 0},
                            {-side, 0, 0},
                            {w / 2, 0, -under},
                            {-w / 2, 0, -under},
                            {w / 2, 0, over},
                            {-w / 2, 0, over},
                            {side, 0, -under},
                            {-side, 0, -under},
                            {side, 0, over},
                            {-side, 0, over},
                            {0, 0, -under - d - gap},
                            {0, 0, over + d + gap},
                            {side, 0, -d - gap},
                            {-side, 0, -d - gap},
                            {side, 0, d + gap},
                            {-side, 0, d + gap},
                            {0, 0, -under - 2 * (d + gap)},
                            {0, 0, over + 2 * (d + gap)}};
    // Covering another name costs 100 and covering a token 1, the name's own token included. A
    // spot over one name and two tokens costs 102 and loses to one over three tokens, which costs
    // 3.
    auto cost = [&](Vec3 c) {
      Rect r = NameRect(c, n.extent);
      float total = 0;
      for (const Rect& o : rects)
        if (Overlap(r, o)) total += 100;
      for (const NameToPlace& t : names)
        if (t.radius > 0 && Covers(r, t.token, t.radius)) total += 1;
      return total;
    };
    int best = -1;
    float bestCost = 0;
    const int count = static_cast<int>(std::size(offsets));
    // Last time's spot is kept while it is still free, even if a preferred one has opened up, so
    // names do not hop about as tokens move. The cost is taken after fitting into the bounds,
    // because the fitting can push a name onto another.
    if (int last = choice[i]; last >= 0 && last < count && cost(Inside(n.token + offsets[last], n.extent, bounds)) == 0)
      best = last;
    for (int k = 0; k < count && best < 0; ++k) {
      float c = cost(Inside(n.token + offsets[k], n.extent, bounds));
      if (c == 0) best = k;
    }
    // With no free spot, the cheapest is taken. The strict comparison gives ties to the earlier,
    // preferred one.
    if (best < 0)
      for (int k = 0; k < count; ++k) {
        float c = cost(Inside(n.token + offsets[k], n.extent, bounds));
        if (best < 0 || c < bestCost) best = k, bestCost = c;
      }
    choice[i] = best;
    Vec3 at = Inside(n.token + offsets[best], n.extent, bounds);
    // A champion out of view keeps its name out of view too, rather than naming nobody at the edge.
    if (bounds && !bounds->Contains({n.token.x, n.token.z})) {
      at = n.token;
      if (n.token.x < bounds->x) at.x = bounds->x - w;
      if (n.token.x >= bounds->Right()) at.x = bounds->Right() + w;
      if (n.token.z < bounds->y) at.z = bounds->y - d;
      if (n.token.z >= bounds->Top()) at.z = bounds->Top() + d;
    }
    placed.push_back(at);
    rects.push_back(NameRect(at, n.extent));
  }
  return placed;
}

// Gathers the names on show into a compact list, places them and writes the results back. owner
// leads from the list back to the champion, and nameChoice_ keeps each champion's spot between
// frames, also while its name is left out.
void MapChampionSpacing::PlaceNamesNow(const std::vector<Vec3>& shifts) {
  std::vector<NameToPlace> names;
  std::vector<size_t> owner;  // the champion of each name
  std::vector<int> choice;
  nameChoice_.resize(champions_.size(), -1);
  for (size_t i = 0; i < champions_.size(); ++i) {
    PlayerEntityWI* c = champions_[i];
    auto hp = c->_hp.Value();
    WorldText* name = c->_playerNameText.get();
    if (!name || !c->_championScaleParent || c->_alpha.Value().value_or(0) <= 0 || !hp || *hp <= 0) continue;
    // The radius is that of the portrait itself, without the _spacing factor used for pushing
    // tokens apart, so a name may sit closer than a neighbouring token.
    names.push_back(
        {c->object().transform().position + shifts[i], _portraitSize * c->GetScale(true, false) / 2, Extent(*name)});
    owner.push_back(i);
    choice.push_back(nameChoice_[i]);
  }
  std::optional<Rect> bounds;
  if (Camera* cam = _camera.get()) {
    // The map shows in the UI's column: a window wider than that shows the column's part of the view.
    Rect target = cam->Target();
    // The column is 1080 units wide at the UI's scale and centred. At scale 1, a target 1920 wide
    // keeps its middle 1080, starting 420 further right.
    const float column = 1080 * UiSystem::Get().Scale();
    if (target.w > column) target = {target.x + (target.w - column) / 2, target.y, column, target.h};
    bounds = cam->VisibleWorld(target);
  }
  std::vector<Vec3> at = PlaceNames(names, bounds, choice);
  for (size_t k = 0; k < owner.size(); ++k) {
    PlayerEntityWI& c = *champions_[owner[k]];
    nameChoice_[owner[k]] = choice[k];
    Object& label = c._playerNameText->object();
    // The label is positioned relative to its champion, so the champion's position is subtracted.
    // Its height is kept, as the placement works on the plane only.
    Vec3 local = at[k] - c.object().transform().position;
    local.y = label.transform().position.y;
    if (!(label.transform().position == local)) label.EditTransform().position = local;
  }
}

// Computes the target shifts from the champions' own positions and writes the eased result to
// _championScaleParent. That has to be a different object from the champion itself, or each frame
// would add its shift to the last. A champion no longer shown gets a target of zero and glides
// back.
void MapChampionSpacing::LateUpdate(float dt) {
  std::vector<Vec3> at;
  std::vector<float> radius;
  for (PlayerEntityWI* c : champions_) {
    at.push_back(c->object().transform().position);
    auto hp = c->_hp.Value();
    bool shown = c->_alpha.Value().value_or(0) > 0 && hp && *hp > 0 && c->_championScaleParent;
    radius.push_back(shown ? _portraitSize * c->GetScale(true, false) * _spacing / 2 : 0.f);
  }
  std::vector<Vec3> target = Shifts(at, radius, _maxShift);
  // The share of the remaining way covered this frame: 0.02 seconds at a rate of 10 covers a
  // fifth. The upper limit of 1 keeps a long frame from overshooting.
  float ease = std::clamp(dt * _easeRate, 0.f, 1.f);
  for (size_t i = 0; i < champions_.size(); ++i) {
    if (!champions_[i]->_championScaleParent) continue;
    Vec3 next = shown_[i] + (target[i] - shown_[i]) * ease;
    // Easing by a share never quite arrives, so the last 0.05 is jumped. After that the position
    // stays equal and the transform is no longer edited.
    if (Length(next - target[i]) < 0.05f) next = target[i];
    shown_[i] = next;
    Object& scale = *champions_[i]->_championScaleParent;
    if (!(scale.transform().position == next)) scale.EditTransform().position = next;
  }
  // The names show in a close-up only; on the plain map they keep their last places.
  if (champions_.empty() || champions_[0]->_highlightWorldAlpha.Value().value_or(0) > 0) PlaceNamesNow(shown_);
}

TOLVA_COMPONENT(MapEntityDeathWI);
TOLVA_COMPONENT(MapChampionSpacing);
TOLVA_COMPONENT(PlayerEntityWI);
TOLVA_COMPONENT(MonsterEntityWI);
TOLVA_COMPONENT(MinionWaveEntityWI);
TOLVA_COMPONENT(TowerEntityWI);
TOLVA_COMPONENT(CoreEntityWI);
TOLVA_COMPONENT(MapWI);

}  // namespace tolva::match
