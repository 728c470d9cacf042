/*
 * Turns a match output that has a winner into the end screen, and switches a separate result
 * banner by the same winner. A change of the output picks the title, images and text style, writes
 * the final score, and asks the backend for the match's settlement. That answer arrives later
 * through a coroutine, which fills the rewards and the condition cost and only then reveals their
 * panel. The ids of the asked and the settled match carry the state between output changes, so
 * repeated changes do not fetch a settled match again. The dissolve runs apart from this, from a
 * followed factor to a canvas group's alpha.
 */
#include "match/viewer/end/end_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/registry.h"
#include "match/prep/selection/play_selection_utils.h"

namespace tolva {

void UIDissolveEffect::SetEffectFactor(float factor) {
  // Clamping alone would let NaN through, so a non-finite factor becomes 0, which leaves the group
  // fully visible. A factor of 1.3 becomes 1 and gives alpha 0.
  effectFactor = std::isfinite(factor) ? std::clamp(factor, 0.f, 1.f) : 0.f;
  Apply();
}

void UIDissolveEffect::Apply() {
  // An assigned group wins; otherwise the one on this component's own object is used, and with
  // neither nothing happens.
  CanvasGroup* group = canvasGroup ? canvasGroup.get() : object().Get<CanvasGroup>();
  if (group) group->SetAlpha(1.f - effectFactor);
}

// Tower kills are taken from each team's entry, while kills are summed over the players: blue
// players with 3, 5 and 2 kills give 10. One filled list is enough for a score; with both empty
// the result is nullopt and the caller leaves its labels as they are.
std::optional<MatchFinalScore> MatchFinalScore::Of(const proto::matchcalc::MatchOutput& output) {
  const auto& log = output.match();
  if (log.teams_at_end().empty() && log.players_at_end().empty()) return std::nullopt;
  MatchFinalScore score;
  for (const auto& team : log.teams_at_end()) {
    if (team.side() == proto::SIDE_BLUE) score.towersBlue = team.tower_kills();
    if (team.side() == proto::SIDE_RED) score.towersRed = team.tower_kills();
  }
  for (const auto& player : log.players_at_end()) {
    proto::Side side = PlaySelectionAspectsUtils::SideOf(player.entity_id());
    if (side == proto::SIDE_BLUE) score.killsBlue += player.kills();
    if (side == proto::SIDE_RED) score.killsRed += player.kills();
  }
  return score;
}

void MatchEndScreenWI::Describe(Fields& f) {
  Follow(f, "_matchOutput", _matchOutput, &MatchEndScreenWI::MatchOutputChanged);
  // Bound without a callback, so new metadata alone redraws nothing; it is read when the output
  // changes.
  f("_matchMetadata", _matchMetadata);
  Follow(f, "_dissolveFactor", _dissolveFactor, &MatchEndScreenWI::OnDissolve);
  f("_matchResultLocalize", _matchResultLocalize)("_matchResultText", _matchResultText);
  f("_backgroundImage", _backgroundImage)("_bannerBottomImage", _bannerBottomImage);
  f("_bannerTopImage", _bannerTopImage)("_bannerBackgroundImage", _bannerBackgroundImage);
  f("_dissolveEffect", _dissolveEffect)("_defeatTextStyle", _defeatTextStyle)("_victoryTextStyle", _victoryTextStyle);
  f("_killsOwnText", _killsOwnText)("_killsOpponentText", _killsOpponentText);
  f("_towersOwnText", _towersOwnText)("_towersOpponentText", _towersOpponentText);
  f("_onHome", _onHome);
  // The settlement panel, the rewards and the cost text are used below without a null check, hence
  // required. The labels, images, title and dissolve effect are tested before use and may stay
  // unset.
  f.Required("_api", _api).Required("_settlement", _settlement).Required("_rewards", _rewards);
  f.Required("_conditionCostText", _conditionCostText);
  f.Op("GoHome", &MatchEndScreenWI::GoHome);
}

void MatchEndScreenWI::MatchOutputChanged() {
  auto output = _matchOutput.Value();
  auto metadata = _matchMetadata.Value();
  if (!output || !metadata || output->winner() == proto::SIDE_UNSPECIFIED) return;
  // Blue counts as the own side throughout: a blue win is the victory, and blue's numbers go to
  // the own labels.
  bool victory = output->winner() == proto::SIDE_BLUE;
  std::string result = victory ? "Victory" : "Defeat";
  std::string matchType = metadata->GetMatchType() == &model::MatchType::SCRIM ? "Scrim" : "Tournament";
  SetImages(matchType, result);
  // A replay pays nothing again.
  FetchSettlement(metadata->isReplay ? 0 : metadata->matchId);
  if (auto score = MatchFinalScore::Of(*output)) {
    auto set = [](const Handle<Label>& label, int value) {
      if (Label* l = label.get()) l->SetText(std::to_string(value));
    };
    set(_killsOwnText, score->killsBlue);
    set(_killsOpponentText, score->killsRed);
    set(_towersOwnText, score->towersBlue);
    set(_towersOpponentText, score->towersRed);
  }

  if (TextWithStylesheet* title = _matchResultText.get()) {
    // Runs on each output change with a winner, so the style added last time has to come off
    // first, or victory and defeat styles could pile up on the title.
    if (_currentStyle) title->RemoveStyle(_currentStyle.get());
    Handle<Stylesheet> style = victory ? _victoryTextStyle : _defeatTextStyle;
    if (style) title->AddStyle(style.get());
    title->ApplyStyles();
    _currentStyle = style;
  }
}

// Both arguments become parts of localization terms and image addresses, so their spelling
// matters: "Scrim" and "Victory" give "Match/End Result/Img_Scrim_Victory" for the bottom banner
// and "Img_Glow_Scrim_Victory" in the same folder for its background.
void MatchEndScreenWI::SetImages(const std::string& matchType, const std::string& result) {
  if (Localize* l = _matchResultLocalize.get()) l->SetTerm("Match/MatchState/" + result);
  const std::string folder = "Match/End Result/";
  auto set = [](const Handle<ImageFromAddressableWI>& image, const std::string& address) {
    if (auto* i = image.get()) i->Set(address);
  };
  set(_backgroundImage, folder + "Img_Background_" + result);
  set(_bannerBottomImage, folder + "Img_" + matchType + "_" + result);
  set(_bannerTopImage, folder + "Img_" + result + "_Top");
  set(_bannerBackgroundImage, folder + "Img_Glow_" + matchType + "_" + result);
}

void MatchSettlementGetRequest::ProcessResponse(const backend::ApiResponse& r) {
  HandleCommonErrorsAndResponses(r);
  if (!r.IsSuccessful()) return;
  struct Answer {
    std::optional<MatchSettlement> matchMetadata;
    void Describe(Fields& f) { f("matchMetadata", matchMetadata); }
  };
  auto answer = Read<Answer>(r);
  // An answer without rewards counts as no settlement, which keeps the match open for another
  // request.
  if (answer && answer->matchMetadata && answer->matchMetadata->rewards) settlement = answer->matchMetadata;
}

void MatchEndScreenWI::FetchSettlement(int64_t matchId) {
  if (matchId != _settledMatchId) _settlement->SetActive(false);
  // Once a match, and one request at a time. The scene may start on the output of the match played before, with
  // its winner: the backend then answers that this match is undecided, and its own output's winner asks again.
  if (matchId <= 0 || matchId == _settledMatchId) return;
  // Only a running request for the same match blocks; a different id starts its own.
  if (matchId == _askedMatchId && _loading.Valid() && !_loading.IsDone()) return;
  _askedMatchId = matchId;
  _loading = LoadSettlement(matchId);
}

Task<void> MatchEndScreenWI::LoadSettlement(int64_t matchId) {
  auto request = std::make_shared<MatchSettlementGetRequest>(matchId);
  co_await send(_api, request);
  // Leaving before the id is marked as settled lets the next output change ask again.
  if (!request->settlement) co_return;
  _settledMatchId = matchId;
  ShowSettlement(*request->settlement);
}

void MatchEndScreenWI::ShowSettlement(const MatchSettlement& settlement) {
  auto rewards = std::make_shared<std::vector<model::Ptr<model::Reward>>>();
  if (settlement.rewards)
    for (const auto& effect : *settlement.rewards)
      if (effect) rewards->push_back(model::Reward::FromEffectResult(effect));
  _rewards->Set(rewards);
  // A cost of 12 shows as a minus sign (U+2212) and 12; zero or less shows as a plain 0.
  _conditionCostText->SetText("<sprite name=Condition> " + (settlement.conditionCost > 0
                                                                ? "\u2212" + std::to_string(settlement.conditionCost)
                                                                : "0"));
  _settlement->SetActive(true);
}

void MatchEndScreenWI::OnDissolve() {
  auto factor = _dissolveFactor.Value();
  if (UIDissolveEffect* effect = _dissolveEffect.get(); effect && factor) effect->SetEffectFactor(*factor);
}

void MatchEndScreenWI::GoHome() { _onHome.Invoke(); }

void MatchResultBannerWI::Describe(Fields& f) {
  Follow(f, "_matchOutput", _matchOutput, &MatchResultBannerWI::OnMatchOutputChanged);
  f("_resultUnspecifiedUIs", _resultUnspecifiedUIs)("_blueWinnerUIs", _blueWinnerUIs);
  f("_redWinnerUIs", _redWinnerUIs);
}

void MatchResultBannerWI::OnMatchOutputChanged() {
  auto output = _matchOutput.Value();
  if (!output) return;
  // An undecided match has its own group here, whereas the end screen ignores it. The lists are
  // applied in this order, so an object in both the blue and the red list ends up hidden on a blue
  // win.
  ActivateUIs(_resultUnspecifiedUIs, output->winner() == proto::SIDE_UNSPECIFIED);
  ActivateUIs(_blueWinnerUIs, output->winner() == proto::SIDE_BLUE);
  ActivateUIs(_redWinnerUIs, output->winner() == proto::SIDE_RED);
}

void MatchResultBannerWI::ActivateUIs(const std::vector<Handle<Object>>& objects, bool isActive) {
  for (auto& o : objects)
    if (Object* p = o.get()) p->SetActive(isActive);
}

TOLVA_COMPONENT(UIDissolveEffect);
TOLVA_COMPONENT(MatchEndScreenWI);
TOLVA_COMPONENT(MatchResultBannerWI);

}  // namespace tolva
