// The market screen's lists and buttons: the sections, their offers and the bench's players, each row with the
// action of its button.
#include "engine/ui/scroll_view.h"
#include "features/market/market_system.h"
#include "features/market/market_vars.h"
#include "framework/basic_payloads.h"
#include "framework/loca.h"
#include "framework/one_field_view.h"
#include "framework/widget_list.h"

namespace tolva {

/// A list whose rows stack as its children, each named by its place ("Offer1", "Offer2") so that a way to one
/// of them stays the same whatever the rows show.
template <class ListP, class ElementP, FieldName kRow>
class MarketRows : public WidgetsFromList<ListP, ElementP> {
 protected:
  bool InstantiateAsChildren() const override { return true; }
  void SetWidget(StoredVariable<ElementP, Component>& row, const typename ListP::Element& item, int index) override {
    WidgetsFromList<ListP, ElementP>::SetWidget(row, item, index);
    row.object().name = std::string(kRow.text) + std::to_string(index);
  }
};
class WidgetsFromTransferMarketSections
    : public MarketRows<TransferMarketSectionListPayload, TransferMarketSectionPayload, "Section"> {};
class WidgetsFromMarketOffers : public MarketRows<OfferListPayload, OfferPayload, "Offer"> {};
class WidgetsFromMarketPlayers : public MarketRows<PlayerListPayload, PlayerPayload, "Player"> {};
class WidgetsFromMarketStaff : public MarketRows<StaffListPayload, StaffPayload, "Member"> {};
TOLVA_COMPONENT(WidgetsFromMarketStaff);
TOLVA_COMPONENT(WidgetsFromTransferMarketSections);
TOLVA_COMPONENT(WidgetsFromMarketOffers);
TOLVA_COMPONENT(WidgetsFromMarketPlayers);

/// Scrolls the market to a section asked for by its name ("PLAYER_OFFERS", "STAFF_OFFERS": an empty staff slot's
/// way to the staff offers). Asked while the screen is still coming up, before its sections are there, it scrolls
/// at the first frame that has the section; a screen hidden meanwhile forgets it.
class ScrollToTransferMarketSection : public Component {
 public:
  void Describe(Fields& f) override {
    f.Required("_scroll", _scroll).Required("_sections", _sections);
    f.Op("ScrollTo", &ScrollToTransferMarketSection::ScrollTo);
  }
  void ScrollTo(const std::string& section) {
    pending_ = section == "PLAYER_OFFERS" ? 1 : section == "STAFF_OFFERS" ? 2 : 0;
    if (pending_ && !TryScroll()) WantUpdates(true);
  }
  void Update(float) override {
    if (!pending_ || TryScroll()) WantUpdates(false);
  }
  void OnDisable() override {
    pending_ = 0;
    WantUpdates(false);
  }
  Handle<ScrollView> _scroll;
  Handle<Object> _sections;

 private:
  /// Scrolls to the section of the id asked for, if the list shows it.
  bool TryScroll() {
    Object* sections = _sections.get();
    if (!sections || !_scroll) return false;
    for (auto& child : sections->Children()) {
      auto* row = child->Get<TransferMarketSectionSceneVariable>();
      auto value = row ? row->Value() : nullptr;
      if (!value || value->id != pending_) continue;
      // A section just made fills its offers' cards a frame later: scrolled to before, it would stand short.
      const Object* cards = child->Find("Offers");
      const size_t offers = value->offers ? value->offers->size() : 0;
      if (offers > 0 && (!cards || cards->Children().size() < offers)) return false;
      _scroll->ScrollTo(*child);
      pending_ = 0;
      return true;
    }
    return false;
  }
  int32_t pending_ = 0;
};
TOLVA_COMPONENT(ScrollToTransferMarketSection);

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

/// The first staff's names are terms, those from the market names of their own.
TOLVA_VIEW(NameFromOwnStaff, SceneStringViewBase, StaffReference, "_staff",
           Loca::Current().Translate(r.name.value_or("")).value_or(r.name.value_or("")));
TOLVA_VIEW(SellPriceFromOwnStaff, SceneIntViewBase, StaffReference, "_staff", r.sellingPrice);

/// The buttons of a row: each hands the row's record to the market's action.
class MarketActions : public Component {
 public:
  void Describe(Fields& f) override {
    f.Required("_system", _system)("_offer", _offer)("_section", _section)("_player", _player)("_staff", _staff);
    f.Op("Buy", &MarketActions::Buy).Op("Reroll", &MarketActions::Reroll).Op("Sell", &MarketActions::Sell);
    f.Op("View", &MarketActions::View)
        .Op("RerollVideo", &MarketActions::RerollVideo)
        .Op("ShowSlots", &MarketActions::ShowSlots);
    f.Op("SellStaff", &MarketActions::SellStaff);
  }
  void Buy() { _system->BuyOffer(_offer.Value()); }
  void View() {
    _system->SendViewOfferAnalyticsEvent(_offer.Value());
    _system->ViewOffer(_offer.Value());
  }
  void Reroll() { _system->RerollSectionPaid(_section.Value()); }
  void RerollVideo() { _system->RerollSectionVideo(_section.Value()); }
  void ShowSlots() {
    auto section = _section.Value();
    _system->ShowSlotErrorForSection(section ? std::optional<int32_t>(section->id) : std::nullopt);
  }
  void Sell() { _system->SellPlayer(_player.Value()); }
  void SellStaff() { _system->SellStaff(_staff.Value()); }
  Handle<TransferMarketSystem> _system;
  OfferReference _offer;
  TransferMarketSectionReference _section;
  PlayerReference _player;
  StaffReference _staff;
};
TOLVA_COMPONENT(MarketActions);

}  // namespace tolva
