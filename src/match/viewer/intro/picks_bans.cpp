/*
 * Fills the picks and bans intro: ten player cards, the list of bans, the role icons and a header
 * with teams, match type and countdown. PicksBansWI::Setup hands every card its team, its entity
 * and the whole pick and ban list, because a card must know what others banned or picked to judge
 * its player's preferences. A card finds its own entry and player, paints them, sorts the
 * proficiencies into champions and classes, chooses the border, and then deals the preferences out
 * to its preference widgets. Each preference widget remembers its result, which later decides
 * whether the animated overlay alpha applies to it. The header works on its own, repainting from
 * its metadata and time handlers.
 */
#include "match/viewer/intro/picks_bans.h"

#include <algorithm>

#include "engine/scene/registry.h"
#include "framework/log_utils.h"
#include "framework/text_format.h"
#include "match/replay/core/entity_utils.h"

namespace tolva {

using intro::pm::EntityId;
using Result = PicksBansPreferenceWI::PickPreferenceResult;

namespace {

// White goes on the selection border of any player. Gold and silver go on the pick border, for a
// preferred champion and a preferred class.
constexpr const char* kBorderWhite = "Match/MatchUI/Atlas[Img_FX_PickandBan_Border_White]";
constexpr const char* kBorderGold = "Match/MatchUI/Atlas[Img_FX_PickandBan_Border_Gold]";
constexpr const char* kBorderSilver = "Match/MatchUI/Atlas[Img_FX_PickandBan_Border_Silver]";

// Icon names carry the class in capitals, unlike the silhouettes, which need "Mage" rather than
// "MAGE". An empty specifier still gives an address, just one without a class name.
std::string ClassIconAddress(const std::string& specifier) {
  return "Champions/Class/Atlas[Ico_Class_" + StringExtensions::ToUpperInvariant(specifier) + "]";
}

// Compares addresses, not contents: the proficiency types are shared objects, and a copy of one
// would match nothing.
bool IsType(const model::PlayerProficiency& p, const model::PlayerProficiencyType& type) {
  return p.GetProficiencyType() == &type;
}

}  // namespace

// ---- one preference ------------------------------------------------------------------------------------------------

void PicksBansPreferenceWI::Describe(Fields& f) {
  f("_pickPreferenceMainImg", _pickPreferenceMainImg)("_alreadyBannedIcon", _alreadyBannedIcon);
  f("_alreadyBannedIconBg", _alreadyBannedIconBg)("_classIcons", _classIcons)("_pickedClassIcons", _pickedClassIcons);
  f("_pickSelectionOverlay", _pickSelectionOverlay)("_backgroundGradient", _backgroundGradient);
  f("_classIconColour", _classIconColour);
}

// Both icon rows are emptied before new ones are set, since a card may go from several classes to
// one or to a champion, and the spare icons would stay visible.
void PicksBansPreferenceWI::ClearClassIcons() {
  for (auto& icon : _classIcons) intro::SetImage(icon, "");
  for (auto& icon : _pickedClassIcons) intro::SetImage(icon, "");
}

// Shows one champion or one class. The badge depends on the result alone, the main picture on the
// proficiency's type.
void PicksBansPreferenceWI::Set(const model::PlayerProficiency& proficiency, PickPreferenceResult result) {
  // Remembered for UpdateSelectedAlpha, which runs later and gets nothing but the alpha.
  _result = result;
  // Switched on first and off again in the last branch, so the badge's background shows for Picked
  // and Banned alone.
  if (Object* bg = _alreadyBannedIconBg.get()) bg->SetActive(true);
  if (result == Result::Picked) {
    intro::SetImage(_alreadyBannedIcon, "Match/MatchUI/Atlas[Ico_Picks_Circle]");
  } else if (result == Result::Banned) {
    intro::SetImage(_alreadyBannedIcon, "Match/MatchUI/Atlas[Ico_Ban_Circle]");
  } else {
    // None, Champion and Class carry no badge; a match is shown through the overlay instead.
    intro::SetImage(_alreadyBannedIcon, "");
    if (Object* bg = _alreadyBannedIconBg.get()) bg->SetActive(false);
  }
  // Has to come before the branches: a champion sets no class icons and a class sets just the
  // first of each row.
  ClearClassIcons();
  std::string specifier = proficiency.specifier.value_or("");
  if (IsType(proficiency, model::PlayerProficiencyType::CHAMPION)) {
    // Grey means the champion was no longer available to this player, through a ban or an earlier
    // pick. A match stays in colour.
    bool greyed = result == Result::Banned || result == Result::Picked;
    intro::SetImage(_pickPreferenceMainImg, "Champions/Rect/Atlas[Img_Preference_Champ_" + specifier + "]", greyed);
    // The gradient belongs behind class silhouettes, not behind champion pictures.
    if (Object* g = _backgroundGradient.get()) g->SetActive(false);
  } else if (IsType(proficiency, model::PlayerProficiencyType::CLASS)) {
    // Lowered first and then capitalized, so "MAGE" and "mage" both end as "Mage", the form used
    // in the silhouette names.
    std::string name = StringExtensions::ToCapitalized(StringExtensions::ToLowerInvariant(specifier));
    intro::SetImage(_pickPreferenceMainImg, "Champions/Silhouettes/Atlas[Img_PickandBan_Champ_" + name + "]");
    // A card reused for another match may have shown a champion here before.
    if (Object* g = _backgroundGradient.get()) g->SetActive(true);
    // The rows are lists of handles that may be empty, so the first element is checked before use.
    if (!_classIcons.empty()) intro::SetImage(_classIcons[0], ClassIconAddress(specifier), false, _classIconColour);
    // Filled whatever the result is, unlike in the overload for several classes, where the picked
    // icon depends on the match.
    if (!_pickedClassIcons.empty()) intro::SetImage(_pickedClassIcons[0], ClassIconAddress(specifier));
  } else {
    // Any other proficiency type has no artwork here, so the main picture is cleared rather than
    // left from an earlier call.
    LogUtils::LogError("Tried to set non champion/class proficiency in pick preferences");
    intro::SetImage(_pickPreferenceMainImg, "");
  }
}

// Shows several classes on one widget, with a neutral silhouette and one icon per class. The two
// lists run in parallel: results[i] belongs to proficiencies[i].
void PicksBansPreferenceWI::Set(const std::vector<model::Ptr<model::PlayerProficiency>>& proficiencies,
                                const std::vector<PickPreferenceResult>& results) {
  intro::SetImage(_alreadyBannedIcon, "");
  intro::SetImage(_pickPreferenceMainImg, "Champions/Silhouettes/Atlas[Img_PickandBan_Champ_Other]");
  if (Object* g = _backgroundGradient.get()) g->SetActive(true);
  ClearClassIcons();
  // The index picks the proficiency, its result and its icon slot alike. A skipped entry therefore
  // leaves a gap instead of moving later classes forward.
  for (size_t i = 0; i < proficiencies.size(); ++i) {
    const auto& p = proficiencies[i];
    if (!p || !IsType(*p, model::PlayerProficiencyType::CLASS)) {
      LogUtils::LogError("Tried to set non-class proficiency in multiple-class pick preferences");
      continue;
    }
    // With three slots and four classes, the fourth is logged and dropped, and its result is not
    // looked at.
    if (i >= _classIcons.size()) {
      LogUtils::LogWarning(
          "Tried to set more class proficiencies in pick preferences than there are icons in the UI for");
      continue;
    }
    std::string address = ClassIconAddress(p->specifier.value_or(""));
    intro::SetImage(_classIcons[i], address, false, _classIconColour);
    // A results list that is too short counts as no match for the remaining classes.
    bool matched = i < results.size() && results[i] == Result::Class;
    if (i < _pickedClassIcons.size()) intro::SetImage(_pickedClassIcons[i], matched ? address : "");
    // One matched class is enough for the overlay to follow the alpha; the picked icons tell which
    // class it was.
    if (matched) _result = Result::Class;
  }
}

void PicksBansPreferenceWI::UpdateSelectedAlpha(float alpha) {
  // Widgets whose result is None, Picked or Banned ignore the animation, so just the preferences
  // that came true light up.
  if (_result != Result::Champion && _result != Result::Class) return;
  if (CanvasGroup* g = _pickSelectionOverlay.get()) g->SetAlpha(alpha);
}

// ---- one player card -----------------------------------------------------------------------------------------------

void PicksBansPlayerWI::Describe(Fields& f) {
  f("_isMirrored", _isMirrored)("_gameConfigData", _gameConfigData)("_playerPower", _playerPower);
  f("_playerName", _playerName)("_playerPortrait", _playerPortrait)("_selectionBorder", _selectionBorder);
  f("_rarityBackground", _rarityBackground)("_banChampion", _banChampion)("_pickedChampion", _pickedChampion);
  f("_pickBorder", _pickBorder)("_rarityConfig", _rarityConfig)("_pickChampionPreferences", _pickChampionPreferences);
  // The three values passed through Follow are given together with the method that applies them,
  // which reads the value again and copes with its absence.
  Follow(f, "_pickedPreferenceOverlayAlpha", _pickedPreferenceOverlayAlpha,
         &PicksBansPlayerWI::UpdatePickedPreferenceOverlayAlpha);
  f("_rarityBackgroundGradient", _rarityBackgroundGradient);
  Follow(f, "_pickedRarityGradient", _pickedRarityGradient, &PicksBansPlayerWI::UpdateRarityGradient);
  f("_playerPortraitParent", _playerPortraitParent);
  Follow(f, "_playerPortraitSiblingIndex", _playerPortraitSiblingIndex,
         &PicksBansPlayerWI::UpdatePlayerPortraitSiblingIndex);
}

// Used when a card has no entry or no player, so that a reused card doesn't keep the former
// player's name, power and champions.
void PicksBansPlayerWI::Clear() {
  intro::SetText(_playerPower, "");
  intro::SetText(_playerName, "");
  for (auto* image : {&_rarityBackground, &_banChampion, &_pickedChampion, &_pickBorder}) intro::SetImage(*image, "");
}

/// The player's proficiencies beside the champion picked in their entry, and the two ways one can match it.
struct PicksBansPlayerWI::Proficiencies {
  // Sorts the proficiencies once so that the border and the preference widgets judge them by the
  // same data. Types other than champion and class are dropped here and so never reach the
  // widgets.
  Proficiencies(const model::Player& player, const intro::pm::PickAndBanResult& own,
                const GameConfigDataReference& config)
      : picked(intro::ChampionNumber(own.picked_champion())) {
    if (player.proficiencies)
      for (auto& p : *player.proficiencies) {
        // Null entries end here; the methods below and the card's code dereference the stored
        // pointers without checking.
        if (!p) continue;
        if (IsType(*p, model::PlayerProficiencyType::CHAMPION)) champions.push_back(p);
        if (IsType(*p, model::PlayerProficiencyType::CLASS)) classes.push_back(p);
      }
    // Without a config, or without this champion in it, the class stays UNSPECIFIED and no class
    // proficiency can match.
    if (auto c = config.Value())
      if (auto champion = c->GetChampionConfigById(static_cast<int32_t>(own.picked_champion())))
        pickedClass = champion->championClass;
  }
  // The first test matters when the champion's class is unknown: a specifier that also converted
  // to UNSPECIFIED would otherwise count as a match.
  bool IsPickedClass(const model::Ptr<model::PlayerProficiency>& p) const {
    return pickedClass != proto::CHAMPION_CLASS_UNSPECIFIED &&
           model::EnumStringConvertUtil::ChampionClassFromString(p->specifier) == pickedClass;
  }
  // The specifier is optional, and an absent one compares unequal to any text, so it can't match.
  bool NamesPicked(const model::Ptr<model::PlayerProficiency>& p) const { return p->specifier == picked; }

  std::string picked;
  // Both lists keep the order of the player's proficiencies, which is the order in which the
  // widgets show them.
  std::vector<model::Ptr<model::PlayerProficiency>> champions, classes;
  proto::ChampionClass pickedClass = proto::CHAMPION_CLASS_UNSPECIFIED;
};

namespace {
/// The active player of the team in `role`; none without the team or such a player.
model::Ptr<model::Player> PlayerInRole(const model::Ptr<model::Team>& team, proto::Role role) {
  // If two active players hold the role, the first one listed is taken.
  if (team)
    for (auto& p : team->ActivePlayers())
      if (p && p->GetCurrentRole() == role) return p;
  return nullptr;
}
}  // namespace

// Nothing of the new match is painted until both the entry and the player are found. The order of
// the last steps is fixed by data: the border step yields `matched`, which the preferences need.
void PicksBansPlayerWI::Set(const model::Ptr<model::Team>& team, EntityId entityId,
                            const intro::PickAndBans& pickAndBans) {
  // Points into `pickAndBans` itself. SetPreferences relies on that to find the entry's position,
  // so a copy of the entry wouldn't do.
  const intro::pm::PickAndBanResult* own = intro::FirstPickAndBan(pickAndBans, entityId);
  model::Ptr<model::Player> player = PlayerInRole(team, match::EntityUtils::GetRoleFromEntityId(entityId));
  if (!own || !player) {
    Clear();
    // An entry that was found means the player is what's missing, and the message says which of
    // the two it was.
    return LogUtils::LogError("The picks and bans lack the " + proto::TextName(entityId) +
                              (own ? " player of the team" : " entry"));
  }
  // The team can be dereferenced here because PlayerInRole returns null for a null team, so a
  // player implies a team.
  SetPlayer(*team, *player);
  SetChampions(*own);
  Proficiencies proficiencies(*player, *own, _gameConfigData);
  bool matched = SetPickBorder(proficiencies);
  SetPreferences(proficiencies, matched, pickAndBans, *own);
}

void PicksBansPlayerWI::SetPlayer(const model::Team& team, const model::Player& player) {
  if (auto* portrait = _playerPortrait.get(); portrait && player.profilePicture)
    portrait->Set(player.profilePicture, team.branding, false, false);
  // The power takes the team's stat modifiers into account, not the player's own values alone.
  std::string power = std::to_string(player.GetPowerLevel(team.StatMods().get(), true));
  const std::string sprite = "<sprite name=\"AttackPower\">";
  // A mirrored card puts the icon after the number, so the two sides of the screen are
  // symmetrical.
  intro::SetText(_playerPower, _isMirrored ? power + sprite : sprite + power);
  intro::SetText(_playerName, player.name.value_or(""));
  // Stays empty without a rarity config or without a background for this rarity; the image is then
  // cleared.
  std::optional<std::string> background;
  if (RarityConfig* rarity = _rarityConfig.get()) background = rarity->GetBackgroundImgAddress(player.rarity);
  intro::SetImage(_rarityBackground, background.value_or(""));
  intro::SetImage(_selectionBorder, kBorderWhite, false, std::nullopt, ImageType::Sliced);
}

void PicksBansPlayerWI::SetChampions(const intro::pm::PickAndBanResult& own) {
  intro::SetImage(_banChampion, "Champions/Bans/Img_Bans_Champ_" + intro::ChampionNumber(own.banned_champion()));
  intro::SetImage(_pickedChampion, "Champions/Picks/Img_Picks_Champ_" + intro::ChampionNumber(own.picked_champion()));
}

// A preferred champion outranks a preferred class, and a pick that matches neither clears the
// border. The return value reports the champion match alone: with a silver border it is false,
// which lets SetPreferences highlight the class.
bool PicksBansPlayerWI::SetPickBorder(const Proficiencies& p) {
  auto namesPicked = [&](const model::Ptr<model::PlayerProficiency>& c) { return p.NamesPicked(c); };
  auto isPickedClass = [&](const model::Ptr<model::PlayerProficiency>& c) { return p.IsPickedClass(c); };
  bool matched = std::any_of(p.champions.begin(), p.champions.end(), namesPicked);
  if (matched)
    intro::SetImage(_pickBorder, kBorderGold, false, std::nullopt, ImageType::Sliced);
  else if (std::any_of(p.classes.begin(), p.classes.end(), isPickedClass))
    intro::SetImage(_pickBorder, kBorderSilver, false, std::nullopt, ImageType::Sliced);
  else
    intro::SetImage(_pickBorder, "");
  return matched;
}

// Hands preferences to the widgets in order, champions first and classes after them. With two
// champions, one class and three widgets, the first two show the champions and the third the
// class.
void PicksBansPlayerWI::SetPreferences(const Proficiencies& p, bool matched, const intro::PickAndBans& pickAndBans,
                                       const intro::pm::PickAndBanResult& own) {
  // A copy used as a queue: each champion shown is removed from the front, and `p` stays
  // unchanged.
  std::vector<model::Ptr<model::PlayerProficiency>> champions = p.champions;
  // Finds the entry's position by address. `own` must be an element of `pickAndBans`; for any
  // other object the index would end at the list's size and every pick would count as earlier.
  int ownIndex = 0;
  while (ownIndex < pickAndBans.size() && &pickAndBans[ownIndex] != &own) ++ownIndex;
  // Captures `matched` by reference, so it sees the value current at the time of the call. Once
  // the champion itself matched, its class is not highlighted as well.
  auto classResult = [&](const model::Ptr<model::PlayerProficiency>& c) {
    return !matched && p.IsPickedClass(c) ? Result::Class : Result::None;
  };
  for (auto& handle : _pickChampionPreferences) {
    PicksBansPreferenceWI* widget = handle.get();
    // An unset widget is passed over before anything is taken from the queue, so no champion is
    // lost on it.
    if (!widget) continue;
    if (!champions.empty()) {
      // Copied rather than referenced, because the element is erased from the vector further down.
      const auto c = champions.front();
      Result result = Result::None;
      auto banned = [&](const intro::pm::PickAndBanResult& e) {
        return intro::ChampionNumber(e.banned_champion()) == c->specifier;
      };
      // Picks count just up to the player's own entry, in list order and for both teams. With the
      // own entry at index 4, entries 0 to 3 are checked; a champion taken at index 6 was still
      // free and isn't marked.
      bool pickedEarlier = false;
      for (int i = 0; i < ownIndex; ++i)
        if (intro::ChampionNumber(pickAndBans[i].picked_champion()) == c->specifier) pickedEarlier = true;
      // Bans are searched in the whole list, whatever their position, and take precedence over
      // both kinds of pick.
      if (std::any_of(pickAndBans.begin(), pickAndBans.end(), banned)) {
        result = Result::Banned;
      } else if (p.NamesPicked(c)) {
        // Tested before `pickedEarlier`, so a champion this player picked is shown as a match even
        // if an earlier entry has it too.
        result = Result::Champion;
        matched = true;
      } else if (pickedEarlier) {
        result = Result::Picked;
      }
      widget->Set(*c, result);
      champions.erase(champions.begin());
      continue;
    }
    // Reached once the champions have run out. Several classes share one widget, and any further
    // widget gets the same set again.
    if (p.classes.size() > 1) {
      std::vector<Result> results;
      // Built in the order of `p.classes`, as the widget pairs results and classes by index.
      for (auto& c : p.classes) results.push_back(classResult(c));
      widget->Set(p.classes, results);
    } else if (p.classes.size() == 1) {
      widget->Set(*p.classes.front(), classResult(p.classes.front()));
    }
  }
}

// Passes the alpha to every preference widget; each decides by its own result whether to use it.
// Without a value the overlays keep their alpha.
void PicksBansPlayerWI::UpdatePickedPreferenceOverlayAlpha() {
  auto alpha = _pickedPreferenceOverlayAlpha.Value();
  if (!alpha) return;
  for (auto& p : _pickChampionPreferences)
    if (auto* w = p.get()) w->UpdateSelectedAlpha(*alpha);
}

void PicksBansPlayerWI::UpdateRarityGradient() {
  // No value counts as false, so the gradient is off until the animation asks for it.
  if (TolvaGradient* g = _rarityBackgroundGradient.get()) g->SetEnabled(_pickedRarityGradient.Value().value_or(false));
}

// The sibling index sets the portrait's place among the children of its parent. Without a value it
// goes to 0, the first place.
void PicksBansPlayerWI::UpdatePlayerPortraitSiblingIndex() {
  if (Object* parent = _playerPortraitParent.get())
    parent->SetSiblingIndex(_playerPortraitSiblingIndex.Value().value_or(0));
}

// ---- header --------------------------------------------------------------------------------------------------------

void PicksBansHeaderWI::Describe(Fields& f) {
  Follow(f, "_timeLeft", _timeLeft, &PicksBansHeaderWI::OnTimeChanged);
  Follow(f, "_matchMetadata", _matchMetadata, &PicksBansHeaderWI::OnMatchMetadataChanged);
  f("_blueEmblem", _blueEmblem)("_redEmblem", _redEmblem)("_blueTag", _blueTag);
  f("_redTag", _redTag)("_bluePower", _bluePower)("_redPower", _redPower)("_matchType", _matchType);
  f("_timerParams", _timerParams);
  f("_matchTypeOriginalNaming", _matchTypeOriginalNaming);
  f("_matchTypeTargetNaming", _matchTypeTargetNaming);
}

// Runs on a change of metadata and repaints type, emblems, tags and powers. Null metadata leaves
// the header as it was.
void PicksBansHeaderWI::OnMatchMetadataChanged() {
  auto metadata = _matchMetadata.Value();
  if (!metadata) return;
  std::string type = metadata->type.value_or("");
  // The type is converted just when both naming schemes are set; otherwise it goes into the
  // localization key as it is.
  if (NamingScheme* from = _matchTypeOriginalNaming.get())
    if (NamingScheme* to = _matchTypeTargetNaming.get()) type = match::NamingSchemeUtils::Convert(type, *from, *to);
  if (Localize* l = _matchType.get()) l->SetTerm("Object/MatchType/" + type);
  // One routine for both sides, so they can't drift apart. A missing team leaves its side
  // untouched, and a team without branding still gets its tag and power.
  auto side = [](const model::Ptr<model::Team>& team, const Handle<EmblemFromBrandingWI>& emblem,
                 const Handle<Label>& tag, const Handle<Label>& power) {
    if (!team) return;
    if (EmblemFromBrandingWI* e = emblem.get(); e && team->branding) e->Set(team->branding, false);
    intro::SetText(tag, team->tag.value_or(""));
    intro::SetText(power, std::to_string(team->TeamPower()));
  };
  side(metadata->teamBlue, _blueEmblem, _blueTag, _bluePower);
  side(metadata->teamRed, _redEmblem, _redTag, _redPower);
}

// The countdown never goes below zero: 12.5 seconds show as 12, 13.5 as 14 and -3 as 0.
void PicksBansHeaderWI::OnTimeChanged() {
  auto seconds = _timeLeft.Value();
  LocalizationParams* params = _timerParams.get();
  if (!seconds || !params) return;
  // Whole seconds as an integer track would hold them (halves to even); a non-finite value shows 0.
  int whole = std::max(0, intro::RoundHalfToEven(*seconds));
  params->SetParameterValue("TIME", TimeSpanExtensions::ToString(TimeSpan::FromSeconds(whole), true, true));
  // Comes after the parameter is set, so that the refreshed text uses the new time.
  params->OnLocalize();
}

// ---- bans list -----------------------------------------------------------------------------------------------------

void BansListWI::Describe(Fields& f) {
  f("blueTop", blueTop)("blueJng", blueJng)("blueMid", blueMid)("blueBot", blueBot)("blueSup", blueSup);
  f("redTop", redTop)("redJng", redJng)("redMid", redMid)("redBot", redBot)("redSup", redSup);
}

// A missing entry is logged and gives an empty address, which Set passes on so the slot is emptied
// instead of keeping an old ban.
std::string BansListWI::GetSmallChampionImage(const intro::PickAndBans& picksAndBans, EntityId entity) {
  const intro::pm::PickAndBanResult* entry = intro::FirstPickAndBan(picksAndBans, entity);
  if (!entry) {
    LogUtils::LogError("The picks and bans lack the " + proto::TextName(entity) + " entry");
    return "";
  }
  return "Champions/Small/Atlas[Img_Champ_" + intro::ChampionNumber(entry->banned_champion()) + "]";
}

void BansListWI::Set(const intro::PickAndBans& picksAndBans) {
  // Ties each image to its entity by name, so neither the order of the table nor that of the pick
  // list affects which ban lands where.
  const std::pair<Handle<ImageFromAddressableWI>*, EntityId> slots[] = {
      {&blueTop, intro::pm::ENTITY_ID_BLUE_TOP}, {&blueJng, intro::pm::ENTITY_ID_BLUE_JNG},
      {&blueMid, intro::pm::ENTITY_ID_BLUE_MID}, {&blueBot, intro::pm::ENTITY_ID_BLUE_BOT},
      {&blueSup, intro::pm::ENTITY_ID_BLUE_SUP}, {&redTop, intro::pm::ENTITY_ID_RED_TOP},
      {&redJng, intro::pm::ENTITY_ID_RED_JNG},   {&redMid, intro::pm::ENTITY_ID_RED_MID},
      {&redBot, intro::pm::ENTITY_ID_RED_BOT},   {&redSup, intro::pm::ENTITY_ID_RED_SUP}};
  for (auto& [image, entity] : slots) intro::SetImage(*image, GetSmallChampionImage(picksAndBans, entity));
}

// ---- the intro -----------------------------------------------------------------------------------------------------

void PicksBansWI::Describe(Fields& f) {
  f("_matchOutput", _matchOutput)("_matchMetadata", _matchMetadata)("_bansListWidget", _bansListWidget);
  f("_bansListIcon", _bansListIcon)("_blueTop", _blueTop)("_redTop", _redTop)("_blueJng", _blueJng);
  f("_redJng", _redJng)("_blueMid", _blueMid)("_redMid", _redMid)("_blueBot", _blueBot)("_redBot", _redBot);
  f("_blueSup", _blueSup)("_redSup", _redSup)("_roleTop", _roleTop)("_roleJng", _roleJng)("_roleMid", _roleMid);
  f("_roleBot", _roleBot)("_roleSup", _roleSup)("_roleTopBg", _roleTopBg)("_roleJngBg", _roleJngBg);
  f("_roleMidBg", _roleMidBg)("_roleBotBg", _roleBotBg)("_roleSupBg", _roleSupBg);
}

// Needs both the metadata and the output: the teams come from one, the picks and bans from the
// other. Without either nothing is painted.
void PicksBansWI::Setup() {
  auto metadata = _matchMetadata.Value();
  auto output = _matchOutput.Value();
  if (!metadata || !output) return;
  // A reference into the output, which the local `output` pointer refers to for the length of this
  // method.
  const intro::PickAndBans& list = output->picks_and_bans();
  // Blue and red have separate tables because their cards take different teams; the entity then
  // selects the role within the team.
  const std::pair<Handle<PicksBansPlayerWI>*, EntityId> blue[] = {{&_blueTop, intro::pm::ENTITY_ID_BLUE_TOP},
                                                                  {&_blueJng, intro::pm::ENTITY_ID_BLUE_JNG},
                                                                  {&_blueMid, intro::pm::ENTITY_ID_BLUE_MID},
                                                                  {&_blueBot, intro::pm::ENTITY_ID_BLUE_BOT},
                                                                  {&_blueSup, intro::pm::ENTITY_ID_BLUE_SUP}};
  const std::pair<Handle<PicksBansPlayerWI>*, EntityId> red[] = {{&_redTop, intro::pm::ENTITY_ID_RED_TOP},
                                                                 {&_redJng, intro::pm::ENTITY_ID_RED_JNG},
                                                                 {&_redMid, intro::pm::ENTITY_ID_RED_MID},
                                                                 {&_redBot, intro::pm::ENTITY_ID_RED_BOT},
                                                                 {&_redSup, intro::pm::ENTITY_ID_RED_SUP}};
  // The card gets the full list instead of its own entry, because its preferences depend on the
  // bans and earlier picks of the others.
  for (auto& [card, entity] : blue)
    if (auto* c = card->get()) c->Set(metadata->teamBlue, entity, list);
  for (auto& [card, entity] : red)
    if (auto* c = card->get()) c->Set(metadata->teamRed, entity, list);
  if (auto* bans = _bansListWidget.get()) bans->Set(list);
  intro::SetImage(_bansListIcon, "Match/MatchUI/Atlas[Ico_Ban_Circle_Grey]");
  // The second value is the suffix of the icon's name, so "Top" leads to
  // "Champions/Role/Atlas[Ico_Position_Top]". One icon serves both teams' cards in that role.
  const std::pair<Handle<ImageFromAddressableWI>*, const char*> roles[] = {
      {&_roleTop, "Top"}, {&_roleJng, "Jng"}, {&_roleMid, "Mid"}, {&_roleBot, "Bot"}, {&_roleSup, "Sup"}};
  for (auto& [icon, name] : roles)
    intro::SetImage(*icon, std::string("Champions/Role/Atlas[Ico_Position_") + name + "]");
  for (auto* bg : {&_roleTopBg, &_roleJngBg, &_roleMidBg, &_roleBotBg, &_roleSupBg})
    intro::SetImage(*bg, "Match/MatchUI/Atlas[Img_PickandBan_Role_Background]");
}

TOLVA_COMPONENT(PicksBansPreferenceWI);
TOLVA_COMPONENT(PicksBansPlayerWI);
TOLVA_COMPONENT(PicksBansHeaderWI);
TOLVA_COMPONENT(BansListWI);
TOLVA_COMPONENT(PicksBansWI);

}  // namespace tolva
