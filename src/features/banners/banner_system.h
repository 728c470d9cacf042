#pragma once
// The live-operations banners: which banner a placement shows (live between its dates, within its level limits),
// its values, the object created at its address in place, and what a tap on one of its actions does (open a
// screen, a web page or a ranking event).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/content/addressable.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/game_event.h"
#include "model/model_vars.h"
#include "model/vars/banners.h"
#include "services/analytics/analytics_system.h"
#include "variables/events.h"
#include "variables/navigation_ids.h"

namespace tolva {

class UnlockableStates;

/// Strictly after its start and strictly before its end, both local times.
bool IsBannerLive(const model::LiveOpsBanner& banner, Ticks now);
/// Whether the own team's fame and league levels lie within the banner's limits; a pair of 0 is no limit, and a
/// banner with any limit admits no team while there is none.
bool BannerLevelsAdmit(const model::LiveOpsBanner& banner, const model::Team* team);
/// A ranking event id written in decimal digits alone; none for anything else.
std::optional<int64_t> RankingEventIdOf(std::string_view text);

/// Carries out a tapped banner action and reports taps; keeps the downloaded banners in their variable.
class LiveOpsBannerSystem : public Asset {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnBannerClicked(const model::Ptr<model::LiveOpsBannerAction>& action);
  void OnBannerClickedAnalytics(const model::Ptr<model::LiveOpsBanner>& banner);

  Handle<UnlockableStates> _unlockableStates;
  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<NavigationScreenEvent> _navigationEvent;
  Handle<StringEvent> _openWebpageEvent;
  Handle<LongEvent> _requestOpenRankingEventDetailsModal;
  /// The content cache's event with the downloaded banners, and the variable the placements read.
  Handle<LiveOpsBannersEvent> _bannersChanged;
  Handle<LiveOpsBannersGlobalVariable> _liveOpsBanners;

 private:
  InternalGameEventListenerOf<model::Ptr<model::LiveOpsBanners>> onBanners_;
};

/// Holds the scene object of the live banner of a placement, created from the banner's object address at this
/// component's place; the object's own banner variable is set to each banner the component takes, also when the
/// next banner has the same address and no new object is created.
class LiveOpsBannerFromAddressable : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValueChanged() override;
  model::Ptr<model::LiveOpsBanner> banner;
  backend::AddressableAssetLoader& Loader() { return _addressableAssetLoader; }

  bool _useReference = false;
  std::string _placementID;
  Handle<LiveOpsBannersGlobalVariable> _liveOpsBanners;
  LiveOpsBannerReference _liveOpsBanner;
  DateTimeReference _now;
  std::function<void(bool)> LayoutChangeEvent;

 protected:
  Sources EventSources() override;

 private:
  void InstantiateObject(const std::optional<std::string>& address);
  void GiveBanner();
  backend::AddressableAssetLoader _addressableAssetLoader;
};

/// A banner tile's tap: reports it and carries out the banner's first action.
class LiveOpsBannerTapWI : public Component {
 public:
  void Describe(Fields& f) override;
  void Click();
  LiveOpsBannerReference _banner;
  Handle<LiveOpsBannerSystem> _system;
};

}  // namespace tolva
