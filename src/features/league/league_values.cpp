/*
 * Derives the values that the league screens show (ranks, colours, bands, fixtures, match texts,
 * level icons) and writes some of them straight into labels, images and emblems. Most Compute
 * methods read their references and give none or null while an input is missing, so a view can
 * tell unknown from a real value. Much of the code relies on league::Prepare having run:
 * `rankings` in table order, `playOffs` with the whole bracket, and `schedule` with the own team's
 * matches only. League records are shared between views, so code that needs another order or an
 * extra field works on a copy, apart from the branding written into the own team's row.
 */
#include "features/league/league_values.h"

#include <algorithm>
#include <map>

#include "engine/core/sort.h"
#include "engine/scene/registry.h"
#include "features/league/league_outcome.h"
#include "framework/one_field_view.h"
#include "match/prep/match/match_analytics.h"
#include "model/model_vars.h"

namespace tolva {

// ---- the table --------------------------------------------------------------------------------------------------

std::optional<int32_t> LeagueRankFromTeam::GetValue(const model::Ptr<model::Team>& ownTeam,
                                                    const model::Ptr<model::League>& league,
                                                    const model::RefArray<model::TeamPreview>& teamsInLeague) {
  // Ranks the given teams by a score of playoff wins plus a head start for the table place, with
  // season points below that, and returns the own team's place in this order.
  if (!teamsInLeague || !league || !ownTeam) return std::nullopt;
  // The wins of the whole bracket: the schedule holds only the own team's matches, so the other teams' playoff
  // wins would be lost there and a knocked-out group winner would stay above the champion.
  std::map<int32_t, int> wins;
  if (league->playOffs)
    for (const auto& m : *league->playOffs)
      if (m && m->HasWinner()) ++wins[m->teamIdWinner];

  // One team's id with its combined score, kept apart so the shared previews are not reordered.
  struct Scored {
    int32_t teamId;
    int64_t score;
  };
  std::vector<Scored> scored;
  for (const auto& t : *teamsInLeague) {
    // One missing team makes the whole ranking unknown, since the places after it could be wrong.
    if (!t) return std::nullopt;
    // Places count from 1, so 0 is free to mean that the team is not in the table.
    int position = 0;
    if (league->rankings)
      for (size_t i = 0; i < league->rankings->size(); ++i)
        if ((*league->rankings)[i] && (*league->rankings)[i]->teamId == t->teamId) {
          position = static_cast<int>(i) + 1;
          break;
        }
    if (position == 0) return std::nullopt;
    // Places 1 and 2 start with two wins' worth, 3 and 4 with one, the rest with none.
    int bonus = position <= 2 ? 2 : position <= 4 ? 1 : 0;
    // First in the table with one win and 30 points scores (1 + 2) * 100 + 30 = 330; fifth with
    // two wins and 28 points scores 228. Wins outrank points as long as the teams' points differ
    // by less than 100.
    scored.push_back({t->teamId, int64_t{wins[t->teamId] + bonus} * 100 + t->seasonPoints});
  }
  StableSort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
    // Equal scores go to the lower team id, so the order does not depend on the input list.
    if (a.score != b.score) return a.score > b.score;
    return a.teamId < b.teamId;
  });
  for (size_t i = 0; i < scored.size(); ++i)
    if (scored[i].teamId == ownTeam->teamId) return static_cast<int32_t>(i) + 1;
  // 0 says that the data was complete but the own team is not among the given teams; none says
  // that data was missing.
  return 0;
}

// The place is the position in the list, so the list must already be in table order. A copy of a
// preview is not found and gives none.
std::optional<int32_t> RankFromLeague::Compute() {
  auto preview = teamPreview.Value();
  auto list = league.Value();
  if (!preview || !list) return std::nullopt;
  auto it = std::find(list->begin(), list->end(), preview);  // the very object, not an equal one
  if (it == list->end()) return std::nullopt;
  return static_cast<int32_t>(it - list->begin()) + 1;
}

std::optional<Color> ColorFromTeamRank::Compute() {
  auto preview = teamPreview.Value();
  auto rank = rankInLeague.Value();
  auto ownId = ownTeamId.Value();
  const LeagueColorConfig* config = leaguePositionColours.get();
  if (!preview || !rank || !ownId || !config) return std::nullopt;
  // The own team's colour comes before any band, so it stays recognisable in a promotion or
  // relegation place.
  if (preview->teamId == *ownId) return config->userPlace;
  // Once a league has bands they alone decide, and `colorByPlace` is not consulted, not even for a
  // rank outside every band.
  if (auto l = league.Value(); l && l->rankRanges && !l->rankRanges->empty()) {
    auto band = LeagueRankRangeFromRank::Find(l, rank);
    // Compared as text: a band of an unknown kind stays, like any other place.
    std::string promotion = band ? band->promotion.value_or("") : "";
    if (promotion == model::LeaguePromotionType::PROMOTED.ToString()) return config->promotionPlace;
    if (promotion == model::LeaguePromotionType::DEMOTED.ToString()) return config->relegationPlace;
    return config->otherPlace;
  }
  // Rank 1 reads entry 0. With three colours, rank 4 falls through to `otherPlace`, as does rank
  // 0, which would otherwise index before the start.
  if (*rank >= 1 && static_cast<size_t>(*rank) <= config->colorByPlace.size())
    return config->colorByPlace[static_cast<size_t>(*rank) - 1];
  return config->otherPlace;
}

// Returns the league's own list, not a copy, so RankFromLeague can find the rows in it by
// identity.
model::RefArray<model::TeamPreview> LeagueOfTeamFromLeaguesData::Compute() {
  auto l = league.Value();
  auto t = team.Value();
  if (!l || !t || !l->rankings || l->rankings->empty()) return nullptr;
  // The own row takes the team's current branding. This writes into the shared row, so other
  // readers of the league see it too.
  for (const auto& row : *l->rankings)
    if (row && row->teamId == t->teamId) row->branding = t->branding;
  return l->rankings;
}

void WidgetsFromLeagueTable::SetWidget(TeamPreviewSceneVariable& row, const model::Ptr<model::TeamPreview>& item,
                                       int index) {
  // The table first: the row's rank reads it when its team arrives.
  if (auto* table = row.object().Get<TeamPreviewListSceneVariable>()) table->Set(list.Value());
  WidgetsFromList::SetWidget(row, item, index);
}

void EmblemAndPointsFromTeamPreview::OnValueChanged() {
  auto preview = teamPreview.Value();
  // The text is cleared without a preview, so a reused row shows no old points.
  if (Label* l = points.get()) l->SetText(preview ? std::to_string(preview->seasonPoints) : "");
  if (EmblemFromBrandingWI* e = emblem.get()) {
    // A reused row must not keep the emblem of the team it showed before.
    e->object().SetActive(preview && preview->branding);
    if (preview) e->Set(preview->branding);
  }
}

// ---- rank bands -------------------------------------------------------------------------------------------------

std::optional<std::string> PromotionFromLeagueRankRange::Compute() {
  auto r = range.Value();
  if (!r) return std::nullopt;
  return r->promotion;
}

// Gives a localisation key, not the text; an unknown kind of promotion has no key and gives none.
std::optional<std::string> PromotionLocaFromPromotion::Loca(const std::optional<std::string>& promotion) {
  if (!promotion) return std::nullopt;
  if (*promotion == model::LeaguePromotionType::PROMOTED.ToString()) return "Object/LeagueLevel/Promotion";
  if (*promotion == model::LeaguePromotionType::DEMOTED.ToString()) return "Object/LeagueLevel/Demotion";
  if (*promotion == model::LeaguePromotionType::NOMOTED.ToString()) return "Object/LeagueLevel/Nomotion";
  return std::nullopt;
}

std::optional<std::string> RankRangeFromLeagueRankRange::Compute() {
  auto r = range.Value();
  if (!r) return std::nullopt;
  // A band of a single place shows one number: 1 to 1 gives "1", 2 to 4 gives "2-4".
  if (r->min == r->max) return std::to_string(r->min);
  return std::to_string(r->min) + "-" + std::to_string(r->max);
}

model::RefArray<model::LeagueRankRange> RankRangeListFromLeague::Compute() {
  auto l = league.Value();
  if (!l) return nullptr;
  return l->rankRanges;
}

model::RefArray<model::Reward> RewardsListFromLeagueRankRange::Compute() {
  auto r = range.Value();
  // A band without a reward list gives null, while an empty list gives an empty one.
  if (!r || !r->rewards) return nullptr;
  auto out = std::make_shared<std::vector<model::Ptr<model::Reward>>>();
  for (const auto& e : *r->rewards) out->push_back(model::Reward::FromEffectResult(e));
  return out;
}

WidgetsFromLeagueRankRange::Items WidgetsFromLeagueRankRange::GetItems() {
  auto bands = list.Value();
  if (!bands) return nullptr;
  // Sorts a copy, because the list belongs to the league and other views read it in its received
  // order.
  auto sorted = std::make_shared<std::vector<model::Ptr<model::LeagueRankRange>>>(*bands);
  StableSort(sorted->begin(), sorted->end(), [](const auto& a, const auto& b) {
    // Missing bands go last; the test also keeps the comparison below from reading a null.
    if (!a || !b) return a && !b;
    return a->min < b->min;
  });
  return sorted;
}

// ---- schedule and season ----------------------------------------------------------------------------------------

model::RefArray<model::MatchPreview> LeagueFixturesFromMatchSchedules::Compute() {
  auto l = league.Value();
  // The own id is only a gate here: the schedule was already cut down to the own team's matches by
  // league::Prepare.
  if (!l || !l->schedule || !ownTeamId.Value()) return nullptr;
  return l->schedule;
}

model::Ptr<model::MatchPreview> NextMatchFromLeagueFixtures::Compute() {
  auto list = fixtures.Value();
  if (!list) return nullptr;
  // The first open match is the next one only because the fixtures are in start order.
  for (const auto& m : *list)
    if (m && !m->DidComplete()) return m;
  return nullptr;
}

model::RefArray<model::MatchPreview> PlayOffsFromLeague::Compute() {
  auto l = league.Value();
  if (!l) return nullptr;
  return l->playOffs;
}

// Match types are compared by address, as each is a single shared object. Whatever is neither a
// scrim nor a tournament is worded as a league match, playoff or group.
std::string LeagueMatchFromMatchPreview::RoundText(const model::MatchPreview& match) {
  if (match.GetMatchType() == &model::MatchType::SCRIM) return model::Translate("League/Round/Scrim");
  if (match.GetMatchType() == &model::MatchType::TOURNAMENT)
    return match.matchDay > 0 ? model::Translate("League/Round/Tournament", {{"ROUND", std::to_string(match.matchDay)}})
                              : model::Translate("League/Round/TournamentMatch");
  if (match.GetMatchType() == &model::MatchType::LIVEOPS_TOURNAMENT) return model::Translate("League/Round/LiveOps");
  const char* term = match.IsPlayoff() ? "League/Round/Playoffs" : "League/Round/Group";
  return model::Translate(term, {{"DAY", std::to_string(match.matchDay)}});
}

// Gives a localisation key for a match the team played in. For a match between others it gives
// none, and WinnerText takes over.
std::optional<std::string> LeagueMatchFromMatchPreview::ResultTerm(const model::MatchPreview& match,
                                                                   std::optional<int32_t> teamId) {
  if (!teamId || !match.DidComplete() || !match.HasWinner()) return std::nullopt;
  // Without this test a foreign match would read as lost, since its winner is another team.
  if (match.teamIdBlue != *teamId && match.teamIdRed != *teamId) return std::nullopt;
  return match.teamIdWinner == *teamId ? "League/Result/Won" : "League/Result/Lost";
}

// The counterpart of ResultTerm: a finished, translated text naming the winner when the given team
// did not play, or when no team is given.
std::optional<std::string> LeagueMatchFromMatchPreview::WinnerText(const model::MatchPreview& match,
                                                                   std::optional<int32_t> teamId) {
  if (!match.DidComplete() || !match.HasWinner()) return std::nullopt;
  if (teamId && (match.teamIdBlue == *teamId || match.teamIdRed == *teamId)) return std::nullopt;
  // Because one branch is nullptr, the expression yields a temporary pointer rather than a
  // reference into the match; binding it to a const reference keeps it alive to the end of the
  // function.
  const model::Ptr<model::TeamPreview>& winner = match.teamIdWinner == match.teamIdBlue  ? match.teamBlue
                                                 : match.teamIdWinner == match.teamIdRed ? match.teamRed
                                                                                         : nullptr;
  // Reached when the winner's id fits neither side or that side's preview is missing.
  if (!winner) return std::nullopt;
  return model::Translate("League/Result/Winner", {{"TEAM", winner->name.value_or("")}});
}

namespace {
/// A side of a match: the team's name and emblem, or the placeholder of a team not yet known.
void ShowSide(const model::Ptr<model::TeamPreview>& team, Label* name, EmblemFromBrandingWI* emblem) {
  // A preview with team id 0 stands for a place not yet drawn and is treated like a missing one.
  bool known = team && team->teamId != 0;
  if (name) {
    if (known)
      name->SetText(team->name.value_or(""));
    else
      name->SetTerm("League/Team/Unknown");
  }
  if (emblem) {
    // A known team without branding hides its emblem as well, so a reused widget does not show the
    // previous one.
    emblem->object().SetActive(known && team->branding);
    if (known) emblem->Set(team->branding);
  }
}
}  // namespace

void ReportFromLeagueMatch::Open() {
  model::Ptr<model::MatchPreview> m = match.Value();
  if (!m) return;
  // A match still to be played has no report: the report's system answers with its alert, and nothing was opened.
  if (analyticsSystem && m->HasWinner())
    analyticsSystem->Raise<analytics::OnMatchEndSummaryOpened>(m->matchId, analyticsSource);
  openMatchSummaryModal->Invoke(m->matchId);
}

void LeagueMatchFromMatchPreview::OnValueChanged() {
  auto m = match.Value();
  if (!m) return;
  auto own = ownTeamId.Value();
  // The own team first when it plays, else the bracket's order.
  bool ownIsRed = own && m->teamIdRed == *own && m->teamIdBlue != *own;
  // The sides and the source are kept in members because Scout runs later, on a tap, and reads
  // `source_` then.
  home_ = ownIsRed ? m->teamRed : m->teamBlue;
  away_ = ownIsRed ? m->teamBlue : m->teamRed;
  // Every type other than the two tournaments is reported as a league playoff.
  source_ = m->GetMatchType() == &model::MatchType::TOURNAMENT           ? TeamScoutedSource::Tournament
            : m->GetMatchType() == &model::MatchType::LIVEOPS_TOURNAMENT ? TeamScoutedSource::LiveOpsTournament
                                                                         : TeamScoutedSource::LeaguePlayoff;
  ShowSide(home_, homeName.get(), homeEmblem.get());
  ShowSide(away_, awayName.get(), awayEmblem.get());
  if (Label* l = round.get()) l->SetText(RoundText(*m));
  auto term = ResultTerm(*m, own);
  // At most one of the two is set: the own result has priority, and the winner's name is only for
  // matches of others.
  auto winner = term ? std::nullopt : WinnerText(*m, own);
  if (Object* badge = resultBadge.get()) badge->SetActive(term || winner);
  if (Label* l = result.get()) {
    // The winner's text is already translated, while the own result is a key the label has to
    // resolve.
    if (winner)
      l->SetText(*winner);
    else
      l->SetTerm(term.value_or(""));
    l->colorSet = true;
    // The winner's id equals `own` only if an own id is present. With neither text nor term the
    // lost colour is set too, but the term is empty and the badge is hidden.
    l->SetColor(winner ? decidedColor : m->teamIdWinner == own ? wonColor : lostColor);
  }
  if (DateTimeSceneVariable* v = startTime.get()) {
    // A start of 0 means no date is known; passing it on would show the start of the Unix epoch.
    if (m->startTime > 0)
      v->Set(DateTime{m->StartTime(), DateKind::Local});
    else
      v->Set(std::nullopt);
  }
}

void LeagueMatchFromMatchPreview::Scout(const model::Ptr<model::TeamPreview>& team) const {
  TeamDescriptorEvent* event = scoutTeam.get();
  // Places still to be drawn cannot be scouted, and a widget without the event ignores the tap.
  if (!event || !team || team->teamId == 0) return;
  // A copy carries the source: the preview itself belongs to the match.
  auto copy = std::make_shared<model::TeamPreview>(*team);
  copy->source = static_cast<int32_t>(source_);
  event->Invoke(copy);
}

// No match is a plain no, whereas a missing clock leaves the answer open.
std::optional<bool> IsLeagueMatchLive::Compute() {
  auto m = match.Value();
  if (!m) return false;
  auto n = now.Value();
  if (!n) return std::nullopt;
  // An undated match would otherwise count as live, as its start of 0 is long past. Raw ticks are
  // compared, so `now` has to be in local time, the kind that LeagueMatchFromMatchPreview gives to
  // StartTime().
  return !m->DidComplete() && m->startTime > 0 && m->StartTime() <= n->ticks;
}

std::optional<DateTime> NextLeagueStartDateFromLeague::Compute() {
  auto l = league.Value();
  if (!l) return std::nullopt;
  // This field is filled by league::Prepare, so the league must have passed through it first.
  return DateTime{l->nextLeagueAtDateTime, DateKind::Local};
}

// ---- the league level -------------------------------------------------------------------------------------------

namespace league {
// Levels 1 to 5 have their own colour; any other number, 0 and negatives included, gets the
// default.
std::string LevelColor(int32_t level) {
  switch (level) {
    case 1: return "#cd9864";
    case 2: return "#c0c0c0";
    case 3: return "#ffd700";
    case 4: return "#f5e3ff";
    case 5: return "#e5e0d7";
    default: return "#ff5b5e";
  }
}
}  // namespace league

// Level 3 gives the sprite tag in #ffd700, a space and "3"; the colour goes into the tag, so the
// digit keeps the label's own.
std::string TextFromLeagueLevel::Text(const model::Team* team) {
  if (!team) return "";
  return "<sprite name=\"LeagueLevel\" color=" + league::LevelColor(team->primaryLeagueLevel) + "> " +
         std::to_string(team->primaryLeagueLevel);
}

void TextFromLeagueLevel::OnValueChanged() {
  if (Label* l = Target(textField)) l->SetText(Text(team.Value().get()));
}

std::optional<std::string> LeagueNameFromLeagueLevel::Compute() {
  auto l = level.Value();
  if (!l) return std::nullopt;
  // Level 2 gives "Object/LeagueLevel/2/Name"; the level is not checked against a range.
  return "Object/LeagueLevel/" + std::to_string(*l) + "/Name";
}

// Small icons are sprites inside a shared atlas, named in brackets; large ones are addressed
// singly. Level 2 gives Icons/Atlas[Ico_League_Emblem_2] when small and LeagueIcon/League_Emblem_2
// when large, both without `kvr`.
std::string LeagueIconFromLeagueLevel::Address(int32_t level, bool small, bool kvr) {
  std::string n = std::to_string(level);
  if (small) return kvr ? "Icons/Atlas[Ico_League_KVR_Emblem_" + n + "]" : "Icons/Atlas[Ico_League_Emblem_" + n + "]";
  return kvr ? "LeagueIcon/League_KVR_Emblem_" + n : "LeagueIcon/League_Emblem_" + n;
}

namespace {
bool Kvr(const Handle<FeatureToggleSystem>& features) {
  FeatureToggleSystem* f = features.get();
  // A missing toggle system counts as the feature being off.
  return f && f->HasFeature(FeatureToggle::KVR);
}
}  // namespace

std::optional<std::string> LeagueIconFromLeagueLevel::Compute() {
  auto l = level.Value();
  if (!l) return std::nullopt;
  // An unset `small` means the large icon.
  return Address(*l, small.Value().value_or(false), Kvr(features));
}

std::optional<std::string> LeagueHeaderImageFromLeagueLevel::Compute() {
  auto l = level.Value();
  if (!l) return std::nullopt;
  // Level 4 without the feature gives Header/Img_Main_Header_League_4.
  return (Kvr(features) ? "Header/Img_Main_Header_League_KVR_" : "Header/Img_Main_Header_League_") + std::to_string(*l);
}

void ImageFromLeagueAddress::OnValueChanged() {
  Image* img = Target(image);
  if (!img) return;
  auto a = address.Value();
  // No address and an empty one are treated alike: the sprite is cleared and the image disabled,
  // so no earlier picture stays visible.
  bool shown = a && !a->empty();
  img->SetSprite(shown ? *a : "");
  img->SetEnabled(shown);
}

TOLVA_COMPONENT(LeagueRankFromTeam);
TOLVA_COMPONENT(RankFromLeague);
TOLVA_COMPONENT(ColorFromTeamRank);
TOLVA_COMPONENT(LeagueOfTeamFromLeaguesData);
TOLVA_COMPONENT(WidgetsFromLeagueTable);
TOLVA_COMPONENT(EmblemAndPointsFromTeamPreview);
TOLVA_COMPONENT(PromotionFromLeagueRankRange);
TOLVA_COMPONENT(PromotionLocaFromPromotion);
TOLVA_COMPONENT(RankRangeFromLeagueRankRange);
TOLVA_COMPONENT(RankRangeListFromLeague);
TOLVA_COMPONENT(RewardsListFromLeagueRankRange);
TOLVA_COMPONENT(WidgetsFromLeagueRankRange);
TOLVA_COMPONENT(LeagueFixturesFromMatchSchedules);
TOLVA_COMPONENT(NextMatchFromLeagueFixtures);
// The league's playoff phase and its matches, as its playoffs' tab shows them.
TOLVA_VIEW(IsPlayoffs, SceneBoolViewBase, LeagueReference, "_league",
           r.GetTournamentType() == &model::TournamentType::SEASON_LOSERS ||
               r.GetTournamentType() == &model::TournamentType::SEASON_WINNERS);
// Gives the same list as PlayOffsFromLeague: every team's playoff matches, by match day and then
// encounter.
TOLVA_VIEW(PlayoffMatchesFromMatchSchedules, SceneMatchPreviewListViewBase, LeagueReference, "_league", r.playOffs);

TOLVA_COMPONENT(PlayOffsFromLeague);
TOLVA_COMPONENT(WidgetsFromLeagueMatches);
TOLVA_COMPONENT(LeagueMatchFromMatchPreview);
TOLVA_COMPONENT(ReportFromLeagueMatch);
TOLVA_COMPONENT(IsLeagueMatchPresent);
TOLVA_COMPONENT(IsLeaguePresent);
TOLVA_COMPONENT(IsLeagueMatchLive);
TOLVA_COMPONENT(LocaKeyFromDisableMatchReason);
TOLVA_COMPONENT(NextLeagueStartDateFromLeague);
TOLVA_COMPONENT(ToggleIfLeagueStateEquals);
TOLVA_COMPONENT(TextFromLeagueLevel);
TOLVA_COMPONENT(LeagueNameFromLeagueLevel);
TOLVA_COMPONENT(LeagueIconFromLeagueLevel);
TOLVA_COMPONENT(LeagueHeaderImageFromLeagueLevel);
TOLVA_COMPONENT(ImageFromLeagueAddress);

}  // namespace tolva
