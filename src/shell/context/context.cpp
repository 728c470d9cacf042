/*
 * Registers the context assets with their field names and callable operations, and carries a
 * change of player through them. ContextSwitchSystem holds no list itself: it hands the new player
 * to ContextSystem, which rewrites the top of its player stack, and then raises an event.
 * ContextualColorConfig stands apart and only holds colours and styles.
 */
#include "shell/context/context.h"

namespace tolva {

TOLVA_PAYLOAD_REGISTER_VARIABLES(ChampionList);
TOLVA_PAYLOAD_REGISTER_VARIABLES(PlayDataList);

void ContextSystem::Describe(Fields& f) {
  f("_offerStack", _offerStack)("_playerTeamContextStack", _playerTeamContextStack);
  f("_opponentTeamContextStack", _opponentTeamContextStack)("_championContextStack", _championContextStack);
  f("_playDataContextStack", _playDataContextStack)("_ownTeamContextStack", _ownTeamContextStack);
  f.Op("PopPlayerTeam", &ContextSystem::PopPlayerTeam);
  f.Op("PopOffer", &ContextSystem::PopOffer);
  f.Op("PopOpponentTeam", &ContextSystem::PopOpponentTeam);
  f.Op("PopOwnTeam", &ContextSystem::PopOwnTeam);
  f.Op("PopChampion", &ContextSystem::PopChampion);
  f.Op("PopPlay", &ContextSystem::PopPlay);
}

// Backs the three-argument push and replace overloads. Each call builds a new object, so a
// replaced entry that somebody still holds is not altered.
ContextSystem::PlayerTeam ContextSystem::Make(model::Ptr<model::Player> p, model::Ptr<model::Team> t, bool isOffer) {
  auto x = std::make_shared<model::PlayerWithTeam>();
  x->player = std::move(p);
  x->team = std::move(t);
  x->isOffer = isOffer;
  return x;
}

void ContextSwitchSystem::Describe(Fields& f) {
  f.Required("_hidePerspectivesUI", _hidePerspectivesUI)("_contextSystem", _contextSystem);
  f("_championDetailsContextMode", _championDetailsContextMode);
  f.Op("SetChampionDetailsContextMode", &ContextSwitchSystem::SetChampionDetailsContextMode);
}

void ContextSwitchSystem::SwitchContext(model::Ptr<model::PlayerWithTeam> playerWithTeam) {
  // The stack changes before the event, so a listener that reads the top already finds the new
  // player.
  _contextSystem->ReplacePlayerTeam(std::move(playerWithTeam));
  _hidePerspectivesUI->Invoke();
}

// Takes a plain integer and stores it as given; ContextSwitchMode names 0 to 3, so 2 means
// OppositionTeam.
void ContextSwitchSystem::SetChampionDetailsContextMode(int32_t mode) { _championDetailsContextMode->Set(mode); }

void ContextualColorConfig::Describe(Fields& f) {
  f("Positive", Positive)("PositiveStyle", PositiveStyle)("Neutral", Neutral)("NeutralStyle", NeutralStyle);
  f("Negative", Negative)("NegativeStyle", NegativeStyle)("Weak", Weak)("WeakStyle", WeakStyle);
  f("Default", Default)("DefaultStyle", DefaultStyle);
}

TOLVA_ASSET(ContextSystem);
TOLVA_ASSET(ContextSwitchSystem);
TOLVA_ASSET(ContextualColorConfig);

}  // namespace tolva
