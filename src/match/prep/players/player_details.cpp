/*
 * Runs the player details modal, which holds a list of pages, each a team's player or an offer,
 * and the index of the current one. Set and the two switch operations choose the index, put the
 * page's player and team on the context system's stacks and then have Show fill the widgets. Close
 * pops what was pushed, guided by two flags that must agree with the stacks. The value widgets are
 * refilled on every page, while the buy and sell widgets also remember their subject for a later
 * click. The style button works from the player context reference instead of the modal's pages.
 */
#include "match/prep/players/player_details.h"

#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/services/format.h"
#include "framework/log_utils.h"
#include "framework/transitions.h"

namespace tolva {

namespace {
const char* kPowerSprite = "<sprite name=AttackPower> ";

const model::StatModMap* Mods(const model::Team& team) { return team.StatMods().get(); }

// Gives the unit vector that points up, turned counterclockwise by the angle with y upwards: 0
// gives (0, 1), 90 gives (-1, 0) and -90 gives (1, 0).
Vec2 Turned(float degrees) {
  const float r = degrees * std::numbers::pi_v<float> / 180.f;
  return {-std::sin(r), std::cos(r)};
}

void ShowAll(std::vector<Handle<Object>>& objects, bool shown) {
  // Empty handles in the list are passed over, so a list may have gaps.
  for (auto& h : objects)
    if (Object* o = h.get()) o->SetActive(shown);
}

/// The role the details name: the first role proficiency, else the current role.
proto::Role DetailsRole(const model::Player& player) {
  // The preference is the reverse of player_cards::ShownRole: a player lined up in another role is
  // still named here by the proficiency. The first ROLE entry ends the search, whatever its
  // specifier converts to.
  if (player.proficiencies)
    for (const auto& p : *player.proficiencies)
      if (p && player_cards::IsOfType(*p, model::PlayerProficiencyType::ROLE))
        return model::EnumStringConvertUtil::RoleFromString(p->specifier);
  return player.GetCurrentRole();
}
}  // namespace

// ---- value widgets -----------------------------------------------------------------------------------------------

void PlayerConditionWI::Describe(Fields& f) { f.Required("_percentText", _percentText).Required("_statWI", _statWI); }

void PlayerConditionWI::Set(const model::Player& player, const model::Team&) {
  // Text and bar come from the same whole percentage: 85 is written as "85%" and drawn as 0.85.
  _percentText->SetText(std::to_string(player.condition) + "%");
  _statWI->Set(static_cast<float>(player.condition) / 100.f, "Icons/Atlas[Ico_Condition]");
}

void PlayerTeamplayBonusWI::Describe(Fields& f) {
  f.Required("_percentText", _percentText).Required("_statWI", _statWI);
}

void PlayerTeamplayBonusWI::Set(const model::Player& player, const model::Team&) {
  _percentText->SetText(std::to_string(player.playBonus) + "%");
  _statWI->Set(static_cast<float>(player.playBonus) / 100.f, "Icons/Atlas[Ico_PlayerBonus]");
}

void PlayerGearWI::Describe(Fields& f) { f.Required("_percentText", _percentText); }

void PlayerGearWI::Set(const model::Player& player, const model::Team& team) {
  // Gear is what the team's modifiers add: the power with them minus the power without. A power of
  // 1200 with and 1050 without shows 150.
  const int32_t gear = player.GetPowerLevel(Mods(team), true) - player.GetPowerLevel(nullptr, true);
  _percentText->SetText(kPowerSprite + std::to_string(gear));
}

void PlayerPotentialWI::Describe(Fields& f) { f.Required("_percentText", _percentText)("_statWI", _statWI); }

float PlayerPotentialWI::Ratio(const model::Player& player, const model::Team& team) {
  // Both powers are converted before dividing, since whole numbers would cut 900 / 1200 down to 0
  // instead of 0.75. The same modifiers go into both, so the two stay comparable.
  const float ratio = static_cast<float>(player.GetPowerLevel(Mods(team), true)) /
                      static_cast<float>(player.GetPowerPotential(Mods(team)));
  // A potential of 0 divides to infinity or NaN. Both become 0 here, because ShowPlayer passes the
  // ratio straight to a fill amount and a colour lookup.
  return std::isfinite(ratio) ? ratio : 0.f;
}

void PlayerPotentialWI::Set(const model::Player& player, const model::Team& team) {
  _percentText->SetText(kPowerSprite + std::to_string(player.GetPowerPotential(Mods(team))));
  // The bar is optional and the text is not, so a layout may show the number alone.
  if (TeamStatsDisplayWI* bar = _statWI.get()) bar->Set(Ratio(player, team), "Icons/Atlas[Ico_Gen_AttackPower]");
}

void PlayerBuyWI::Describe(Fields& f) {
  f.Required("_content", _content).Required("_buyButton", _buyButton).Required("_priceLocaParams", _priceLocaParams);
  f.Required("_buyOfferEvent", _buyOfferEvent);
  f.Op("OnBuyClicked", &PlayerBuyWI::OnBuyClicked);
}

void PlayerBuyWI::OnBuyClicked() {
  // The operation can be called while no offer is set; it then does nothing.
  if (offer_) _buyOfferEvent->Invoke(offer_);
}

// A cost of 0 is left out, and an offer with both costs shows HC before VC. Costs of 50 and 200
// give "<sprite name=HC> 50 <sprite name=VC> 200 ", with a trailing space; no cost at all gives an
// empty text.
std::string PlayerBuyWI::PriceText(const model::Offer& offer) {
  std::string text;
  if (int32_t hc = offer.GetHcCost(); hc > 0) text += "<sprite name=HC> " + std::to_string(hc) + " ";
  if (int32_t vc = offer.GetVcCost(); vc > 0) text += "<sprite name=VC> " + std::to_string(vc) + " ";
  return text;
}

void PlayerBuyWI::Set(const model::Ptr<model::Offer>& offer) {
  // The offer is stored even when null, so that a click after moving to a page without an offer
  // cannot buy the previous one.
  offer_ = offer;
  _content->SetActive(offer != nullptr);
  _buyButton->SetActive(offer != nullptr);
  if (!offer) return;
  // The parameter has to be in place before OnLocalize, which is called to bring the text up to
  // date with the new price.
  _priceLocaParams->SetParameterValue("PRICE", PriceText(*offer));
  _priceLocaParams->OnLocalize();
}

void PlayerSellWI::Describe(Fields& f) {
  f("_ownTeam", _ownTeam).Required("_content", _content).Required("_sellButton", _sellButton);
  f.Required("_locaParams", _locaParams)("_sellPlayerEvent", _sellPlayerEvent);
  f.Op("OnSellClicked", &PlayerSellWI::OnSellClicked);
}

void PlayerSellWI::OnSellClicked() {
  if (player_ && _sellPlayerEvent) _sellPlayerEvent->Invoke(player_);
}

void PlayerSellWI::Set(const model::Ptr<model::Player>& player) {
  model::Ptr<model::Team> own = _ownTeam.Value();
  // Ownership is decided by id in the own team, so a different object for the same player still
  // counts. Without an own team nothing is for sale.
  const bool ours = player && own && own->HasPlayer(player->playerId);
  // A player of another team is not remembered, which leaves OnSellClicked nothing to sell even if
  // it is called while the button is hidden.
  player_ = ours ? player : nullptr;
  _content->SetActive(ours);
  _sellButton->SetActive(ours);
  if (!ours) return;
  _locaParams->SetParameterValue("PRICE", "<sprite name=VC> " + std::to_string(player->sellingPrice));
  _locaParams->OnLocalize();
}

// ---- aspect plot -------------------------------------------------------------------------------------------------

void PlayerAspectsPlotWI::Describe(Fields& f) {
  f("_ownTeam", _ownTeam)("_includeGear", _includeGear).Required("aspectsPlot", aspectsPlot)("aspectsWIs", aspectsWIs);
  f("plotPosModifier", plotPosModifier)("angle", angle)("angleOffset", angleOffset)("plotingSize", plotingSize);
  f("blueTeamMaterial", blueTeamMaterial)("redTeamMaterial", redTeamMaterial);
}

void PlayerAspectsPlotWI::OnEnable() {
  WidgetInterface::OnEnable();
  aspectsPlot->ShowAspect();
}

void PlayerAspectsPlotWI::OnDisable() {
  // The handle is checked here, unlike when enabling, so that disabling completes even if the mesh
  // is no longer there.
  if (AspectsPlotMesh* mesh = aspectsPlot.get()) mesh->HideAspect();
  WidgetInterface::OnDisable();
}

void PlayerAspectsPlotWI::OnVisibilityChanged(bool visible) {
  WidgetInterface::OnVisibilityChanged(visible);
  // Visibility can change while the widget stays enabled, so the mesh is switched here as well as
  // in OnEnable and OnDisable.
  if (visible) {
    aspectsPlot->ShowAspect();
  } else {
    aspectsPlot->HideAspect();
  }
}

void PlayerAspectsPlotWI::Set(const model::Player& player, const model::Team& team) {
  model::Ptr<model::Team> own = _ownTeam.Value();
  const bool ours = own && own->teamId == team.teamId;
  // The team is passed only when gear is to count; null leaves it out of the aspects.
  AspectAxes data = AspectUtils::CalculatePlayerAspects(player, _includeGear ? &team : nullptr);
  // The shorter of labels and axes ends the loop. The angle is negated, so labels run clockwise
  // from the top: with angle 90 and offset 0, label 0 lies towards (0, 1) and label 1 towards (1,
  // 0), each at the distance plotPosModifier * plotingSize.
  for (size_t i = 0; i < aspectsWIs.size() && i < data.size(); ++i)
    if (AspectWI* label = aspectsWIs[i].get())
      label->SetData(Turned(-angleOffset - angle * static_cast<float>(i)) * (plotPosModifier * plotingSize), data[i],
                     true, ours);
  // The plain amounts are collected only to find the largest, which the mesh receives along with
  // the axes.
  std::vector<int32_t> amounts;
  for (const auto& a : data) amounts.push_back(a.amount);
  // Without an own team the player counts as an opponent and gets the red material.
  aspectsPlot->SetMaterial(ours ? blueTeamMaterial : redTeamMaterial);
  // Angle, offset and size are those used for the labels, which keeps labels and corners in line.
  // The axes are a local variable, so the pointer is good only during this call.
  aspectsPlot->UpdateMesh(&data, angle, plotingSize, angleOffset, AspectUtils::GetMaxAspectValue(amounts));
}

// ---- style button ------------------------------------------------------------------------------------------------

void PlayerDetailsStyleWI::Describe(Fields& f) {
  Follow(f, "_unlockList", _unlockList, &PlayerDetailsStyleWI::Refresh);
  Follow(f, "_playerContext", _playerContext, &PlayerDetailsStyleWI::Refresh);
  f("_styleObjects", _styleObjects);
  f("_ownTeam", _ownTeam);
  f.Required("_openVanityModalEvent", _openVanityModalEvent).Required("_selectVanityPlayer", _selectVanityPlayer);
  f.Required("_unlockSystem", _unlockSystem);
  f.Op("OnClickToStyle", &PlayerDetailsStyleWI::OnClickToStyle);
}

bool PlayerDetailsStyleWI::IsOwnPlayer() const {
  model::Ptr<model::PlayerWithTeam> context = _playerContext.Value();
  model::Ptr<model::Team> own = _ownTeam.Value();
  // Each missing piece makes the answer false, and an offer is refused even if its player's id is
  // in the own team. Membership is asked by player id; the team in the context only has to exist.
  return context && !context->isOffer && context->team && context->player && own &&
         own->HasPlayer(context->player->playerId);
}

void PlayerDetailsStyleWI::Refresh() {
  // The lock is looked up only for an own player, as the first test ends the expression otherwise.
  const bool shown = IsOwnPlayer() && !_unlockSystem->CheckForLockedID("VANITY", false);
  ShowAll(_styleObjects, shown);
}

void PlayerDetailsStyleWI::OnClickToStyle() {
  // The conditions of Refresh are tested again, because the operation can be called whether or not
  // the style objects are showing.
  if (!IsOwnPlayer()) return LogUtils::LogError("Tried to open vanity editing for an offer or opponent");
  if (_unlockSystem->CheckForLockedID("VANITY")) return;
  CanvasUpdater::CloseAllModals();
  _openVanityModalEvent->Invoke();
  _selectVanityPlayer->Invoke(_playerContext.Value()->player);
}

// ---- the modal ---------------------------------------------------------------------------------------------------

void PlayerDetailsWI::Describe(Fields& f) {
  f.Required("_roleText", _roleText).Required("_nameText", _nameText).Required("_rarityIcon", _rarityIcon);
  f.Required("_rarityLoca", _rarityLoca).Required("_lineupStatusText", _lineupStatusText)("_powerTexts", _powerTexts);
  f.Required("_flagIcon", _flagIcon).Required("_roleIcon", _roleIcon).Required("_portrait", _portrait);
  f.Required("_potentialFill", _potentialFill)("_blueHeaders", _blueHeaders)("_redHeaders", _redHeaders);
  f("_ownTeamOnlyElements", _ownTeamOnlyElements)("_ownTeamNeverElements", _ownTeamNeverElements);
  f("_offerNeverElements", _offerNeverElements)("_aspectBackground", _aspectBackground)("_goldenLine", _goldenLine);
  f("_buyOfferEvent", _buyOfferEvent)("_sellPlayerEvent", _sellPlayerEvent);
  f.Required("_rarityConfig", _rarityConfig).Required("_teamStatsColorConfig", _teamStatsColorConfig);
  f("_ownTeam", _ownTeam).Required("_conditionWidget", _conditionWidget).Required("_teamplayWidget", _teamplayWidget);
  f.Required("_aspectPlotWidget", _aspectPlotWidget).Required("_proficienciesList", _proficienciesList);
  f.Required("_proficienciesSmallList", _proficienciesSmallList)("_noProficiencies", _noProficiencies);
  f.Required("_gearWidget", _gearWidget).Required("_potentialWidget", _potentialWidget);
  f("_sellWidget", _sellWidget)("_buyWidget", _buyWidget);
  f.Required("_contextSystem", _contextSystem);
  f.Op("SwitchPlayerLeft", &PlayerDetailsWI::SwitchPlayerLeft)
      .Op("SwitchPlayerRight", &PlayerDetailsWI::SwitchPlayerRight);
  f.Op("OnBuyClicked", &PlayerDetailsWI::OnBuyClicked).Op("OnSellClicked", &PlayerDetailsWI::OnSellClicked);
  f.Op("Set", &PlayerDetailsWI::Set).Op("Close", &PlayerDetailsWI::Close);
}

// The bounds check behind all page accessors: an index outside the list gives null, including any
// index into an empty list. The pointer leads into _args.data, so it must not be kept across an
// assignment to _args.
const OpenPlayerDetailsArgs::ArgsData* PlayerDetailsWI::Current() const {
  const int32_t i = _args.currentDataIndex;
  return i >= 0 && static_cast<size_t>(i) < _args.data.size() ? &_args.data[i] : nullptr;
}

bool PlayerDetailsWI::IsOffer() const {
  const auto* entry = Current();
  return entry && entry->offer;
}

model::Ptr<model::Player> PlayerDetailsWI::CurrentPlayer() const {
  const auto* entry = Current();
  if (!entry) return nullptr;
  // An offer carries its own player, which takes precedence over the player of the entry.
  return entry->offer ? entry->offer->player : entry->player;
}

model::Ptr<model::Team> PlayerDetailsWI::CurrentTeam() const {
  const auto* entry = Current();
  if (!entry) return nullptr;
  // An offered player is shown as if in the own team: power, gear and potential are worked out
  // with that team's modifiers. Without an own team the offer has no team and Show leaves the page
  // unfilled.
  return entry->offer ? _ownTeam.Value() : entry->team;
}

bool PlayerDetailsWI::OwnTeamHas(const model::Player& player) const {
  model::Ptr<model::Team> own = _ownTeam.Value();
  return own && own->HasPlayer(player.playerId);
}

void PlayerDetailsWI::Set(const OpenPlayerDetailsArgs& args) {
  // The check comes before the assignment, so refused arguments leave the current page and both
  // stacks as they were. An empty list is refused for any index.
  if (args.currentDataIndex < 0 || static_cast<size_t>(args.currentDataIndex) >= args.data.size())
    return LogUtils::LogError("Open Player Deetails args Data index out of bounds");
  _args = args;
  model::Ptr<model::Player> player = CurrentPlayer();
  model::Ptr<model::Team> team = CurrentTeam();
  // One entry on each stack for as long as the modal is open: opening again while open replaces it.
  if (pushedPlayer_) {
    _contextSystem->ReplacePlayerTeam(player, team, IsOffer());
  } else {
    _contextSystem->PushPlayerTeam(player, team, IsOffer());
    pushedPlayer_ = true;
  }
  // The offer stack gets its entry at the first offer page, and later offers replace it. The entry
  // stays until Close, also while pages without an offer are shown.
  if (IsOffer()) {
    if (pushedOffer_) {
      _contextSystem->ReplaceOffer(player, team, true);
    } else {
      _contextSystem->PushOffer(player, team, true);
      pushedOffer_ = true;
    }
  }
  Show();
}

// The index is not checked here; both callers wrap it into the range of the list.
void PlayerDetailsWI::Switch(int32_t index) {
  if (_args.data.empty()) return;
  _args.currentDataIndex = index;
  model::Ptr<model::Player> player = CurrentPlayer();
  model::Ptr<model::Team> team = CurrentTeam();
  _contextSystem->ReplacePlayerTeam(player, team, IsOffer());
  // Pages can mix players and offers, so the first offer may be reached by switching. It then has
  // to be pushed, as there is no entry yet to replace.
  if (IsOffer()) {
    if (pushedOffer_) {
      _contextSystem->ReplaceOffer(player, team, true);
    } else {
      _contextSystem->PushOffer(player, team, true);
      pushedOffer_ = true;
    }
  }
  Show();
}

void PlayerDetailsWI::SwitchPlayerLeft() {
  const auto n = static_cast<int32_t>(_args.data.size());
  // Adding n keeps the left side from going negative, since % in C++ keeps the sign: from page 0
  // of 5, (0 - 1 + 5) % 5 gives 4. The test for n also prevents a division by zero.
  if (n > 0) Switch((_args.currentDataIndex - 1 + n) % n);
}

void PlayerDetailsWI::SwitchPlayerRight() {
  const auto n = static_cast<int32_t>(_args.data.size());
  // The last page wraps to the first: from page 4 of 5, (4 + 1) % 5 gives 0.
  if (n > 0) Switch((_args.currentDataIndex + 1) % n);
}

void PlayerDetailsWI::Close() {
  // Each pop needs its own push, as the stacks may hold entries of others below. Clearing the
  // flags makes a second Close harmless, which happens when the modal is closed and then disabled.
  if (pushedPlayer_) _contextSystem->PopPlayerTeam();
  if (pushedOffer_) _contextSystem->PopOffer();
  pushedPlayer_ = pushedOffer_ = false;
}

void PlayerDetailsWI::OnDisable() {
  WidgetInterface::OnDisable();
  // Closing here as well keeps the entries from staying on the stacks when the modal is disabled
  // without its Close operation.
  Close();
}

void PlayerDetailsWI::OnBuyClicked() {
  const auto* entry = Current();
  // Only a page with an offer can be bought, and the event itself is optional.
  if (entry && entry->offer && _buyOfferEvent) _buyOfferEvent->Invoke(entry->offer);
}

void PlayerDetailsWI::OnSellClicked() {
  if (model::Ptr<model::Player> player = CurrentPlayer(); player && _sellPlayerEvent) _sellPlayerEvent->Invoke(player);
}

void PlayerDetailsWI::Show() {
  model::Ptr<model::Player> player = CurrentPlayer();
  model::Ptr<model::Team> team = CurrentTeam();
  // An entry without its player or team has nothing to show: the page before it stays.
  if (!player || !team) return log::Warn("PlayerDetailsWI: a page without a player or a team");
  // The player shown, for what content derives from it (the trait).
  if (auto* shown = object().Get<PlayerSceneVariable>()) shown->Set(player);
  ShowPlayer(*player, *team);
  // This must follow ShowPlayer: the last step in it reads the active states that ShowPlayer has
  // just set for the own-team lists.
  ShowBuyAndSell(player);
}

void PlayerDetailsWI::ShowPlayer(const model::Player& player, const model::Team& team) {
  const proto::Role role = DetailsRole(player);
  const std::string roleName = proto::TextName(role);
  _roleText->SetTerm("Object/PlayerRole/Long/" + roleName);
  _roleIcon->Set(role == proto::ROLE_UNSPECIFIED ? "" : "Champions/Role/Atlas[Ico_Position_" + roleName + "]");
  if (player.profilePicture) _portrait->Set(player.profilePicture, team.branding, true, false);
  _nameText->SetText(player.name.value_or(""));
  // The status looks at the current role alone, so a player named by a proficiency role above can
  // still be listed as a reserve.
  _lineupStatusText->SetTerm(std::string("Object/Lineup/") +
                             (player.GetCurrentRole() != proto::ROLE_UNSPECIFIED ? "Lineup" : "Reserve"));
  // The text is built once, because several labels may repeat the same power.
  const std::string power = kPowerSprite + std::to_string(player.GetPowerLevel(Mods(team), true));
  for (auto& h : _powerTexts)
    if (Label* label = h.get()) label->SetText(power);
  // The atlas names are in upper case: an id of "de" gives "Flags/Atlas[DE]". A player without a
  // nationality clears the flag.
  const std::string nation = text::AsciiUpper(player.nationalityId.value_or(""));
  _flagIcon->Set(nation.empty() ? "" : "Flags/Atlas[" + nation + "]");

  const float ratio = PlayerPotentialWI::Ratio(player, team);
  // The gauge uses half of the image's fill range, so a player at full potential stops at 0.5. A
  // ratio of 0.8 fills 0.4, while the colour below is still looked up for the unhalved 80.
  _potentialFill->SetFillAmount(ratio * 0.5f);
  _potentialFill->SetColor(_teamStatsColorConfig->EntryFor(ratio * 100.f).colorFill);

  _rarityLoca->SetTerm("Object/Rarity/" + proto::TextName(player.rarity));
  // An unrated player has no entry to colour the icon with.
  if (player.rarity != proto::RARITY_UNSPECIFIED)
    if (std::optional<Color> c = _rarityConfig->GetColorForRarity(player.rarity)) _rarityIcon->SetColor(*c);

  model::Ptr<model::Team> own = _ownTeam.Value();
  // Two different questions are asked here. ownSide compares team ids and colours the headers;
  // ours asks whether the own team holds this player. An offer shows the difference: its team is
  // the own team, so the headers are blue, yet its player need not belong to that team.
  const bool ownSide = own && own->teamId == team.teamId;
  ShowAll(_blueHeaders, ownSide);
  ShowAll(_redHeaders, !ownSide);
  const bool ours = OwnTeamHas(player);
  ShowAll(_ownTeamOnlyElements, ours);
  ShowAll(_ownTeamNeverElements, !ours);

  _conditionWidget->Set(player, team);
  _teamplayWidget->Set(player, team);
  _gearWidget->Set(player, team);
  _potentialWidget->Set(player, team);
  _aspectPlotWidget->Set(player, team);
  // This is the same player as the parameter, fetched again because the lists take a shared
  // pointer rather than a reference.
  model::Ptr<model::Player> shown = CurrentPlayer();
  _proficienciesList->Set(shown);
  _proficienciesSmallList->Set(shown);
  // The notice depends on what Ordered returns, not on whether the player has any proficiencies at
  // all.
  if (Object* none = _noProficiencies.get())
    none->SetActive(WidgetsFromPlayerProficiencyList2::Ordered(shown.get()).empty());
}

void PlayerDetailsWI::ShowBuyAndSell(const model::Ptr<model::Player>& player) {
  // The sell widget is given every player and decides on ownership itself, emptying itself for
  // those of other teams.
  if (PlayerSellWI* sell = _sellWidget.get()) sell->Set(player);
  // IsOffer is true only when Current is not null, which makes the access valid. Other pages pass
  // null, and the buy widget then hides and forgets its last offer.
  if (PlayerBuyWI* buy = _buyWidget.get()) buy->Set(IsOffer() ? Current()->offer : nullptr);
  const bool ours = OwnTeamHas(*player);
  if (Object* background = _aspectBackground.get()) {
    Vec3& at = background->EditTransform().position;
    // Only y changes, 25 for an own player and 150 for others. Both are absolute positions, so
    // switching pages back and forth does not add up.
    at = ours ? Vec3{320, 25, 0} : Vec3{320, 150, 0};
  }
  if (Object* line = _goldenLine.get()) line->SetActive(!ours);
  const bool offer = IsOffer();
  // An element may also be in one of the own-team lists. Combining with its active state means
  // this step can only hide: what ShowPlayer switched off stays off on a page without an offer.
  for (auto& h : _offerNeverElements)
    if (Object* o = h.get()) o->SetActive(o->ActiveSelf() && !offer);
}

TOLVA_COMPONENT(PlayerConditionWI);
TOLVA_COMPONENT(PlayerTeamplayBonusWI);
TOLVA_COMPONENT(PlayerGearWI);
TOLVA_COMPONENT(PlayerPotentialWI);
TOLVA_COMPONENT(PlayerBuyWI);
TOLVA_COMPONENT(PlayerSellWI);
TOLVA_COMPONENT(PlayerAspectsPlotWI);
TOLVA_COMPONENT(PlayerDetailsWI);
TOLVA_COMPONENT(PlayerDetailsStyleWI);

}  // namespace tolva
