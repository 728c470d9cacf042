#pragma once
// The game-state document of backend answers and its application to the shared variables.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/services/settings.h"
#include "framework/basic_payloads.h"
#include "framework/time_payloads.h"
#include "model/effects.h"
#include "model/items.h"
#include "model/model_vars.h"
#include "model/progress.h"
#include "variables/match_enums.h"

namespace tolva::backend {

using model::Ptr;
using model::RefArray;

struct AppReview {
  bool hasSeenReviewPopup = false;
  void Describe(Fields& f) { f("hasSeenReviewPopup", hasSeenReviewPopup); }
};

/// Every part optional: a present part replaces what the client holds, an absent one leaves it alone.
struct FullGameState {
  Ptr<model::User> user;
  Ptr<model::Session> session;
  Ptr<model::Team> team;
  Ptr<model::BanSetup> banSetup;
  Ptr<model::TacticSetup> tacticSetup;
  /// The saved priority lane by its upper-case name ("TOP", "MID", "BOT").
  std::optional<std::string> priorityLane;
  Ptr<model::DailyIncome> dailyIncome;
  Ptr<model::DailyTasksConfig> tasks;
  Ptr<model::DailyLoginReward> dailyLoginReward;
  Ptr<model::EmblemInventory> emblemInventory;
  Ptr<model::GamingHouse> gamingHouse;
  RefArray<model::MessageData> inbox;
  RefArray<model::Player> players;
  Ptr<model::ScrimOpponentList> scrimOpponents;
  RefArray<model::Staff> staff;
  RefArray<model::TacticTrainingLevel> tactics;
  RefArray<model::TeamBalance> balance;
  RefArray<model::UnlockedTraining> trainingPlans;
  Ptr<model::TransferMarketData> transferMarket;
  model::Array<int32_t> tutorialCheckpoints;
  RefArray<model::UnlockableFeature> unlocks;
  RefArray<model::VideoLimit> videoLimits;
  Ptr<model::League> league;
  Ptr<model::TeamConditionGain> conditionGain;
  std::optional<int64_t> currentMatchId;
  std::optional<std::string> stateVersion;
  RefArray<model::EffectResult> lastRewards;
  RefArray<model::TournamentTickets> tickets;
  Ptr<model::TeamGearSlots> gearSlots;
  RefArray<model::StatMod> teamStats;
  RefArray<model::Gear> inventory;
  model::Dict<std::string> cdn;
  RefArray<model::ShopItemConfig> shopItems;
  RefArray<model::VanityItem> vanityItems;
  RefArray<model::VanityItem> allVanityItems;
  RefArray<model::MergingThreshold> vanityMergingThresholds;
  RefArray<model::MergingThreshold> gearMergingThresholds;
  Ptr<AppReview> appReview;
  RefArray<model::Achievement> achievements;
  RefArray<model::AchievementProgress> achievementProgresses;
  Ptr<model::Showcase> showcase;
  RefArray<model::ShowcaseItem> showcaseInventory;
  RefArray<model::MergingThreshold> showcaseMergingThresholds;
  model::Array<std::string> features;

  void Describe(Fields& f);
  /// The document with every part absent.
  static const Ptr<FullGameState>& Empty();
};

template <class T>
using ListVar = StoredVariable<ListPayload<Ptr<T>>, Asset>;
template <class T>
using ListEvent = TypedEvent<ListPayload<Ptr<T>>>;

/// Where each part goes. Every receiver is optional; a missing one skips its part.
struct GameStateTargets {
  UserGlobalVariable* user = nullptr;
  SessionGlobalVariable* session = nullptr;
  StringGlobalVariable* sessionId = nullptr;
  ShopItemConfigListGlobalVariable* mainShopItems = nullptr;
  TeamGlobalVariable* ownTeam = nullptr;
  StatModMapGlobalVariable* ownTeamStatMods = nullptr;
  StoredVariable<RecordPayload<model::TeamGearSlots>, Asset>* teamGearSlots = nullptr;
  IntGlobalVariable* pickPresetId = nullptr;
  BrandingGlobalVariable* ownBranding = nullptr;
  BanSetupGlobalVariable* banSetup = nullptr;
  TacticSetupGlobalVariable* tacticSetup = nullptr;
  LaneGlobalVariable* priorityLane = nullptr;
  DailyIncomeGlobalVariable* dailyIncome = nullptr;
  DailyTasksConfigGlobalVariable* dailyTasks = nullptr;
  DailyLoginRewardGlobalVariable* dailyLoginReward = nullptr;
  EmblemInventoryGlobalVariable* emblemInventory = nullptr;
  GamingHouseGlobalVariable* gamingHouse = nullptr;
  MessageDataListEvent* remoteInboxChanged = nullptr;
  ListVar<model::TournamentTickets>* tickets = nullptr;
  OpponentListGlobalVariable* scrimOpponents = nullptr;
  PriceGlobalVariable* scrimRerollCost = nullptr;
  IntGlobalVariable* scrimFreeRerolls = nullptr;
  StaffListEvent* staffChanged = nullptr;
  ListVar<model::TeamBalance>* teamBalances = nullptr;
  ListVar<model::UnlockedTraining>* unlockedTraining = nullptr;
  StoredVariable<RecordPayload<model::TransferMarketData>, Asset>* transferMarket = nullptr;
  IntListEvent* remoteTutorialCheckpointsComplete = nullptr;
  /// The completed tutorial checkpoints as the boot reads them, set before the event is raised.
  IntListGlobalVariable* checkpointsCompleted = nullptr;
  ListEvent<model::UnlockableFeature>* remoteUnlockablesChanged = nullptr;
  /// The unlockable features as the unlock rules read them, set before the event is raised.
  ListVar<model::UnlockableFeature>* unlockableFeatures = nullptr;
  ListVar<model::VideoLimit>* videoLimits = nullptr;
  IntGlobalVariable* nextConditionGainAmount = nullptr;
  DateTimeGlobalVariable* nextConditionGainTime = nullptr;
  LongEvent* matchIdChanged = nullptr;
  GearListEvent* remoteInventoryChanged = nullptr;
  ListEvent<model::VanityItem>* remoteVanityInventoryChanged = nullptr;
  MergingThresholdListGlobalVariable* vanityMergingThresholds = nullptr;
  MergingThresholdListGlobalVariable* gearMergingThresholds = nullptr;
  BoolGlobalVariable* hasSeenReviewPopup = nullptr;
  AchievementListGlobalVariable* achievements = nullptr;
  AchievementProgressListGlobalVariable* achievementsProgress = nullptr;
  ShowcaseEvent* showcaseChanged = nullptr;
  ShowcaseItemListEvent* showcaseItemsChanged = nullptr;
  MergingThresholdListGlobalVariable* showcaseMergingThresholds = nullptr;
  /// The current time when set (server time); otherwise the device's.
  DateTimeGlobalVariable* now = nullptr;
  Settings* settings = nullptr;

  // Neighbours that take parts of the document.
  std::function<void(const model::Team&)> updatePushTags;
  std::function<void(const RefArray<model::Reward>&)> showRewardAnimation;
  std::function<void(const FullGameState&)> timerApply;
  std::function<void(const std::string&)> enableFeature;
  std::function<void(const model::Dict<std::string>&)> updateCdnUrls;
  std::function<void(int32_t)> seedSharedRandom;
};

/// Writes every present part, in the fixed order, into its receiver. The own team's listeners hear once.
/// The version is taken first; when a later step fails it is forgotten again and the failure passes on.
void ApplyGameState(FullGameState& gs, GameStateTargets& t, std::optional<std::string>& stateVersion);

}  // namespace tolva::backend
