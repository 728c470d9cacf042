/*
 * Turns one tournament, or its status alone, into the values its widgets show. Most components are
 * small views that read a reference and compute a single value from it. Two bindings instead write
 * to the text on their own object: one sets the key and TIME parameter chosen by StatusTimeTextOf,
 * the other swaps the style found in the colour configuration. Dates rely on the local times that
 * the refresh has stored on the tournament, so a tournament that did not pass through it has no
 * usable ones.
 */
#include "features/events/live_ops_values.h"

#include <algorithm>

#include "engine/core/enum_members.h"
#include "engine/core/log.h"
#include "framework/one_field_view.h"
#include "framework/text_format.h"
#include "model/message_text.h"

namespace tolva {

using model::LiveOpsTournamentStatus;
using S = LiveOpsTournamentStatus;

// The table is searched in order, so with two entries for one status the first wins.
Color LiveOpsTournamentColorConfig::GetColorFromStatus(std::optional<LiveOpsTournamentStatus> status) const {
  if (status)
    for (const auto& e : _colors)
      if (e.status == *status) return e.color;
  return Color{1, 1, 1, 1};
}

// The pointer is borrowed from the entry's handle; the caller must not delete it. An entry whose
// handle is empty gives null as well, just like a missing entry.
Stylesheet* LiveOpsTournamentColorConfig::GetStylesheetFromStatus(std::optional<LiveOpsTournamentStatus> status) const {
  if (status)
    for (const auto& e : _stylesheets)
      if (e.status == *status) return e.stylesheet.get();
  return nullptr;
}

std::optional<std::string> InformationLocaOf(LiveOpsTournamentStatus status) {
  switch (status) {
    case S::OPEN: return "Popup/LiveOpsTournaments/Tree/NotSignedUp";
    case S::DROPPED_OUT: return "Popup/LiveOpsTournaments/Tree/Eleminated";
    case S::ENDED: return "Popup/LiveOpsTournaments/Tree/Ended";
    case S::SIGNUP_NOT_ALLOWED: return "Popup/LiveOpsTournaments/Tree/SignUpBlockedByOtherSignUp";
    default: return std::nullopt;
  }
}

namespace {

/// The span from `now` to `ticks`, written without its sign: a time passed shows the time since.
std::string Since(Ticks ticks, DateTime now) {
  // Both values must count in the same time zone, as only their difference is used. With now at
  // 1000, a start at 400 gives -600 and is written as 600, the same as a start at 1600.
  const Ticks span = ticks - now.ticks;
  return TimeSpanExtensions::ToString(TimeSpan{span < 0 ? -span : span}, true, true);
}

}  // namespace

// The state picks which moment matters: the start before the tournament runs, the next match while
// it is active, the end afterwards. The server time is checked in each case and not up front,
// because one text needs none.
std::optional<StatusTimeText> StatusTimeTextOf(const model::LiveOpsTournament& t, std::optional<DateTime> now) {
  switch (t.state) {
    case S::OPEN:
    case S::SIGNED_UP:
    case S::SIGNUP_NOT_ALLOWED:
      if (!now) return std::nullopt;
      return StatusTimeText{"Screen/RankingEvents/StartsIn", Since(t.startInDateTime, *now)};
    case S::ACTIVE:
      // Tested before the server time, since this text has no time in it. Without the test a next
      // match of 0 would be shown as the span back to a moment long past.
      if (t.nextMatchIn <= 0) return StatusTimeText{"Screen/LiveOpsTournament/NextMatchTBA", std::nullopt};
      if (!now) return std::nullopt;
      return StatusTimeText{"Screen/LiveOpsTournament/NextMatchIn", Since(t.nextMatchInDateTime, *now)};
    // Being knocked out does not end the event, so the text runs towards the tournament's end and
    // not towards a next match.
    case S::DROPPED_OUT:
      if (!now) return std::nullopt;
      return StatusTimeText{"Screen/LiveOpsTournament/EndsIn", Since(t.endInDateTime, *now)};
    case S::ENDED:
      if (!now) return std::nullopt;
      // A finished tournament shows the date of its end instead of a running span; now is passed
      // along for the formatting.
      return StatusTimeText{
          "Screen/LiveOpsTournament/Ended",
          DateTimeExtensions::HumanReadableDate(DateTime{t.endInDateTime, DateKind::Local}, *now, false, false)};
  }
  // Reached only by a value outside the enumeration. With no default label above, a compiler can
  // warn when a new status is left unhandled.
  return std::nullopt;
}

void StatusTimeTextFromLiveOpsTournament::Describe(Fields& f) {
  f("_liveOpsTournament", _liveOpsTournament)("_now", _now)("_localize", _localize)("_params", _params);
}

// Returns early without a tournament or a text, which leaves what was last shown in place.
void StatusTimeTextFromLiveOpsTournament::OnValueChanged() {
  auto t = _liveOpsTournament.Value();
  if (!t) return;
  auto text = StatusTimeTextOf(*t, _now.Value());
  if (!text) return;
  // Handles that were not set are looked up on the same object once and then kept, so the later
  // runs skip the search.
  if (!_localize) _localize = Handle<Localize>(object().Get<Localize>());
  if (!_params) _params = Handle<LocalizationParams>(object().Get<LocalizationParams>());
  // TIME is set before the term, so it already holds the new value when the key changes. A text
  // without a time leaves the parameter alone.
  if (text->time && _params) {
    _params->SetParameterValue("TIME", *text->time);
    _params->OnLocalize();
  }
  if (_localize) _localize->SetTerm(text->key);
}

void TextStylesheetFromLiveOpsTournamentStatus::Describe(Fields& f) {
  f("_liveOpsTournamentStatus", _liveOpsTournamentStatus).Required("_colorConfig", _colorConfig);
  f("_defaultStylesheet", _defaultStylesheet)("_textField", _textField);
}

// Replaces the style of the previous status with that of the current one, falling back to the
// default. Going from a status with sheet A to one with sheet B removes A, adds B and remembers B
// for the next run.
void TextStylesheetFromLiveOpsTournamentStatus::OnValueChanged() {
  const auto status = _liveOpsTournamentStatus.Value();
  Stylesheet* sheet = _colorConfig->GetStylesheetFromStatus(status);
  if (!sheet) {
    sheet = _defaultStylesheet.get();
    // A status the table leaves out is a gap in the configuration; no status yet (nothing chosen) is none.
    if (status) log::Warn("No (colour) stylesheet found. Using default stylesheet");
  }
  if (!_textField) _textField = Handle<TextWithStylesheet>(object().Get<TextWithStylesheet>());
  TextWithStylesheet* text = _textField.get();
  // Without a text nothing was styled, so _existingStylesheet must stay as it is.
  if (!text) return;
  // Removal has to come before adding: when the old and the new sheet are the same, the other
  // order would take away the one just added.
  if (Stylesheet* old = _existingStylesheet.get()) text->RemoveStyle(old);
  if (sheet) text->AddStyle(sheet);
  text->ApplyStyles();
  // Holds exactly what was added here, or nothing when there was neither a match nor a default;
  // the next run then has nothing to remove.
  _existingStylesheet = Handle<Stylesheet>(sheet);
}

namespace {

/// The name of a status as the wire spells it.
std::string NameOf(LiveOpsTournamentStatus s) { return std::string(EnumName(s)); }

// A missing text gives no value, which differs from an empty string.
std::optional<std::string> Styled(const model::Ptr<model::MessageText>& text) {
  if (!text) return std::nullopt;
  return text->GetText(true);
}

}  // namespace

// In these views r stands for the referenced object, and the last argument is the value computed
// from it.
TOLVA_VIEW(StateFromLiveOpsTournament, SceneLiveOpsTournamentStatusViewBase, LiveOpsTournamentReference,
           "_liveOpsTournament", r.state);
TOLVA_VIEW(IdFromLiveOpsTournament, SceneLongViewBase, LiveOpsTournamentReference, "_liveOpsTournament", r.eventId);
TOLVA_VIEW(ListBannerFromLiveOpsTournament, SceneStringViewBase, LiveOpsTournamentReference, "_liveOpsTournament",
           r.imageURL);
TOLVA_VIEW(DetailsBannerFromLiveOpsTournament, SceneStringViewBase, LiveOpsTournamentReference, "_liveOpsTournament",
           r.headerImageUrl);
TOLVA_VIEW(RewardsBannerFromLiveOpsTournament, SceneStringViewBase, LiveOpsTournamentReference, "_liveOpsTournament",
           r.rewardsImageUrl);
TOLVA_VIEW(RewardsLinkFromLiveOpsTournament, SceneStringViewBase, LiveOpsTournamentReference, "_liveOpsTournament",
           r.rewardsLinkUrl);
TOLVA_VIEW(PriceFromLiveOpsTournament, ScenePriceViewBase, LiveOpsTournamentReference, "_liveOpsTournament",
           r.signupCost);
TOLVA_VIEW(CurrentRoundFromLiveOpsTournament, SceneIntViewBase, LiveOpsTournamentReference, "_liveOpsTournament",
           r.currentRound);
TOLVA_VIEW(TotalRoundsFromLiveOpsTournament, SceneIntViewBase, LiveOpsTournamentReference, "_liveOpsTournament",
           r.totalRounds);
// The stored ticks are already converted to local time, so they are labelled Local; another kind
// could have them shifted a second time.
TOLVA_VIEW(StartDateFromLiveOpsTournament, SceneDateTimeViewBase, LiveOpsTournamentReference, "_liveOpsTournament",
           DateTime{r.startInDateTime, DateKind::Local});
TOLVA_VIEW(EndDateFromLiveOpsTournament, SceneDateTimeViewBase, LiveOpsTournamentReference, "_liveOpsTournament",
           DateTime{r.endInDateTime, DateKind::Local});
// Meaningful only when a next match is announced, which IsNextMatchAnnouncedFromLiveOpsTournament
// tells; otherwise it is the converted timestamp 0 or less.
TOLVA_VIEW(NextMatchDateFromLiveOpsTournament, SceneDateTimeViewBase, LiveOpsTournamentReference, "_liveOpsTournament",
           DateTime{r.nextMatchInDateTime, DateKind::Local});
// The current pair is split over two views, blue first and red second. The matches object may be
// missing, hence the null test in all three match views.
TOLVA_VIEW(FirstMatchFromLiveOpsTournament, SceneMatchPreviewViewBase, LiveOpsTournamentReference, "_liveOpsTournament",
           r.matches ? r.matches->currentBlue : nullptr);
TOLVA_VIEW(SecondMatchFromLiveOpsTournament, SceneMatchPreviewViewBase, LiveOpsTournamentReference,
           "_liveOpsTournament", r.matches ? r.matches->currentRed : nullptr);
TOLVA_VIEW(NextMatchFromLiveOpsTournament, SceneMatchPreviewViewBase, LiveOpsTournamentReference, "_liveOpsTournament",
           r.matches ? r.matches->next : nullptr);
TOLVA_VIEW(StringFromLiveOpsTournamentStatus, SceneStringViewBase, LiveOpsTournamentStatusReference,
           "_liveOpsTournamentStatus", NameOf(r));
// The result is optional, so a status without an information text yields no value here.
TOLVA_VIEW(InformationLocaFromLiveOpsTournamentStatus, SceneStringViewBase, LiveOpsTournamentStatusReference,
           "_liveOpsTournamentStatus", InformationLocaOf(r));

/// The status's colour from the configuration; white without a status, so it always has a value.
class ColorFromLiveOpsTournamentStatus : public SceneColorViewBase {
 public:
  void Describe(Fields& f) override {
    f("_liveOpsTournamentStatus", _liveOpsTournamentStatus).Required("_colorConfig", _colorConfig);
  }
  // The configuration is used unchecked and so must be set, which is why it is described as
  // Required.
  std::optional<Color> Compute() override { return _colorConfig->GetColorFromStatus(_liveOpsTournamentStatus.Value()); }
  LiveOpsTournamentStatusReference _liveOpsTournamentStatus;
  Handle<LiveOpsTournamentColorConfig> _colorConfig;
};

/// A flag of the tournament that is false without one, so it always has a value.
template <bool (*Test)(const model::LiveOpsTournament&)>
class FlagOfLiveOpsTournament : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_liveOpsTournament", _liveOpsTournament); }
  std::optional<bool> Compute() override {
    auto t = _liveOpsTournament.Value();
    // The result is a plain bool, so a missing tournament gives false and not an empty optional.
    return t && Test(*t);
  }
  LiveOpsTournamentReference _liveOpsTournament;
};

namespace {
// The same test that OpenRewardsLink makes, so the flag is true exactly when that action would
// raise its event.
bool HasRewardsLink(const model::LiveOpsTournament& t) { return t.rewardsLinkUrl && !t.rewardsLinkUrl->empty(); }
// The counterpart of the check in StatusTimeTextOf: zero and negative values both mean not
// announced, and the two must change together.
bool NextMatchAnnounced(const model::LiveOpsTournament& t) { return t.nextMatchIn > 0; }
}  // namespace

class HasRewardsLinkFromLiveOpsTournament : public FlagOfLiveOpsTournament<&HasRewardsLink> {};
class IsNextMatchAnnouncedFromLiveOpsTournament : public FlagOfLiveOpsTournament<&NextMatchAnnounced> {};

/// Whether the tournament starts after the server time. It reads the clock but follows only the tournament: the
/// refresh at the start deadline brings the change.
class IsUpcomingFromLiveOpsTournament : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_liveOpsTournament", _liveOpsTournament)("_now", _now); }
  // _now is left out on purpose of the sources; listed here, it would recompute the flag with each
  // change of the clock.
  Sources EventSources() override { return {_liveOpsTournament}; }
  std::optional<bool> Compute() override {
    auto t = _liveOpsTournament.Value();
    auto now = _now.Value();
    // Strictly after: with a start at 1000 the flag is true at 999 and false from 1000 on.
    return t && now && t->startInDateTime > now->ticks;
  }
  LiveOpsTournamentReference _liveOpsTournament;
  DateTimeReference _now;
};

/// Whether the tournament's status is one of `_states`; false without a tournament or states.
class CoversStatesFromLiveOpsTournament : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_liveOpsTournament", _liveOpsTournament)("_states", _states); }
  std::optional<bool> Compute() override {
    auto t = _liveOpsTournament.Value();
    // An empty _states finds nothing, so the result is false for every status.
    return t && std::ranges::find(_states, t->state) != _states.end();
  }
  LiveOpsTournamentReference _liveOpsTournament;
  std::vector<LiveOpsTournamentStatus> _states;
};

/// The name or description with hashtag styling, again after a language switch.
template <model::Ptr<model::MessageText> model::LiveOpsTournament::* Field>
class TextOfLiveOpsTournament : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_liveOpsTournament", _liveOpsTournament); }
  // The language too: a switch translates the texts again.
  Sources EventSources() override { return {_liveOpsTournament, LocaChangedVariable::Instance()}; }
  std::optional<std::string> Compute() override {
    auto t = _liveOpsTournament.Value();
    if (!t) return std::nullopt;
    // The template argument picks the member, so both texts share this code. The parentheses are
    // needed because .* binds less tightly than a call.
    return Styled((*t).*Field);
  }
  LiveOpsTournamentReference _liveOpsTournament;
};

class NameFromLiveOpsTournament : public TextOfLiveOpsTournament<&model::LiveOpsTournament::name> {};
class DescriptionFromLiveOpsTournament : public TextOfLiveOpsTournament<&model::LiveOpsTournament::description> {};

// Only the named subclasses are registered, not the templates behind them; a new flag or text
// needs its own subclass and a line here.
TOLVA_ASSET(LiveOpsTournamentColorConfig);
TOLVA_COMPONENT(StatusTimeTextFromLiveOpsTournament);
TOLVA_COMPONENT(TextStylesheetFromLiveOpsTournamentStatus);
TOLVA_COMPONENT(ColorFromLiveOpsTournamentStatus);
TOLVA_COMPONENT(HasRewardsLinkFromLiveOpsTournament);
TOLVA_COMPONENT(IsNextMatchAnnouncedFromLiveOpsTournament);
TOLVA_COMPONENT(IsUpcomingFromLiveOpsTournament);
TOLVA_COMPONENT(CoversStatesFromLiveOpsTournament);
TOLVA_COMPONENT(NameFromLiveOpsTournament);
TOLVA_COMPONENT(DescriptionFromLiveOpsTournament);

}  // namespace tolva

namespace tolva {
/// The basic tickets a sign-up costs, as its button shows them.
TOLVA_VIEW(TicketCostFromLiveOpsTournament, SceneIntViewBase, LiveOpsTournamentReference, "_liveOpsTournament",
           r.signupCost ? r.signupCost->tickets : 0);
}  // namespace tolva
