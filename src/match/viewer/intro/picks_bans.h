#pragma once
// The picks-and-bans intro before the first phase: a header with both teams and the countdown, ten player cards
// with their ban, their pick and their pick preferences, and the list of the ten bans. The content is filled once
// from the match output and the metadata; the replay animates the rest through a few variables.
#include <string>
#include <vector>

#include "engine/core/enum_members.h"
#include "engine/ui/canvas.h"
#include "framework/basic_payloads.h"
#include "framework/described_widget.h"
#include "framework/gradients.h"
#include "framework/loca.h"
#include "match/viewer/intro/intro_common.h"
#include "model/model_vars.h"
#include "shell/debug/debug_overlay.h"
#include "widgets/emblem/emblem.h"
#include "widgets/items/mergeable_values.h"
#include "widgets/portrait/portrait.h"

namespace tolva {

/// One pick preference of a player card: a preferred champion or class, and what became of it.
class PicksBansPreferenceWI : public WidgetInterface {
 public:
  enum class PickPreferenceResult : int32_t { None = 0, Champion = 1, Class = 2, Banned = 3, Picked = 4 };

  void Describe(Fields& f) override;
  /// One preferred champion or class.
  void Set(const model::PlayerProficiency& proficiency, PickPreferenceResult result);
  /// Several preferred classes at once, each with its result.
  void Set(const std::vector<model::Ptr<model::PlayerProficiency>>& proficiencies,
           const std::vector<PickPreferenceResult>& results);
  /// The selection overlay follows the replay only on a preference the player got.
  void UpdateSelectedAlpha(float alpha);
  PickPreferenceResult Result() const { return _result; }

  Handle<ImageFromAddressableWI> _pickPreferenceMainImg, _alreadyBannedIcon;
  Handle<Object> _alreadyBannedIconBg, _backgroundGradient;
  std::vector<Handle<ImageFromAddressableWI>> _classIcons, _pickedClassIcons;
  Handle<CanvasGroup> _pickSelectionOverlay;
  Color _classIconColour{1, 1, 1, 1};

 private:
  void ClearClassIcons();
  PickPreferenceResult _result = PickPreferenceResult::None;
};

/// One player card: portrait, name, power, rarity, ban, pick and preferences.
class PicksBansPlayerWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  /// Fills the card of `entityId` from the team and the pick-and-ban list. Without an entry for the entity or a
  /// player in its role the card is emptied and an error logged.
  void Set(const model::Ptr<model::Team>& team, intro::pm::EntityId entityId, const intro::PickAndBans& pickAndBans);

  bool _isMirrored = false;
  GameConfigDataReference _gameConfigData;
  Handle<Label> _playerPower, _playerName;
  Handle<PortraitFromProfilePictureSetupWI> _playerPortrait;
  Handle<ImageFromAddressableWI> _selectionBorder, _rarityBackground, _banChampion, _pickedChampion, _pickBorder;
  Handle<RarityConfig> _rarityConfig;
  std::vector<Handle<PicksBansPreferenceWI>> _pickChampionPreferences;
  FloatReference _pickedPreferenceOverlayAlpha;
  Handle<TolvaGradient> _rarityBackgroundGradient;
  BoolReference _pickedRarityGradient;
  Handle<Object> _playerPortraitParent;
  IntReference _playerPortraitSiblingIndex;

 private:
  void UpdatePickedPreferenceOverlayAlpha();
  void UpdateRarityGradient();
  void UpdatePlayerPortraitSiblingIndex();
  void Clear();
  struct Proficiencies;
  // The parts `Set` fills, in order: the player's line, the ban and the pick, the pick's border (true when a
  // champion proficiency names the pick), the preferences.
  void SetPlayer(const model::Team& team, const model::Player& player);
  void SetChampions(const intro::pm::PickAndBanResult& own);
  bool SetPickBorder(const Proficiencies& proficiencies);
  void SetPreferences(const Proficiencies& proficiencies, bool matched, const intro::PickAndBans& pickAndBans,
                      const intro::pm::PickAndBanResult& own);
};

/// The countdown header: both teams' emblems, tags and team power, and the match type.
class PicksBansHeaderWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;

  MatchMetadataReference _matchMetadata;
  Handle<EmblemFromBrandingWI> _blueEmblem, _redEmblem;
  Handle<Label> _blueTag, _redTag, _bluePower, _redPower;
  Handle<Localize> _matchType;
  Handle<LocalizationParams> _timerParams;
  /// Seconds until the match starts; the replay counts it down as a float, shown in whole seconds.
  FloatReference _timeLeft;
  Handle<NamingScheme> _matchTypeOriginalNaming, _matchTypeTargetNaming;

 private:
  void OnTimeChanged();
  void OnMatchMetadataChanged();
};

/// The ten banned champions in slot order.
class BansListWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const intro::PickAndBans& picksAndBans);
  /// "Champions/Small/Atlas[Img_Champ_N]" of the entity's ban; empty when the list lacks the entity.
  static std::string GetSmallChampionImage(const intro::PickAndBans& picksAndBans, intro::pm::EntityId entity);

  Handle<ImageFromAddressableWI> blueTop, blueJng, blueMid, blueBot, blueSup, redTop, redJng, redMid, redBot, redSup;
};

/// The root of the intro: fills the cards, the bans list and the role column whenever it is enabled.
class PicksBansWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;

  MatchOutputReference _matchOutput;
  MatchMetadataReference _matchMetadata;
  Handle<BansListWI> _bansListWidget;
  Handle<ImageFromAddressableWI> _bansListIcon;
  Handle<PicksBansPlayerWI> _blueTop, _redTop, _blueJng, _redJng, _blueMid, _redMid, _blueBot, _redBot, _blueSup,
      _redSup;
  Handle<ImageFromAddressableWI> _roleTop, _roleJng, _roleMid, _roleBot, _roleSup;
  Handle<ImageFromAddressableWI> _roleTopBg, _roleJngBg, _roleMidBg, _roleBotBg, _roleSupBg;

 protected:
  void Setup() override;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::PicksBansPreferenceWI::PickPreferenceResult, None, Champion, Class, Banned, Picked);
