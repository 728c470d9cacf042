#pragma once
// The champion details modal: one champion for one player context, with its wide picture, name and descriptions,
// its five plays as play cards, six topic panels (aspect, class, counters, power spike, comfort pick, strong
// role) each with its infobox, the analysis verdict, and paging through the catalogue's champions. Also the five
// plays of a champion in play-index order, which the play details read.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "framework/binding.h"
#include "framework/described_widget.h"
#include "framework/loca.h"
#include "match/prep/aspects/aspect_radar.h"
#include "match/prep/champions/champion_rules.h"
#include "match/prep/champions/context_switch.h"
#include "match/prep/selection/play_chance_entries.h"
#include "match/prep/selection/play_selection_utils.h"
#include "model/model_vars.h"
#include "shell/context/context.h"
#include "shell/modals/infobox.h"

namespace tolva {

/// A play of a champion with the phases it runs in; no phase list marks the power play.
struct ChampionPlay {
  PlayDataRef play;
  std::optional<std::vector<proto::MetaPhase>> phases;
};

struct ChampionPlays {
  /// The role's standard plays in the order the champion lists its phases; a play of several phases is one entry
  /// with all of them. Empty for a role the champion has no plays of.
  static std::vector<ChampionPlay> GetStandardPlays(const AlgorithmSettingsPtr& settings, proto::Role role,
                                                    const rules::Champion& champion);
  /// The play of the champion's power play in its first lane's variant, in its power-spike phase; none when the
  /// catalogue has no such power play, the variant slot is empty ("-") or names no play.
  static PlayDataRef GetPowerPlay(const AlgorithmSettingsPtr& settings, const rules::Champion& champion);
  /// The five plays in play-index order: role A's first and second standard play, the power play, role B's first
  /// and second. A missing one has no play.
  static std::array<ChampionPlay, 5> FivePlays(const AlgorithmSettingsPtr& settings, const rules::Champion& champion);
  /// The catalogue's champion after (`step` 1) or before (-1) `current` in id order, over gaps, wrapping at the
  /// ends; none without champions.
  static model::Ptr<rules::Champion> Neighbour(const rules::IAlgorithmSettings& settings, proto::ChampionId current,
                                               int step);
  /// "Champions/Wide/Img_ChampWide_007".
  static std::string WidePicture(proto::ChampionId id);
};

/// The details' view of one play: the champion on the map, the contest of the team's offence against the facing
/// team's defence as two bars, the phases, the name and the initiative; darkened when the player cannot make it.
class ChampionDetailsPlayCardWI : public WidgetInterface, public IChampionPlayCard {
 public:
  void Describe(Fields& f) override;
  void Set(const ChampionRef& champion, const PlayDataRef& play,
           const std::optional<std::vector<proto::MetaPhase>>& phases, bool isPowerplay) override;
  void UpdateUI();
  /// Opens the play's details, or the alert that says why the player cannot make it.
  void OnClick();
  /// (share − 0.2) × maxFill, within 0 and 1; an even share where neither side has power.
  static float FillOf(float mine, float theirs, float maxFill);

  PlayerWithTeamReference _playerTeamContext;
  TeamReference _ownTeam, _opponentTeamContext;
  Handle<ChampionDetailsSystem> _championDetailsSystem;
  Handle<Image> _championImage, _offensiveAspectIcon, _defensiveAspectIcon, _offensiveFill, _defensiveFill;
  Handle<AspectPhaseWI> _powerSpikeImage;
  Handle<Label> _playNameLoca, _initiativeText;
  Handle<Object> _darken;  // only the cards of the details darken
  float _maxFill = 1.f;
  Color _blueFillColor{0.22f, 0.64f, 1, 1}, _redFillColor{1, 0.33f, 0.38f, 1};
  Handle<Object> _silverEdge, _goldEdge;
  int32_t _playIndex = 0;
  SourceScreen _analyticsSource = SourceScreen::ChampionDetails;

 protected:
  void Setup() override;

 private:
  ChampionRef _champion;
  PlayDataRef _play;
  std::optional<std::vector<proto::MetaPhase>> _additionalMetaPhases;
  bool _isPowerPlay = false;
};

/// The five play cards and the role and power-play marks, lit where the player can make the plays.
class ChampionDetailsPlaysWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const model::Ptr<rules::Champion>& champion, const model::Player* player, bool isOwnTeam);

  IAlgorithmSettingsReference _algorithmSettings;
  Handle<ChampionDetailsPlayCardWI> _roleAPlayACard, _roleAPlayBCard, _powerPlayCard, _roleBPlayACard, _roleBPlayBCard;
  Handle<Image> _roleAIcon, _roleBIcon, _powerplayIcon;
};

/// One topic panel: its images, and its infobox's title, content (good or bad by the topic's verdict) and
/// parameters.
class ChampionDetailsTopicWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const model::Ptr<rules::Champion>& champion);
  void UpdateUI();

  IAlgorithmSettingsReference _algorithmSettings;
  PlayerWithTeamReference _playerTeamContext;
  TeamReference _ownTeam;
  ChampionDetailsIndicatorReference _indicator;
  Handle<InfoboxClickArea> _infoboxClickArea;

 protected:
  void Setup() override;
  virtual const char* Topic() const = 0;
  /// Fills the images and gives the infobox's parameters.
  virtual std::map<std::string, std::string> Fill(const rules::Champion& champion) = 0;
  const model::PlayerWithTeam* Context();
  const model::Team* ContextTeam();
  model::Ptr<rules::Champion> _champion;

 private:
  model::Ptr<model::PlayerWithTeam> context_;
  model::Ptr<model::Team> own_;
};

class ChampionDetailsAspectsWI : public ChampionDetailsTopicWI {
 public:
  void Describe(Fields& f) override;
  Handle<Image> _aspectIcon;
  Handle<AspectPhaseWI> _powerSpikeImg;

 protected:
  const char* Topic() const override { return "SkillAspect"; }
  std::map<std::string, std::string> Fill(const rules::Champion& champion) override;
};

class ChampionDetailsClassWI : public ChampionDetailsTopicWI {
 public:
  void Describe(Fields& f) override;
  Handle<Image> _classIcon;

 protected:
  const char* Topic() const override { return "Class"; }
  std::map<std::string, std::string> Fill(const rules::Champion& champion) override;
};

class ChampionDetailsCountersWI : public ChampionDetailsTopicWI {
 public:
  void Describe(Fields& f) override;
  Handle<Image> _aspectAIcon, _aspectBIcon;

 protected:
  const char* Topic() const override { return "Counters"; }
  std::map<std::string, std::string> Fill(const rules::Champion& champion) override;
};

class ChampionDetailsPowerSpikeWI : public ChampionDetailsTopicWI {
 public:
  void Describe(Fields& f) override;
  Handle<Image> _powerSpikeImage;

 protected:
  const char* Topic() const override { return "PowerSpike"; }
  std::map<std::string, std::string> Fill(const rules::Champion& champion) override;
};

class ChampionDetailsProficiencyWI : public ChampionDetailsTopicWI {
 public:
  void Describe(Fields& f) override;
  Handle<Image> _playerRoleIcon;
  std::vector<Handle<Image>> _teamRoleIcons;
  Color _proficientColor{0.24f, 0.86f, 0.59f, 1}, _notProficientColor{0.58f, 0.63f, 0.78f, 1};

 protected:
  const char* Topic() const override { return "ComfortPick"; }
  std::map<std::string, std::string> Fill(const rules::Champion& champion) override;
};

class ChampionDetailsRolesWI : public ChampionDetailsTopicWI {
 public:
  void Describe(Fields& f) override;
  std::vector<Handle<Image>> _roleIcons;

 protected:
  const char* Topic() const override { return "StrongRole"; }
  std::map<std::string, std::string> Fill(const rules::Champion& champion) override;
};

/// The modal's body: one champion for the player context, paged through the catalogue.
class ChampionDetailsWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  /// Pushes the champion on the champion context and a copy of the player context (the requested player, else the
  /// context's, else the own player of the champion's first role) for the context switch to replace, and shows the
  /// champion; none (an empty slot) changes nothing.
  void Set(model::Ptr<rules::Champion> champion);
  void SwitchChampionLeft();
  void SwitchChampionRight();
  void PlayerContextUpdated();
  /// The modal closed: gives back the champion context and the player context it pushed.
  void Closed();
  void OnDisable() override;
  const model::Ptr<rules::Champion>& Shown() const { return _champion; }

  IAlgorithmSettingsReference _algorithmSettings;
  PlayerWithTeamReference _playerTeamContext;
  TeamReference _ownTeam;
  Handle<ChampionDetailsPlaysWI> _playsWI;
  Handle<ChampionDetailsAspectsWI> _aspectsWI;
  Handle<ChampionDetailsClassWI> _classWI;
  Handle<ChampionDetailsCountersWI> _countersWI;
  Handle<ChampionDetailsPowerSpikeWI> _powerspikeWI;
  Handle<ChampionDetailsProficiencyWI> _proficiencyWI;
  Handle<ChampionDetailsRolesWI> _rolesWI;
  Handle<Image> _championImage;
  Handle<Localize> _championNameLoca, _championShortDescriptionLoca, _championLongDescriptionLoca;
  std::vector<Handle<Object>> _blueUIElements, _redUIElements;
  Handle<ContextSystem> _contextSystem;
  Handle<ContextSwitchWI> _contextSwitchWI;
  /// The player an opener asks the details to judge the champion for, in place of the context's; taken once.
  Handle<PlayerWithTeamGlobalVariable> _requestedPlayer;

 private:
  void UpdateChampion(model::Ptr<rules::Champion> champion);
  void Page(int step);
  model::Ptr<rules::Champion> _champion;
  bool pushed_ = false;        // the champion context this modal pushed
  bool pushedPlayer_ = false;  // the player context it pushed
};

/// Opens the champion details of a champion of the play choice's timeline for the player who plays it.
class TimelineChampionDetailsOpener : public Component {
 public:
  void Describe(Fields& f) override;
  void OpenChampionDetails();

  Handle<PlaySelectionAspectsTimelinePlayerWI> _timelinePlayer;
  MatchOutputReference _matchOutput;
  IAlgorithmSettingsReference _algorithmSettings;
  TeamReference _ownTeam, _opponentTeam;
  Handle<PlayerWithTeamGlobalVariable> _requestedPlayer;
  Handle<ChampionEvent> _openChampionDetailsEvent;
};

}  // namespace tolva
