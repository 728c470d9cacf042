// The market screen's lists and buttons: the sections, their offers and the bench's players, each row with the
// action of its button.
#include "features/market/market_system.h"
#include "features/market/market_vars.h"
#include "framework/basic_payloads.h"
#include "framework/one_field_view.h"
#include "framework/widget_list.h"

namespace tolva {

/// Instantiated as children, so that the sections stack in the screen's list.
class WidgetsFromTransferMarketSections
    : public WidgetsFromList<TransferMarketSectionListPayload, TransferMarketSectionPayload> {
 protected:
  bool InstantiateAsChildren() const override { return true; }
};
class WidgetsFromMarketOffers : public WidgetsFromList<OfferListPayload, OfferPayload> {
 protected:
  bool InstantiateAsChildren() const override { return true; }
};
class WidgetsFromMarketPlayers : public WidgetsFromList<PlayerListPayload, PlayerPayload> {
 protected:
  bool InstantiateAsChildren() const override { return true; }
};
TOLVA_COMPONENT(WidgetsFromTransferMarketSections);
TOLVA_COMPONENT(WidgetsFromMarketOffers);
TOLVA_COMPONENT(WidgetsFromMarketPlayers);

/// The own players whom the market may sell: those outside the lineup.
class BenchPlayersFromTeam : public ScenePlayerListViewBase {
 public:
  void Describe(Fields& f) override { f("_team", team); }
  Val Compute() override {
    auto t = team.Value();
    auto out = std::make_shared<std::vector<model::Ptr<model::Player>>>();
    if (t && t->players)
      for (auto& p : *t->players)
        if (p && p->GetCurrentRole() == proto::ROLE_UNSPECIFIED) out->push_back(p);
    return out;
  }
  TeamReference team;
};
TOLVA_COMPONENT(BenchPlayersFromTeam);

TOLVA_VIEW(NameFromBenchPlayer, SceneStringViewBase, PlayerReference, "_player", r.name);

/// The buttons of a row: each hands the row's record to the market's action.
class MarketActions : public Component {
 public:
  void Describe(Fields& f) override {
    f.Required("_system", _system)("_offer", _offer)("_section", _section)("_player", _player);
    f.Op("Buy", &MarketActions::Buy).Op("Reroll", &MarketActions::Reroll).Op("Sell", &MarketActions::Sell);
  }
  void Buy() { _system->BuyOffer(_offer.Value()); }
  void Reroll() { _system->RerollSectionPaid(_section.Value()); }
  void Sell() { _system->SellPlayer(_player.Value()); }
  Handle<TransferMarketSystem> _system;
  OfferReference _offer;
  TransferMarketSectionReference _section;
  PlayerReference _player;
};
TOLVA_COMPONENT(MarketActions);

}  // namespace tolva
