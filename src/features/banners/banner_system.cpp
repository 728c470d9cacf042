/*
 * Chooses which live-ops banner to show, hands its parts to views, and carries out a tap on it.
 * LiveOpsBannerSystem copies each list announced by `_bannersChanged` into the `_liveOpsBanners`
 * variable, and the views search the lists they are given by placement and time, the first match
 * winning. LiveOpsBannerFromAddressable also loads the banner's own object and passes the banner
 * to it. A tap goes from LiveOpsBannerTapWI back to the system, which reports it and then raises
 * the event that fits the action's type.
 */
#include "features/banners/banner_system.h"

#include <charconv>

#include "features/banners/banner_analytics.h"
#include "framework/loca.h"
#include "framework/one_field_view.h"
#include "model/message_text.h"
#include "model/record.h"
#include "shell/unlocks/unlocks.h"

namespace tolva {

using model::LiveOpsBanner;
using model::LiveOpsBannerActionType;
using model::Ptr;

bool IsBannerLive(const LiveOpsBanner& banner, Ticks now) {
  // Both ends are exclusive: with a start of 100 and an end of 200, ticks 101 to 199 are live.
  return now > banner.startDateDateTime && now < banner.endDateDateTime;
}

bool BannerLevelsAdmit(const LiveOpsBanner& banner, const model::Team* team) {
  // Zero for both bounds means no limit. If either is set, both count: 0 and 5 admit levels 0 to
  // 5.
  const bool fameLimited = banner.fameLevelMin != 0 || banner.fameLevelMax != 0;
  const bool leagueLimited = banner.leagueLevelMin != 0 || banner.leagueLevelMax != 0;
  if (!fameLimited && !leagueLimited) return true;
  // Without a team a limited banner cannot be judged, so it is refused; an unlimited one has
  // already been admitted above.
  if (!team) return false;
  // Both bounds apply: a maximum of 0 with a positive minimum admits no team.
  const int32_t fame = team->fame ? team->fame->level : 0;
  if (fameLimited && (fame < banner.fameLevelMin || fame > banner.fameLevelMax)) return false;
  const int32_t league = team->primaryLeagueLevel;
  if (leagueLimited && (league < banner.leagueLevelMin || league > banner.leagueLevelMax)) return false;
  return true;
}

std::optional<int64_t> RankingEventIdOf(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Digits alone are let through because from_chars would also take a leading minus: "-5" gives no
  // id, while "007" gives 7.
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  int64_t id = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  // A number too large for int64_t is reported as an error here instead of being cut short.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return id;
}

namespace {

/// The server time, else the device's clock.
Ticks NowOr(const DateTimeReference& now) {
  auto v = now.Value();
  return v ? v->ticks : DateTime::Now().ticks;
}

/// The first live banner of the placement, in list order; levels are not checked here.
Ptr<LiveOpsBanner> LiveBannerOf(const model::LiveOpsBanners* banners, std::string_view placement, Ticks now) {
  if (!banners || !banners->banners) return nullptr;
  // The null and missing-id tests come first because list entries and their ids may be absent.
  for (auto& b : *banners->banners)
    if (b && b->placementId && *b->placementId == placement && IsBannerLive(*b, now)) return b;
  return nullptr;
}

}  // namespace

void LiveOpsBannerSystem::Describe(Fields& f) {
  f.Required("_unlockableStates", _unlockableStates).Required("_analyticsSystem", _analyticsSystem);
  f.Required("_navigationEvent", _navigationEvent).Required("_openWebpageEvent", _openWebpageEvent);
  f.Required("_requestOpenRankingEventDetailsModal", _requestOpenRankingEventDetailsModal);
  f.Required("_bannersChanged", _bannersChanged).Required("_liveOpsBanners", _liveOpsBanners);
  f.Op("OnBannerClicked", &LiveOpsBannerSystem::OnBannerClicked);
  f.Op("OnBannerClickedAnalytics", &LiveOpsBannerSystem::OnBannerClickedAnalytics);
}

void LiveOpsBannerSystem::OnEnable() {
  // The handler is set before subscribing, so the first event already finds it. A null list is
  // stored too, which clears the banners.
  onBanners_.handler = [this](const Ptr<model::LiveOpsBanners>& b) { _liveOpsBanners->Set(b); };
  _bannersChanged->Subscribe(&onBanners_);
}

// This must pass the same member that OnEnable subscribed, since the handler captures `this` and
// must not be called once the system is disabled.
void LiveOpsBannerSystem::OnDisable() { _bannersChanged->Unsubscribe(&onBanners_); }

void LiveOpsBannerSystem::OnBannerClicked(const Ptr<model::LiveOpsBannerAction>& action) {
  // An action without a value has no target, whatever its type.
  if (!action || !action->value || action->value->empty()) return;
  const std::string& value = *action->value;
  switch (action->type) {
    case LiveOpsBannerActionType::ScreenNavigation:
      // A name that matches no screen raises no event, so the tap has no effect.
      if (auto screen = _unlockableStates->GetNavigationScreenByName(value)) _navigationEvent->Invoke(screen);
      return;
    case LiveOpsBannerActionType::ExternalLink:
      // The opener takes http and https addresses alone.
      _openWebpageEvent->Invoke(value);
      return;
    case LiveOpsBannerActionType::RankingEvent:
      // The value is text from the banner, so anything but a plain number is dropped here before
      // it reaches the modal.
      if (auto id = RankingEventIdOf(value)) _requestOpenRankingEventDetailsModal->Invoke(*id);
      return;
    default: return;
  }
}

void LiveOpsBannerSystem::OnBannerClickedAnalytics(const Ptr<LiveOpsBanner>& banner) {
  if (!banner) return;
  // A missing name or placement is reported as an empty string, so the click is still counted.
  _analyticsSystem->Raise<analytics::OnLiveOpsBannerClick>(banner->campaignName.value_or(""),
                                                           banner->placementId.value_or(""));
}

/// The placement's banner: the first live one whose level limits the own team meets.
class BannerFromLiveOpsBanners : public SceneLiveOpsBannerViewBase {
 public:
  void Describe(Fields& f) override {
    f("_placementId", _placementId)("_liveOpsBanners", _liveOpsBanners)("_now", _now)("_team", _team);
  }
  Ptr<LiveOpsBanner> Compute() override {
    auto banners = _liveOpsBanners.Value();
    auto placement = _placementId.Value();
    if (!banners || !banners->banners || !placement) return nullptr;
    const Ticks now = NowOr(_now);
    auto team = _team.Value();
    // Levels are tested inside the search, so a live banner that refuses the team is passed over
    // and a later one for the same placement can still be shown.
    for (auto& b : *banners->banners)
      if (b && b->placementId == placement && IsBannerLive(*b, now) && BannerLevelsAdmit(*b, team.get())) return b;
    return nullptr;
  }
  StringReference _placementId;
  LiveOpsBannersReference _liveOpsBanners;
  DateTimeReference _now;
  TeamReference _team;
};

/// The live banner of the feature linked to `_screen`, by the server time alone (its level limits unchecked);
/// it reads the clock but follows only the banners.
template <class Base>
class ForScreen : public Base {
 public:
  void Describe(Fields& f) override {
    f("_liveOpsBanners", _liveOpsBanners)("_now", _now)("_screen", _screen);
    f.Required("_unlockableStates", _unlockableStates);
  }
  Sources EventSources() override { return {_liveOpsBanners}; }
  Ptr<LiveOpsBanner> Found() {
    auto banners = _liveOpsBanners.Value();
    // Unlike NowOr, this has no fallback to the device's clock: until the time is known, no banner
    // is found.
    auto now = _now.Value();
    if (!banners || !banners->banners || !now || !_screen) return nullptr;
    // The link between screen and banner is the id: a banner belongs to the screen when its
    // placementId equals the screen's unlock id.
    const std::string placement = _unlockableStates->GetUnlockIDByNavigationScreen(_screen.get());
    for (auto& b : *banners->banners)
      if (b && b->placementId == placement && now->ticks > model::TimestampToLocal(b->startDate) &&
          now->ticks < model::TimestampToLocal(b->endDate))
        return b;
    return nullptr;
  }
  LiveOpsBannersReference _liveOpsBanners;
  DateTimeReference _now;
  Handle<NavigationScreen> _screen;
  Handle<UnlockableStates> _unlockableStates;
};

// The image address of the screen's banner; it has no value when there is no banner or the banner
// has no image.
class BannerUrlFromLiveOpsBanners : public ForScreen<SceneStringViewBase> {
 public:
  std::optional<std::string> Compute() override {
    auto b = Found();
    return b ? b->imageSrc : std::nullopt;
  }
};

class HasLiveOpsBannerForScreen : public ForScreen<SceneBoolViewBase> {
 public:
  // Always yields a value: a missing list, clock or screen gives false rather than nothing.
  std::optional<bool> Compute() override { return Found() != nullptr; }
};

/// The action at `_index`.
class LiveOpsBannerActionFromLiveOpsBanner : public SceneLiveOpsBannerActionViewBase {
 public:
  void Describe(Fields& f) override { f("_banner", _banner)("_index", _index); }
  Ptr<model::LiveOpsBannerAction> Compute() override {
    auto b = _banner.Value();
    // The sign is checked before the cast, as a negative index would turn into a huge unsigned
    // one.
    if (!b || !b->actions || _index < 0 || static_cast<size_t>(_index) >= b->actions->size()) return nullptr;
    return (*b->actions)[static_cast<size_t>(_index)];
  }
  LiveOpsBannerReference _banner;
  int32_t _index = 0;
};

/// The text at `_index`, styled, again after a language switch.
class LiveOpsLocaFromLiveOpsBanner : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_banner", _banner)("_index", _index); }
  // The language too: a switch translates the text again.
  Sources EventSources() override { return {_banner, LocaChangedVariable::Instance()}; }
  std::optional<std::string> Compute() override {
    auto b = _banner.Value();
    if (!b || !b->loca || _index < 0 || static_cast<size_t>(_index) >= b->loca->size()) return std::nullopt;
    auto& text = (*b->loca)[static_cast<size_t>(_index)];
    // An entry in the list can itself be null, which gives no text, just like an index out of
    // range.
    return text ? text->GetText(true) : std::nullopt;
  }
  LiveOpsBannerReference _banner;
  int32_t _index = 0;
};

/// True without a banner, so it always has a value.
class IsBannerNullFromLiveOpsBanner : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_banner", _banner); }
  std::optional<bool> Compute() override { return _banner.Value() == nullptr; }
  LiveOpsBannerReference _banner;
};

// This view and the next give the same field under two names, so a change to one likely belongs in
// the other.
TOLVA_VIEW(ImageAddressFromLiveOpsBanner, SceneStringViewBase, LiveOpsBannerReference, "_banner", r.imageSrc);
TOLVA_VIEW(ImageUrlFromLiveOpsBanner, SceneStringViewBase, LiveOpsBannerReference, "_banner", r.imageSrc);

void LiveOpsBannerFromAddressable::Describe(Fields& f) {
  f("_useReference", _useReference)("_placementID", _placementID)("_liveOpsBanners", _liveOpsBanners);
  f("_liveOpsBanner", _liveOpsBanner)("_now", _now);
}

Sources LiveOpsBannerFromAddressable::EventSources() {
  // The reference or the list, as `_useReference` says, and the clock.
  if (_useReference) return {_liveOpsBanner, _now};
  return {_liveOpsBanners.get(), _now};
}

void LiveOpsBannerFromAddressable::OnCreate() {
  // Runs when the loader reports a created object. It reads the `banner` member at that moment,
  // not a copy from when loading began, so a banner that changed meanwhile is the one handed over.
  _addressableAssetLoader.ObjectLoadedEvent = [this](Object& created) {
    if (LayoutChangeEvent) LayoutChangeEvent(true);
    if (auto* v = created.Get<LiveOpsBannerSceneVariable>()) v->Set(banner);
  };
}

void LiveOpsBannerFromAddressable::OnEnable() {
  // With no object address to show, whatever the loader holds is released before the binding
  // starts.
  if (!banner || !banner->objectAddress || banner->objectAddress->empty()) InstantiateObject(std::nullopt);
  Binding::OnEnable();
}

void LiveOpsBannerFromAddressable::OnDisable() {
  // Frees the object but leaves `banner` set, so the same banner can come back as unchanged after
  // the next enable.
  InstantiateObject(std::nullopt);
  Binding::OnDisable();
}

void LiveOpsBannerFromAddressable::OnValueChanged() {
  Ptr<LiveOpsBanner> next;
  if (_useReference) {
    next = _liveOpsBanner.Value();
    // An empty reference or a missing list keeps the current banner. A list that is there but has
    // no live match sets it to null below.
    if (!next) return;
  } else {
    auto banners = _liveOpsBanners ? _liveOpsBanners->Value() : nullptr;
    if (!banners) return;
    // The level limits are not applied on this path, unlike in BannerFromLiveOpsBanners.
    next = LiveBannerOf(banners.get(), _placementID, NowOr(_now));
  }
  const bool changed = next != banner;
  // Stored before the calls below, because both GiveBanner and the loaded callback read this
  // member.
  banner = next;
  // The object held takes every new banner: the loader reports no object when the address stays the same.
  if (changed) GiveBanner();
  // Not tied to `changed`: after OnDisable has freed the object, an unchanged banner must still
  // load it again.
  if (banner && banner->objectAddress && !banner->objectAddress->empty()) InstantiateObject(banner->objectAddress);
}

// Does nothing while no object is held; the callback set in OnCreate hands over the banner once
// one has loaded.
void LiveOpsBannerFromAddressable::GiveBanner() {
  if (Object* held = _addressableAssetLoader.Instance())
    if (auto* v = held->Get<LiveOpsBannerSceneVariable>()) v->Set(banner);
}

void LiveOpsBannerFromAddressable::InstantiateObject(const std::optional<std::string>& address) {
  // No address means release, which is how OnEnable and OnDisable clear the object.
  if (!address) return _addressableAssetLoader.FreeResources();
  // The new object goes under this object's parent at this object's index, so it becomes a sibling
  // and not a child.
  _addressableAssetLoader.LoadObjectAndInstantiate(object().Parent(), object().SiblingIndex(), *address);
}

void LiveOpsBannerTapWI::Describe(Fields& f) {
  f("_banner", _banner).Required("_system", _system);
  f.Op("Click", &LiveOpsBannerTapWI::Click);
}

void LiveOpsBannerTapWI::Click() {
  auto b = _banner.Value();
  if (!b) return;
  // Reported before the action runs, and also for a banner without actions, so every tap on a
  // banner counts.
  _system->OnBannerClickedAnalytics(b);
  // A tap carries out the first action; any further ones are reached through
  // LiveOpsBannerActionFromLiveOpsBanner and its index.
  if (b->actions && !b->actions->empty()) _system->OnBannerClicked(b->actions->front());
}

TOLVA_PAYLOAD_REGISTER_BINDING(LiveOpsBannerVariableBinding);
TOLVA_ASSET(LiveOpsBannerSystem);
TOLVA_COMPONENT(LiveOpsBannerTapWI);
TOLVA_COMPONENT(BannerFromLiveOpsBanners);
// ForScreen is a template, so its two concrete classes are registered in its place.
TOLVA_COMPONENT(BannerUrlFromLiveOpsBanners);
TOLVA_COMPONENT(HasLiveOpsBannerForScreen);
TOLVA_COMPONENT(LiveOpsBannerActionFromLiveOpsBanner);
TOLVA_COMPONENT(LiveOpsLocaFromLiveOpsBanner);
TOLVA_COMPONENT(IsBannerNullFromLiveOpsBanner);
TOLVA_COMPONENT(LiveOpsBannerFromAddressable);

}  // namespace tolva
