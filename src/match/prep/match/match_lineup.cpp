#include "match/prep/match/match_lineup.h"

#include "engine/anim/tween.h"

namespace tolva {

namespace {
/// A cubic Bézier from 0 to `end` whose first control point is the start and whose second lies straight below
/// or above the start, level with the end: the card leaves vertically and arrives horizontally.
Vec2 PathPoint(Vec2 end, float t) {
  Vec2 c2{0, end.y};
  float u = 1 - t;
  return c2 * (3 * u * t * t) + end * (t * t * t);
}
Vec2 Center(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
}  // namespace

void MatchLineupWI::Describe(Fields& f) {
  f("_ownTeam", _ownTeam)("_opponentTeam", _opponentTeam);
  f.Required("_setupSystem", _setupSystem).Required("_contextSystem", _contextSystem);
  f("_activePlayers", _activePlayers)("_reservePlayers", _reservePlayers)("_swapButtons", _swapButtons);
  f("_swapButtonTexts", _swapButtonTexts)("_growSeconds", _growSeconds)("_moveSeconds", _moveSeconds);
  f("_shrinkSeconds", _shrinkSeconds)("_roleIcons", _roleIcons)("_roleColor", _roleColor);
  f.Op("SwapPlayer", &MatchLineupWI::SwapPlayer);
}

void MatchLineupWI::Setup() {
  Subscribe(_ownTeam, &MatchLineupWI::Show);
  // The cards colour their borders against the opponent of this set-up while the lineup shows.
  if (!pushedOpponent_) _contextSystem->PushOpponentTeam(_opponentTeam.Value());
  pushedOpponent_ = true;
}

void MatchLineupWI::OnVisibilityChanged(bool visible) {
  if (!visible) PopOpponent();
  WidgetInterface::OnVisibilityChanged(visible);
}

void MatchLineupWI::OnDisable() {
  TweenSystem::Get().StopOwner(this);
  PopOpponent();
  WidgetInterface::OnDisable();
}

void MatchLineupWI::PopOpponent() {
  // Only what this lineup pushed: a second pop would take the context of the view beneath.
  if (pushedOpponent_) _contextSystem->PopOpponentTeam();
  pushedOpponent_ = false;
}

void MatchLineupWI::Show() {
  auto team = _ownTeam.Value();
  std::vector<model::Ptr<model::Player>> active, reserves;
  if (team && team->players) {
    active = team->GetParticipatingPlayers();
    reserves = team->GetReservePlayers();
  }
  for (size_t i = 0; i < _activePlayers.size(); ++i)
    if (PlayerCardWI* card = _activePlayers[i].get()) card->Set(i < active.size() ? active[i] : nullptr, team, false);
  for (size_t i = 0; i < _roleIcons.size(); ++i) {
    if (!_roleIcons[i]) continue;
    _roleIcons[i]->object().SetActive(i < active.size());
    if (i < active.size()) _roleIcons[i]->Set(active[i]->GetCurrentRole(), _roleColor);
  }
  for (size_t i = 0; i < _reservePlayers.size(); ++i) {
    bool filled = i < reserves.size();
    if (PlayerCardWI* card = _reservePlayers[i].get()) card->Set(filled ? reserves[i] : nullptr, team, false);
    if (i < _swapButtons.size() && _swapButtons[i]) {
      _swapButtons[i]->SetInteractable(filled);
      // Without a reserve the slot would lead to the transfer market, which the game does not have yet.
      _swapButtons[i]->object().SetActive(filled);
    }
    if (i < _swapButtonTexts.size() && _swapButtonTexts[i])
      _swapButtonTexts[i]->SetTerm(filled ? kSwapTerm : kMarketTerm);
  }
}

void MatchLineupWI::SwapPlayer(int32_t slot) {
  if (_isSwapping) return;
  swapping_ = SwapPlayerAsync(slot);
}

MatchLineupWI::Lifted MatchLineupWI::Lift(Object& card) {
  Lifted lifted{Handle<Object>(&card), card.transform().position, card.SiblingIndex()};
  // Drawn after the other cards, over them while it flies, but still before what follows the cards (the reserves'
  // heading, the swap buttons), which stay readable over it.
  if (Object* parent = card.Parent()) {
    int last = lifted.siblingIndex;
    for (int i = 0; i < static_cast<int>(parent->ChildCount()); ++i)
      if (parent->Child(i).Get<PlayerCardWI>()) last = i;
    card.SetSiblingIndex(last);
  }
  return lifted;
}

void MatchLineupWI::PutBack(const Lifted& lifted) {
  Object* card = lifted.card.get();
  if (!card) return;
  Transform& t = card->EditTransform();
  t.position = lifted.position;
  t.scale = {1, 1, 1};
  card->SetSiblingIndex(lifted.siblingIndex);
  if (Object* parent = card->Parent()) parent->MarkLayoutDirty();
}

Task<void> MatchLineupWI::Fly(Object& source, Object& target) {
  Handle<Object> a(&source), b(&target);
  Vec3 from = source.transform().position, to = target.transform().position;
  // Cards of one parent move by the difference of their positions; cards of two parents by that of their
  // rectangles on the canvas.
  Vec2 delta = source.Parent() == target.Parent() ? Vec2{to.x - from.x, to.y - from.y}
                                                  : Center(target.WorldRect()) - Center(source.WorldRect());
  auto& tweens = TweenSystem::Get();
  auto scaleBoth = [a, b](float s) {
    for (const Handle<Object>& h : {a, b})
      if (h) h->EditTransform().scale = {s, s, 1};
  };
  auto move = [a, b, from, to, delta](float t) {
    Vec2 pa = PathPoint(delta, t), pb = PathPoint(delta * -1.f, t);
    if (a) a->EditTransform().position = from + Vec3{pa.x, pa.y, 0};
    if (b) b->EditTransform().position = to + Vec3{pb.x, pb.y, 0};
  };
  Tween sequence = tweens.Sequence(this);
  sequence.Append(tweens.FromTo<float>(this, scaleBoth, 1.f, 1.1f, _growSeconds));
  sequence.Append(tweens.FromTo<float>(this, move, 0.f, 1.f, _moveSeconds).Ease(Ease::InOutSine));
  sequence.Append(tweens.FromTo<float>(this, scaleBoth, 1.1f, 1.f, _shrinkSeconds));
  co_await sequence.Await();
}

Task<bool> MatchLineupWI::SwapPlayerAsync(int32_t slot) {
  if (_isSwapping) co_return false;
  auto team = _ownTeam.Value();
  if (!team || !team->players || slot < 0) co_return false;
  auto reserves = team->GetReservePlayers();
  // A slot past the reserves or past the cards (a stale button, content with fewer cards) swaps nothing.
  if (static_cast<size_t>(slot) >= reserves.size() || static_cast<size_t>(slot) >= _reservePlayers.size() ||
      !_reservePlayers[slot])
    co_return false;
  model::Ptr<model::Player> reserve = reserves[slot];
  proto::Role role = reserve->GetAllProficiencyRoles().front();
  PlayerCardWI* target = nullptr;
  for (auto& card : _activePlayers)
    if (card && card->Player() && card->Player()->GetCurrentRole() == role) target = card.get();
  if (!target) co_return false;

  _isSwapping = true;
  Lifted lifted[] = {Lift(_reservePlayers[slot]->object()), Lift(target->object())};
  bool moved = false;
  try {
    co_await Fly(*lifted[0].card, *lifted[1].card);
    // Left meanwhile (the screen closed, the flight stopped with it): nothing is sent.
    if (ActiveAndEnabled()) {
      co_await _setupSystem->MoveToActivePlayers(reserve->playerId);
      moved = true;
    }
  } catch (const std::exception&) {
    // The API client has shown the refusal; the lineup stays as saved.
  }
  // Every way out puts the cards back in their places: after a swap they show the answer's lineup, after a
  // refusal the saved one.
  PutBack(lifted[1]);  // the other way round: each goes back to the place in the order it had
  PutBack(lifted[0]);
  if (moved && !reserve->seen) {
    try {
      co_await _setupSystem->PlayerSeen(reserve->playerId);
    } catch (const std::exception&) {
    }
  }
  _isSwapping = false;
  co_return moved;
}

TOLVA_COMPONENT(MatchLineupWI);

}  // namespace tolva
