/*
 * Plain records for competition data, which mostly differ only in their members. Each record pairs
 * document keys with members in its `Describe`, and that chain is the one place where a member is
 * tied to its key. Some kinds are kept as the strings of the document and turned into typed values
 * by getters on each call. The time checks `HasEnded` and `SignupEnded` read local-time members
 * that `Describe` leaves out, so those members must be filled before either check is asked. The
 * enumerators are listed a second time at the end for the enum macro.
 */
#pragma once
// Competitions and live-operations content: the league season, league tables, the global ranking, tournaments,
// live-operations tournaments, ranking events and their banners. The local-time companions of backend times are
// filled by the owning features and are not part of the documents.
#include "engine/core/enum_members.h"
#include "model/match.h"

namespace tolva::model {

// The values run from 0 in the order written, so OPEN is 0 and ENDED is 4. An enumerator put in
// the middle shifts the numbers of those after it.
enum class LiveOpsTournamentStatus : int32_t { OPEN, SIGNED_UP, ACTIVE, DROPPED_OUT, ENDED, SIGNUP_NOT_ALLOWED };
enum class LiveOpsBannerActionType : int32_t { None, ScreenNavigation, ExternalLink, RankingEvent };
/// The part of a league season a screen shows; scenes supply it, nothing computes it.
enum class LeagueState : int32_t { None = 0, GroupPhase = 1, WinnerPlayoffs = 2, LoserPlayoffs = 3 };

// `min` and `max` are bare numbers with 0 as their start; the record does not test a rank against
// them or order the two.
struct LeagueRankRange {
  int32_t min = 0;
  int32_t max = 0;
  Str promotion{};
  RefArray<EffectResult> rewards{};
  // Looks the type up anew on each call, so a change to `promotion` shows at once and there is no
  // second copy to keep in step.
  const LeaguePromotionType* GetPromotionType() const { return LeaguePromotionType::FromString(promotion); }
  void Describe(Fields& f) { f("min", min)("max", max)("promotion", promotion)("rewards", rewards); }
};

/// The league season.
struct League {
  RefArray<MatchPreview> schedule{};
  RefArray<MatchPreview> playOffs{};
  Str tournamentType{};
  int64_t endAt = 0;
  // `HasEnded` reads this member and not `endAt`. It starts at 0, so until it is filled any server
  // time above 0 counts as past the end. The comparison is strict: with an end of 500, a server
  // time of 500 has not ended and 501 has.
  Ticks endAtDateTime = 0;
  int64_t nextLeagueAt = 0;
  Ticks nextLeagueAtDateTime = 0;
  // Settles `HasEnded` alone: once true, the season counts as ended whatever the end time says.
  bool rewarded = false;
  RefArray<TeamPreview> rankings{};
  RefArray<LeagueRankRange> rankRanges{};
  RefArray<EffectResult> matchWinRewards{};
  RefArray<EffectResult> matchLossRewards{};
  const TournamentType* GetTournamentType() const { return TournamentType::FromString(tournamentType); }
  /// Rewarded, or the end (local time) is before the server time.
  bool HasEnded(Ticks serverTime) const { return rewarded || endAtDateTime < serverTime; }
  // `endAtDateTime` and `nextLeagueAtDateTime` are left out on purpose of the split described
  // above: they are derived from `endAt` and `nextLeagueAt`, and must be worked out again when
  // those change.
  void Describe(Fields& f) {
    f("schedule", schedule)("playOffs", playOffs)("tournamentType", tournamentType)("endAt", endAt)(
        "nextLeagueAt", nextLeagueAt)("rewarded", rewarded)("rankings", rankings)("rankRanges", rankRanges)(
        "matchWinRewards", matchWinRewards)("matchLossRewards", matchLossRewards);
  }
};

/// The tables of all leagues, by league number written as a decimal key.
struct LeaguesData {
  // The keys are strings, so league 3 is found under "3" and not under "03". The dictionary itself
  // may be null, which `GetLeague` treats like a missing key.
  Dict<RefArray<TeamPreview>> leagues{};
  /// The table of one league; none when the document has no such key.
  RefArray<TeamPreview> GetLeague(int32_t league) const;
  void Describe(Fields& f) { f("leagues", leagues); }
};

struct GlobalRankingItem {
  Ptr<TeamPreview> team{};
  int32_t rank = 0;
  int32_t rankingValue = 0;
  int32_t league = 0;
  void Describe(Fields& f) { f("team", team)("rank", rank)("rankingValue", rankingValue)("league", league); }
};

struct TournamentReward {
  int32_t placement = 0;
  RefArray<EffectResult> rewards{};
  void Describe(Fields& f) { f("placement", placement)("rewards", rewards); }
};

struct Round {
  int64_t number = 0;
  // The time given by the document; `startInDateTime` below is its companion and has no key in
  // `Describe`.
  Duration startIn{};
  Ticks startInDateTime = 0;
  void Describe(Fields& f) { f("number", number)("startIn", startIn); }
};

struct Tournament {
  Str id{};
  Ptr<MessageText> name{};
  Ptr<MessageText> info{};
  Str iconImageId{};
  Str headerImageId{};
  int64_t startAt = 0;
  Duration startIn{};
  // The start that `SignupEnded` compares with the server time, strictly: at the very moment of
  // the start the signup has not ended. It starts at 0, so it has to be filled before that check
  // means anything.
  Ticks startInDateTime = 0;
  RefArray<TournamentReward> rewards{};
  bool signedUp = false;
  int32_t currentPlacement = 0;
  int32_t currentSlot = 0;
  bool isFinished = false;
  RefArray<MatchPreview> schedule{};
  RefArray<Round> rounds{};
  Ptr<TournamentTickets> entryCost{};
  RefArray<EffectResult> matchWinRewards{};
  RefArray<EffectResult> matchLossRewards{};
  /// False without a server time; otherwise the start is before it.
  bool SignupEnded(std::optional<Ticks> serverTime) const { return serverTime && startInDateTime < *serverTime; }
  // The sequence has no entry for `startInDateTime`, so filling a record through `Describe` does
  // not set it.
  void Describe(Fields& f) {
    f("id", id)("name", name)("info", info)("iconImageId", iconImageId)("headerImageId", headerImageId)(
        "startAt", startAt)("startIn", startIn)("rewards", rewards)("signedUp", signedUp)(
        "currentPlacement", currentPlacement)("currentSlot", currentSlot)("isFinished", isFinished)(
        "schedule", schedule)("rounds", rounds)("entryCost", entryCost)("matchWinRewards", matchWinRewards)(
        "matchLossRewards", matchLossRewards);
  }
};

struct TournamentIdentifier {
  Str id{};
  void Describe(Fields& f) { f("id", id); }
};

struct TournamentTreeSlot {
  int64_t tournamentId = 0;
  int32_t placement = 0;
  int32_t slot = 0;
  Ptr<TeamPreview> teamPreview{};
  void Describe(Fields& f) {
    f("tournamentId", tournamentId)("placement", placement)("slot", slot)("teamPreview", teamPreview);
  }
};

// Each of the three matches is a pointer of its own and may be null, so test each one before use.
struct LiveOpsMatches {
  Ptr<MatchPreview> currentBlue{};
  Ptr<MatchPreview> currentRed{};
  Ptr<MatchPreview> next{};
  void Describe(Fields& f) { f("currentBlue", currentBlue)("currentRed", currentRed)("next", next); }
};

struct LiveOpsTournament {
  int64_t eventId = 0;
  Ptr<MessageText> name{};
  Str imageURL{};
  Str headerImageUrl{};
  Str rewardsImageUrl{};
  Str rewardsLinkUrl{};
  Ptr<MessageText> description{};
  Ptr<Price> signupCost{};
  int32_t currentRound = 0;
  int32_t totalRounds = 0;
  // Starts as OPEN, so an untouched record cannot be told from one whose state was set to OPEN.
  LiveOpsTournamentStatus state = LiveOpsTournamentStatus::OPEN;
  int64_t startTime = 0;
  Ticks startInDateTime = 0;
  int64_t endTime = 0;
  Ticks endInDateTime = 0;
  int64_t nextMatchIn = 0;
  Ticks nextMatchInDateTime = 0;
  Ptr<LiveOpsMatches> matches{};
  // Three members have no key here: `startInDateTime`, `endInDateTime` and `nextMatchInDateTime`.
  void Describe(Fields& f) {
    f("eventId", eventId)("name", name)("imageURL", imageURL)("headerImageUrl", headerImageUrl)(
        "rewardsImageUrl", rewardsImageUrl)("rewardsLinkUrl", rewardsLinkUrl)("description", description)(
        "signupCost", signupCost)("currentRound", currentRound)("totalRounds", totalRounds)("state", state)(
        "startTime", startTime)("endTime", endTime)("nextMatchIn", nextMatchIn)("matches", matches);
  }
};

struct RankingEvent {
  int64_t eventId = 0;
  // Optional, so that having no rank stays distinct from a rank of 0.
  std::optional<int32_t> rank{};
  int64_t startDate = 0;
  Ticks startDateDateTime = 0;
  int64_t endDate = 0;
  Ticks endDateDateTime = 0;
  Ptr<MessageText> name{};
  Str imageUrl{};
  // The type is a base class: the virtual destructor lets a `RankingEventDetails` be destroyed
  // through a pointer to `RankingEvent`, and the virtual `Describe` reaches the longer list of
  // keys through such a pointer.
  virtual ~RankingEvent() = default;
  virtual void Describe(Fields& f) {
    f("eventId", eventId)("rank", rank)("startDate", startDate)("endDate", endDate)("name", name)("imageUrl", imageUrl);
  }
};

struct RankingEventDetails : RankingEvent {
  std::optional<int32_t> rankingValue{};
  Str headerImageUrl{};
  Str rewardsImageUrl{};
  Str rewardsLinkUrl{};
  Ptr<MessageText> description{};
  Str criteria{};
  void Describe(Fields& f) override {
    // The base part must be called by hand, since the override replaces it. Without this line the
    // event id, rank, dates, name and image would be lost from the details.
    RankingEvent::Describe(f);
    f("rankingValue", rankingValue)("headerImageUrl", headerImageUrl)("rewardsImageUrl", rewardsImageUrl)(
        "rewardsLinkUrl", rewardsLinkUrl)("description", description)("criteria", criteria);
  }
};

struct LiveOpsBannerAction {
  // The type tells how `value` is to be read; the record does not check that the two fit together.
  LiveOpsBannerActionType type = LiveOpsBannerActionType::None;
  Str value{};
  void Describe(Fields& f) { f("type", type)("value", value); }
};

struct LiveOpsBanner {
  Str campaignName{};
  Str placementId{};
  Str imageSrc{};
  Str objectAddress{};
  RefArray<MessageText> loca{};
  int64_t startDate = 0;
  int64_t endDate = 0;
  // The two level ranges are stored as separate bounds that all start at 0; the record does not
  // apply them.
  int32_t fameLevelMin = 0;
  int32_t fameLevelMax = 0;
  int32_t leagueLevelMin = 0;
  int32_t leagueLevelMax = 0;
  Ticks startDateDateTime = 0;
  Ticks endDateDateTime = 0;
  RefArray<LiveOpsBannerAction> actions{};
  void Describe(Fields& f) {
    f("campaignName", campaignName)("placementId", placementId)("imageSrc", imageSrc)("objectAddress", objectAddress)(
        "loca", loca)("startDate", startDate)("endDate", endDate)("fameLevelMin", fameLevelMin)(
        "fameLevelMax", fameLevelMax)("leagueLevelMin", leagueLevelMin)("leagueLevelMax", leagueLevelMax)("actions",
                                                                                                          actions);
  }
};

struct LiveOpsBanners {
  RefArray<LiveOpsBanner> banners{};
  void Describe(Fields& f) { f("banners", banners); }
};
}  // namespace tolva::model

// The macro takes the enumerators by name and does not draw them from the declaration, so one
// added to the enum has to be added here too. It stands outside the namespace, hence the full type
// names.
TOLVA_ENUM_MEMBERS(tolva::model::LiveOpsTournamentStatus, OPEN, SIGNED_UP, ACTIVE, DROPPED_OUT, ENDED,
                   SIGNUP_NOT_ALLOWED);
// `RankingEvent` here is the enumerator; the struct of the same name does not clash with it
// because the enum is scoped.
TOLVA_ENUM_MEMBERS(tolva::model::LiveOpsBannerActionType, None, ScreenNavigation, ExternalLink, RankingEvent);
TOLVA_ENUM_MEMBERS(tolva::model::LeagueState, None, GroupPhase, WinnerPlayoffs, LoserPlayoffs);
