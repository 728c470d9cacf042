#pragma once
// The champion card of the champion grids and pick lists: picture, name, aspect, class, power-spike phase, ban
// state, the roles of each team that have the champion as a comfort pick, the proficiency border of the chosen
// player and, on the player details, a quality icon. Beside it: the class colours, the class widget and the
// small derived values over champion configurations and the champion context stack.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "framework/binding.h"
#include "framework/one_field_view.h"
#include "framework/stylesheet.h"
#include "match/prep/aspects/aspect_radar.h"
#include "match/prep/champions/champion_rules.h"
#include "model/model_vars.h"
#include "proto/match.h"
#include "shell/context/context.h"
#include "shell/modals/infobox.h"

namespace tolva {

/// The colour and text style of each champion class.
class ChampionClassConfig : public Asset {
 public:
  struct Entry {
    proto::ChampionClass championclass = proto::CHAMPION_CLASS_UNSPECIFIED;
    Color color{1, 1, 1, 1};
    Handle<Stylesheet> colorStyle;
    void Describe(Fields& f) { f("championclass", championclass)("color", color)("colorStyle", colorStyle); }
  };
  void Describe(Fields& f) override { f("_entries", _entries); }

  /// The first entry of the class; null without one.
  const Entry* DataForChampionClass(proto::ChampionClass championClass) const;
  /// None without an entry.
  std::optional<Color> GetColorForChampionClass(proto::ChampionClass championClass) const;
  /// Null without an entry or without a style.
  Stylesheet* GetStyleColorForChampionClass(proto::ChampionClass championClass) const;

  std::vector<Entry> _entries;
};

/// A champion class: its icon, its name and the infobox that explains the class proficiency.
class ChampionClassWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(proto::ChampionClass championClass);

  Handle<Localize> _classLoca;
  Handle<TextWithStylesheet> _classText;
  Handle<Image> _classIcon;
  Handle<InfoboxClickArea> _infoboxClickArea;
  Handle<Stylesheet> _currentChampionNameStylesheet;  // kept for the name's style; the class sets none
};

/// The champion card. Its parts are the card's children named after its fields; the comfort-pick marks are
/// listed in role order (Top, Jng, Mid, Bot, Sup).
class ChampionWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;

  /// Shows the champion, or the empty card without one (an empty ban slot, an id the catalogue lacks). With a
  /// match player state the card shows its levels in place of the comfort picks, and keeps them.
  void Set(model::Ptr<rules::Champion> champion, const proto::matchcalc::PlayerState* playerState,
           model::Ptr<model::PlayerWithTeam> player, bool isGreyedOutWhenBanned, bool openChampionDetailsOnClick);
  void UpdateComfortPicks();
  void UpdatePlayerState(const proto::matchcalc::PlayerState& playerState);
  /// The player context changed: the quality icon (on the player details only) and the borders follow it.
  void PlayerChanged();
  /// Gold when the player is proficient with the champion (and the card updates borders), else silver.
  void SetChampionBorders(const model::PlayerWithTeam* player);
  void UpdateComfortPicksForTeam(const rules::Champion* champion, const model::Team* team,
                                 const std::vector<Handle<Image>>& roleImages, Color roleColor);
  /// Opens the champion's details when the card allows it and shows a champion.
  void OnClick();
  /// The quality word of the player details: "Harmless"/"Bad", "Dangerous"/"Good" or "Minor_Threat"/"Average"
  /// for an opponent's or an own player.
  static std::string QualityWord(const ChampionIndicators& indicators, bool opponentPlayer);

  const model::Ptr<rules::Champion>& Shown() const { return _champion; }

  Handle<Label> _championName;
  Handle<Label> _xpText, _itmText;
  Handle<Image> _championImage;
  Handle<Object> _bannedBG;
  Handle<Image> _aspectImage, _classImage, _pickIndicatorImage;
  Handle<AspectPhaseWI> _powerspikeImage;
  Handle<Object> _bluePicks, _redPicks;
  Handle<Object> _levels;  // the strip of the match levels, shown only with them
  std::vector<Handle<Image>> _comfortPicksBlue, _comfortPicksRed;
  Handle<Object> _goldBorder, _silverBorder;
  BanSetupReference _banSetup;
  TeamReference _ownTeam, _opponentTeam;
  PlayerWithTeamReference _playerWithTeam;
  IAlgorithmSettingsReference _algorithmSettings;
  Color _roleBlue{0.22f, 0.64f, 1, 1}, _roleRed{1, 0.33f, 0.38f, 1}, _roleNone{1, 1, 1, 0.25f};
  Handle<ChampionEvent> _openChampionDetailsEvent;
  bool _isUpdatingBorder = true;
  bool _hasSeperatePlayerReference = false;
  Handle<ChampionDetailsSystem> _championDetailsSystem;
  SourceScreen _analyticsSource = SourceScreen::Unknown;

 protected:
  void Setup() override;

 private:
  bool IsBanned() const;
  bool ShowsRedPicks() const;
  model::Ptr<rules::Champion> _champion;
  model::Ptr<model::PlayerWithTeam> _separatePlayer;
  bool _openChampionDetailsOnClick = false;
  bool _canUpdatePicks = true;
  std::array<proto::Role, 5> _rolesOrder = {proto::ROLE_TOP, proto::ROLE_JNG, proto::ROLE_MID, proto::ROLE_BOT,
                                            proto::ROLE_SUP};
};

/// The first configuration of the list with the id; none when the list or the id is missing or nothing matches.
class ChampionConfigFromList : public SceneChampionConfigViewBase {
 public:
  void Describe(Fields& f) override { f("_championConfigList", _championConfigList)("_championId", _championId); }
  model::Ptr<model::ChampionConfig> Compute() override;
  ChampionConfigListReference _championConfigList;
  IntReference _championId;
};

/// The top of the champion context stack: the champion the details show; none when the stack is missing or empty.
TOLVA_VIEW(ChampionFromContext, GlobalChampionViewBase, ChampionListReference, "_championContextStack",
           r.empty() ? nullptr : r.front());

}  // namespace tolva
