// The analytics handlers of the banners, each registered for the event it builds.
#include "features/banners/banner_analytics.h"
#include "services/analytics/analytics_fields.h"

namespace tolva::analytics {

namespace {

void LiveOpsBannerClick(AnalyticsSystem& s, const std::string& campaignName, const std::string& placementId) {
  s.Report("banner_click", true, [&](AnalyticsEvent& e) {
    e.Add("banner_campaignname", campaignName).Add("banner_placementid", placementId);
  });
}

const AnalyticsHandler<OnLiveOpsBannerClick> kLiveOpsBannerClick{&LiveOpsBannerClick};

}  // namespace

}  // namespace tolva::analytics
