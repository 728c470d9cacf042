// The economy and competition events of the analytics system: the own parameters of each form, in order, as the
// local service stores them, and the payloads the callers build.
#include "analytics_fixture.h"
#include "features/banners/banner_analytics.h"
#include "features/house/house_analytics.h"
#include "features/identity/identity_analytics.h"
#include "features/items/items_analytics.h"
#include "features/market/market_analytics.h"
#include "features/rankings/ranking_analytics.h"
#include "features/scrims/scrim_analytics.h"
#include "features/shop/shop_analytics.h"
#include "features/staff/staff_analytics.h"
#include "features/tournaments/tournament_analytics.h"
#include "features/training/training_analytics.h"
#include "model/branding_price.h"
#include "model/match.h"
#include "model/model_vars.h"

using namespace tolva;

namespace {

// Sends events through the system and reads them back as the JSON the local service stored. The
// helpers cut away the parameters shared by events, so a test can compare just what its own event
// adds.
class AnalyticsEconomyTest : public test::AnalyticsFixture {
 protected:
  TeamGlobalVariable team;

  void SetUp() override {
    AnalyticsFixture::SetUp();
    system._team.UseGlobal(&team);
  }
  /// The one event of that name.
  boost::json::object Event(std::string_view name) {
    auto all = Events(name);
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. With no match
    // the result is an empty object, on which a later at() throws instead of reading past the end
    // of the list.
    EXPECT_EQ(all.size(), 1u) << name;
    return all.empty() ? boost::json::object() : all.front();
  }
  /// The names of the event's own parameters, in order: those after the team's (or, without them, the standard).
  static std::string Own(const boost::json::object& params) {
    std::string out;
    // Without userCountry there is no shared block, so collecting starts with the first key.
    // Otherwise it starts after user_xp, or after userCountry where user_xp is absent. Keys
    // userCountry, user_xp, hc_cost, error_code give "hc_cost error_code".
    bool own = !params.contains("userCountry");
    for (auto& [key, value] : params) {
      if (own) out += (out.empty() ? "" : " ") + std::string(key);
      // Checked after the key was handled, so the marker itself stays out of the result. This
      // relies on the JSON object keeping its keys in insertion order.
      if (key == (params.contains("user_xp") ? "user_xp" : "userCountry")) own = true;
    }
    return out;
  }
  // Accepts a number of whatever JSON kind, as long as it fits the type exactly. An id sent as
  // text, such as gear_uid, has to be read with Text.
  static int64_t Int(const boost::json::object& p, std::string_view name) { return p.at(name).to_number<int64_t>(); }
  static std::string Text(const boost::json::object& p, std::string_view name) {
    return std::string(p.at(name).as_string());
  }
  static model::RefArray<model::EffectResult> Rewards() {
    auto hc = std::make_shared<model::EffectResult>();
    hc->effectType = "CURRENCY";
    hc->subType = "HC";
    hc->value = 25;
    // A list of one entry; the scrim test expects it back as a JSON array with this single object.
    return std::make_shared<std::vector<model::Ptr<model::EffectResult>>>(1, hc);
  }
};

TEST_F(AnalyticsEconomyTest, ARedeemedCodeIsReportedMaskedNeverInTheClear) {
  // A code may still be valid for another team: the report keeps its length, none of its characters.
  system.Raise<analytics::OnRedeemCode>("SPRING-24", 0);
  auto e = Event("code_redeem_attempt");
  const std::string code = Text(e, "gift_code");
  // Nine stars for the nine characters of SPRING-24, the dash included.
  EXPECT_EQ(code, "*********");
  EXPECT_EQ(Int(e, "error_code"), 0);
  // Walks over all the parameters, the shared ones too, so the code may not slip out under another
  // name.
  for (auto& [key, value] : e) EXPECT_EQ(boost::json::serialize(value).find("SPRING"), std::string::npos) << key;
}

TEST_F(AnalyticsEconomyTest, ScrimsNameTheOpponentTheMatchAndTheRerollPlacement) {
  model::TeamDescriptor bot;
  bot.botId = "bot-7";
  // An opponent with a bot id is reported by that id; the null opponent of the next call is
  // reported as "none".
  system.Raise<analytics::OnScrimOpponentSelected>("HARD", Rewards(), 12, &bot);
  system.Raise<analytics::OnScrimOpponentSelected>("EASY", nullptr, 5, nullptr);
  system.Raise<analytics::OnScrimStart>("HARD", Rewards(), 12);  // before the match exists
  auto match = std::make_shared<model::MatchMetadata>();
  // Bit 32 is set so that cutting to the low 32 bits shows: 4294967296 + 77 becomes 77. A small id
  // would pass with or without the cut.
  match->matchId = (int64_t{1} << 32) + 77;
  current.Set(match);
  system.Raise<analytics::OnScrimStart>("HARD", nullptr, 12);
  model::Price price{.vc = 0, .hc = 40, .tickets = 0};
  system.Raise<analytics::OnScrimRerollAttempt>(&price, 0, AnalyticsError::NotEnoughHC);
  // A null price must still give a complete event: the cost reads 0 below and the team's
  // parameters are there.
  system.Raise<analytics::OnScrimRerollAttempt>(nullptr, 0, AnalyticsError::NoError);

  auto selected = Events("scrim_opponent_selection");
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(Own(selected[0]), "team_slot scrim_match_rewards condition_cost opponent_team_descriptor");
  EXPECT_EQ(Text(selected[0], "team_slot"), "HARD");
  EXPECT_EQ(Text(selected[0], "scrim_match_rewards"), R"([{"effectType":"CURRENCY","subType":"HC","value":25}])");
  EXPECT_EQ(Int(selected[0], "condition_cost"), 12);
  EXPECT_EQ(Text(selected[0], "opponent_team_descriptor"), "bot-7");
  // Text reads a JSON string, so missing rewards travel as the four letters null inside a string,
  // not as a JSON null. The gear_effect row further down expects the real JSON null.
  EXPECT_EQ(Text(selected[1], "scrim_match_rewards"), "null");
  EXPECT_EQ(Text(selected[1], "opponent_team_descriptor"), "none");

  auto starts = Events("scrim_start");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(Own(starts[0]), "match_uid team_slot condition_cost scrim_match_rewards");
  // The first start was raised before current held a match, and is sent with 0 rather than
  // dropped.
  EXPECT_EQ(Int(starts[0], "match_uid"), 0);
  EXPECT_EQ(Int(starts[1], "match_uid"), 77);  // the low 32 bits, as every match event
  EXPECT_EQ(Text(starts[1], "scrim_match_rewards"), "null");

  // Scrim rerolls share their event name with the market's; reroll_placement tells them apart.
  auto rerolls = Events("market_reroll_attempt");
  ASSERT_EQ(rerolls.size(), 2u);
  EXPECT_EQ(Own(rerolls[0]), "hc_cost vc_cost fc_cost reroll_placement error_code");
  EXPECT_EQ(Int(rerolls[0], "hc_cost"), 40);
  EXPECT_EQ(Text(rerolls[0], "reroll_placement"), "scrim");
  EXPECT_EQ(Int(rerolls[0], "error_code"), 2002);
  EXPECT_EQ(Int(rerolls[1], "hc_cost"), 0);
  EXPECT_EQ(Int(rerolls[1], "error_code"), 0);
  EXPECT_TRUE(rerolls[1].contains("team_uid"));
}

TEST_F(AnalyticsEconomyTest, EveryFormCarriesItsOwnParametersInOrder) {
  // The single ticket is here to be ignored: the first row expects fc_cost 0 with this price.
  model::Price price{.vc = 300, .hc = 7, .tickets = 1};
  model::StaffSlot slot;
  slot.slotNr = 3;
  slot.roomType = &model::RoomType::OFFICE;
  // Values differ from those of the shared price, so a row that took its costs from the wrong
  // place would show it.
  slot.upgradePrice = std::make_shared<model::Price>(model::Price{.vc = 50, .hc = 4, .tickets = 9});
  model::Staff staff;
  staff.staffId = 81;
  staff.position = "TRAINING";
  staff.role = "COACH";
  model::TrainingConfig training;
  training.sessionType = "MECHANICS";
  training.name = "Aim drills";
  training.trainingOptionId = 14;
  training.cost = std::make_shared<model::Effect>();
  // The minimum of the cost effect is what arrives as condition_cost, 20 in the training row.
  training.cost->minValue = 20;
  model::Gear gear;
  // The id is 2 to the power of 40, beyond 32 bits. It must arrive whole and as text,
  // "1099511627776".
  gear.id = int64_t{1} << 40;
  gear.level = 4;
  gear.rarity = proto::RARITY_STAR;
  gear.slot = model::GearSlot::MOUSE;
  model::Tournament cup;
  cup.id = "cup-1";
  // The event's category is expected to be this key itself, not a translated name, so it does not
  // depend on the player's language.
  cup.name = model::MessageText::FromLocaKey("Tournaments/Spring/Name");
  model::LiveOpsTournament liveOps;
  liveOps.eventId = 9;

  // One event form per row. own is the full list of the event's own parameters and fixes their
  // order; values may be a selection. The values are JSON text, so a string needs its quotes: "14"
  // in quotes and a bare 14 are different results.
  struct Row {
    const char* event;
    std::function<void()> send;
    const char* own;
    std::vector<std::pair<const char*, std::string>> values;  // parameter and its JSON text
  };
  // The lambdas capture the locals above by reference and run later, in the loop, so those objects
  // must stay alive and unchanged until it ends.
  const std::vector<Row> rows = {
      {"gh_upgrade_attempt",
       [&] {
         // The room name and price are passed directly here, while the staff form further down
         // takes them from a slot. Both must yield the same parameters under the same event name.
         system.Raise<analytics::OnUpgradeGamingHouseAttemptFromGaminghouse>("OFFICE", 2, &price,
                                                                             AnalyticsError::NotEnoughVC);
       },
       "gh_room_name gh_room_level hc_cost vc_cost fc_cost error_code",
       {{"gh_room_name", R"("OFFICE")"},
        {"hc_cost", "7"},
        {"vc_cost", "300"},
        {"fc_cost", "0"},
        {"error_code", "2001"}}},
      {"gh_upgrade_attempt",
       [&] { system.Raise<analytics::OnUpgradeGamingHouseAttemptFromStaff>(slot, AnalyticsError::NoError); },
       "gh_room_name gh_room_level hc_cost vc_cost fc_cost error_code",
       {{"gh_room_name", R"("OFFICE")"}, {"gh_room_level", "3"}, {"hc_cost", "4"}, {"vc_cost", "50"}}},
      {"timer_skip_attempt",
       [&] {
         // The 95 is the skip_time. Both timer forms share one event name and differ in skip_type
         // and in the parameters that describe what is being skipped.
         system.Raise<analytics::OnGamingHouseUpgradeTimerSkipAttempt>("TRAINING", 1, &price, 0, 95,
                                                                       AnalyticsError::NotEnoughHC);
       },
       "skip_type skip_time gh_room_name gh_room_level hc_cost vc_cost fc_cost error_code",
       {{"skip_type", R"("GamingHouseRoomUpgrade")"}, {"skip_time", "95"}, {"error_code", "2002"}}},
      {"timer_skip_attempt",
       [&] { system.Raise<analytics::OnStaffTimerSkipAttempt>(staff, nullptr, 0, 30, AnalyticsError::NoError); },
       "skip_type skip_time staff_type staff_subtype staff_uid hc_cost vc_cost fc_cost error_code",
       {{"skip_type", R"("Staff")"},
        {"staff_type", R"("TRAINING")"},
        {"staff_subtype", R"("COACH")"},
        {"staff_uid", "81"},
        {"hc_cost", "0"}}},
      {"market_buy_attempt",
       [&] {
         // The amounts run hc first, then vc: 10, 0, 0 here gives hc_cost 10, and 0, 900, 0 in the
         // staff row gives vc_cost 900. They are plain numbers, so swapping them would still
         // compile.
         system.Raise<analytics::OnMarketBuyPlayerAttempt>(501, proto::ROLE_MID, proto::RARITY_PRO, 10, 0, 0,
                                                           AnalyticsError::NoError);
       },
       "buy_category market_player_template_id player_position rarity_id rarity hc_cost vc_cost fc_cost error_code",
       {{"buy_category", R"("Player")"},
        {"player_position", R"("Mid")"},
        {"rarity_id", std::to_string(static_cast<int>(proto::RARITY_PRO))},
        {"rarity", R"("Pro")"},
        {"hc_cost", "10"}}},
      {"market_buy_attempt",
       [&] {
         // The staff form names its template parameter differently from the player form, and has
         // staff_type where that one has player_position.
         system.Raise<analytics::OnMarketBuyStaffAttempt>(77, "ANALYST", proto::RARITY_STAR, 0, 900, 0,
                                                          AnalyticsError::NotEnoughVC);
       },
       "buy_category market_staff_template_id staff_type rarity_id rarity hc_cost vc_cost fc_cost error_code",
       {{"buy_category", R"("Staff")"}, {"staff_type", R"("ANALYST")"}, {"vc_cost", "900"}}},
      {"market_reroll_attempt",
       [&] { system.Raise<analytics::OnMarketRerollAttempt>(&price, 0, RerollType::STAFF, AnalyticsError::NoError); },
       "hc_cost vc_cost fc_cost reroll_placement error_code",
       {{"reroll_placement", R"("STAFF")"}}},
      {"training_start",
       [&] {
         // The lists and results are sent as JSON written into a string, hence the escaped quotes
         // in the expected values. Empty lists stay as [], and the boost flag true arrives as the
         // number 1. The option id 14 becomes text in item_id.
         system.Raise<analytics::OnTrainingStart>(training, TrainingPlayersList{{4, 5}}, TrainingTacticsList{{}},
                                                  TrainingResults{}, true, AnalyticsError::NoError);
       },
       "training_category training_name condition_cost item_id selected_players selected_tactic training_boosted "
       "training_results error_code",
       {{"training_category", R"("MECHANICS")"},
        {"condition_cost", "20"},
        {"item_id", R"("14")"},
        {"selected_players", R"("{\"selected_players\":[4,5]}")"},
        {"selected_tactic", R"("{\"selected_tactics\":[]}")"},
        {"training_boosted", "1"},
        {"training_results", R"("{\"p\":[],\"t\":[]}")"}}},
      {"gear_equip_attempt",
       [&] { system.Raise<analytics::OnGearEquipAttempt>(gear, AnalyticsError::GearLevelRequirementNotMet); },
       "error_code gear_effect gear_level gear_rarity gear_slot gear_uid",
       {{"error_code", "3010"},
        {"gear_effect", "null"},
        {"gear_rarity", R"("Star")"},
        {"gear_slot", R"("MOUSE")"},
        {"gear_uid", R"("1099511627776")"}}},
      {"gear_inventory_full",
       [&] { system.Raise<analytics::OnViewedFullGearInventory>(model::GearSlot::PC, 12, 10); },
       "inventory_slot inventory_capacity inventory_count",
       {{"inventory_slot", R"("PC")"}, {"inventory_capacity", "10"}, {"inventory_count", "12"}}},
      {"code_redeem_attempt",
       [&] { system.Raise<analytics::OnRedeemCode>("SPRING-24", 3); },
       "gift_code error_code",
       {{"error_code", "3"}}},
      {"tournament_signup_attempt",
       [&] { system.Raise<analytics::OnTournamentSignupAttempt>(cup, AnalyticsError::NotEnoughTickets); },
       "tournament_category tournament_uuid error_code",
       {{"tournament_category", R"("Tournaments/Spring/Name")"},
        {"tournament_uuid", R"("cup-1")"},
        {"error_code", "2004"}}},
      {"liveops_tournament_signup_attempt",
       [&] { system.Raise<analytics::OnLiveOpsTournamentSignupAttempt>(liveOps, AnalyticsError::NoError); },
       "liveops_tournament_category error_code",
       {{"liveops_tournament_category", R"("9")"}}},
      {"global_ranking_event_details_view",
       [&] { system.Raise<analytics::OnLiveOpsTournamentDetailsViewed>(std::nullopt); },
       "liveops_tournament_category",
       {{"liveops_tournament_category", "null"}}},
      {"global_ranking_event_details_view",
       [&] { system.Raise<analytics::OnRankingEventDetailsViewed>(int64_t{1} << 33); },
       "global_ranking_event_uid",
       {{"global_ranking_event_uid", R"("8589934592")"}}},
      {"global_ranking_event_ranking_view",
       [&] { system.Raise<analytics::OnRankingEventRankingViewed>(5); },
       "global_ranking_event_uid",
       {}},
      {"global_ranking_event_list_view", [&] { system.Raise<analytics::OnRankingEventListViewed>(); }, "", {}},
      {"global_ranking_view",
       [&] { system.Raise<analytics::OnGlobalRankingViewed>(118); },
       "user_rank",
       {{"user_rank", "118"}}},
      {"global_ranking_scouted",
       [&] { system.Raise<analytics::OnGlobalRankingScouted>(4); },
       "global_ranking_level",
       {}},
      {"banner_click",
       [&] { system.Raise<analytics::OnLiveOpsBannerClick>("spring", "home_top"); },
       "banner_campaignname banner_placementid",
       {{"banner_placementid", R"("home_top")"}}},
      {"rating_request_result",
       [&] { system.OnRatingNotNowClicked("popup"); },
       "rating_source rating_result",
       {{"rating_source", R"("popup")"}, {"rating_result", R"("not now")"}}},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.event + std::string(" ") + row.own);
    // Uploaded returns the lines of the earlier rows too, so the count is taken first: a row must
    // add exactly one line, and that line is the last.
    size_t before = Uploaded().size();
    row.send();
    // Asks for the upload, so that the event is among the lines read next.
    system.Flush();
    auto lines = Uploaded();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back()["event"].as_string(), row.event);
    auto& params = lines.back()["params"].as_object();
    EXPECT_EQ(Own(params), row.own);
    // Every event carries the team's parameters but the rating prompt's.
    EXPECT_EQ(params.contains("team_uid"), row.event != std::string("rating_request_result"));
    // Comparing serialized text checks type and value together, so a number sent as a string
    // fails.
    for (auto& [name, json] : row.values) EXPECT_EQ(boost::json::serialize(params.at(name)), json) << name;
  }
}

TEST_F(AnalyticsEconomyTest, TheShopEventsUploadAtOnceAndNameAMissingItem) {
  model::PriceNeed need;
  need.price = std::make_shared<model::Price>(model::Price{.vc = 0, .hc = 35, .tickets = 2});
  // The source is stored as a plain integer and must come back as the enumerator's name,
  // "ScrimReroll".
  need.source = static_cast<int32_t>(OnDemandShopSource::ScrimReroll);
  system.Raise<analytics::OnOnDemandShopShown>(nullptr, PurchaseChannel::OnDemandShop, &need,
                                               AnalyticsError::NoStoreOfferAvailable);
  EXPECT_EQ(service->HeldEvents(), 0u);  // no flush asked for: the event itself uploads
  auto lines = Uploaded();
  ASSERT_EQ(lines.size(), 1u);
  auto& shown = lines[0]["params"].as_object();
  EXPECT_EQ(Own(shown),
            "store_item_id store_bundle_id purchase_channel store_ondemand_source hc_needed vc_needed tickets_needed "
            "error_code");
  // With no item the event is still sent, with -1 and "None" in place of the ids, so its
  // parameters stay the same as for a found item.
  EXPECT_EQ(Int(shown, "store_item_id"), -1);
  EXPECT_EQ(Text(shown, "store_bundle_id"), "None");
  EXPECT_EQ(Text(shown, "purchase_channel"), "OnDemandShop");
  EXPECT_EQ(Text(shown, "store_ondemand_source"), "ScrimReroll");
  EXPECT_EQ(Int(shown, "hc_needed"), 35);
  EXPECT_EQ(Int(shown, "tickets_needed"), 2);
  EXPECT_EQ(Int(shown, "error_code"), 4012);

  model::ShopItemConfig item;
  item.itemId = 12;
  item.inappItemId = "hc_pack_small";
  // This item has an id but leaves inappItemId unset: its bundle must read "None" just as for a
  // missing item.
  model::ShopItemConfig noBundle;
  noBundle.itemId = 13;
  system.Raise<analytics::OnStoreOfferPopupShown>(&item, PurchaseChannel::OfferPopupShop, AnalyticsError::NoError);
  system.Raise<analytics::OnStoreOfferPopupShown>(&noBundle, PurchaseChannel::OfferPopupShop, AnalyticsError::NoError);
  EXPECT_EQ(service->HeldEvents(), 0u);
  // The lines add up over the test: the first is the on-demand shop's, and the two popups follow
  // at 1 and 2.
  lines = Uploaded();
  ASSERT_EQ(lines.size(), 3u);
  auto& popup = lines[1]["params"].as_object();
  EXPECT_EQ(Own(popup), "store_item_id store_bundle_id purchase_channel error_code");
  EXPECT_EQ(Int(popup, "store_item_id"), 12);
  EXPECT_EQ(Text(popup, "store_bundle_id"), "hc_pack_small");
  EXPECT_EQ(Text(lines[2]["params"].as_object(), "store_bundle_id"), "None");
}

TEST_F(AnalyticsEconomyTest, ABrandingChangeSendsOnlyTheChangedFieldsAndItsShortfall) {
  // This local hides the fixture's own current, which the scrim test uses to set the match.
  auto current = std::make_shared<model::Branding>();
  current->emblem = "Wolf";
  current->colorA = "Red_01";
  current->colorB = "Blue_01";
  // The change is made on a copy, because the builder finds the changed fields by comparing the
  // two brandings. Altering current itself would leave no difference.
  auto recoloured = current->Clone();
  recoloured->colorB = "Gold_01";  // only colour B changes, and the team does not own it
  // Holds the emblem and both colours in use, so Gold_01 is the one part of the new branding the
  // team has to buy.
  model::EmblemInventory owned;
  owned.emblems = std::make_shared<std::vector<std::string>>(1, "Wolf");
  owned.colors = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"Red_01", "Blue_01"});
  model::GameConfigData config;
  config.emblems = std::make_shared<model::EmblemParentConfig>();
  auto gold = std::make_shared<model::EmblemConfig>();
  gold->id = "Gold_01";
  gold->unlockState = "BUY_HC";
  gold->unlockValue = 60;
  // A decoy: Red_01 is in the new branding, but it is owned and its unlock state is no currency.
  // Its 999 must not enter the price. It also stands before the gold entry, so taking the first
  // entry would give a wrong result.
  auto fans = std::make_shared<model::EmblemConfig>();
  fans->id = "Red_01";
  fans->unlockState = "OWN_FANS";
  fans->unlockValue = 999;
  config.emblems->colors = std::make_shared<std::vector<model::Ptr<model::EmblemConfig>>>(
      std::vector<model::Ptr<model::EmblemConfig>>{fans, gold});
  // No paying team is passed. The price of 60 is then reported as a shortfall, which the event
  // below shows as error 2002.
  TeamBrandingChangeData colour =
      TeamBrandingChangeDataBuilder().SetTeamBrandingDataChanged(recoloured, current, &owned, &config);
  EXPECT_EQ(colour.price.hc, 60);

  auto own = std::make_shared<model::Team>();
  // Name and nationality match the new data below, so the tag, NO against NOWL, is the single
  // field to be reported.
  own->name = "Night Owls";
  own->tag = "NO";
  own->nationalityId = "DE";
  auto names = std::make_shared<model::TeamNameData>();
  names->name = "Night Owls";
  names->tag = "NOWL";
  names->nationalityId = "DE";  // no coach name on either side
  TeamBrandingChangeData tag = TeamBrandingChangeDataBuilder().SetTeamNameDataChanged(names, own);

  // A colour A picked again as colour B is priced once; an unknown unlock state is no price.
  auto same = current->Clone();
  // Both colours point to one unowned item, so the price is 60 and not 120.
  same->colorA = same->colorB = "Gold_01";
  // The config holds a pointer to this same object, so the edit takes effect there without
  // rebuilding the list. It is set back before the next price is taken.
  gold->unlockState = "SOMETHING_NEW";
  EXPECT_EQ(model::TeamBrandingUtils::GetPrice(*same, owned, config).hc, 0);
  gold->unlockState = "BUY_HC";
  EXPECT_EQ(model::TeamBrandingUtils::GetPrice(*same, owned, config).hc, 60);

  system.Raise<analytics::OnTeamBrandingChangeAttempt>(colour);
  system.Raise<analytics::OnTeamBrandingChangeAttempt>(tag);
  auto events = Events("team_branding_attempt");
  ASSERT_EQ(events.size(), 2u);
  // The unchanged emblem and colour A are left out altogether, not sent empty, while the costs and
  // the error code are there in both forms.
  EXPECT_EQ(Own(events[0]), "new_color_b hc_cost vc_cost fc_cost error_code");
  EXPECT_EQ(Text(events[0], "new_color_b"), "Gold_01");
  EXPECT_EQ(Int(events[0], "hc_cost"), 60);
  EXPECT_EQ(Int(events[0], "error_code"), 2002);
  EXPECT_EQ(Own(events[1]), "team_tag hc_cost vc_cost fc_cost error_code");
  EXPECT_EQ(Text(events[1], "team_tag"), "NOWL");
  // A change of name data carries no price, so its costs are 0 and no error is reported.
  EXPECT_EQ(Int(events[1], "hc_cost"), 0);
  EXPECT_EQ(Int(events[1], "vc_cost"), 0);
  EXPECT_EQ(Int(events[1], "error_code"), 0);
}

// A priced change is a shortfall only where the paying team has less than the price: one it can pay reports none.
TEST_F(AnalyticsEconomyTest, APricedBrandingChangeReportsAShortfallOnlyWhenTheBalanceIsBelowThePrice) {
  auto current = std::make_shared<model::Branding>();
  current->emblem = "Wolf";
  auto changed = current->Clone();
  changed->emblem = "Gold_Wolf";
  // Left empty, its lists unset: the new emblem counts as not owned and has to be paid for.
  model::EmblemInventory owned;
  model::GameConfigData config;
  config.emblems = std::make_shared<model::EmblemParentConfig>();
  auto gold = std::make_shared<model::EmblemConfig>();
  gold->id = "Gold_Wolf";
  gold->unlockState = "BUY_HC";
  gold->unlockValue = 60;
  config.emblems->emblems = std::make_shared<std::vector<model::Ptr<model::EmblemConfig>>>(1, gold);
  // 59 and 60 sit on either side of the price of 60: a balance equal to the price is enough, one
  // less is not.
  const std::pair<int32_t, AnalyticsError> cases[] = {{0, AnalyticsError::NotEnoughHC},
                                                      {59, AnalyticsError::NotEnoughHC},
                                                      {60, AnalyticsError::NoError},
                                                      {500, AnalyticsError::NoError}};
  for (auto [hc, error] : cases) {
    model::Team payer;
    payer.hc = hc;
    TeamBrandingChangeData d =
        TeamBrandingChangeDataBuilder().SetTeamBrandingDataChanged(changed, current, &owned, &config, &payer);
    // The price is given whether or not the team can pay it; the balance affects the error alone.
    EXPECT_EQ(d.price.hc, 60);
    EXPECT_EQ(d.errorType, error) << "a balance of " << hc;
  }
}

TEST_F(AnalyticsEconomyTest, TrainingResultsKeepGainsAndBoostsAndSkipWhatNamesNothing) {
  auto player = std::make_shared<model::Player>();
  player->playerId = 21;
  auto perception = std::make_shared<model::PlayerAttribute>();
  perception->type = "PERCEPTION";
  // The starting value for the expected result: a gain of 2 on 50 is reported as i 2 and v 52.
  perception->currentValue = 50;
  player->attributes = std::make_shared<std::vector<model::Ptr<model::PlayerAttribute>>>(1, perception);
  // Builds one effect result; the tactic entries below pass 0 as the player, since they belong to
  // none.
  auto result = [](const char* type, const char* subType, int32_t value, int32_t playerId) {
    auto r = std::make_shared<model::EffectResult>();
    r->effectType = type;
    r->subType = subType;
    r->value = value;
    r->playerId = playerId;
    return r;
  };
  // Of the eight entries three survive: the two attribute gains with a full name and a known
  // player, and the tactic boost whose subtype is a number. The condition change and the null
  // entry are skipped as well.
  auto entry = std::make_shared<model::TrainingResult>();
  entry->results = std::make_shared<std::vector<model::Ptr<model::EffectResult>>>(std::vector{
      result("ATTRIBUTE", "PERCEPTION", 2, 21),
      result("ATTRIBUTE", "TIMING", 1, 21),      // an attribute the player has no value for
      result("ATTRIBUTE", "PER", 1, 21),         // a short code is no member name
      result("ATTRIBUTE", "PERCEPTION", 1, 99),  // no player of the training
      result("BOOST_TACTIC", "7", 3, 0),
      result("BOOST_TACTIC", "seven", 3, 0),  // not a number
      result("CONDITION", "", -10, 21),
      model::Ptr<model::EffectResult>(),
  });
  model::TrainingData data;
  // The history starts with a null entry, and the player list below does too; both must be stepped
  // over without losing what follows.
  data.trainingHistory = std::make_shared<std::vector<model::Ptr<model::TrainingResult>>>(
      std::vector<model::Ptr<model::TrainingResult>>{nullptr, entry});
  TrainingResults results;
  results.Populate(&data, {nullptr, player});
  // PERCEPTION is written as PE and TIMING as TI. The TIMING gain is kept although the player
  // lacks that attribute, with v 0 because there is no value to report. The tactic's subtype "7"
  // becomes the number 7.
  EXPECT_EQ(TrainingPayloadJson(results),
            R"({"p":[{"p":21,"s":"PE","i":2,"v":52},{"p":21,"s":"TI","i":1,"v":0}],"t":[{"t":7,"v":3}]})");
  TrainingResults none;
  // Without training data the payload keeps its shape, with two empty arrays, so a reader finds
  // both keys.
  none.Populate(nullptr, {player});
  EXPECT_EQ(TrainingPayloadJson(none), R"({"p":[],"t":[]})");
}

TEST_F(AnalyticsEconomyTest, GearEffectsTravelAsOneObject) {
  model::Gear gear;
  auto effect = std::make_shared<model::GearEffect>();
  effect->effectId = "aim";
  effect->effectType = "STAT";
  // With one effect the parameter is a string that holds a JSON object with the list under
  // gearEffects. Gear whose effects are unset sends a JSON null instead, as the gear row of the
  // table expects.
  gear.effects = std::make_shared<std::vector<model::Ptr<model::GearEffect>>>(1, effect);
  system.Raise<analytics::OnGearEquipAttempt>(gear, AnalyticsError::NoError);
  EXPECT_EQ(Text(Event("gear_equip_attempt"), "gear_effect"),
            R"({"gearEffects":[{"effectId":"aim","effectType":"STAT"}]})");
}

}  // namespace
