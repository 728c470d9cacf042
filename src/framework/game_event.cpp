/*
 * Ties scene listeners to their event asset while they are enabled, and removes listeners from an
 * event's list.
 */
#include "framework/game_event.h"

#include "engine/scene/registry.h"

namespace tolva {

void GameEvent::Unsubscribe(IGameEventListener* l) {
  for (size_t i = 0; i < listeners_.size(); ++i)
    if (listeners_[i].first == l) {
      // One entry goes per call, so a listener subscribed twice must unsubscribe twice.
      listeners_.erase(listeners_.begin() + i);
      return;
    }
}

void GameEventListener::OnEnable() {
  if (auto* e = event.get()) e->Subscribe(this);
}

void GameEventListener::OnDisable() {
  if (auto* e = event.get()) e->Unsubscribe(this);
}

TOLVA_ASSET(GlobalGameEvent);
TOLVA_ASSET(CallbackGameEvent);
TOLVA_COMPONENT(GameEventListener);
TOLVA_COMPONENT(CallbackGameEventListener);

}  // namespace tolva
