/*
 * Draws the champion card with its class, ban, pick, level and border marks, and supplies small
 * lookups for class colours, configurations and names. A card is filled through Set, which stores
 * the champion first and then lets helpers derive the rest from the stored state and the bound
 * variables. Later changes of the teams or the player rerun only the matching helper. A card shows
 * either the levels of a match or the comfort picks, and one flag set in Set decides which.
 */
#include "match/prep/champions/champion_card.h"

#include <algorithm>

#include "engine/core/log.h"
#include "framework/one_field_view.h"
#include "model/model_vars.h"

namespace tolva {

TOLVA_VIEW(ChampionConfigListFromGameConfigData, SceneChampionConfigListViewBase, GameConfigDataReference,
           "_gameConfigData", r.champions);

// ---- class colours and the class widget -------------------------------------------------------------------------

const ChampionClassConfig::Entry* ChampionClassConfig::DataForChampionClass(proto::ChampionClass championClass) const {
  // A linear search in which the first entry wins if a class is listed twice. The result points
  // into _entries, so it must not outlive a change of that list.
  for (const Entry& e : _entries)
    if (e.championclass == championClass) return &e;
  return nullptr;
}

std::optional<Color> ChampionClassConfig::GetColorForChampionClass(proto::ChampionClass championClass) const {
  const Entry* e = DataForChampionClass(championClass);
  // An empty optional tells a class without an entry apart from one whose colour is configured.
  return e ? std::optional<Color>(e->color) : std::nullopt;
}

Stylesheet* ChampionClassConfig::GetStyleColorForChampionClass(proto::ChampionClass championClass) const {
  const Entry* e = DataForChampionClass(championClass);
  // Null means either that the class has no entry or that its entry has no style.
  return e ? e->colorStyle.get() : nullptr;
}

void ChampionClassWI::Describe(Fields& f) {
  f.Required("_classLoca", _classLoca).Required("_classText", _classText).Required("_classIcon", _classIcon);
  f.Required("_infoboxClickArea", _infoboxClickArea)("_currentChampionNameStylesheet", _currentChampionNameStylesheet);
}

void ChampionClassWI::Set(proto::ChampionClass championClass) {
  std::string name = proto::TextName(championClass);
  _classIcon->SetSprite(ChampionExtensions::ClassIcon(championClass));
  // The name term takes the capitalised class name, while the two info box keys below take the
  // text name unchanged. The spelling matters, as these strings are lookup keys.
  _classLoca->SetTerm("Object/ChampionClass/" + StringExtensions::ToCapitalized(name) + "/Name");
  _infoboxClickArea->TitleLocaKey = "Modal/Info/Proficiency/Class/" + name + "/Title";
  _infoboxClickArea->ContentLocaKey = "Modal/Info/Proficiency/Class/" + name + "/Content";
}

// ---- the champion card ------------------------------------------------------------------------------------------

void ChampionWI::Describe(Fields& f) {
  f.Required("_championName", _championName).Required("_xpText", _xpText).Required("_itmText", _itmText);
  f.Required("_championImage", _championImage).Required("_bannedBG", _bannedBG);
  f.Required("_aspectImage", _aspectImage).Required("_classImage", _classImage);
  f.Required("_pickIndicatorImage", _pickIndicatorImage).Required("_powerspikeImage", _powerspikeImage);
  f.Required("_bluePicks", _bluePicks).Required("_redPicks", _redPicks).Required("_levels", _levels);
  f("_comfortPicksBlue", _comfortPicksBlue)("_comfortPicksRed", _comfortPicksRed);
  f.Required("_goldBorder", _goldBorder).Required("_silverBorder", _silverBorder);
  f("_banSetup", _banSetup)("_ownTeam", _ownTeam)("_opponentTeam", _opponentTeam)("_playerWithTeam", _playerWithTeam);
  f("_algorithmSettings", _algorithmSettings)("_roleBlue", _roleBlue)("_roleRed", _roleRed)("_roleNone", _roleNone);
  f.Required("_openChampionDetailsEvent", _openChampionDetailsEvent)("_isUpdatingBorder", _isUpdatingBorder);
  f("_hasSeperatePlayerReference", _hasSeperatePlayerReference);
  f.Required("_championDetailsSystem", _championDetailsSystem)("_analyticsSource", _analyticsSource);
  f.Op("OnClick", &ChampionWI::OnClick);
}

void ChampionWI::Setup() {
  Subscribe(_opponentTeam, &ChampionWI::UpdateComfortPicks);
  // The own lineup changes roles too (a swap), and with them the comfort picks.
  Subscribe(_ownTeam, &ChampionWI::UpdateComfortPicks);
  // A card with its own player ignores the shared player context. Its borders then come from the
  // player handed to Set.
  if (!_hasSeperatePlayerReference) Subscribe(_playerWithTeam, &ChampionWI::PlayerChanged);
}

bool ChampionWI::ShowsRedPicks() const {
  return _analyticsSource != SourceScreen::MatchEndSummary && _analyticsSource != SourceScreen::PlayerDetails;
}

bool ChampionWI::IsBanned() const {
  auto setup = _banSetup.Value();
  // An empty card, a missing ban setup and a missing ban list all count as not banned.
  if (!_champion || !setup || !setup->bans) return false;
  const auto& bans = *setup->bans;
  return std::find(bans.begin(), bans.end(), static_cast<int32_t>(_champion->id)) != bans.end();
}

void ChampionWI::Set(model::Ptr<rules::Champion> champion, const proto::matchcalc::PlayerState* playerState,
                     model::Ptr<model::PlayerWithTeam> player, bool isGreyedOutWhenBanned,
                     bool openChampionDetailsOnClick) {
  // The members are stored before anything else because IsBanned, UpdateComfortPicks and
  // PlayerChanged read them instead of taking parameters.
  _champion = std::move(champion);
  _separatePlayer = std::move(player);
  _openChampionDetailsOnClick = openChampionDetailsOnClick;
  if (_champion) {
    std::string id = std::to_string(static_cast<int>(_champion->id));
    _championImage->SetSprite("Champions/Large/Img_Champ_" + id);
    _aspectImage->SetSprite("Match/MatchUI/Atlas[Ico_Aspect_" + proto::TextName(_champion->aspect) + "]");
    _classImage->SetSprite(ChampionExtensions::ClassIcon(_champion->championClass));
    // The image takes a list of phases, so the single power spike is wrapped in one, and the empty
    // card passes an empty list.
    _powerspikeImage->Set(std::vector<proto::MetaPhase>{_champion->powerSpike});
    _championName->SetTerm(ChampionExtensions::NameTerm(_champion->id));
  } else {
    // The empty card: no picture, no marks, no name.
    _championImage->SetSprite("");
    _aspectImage->SetSprite("");
    _classImage->SetSprite("");
    _powerspikeImage->Set(std::vector<proto::MetaPhase>{});
    _championName->SetTerm("");
  }
  // An image without a sprite draws its colour: the empty card shows its frame alone.
  _championImage->object().SetActive(_champion != nullptr);
  _aspectImage->object().SetActive(_champion != nullptr);
  _classImage->object().SetActive(_champion != nullptr);
  if (playerState) {
    // Keeps later team changes from replacing the levels with comfort picks, since
    // UpdateComfortPicks returns early while this is false. The player state is used only during
    // this call and not stored.
    _canUpdatePicks = false;
    UpdatePlayerState(*playerState);
  } else {
    // Has to be set before the call, which would otherwise return at once on a card that showed
    // levels before.
    _canUpdatePicks = true;
    UpdateComfortPicks();
  }

  // The ban is looked up on each Set. Setup does not subscribe to the ban setup, so a change there
  // does not redraw the card by itself.
  bool banned = IsBanned();
  _bannedBG->SetActive(banned);
  _championImage->greyed = banned && isGreyedOutWhenBanned;
  // The grey state is a plain field, so the image has to be told to draw again.
  _championImage->object().MarkDrawDirty();

  // Shown on the same screen for which PlayerChanged chooses the sprite of this indicator.
  _pickIndicatorImage->object().SetActive(_analyticsSource == SourceScreen::PlayerDetails);
  // The opponent's picks are not shown on the player details and the match end summary, and a card with the
  // levels of a match shows no picks at all.
  _redPicks->SetActive(_canUpdatePicks && ShowsRedPicks());
  if (_hasSeperatePlayerReference)
    SetChampionBorders(_separatePlayer.get());
  else
    PlayerChanged();
}

// Turns the card to its level view. An experience level of 12 reads "12 XP", and both pick rows
// are hidden because they exclude the levels.
void ChampionWI::UpdatePlayerState(const proto::matchcalc::PlayerState& playerState) {
  _xpText->SetText(std::to_string(playerState.xp_level()) + " XP");
  _itmText->SetText(std::to_string(playerState.gold_level()) + " ITM");
  _levels->SetActive(true);
  _bluePicks->SetActive(false);
  _redPicks->SetActive(false);
}

void ChampionWI::UpdateComfortPicks() {
  // The team subscriptions land here as well, and must leave a card with match levels alone.
  if (!_canUpdatePicks) return;
  _bluePicks->SetActive(true);
  _redPicks->SetActive(ShowsRedPicks());
  auto own = _ownTeam.Value();
  auto opponent = _opponentTeam.Value();
  // The champion is null on an empty card and either team may be unset. Both go on to
  // GetProficiencyRoles as they are.
  UpdateComfortPicksForTeam(_champion.get(), own.get(), _comfortPicksBlue, _roleBlue);
  UpdateComfortPicksForTeam(_champion.get(), opponent.get(), _comfortPicksRed, _roleRed);
  _xpText->SetText("");
  _itmText->SetText("");
  _levels->SetActive(false);
}

void ChampionWI::UpdateComfortPicksForTeam(const rules::Champion* champion, const model::Team* team,
                                           const std::vector<Handle<Image>>& roleImages, Color roleColor) {
  std::vector<proto::Role> roles = ChampionExtensions::GetProficiencyRoles(champion, team);
  // Image i stands for role _rolesOrder[i], so the configured images must follow that order. The
  // loop ends with the shorter list.
  for (size_t i = 0; i < roleImages.size() && i < _rolesOrder.size(); ++i) {
    Image* image = roleImages[i].get();
    // An unset image is skipped but keeps its place, so the images after it still match their
    // roles.
    if (!image) continue;
    bool comfort = std::find(roles.begin(), roles.end(), _rolesOrder[i]) != roles.end();
    image->SetColor(comfort ? roleColor : _roleNone);
  }
}

std::string ChampionWI::QualityWord(const ChampionIndicators& indicators, bool opponentPlayer) {
  // Negatives are tested first: three of them give "Bad", or "Harmless" for an opponent. Four
  // positives with two negatives give "Good" or "Dangerous", and three positives give "Average" or
  // "Minor_Threat". The words become part of a sprite name in PlayerChanged and must match it.
  if (indicators.negative > 2) return opponentPlayer ? "Harmless" : "Bad";
  if (indicators.positive > 3) return opponentPlayer ? "Dangerous" : "Good";
  return opponentPlayer ? "Minor_Threat" : "Average";
}

void ChampionWI::PlayerChanged() {
  auto context = _playerWithTeam.Value();
  auto settings = _algorithmSettings.Value();
  // The judgement is made only for the screen that shows the indicator. If an input is missing,
  // the previous sprite stays.
  if (context && context->player && _champion && settings && _analyticsSource == SourceScreen::PlayerDetails) {
    auto own = _ownTeam.Value();
    auto opponent = _opponentTeam.Value();
    ChampionIndicators indicators =
        ChampionDetailsUtils::GetIndicators(*context, *_champion, own.get(), opponent.get(), *settings);
    // A player without a team is taken as one of the own team, so a strong champion shows
    // "Ico_Good" and not "Ico_Dangerous".
    const model::Team* team = context->team ? context->team.get() : own.get();
    bool opponentPlayer = team && own && team->teamId != own->teamId;
    _pickIndicatorImage->SetSprite("Icons/Atlas[Ico_" + QualityWord(indicators, opponentPlayer) + "]");
  }
  // Runs outside the condition, so the borders follow the player on every screen and fall back to
  // silver without a context.
  SetChampionBorders(context.get());
}

void ChampionWI::SetChampionBorders(const model::PlayerWithTeam* player) {
  // Gold needs a player, a champion, border updates switched on and proficiency. If one is missing
  // the card is silver, so exactly one border is active.
  bool proficient = player && player->player && _isUpdatingBorder && _champion &&
                    player->player->IsProficientWithChampion(static_cast<int32_t>(_champion->id));
  _goldBorder->SetActive(proficient);
  _silverBorder->SetActive(!proficient);
}

void ChampionWI::OnClick() {
  if (!_openChampionDetailsOnClick || !_champion) return;
  auto champion = _champion;  // the listeners may set the card anew
  _openChampionDetailsEvent->Invoke(champion);
  // Uses the local copy, so the details open for the clicked champion even if a listener has
  // changed the card.
  _championDetailsSystem->OnChampionDetailsOpened(_analyticsSource, *champion);
}

// ---- derived values ---------------------------------------------------------------------------------------------

model::Ptr<model::ChampionConfig> ChampionConfigFromList::Compute() {
  auto list = _championConfigList.Value();
  auto id = _championId.Value();
  if (!list || !id) return nullptr;
  // Null entries are skipped and the first configuration with the id wins. No match gives null,
  // like a missing list or id.
  for (const auto& config : *list)
    if (config && config->championId == *id) return config;
  return nullptr;
}

namespace {
std::string ChampionName(int32_t id) {
  std::string term = "Object/Champion/" + std::to_string(id) + "/Name";
  // Without a translation the term itself is shown, for example "Object/Champion/42/Name" for id
  // 42.
  return Loca::Current().Translate(term).value_or(term);
}
}  // namespace

/// "Object/Champion/{id}/Name" translated; none without a configuration.
TOLVA_VIEW(NameFromChampionConfig, SceneStringViewBase, ChampionConfigReference, "_championConfig",
           ChampionName(r.championId));

TOLVA_ASSET(ChampionClassConfig);
TOLVA_COMPONENT(ChampionClassWI);
TOLVA_COMPONENT(ChampionWI);
TOLVA_COMPONENT(ChampionConfigFromList);

}  // namespace tolva
