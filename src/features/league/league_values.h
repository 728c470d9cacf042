#pragma once
// What the league screen shows of the league the league system publishes: the own team's rank with the playoffs
// folded in, table rows and their place colours, the rank bands with promotion and rewards, the own schedule,
// the season's end and next start, and the league level as a name, emblem, header picture and inline text.
#include <optional>
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "features/league/league_system.h"
#include "framework/basic_payloads.h"
#include "framework/kit_converters.h"
#include "framework/one_field_view.h"
#include "framework/time_payloads.h"
#include "framework/toggles.h"
#include "framework/widget_list.h"
#include "model/model_vars.h"
#include "model/vars/league.h"
#include "services/analytics/analytics_system.h"
#include "services/app/app_systems.h"
#include "shell/header/header.h"
#include "widgets/emblem/emblem.h"

namespace tolva {

// ---- the table --------------------------------------------------------------------------------------------------

/// The own team's league rank: group places with the playoff results folded in.
class LeagueRankFromTeam : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_team", team)("_league", league)("_teamsInLeague", teamsInLeague); }
  std::optional<int32_t> Compute() override { return GetValue(team.Value(), league.Value(), teamsInLeague.Value()); }
  /// Each team scores (playoff wins + group-place bonus) × 100 + season points, ordered by score down and then
  /// team id up. Playoff wins are counted over the whole bracket. Null without a source or when a team of the
  /// list is not in the table; 0 when the own team is not in the list.
  static std::optional<int32_t> GetValue(const model::Ptr<model::Team>& ownTeam,
                                         const model::Ptr<model::League>& league,
                                         const model::RefArray<model::TeamPreview>& teamsInLeague);
  TeamReference team;
  LeagueReference league;
  TeamPreviewListReference teamsInLeague;
};

/// The 1-based position of that very preview object in the list; null when either is missing or it is not in it.
class RankFromLeague : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_teamPreview", teamPreview)("_league", league); }
  std::optional<int32_t> Compute() override;
  TeamPreviewReference teamPreview;
  TeamPreviewListReference league;
};

/// The own team's colour on its own row. Another row takes the colour of its place's band in `_league`: promotion,
/// relegation, or any other place for a band that stays (and for a place outside every band). Without a league
/// or without bands in it, the colour of the place, else the colour of any other place.
class ColorFromTeamRank : public SceneColorViewBase {
 public:
  void Describe(Fields& f) override {
    f("_teamPreview", teamPreview)("_rankInLeague", rankInLeague)("_ownTeamId", ownTeamId)("_leaguePositionColours",
                                                                                           leaguePositionColours);
    f("_league", league);
  }
  std::optional<Color> Compute() override;
  TeamPreviewReference teamPreview;
  IntReference rankInLeague, ownTeamId;
  Handle<LeagueColorConfig> leaguePositionColours;
  LeagueReference league;
};

/// The league's table, with the own team's current branding written into its rows in place (no notification:
/// the shared league record is meant to carry it). Null without a league, a team or rows.
class LeagueOfTeamFromLeaguesData : public SceneTeamPreviewListViewBase {
 public:
  void Describe(Fields& f) override { f("_league", league)("_team", team); }
  model::RefArray<model::TeamPreview> Compute() override;
  LeagueReference league;
  TeamReference team;
};

/// The rows of a league table, one team preview per row. A row that also carries a team-preview list variable
/// is handed the whole table there, for the rank of its team.
class WidgetsFromLeagueTable : public WidgetsFromList<TeamPreviewListPayload, TeamPreviewPayload> {
 protected:
  void SetWidget(TeamPreviewSceneVariable& row, const model::Ptr<model::TeamPreview>& item, int index) override;
};

/// A table row's emblem and season points; the rest of the row binds to the row's preview directly.
class EmblemAndPointsFromTeamPreview : public Binding {
 public:
  void Describe(Fields& f) override { f("_teamPreview", teamPreview)("_emblem", emblem)("_points", points); }
  void OnValueChanged() override;
  TeamPreviewReference teamPreview;
  Handle<EmblemFromBrandingWI> emblem;
  Handle<Label> points;
};

// ---- rank bands -------------------------------------------------------------------------------------------------

class PromotionFromLeagueRankRange : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_leagueRankRange", range); }
  std::optional<std::string> Compute() override;
  LeagueRankRangeReference range;
};

/// The term of a promotion wire value; null for anything else ("PROMOTED" included).
class PromotionLocaFromPromotion : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_promotion", promotion); }
  std::optional<std::string> Compute() override { return Loca(promotion.Value()); }
  static std::optional<std::string> Loca(const std::optional<std::string>& promotion);
  StringReference promotion;
};

/// "3" for a band of one rank, "4-6" for a wider one.
class RankRangeFromLeagueRankRange : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_leagueRankRange", range); }
  std::optional<std::string> Compute() override;
  LeagueRankRangeReference range;
};

class RankRangeListFromLeague : public SceneLeagueRankRangeListViewBase {
 public:
  void Describe(Fields& f) override { f("_league", league); }
  model::RefArray<model::LeagueRankRange> Compute() override;
  LeagueReference league;
};

/// The band's rewards as display records, in order; null without a band or rewards.
class RewardsListFromLeagueRankRange : public SceneRewardListViewBase {
 public:
  void Describe(Fields& f) override { f("_leagueRankRange", range); }
  model::RefArray<model::Reward> Compute() override;
  LeagueRankRangeReference range;
};

/// One row per band, ordered by the band's first rank (ties kept).
class WidgetsFromLeagueRankRange : public WidgetsFromList<LeagueRankRangeListPayload, LeagueRankRangePayload> {
 protected:
  Items GetItems() override;
};

// ---- schedule and season ----------------------------------------------------------------------------------------

/// The league's schedule (the own team's matches) while both it and the own team id are there.
class LeagueFixturesFromMatchSchedules : public SceneMatchPreviewListViewBase {
 public:
  void Describe(Fields& f) override { f("_league", league)("_ownTeamId", ownTeamId); }
  model::RefArray<model::MatchPreview> Compute() override;
  LeagueReference league;
  IntReference ownTeamId;
};

/// The first match of a schedule that is not ranked yet; null without one.
class NextMatchFromLeagueFixtures : public SceneMatchPreviewViewBase {
 public:
  void Describe(Fields& f) override { f("_fixtures", fixtures); }
  model::Ptr<model::MatchPreview> Compute() override;
  MatchPreviewListReference fixtures;
};

/// The league's playoff bracket, in match-day and encounter order.
class PlayOffsFromLeague : public SceneMatchPreviewListViewBase {
 public:
  void Describe(Fields& f) override { f("_league", league); }
  model::RefArray<model::MatchPreview> Compute() override;
  LeagueReference league;
};

/// The rows of a list of league matches.
class WidgetsFromLeagueMatches : public WidgetsFromList<MatchPreviewListPayload, MatchPreviewPayload> {};

/// One league match seen from the own team: both emblems and names (the own team first when it plays), the
/// round, the result of a decided match (won or lost for the own team's, the winner for another pairing) and its
/// start (written into `_startTime` for a date text).
class LeagueMatchFromMatchPreview : public Binding {
 public:
  void Describe(Fields& f) override {
    f("_match", match)("_ownTeamId", ownTeamId)("_round", round)("_homeName", homeName)("_awayName", awayName)(
        "_homeEmblem", homeEmblem)("_awayEmblem", awayEmblem)("_result", result)("_resultBadge", resultBadge)(
        "_wonColor", wonColor)("_lostColor", lostColor)("_startTime", startTime);
    f("_decidedColor", decidedColor)("_scoutTeam", scoutTeam);
    f.Op("ScoutHome", &LeagueMatchFromMatchPreview::ScoutHome).Op("ScoutAway", &LeagueMatchFromMatchPreview::ScoutAway);
  }
  void OnValueChanged() override;
  /// A tap on a side scouts its team, from where the bracket stands (the playoffs, a tournament or a live event);
  /// a slot not yet decided scouts nothing.
  void ScoutHome() { Scout(home_); }
  void ScoutAway() { Scout(away_); }
  /// "League/Round/Group" with the match day, "League/Round/Playoffs" for a bracket match, "League/Round/Scrim"
  /// for a scrim, "League/Round/Tournament" with a tournament match's round ("League/Round/TournamentMatch" while
  /// its round is not known).
  static std::string RoundText(const model::MatchPreview& match);
  /// "League/Result/Won" or "League/Result/Lost" for a decided match of the team; none otherwise.
  static std::optional<std::string> ResultTerm(const model::MatchPreview& match, std::optional<int32_t> teamId);
  /// "League/Result/Winner" with the winner's name for a decided match between two other teams; none for a match
  /// of the team, an undecided one, or a winner that is neither side.
  static std::optional<std::string> WinnerText(const model::MatchPreview& match, std::optional<int32_t> teamId);

  MatchPreviewReference match;
  IntReference ownTeamId;
  Handle<Label> round, homeName, awayName, result;
  Handle<EmblemFromBrandingWI> homeEmblem, awayEmblem;
  /// Shown only with a result; the result in the colour of a win or a loss, another pairing's winner in
  /// `decidedColor`.
  Handle<Object> resultBadge;
  Color wonColor{1, 1, 1, 1}, lostColor{1, 1, 1, 1}, decidedColor{1, 1, 1, 1};
  Handle<DateTimeSceneVariable> startTime;
  Handle<TeamDescriptorEvent> scoutTeam;

 private:
  void Scout(const model::Ptr<model::TeamPreview>& team) const;
  model::Ptr<model::TeamPreview> home_, away_;
  TeamScoutedSource source_ = TeamScoutedSource::LeaguePlayoff;
};

/// A tap on a schedule row: opens the report of its match, and tells analytics of a decided one with the row's
/// source (the league screen is none of the named sources, so `Unknown` unless content says otherwise).
class ReportFromLeagueMatch : public Component {
 public:
  void Describe(Fields& f) override {
    f("_match", match)
        .Required("_openMatchSummaryModal", openMatchSummaryModal)("_analyticsSystem", analyticsSystem)(
            "_analyticsSource", analyticsSource);
    f.Op("Open", &ReportFromLeagueMatch::Open);
  }
  void Open();

  MatchPreviewReference match;
  Handle<LongEvent> openMatchSummaryModal;
  Handle<AnalyticsSystem> analyticsSystem;
  MatchEndSummarySource analyticsSource = MatchEndSummarySource::Unknown;
};

/// A match that has begun and is not ranked yet, by the clock in `_now`; false without a match, none without a time.
class IsLeagueMatchLive : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_match", match)("_now", now); }
  std::optional<bool> Compute() override;
  MatchPreviewReference match;
  DateTimeReference now;
};

/// Whether the match is there; never none.
class IsLeagueMatchPresent : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_match", match); }
  std::optional<bool> Compute() override { return match.Value() != nullptr; }
  MatchPreviewReference match;
};

/// Whether the league has arrived; never none.
class IsLeaguePresent : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_league", league); }
  std::optional<bool> Compute() override { return league.Value() != nullptr; }
  LeagueReference league;
};

/// The term of the reason why the league's next match cannot be played, for a localised label that, unlike the
/// match-join text, does not look at it every frame; null without a reason.
class LocaKeyFromDisableMatchReason : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_disableMatchReason", reason); }
  std::optional<std::string> Compute() override {
    auto r = reason.Value();
    if (!r) return std::nullopt;
    return r->LocaKey;
  }
  DisableMatchReasonReference reason;
};

/// True when the league is rewarded or its end is before the server time; null without either.
TOLVA_VIEW2(HasEndedFromLeague, SceneBoolViewBase, LeagueReference, "_league", league, DateTimeReference, "_serverTime",
            serverTime, league.HasEnded(serverTime.ticks));

class NextLeagueStartDateFromLeague : public SceneDateTimeViewBase {
 public:
  void Describe(Fields& f) override { f("_league", league); }
  std::optional<DateTime> Compute() override;
  LeagueReference league;
};

/// On when both states have no value or both have the same one.
class ToggleIfLeagueStateEquals : public ToggleBase {
 public:
  void Describe(Fields& f) override {
    ToggleBase::Describe(f);
    f("_a", a)("_b", b);
  }
  LeagueStateReference a, b;

 protected:
  bool GetValue() override { return a.Value() == b.Value(); }
};

// ---- the league level -------------------------------------------------------------------------------------------

namespace league {
/// The inline level mark's colour: bronze, silver, gold, platinum, diamond; a warning red for any other level.
std::string LevelColor(int32_t level);
}  // namespace league

/// `<sprite name="LeagueLevel" color=...> N` for the team's league level; empty without a team.
class TextFromLeagueLevel : public TargetedBinding<Label> {
 public:
  void Describe(Fields& f) override { f("_team", team).Required("_textField", textField); }
  void OnValueChanged() override;
  static std::string Text(const model::Team* team);
  TeamReference team;
  Handle<Label> textField;
};

/// "Object/LeagueLevel/{level}/Name".
class LeagueNameFromLeagueLevel : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_level", level); }
  std::optional<std::string> Compute() override;
  IntReference level;
};

/// The league emblem's address, small or large, in the co-branded set while the KVR feature is on.
class LeagueIconFromLeagueLevel : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_level", level)("_small", small).Required("_featureToggleSystem", features); }
  std::optional<std::string> Compute() override;
  static std::string Address(int32_t level, bool small, bool kvr);
  IntReference level;
  BoolReference small;
  Handle<FeatureToggleSystem> features;

 protected:
  Sources EventSources() override { return {level, small, features.get()}; }
};

class LeagueHeaderImageFromLeagueLevel : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_level", level).Required("_featureToggleSystem", features); }
  std::optional<std::string> Compute() override;
  IntReference level;
  Handle<FeatureToggleSystem> features;

 protected:
  Sources EventSources() override { return {level, features.get()}; }
};

/// Puts the picture at an address on an image (its own object's when not set); no address hides the image.
class ImageFromLeagueAddress : public TargetedBinding<Image> {
 public:
  void Describe(Fields& f) override { f("_address", address)("_image", image); }
  void OnValueChanged() override;
  StringReference address;
  Handle<Image> image;
};

}  // namespace tolva
