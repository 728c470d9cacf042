// The events of the club's economy and the competitions: shops, the gaming house, staff, the transfer market,
// branding, training, gear, redeem codes, tournaments, rankings, banners, scrims and the rating prompt.
#include "model/competition.h"
#include "model/match.h"
#include "services/analytics/analytics_system.h"

namespace tolva {

namespace {
std::string OpponentId(const model::TeamDescriptor* opponent) {
  return opponent ? opponent->UniqueId() : std::string("none");
}
/// "hc_cost", "vc_cost" and "fc_cost": the price's own amounts, zero without a price.
void AddCosts(AnalyticsEvent& e, int32_t hc, int32_t vc, int32_t fc) {
  e.Add("hc_cost", hc).Add("vc_cost", vc).Add("fc_cost", fc);
}
void AddCosts(AnalyticsEvent& e, const model::Price* price, int32_t fcCost) {
  AddCosts(e, price ? price->hc : 0, price ? price->vc : 0, fcCost);
}
void AddError(AnalyticsEvent& e, AnalyticsError error) { e.Add("error_code", GetAnalyticsErrorCode(error)); }
/// "store_item_id", "store_bundle_id" and "purchase_channel" of both shop events.
void AddShopItem(AnalyticsEvent& e, const model::ShopItemConfig* item, PurchaseChannel channel) {
  bool bundle = item && item->inappItemId && !item->inappItemId->empty();
  e.Add("store_item_id", item ? item->itemId : -1).Add("store_bundle_id", bundle ? *item->inappItemId : "None");
  e.Add("purchase_channel", channel);
}
std::string RarityName(proto::Rarity rarity) { return proto::TextName(rarity); }
void AddRarity(AnalyticsEvent& e, proto::Rarity rarity) {
  e.Add("rarity_id", static_cast<int32_t>(rarity)).Add("rarity", RarityName(rarity));
}
}  // namespace

std::string AnalyticsSystem::RewardsJson(const model::RefArray<model::EffectResult>& rewards) {
  return rewards ? model::WriteRecord(*rewards) : std::string("null");
}

// ---- shops ----------------------------------------------------------------------------------------------------------

void AnalyticsSystem::OnOnDemandShopShown(const model::ShopItemConfig* item, PurchaseChannel purchaseChannel,
                                          const model::PriceNeed* priceNeed, AnalyticsError error) {
  const model::Price* need = priceNeed ? priceNeed->price.get() : nullptr;
  auto source = static_cast<OnDemandShopSource>(priceNeed ? priceNeed->source : 0);
  Report(
      "store_ondemand_show", true,
      [&](AnalyticsEvent& e) {
        AddShopItem(e, item, purchaseChannel);
        e.Add("store_ondemand_source", source);
        e.Add("hc_needed", need ? need->hc : 0).Add("vc_needed", need ? need->vc : 0);
        e.Add("tickets_needed", need ? need->tickets : 0);
        AddError(e, error);
      },
      true);
}

void AnalyticsSystem::OnStoreOfferPopupShown(const model::ShopItemConfig* item, PurchaseChannel purchaseChannel,
                                             AnalyticsError error) {
  Report(
      "store_offerpopup_show", true,
      [&](AnalyticsEvent& e) {
        AddShopItem(e, item, purchaseChannel);
        AddError(e, error);
      },
      true);
}

// ---- gaming house and staff -----------------------------------------------------------------------------------------

void AnalyticsSystem::OnUpgradeGamingHouseAttemptFromGaminghouse(const std::string& roomName, int32_t roomLevel,
                                                                 const model::Price* price, AnalyticsError error) {
  OnUpgradeGamingHouseAttempt(roomName, roomLevel, price, 0, error);
}

void AnalyticsSystem::OnUpgradeGamingHouseAttemptFromStaff(const model::StaffSlot& staffSlot, AnalyticsError error) {
  model::Price price;
  if (staffSlot.upgradePrice) {
    price.vc = staffSlot.upgradePrice->vc;
    price.hc = staffSlot.upgradePrice->hc;
  }
  std::string room = staffSlot.roomType ? staffSlot.roomType->ToString() : "";
  OnUpgradeGamingHouseAttempt(room, staffSlot.slotNr, &price, 0, error);
}

void AnalyticsSystem::OnUpgradeGamingHouseAttempt(const std::string& roomName, int32_t roomLevel,
                                                  const model::Price* price, int32_t fcCost, AnalyticsError error) {
  Report("gh_upgrade_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("gh_room_name", roomName).Add("gh_room_level", roomLevel);
    AddCosts(e, price, fcCost);
    AddError(e, error);
  });
}

void AnalyticsSystem::OnGamingHouseUpgradeTimerSkipAttempt(const std::string& roomName, int32_t roomLevel,
                                                           const model::Price* price, int32_t fcCost,
                                                           int32_t secondsLeft, AnalyticsError error) {
  Report("timer_skip_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("skip_type", SkipTimerType::GamingHouseRoomUpgrade).Add("skip_time", secondsLeft);
    e.Add("gh_room_name", roomName).Add("gh_room_level", roomLevel);
    AddCosts(e, price, fcCost);
    AddError(e, error);
  });
}

void AnalyticsSystem::OnStaffTimerSkipAttempt(const model::Staff& staff, const model::Price* price, int32_t fcCost,
                                              int32_t secondsLeft, AnalyticsError error) {
  Report("timer_skip_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("skip_type", SkipTimerType::Staff).Add("skip_time", secondsLeft);
    e.Add("staff_type", staff.position.value_or("")).Add("staff_subtype", staff.role.value_or(""));
    e.Add("staff_uid", staff.staffId);
    AddCosts(e, price, fcCost);
    AddError(e, error);
  });
}

// ---- transfer market ------------------------------------------------------------------------------------------------

void AnalyticsSystem::OnMarketBuyPlayerAttempt(int32_t templateId, proto::Role role, proto::Rarity rarity,
                                               int32_t hcCost, int32_t vcCost, int32_t fcCost, AnalyticsError error) {
  Report("market_buy_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("buy_category", "Player").Add("market_player_template_id", templateId);
    e.Add("player_position", proto::TextName(role));
    AddRarity(e, rarity);
    AddCosts(e, hcCost, vcCost, fcCost);
    AddError(e, error);
  });
}

void AnalyticsSystem::OnMarketBuyStaffAttempt(int32_t templateId, const std::string& staffType, proto::Rarity rarity,
                                              int32_t hcCost, int32_t vcCost, int32_t fcCost, AnalyticsError error) {
  Report("market_buy_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("buy_category", "Staff").Add("market_staff_template_id", templateId).Add("staff_type", staffType);
    AddRarity(e, rarity);
    AddCosts(e, hcCost, vcCost, fcCost);
    AddError(e, error);
  });
}

void AnalyticsSystem::OnMarketRerollAttempt(const model::Price* price, int32_t fcCost, RerollType rerollType,
                                            AnalyticsError error) {
  Report("market_reroll_attempt", true, [&](AnalyticsEvent& e) {
    AddCosts(e, price, fcCost);
    e.Add("reroll_placement", rerollType);
    AddError(e, error);
  });
}

// ---- branding, training, gear, redeem codes -------------------------------------------------------------------------

void AnalyticsSystem::OnTeamBrandingChangeAttempt(const TeamBrandingChangeData& d) {
  Report("team_branding_attempt", true, [&](AnalyticsEvent& e) {
    struct Change {
      const char* name;
      bool changed;
      const std::string& value;
    };
    const Change changes[] = {{"new_logo", d.logoChange, d.newlogo},
                              {"new_jersey", d.jerseyChange, d.newJersey},
                              {"new_jersey_base_color", d.jerseyBaseColourChange, d.newJerseyBaseColour},
                              {"new_color_a", d.colourAChange, d.newColourA},
                              {"new_color_b", d.colourBChange, d.newColourB},
                              {"team_name", d.teamNameChange, d.newTeamName},
                              {"team_tag", d.teamTagChange, d.newTeamTag},
                              {"user_name", d.userNameChange, d.newUserName},
                              {"team_nationality", d.nationalityChange, d.newNationality}};
    for (const Change& c : changes)
      if (c.changed) e.Add(c.name, c.value);
    AddCosts(e, &d.price, 0);
    AddError(e, d.errorType);
  });
}

void AnalyticsSystem::OnTrainingStart(const model::TrainingConfig& training, const TrainingPlayersList& players,
                                      const TrainingTacticsList& tactics, const TrainingResults& results, bool boosted,
                                      AnalyticsError error) {
  Report("training_start", true, [&](AnalyticsEvent& e) {
    e.Add("training_category", training.sessionType.value_or("")).Add("training_name", training.name.value_or(""));
    e.Add("condition_cost", training.cost ? training.cost->minValue : 0);
    e.Add("item_id", std::to_string(training.trainingOptionId));
    e.Add("selected_players", TrainingPayloadJson(players)).Add("selected_tactic", TrainingPayloadJson(tactics));
    e.Add("training_boosted", boosted ? 1 : 0).Add("training_results", TrainingPayloadJson(results));
    AddError(e, error);
  });
}

void AnalyticsSystem::OnGearEquipAttempt(const model::Gear& gear, AnalyticsError error) {
  Report("gear_equip_attempt", true, [&](AnalyticsEvent& e) {
    AddError(e, error);
    if (gear.effects)
      e.Add("gear_effect", model::WriteRecord(GearEffectsData{gear.effects}));
    else
      e.AddNull("gear_effect");
    e.Add("gear_level", gear.level).Add("gear_rarity", RarityName(gear.rarity)).Add("gear_slot", gear.slot);
    e.Add("gear_uid", std::to_string(gear.id));
  });
}

void AnalyticsSystem::OnViewedFullGearInventory(model::GearSlot gearSlot, int32_t itemCount, int32_t capacity) {
  Report("gear_inventory_full", true, [&](AnalyticsEvent& e) {
    e.Add("inventory_slot", gearSlot).Add("inventory_capacity", capacity).Add("inventory_count", itemCount);
  });
}

void AnalyticsSystem::OnRedeemCode(const std::string& code, int32_t errorNumber) {
  Report("code_redeem_attempt", true,
         [&](AnalyticsEvent& e) { e.Add("gift_code", code).Add("error_code", errorNumber); });
}

// ---- tournaments, rankings, banners ---------------------------------------------------------------------------------

void AnalyticsSystem::OnTournamentSignupAttempt(const model::Tournament& tournament, AnalyticsError error) {
  std::string name = tournament.name ? tournament.name->text.value_or("") : "";
  Report("tournament_signup_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("tournament_category", name).Add("tournament_uuid", tournament.id.value_or(""));
    AddError(e, error);
  });
}

void AnalyticsSystem::OnLiveOpsTournamentSignupAttempt(const model::LiveOpsTournament& tournament,
                                                       AnalyticsError error) {
  Report("liveops_tournament_signup_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("liveops_tournament_category", std::to_string(tournament.eventId));
    AddError(e, error);
  });
}

void AnalyticsSystem::OnLiveOpsTournamentDetailsViewed(std::optional<int64_t> eventId) {
  Report("global_ranking_event_details_view", true, [&](AnalyticsEvent& e) {
    if (eventId)
      e.Add("liveops_tournament_category", std::to_string(*eventId));
    else
      e.AddNull("liveops_tournament_category");
  });
}

void AnalyticsSystem::OnRankingEventListViewed() { Report("global_ranking_event_list_view", true, nullptr); }

void AnalyticsSystem::OnRankingEventDetailsViewed(int64_t eventId) {
  Report("global_ranking_event_details_view", true,
         [&](AnalyticsEvent& e) { e.AddLong("global_ranking_event_uid", eventId); });
}

void AnalyticsSystem::OnRankingEventRankingViewed(int64_t eventId) {
  Report("global_ranking_event_ranking_view", true,
         [&](AnalyticsEvent& e) { e.AddLong("global_ranking_event_uid", eventId); });
}

void AnalyticsSystem::OnGlobalRankingViewed(int32_t rank) {
  Report("global_ranking_view", true, [&](AnalyticsEvent& e) { e.Add("user_rank", rank); });
}

void AnalyticsSystem::OnGlobalRankingScouted(int32_t leagueLevel) {
  Report("global_ranking_scouted", true, [&](AnalyticsEvent& e) { e.Add("global_ranking_level", leagueLevel); });
}

void AnalyticsSystem::OnLiveOpsBannerClick(const std::string& campaignName, const std::string& placementId) {
  Report("banner_click", true,
         [&](AnalyticsEvent& e) { e.Add("banner_campaignname", campaignName).Add("banner_placementid", placementId); });
}

void AnalyticsSystem::OnRatingNotNowClicked(const std::string& source) {
  Report("rating_request_result", false,
         [&](AnalyticsEvent& e) { e.Add("rating_source", source).Add("rating_result", "not now"); });
}

// ---- scrims ---------------------------------------------------------------------------------------------------------

void AnalyticsSystem::OnScrimOpponentSelected(const std::string& difficulty,
                                              const model::RefArray<model::EffectResult>& rewards,
                                              int32_t conditionCost, const model::TeamDescriptor* opponent) {
  Report("scrim_opponent_selection", true, [&](AnalyticsEvent& e) {
    e.Add("team_slot", difficulty).Add("scrim_match_rewards", RewardsJson(rewards));
    e.Add("condition_cost", conditionCost).Add("opponent_team_descriptor", OpponentId(opponent));
  });
}

void AnalyticsSystem::OnScrimStart(const std::string& difficulty, const model::RefArray<model::EffectResult>& rewards,
                                   int32_t conditionCost) {
  auto match = _currentMatch.Value();
  std::optional<int64_t> id = match ? std::optional<int64_t>(match->matchId) : std::nullopt;
  Report("scrim_start", true, [&](AnalyticsEvent& e) {
    e.Add("match_uid", MatchUID(id)).Add("team_slot", difficulty).Add("condition_cost", conditionCost);
    e.Add("scrim_match_rewards", RewardsJson(rewards));
  });
}

void AnalyticsSystem::OnScrimRerollAttempt(const model::Price* price, int32_t fcCost, AnalyticsError error) {
  Report("market_reroll_attempt", true, [&](AnalyticsEvent& e) {
    AddCosts(e, price, fcCost);
    e.Add("reroll_placement", RerollType::scrim);
    AddError(e, error);
  });
}

}  // namespace tolva
