// The values that show the transfer market: its sections with their offers, refresh times, reroll prices and lock
// hints, and an offer card's member, price, rarity and bought state.
#include "engine/core/log.h"
#include "features/market/market_section_list.h"
#include "features/market/market_vars.h"
#include "framework/basic_payloads.h"
#include "framework/clock_listeners.h"
#include "framework/one_field_view.h"
#include "framework/time_types.h"
#include "framework/widget_list.h"
#include "model/model_vars.h"
#include "model/vars/staff.h"
#include "proto/enum_text.h"
#include "variables/rarity.h"
#include "variables/state_rows.h"

namespace tolva {

namespace market_values {

constexpr std::string_view kPlayersTitle = "TRANSFER_MARKET_SECTION_PLAYERS",
                           kStaffTitle = "TRANSFER_MARKET_SECTION_STAFF";

inline model::Ptr<model::RerollCost> Costs(const model::TransferMarketSection& s) {
  return s.reroll ? s.reroll->costs : nullptr;
}
inline std::string ByTitle(const model::TransferMarketSection& s, const char* players, const char* staff) {
  return s.title == kPlayersTitle ? players : s.title == kStaffTitle ? staff : "";
}
inline bool IsKind(const model::Offer& o, const model::OfferGenerationType& kind) {
  return o.GetOfferGenerationType() == &kind;
}
inline model::Ptr<model::Price> PriceOf(int32_t hc, int32_t vc) {
  auto p = std::make_shared<model::Price>();
  p->hc = hc;
  p->vc = vc;
  return p;
}

}  // namespace market_values

/// The market's sections; an empty list without a market, never none.
class SectionsFromTransferMarket : public SceneTransferMarketSectionListViewBase {
 public:
  void Describe(Fields& f) override { f("_transferMarket", market); }
  Val Compute() override {
    TransferMarketDataReference::Val held;
    const auto& m = market.Read(held);
    return m && m->sections ? m->sections : std::make_shared<std::vector<model::Ptr<model::TransferMarketSection>>>();
  }
  TransferMarketDataReference market;
};
TOLVA_COMPONENT(SectionsFromTransferMarket);

TOLVA_VIEW(IdFromTransferMarketSection, SceneIntViewBase, TransferMarketSectionReference, "_section", r.id);
TOLVA_VIEW(OffersFromTransferMarketSection, SceneOfferListViewBase, TransferMarketSectionReference, "_section",
           r.offers);
TOLVA_VIEW(OffersCountFromTransferMarketSection, SceneIntViewBase, TransferMarketSectionReference, "_section",
           static_cast<int32_t>(r.offers ? r.offers->size() : 0));
TOLVA_VIEW(TitleFromTransferMarketSection, SceneStringViewBase, TransferMarketSectionReference, "_section",
           market_values::ByTitle(r, "Modal/Info/TransferMarket/Players/Title",
                                  "Modal/Info/TransferMarket/Staff/Title"));
TOLVA_VIEW(ContentFromTransferMarketSection, SceneStringViewBase, TransferMarketSectionReference, "_section",
           market_values::ByTitle(r, "Modal/Info/TransferMarket/Players/Content",
                                  "Modal/Info/TransferMarket/Staff/Content"));
TOLVA_VIEW(RefreshTimeFromTransferMarketSection, SceneDateTimeViewBase, TransferMarketSectionReference, "_section",
           r.reroll ? std::optional<DateTime>(DateTime{r.reroll->nextDateTime, DateKind::Local}) : std::nullopt);
TOLVA_VIEW(HCRerollCostFromTransferMarketSection, SceneIntViewBase, TransferMarketSectionReference, "_section",
           market_values::Costs(r) ? std::optional<int32_t>(market_values::Costs(r)->hc) : std::nullopt);
TOLVA_VIEW(RerollPriceFromTransferMarketSection, ScenePriceViewBase, TransferMarketSectionReference, "_section",
           market_values::Costs(r) ? market_values::PriceOf(market_values::Costs(r)->hc, market_values::Costs(r)->vc)
                                   : nullptr);
TOLVA_VIEW(SectionTitleFromTransferMarketSection, SceneStringViewBase, TransferMarketSectionReference, "_section",
           r.title.value_or(""));
TOLVA_VIEW(FreeRerollsFromTransferMarketSection, SceneIntViewBase, TransferMarketSectionReference, "_section",
           r.reroll ? r.reroll->freeRerollsAvailable : 0);

/// True while the section has free rerolls left; false also without a section, never none.
class CanRerollFromTransferMarketSection : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_section", section); }
  std::optional<bool> Compute() override {
    auto s = section.Value();
    return s && s->reroll && s->reroll->freeRerollsAvailable > 0;
  }
  TransferMarketSectionReference section;
};
TOLVA_COMPONENT(CanRerollFromTransferMarketSection);

/// What is left until the section's offers refresh; none without a refresh time or a server time. It follows the
/// server's clock itself (a `ClockFollower`): it hears the readings at which its whole seconds change, which are
/// all a countdown shows, until the refresh comes, and none after it. The section it hears apart, through a listener
/// of its own: the refresh's instant is worked out when the section changes, so a reading of the clock takes the
/// instant kept and looks at no record.
class RefreshInFromTransferMarketSection : public SceneTimeSpanViewBase, public ClockFollower {
 public:
  void Describe(Fields& f) override { f("_section", section)("_now", now); }
  std::optional<TimeSpan> Value() override {
    FollowSection();
    return SceneTimeSpanViewBase::Value();
  }
  const std::optional<TimeSpan>& Read(std::optional<TimeSpan>& scratch) override {
    FollowSection();
    return SceneTimeSpanViewBase::Read(scratch);
  }
  void Subscribe(IValueChangedListener* l) override {
    FollowSection();
    SceneTimeSpanViewBase::Subscribe(l);
  }
  TransferMarketSectionReference section;
  DateTimeReference now;

 protected:
  // The clock alone: the section reaches the value through `sectionHeard_`, which notes that it changed.
  Sources EventSources() override { return {now}; }
  std::optional<TimeSpan> Compute() override {
    // A reading of the clock is handed over as it is told; another source's change reads the clock.
    std::optional<DateTime> read;
    const ClockReading* handed = HandedReading();
    const std::optional<DateTime>& n = handed ? read.emplace(handed->Time()) : now.Read(read);
    if (!n) {
      WakeAt(kNextReading);
      return std::nullopt;
    }
    if (!refreshRead_) ReadRefresh();
    if (!hasRefresh_) {
      WakeAt(kNever);
      return std::nullopt;
    }
    const TimeSpan left = refresh_ - (n->kind == DateKind::Utc ? *n : n->ToUniversalTime());
    // Its whole seconds fall by one once the part of a second beyond them has passed.
    WakeAt(left > TimeSpan{} ? n->ticks + left.ticks % kTicksPerSecond + 1 : kNever);
    return left;
  }
  void Release() override {
    if (following_) section.Unsubscribe(&sectionHeard_);
    following_ = false;
    released_ = true;
    refreshRead_ = false;
    SceneTimeSpanViewBase::Release();
  }

 private:
  /// Hears the section: its refresh is read again, and the value worked out anew.
  class SectionHeard : public IValueChangedListener {
   public:
    explicit SectionHeard(RefreshInFromTransferMarketSection* owner) : owner_(owner) {}
    void OnValueChanged() override {
      owner_->refreshRead_ = false;
      owner_->SceneTimeSpanViewBase::OnValueChanged();
    }

   private:
    RefreshInFromTransferMarketSection* owner_;
  };

  void FollowSection() {
    if (following_ || released_) return;
    section.Subscribe(&sectionHeard_);
    following_ = true;
    refreshRead_ = false;
  }
  /// The refresh's instant from the section as it stands; kept while the section is heard.
  void ReadRefresh() {
    model::Ptr<model::TransferMarketSection> held;
    const auto& s = section.Read(held);
    hasRefresh_ = s && s->reroll;
    if (hasRefresh_) refresh_ = DateTime{s->reroll->nextDateTime, DateKind::Local}.ToUniversalTime();
    refreshRead_ = following_;
  }

  SectionHeard sectionHeard_{this};
  DateTime refresh_;
  bool hasRefresh_ = false, refreshRead_ = false, following_ = false, released_ = false;
};
TOLVA_COMPONENT(RefreshInFromTransferMarketSection);

/// The term of the offered member's rarity ("Object/Rarity/Rookie").
TOLVA_VIEW(RarityTermFromOffer, SceneStringViewBase, OfferReference, "_offer",
           r.player  ? "Object/Rarity/" + proto::TextName(r.player->rarity)
           : r.staff ? "Object/Rarity/" + proto::TextName(r.staff->rarity)
                     : std::string());

TOLVA_VIEW(PlayerFromOffer, ScenePlayerViewBase, OfferReference, "_offer", r.player);
TOLVA_VIEW(StaffFromOffer, SceneStaffViewBase, OfferReference, "_offer", r.staff);
TOLVA_VIEW(NameFromOffer, SceneStringViewBase, OfferReference, "_offer",
           market_values::IsKind(r, model::OfferGenerationType::PLAYER) && r.player ? r.player->name
           : market_values::IsKind(r, model::OfferGenerationType::STAFF) && r.staff ? r.staff->name
                                                                                    : std::nullopt);
TOLVA_VIEW(RarityFromOffer, SceneRarityViewBase, OfferReference, "_offer",
           market_values::IsKind(r, model::OfferGenerationType::PLAYER) && r.player
               ? std::optional<proto::Rarity>(r.player->rarity)
           : market_values::IsKind(r, model::OfferGenerationType::STAFF) && r.staff
               ? std::optional<proto::Rarity>(r.staff->rarity)
               : std::nullopt);
/// The offered member's portrait: the player's or the staff member's picture; another kind of offer is an error.
class ProfilePictureSetupFromOffer : public SceneProfilePictureSetupViewBase {
 public:
  void Describe(Fields& f) override { f("_offer", offer); }
  Val Compute() override {
    auto o = offer.Value();
    if (!o) return nullptr;
    if (market_values::IsKind(*o, model::OfferGenerationType::PLAYER))
      return o->player ? o->player->profilePicture : nullptr;
    if (market_values::IsKind(*o, model::OfferGenerationType::STAFF)) return o->staff ? o->staff->picture : nullptr;
    log::Error("Unsupported OfferGenerationType " + o->generationType.value_or(""));
    return nullptr;
  }
  OfferReference offer;
};
TOLVA_COMPONENT(ProfilePictureSetupFromOffer);

TOLVA_VIEW(HCCostFromOffer, SceneIntViewBase, OfferReference, "_offer", r.GetHcCost());
TOLVA_VIEW(VCCostFromOffer, SceneIntViewBase, OfferReference, "_offer", r.GetVcCost());
TOLVA_VIEW(PriceFromOffer, ScenePriceViewBase, OfferReference, "_offer",
           market_values::PriceOf(r.GetHcCost(), r.GetVcCost()));
TOLVA_VIEW(BoolFromIsOfferBought, SceneBoolViewBase, OfferReference, "_offer", r.bought);

/// Whether the offer is of the kind; false without an offer, never none.
template <const model::OfferGenerationType& kKind>
class BoolFromOfferKind : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_offer", offer); }
  std::optional<bool> Compute() override {
    auto o = offer.Value();
    return o && market_values::IsKind(*o, kKind);
  }
  OfferReference offer;
};
class BoolFromIsPlayerOffer : public BoolFromOfferKind<model::OfferGenerationType::PLAYER> {};
class BoolFromIsStaffOffer : public BoolFromOfferKind<model::OfferGenerationType::STAFF> {};
TOLVA_COMPONENT(BoolFromIsPlayerOffer);
TOLVA_COMPONENT(BoolFromIsStaffOffer);

TOLVA_VIEW(SellPriceFromPlayer, ScenePriceViewBase, PlayerReference, "_player",
           market_values::PriceOf(0, r.sellingPrice));

TOLVA_COMPONENT(WidgetsFromTransferMarketSectionList);

RectTransformFromTransferOffer::Val RectTransformFromTransferOffer::Compute() {
  if (!_parentObject || _sectionsToSkip < 0) return {};
  const Object& parent = _parentObject->object();
  if (static_cast<size_t>(_sectionsToSkip) >= parent.ChildCount()) return {};
  auto* offers = parent.Child(static_cast<size_t>(_sectionsToSkip)).GetInChildren<WidgetsFromOfferList>(true);
  if (!offers || offers->object().ChildCount() == 0) return {};
  const size_t cards = offers->object().ChildCount();
  const size_t card =
      _offersToSkip >= 0 && static_cast<size_t>(_offersToSkip) < cards ? static_cast<size_t>(_offersToSkip) : cards - 1;
  return Handle<Object>(&offers->object().Child(card));
}
TOLVA_COMPONENT(RectTransformFromTransferOffer);

}  // namespace tolva
