// The analytics handler of a tapped showcase item.
#include "features/items/showcase_analytics.h"

#include "services/analytics/analytics_fields.h"

namespace tolva::analytics {

namespace {

// Sends one event under a fixed name. A null opponent, the own showcase, goes out as the text
// "none", and an item without a template id as an empty text, so both fields are filled in each
// event.
void ShowcaseScouted(AnalyticsSystem& s, const model::ShowcaseItem& item, model::ShowcaseSlotId slot,
                     SourceScreen source, const model::TeamDescriptor* opponent) {
  s.Report("showcase_scouting_click", true, [&](AnalyticsEvent& e) {
    e.Add("showcase_item", item.templateId.value_or("")).AddLong("showcase_item_uid", item.id);
    e.Add("showcase_rarity", RarityName(item.rarity)).Add("showcase_category", item.slotType);
    e.Add("showcase_slot", slot).Add("source_screen", source);
    // The descriptor is only borrowed for the call; its id is copied into a string here.
    e.Add("opponent_team_descriptor", opponent ? opponent->UniqueId() : std::string("none"));
  });
}

const AnalyticsHandler<OnShowcaseScouted> kShowcaseScouted{&ShowcaseScouted};

}  // namespace

}  // namespace tolva::analytics
