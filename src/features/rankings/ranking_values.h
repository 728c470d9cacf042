#pragma once
// The values of the rankings' rows and of the ranking events: their fields, whether an event has started, ended or
// is still to come at the server's time, and the time text and value that say so.
#include <algorithm>

#include "features/tournaments/tournament_vars.h"
#include "framework/basic_payloads.h"
#include "framework/loca.h"
#include "framework/one_field_view.h"
#include "model/model_vars.h"
#include "model/vars/banners.h"
#include "model/vars/rankings.h"

namespace tolva {

namespace rankings {

inline DateTime StartOf(const model::RankingEvent& e) { return {e.startDateDateTime, DateKind::Local}; }
inline DateTime EndOf(const model::RankingEvent& e) { return {e.endDateDateTime, DateKind::Local}; }

/// An event's state at `now`: ended wins over started; both strictly.
enum class EventState { StartsIn, TimeLeft, EventEnded };
inline EventState StateOf(const model::RankingEvent& e, const DateTime& now) {
  if (EndOf(e) < now) return EventState::EventEnded;
  if (StartOf(e) < now) return EventState::TimeLeft;
  return EventState::StartsIn;
}

}  // namespace rankings

// ---- the rows of a ranking ------------------------------------------------------------------------------------------

TOLVA_VIEW(RankFromGlobalRankingItem, SceneIntViewBase, GlobalRankingItemReference, "_globalRankingItem", r.rank);
TOLVA_VIEW(RankingValueFromGlobalRankingItem, SceneIntViewBase, GlobalRankingItemReference, "_globalRankingItem",
           r.rankingValue);
TOLVA_VIEW(LeagueLevelFromGlobalRankingItem, SceneIntViewBase, GlobalRankingItemReference, "_globalRankingItem",
           r.league);
/// Whether there is a row (an overview answered without the own row leaves none); none reads as false.
TOLVA_VIEW(HasGlobalRankingItem, SceneBoolViewBase, GlobalRankingItemReference, "_globalRankingItem", true);
TOLVA_VIEW(TeamPreviewFromGlobalRankingItem, SceneTeamPreviewViewBase, GlobalRankingItemReference, "_globalRankingItem",
           r.team);
/// A ranking that has no rows.
TOLVA_VIEW(IsGlobalRankingListEmpty, SceneBoolViewBase, GlobalRankingItemListReference, "_list", r.empty());
/// Every kind of match but a scrim counts for the rankings.
TOLVA_VIEW(CanGiveRankingPointsFromMatchType, SceneBoolViewBase, StringReference, "_matchType", r != "SCRIM");

// ---- the ranking events ---------------------------------------------------------------------------------------------

TOLVA_VIEW2(HasStartedFromRankingEvent, SceneBoolViewBase, RankingEventReference, "_rankingEvent", event,
            DateTimeReference, "_now", now, rankings::StartOf(event) < now);
TOLVA_VIEW2(HasEndedFromRankingEvent, SceneBoolViewBase, RankingEventReference, "_rankingEvent", event,
            DateTimeReference, "_now", now, rankings::EndOf(event) < now);
TOLVA_VIEW3(TimeTextLocaFromRankingEvent, SceneStringViewBase, RankingEventReference, "_rankingEvent", event,
            DateTimeReference, "_now", now, BoolReference, "_isInlineTime", inline_,
            std::string(inline_ ? "Screen/RankingEvents/" : "Popup/RankingEvents/Time/") +
                (rankings::StateOf(event, now) == rankings::EventState::EventEnded ? "EventEnded"
                 : rankings::StateOf(event, now) == rankings::EventState::TimeLeft ? "TimeLeft"
                                                                                   : "StartsIn"));

/// Still to come: false without the event or the time. Follows the event alone; the time is read when it changes.
class IsUpcomingFromRankingEvent : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_rankingEvent", _rankingEvent)("_now", _now); }
  std::optional<bool> Compute() override {
    auto event = _rankingEvent.Value();
    auto now = _now.Value();
    return event && now && *now < rankings::StartOf(*event);
  }
  RankingEventReference _rankingEvent;
  DateTimeReference _now;

 protected:
  // The time is read, not followed.
  Sources EventSources() override { return {_rankingEvent}; }
};

/// The time the event's state calls for: the end date once ended, the time left while running, else the time until
/// the start.
class TimeValueFromRankingEvent : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override {
    f("_rankingEvent", _rankingEvent)("_now", _now)("_startsIn", _startsIn)("_endsIn", _endsIn)("_endDate", _endDate);
  }
  std::optional<std::string> Compute() override {
    auto event = _rankingEvent.Value();
    auto now = _now.Value();
    if (!event || !now) return std::nullopt;
    switch (rankings::StateOf(*event, *now)) {
      case rankings::EventState::EventEnded: return _endDate.Value();
      case rankings::EventState::TimeLeft: return _endsIn.Value();
      case rankings::EventState::StartsIn: break;
    }
    return _startsIn.Value();
  }
  RankingEventReference _rankingEvent;
  DateTimeReference _now;
  StringReference _startsIn, _endsIn, _endDate;
};

TOLVA_VIEW(StartDateFromRankingEvent, SceneDateTimeViewBase, RankingEventReference, "_rankingEvent",
           rankings::StartOf(r));
TOLVA_VIEW(EndDateFromRankingEvent, SceneDateTimeViewBase, RankingEventReference, "_rankingEvent", rankings::EndOf(r));
TOLVA_VIEW(EventIdFromRankingEvent, SceneLongViewBase, RankingEventReference, "_rankingEvent", r.eventId);
TOLVA_VIEW(ImageUrlFromRankingEvent, SceneStringViewBase, RankingEventReference, "_rankingEvent", r.imageUrl);
TOLVA_VIEW(RankFromRankingEvent, SceneIntViewBase, RankingEventReference, "_rankingEvent", r.rank);

/// A styled text of a ranking event's record, again after each change of language; none without the record or
/// the text.
template <class Record, class Ref, model::Ptr<model::MessageText> Record::* kText, FieldName kField>
class StyledTextOf : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f(kField.text, _source); }
  std::optional<std::string> Compute() override {
    auto record = _source.Value();
    if (!record || !(record.get()->*kText)) return std::nullopt;
    return (record.get()->*kText)->GetText(true);
  }
  Ref _source;

 protected:
  // Follows the language too, which no reference names.
  Sources EventSources() override { return {_source, LocaChangedVariable::Instance()}; }
};
class NameFromRankingEvent
    : public StyledTextOf<model::RankingEvent, RankingEventReference, &model::RankingEvent::name, "_rankingEvent"> {};
class DescriptionFromRankingEventDetails
    : public StyledTextOf<model::RankingEventDetails, RankingEventDetailsReference,
                          &model::RankingEventDetails::description, "_rankingEventDetails"> {};

/// The details as the event they extend: the same object, so that nothing of it is cut off.
class RankingEventFromRankingEventDetails : public SceneRankingEventViewBase {
 public:
  void Describe(Fields& f) override { f("_rankingEventDetails", _rankingEventDetails); }
  Val Compute() override { return _rankingEventDetails.Value(); }
  RankingEventDetailsReference _rankingEventDetails;
};

TOLVA_VIEW(RankingValueFromRankingEventDetails, SceneIntViewBase, RankingEventDetailsReference, "_rankingEventDetails",
           r.rankingValue);
TOLVA_VIEW(HeaderImageUrlFromRankingEventDetails, SceneStringViewBase, RankingEventDetailsReference,
           "_rankingEventDetails", r.headerImageUrl);
TOLVA_VIEW(RewardsImageUrlFromRankingEventDetails, SceneStringViewBase, RankingEventDetailsReference,
           "_rankingEventDetails", r.rewardsImageUrl);
TOLVA_VIEW(RewardsLinkUrlFromRankingEventDetails, SceneStringViewBase, RankingEventDetailsReference,
           "_rankingEventDetails", r.rewardsLinkUrl);
/// Whether the details link to a page of the rewards.
TOLVA_VIEW(HasRewardsLinkFromRankingEventDetails, SceneBoolViewBase, RankingEventDetailsReference,
           "_rankingEventDetails", r.rewardsLinkUrl.has_value() && !r.rewardsLinkUrl->empty());
TOLVA_VIEW(CriteriaFromRankingEventDetails, SceneStringViewBase, RankingEventDetailsReference, "_rankingEventDetails",
           r.criteria);

/// The ranking events and the live-operations tournaments together.
TOLVA_VIEW2(CountFromRankingEventList, SceneIntViewBase, RankingEventListReference, "_list", events,
            LiveOpsTournamentListReference, "_list2", tournaments,
            static_cast<int32_t>(events.size() + tournaments.size()));

/// Whether a banner of one of the placements runs still. Follows the banners alone; the time is read.
class HasRankingBanner : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override {
    f("_liveOpsBanners", _liveOpsBanners)("_now", _now)("_placementIds", _placementIds);
  }
  std::optional<bool> Compute() override {
    auto banners = _liveOpsBanners.Value();
    if (!banners) return std::nullopt;
    auto now = _now.Value();
    if (!now || !banners->banners) return false;
    return std::ranges::any_of(*banners->banners, [&](const model::Ptr<model::LiveOpsBanner>& b) {
      return b && b->placementId && std::ranges::find(_placementIds, *b->placementId) != _placementIds.end() &&
             *now < DateTime{b->endDateDateTime, DateKind::Local};
    });
  }
  LiveOpsBannersReference _liveOpsBanners;
  DateTimeReference _now;
  std::vector<std::string> _placementIds;

 protected:
  // The time is read, not followed.
  Sources EventSources() override { return {_liveOpsBanners}; }
};

}  // namespace tolva
