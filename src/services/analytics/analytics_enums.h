/*
 * Defines the enumerations that label analytics events, numbered in two ways. `AnalyticsError` has
 * hand-set codes, and its names are registered from a second list further down. The other
 * enumerations come from one macro list each: the macro declares the members, keeps the same list
 * as text, and `NamesFromList` splits that text into name and number pairs, so names and members
 * cannot drift apart. Renaming a member therefore changes what the events report wherever it is
 * added by name.
 */
#pragma once
// The vocabulary of analytics events. Members travel as their names, spelled as here; `AnalyticsError` travels
// as its numeric code, which is each member's value.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/enum_members.h"
// The scouting sources that records of the lower layers carry are declared there, once.
#include "variables/events.h"

namespace tolva {

namespace detail {
/// Member names of an enumeration numbered from 0, from its stringified member list.
template <class E>
std::vector<std::pair<std::string, E>> NamesFromList(std::string_view list) {
  std::vector<std::pair<std::string, E>> out;
  int32_t value = 0;
  while (!list.empty()) {
    size_t comma = list.find(',');
    // For the last name `comma` is npos, and substr then takes all that is left. The trimming
    // below is needed because stringifying turns the whitespace between members, line breaks
    // included, into single spaces.
    std::string_view name = list.substr(0, comma);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    // The count goes up only when a name is stored, so an empty piece takes no number: "Unknown,
    // TopBar, MatchHeader" gives Unknown 0, TopBar 1 and MatchHeader 2. This agrees with the
    // enumerators only as long as no member of a list is given a value of its own.
    if (!name.empty()) out.emplace_back(std::string(name), static_cast<E>(value++));
    // An empty view ends the loop after the last name. Without the test, npos + 1 would wrap to 0
    // and the list would be read again from its start.
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return out;
}
}  // namespace detail

// An enumeration numbered from 0 in listed order, with its names registered for content and events.
#define TOLVA_LISTED_ENUM_(Name, ...)                              \
  namespace tolva {                                                \
  enum class Name : int32_t { __VA_ARGS__ };                       \
  inline constexpr std::string_view k##Name##Names = #__VA_ARGS__; \
  }                                                                \
  TOLVA_ENUM(tolva::Name, (tolva::detail::NamesFromList<tolva::Name>(tolva::k##Name##Names)));

/// The outcome an attempt event reports; the value is the code sent as "error_code".
enum class AnalyticsError : int32_t {
  // Also the default of `VideoWatchArgs::errorType`, so a watch report without an error set counts
  // as a success.
  NoError = 0,
  UnknownError = 9001,
  InternetConnectivity = 1001,
  // The branding change reports this only when the hc amount is covered, since `Build` tests
  // `NotEnoughHC` first.
  NotEnoughVC = 2001,
  NotEnoughHC = 2002,
  NotEnoughFC = 2003,
  PlayerMaxPotentialReached = 3001,
  TacticMaxValueReached = 3002,
  GamingHouseAlreadyUpgrading = 3003,
  GamingHouseRoomLevelMismatch = 3004,
  StaffMaxSlotsReached = 3005,
  PlayersMaxSlotsReached = 3006,
  SalaryLimitReached = 3007,
  RVViewInterrupted = 5001,
  RVOverallDailyCapReached = 5002,
  RVFeatureDailyCapReached = 5003,
  RVNoAdNetworkReceipt = 5004,
  RVClickthrough = 5005,
  // Codes do not follow the listed order: 5007 stands before 5006, and 2004 and 3008 come after
  // 6004. Search the whole list before numbering a new member, because C++ accepts two enumerators
  // of equal value and their reports could then not be told apart.
  RVNoAdAvailable = 5007,
  RVAdLoadFailed = 5006,
  LoginUnknown = 6001,
  LoginMaintenance = 6002,
  LoginClientVersion = 6003,
  LoginBanned = 6004,
  NotEnoughTickets = 2004,
  BetaStoreDisabled = 4010,
  GearInventoryFull = 3008,
  GamingHouseOtherRoomUpgrading = 3009,
  NoStoreOfferAvailable = 4012,
  FeatureLocked = 7001,
  GearLevelRequirementNotMet = 3010,
  // `OnPlatformLoginFailed` sends this code whatever error text it is given.
  PlatformLoginFailed = 6201,
};

/// The code of a member; 9001 for any value that is no member.
int32_t GetAnalyticsErrorCode(AnalyticsError error);

}  // namespace tolva

// These codes have gaps, and `NamesFromList` can only count up from 0, so the members are listed a
// second time here. A member added to the enumeration has to be added to this list too.
TOLVA_ENUM_MEMBERS(tolva::AnalyticsError, NoError, UnknownError, InternetConnectivity, NotEnoughVC, NotEnoughHC,
                   NotEnoughFC, PlayerMaxPotentialReached, TacticMaxValueReached, GamingHouseAlreadyUpgrading,
                   GamingHouseRoomLevelMismatch, StaffMaxSlotsReached, PlayersMaxSlotsReached, SalaryLimitReached,
                   RVViewInterrupted, RVOverallDailyCapReached, RVFeatureDailyCapReached, RVNoAdNetworkReceipt,
                   RVClickthrough, RVNoAdAvailable, RVAdLoadFailed, LoginUnknown, LoginMaintenance, LoginClientVersion,
                   LoginBanned, NotEnoughTickets, BetaStoreDisabled, GearInventoryFull, GamingHouseOtherRoomUpgrading,
                   NoStoreOfferAvailable, FeatureLocked, GearLevelRequirementNotMet, PlatformLoginFailed);

// The macro opens and closes namespace tolva itself, so these lines have to stay at global scope.
// The order is the numbering: a member put between `TopBar` (1) and `MatchHeader` (2) moves the
// numbers of all that follow, while their names stay. Lists may share names, as `MatchHeader` here
// and in `TeamScoutedSource`, because each is a scoped enumeration.
TOLVA_LISTED_ENUM_(SourceScreen, Unknown, TopBar, MatchHeader, Shop, Fixtures, GlobalRanking, Events, Home, Tournaments,
                   MatchSetup, ScrimSelection, League, GamingHouse, Branding, Gear, Settings, Tasks, Corporate,
                   TransferMarket, Training, Inbox, UnlockRewardMessage, TweetMessage, TournamentRewardMessage,
                   CharacterMessage, LeagueRewardMessage, LeagueLevelUpMessage, LevelUpMessage, MatchRewardMessage,
                   LiveOpsTextMessage, LiveOpsImageMessage, LiveOpsTextAndImageMessage, LiveOpsTextRewardsMessage,
                   LiveOpsImageRewardsMessage, LiveOpsTextAndImageRewardsMessage, SeasonRewardMessage, GearFameMessage,
                   AchievementMessage, RankingEventStartedMessage, RankingEventEndedMessage,
                   LiveOpsTournamentStartedMessage, PlayDetails, ChampionDetails, StaffDetails, StaffOfferDetails,
                   PlayerDetails, TeamScouting, AccountConflict, Merge, GamingHouseRoomUpgrade, ChampionBansFilter,
                   TeamBrandingEditor, TeamBrandingNationality, AccountCreation, AccountSignIn, AccountReset,
                   LeagueGlobalRanking, RankingEventDetails, RankingEventRankings, LiveOpsTournamentDetails,
                   PhaseSummaryDetails, VanityInventory, ShowcaseInventory, FixturesFilter, Lineup, TacticsSelection,
                   Picks, Bans, Vanity, Showcase, MatchEndSummary, DailyRewards, TeamBranding, TournamentDetails,
                   GamingHouseRoomInformation, AccountManagement, GearInventory, TrainingMechanics, TrainingTactics,
                   TrainingRecreation, TrainingPlayerSelection, TrainingRewards, TrainingRewardsTactics,
                   TrainingRewardsRecreation, TrainingSummary, TrainingSummaryTactics, TrainingSummaryRecreation,
                   LockedNavButton, MatchV3EndSummary)
TOLVA_LISTED_ENUM_(TeamScoutedSource, Unknown, MatchHeader, LeagueRanking, LeaguePlayoff, GlobalRanking, Fixtures,
                   Tournament, LiveOpsTournament, MatchHeaderHome, MatchSetup)
TOLVA_LISTED_ENUM_(OnDemandShopSource, Unknown, Branding, GamingHouseUpgradeRoom, GaminghouseSkipTimer,
                   TournamentSignup, TransferMarketBuy, TransferMarketReroll, TrainingRecreationBasic, ScrimReroll,
                   StaffSkipTimer)
TOLVA_LISTED_ENUM_(PurchaseChannel, MainShop, OnDemandShop, OfferPopupShop, RestoredPurchase)
TOLVA_LISTED_ENUM_(ScoutedCategory, Unknown, OwnTeam, Opponent, Offer)
TOLVA_LISTED_ENUM_(SkipTimerType, Unknown, GamingHouseRoomUpgrade, Staff)
TOLVA_LISTED_ENUM_(RerollType, SPECIAL, scrim, PLAYER, STAFF)
TOLVA_LISTED_ENUM_(MatchEndSummarySource, Unknown, FixturesScreen, HomeScreen, Matchvis)
TOLVA_LISTED_ENUM_(AnalyticsSetting, Language, Music, Sfx, MatchNotifications, OtherNotifications, Vibrate, MaxFPS)
TOLVA_LISTED_ENUM_(DetailCategory, Unknown, Scouting, Tactics, Bans, Picks, Lineup, ChampionDetails, PlayDetails,
                   TacticDetails)
TOLVA_LISTED_ENUM_(PlaySelectionResult, SUCCESS, NO_INPUT, TOO_LATE)
