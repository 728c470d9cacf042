#pragma once
// The set-up hub's lineup: the five fielded players by role and the reserves, each reserve with its swap button.
// A swap flies both cards to each other's place, then asks the backend; the game state of the answer fills the
// cards again, and whatever the answer, the cards go back to their own places.
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "framework/binding.h"
#include "match/prep/match/match_hub.h"
#include "match/prep/players/player_cards.h"
#include "match/prep/players/setup_system.h"
#include "model/model_vars.h"
#include "shell/context/context.h"

namespace tolva {

class MatchLineupWI : public WidgetInterface {
 public:
  static constexpr const char* kSwapTerm = "Nav/Button/Swap";
  static constexpr const char* kMarketTerm = "Nav/Button/Market";

  void Describe(Fields& f) override;
  void OnDisable() override;
  /// Bound to the swap button of reserve slot `slot`; ignored while a swap runs.
  void SwapPlayer(int32_t slot);
  /// The same, awaitable: ends when the cards are back in place, true when the backend moved the player. A
  /// refused request has been handled by the API client (its alert) and only ends the swap.
  Task<bool> SwapPlayerAsync(int32_t slot);
  bool IsSwapping() const { return _isSwapping; }
  /// Fills the cards from the own team.
  void Show();

  TeamReference _ownTeam, _opponentTeam;
  Handle<SetupSystem> _setupSystem;
  Handle<ContextSystem> _contextSystem;
  std::vector<Handle<PlayerCardWI>> _activePlayers, _reservePlayers;
  std::vector<Handle<Button>> _swapButtons;
  std::vector<Handle<Label>> _swapButtonTexts;
  /// Over each active card, the role its player holds, in `_roleColor`.
  std::vector<Handle<RoleWI>> _roleIcons;
  Color _roleColor{1, 1, 1, 1};
  /// Seconds of each part of the flight: growing, crossing, shrinking.
  float _growSeconds = 0.1f, _moveSeconds = 0.5f, _shrinkSeconds = 0.1f;

 protected:
  void Setup() override;
  /// Follows the screen: the opponent context is this set-up's while the lineup shows, not while another screen
  /// does.
  bool ReactToVisibility() const override { return true; }
  void OnVisibilityChanged(bool visible) override;

 private:
  void PopOpponent();
  /// Where a flying card came from, to put it back.
  struct Lifted {
    Handle<Object> card;
    Vec3 position;
    int siblingIndex = 0;
  };
  static Lifted Lift(Object& card);
  static void PutBack(const Lifted& lifted);
  Task<void> Fly(Object& source, Object& target);
  bool _isSwapping = false;
  bool pushedOpponent_ = false;
  Task<bool> swapping_;
};

}  // namespace tolva
