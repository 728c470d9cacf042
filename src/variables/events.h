#pragma once
// Events whose payloads are argument records, and the triggers that assemble or stamp their payloads.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/enum_members.h"
#include "framework/basic_payloads.h"
#include "model/model_vars.h"
#include "model/vars/items.h"

namespace tolva {

/// Where a player view was opened from, for analytics.
enum class PlayerScoutedSource : int32_t {
  Unknown = 0,
  LeagueSetup = 1,
  ScrimSetup = 2,
  TeamScouting = 3,
  MatchEndSummaryMVP = 4,
  MatchEndSummaryPlayerComparison = 5,
  TransferMarket = 6,
  MatchSetup = 7,
  MatchVisPlayerList = 8,
  TrainingRecreationSummary = 9,
};
/// Where an offer was opened from, for analytics; written into `Offer.source`.
enum class OfferScoutedSource : int32_t { Unknown = 0, TransferMarket = 1 };

}  // namespace tolva
TOLVA_ENUM_MEMBERS(tolva::PlayerScoutedSource, Unknown, LeagueSetup, ScrimSetup, TeamScouting, MatchEndSummaryMVP,
                   MatchEndSummaryPlayerComparison, TransferMarket, MatchSetup, MatchVisPlayerList,
                   TrainingRecreationSummary);
TOLVA_ENUM_MEMBERS(tolva::OfferScoutedSource, Unknown, TransferMarket);

namespace tolva {

// ---- player details ------------------------------------------------------------------------------------------------

struct OpenPlayerDetailsArgs {
  /// One page: any of the three may be empty.
  struct ArgsData {
    model::Ptr<model::Team> team;
    model::Ptr<model::Offer> offer;
    model::Ptr<model::Player> player;
  };
  std::vector<ArgsData> data;
  int32_t currentDataIndex = -1;
  PlayerScoutedSource source = PlayerScoutedSource::Unknown;
};
/// Opens the player-details view on a set of pages. The argument record travels by value.
class OpenPlayerDetailsEvent : public GlobalGameEventOf<OpenPlayerDetailsArgs> {
 public:
  using Args = OpenPlayerDetailsArgs;
};
using OpenPlayerDetailsEventListener = GameEventListenerOf<OpenPlayerDetailsArgs, OpenPlayerDetailsEvent>;

namespace OpenPlayerDetailsUtils {
/// One page per player of the team (or per participating player), each with the team and no offer. Ordered by
/// role, the pages go Top, Jungle, Mid, Bottom, Support, with any other set role first and players without a
/// role last in roster order; equals keep the roster's order. Throws without a team.
std::vector<OpenPlayerDetailsArgs::ArgsData> GetOtherPlayersFromTeam(const model::Ptr<model::Team>& team,
                                                                     bool orderByRole, bool participatingPlayersOnly);
/// The index of the page holding this very player object (identity, not equal content), or -1.
int32_t GetCurrentIndex(const std::vector<OpenPlayerDetailsArgs::ArgsData>& data, const model::Player* player);
}  // namespace OpenPlayerDetailsUtils

/// Raises the player-details event with the pages of a team's players, opened on the given player.
class OpenPlayerDetailsEventTrigger : public Component {
 public:
  void Describe(Fields& f) override;
  void Invoke();

  TeamReference team;
  PlayerReference player;
  PlayerScoutedSource source = PlayerScoutedSource::Unknown;
  Handle<OpenPlayerDetailsEvent> event;
};

// ---- tactics modal --------------------------------------------------------------------------------------------------

struct OpenTacticsModalArgs {
  int32_t phase = 0;
  model::RefArray<model::TacticConfig> tacticOptions;
  model::Ptr<model::TacticPhaseSetup> currentPhaseTactic;
  model::Ptr<model::TacticPhaseSetup> enemyPhaseTactic;
  bool detailsOnly = false;
  std::function<void(const model::Ptr<model::TacticConfig>&)> callback;
};
/// Opens the tactics modal. The argument record is shared by every listener of one raise and may be null.
class OpenTacticsModalEvent : public GlobalGameEventOf<std::shared_ptr<OpenTacticsModalArgs>> {
 public:
  using Args = OpenTacticsModalArgs;
};
/// Its fields are `_event` and `_response`.
class OpenTacticsModalEventListener
    : public GameEventListenerOf<std::shared_ptr<OpenTacticsModalArgs>, OpenTacticsModalEvent> {
 public:
  void Describe(Fields& f) override { f("_event", event)("_response", response); }
};

/// Raises the tactics-modal event for a phase with the own and, if known, the opponent's tactic.
class OpenTacticsModalEventTrigger : public Component {
 public:
  void Describe(Fields& f) override;
  void Invoke();

  IntReference phase;
  TacticConfigReference ownTactic;
  TacticConfigReference opponentTactic;
  BoolReference detailsOnly;
  Handle<OpenTacticsModalEvent> event;
};

// ---- offers, gear scouting, rewarded videos -------------------------------------------------------------------------

/// Stamps the offer with where it was opened from, then raises the offer event with it. Without an offer nothing is
/// stamped and the event is raised with none, as the plain offer trigger does.
class OfferSourceEventTrigger : public OfferEventTrigger {
 public:
  void Describe(Fields& f) override;
  void Invoke();
  OfferScoutedSource source = OfferScoutedSource::Unknown;
};

struct ScoutGearArgs {
  model::Ptr<model::Team> team;
  model::Ptr<model::Gear> gear;
};
/// Asks to scout a team's gear; the argument record travels by value.
class ScoutGearEvent : public GlobalGameEventOf<ScoutGearArgs> {
 public:
  using Args = ScoutGearArgs;
};
using ScoutGearEventListener = GameEventListenerOf<ScoutGearArgs, ScoutGearEvent>;
/// Raises the scouting event with the team and gear its references yield, empty ones included.
class ScoutGearEventTrigger : public Component {
 public:
  void Describe(Fields& f) override;
  void Invoke();
  TeamReference team;
  GearReference gear;
  Handle<ScoutGearEvent> event;
};

struct VideoRequestArgs {
  std::string videoType;
  int32_t sectionId = 0;
  std::string transactionId;
};
/// Asks for a rewarded video.
class VideoRequestEvent : public GlobalGameEventOf<VideoRequestArgs> {
 public:
  using Args = VideoRequestArgs;
  /// The current UTC time in 100 ns steps since 1601-01-01, in decimal, then "_" and the user id.
  static std::string GenerateTransactionId(int32_t userId);
};
using VideoRequestEventListener = GameEventListenerOf<VideoRequestArgs, VideoRequestEvent>;

}  // namespace tolva
