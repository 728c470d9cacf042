#pragma once
// Context stacks: the subjects of the detail views, one stack per kind, top first, in run-long list variables.
// Views push their subject when they open, replace it while open and pop it when they close.
#include <memory>
#include <vector>

#include "framework/basic_payloads.h"
#include "framework/stylesheet.h"
#include "model/model_vars.h"
#include "rules/records.h"

TOLVA_PAYLOAD_ALIASES(ChampionList, ::tolva::ListPayload<std::shared_ptr<::tolva::rules::Champion>>,
                      ::tolva::policy::Pass, ::tolva::policy::Pass)
TOLVA_PAYLOAD_ALIASES(PlayDataList, ::tolva::ListPayload<std::shared_ptr<::tolva::rules::PlayData>>,
                      ::tolva::policy::Pass, ::tolva::policy::Pass)

namespace tolva {

/// The three stack operations on one list variable. The top is element 0.
namespace context_stack {
/// A new array of `x` and the old elements; a variable without an array gets a one-element array.
template <class E>
void Push(StoredVariable<ListPayload<E>, Asset>& stack, E x) {
  auto next = std::make_shared<std::vector<E>>();
  next->push_back(std::move(x));
  if (auto old = stack.Value()) next->insert(next->end(), old->begin(), old->end());
  stack.Set(next);
}
/// A new array without the top; nothing at all (no notification) for an empty stack.
template <class E>
void Pop(StoredVariable<ListPayload<E>, Asset>& stack) {
  auto old = stack.Value();
  if (!old || old->empty()) return;
  stack.Set(std::make_shared<std::vector<E>>(old->begin() + 1, old->end()));
}
/// Writes `x` into the top slot of the same array and sets it again; an empty stack starts with `x`.
template <class E>
void Replace(StoredVariable<ListPayload<E>, Asset>& stack, E x) {
  auto old = stack.Value();
  if (!old || old->empty()) return stack.Set(std::make_shared<std::vector<E>>(1, std::move(x)));
  (*old)[0] = std::move(x);
  stack.Set(old);
}
}  // namespace context_stack

class ContextSystem : public Asset {
 public:
  using PlayerTeam = model::Ptr<model::PlayerWithTeam>;
  void Describe(Fields& f) override;

  void PushPlayerTeam(PlayerTeam x) { context_stack::Push(*_playerTeamContextStack, std::move(x)); }
  void PushPlayerTeam(model::Ptr<model::Player> p, model::Ptr<model::Team> t, bool isOffer) {
    PushPlayerTeam(Make(std::move(p), std::move(t), isOffer));
  }
  void PopPlayerTeam() { context_stack::Pop(*_playerTeamContextStack); }
  void ReplacePlayerTeam(PlayerTeam x) { context_stack::Replace(*_playerTeamContextStack, std::move(x)); }
  void ReplacePlayerTeam(model::Ptr<model::Player> p, model::Ptr<model::Team> t, bool isOffer) {
    ReplacePlayerTeam(Make(std::move(p), std::move(t), isOffer));
  }
  void PushOffer(PlayerTeam x) { context_stack::Push(*_offerStack, std::move(x)); }
  void PushOffer(model::Ptr<model::Player> p, model::Ptr<model::Team> t, bool isOffer) {
    PushOffer(Make(std::move(p), std::move(t), isOffer));
  }
  void PopOffer() { context_stack::Pop(*_offerStack); }
  void ReplaceOffer(PlayerTeam x) { context_stack::Replace(*_offerStack, std::move(x)); }
  void ReplaceOffer(model::Ptr<model::Player> p, model::Ptr<model::Team> t, bool isOffer) {
    ReplaceOffer(Make(std::move(p), std::move(t), isOffer));
  }
  void PushOpponentTeam(model::Ptr<model::Team> x) { context_stack::Push(*_opponentTeamContextStack, std::move(x)); }
  void PopOpponentTeam() { context_stack::Pop(*_opponentTeamContextStack); }
  void ReplaceOpponentTeam(model::Ptr<model::Team> x) {
    context_stack::Replace(*_opponentTeamContextStack, std::move(x));
  }
  void PushOwnTeam(model::Ptr<model::Team> x) { context_stack::Push(*_ownTeamContextStack, std::move(x)); }
  void PopOwnTeam() { context_stack::Pop(*_ownTeamContextStack); }
  void ReplaceOwnTeam(model::Ptr<model::Team> x) { context_stack::Replace(*_ownTeamContextStack, std::move(x)); }
  void PushChampion(model::Ptr<rules::Champion> x) { context_stack::Push(*_championContextStack, std::move(x)); }
  void PopChampion() { context_stack::Pop(*_championContextStack); }
  void ReplaceChampion(model::Ptr<rules::Champion> x) { context_stack::Replace(*_championContextStack, std::move(x)); }
  void PushPlay(model::Ptr<rules::PlayData> x) { context_stack::Push(*_playDataContextStack, std::move(x)); }
  void PopPlay() { context_stack::Pop(*_playDataContextStack); }
  void ReplacePlay(model::Ptr<rules::PlayData> x) { context_stack::Replace(*_playDataContextStack, std::move(x)); }

  Handle<PlayerWithTeamListGlobalVariable> _offerStack, _playerTeamContextStack;
  Handle<TeamListGlobalVariable> _opponentTeamContextStack;
  Handle<ChampionListGlobalVariable> _championContextStack;
  Handle<PlayDataListGlobalVariable> _playDataContextStack;
  Handle<TeamListGlobalVariable> _ownTeamContextStack;

 private:
  static PlayerTeam Make(model::Ptr<model::Player> p, model::Ptr<model::Team> t, bool isOffer);
};

/// Switches the player of the open champion details and remembers from which side they are seen.
class ContextSwitchSystem : public Asset {
 public:
  enum class ContextSwitchMode : int32_t { Unspecified = 0, OwnTeam = 1, OppositionTeam = 2, Offer = 3 };
  void Describe(Fields& f) override;
  /// Replaces the top player, then raises the hide-perspectives event.
  void SwitchContext(model::Ptr<model::PlayerWithTeam> playerWithTeam);
  void SetChampionDetailsContextMode(int32_t mode);

  Handle<GlobalGameEvent> _hidePerspectivesUI;
  Handle<ContextSystem> _contextSystem;
  Handle<IntGlobalVariable> _championDetailsContextMode;
};

/// Five tones, each a colour and a text style, that values of several features pick by meaning.
class ContextualColorConfig : public Asset {
 public:
  void Describe(Fields& f) override;
  Color Positive{1, 1, 1, 1};
  Handle<Stylesheet> PositiveStyle;
  Color Neutral{1, 1, 1, 1};
  Handle<Stylesheet> NeutralStyle;
  Color Negative{1, 1, 1, 1};
  Handle<Stylesheet> NegativeStyle;
  Color Weak{1, 1, 1, 1};
  Handle<Stylesheet> WeakStyle;
  Color Default{1, 1, 1, 1};
  Handle<Stylesheet> DefaultStyle;
};

}  // namespace tolva
